// Hardware::Mox::MoxConfig.
#include <hwmox/model/device/MoxConfig.h>

namespace Hardware::Mox {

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
