// The load-time initialisers of the three sources, in the order HwMox, MoxIrqHam, HwFpga (one
// translation unit, so the order is the order of definition). Each gives every type of its source
// its type node under the full name, fills its part of the attribute-descriptor cache and calls its
// registration: MoxIrqHam first, the other two last. With the introspection reactor ready, the
// first getter of the HwMox initialiser registers all three sources, nested.
#include "hardware/InterruptBlockBit.h"
#include "hardware/PresenceReactors.h"
#include "hardware/RegisterGpo.h"
#include "hardware/SetClearGpo.h"
#include "hardware/UserFpgaBlocks.h"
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
#include "registration/AttrCache.h"
#include "registration/Registration.h"

namespace Hardware::Mox {
namespace {

using schema::Getter;

// The full names of the library's types, for whoever reads the library file; nothing here does.
// Per source in the reverse of the registration order.
[[gnu::section(".kiv.type"), gnu::used]] constexpr char kTypeNames[] =
    "Hardware::Mox::Status\0"
    "Hardware::Mox::Config\0"
    "Hardware::Mox::MoxConfig\0"
    "Hardware::Mox::MoxStatus\0"
    "Hardware::Mox::VoltageRailBlock\0"
    "Hardware::Mox::ModeControlBlock\0"
    "Hardware::Mox::Cfp2Status\0"
    "Hardware::Mox::Cfp2Config\0"
    "Hardware::Mox::MboStatus\0"
    "Hardware::Mox::MboConfig\0"
    "Hardware::Mox::MicroblazeConfig\0"
    "Hardware::Mox::QsfpPlusStatus\0"
    "Hardware::Mox::QsfpPlusConfig\0"
    "Hardware::Mox::SfpPlusStatus\0"
    "Hardware::Mox::SfpPlusConfig\0"
    "Hardware::Mox::MoxXcvrConfig\0"
    "Hardware::Mox::UserFpgaStatus\0"
    "Hardware::Mox::UserFpgaConfig\0"
    "Hardware::Mox::UserFpgaError\0"
    "Hardware::Mox::MoxTempSensorConfig\0"
    "Hardware::Mox::ExtResetCauseConfig\0"
    "Hardware::Mox::LedBlock\0"
    "Hardware::Mox::FlashRate\0"
    "Hardware::Mox::DriverConfig\0"
    "Hardware::Mox::NmiHandlerType\0"
    "Hardware::Mox::SystemReset\0"
    "Hardware::Mox::InterruptBlockBitImpl\0"
    "Hardware::Mox::InterruptBlockBit\0"
    "Hardware::Mox::MoxStatus::ResetCause\0"
    "Hardware::Mox::SystemReset::ResetType\0"
    "GpoHamImplPresentReactor\0"
    "IrqHamImplPresentReactor\0"
    "Hardware::HwFpgaBogon\0"
    "Hardware::UserFpgaProgrammingBlock\0"
    "Hardware::UserFpgaStatusBlock\0"
    "Hardware::RegisterGpoImpl\0"
    "Hardware::RegisterGpo\0"
    "Hardware::SetClearGpoImpl\0"
    "Hardware::SetClearGpo";

struct LoadedType {
  char const* fullName;
  Getter getter;
};

// In registration order; each type's cache entries follow one another in attrCache::kEntries.
constexpr LoadedType kHwMoxTypes[] = {
    {"Hardware::Mox::SystemReset::ResetType", &SystemReset::_fwkType_ResetType},
    {"Hardware::Mox::MoxStatus::ResetCause", &MoxStatus::ResetCause::_fwkType},
    {"Hardware::Mox::InterruptBlockBit", &InterruptBlockBit::_fwkType},
    {"Hardware::Mox::InterruptBlockBitImpl", &InterruptBlockBitImpl::_fwkType},
    {"Hardware::Mox::SystemReset", &SystemReset::_fwkType},
    {"Hardware::Mox::NmiHandlerType", &_fwkType_NmiHandlerType},
    {"Hardware::Mox::DriverConfig", &DriverConfig::_fwkType},
    {"Hardware::Mox::FlashRate", &FlashRate::_fwkType},
    {"Hardware::Mox::LedBlock", &LedBlock::_fwkType},
    {"Hardware::Mox::ExtResetCauseConfig", &ExtResetCauseConfig::_fwkType},
    {"Hardware::Mox::MoxTempSensorConfig", &MoxTempSensorConfig::_fwkType},
    {"Hardware::Mox::UserFpgaError", &UserFpgaError::_fwkType},
    {"Hardware::Mox::UserFpgaConfig", &UserFpgaConfig::_fwkType},
    {"Hardware::Mox::UserFpgaStatus", &UserFpgaStatus::_fwkType},
    {"Hardware::Mox::MoxXcvrConfig", &MoxXcvrConfig::_fwkType},
    {"Hardware::Mox::SfpPlusConfig", &SfpPlusConfig::_fwkType},
    {"Hardware::Mox::SfpPlusStatus", &SfpPlusStatus::_fwkType},
    {"Hardware::Mox::QsfpPlusConfig", &QsfpPlusConfig::_fwkType},
    {"Hardware::Mox::QsfpPlusStatus", &QsfpPlusStatus::_fwkType},
    {"Hardware::Mox::MicroblazeConfig", &MicroblazeConfig::_fwkType},
    {"Hardware::Mox::MboConfig", &MboConfig::_fwkType},
    {"Hardware::Mox::MboStatus", &MboStatus::_fwkType},
    {"Hardware::Mox::Cfp2Config", &Cfp2Config::_fwkType},
    {"Hardware::Mox::Cfp2Status", &Cfp2Status::_fwkType},
    {"Hardware::Mox::ModeControlBlock", &ModeControlBlock::_fwkType},
    {"Hardware::Mox::VoltageRailBlock", &VoltageRailBlock::_fwkType},
    {"Hardware::Mox::MoxStatus", &MoxStatus::_fwkType},
    {"Hardware::Mox::MoxConfig", &MoxConfig::_fwkType},
    {"Hardware::Mox::Config", &Config::_fwkType},
    {"Hardware::Mox::Status", &Status::_fwkType},
};
constexpr LoadedType kMoxIrqHamTypes[] = {
    {"IrqHamImplPresentReactor", &IrqHamImplPresentReactor::_fwkType},
    {"GpoHamImplPresentReactor", &GpoHamImplPresentReactor::_fwkType},
};
constexpr LoadedType kHwFpgaTypes[] = {
    {"Hardware::SetClearGpo", &Hardware::SetClearGpo::_fwkType},
    {"Hardware::SetClearGpoImpl", &Hardware::SetClearGpoImpl::_fwkType},
    {"Hardware::RegisterGpo", &Hardware::RegisterGpo::_fwkType},
    {"Hardware::RegisterGpoImpl", &Hardware::RegisterGpoImpl::_fwkType},
    {"Hardware::UserFpgaStatusBlock", &Hardware::UserFpgaStatusBlock::_fwkType},
    {"Hardware::UserFpgaProgrammingBlock", &Hardware::UserFpgaProgrammingBlock::_fwkType},
    {"Hardware::HwFpgaBogon", &Hardware::HwFpgaBogon::_fwkType},
};

// Uncounted: the descriptors live in their types' scopes for good.
Kiv::KivAttr const* cache[attrCache::kSize];
std::size_t nextEntry = 0;

void loadTypes(std::span<LoadedType const> types) {
  for (LoadedType const& t : types) {
    Kiv::Name const fullName(t.fullName);
    Kiv::KivType::typeNodeIs(t.getter(), fullName);
    while (nextEntry < attrCache::kSize && fullName.view() == attrCache::kEntries[nextEntry].type) {
      Kiv::Ptr<Kiv::KivAttr const> const found = t.getter()->typeAttr()->attr(Kiv::Name(attrCache::kEntries[nextEntry].attr));
      cache[nextEntry++] = found.ptr();
    }
  }
}

struct HwMoxInit {
  HwMoxInit() {
    loadTypes(kHwMoxTypes);
    kivInitHwMox();
  }
} const hwMoxInit;

struct MoxIrqHamInit {
  MoxIrqHamInit() {
    kivInitMoxIrqHam();
    loadTypes(kMoxIrqHamTypes);
  }
} const moxIrqHamInit;

struct HwFpgaInit {
  HwFpgaInit() {
    loadTypes(kHwFpgaTypes);
    kivInitHwFpga();
  }
} const hwFpgaInit;

}  // namespace

Kiv::KivAttr const* attrCache::entry(std::size_t i) { return i < attrCache::kSize ? cache[i] : nullptr; }

}  // namespace Hardware::Mox
