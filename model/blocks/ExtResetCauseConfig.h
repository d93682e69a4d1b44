// Hardware::Mox::ExtResetCauseConfig: the external reset-cause register and the reasons the device
// can give, filed by their cause id. The single child extResetCauseConfig of a MoxConfig.
#pragma once

#include <tuple>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/ReloadCause.h>

namespace Hardware::Mox {

class ExtResetCauseConfig : public Kiv::EntityOf<ExtResetCauseConfig> {
 public:
  static constexpr Kiv::AttributeId kRegOffset = 258;
  static constexpr Kiv::AttributeId kReasons = 259;

  class NotifieeConst : public Kiv::NotifieeConstOf<ExtResetCauseConfig> {
   public:
    virtual void onReasons(uint8_t) {}
    virtual void onReasonskivImmediate() {}
    virtual void onReasons() {}

   private:
    // Key slot of reasons, kept for the runtime's deferred delivery.
    uint8_t kivKeyReasons_ = 0;
  };
  class Notifiee : public Kiv::NotifieeOf<ExtResetCauseConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // One member of reasons: a copy of the whole reason, filed under its causeId.
  class KivReasons : public Kiv::MapMember<uint8_t, ReloadCause::ExtResetReason> {
    using MapMember::MapMember;
  };

 private:
  using ReasonsMap =
      Kiv::ValueMap<ExtResetCauseConfig, KivReasons, kReasons, Kiv::keyed<uint8_t>(&NotifieeConst::onReasons)>;

 public:
  using ReasonsIterator = ReasonsMap::Iterator;

  ExtResetCauseConfig(Kiv::Name const& name, uint32_t regOffset) : EntityOf(name), regOffset_(regOffset) {}

  uint32_t regOffset() const { return kivAccessCountInc(), regOffset_; }

  // The reason filed under causeId, or the empty reason when there is none.
  ReloadCause::ExtResetReason reasons(uint8_t causeId) const { return reasons_.get(*this, causeId); }
  // Files the reason under its own causeId.
  void reasonsIs(ReloadCause::ExtResetReason const& value) { reasons_.set(*this, value.causeId, value); }
  Kiv::Ptr<KivReasons> newReasons(ReloadCause::ExtResetReason const& value) {
    return reasons_.create(value.causeId, value);
  }
  ReloadCause::ExtResetReason reasonsDel(uint8_t causeId) { return reasons_.del(*this, causeId); }
  ReloadCause::ExtResetReason reasonsDel(ReasonsIterator& it) { return reasons_.del(*this, it); }
  void reasonsDelAll() { reasons_.delAll(*this); }
  void reasonsNotify(uint8_t causeId) const { reasons_.notify(*this, causeId); }
  ReasonsIterator reasonsIter() const { return reasons_.begin(); }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&ExtResetCauseConfig::regOffset>("regOffset"));
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<ExtResetCauseConfig>(
        "Hardware::Mox::ExtResetCauseConfig", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::ctorParam<&ExtResetCauseConfig::regOffset>(kRegOffset, "regOffset"),
        Kiv::map<&ExtResetCauseConfig::reasons_, &ExtResetCauseConfig::reasonsIs>(kReasons, "reasons")
            .withDefinition(Kiv::Definition::kScopeNoArgs)
            .withKeyAttr("causeId")
            .withFlags(Kiv::flags::kNoArgsValueCollection));
  }
  static Kiv::KivType const* _fwkType();

 private:
  uint32_t const regOffset_;
  ReasonsMap reasons_;
};

}  // namespace Hardware::Mox
