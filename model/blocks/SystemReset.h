// Hardware::Mox::SystemReset: a reset register of the device. Writing its action reset writes the
// reset word of its type to the register; nothing is stored. The single children systemSoftReset
// and systemHardReset of a MoxConfig.
#pragma once

#include <tuple>

#include <hwmox/model/ValueTypes.h>
#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

class SystemReset : public Kiv::EntityOf<SystemReset> {
 public:
  static constexpr Kiv::AttributeId kHam = 258;
  static constexpr Kiv::AttributeId kOffset = 259;
  static constexpr Kiv::AttributeId kResetType = 260;
  static constexpr Kiv::AttributeId kReset = 261;

  using ResetType = SystemResetType;
  class ResetType_GenericIf_;  // the value handle of ResetType (reflection/ValueHandles.h)
  static ResetType ResetTypeInstance(unsigned int v) { return resetTypeInstance(v); }
  static ResetType ResetTypeInstance(Kiv::String8 v) { return resetTypeInstance(v); }

  class NotifieeConst : public Kiv::NotifieeConstOf<SystemReset> {};
  class Notifiee : public Kiv::NotifieeOf<SystemReset, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // A null ham is accepted here; resetIs refuses it.
  SystemReset(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset, ResetType resetType)
      : EntityOf(name), ham_(ham), offset_(offset), resetType_(resetType) {}

  Kiv::Ptr<Fru::Ham> ham() const { return kivAccessCountInc(), ham_; }
  uint32_t offset() const { return kivAccessCountInc(), offset_; }
  ResetType resetType() const { return kivAccessCountInc(), resetType_; }

  // Writes the reset word once at offset through ham's implementation, whatever the argument.
  // Raises Kiv::RangeException, writing nothing, when ham is null or has no implementation.
  void resetIs(bool);

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&SystemReset::ham>("ham"), Kiv::ctorParam<&SystemReset::offset>("offset"),
                           Kiv::ctorParam<&SystemReset::resetType>("resetType"));
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<SystemReset>("Hardware::Mox::SystemReset", &Kiv::Entity::_fwkType,
                                      Kiv::hasAttrLogInterfaceRow(), Kiv::nestedType<ResetType>(),
                                      Kiv::ctorParam<&SystemReset::ham>(kHam, "ham"),
                                      Kiv::ctorParam<&SystemReset::offset>(kOffset, "offset"),
                                      Kiv::ctorParam<&SystemReset::resetType>(kResetType, "resetType"),
                                      Kiv::action<&SystemReset::resetIs>(kReset, "reset"));
  }
  static Kiv::KivType const* _fwkType();
  // The type object of ResetType.
  static Kiv::KivType const* _fwkType_ResetType();

 private:
  Kiv::Ptr<Fru::Ham> const ham_;
  uint32_t const offset_;
  ResetType const resetType_;
};

}  // namespace Hardware::Mox
