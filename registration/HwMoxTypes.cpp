// The type objects and lazy getters of the HwMox source. Each type object names its type, fetches
// its base, and says how the runtime creates the type's entities (creation::LoggedType lists the
// constructor arguments read from an attribute log); its attributes come from the registration.
#include "hardware/InterruptBlockBit.h"
#include "model/ValueTypes.h"
#include "model/blocks/ExtResetCauseConfig.h"
#include "model/blocks/FlashRate.h"
#include "model/blocks/LedBlock.h"
#include "model/blocks/MicroblazeConfig.h"
#include "model/blocks/ModeControlBlock.h"
#include "model/blocks/MoxTempSensorConfig.h"
#include "model/blocks/SystemReset.h"
#include "model/blocks/VoltageRailBlock.h"
#include "model/device/DriverConfig.h"
#include "model/device/MoxConfig.h"
#include "model/roots/Config.h"
#include "model/roots/Status.h"
#include "model/status/MoxStatus.h"
#include "model/status/StatusLeaves.h"
#include "model/userfpga/UserFpgaConfig.h"
#include "model/xcvr/MoxXcvrConfig.h"
#include "platform/neighbours/Led.h"
#include "platform/neighbours/Temperature.h"
#include "serialization/ChildAdapters.h"
#include "registration/Creation.h"
#include "reflection/ValueHandles.h"
#include "reflection/Handles.h"
#include "registration/Registration.h"

namespace Hardware::Mox {

using creation::Bool;
using creation::Enum;
using creation::LoggedType;
using creation::NamedLoggedType;
using creation::Ref;
using creation::Seconds;
using creation::U32;
using creation::U8;

namespace {
using ResetTypeArg = Enum<SystemResetType, &resetTypeInstance>;
using NmiHandlerTypeArg = Enum<NmiHandlerType, &NmiHandlerTypeInstance>;

Kiv::Name named(char const* fullName) { return Kiv::Name(fullName); }
}  // namespace

// ---- the value types: no base, no creation by type ----------------------------------------------

// Each boxes a stored 32-bit value (0 for none) into its value handle, unchecked, and reads one from
// text through the type's own reader; the reset cause also builds one from an argument list.
template <class V, class Handle>
class ValueTypeOf : public Kiv::KivType {
 public:
  explicit ValueTypeOf(char const* fullName) : KivType(named(fullName), nullptr, nullptr) {
    codecIs(&Kiv::codecOf<V>);
  }
  Kiv::Ptr<Kiv::GenericIf> genericIf(void const* value, bool isConst) const override {
    return Handle::GenericIf_Is(value ? *static_cast<V const*>(value) : V(), isConst);
  }
  Kiv::Ptr<Kiv::GenericIf> genericIf(Kiv::String8 const& text, bool isConst) const override {
    return Handle::GenericIf_Is(Kiv::strepToValue(text, static_cast<V*>(nullptr)), isConst);
  }
  using KivType::genericIf;
};

class SystemReset_ResetType__Type : public ValueTypeOf<SystemResetType, SystemReset::ResetType_GenericIf_> {
 public:
  SystemReset_ResetType__Type() : ValueTypeOf("Hardware::Mox::SystemReset::ResetType") {}
};

class NmiHandlerType__Type : public ValueTypeOf<NmiHandlerType, NmiHandlerType_GenericIf_> {
 public:
  NmiHandlerType__Type() : ValueTypeOf("Hardware::Mox::NmiHandlerType") {}
};

class MoxStatusResetCause::_Type : public ValueTypeOf<MoxStatusResetCause, MoxStatusResetCause::GenericIf_> {
 public:
  _Type() : ValueTypeOf("Hardware::Mox::MoxStatus::ResetCause") {}
  Kiv::Ptr<Kiv::GenericIf> genericIf(Kiv::GenericIf const* args, bool) const override {
    return GenericIf_::genericIfListConstructor(Kiv::Ptr<Kiv::GenericIf const>(args));
  }
  using ValueTypeOf::genericIf;
};

// ---- the entity types -------------------------------------------------------------------------

class InterruptBlockBit::_Type : public Kiv::Reflect::Reflective<InterruptBlockBit, InterruptBlockBit::GenericIf_, LoggedType<InterruptBlockBit, Ref<Fru::Ham>, U32, U8, U32>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::InterruptBlockBit"), nullptr, Fru::IntCtrl::_fwkType()) {}
};

class InterruptBlockBitImpl::_Type : public Kiv::Reflect::Reflective<InterruptBlockBitImpl, InterruptBlockBitImpl::GenericIf_, Kiv::KivType, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::InterruptBlockBitImpl"), nullptr, Fru::IntCtrlImpl::_fwkType()) {}
};

class SystemReset::_Type : public Kiv::Reflect::Reflective<SystemReset, SystemReset::GenericIf_, LoggedType<SystemReset, Ref<Fru::Ham>, U32, ResetTypeArg>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::SystemReset"), nullptr, Kiv::Entity::_fwkType()) {}
};

class DriverConfig::_Type
    : public Kiv::Reflect::Reflective<DriverConfig, DriverConfig::GenericIf_,
                                      LoggedType<DriverConfig, Bool, U32, Bool, U32, Bool, Bool, U32, U32, Bool, U32,
                                                 Bool, Bool, U32, Bool, NmiHandlerTypeArg, U32>> {
 public:
  _Type() : Reflective(named("Hardware::Mox::DriverConfig"), nullptr, Kiv::Entity::_fwkType()) {}
};

class FlashRate::_Type : public Kiv::Reflect::Reflective<FlashRate, FlashRate::GenericIf_, LoggedType<FlashRate, U32>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::FlashRate"), nullptr, Kiv::Entity::_fwkType()) {}
};

class LedBlock::_Type : public Kiv::Reflect::Reflective<LedBlock, LedBlock::GenericIf_, LoggedType<LedBlock, U32, Ref<Hardware::Led::LedConfig>>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::LedBlock"), nullptr, Kiv::Entity::_fwkType()) {}
};

class ExtResetCauseConfig::_Type : public Kiv::Reflect::Reflective<ExtResetCauseConfig, ExtResetCauseConfig::GenericIf_, LoggedType<ExtResetCauseConfig, U32>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::ExtResetCauseConfig"), nullptr, Kiv::Entity::_fwkType()) {}
};

class MoxTempSensorConfig::_Type
    : public Kiv::Reflect::Reflective<MoxTempSensorConfig, MoxTempSensorConfig::GenericIf_,
                                      LoggedType<MoxTempSensorConfig, U32, Ref<Environment::Temperature::TempSensorConfig const>>> {
 public:
  _Type() : Reflective(named("Hardware::Mox::MoxTempSensorConfig"), nullptr, Kiv::Entity::_fwkType()) {}
};

class UserFpgaError::_Type : public Kiv::Reflect::Reflective<UserFpgaError, UserFpgaError::GenericIf_, LoggedType<UserFpgaError>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::UserFpgaError"), nullptr, Kiv::Entity::_fwkType()) {}
};

class UserFpgaConfig::_Type : public Kiv::Reflect::Reflective<UserFpgaConfig, UserFpgaConfig::GenericIf_, LoggedType<UserFpgaConfig, U32, U32, Seconds>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::UserFpgaConfig"), nullptr, Kiv::Entity::_fwkType()) {}
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Hardware::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};

class UserFpgaStatus::_Type : public Kiv::Reflect::Reflective<UserFpgaStatus, UserFpgaStatus::GenericIf_, LoggedType<UserFpgaStatus>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::UserFpgaStatus"), nullptr, Kiv::Entity::_fwkType()) {}
};

class MoxXcvrConfig::_Type : public Kiv::Reflect::Reflective<MoxXcvrConfig, MoxXcvrConfig::GenericIf_, LoggedType<MoxXcvrConfig, U32>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::MoxXcvrConfig"), nullptr, Kiv::Entity::_fwkType()) {}
};

class SfpPlusConfig::_Type : public Kiv::Reflect::Reflective<SfpPlusConfig, SfpPlusConfig::GenericIf_, LoggedType<SfpPlusConfig, U32>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::SfpPlusConfig"), nullptr, MoxXcvrConfig::_fwkType()) {}
};

class SfpPlusStatus::_Type : public Kiv::Reflect::Reflective<SfpPlusStatus, SfpPlusStatus::GenericIf_, NamedLoggedType<SfpPlusStatus>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::SfpPlusStatus"), nullptr, Kiv::Entity::_fwkType()) {}
};

class QsfpPlusConfig::_Type : public Kiv::Reflect::Reflective<QsfpPlusConfig, QsfpPlusConfig::GenericIf_, LoggedType<QsfpPlusConfig, U32>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::QsfpPlusConfig"), nullptr, MoxXcvrConfig::_fwkType()) {}
};

class QsfpPlusStatus::_Type : public Kiv::Reflect::Reflective<QsfpPlusStatus, QsfpPlusStatus::GenericIf_, NamedLoggedType<QsfpPlusStatus>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::QsfpPlusStatus"), nullptr, Kiv::Entity::_fwkType()) {}
};

class MicroblazeConfig::_Type : public Kiv::Reflect::Reflective<MicroblazeConfig, MicroblazeConfig::GenericIf_, LoggedType<MicroblazeConfig, U32, U32, U32>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::MicroblazeConfig"), nullptr, Kiv::Entity::_fwkType()) {}
};

class MboConfig::_Type : public Kiv::Reflect::Reflective<MboConfig, MboConfig::GenericIf_, LoggedType<MboConfig, U32, Ref<Fru::Gpo>>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::MboConfig"), nullptr, MoxXcvrConfig::_fwkType()) {}
};

class MboStatus::_Type : public Kiv::Reflect::Reflective<MboStatus, MboStatus::GenericIf_, NamedLoggedType<MboStatus>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::MboStatus"), nullptr, Kiv::Entity::_fwkType()) {}
};

class Cfp2Config::_Type : public Kiv::Reflect::Reflective<Cfp2Config, Cfp2Config::GenericIf_, LoggedType<Cfp2Config, U32>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::Cfp2Config"), nullptr, MoxXcvrConfig::_fwkType()) {}
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Hardware::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};

class Cfp2Status::_Type : public Kiv::Reflect::Reflective<Cfp2Status, Cfp2Status::GenericIf_, NamedLoggedType<Cfp2Status>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::Cfp2Status"), nullptr, Kiv::Entity::_fwkType()) {}
};

class ModeControlBlock::_Type : public Kiv::Reflect::Reflective<ModeControlBlock, ModeControlBlock::GenericIf_, LoggedType<ModeControlBlock>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::ModeControlBlock"), nullptr, Kiv::Entity::_fwkType()) {}
};

class VoltageRailBlock::_Type : public Kiv::Reflect::Reflective<VoltageRailBlock, VoltageRailBlock::GenericIf_, LoggedType<VoltageRailBlock>, false> {
 public:
  _Type() : Reflective(named("Hardware::Mox::VoltageRailBlock"), nullptr, Kiv::Entity::_fwkType()) {}
};

class MoxStatus::_Type : public Kiv::Reflect::Reflective<MoxStatus, MoxStatus::GenericIf_, NamedLoggedType<MoxStatus>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::MoxStatus"), nullptr, Kiv::Entity::_fwkType()) {}
};

class MoxConfig::_Type : public Kiv::Reflect::Reflective<MoxConfig, MoxConfig::GenericIf_, LoggedType<MoxConfig, Ref<MoxStatus>>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::MoxConfig"), nullptr, Kiv::Entity::_fwkType()) {}
};

class Config::_Type : public Kiv::Reflect::Reflective<Config, Config::GenericIf_, NamedLoggedType<Config>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::Config"), nullptr, Kiv::Entity::_fwkType()) {}
};

class Status::_Type : public Kiv::Reflect::Reflective<Status, Status::GenericIf_, NamedLoggedType<Status>, true> {
 public:
  _Type() : Reflective(named("Hardware::Mox::Status"), nullptr, Kiv::Entity::_fwkType()) {}
};

// ---- the lazy getters -------------------------------------------------------------------------

namespace {
template <class T>
Kiv::KivType const* hwMoxType() {
  static constinit Kiv::LazyType slot;
  return Kiv::lazyType<T>(slot, hwMoxSource);
}
}  // namespace

Kiv::KivType const* SystemReset::_fwkType_ResetType() { return hwMoxType<SystemReset_ResetType__Type>(); }
Kiv::KivType const* _fwkType_NmiHandlerType() { return hwMoxType<NmiHandlerType__Type>(); }
Kiv::KivType const* _fwkType_SystemResetType() { return SystemReset::_fwkType_ResetType(); }
Kiv::KivType const* MoxStatusResetCause::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* InterruptBlockBit::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* InterruptBlockBitImpl::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* SystemReset::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* DriverConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* FlashRate::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* LedBlock::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* ExtResetCauseConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* MoxTempSensorConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* UserFpgaError::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* UserFpgaConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* UserFpgaStatus::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* MoxXcvrConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* SfpPlusConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* SfpPlusStatus::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* QsfpPlusConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* QsfpPlusStatus::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* MicroblazeConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* MboConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* MboStatus::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* Cfp2Config::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* Cfp2Status::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* ModeControlBlock::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* VoltageRailBlock::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* MoxStatus::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* MoxConfig::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* Config::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* Status::_fwkType() { return hwMoxType<_Type>(); }

}  // namespace Hardware::Mox
