// The type tables (platform/kiv/Table.h) of the library's three sources, and of the outside types
// that sit in its trees, for the engines that walk every type: registration, creation, the
// load-time lists, the attribute-descriptor cache, the tests' walks. Each source's list holds its
// top-level types in registration order; a nested type stands in its owner's rows
// (Kiv::AttrForm::kNestedType).
#pragma once

#include <span>

#include "hardware/InterruptBlockBit.h"
#include "hardware/PresenceReactors.h"
#include "hardware/RegisterGpo.h"
#include "hardware/SetClearGpo.h"
#include "hardware/UserFpgaBlocks.h"
#include "model/HwFpga.h"
#include "model/HwMox.h"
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
#include "platform/neighbours/FpgaProgrammer.h"
#include "platform/neighbours/Inventory.h"
#include "platform/neighbours/Led.h"
#include "platform/neighbours/Mdio.h"
#include "platform/neighbours/ReloadCause.h"
#include "platform/neighbours/Temperature.h"
#include "platform/neighbours/Units.h"
#include "platform/neighbours/XcvrController.h"

namespace Hardware::Mox::tables {

// 28 top-level types; the nested enum of SystemReset and value type of MoxStatus stand in their rows.
inline constexpr Kiv::TypeTable const* kHwMox[] = {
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

// The two presence reactors.
inline constexpr Kiv::TypeTable const* kMoxIrqHam[] = {&Kiv::tableOf<IrqHamImplPresentReactor>(),
                                                &Kiv::tableOf<GpoHamImplPresentReactor>()};

// The outputs, their implementations and the user-FPGA blocks.
inline constexpr Kiv::TypeTable const* kHwFpga[] = {
    &Kiv::tableOf<Hardware::SetClearGpo>(),         &Kiv::tableOf<Hardware::SetClearGpoImpl>(),
    &Kiv::tableOf<Hardware::RegisterGpo>(),         &Kiv::tableOf<Hardware::RegisterGpoImpl>(),
    &Kiv::tableOf<Hardware::UserFpgaStatusBlock>(), &Kiv::tableOf<Hardware::UserFpgaProgrammingBlock>(),
    &Kiv::tableOf<Hardware::HwFpgaBogon>(),
};

// The hardware-access bases, the neighbouring types and their value types.
inline constexpr Kiv::TypeTable const* kOutside[] = {
    &Kiv::tableOf<Fru::Ham>(),
    &Kiv::tableOf<Fru::HamImpl>(),
    &Kiv::tableOf<Fru::PciHam>(),
    &Kiv::tableOf<Fru::SatelliteHam>(),
    &Kiv::tableOf<Fru::IntCtrl>(),
    &Kiv::tableOf<Fru::IntCtrlImpl>(),
    &Kiv::tableOf<Fru::Gpo>(),
    &Kiv::tableOf<Fru::GpoImpl>(),
    &Kiv::tableOf<Fru::HamType>(),
    &Kiv::tableOf<Fru::ActiveType>(),
    &Kiv::tableOf<Hardware::FpgaProgrammerConfig>(),
    &Kiv::tableOf<Hardware::FpgaProgrammerStatus>(),
    &Kiv::tableOf<Hardware::Led::LedConfig>(),
    &Kiv::tableOf<Environment::Temperature::TempSensorConfig>(),
    &Kiv::tableOf<Environment::Temperature::TempSensorStatus>(),
    &Kiv::tableOf<Hardware::XcvrController::SfpPlusControllerConfig>(),
    &Kiv::tableOf<Hardware::XcvrController::QsfpPlusControllerConfig>(),
    &Kiv::tableOf<Hardware::XcvrController::MboControllerConfig>(),
    &Kiv::tableOf<Hardware::XcvrController::Cfp2ControllerConfig>(),
    &Kiv::tableOf<Hardware::XcvrController::SfpPlusControllerStatus>(),
    &Kiv::tableOf<Hardware::XcvrController::QsfpPlusControllerStatus>(),
    &Kiv::tableOf<Hardware::XcvrController::MboControllerStatus>(),
    &Kiv::tableOf<Hardware::XcvrController::Cfp2ControllerStatus>(),
    &Kiv::tableOf<MoxMdio::AhamDesc>(),
    &Kiv::tableOf<Kiv::FileDescriptor>(),
};

inline std::span<Kiv::TypeTable const* const> hwMox() { return kHwMox; }
inline std::span<Kiv::TypeTable const* const> moxIrqHam() { return kMoxIrqHam; }
inline std::span<Kiv::TypeTable const* const> hwFpga() { return kHwFpga; }
inline std::span<Kiv::TypeTable const* const> outside() { return kOutside; }

}  // namespace Hardware::Mox::tables
