// Hardware::Mox::FlashRate: a flash-rate register, with its offset and its rate in seconds. A member
// of MoxConfig's keyed collection flashRate.
#pragma once

#include <tuple>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

// Holds a fixed register offset and a changeable rate, and describes both to the Kiv runtime. The
// constructor sets the offset for good, while a new rate goes through rateIs and
// Kiv::setAttribute, which is given the onRate callback and the attribute id. Both getters count
// an access before they return the field.
class FlashRate : public Kiv::EntityOf<FlashRate>, public Kiv::HashLink {
 public:
  static constexpr Kiv::AttributeId kOffset = 258;
  static constexpr Kiv::AttributeId kRate = 259;

  class NotifieeConst : public Kiv::NotifieeConstOf<FlashRate> {
   public:
    virtual void onRate() {}
  };
  class Notifiee : public Kiv::NotifieeOf<FlashRate, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  FlashRate(Kiv::Name const& name, uint32_t offset) : EntityOf(name), offset_(offset) {}

  uint32_t offset() const { return kivAccessCountInc(), offset_; }
  Kiv::Seconds rate() const { return kivAccessCountInc(), rate_; }
  // Callback, field and id must all belong to the same attribute; change them together when this
  // line is copied for another one.
  void rateIs(Kiv::Seconds const& rate) { Kiv::setAttribute<&NotifieeConst::onRate>(*this, rate_, rate, kRate); }

  static constexpr auto kivCtorParams() { return std::make_tuple(Kiv::ctorParam<&FlashRate::offset>("offset")); }
  static constexpr auto kivDescription() {
    return Kiv::describe<FlashRate>("Hardware::Mox::FlashRate", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
                                    Kiv::ctorParam<&FlashRate::offset>(kOffset, "offset"),
                                    Kiv::settable<&FlashRate::rate, &FlashRate::rateIs>(kRate, "rate"), Kiv::keyRow());
  }

  static Kiv::KivType const* _fwkType();

 private:
  uint32_t const offset_;
  // Not a constructor argument, so a new object reads 0.0 until rateIs is called.
  Kiv::Seconds rate_ = 0.0;
};

}  // namespace Hardware::Mox
