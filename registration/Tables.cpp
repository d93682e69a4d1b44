// The lists of type tables.
#include "registration/Tables.h"

#include "hardware/InterruptBlockBit.h"
#include "hardware/PresenceReactors.h"
#include "hardware/RegisterGpo.h"
#include "hardware/SetClearGpo.h"
#include "hardware/UserFpgaBlocks.h"
#include "model/HwMox.h"
#include "platform/fru/Gpo.h"
#include "platform/fru/Ham.h"
#include "platform/fru/IntCtrl.h"
#include "platform/fru/PciHam.h"
#include "platform/neighbours/FpgaProgrammer.h"
#include "platform/neighbours/Inventory.h"
#include "platform/neighbours/Led.h"
#include "platform/neighbours/Mdio.h"
#include "platform/neighbours/Temperature.h"
#include "platform/neighbours/XcvrController.h"

namespace Hardware::Mox::tables {
namespace {

using Kiv::tableOf;

// Lists the type tables source by source as constant arrays of pointers and hands them out as
// spans. The arrays are built at compile time, so code that runs during static initialisation can
// read them. Order is part of the data: registration copies a base's attribute queue when it
// reaches the derived type, so a base from the same source has to stand before it. Nested types
// are left out, because registration and the load-time walk reach them through their owner's rows,
// and an entry here would register them a second time.
constexpr Kiv::TypeTable const* kHwMox[] = {
    &tableOf<InterruptBlockBit>(),   &tableOf<InterruptBlockBitImpl>(), &tableOf<SystemReset>(),
    &tableOf<NmiHandlerType>(),      &tableOf<DriverConfig>(),          &tableOf<FlashRate>(),
    &tableOf<LedBlock>(),            &tableOf<ExtResetCauseConfig>(),   &tableOf<MoxTempSensorConfig>(),
    &tableOf<UserFpgaError>(),       &tableOf<UserFpgaConfig>(),        &tableOf<UserFpgaStatus>(),
    &tableOf<MoxXcvrConfig>(),       &tableOf<SfpPlusConfig>(),         &tableOf<SfpPlusStatus>(),
    &tableOf<QsfpPlusConfig>(),      &tableOf<QsfpPlusStatus>(),        &tableOf<MicroblazeConfig>(),
    &tableOf<MboConfig>(),           &tableOf<MboStatus>(),             &tableOf<Cfp2Config>(),
    &tableOf<Cfp2Status>(),          &tableOf<ModeControlBlock>(),      &tableOf<VoltageRailBlock>(),
    &tableOf<MoxStatus>(),           &tableOf<MoxConfig>(),             &tableOf<Config>(),
    &tableOf<Status>(),
};

// The load-time walk goes through the descriptor cache's entries with one forward index, so those
// entries have to follow the order of the types. An entry whose type has already passed stops the
// index, and it and the entries after it stay null.
constexpr Kiv::TypeTable const* kMoxIrqHam[] = {&tableOf<IrqHamImplPresentReactor>(),
                                                &tableOf<GpoHamImplPresentReactor>()};

constexpr Kiv::TypeTable const* kHwFpga[] = {
    &tableOf<Hardware::SetClearGpo>(),         &tableOf<Hardware::SetClearGpoImpl>(),
    &tableOf<Hardware::RegisterGpo>(),         &tableOf<Hardware::RegisterGpoImpl>(),
    &tableOf<Hardware::UserFpgaStatusBlock>(), &tableOf<Hardware::UserFpgaProgrammingBlock>(),
    &tableOf<Hardware::HwFpgaBogon>(),
};

// These belong to none of the three sources, so the load-time walk gives them no type node, stored
// name or cache entry.
constexpr Kiv::TypeTable const* kOutside[] = {
    &tableOf<Fru::Ham>(),
    &tableOf<Fru::HamImpl>(),
    &tableOf<Fru::PciHam>(),
    &tableOf<Fru::SatelliteHam>(),
    &tableOf<Fru::IntCtrl>(),
    &tableOf<Fru::IntCtrlImpl>(),
    &tableOf<Fru::Gpo>(),
    &tableOf<Fru::GpoImpl>(),
    &tableOf<Fru::HamType>(),
    &tableOf<Fru::ActiveType>(),
    &tableOf<Hardware::FpgaProgrammerConfig>(),
    &tableOf<Hardware::FpgaProgrammerStatus>(),
    &tableOf<Hardware::Led::LedConfig>(),
    &tableOf<Environment::Temperature::TempSensorConfig>(),
    &tableOf<Environment::Temperature::TempSensorStatus>(),
    &tableOf<Hardware::XcvrController::SfpPlusControllerConfig>(),
    &tableOf<Hardware::XcvrController::QsfpPlusControllerConfig>(),
    &tableOf<Hardware::XcvrController::MboControllerConfig>(),
    &tableOf<Hardware::XcvrController::Cfp2ControllerConfig>(),
    &tableOf<Hardware::XcvrController::SfpPlusControllerStatus>(),
    &tableOf<Hardware::XcvrController::QsfpPlusControllerStatus>(),
    &tableOf<Hardware::XcvrController::MboControllerStatus>(),
    &tableOf<Hardware::XcvrController::Cfp2ControllerStatus>(),
    &tableOf<MoxMdio::AhamDesc>(),
    &tableOf<Kiv::FileDescriptor>(),
};

}  // namespace

// The span takes its length from the array, 28 here, so a new entry needs no count changed. It
// stays valid after the return because the array has static storage.
std::span<Kiv::TypeTable const* const> hwMox() { return kHwMox; }
std::span<Kiv::TypeTable const* const> moxIrqHam() { return kMoxIrqHam; }
std::span<Kiv::TypeTable const* const> hwFpga() { return kHwFpga; }
std::span<Kiv::TypeTable const* const> outside() { return kOutside; }

}  // namespace Hardware::Mox::tables
