// The type tables (platform/kiv/Table.h) of the library's three sources, and of the outside types
// that sit in its trees, for the engines that walk every type: registration, creation, the
// load-time lists, the attribute-descriptor cache, the tests' walks. Each source's list holds its
// top-level types in registration order; a nested type stands in its owner's rows
// (Kiv::AttrForm::kNestedType).
#pragma once

#include <span>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/PresenceReactors.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/HwFpga.h>
#include <hwmox/model/HwMox.h>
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
#include <hwmox/platform/fru/Gpo.h>
#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/fru/IntCtrl.h>
#include <hwmox/platform/fru/PciHam.h>
#include <hwmox/platform/neighbours/FpgaProgrammer.h>
#include <hwmox/platform/neighbours/Inventory.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Mdio.h>
#include <hwmox/platform/neighbours/ReloadCause.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/platform/neighbours/Units.h>
#include <hwmox/platform/neighbours/XcvrController.h>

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
