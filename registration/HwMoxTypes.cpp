// The type objects and lazy getters of the HwMox source. Each type object takes its name and base
// from its type's table and says how the runtime creates the type's entities (creation::LoggedType
// reads the constructor arguments the table gives from an attribute log); its attributes come from
// the registration, which reads the same table.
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
#include "registration/Registration.h"

namespace Hardware::Mox {

using creation::DescribedType;
using creation::LoggedType;
using creation::NamedLoggedType;

// ---- the value types: no base, no creation by type ----------------------------------------------

class SystemReset_ResetType__Type : public DescribedType<SystemResetType> {};
class NmiHandlerType__Type : public DescribedType<NmiHandlerType> {};
class MoxStatusResetCause::_Type : public DescribedType<MoxStatusResetCause> {};

// ---- the entity types: created from an attribute log, some also from a name alone ----------------

class InterruptBlockBit::_Type : public LoggedType<InterruptBlockBit> {};
class InterruptBlockBitImpl::_Type : public DescribedType<InterruptBlockBitImpl> {};
class SystemReset::_Type : public LoggedType<SystemReset> {};
class DriverConfig::_Type : public LoggedType<DriverConfig> {};
class FlashRate::_Type : public LoggedType<FlashRate> {};
class LedBlock::_Type : public LoggedType<LedBlock> {};
class ExtResetCauseConfig::_Type : public LoggedType<ExtResetCauseConfig> {};
class MoxTempSensorConfig::_Type : public LoggedType<MoxTempSensorConfig> {};
class UserFpgaError::_Type : public LoggedType<UserFpgaError> {};
class UserFpgaConfig::_Type : public LoggedType<UserFpgaConfig> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Hardware::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};
class UserFpgaStatus::_Type : public LoggedType<UserFpgaStatus> {};
class MoxXcvrConfig::_Type : public LoggedType<MoxXcvrConfig> {};
class SfpPlusConfig::_Type : public LoggedType<SfpPlusConfig> {};
class SfpPlusStatus::_Type : public NamedLoggedType<SfpPlusStatus> {};
class QsfpPlusConfig::_Type : public LoggedType<QsfpPlusConfig> {};
class QsfpPlusStatus::_Type : public NamedLoggedType<QsfpPlusStatus> {};
class MicroblazeConfig::_Type : public LoggedType<MicroblazeConfig> {};
class MboConfig::_Type : public LoggedType<MboConfig> {};
class MboStatus::_Type : public NamedLoggedType<MboStatus> {};
class Cfp2Config::_Type : public LoggedType<Cfp2Config> {
 public:
  void childAttrLogIs(Kiv::Ptr<Kiv::KivAttr const> const& attr, Kiv::Ptr<Kiv::PtrInterface> const& child,
                      Kiv::Ptr<Kiv::NboAttrLog::Out> const& out) const override {
    Hardware::AttrLog::childAttrLogIs(*this, attr, child, out);
  }
};
class Cfp2Status::_Type : public NamedLoggedType<Cfp2Status> {};
class ModeControlBlock::_Type : public LoggedType<ModeControlBlock> {};
class VoltageRailBlock::_Type : public LoggedType<VoltageRailBlock> {};
class MoxStatus::_Type : public NamedLoggedType<MoxStatus> {};
class MoxConfig::_Type : public LoggedType<MoxConfig> {};
class Config::_Type : public NamedLoggedType<Config> {};
class Status::_Type : public NamedLoggedType<Status> {};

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
