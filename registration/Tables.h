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

// A list of described types and their tables, in order; a walk that needs the C++ types (to make a
// reactor of each, say) goes over the list, one that needs the rows over the tables.
template <class... T>
struct TypeList {
  static constexpr Kiv::TypeTable const* kTables[] = {&Kiv::tableOf<T>()...};
};

// 28 top-level types; the nested enum of SystemReset and value type of MoxStatus stand in their rows.
using HwMoxTypes =
    TypeList<InterruptBlockBit, InterruptBlockBitImpl, SystemReset, NmiHandlerType, DriverConfig, FlashRate, LedBlock,
             ExtResetCauseConfig, MoxTempSensorConfig, UserFpgaError, UserFpgaConfig, UserFpgaStatus, MoxXcvrConfig,
             SfpPlusConfig, SfpPlusStatus, QsfpPlusConfig, QsfpPlusStatus, MicroblazeConfig, MboConfig, MboStatus,
             Cfp2Config, Cfp2Status, ModeControlBlock, VoltageRailBlock, MoxStatus, MoxConfig, Config, Status>;
inline constexpr auto const& kHwMox = HwMoxTypes::kTables;

// The two presence reactors.
using MoxIrqHamTypes = TypeList<IrqHamImplPresentReactor, GpoHamImplPresentReactor>;
inline constexpr auto const& kMoxIrqHam = MoxIrqHamTypes::kTables;

// The outputs, their implementations and the user-FPGA blocks.
using HwFpgaTypes =
    TypeList<Hardware::SetClearGpo, Hardware::SetClearGpoImpl, Hardware::RegisterGpo, Hardware::RegisterGpoImpl,
             Hardware::UserFpgaStatusBlock, Hardware::UserFpgaProgrammingBlock, Hardware::HwFpgaBogon>;
inline constexpr auto const& kHwFpga = HwFpgaTypes::kTables;

// The hardware-access bases, the neighbouring types and their value types.
using OutsideTypes =
    TypeList<Fru::Ham, Fru::HamImpl, Fru::PciHam, Fru::SatelliteHam, Fru::IntCtrl, Fru::IntCtrlImpl, Fru::Gpo,
             Fru::GpoImpl, Fru::HamType, Fru::ActiveType, Hardware::FpgaProgrammerConfig,
             Hardware::FpgaProgrammerStatus, Hardware::Led::LedConfig, Environment::Temperature::TempSensorConfig,
             Environment::Temperature::TempSensorStatus, Hardware::XcvrController::SfpPlusControllerConfig,
             Hardware::XcvrController::QsfpPlusControllerConfig, Hardware::XcvrController::MboControllerConfig,
             Hardware::XcvrController::Cfp2ControllerConfig, Hardware::XcvrController::SfpPlusControllerStatus,
             Hardware::XcvrController::QsfpPlusControllerStatus, Hardware::XcvrController::MboControllerStatus,
             Hardware::XcvrController::Cfp2ControllerStatus, MoxMdio::AhamDesc, Kiv::FileDescriptor>;
inline constexpr auto const& kOutside = OutsideTypes::kTables;

inline std::span<Kiv::TypeTable const* const> hwMox() { return kHwMox; }
inline std::span<Kiv::TypeTable const* const> moxIrqHam() { return kMoxIrqHam; }
inline std::span<Kiv::TypeTable const* const> hwFpga() { return kHwFpga; }
inline std::span<Kiv::TypeTable const* const> outside() { return kOutside; }

}  // namespace Hardware::Mox::tables
