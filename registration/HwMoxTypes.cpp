// The type objects and lazy getters of the HwMox source. Each type object takes its name and base
// from its type's table and says how the runtime creates the type's entities (creation::LoggedType
// reads the constructor arguments the table gives from an attribute log); its attributes come from
// the registration, which reads the same table.
#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/model/ValueTypes.h>
#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/model/roots/Config.h>
#include <hwmox/model/roots/Status.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/model/status/Cfp2Status.h>
#include <hwmox/model/status/MboStatus.h>
#include <hwmox/model/status/QsfpPlusStatus.h>
#include <hwmox/model/status/SfpPlusStatus.h>
#include <hwmox/model/status/UserFpgaStatus.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/reflection/Handles.h>
#include <hwmox/reflection/ValueHandles.h>
#include <hwmox/registration/Creation.h>
#include <hwmox/registration/Registration.h>
#include <hwmox/platform/kiv/attrlog/ChildAdapters.h>

namespace Hardware::Mox {

using creation::DescribedType;
using creation::LoggedType;
using creation::NamedLoggedType;
using creation::Reflected;

// ---- the value types: no base, no creation by type ----------------------------------------------

// Each boxes a stored 32-bit value (0 for none) into its value handle, unchecked, and reads one from
// text through the type's own reader; the reset cause also builds one from an argument list.
template <class V, class Handle>
class ValueTypeOf : public DescribedType<V> {
 public:
  Kiv::Ptr<Kiv::GenericIf> genericIf(void const* value, bool isConst) const override {
    return Handle::GenericIf_Is(value ? *static_cast<V const*>(value) : V(), isConst);
  }
  bool hasOwnValueHandle() const override { return true; }
  Kiv::Ptr<Kiv::GenericIf> genericIf(Kiv::String8 const& text, bool isConst) const override {
    return Handle::GenericIf_Is(Kiv::strepToValue(text, static_cast<V*>(nullptr)), isConst);
  }
  using Kiv::KivType::genericIf;
};

class SystemReset_ResetType__Type : public ValueTypeOf<SystemResetType, SystemReset::ResetType_GenericIf_> {};
class NmiHandlerType__Type : public ValueTypeOf<NmiHandlerType, NmiHandlerType_GenericIf_> {};
class MoxStatusResetCause::_Type : public ValueTypeOf<MoxStatusResetCause, MoxStatusResetCause::GenericIf_> {
 public:
  Kiv::Ptr<Kiv::GenericIf> genericIf(Kiv::GenericIf const* args, bool) const override {
    return GenericIf_::genericIfListConstructor(Kiv::Ptr<Kiv::GenericIf const>(args));
  }
  using ValueTypeOf::genericIf;
};

// ---- the entity types: created from an attribute log, some also from a name alone ----------------

class InterruptBlockBit::_Type : public Reflected<InterruptBlockBit, LoggedType> {};
class InterruptBlockBitImpl::_Type : public Reflected<InterruptBlockBitImpl, DescribedType> {};
class SystemReset::_Type : public Reflected<SystemReset, LoggedType> {};
class DriverConfig::_Type : public Reflected<DriverConfig, LoggedType> {};
class FlashRate::_Type : public Reflected<FlashRate, LoggedType> {};
class LedBlock::_Type : public Reflected<LedBlock, LoggedType, true> {};
class ExtResetCauseConfig::_Type : public Reflected<ExtResetCauseConfig, LoggedType> {};
class MoxTempSensorConfig::_Type : public Reflected<MoxTempSensorConfig, LoggedType> {};
class UserFpgaError::_Type : public Reflected<UserFpgaError, LoggedType> {};
class UserFpgaConfig::_Type : public Reflected<UserFpgaConfig, LoggedType> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Kiv::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};
class UserFpgaStatus::_Type : public Reflected<UserFpgaStatus, LoggedType> {};
class MoxXcvrConfig::_Type : public Reflected<MoxXcvrConfig, LoggedType> {};
class SfpPlusConfig::_Type : public Reflected<SfpPlusConfig, LoggedType, true> {};
class SfpPlusStatus::_Type : public Reflected<SfpPlusStatus, NamedLoggedType, true> {};
class QsfpPlusConfig::_Type : public Reflected<QsfpPlusConfig, LoggedType, true> {};
class QsfpPlusStatus::_Type : public Reflected<QsfpPlusStatus, NamedLoggedType, true> {};
class MicroblazeConfig::_Type : public Reflected<MicroblazeConfig, LoggedType, true> {};
class MboConfig::_Type : public Reflected<MboConfig, LoggedType, true> {};
class MboStatus::_Type : public Reflected<MboStatus, NamedLoggedType, true> {};
class Cfp2Config::_Type : public Reflected<Cfp2Config, LoggedType, true> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Kiv::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};
class Cfp2Status::_Type : public Reflected<Cfp2Status, NamedLoggedType, true> {};
class ModeControlBlock::_Type : public Reflected<ModeControlBlock, LoggedType> {};
class VoltageRailBlock::_Type : public Reflected<VoltageRailBlock, LoggedType> {};
class MoxStatus::_Type : public Reflected<MoxStatus, NamedLoggedType, true> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Kiv::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};
class MoxConfig::_Type : public Reflected<MoxConfig, LoggedType, true> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Kiv::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};
class Config::_Type : public Reflected<Config, NamedLoggedType, true> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Kiv::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};
class Status::_Type : public Reflected<Status, NamedLoggedType, true> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Kiv::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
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
