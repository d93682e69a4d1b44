// The schema of the HwMox source: 30 types in "Hardware" "Mox". Each type's rows are its table,
// beside its class (kivDescription); here stand the namespaces, the type objects fetched first and
// the order of registration.
#include "hardware/InterruptBlockBit.h"
#include "hardware/PresenceReactors.h"
#include "model/HwFpga.h"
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
#include "platform/fru/Gpo.h"
#include "platform/fru/Ham.h"
#include "platform/fru/IntCtrl.h"
#include "platform/fru/PciHam.h"
#include "platform/kiv/Registry.h"
#include "platform/neighbours/FpgaProgrammer.h"
#include "platform/neighbours/Led.h"
#include "platform/neighbours/Mdio.h"
#include "platform/neighbours/ReloadCause.h"
#include "platform/neighbours/Temperature.h"
#include "platform/neighbours/Units.h"
#include "platform/neighbours/XcvrController.h"
#include "registration/Schemas.h"

namespace Hardware::Mox::schema {
namespace {

constexpr Getter kName = &Kiv::Name::_fwkType;
constexpr Getter kEntity = &Kiv::Entity::_fwkType;
constexpr Getter kResetType = &SystemReset::_fwkType_ResetType;
constexpr Getter kNmiHandlerType = &_fwkType_NmiHandlerType;
constexpr Getter kResetCause = &MoxStatus::ResetCause::_fwkType;

// The 33 type objects fetched first; the three without base are the ones not forced.
constexpr Getter kPrefetch[] = {
    &Fru::IntCtrl::_fwkType,
    &Fru::IntCtrlImpl::_fwkType,
    &Cfp2Config::_fwkType,
    &Cfp2Status::_fwkType,
    &Config::_fwkType,
    &DriverConfig::_fwkType,
    &ExtResetCauseConfig::_fwkType,
    &FlashRate::_fwkType,
    &InterruptBlockBit::_fwkType,
    &InterruptBlockBitImpl::_fwkType,
    &LedBlock::_fwkType,
    &MboConfig::_fwkType,
    &MboStatus::_fwkType,
    &MicroblazeConfig::_fwkType,
    &ModeControlBlock::_fwkType,
    kNmiHandlerType,
    &QsfpPlusConfig::_fwkType,
    &QsfpPlusStatus::_fwkType,
    &MoxConfig::_fwkType,
    &MoxStatus::_fwkType,
    kResetCause,
    &MoxTempSensorConfig::_fwkType,
    &MoxXcvrConfig::_fwkType,
    &SfpPlusConfig::_fwkType,
    &SfpPlusStatus::_fwkType,
    &Status::_fwkType,
    &SystemReset::_fwkType,
    kResetType,
    &UserFpgaConfig::_fwkType,
    &UserFpgaError::_fwkType,
    &UserFpgaStatus::_fwkType,
    &VoltageRailBlock::_fwkType,
    kEntity,
};

constexpr char const* kNamespaces[] = {"Hardware", "Mox"};

// Top-level types in registration order; the two nested ones stand in the rows of SystemReset and
// MoxStatus.
constexpr Kiv::TypeTable const* kTypes[] = {
    &Kiv::tableOf<InterruptBlockBit>(),   &Kiv::tableOf<InterruptBlockBitImpl>(), &Kiv::tableOf<SystemReset>(),
    &Kiv::tableOf<NmiHandlerType>(),      &Kiv::tableOf<DriverConfig>(),          &Kiv::tableOf<FlashRate>(),
    &Kiv::tableOf<LedBlock>(),            &Kiv::tableOf<ExtResetCauseConfig>(),   &Kiv::tableOf<MoxTempSensorConfig>(),
    &Kiv::tableOf<UserFpgaError>(),       &Kiv::tableOf<UserFpgaConfig>(),        &Kiv::tableOf<UserFpgaStatus>(),
    &Kiv::tableOf<MoxXcvrConfig>(),       &Kiv::tableOf<SfpPlusConfig>(),         &Kiv::tableOf<SfpPlusStatus>(),
    &Kiv::tableOf<QsfpPlusConfig>(),      &Kiv::tableOf<QsfpPlusStatus>(),        &Kiv::tableOf<MicroblazeConfig>(),
    &Kiv::tableOf<MboConfig>(),           &Kiv::tableOf<MboStatus>(),             &Kiv::tableOf<Cfp2Config>(),
    &Kiv::tableOf<Cfp2Status>(),          &Kiv::tableOf<ModeControlBlock>(),      &Kiv::tableOf<VoltageRailBlock>(),
    &Kiv::tableOf<MoxStatus>(),           &Kiv::tableOf<MoxConfig>(),             &Kiv::tableOf<Config>(),
    &Kiv::tableOf<Status>(),
};

}  // namespace

constexpr SourceDef hwMoxSchema{"HwMox", kNamespaces, kPrefetch, kTypes};

}  // namespace Hardware::Mox::schema
