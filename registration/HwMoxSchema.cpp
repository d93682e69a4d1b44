// The schema of the HwMox source: 30 types in "Hardware" "Mox". Each type's rows are its table,
// beside its class (kivDescription); here stand the namespaces, the type objects fetched first and
// the order of registration.
#include <hwmox/registration/Schemas.h>
#include <hwmox/registration/Tables.h>

namespace Hardware::Mox::schema {
namespace {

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

}  // namespace

constexpr SourceDef hwMoxSchema{"HwMox", kNamespaces, kPrefetch, tables::kHwMox};

}  // namespace Hardware::Mox::schema
