// Hardware::Mox::MoxConfig.
#include "model/device/MoxConfig.h"

namespace Hardware::Mox {

using Kiv::AttrKind;

class MoxConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::MoxConfig",
                {
                    {kHam, "ham", AttrKind::kSingleChild},
                    {kLocalBusHam, "localBusHam", AttrKind::kCollection},
                    {kStatus, "status", AttrKind::kConstructor},
                    {kSetClearGpo, "setClearGpo", AttrKind::kCollection},
                    {kRegisterGpo, "registerGpo", AttrKind::kCollection},
                    {kInterruptBlockBit, "interruptBlockBit", AttrKind::kCollection},
                    {kLedBlock, "ledBlock", AttrKind::kCollection},
                    {kFlashRate, "flashRate", AttrKind::kCollection},
                    {kTempSensor, "tempSensor", AttrKind::kCollection},
                    {kFpgaProgrammer, "fpgaProgrammer", AttrKind::kCollection},
                    {kUserFpgaConfig, "userFpgaConfig", AttrKind::kCollection},
                    {kSfpPlusConfig, "sfpPlusConfig", AttrKind::kCollection},
                    {kQsfpPlusConfig, "qsfpPlusConfig", AttrKind::kCollection},
                    {kMboConfig, "mboConfig", AttrKind::kCollection},
                    {kCfp2Config, "cfp2Config", AttrKind::kCollection},
                    {kModeControlBlock, "modeControlBlock", AttrKind::kSingleChild},
                    {kVoltageRailBlock, "voltageRailBlock", AttrKind::kCollection},
                    {kRevisionRegisterOffset, "revisionRegisterOffset", AttrKind::kSettable},
                    {kPhyTxEnableOffset, "phyTxEnableOffset", AttrKind::kSettable},
                    {kScratchRegisterOffset, "scratchRegisterOffset", AttrKind::kSettable},
                    {kTestFeaturesRegisterOffset, "testFeaturesRegisterOffset", AttrKind::kSettable},
                    {kModuleTypeRegisterOffset, "moduleTypeRegisterOffset", AttrKind::kSettable},
                    {kDmaApertureRegisterOffset, "dmaApertureRegisterOffset", AttrKind::kSettable},
                    {kPeluErrorRegisterOffset, "peluErrorRegisterOffset", AttrKind::kSettable},
                    {kMicroblazeBlock, "microblazeBlock", AttrKind::kSingleChild},
                    {kDriverConfig, "driverConfig", AttrKind::kSingleChild},
                    {kSystemSoftReset, "systemSoftReset", AttrKind::kSingleChild},
                    {kSystemHardReset, "systemHardReset", AttrKind::kSingleChild},
                    {kResetCauseRegisterOffset, "resetCauseRegisterOffset", AttrKind::kSettable},
                    {kExtResetCauseConfig, "extResetCauseConfig", AttrKind::kSingleChild},
                    {kSatelliteHam, "satelliteHam", AttrKind::kCollection},
                    {kConfigReady, "configReady", AttrKind::kSettable},
                }) {}
};

Kiv::KivType const* MoxConfig::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

// Children leave in attribute order, each counted and told, before the reactor list is emptied.
MoxConfig::~MoxConfig() {
  hamDel();
  localBusHamDelAll();
  setClearGpoDelAll();
  registerGpoDelAll();
  interruptBlockBitDelAll();
  ledBlockDelAll();
  flashRateDelAll();
  tempSensorDelAll();
  fpgaProgrammerDelAll();
  userFpgaConfigDelAll();
  sfpPlusConfigDelAll();
  qsfpPlusConfigDelAll();
  mboConfigDelAll();
  cfp2ConfigDelAll();
  modeControlBlockDel();
  voltageRailBlockDelAll();
  microblazeBlockDel();
  driverConfigDel();
  systemSoftResetDel();
  systemHardResetDel();
  extResetCauseConfigDel();
  satelliteHamDelAll();
  kivNotifieesEmpty();
}

}  // namespace Hardware::Mox
