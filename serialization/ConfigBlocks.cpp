// The stream adapters of the simple configuration blocks: their logged attributes.
#include "model/blocks/ExtResetCauseConfig.h"
#include "model/blocks/FlashRate.h"
#include "model/blocks/LedBlock.h"
#include "model/blocks/MicroblazeConfig.h"
#include "model/blocks/ModeControlBlock.h"
#include "model/blocks/MoxTempSensorConfig.h"
#include "model/blocks/SystemReset.h"
#include "model/blocks/VoltageRailBlock.h"
#include "model/device/DriverConfig.h"
#include "hardware/InterruptBlockBit.h"
#include "serialization/Register.h"

namespace Hardware::AttrLog {
namespace {

using namespace Hardware::Mox;

// ---- FlashRate --------------------------------------------------------------------------------
struct FlashRateReactor : ReactorOf<FlashRate> {
  using ReactorOf::ReactorOf;
  void onRate() override { forward(FlashRate::kRate); }
};
ValueRow<FlashRate, &FlashRate::rate, &FlashRate::rateIs> const flashRateRate(FlashRate::kRate);
Registered<FlashRate, FlashRateReactor> const flashRate({&flashRateRate});

// ---- LedBlock: ledConfig is settable but not logged --------------------------------------------
struct LedBlockReactor : ReactorOf<LedBlock> {
  using ReactorOf::ReactorOf;
  void onBlueLedOffset() override { forward(LedBlock::kBlueLedOffset); }
};
ValueRow<LedBlock, &LedBlock::blueLedOffset, &LedBlock::blueLedOffsetIs> const ledBlueLedOffset(LedBlock::kBlueLedOffset);
IgnoredRow const ledLedConfig(LedBlock::kLedConfig);
Registered<LedBlock, LedBlockReactor> const ledBlock({&ledLedConfig, &ledBlueLedOffset});

// ---- MoxTempSensorConfig ----------------------------------------------------------------------
struct TempSensorReactor : ReactorOf<MoxTempSensorConfig> {
  using ReactorOf::ReactorOf;
  void onOffset() override { forward(MoxTempSensorConfig::kOffset); }
};
ValueRow<MoxTempSensorConfig, &MoxTempSensorConfig::offset, &MoxTempSensorConfig::offsetIs> const tempOffset(
    MoxTempSensorConfig::kOffset);
Registered<MoxTempSensorConfig, TempSensorReactor> const tempSensor({&tempOffset});

// ---- ModeControlBlock -------------------------------------------------------------------------
struct ModeControlReactor : ReactorOf<ModeControlBlock> {
  using ReactorOf::ReactorOf;
  void onDriveResetsGpo() override { forward(ModeControlBlock::kDriveResetsGpo); }
  void onPortLogicQsfpGpo() override { forward(ModeControlBlock::kPortLogicQsfpGpo); }
};
ValueRow<ModeControlBlock, &ModeControlBlock::driveResetsGpo, &ModeControlBlock::driveResetsGpoIs> const modeDrive(
    ModeControlBlock::kDriveResetsGpo);
ValueRow<ModeControlBlock, &ModeControlBlock::portLogicQsfpGpo, &ModeControlBlock::portLogicQsfpGpoIs> const modeQsfp(
    ModeControlBlock::kPortLogicQsfpGpo);
Registered<ModeControlBlock, ModeControlReactor> const modeControl({&modeDrive, &modeQsfp});

// ---- VoltageRailBlock: the description travels in pieces ---------------------------------------
struct VoltageRailReactor : ReactorOf<VoltageRailBlock> {
  using ReactorOf::ReactorOf;
  void onDescription() override { forward(VoltageRailBlock::kDescription); }
  void onRegOffset() override { forward(VoltageRailBlock::kRegOffset); }
  void onControlBitOffset() override { forward(VoltageRailBlock::kControlBitOffset); }
  void onVoltageMarginBitOffset() override { forward(VoltageRailBlock::kVoltageMarginBitOffset); }
  void onVoltageMarginValue() override { forward(VoltageRailBlock::kVoltageMarginValue); }
};
TextRow<VoltageRailBlock, &VoltageRailBlock::description, &VoltageRailBlock::descriptionIs> const railDescription(
    VoltageRailBlock::kDescription);
ValueRow<VoltageRailBlock, &VoltageRailBlock::regOffset, &VoltageRailBlock::regOffsetIs> const railRegOffset(
    VoltageRailBlock::kRegOffset);
ValueRow<VoltageRailBlock, &VoltageRailBlock::controlBitOffset, &VoltageRailBlock::controlBitOffsetIs> const railControl(
    VoltageRailBlock::kControlBitOffset);
ValueRow<VoltageRailBlock, &VoltageRailBlock::voltageMarginBitOffset, &VoltageRailBlock::voltageMarginBitOffsetIs> const
    railMarginBit(VoltageRailBlock::kVoltageMarginBitOffset);
ValueRow<VoltageRailBlock, &VoltageRailBlock::voltageMarginValue, &VoltageRailBlock::voltageMarginValueIs> const
    railMarginValue(VoltageRailBlock::kVoltageMarginValue);
Registered<VoltageRailBlock, VoltageRailReactor> const voltageRail(
    {&railDescription, &railRegOffset, &railControl, &railMarginBit, &railMarginValue});

// ---- SystemReset, MicroblazeConfig, InterruptBlockBit: constructor parameters only --------------
Registered<SystemReset, ReactorOf<SystemReset>> const systemReset({});
Registered<MicroblazeConfig, ReactorOf<MicroblazeConfig>> const microblaze({});
Registered<InterruptBlockBit, ReactorOf<InterruptBlockBit>> const interruptBlockBit({});

// ---- DriverConfig: four u32 maps and four settings --------------------------------------------
struct DriverConfigReactor : ReactorOf<DriverConfig> {
  using ReactorOf::ReactorOf;
  void onInterruptBlockOffset(uint32_t k) override { forwardKey(DriverConfig::kInterruptBlockOffset, k); }
  void onInterruptMaskWatchdog(uint32_t k) override { forwardKey(DriverConfig::kInterruptMaskWatchdog, k); }
  void onInterruptMask(uint32_t k) override { forwardKey(DriverConfig::kInterruptMask, k); }
  void onAcLossInterruptMask(uint32_t k) override { forwardKey(DriverConfig::kAcLossInterruptMask, k); }
  void onToldmaConfigured() override { forward(DriverConfig::kToldmaConfigured); }
  void onToldmaBlockOffset() override { forward(DriverConfig::kToldmaBlockOffset); }
  void onToldmaTxInterruptBit() override { forward(DriverConfig::kToldmaTxInterruptBit); }
  void onToldmaRxInterruptBit() override { forward(DriverConfig::kToldmaRxInterruptBit); }
};
using U32Del = uint32_t (DriverConfig::*)(uint32_t);
MapRow<DriverConfig, uint32_t, uint32_t, &DriverConfig::interruptBlockOffsetIter, &DriverConfig::interruptBlockOffsetIs,
       static_cast<U32Del>(&DriverConfig::interruptBlockOffsetDel)> const dcBlockOffset(DriverConfig::kInterruptBlockOffset);
MapRow<DriverConfig, uint32_t, uint32_t, &DriverConfig::interruptMaskWatchdogIter, &DriverConfig::interruptMaskWatchdogIs,
       static_cast<U32Del>(&DriverConfig::interruptMaskWatchdogDel)> const dcMaskWatchdog(DriverConfig::kInterruptMaskWatchdog);
MapRow<DriverConfig, uint32_t, uint32_t, &DriverConfig::interruptMaskIter, &DriverConfig::interruptMaskIs,
       static_cast<U32Del>(&DriverConfig::interruptMaskDel)> const dcMask(DriverConfig::kInterruptMask);
MapRow<DriverConfig, uint32_t, uint32_t, &DriverConfig::acLossInterruptMaskIter, &DriverConfig::acLossInterruptMaskIs,
       static_cast<U32Del>(&DriverConfig::acLossInterruptMaskDel)> const dcAcLoss(DriverConfig::kAcLossInterruptMask);
ValueRow<DriverConfig, &DriverConfig::toldmaConfigured, &DriverConfig::toldmaConfiguredIs> const dcConfigured(
    DriverConfig::kToldmaConfigured);
ValueRow<DriverConfig, &DriverConfig::toldmaBlockOffset, &DriverConfig::toldmaBlockOffsetIs> const dcDmaOffset(
    DriverConfig::kToldmaBlockOffset);
ValueRow<DriverConfig, &DriverConfig::toldmaTxInterruptBit, &DriverConfig::toldmaTxInterruptBitIs> const dcTx(
    DriverConfig::kToldmaTxInterruptBit);
ValueRow<DriverConfig, &DriverConfig::toldmaRxInterruptBit, &DriverConfig::toldmaRxInterruptBitIs> const dcRx(
    DriverConfig::kToldmaRxInterruptBit);
Registered<DriverConfig, DriverConfigReactor> const driverConfig(
    {&dcBlockOffset, &dcMaskWatchdog, &dcMask, &dcAcLoss, &dcConfigured, &dcDmaOffset, &dcTx, &dcRx});

// ---- ExtResetCauseConfig: reasons, keyed by their causeId -------------------------------------
struct ExtResetCauseReactor : ReactorOf<ExtResetCauseConfig> {
  using ReactorOf::ReactorOf;
  void onReasons(uint8_t k) override { forwardKey(ExtResetCauseConfig::kReasons, k); }
};
MapRow<ExtResetCauseConfig, uint8_t, ReloadCause::ExtResetReason, &ExtResetCauseConfig::reasonsIter,
       &ExtResetCauseConfig::reasonsIs,
       static_cast<ReloadCause::ExtResetReason (ExtResetCauseConfig::*)(uint8_t)>(&ExtResetCauseConfig::reasonsDel)> const
    extReasons(ExtResetCauseConfig::kReasons);
Registered<ExtResetCauseConfig, ExtResetCauseReactor> const extResetCause({&extReasons});

}  // namespace
}  // namespace Hardware::AttrLog
