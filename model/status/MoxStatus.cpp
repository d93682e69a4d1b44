// Hardware::Mox::MoxStatus.
#include "model/status/MoxStatus.h"

namespace Hardware::Mox {

using Kiv::AttrKind;

class MoxStatus::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::MoxStatus", {
                                                {kHardwareMajorRev, "hardwareMajorRev", AttrKind::kSettable},
                                                {kFirmwareRev, "firmwareRev", AttrKind::kSettable},
                                                {kResetCause, "resetCause", AttrKind::kSettable},
                                                {kSoft, "soft", AttrKind::kSettable},
                                                {kWatchdog, "watchdog", AttrKind::kSettable},
                                                {kPower, "power", AttrKind::kSettable},
                                                {kExtResetCause, "extResetCause", AttrKind::kSettable},
                                                {kInitErrorCode, "initErrorCode", AttrKind::kSettable},
                                                {kFpgaProgrammer, "fpgaProgrammer", AttrKind::kCollection},
                                                {kSfpPlusStatus, "sfpPlusStatus", AttrKind::kCollection},
                                                {kTempSensorEnvStatus, "tempSensorEnvStatus", AttrKind::kReferenceMap},
                                                {kQsfpPlusStatus, "qsfpPlusStatus", AttrKind::kCollection},
                                                {kMboStatus, "mboStatus", AttrKind::kCollection},
                                                {kCfp2Status, "cfp2Status", AttrKind::kCollection},
                                                {kUserFpgaStatus, "userFpgaStatus", AttrKind::kCollection},
                                                {kNmiDisabled, "nmiDisabled", AttrKind::kSettable},
                                            }) {}
};

Kiv::KivType const* MoxStatus::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

namespace {

void refuseNullTempSensorEnvStatus(Kiv::Ptr<MoxStatus::TempSensorStatus> const& target) {
  if (!target) {
    Kiv::throwRangeException(
        "null _tempSensorEnvStatus parameter to mutator for Hardware::Mox::MoxStatus::tempSensorEnvStatus not "
        "allowed\"");
  }
}

}  // namespace

void MoxStatus::tempSensorEnvStatusIs(Kiv::Ptr<TempSensorStatus> const& target) {
  refuseNullTempSensorEnvStatus(target);
  tempSensorEnvStatus_.set(*this, target->name(), target);
}

Kiv::Ptr<MoxStatus::KivTempSensorEnvStatus> MoxStatus::newTempSensorEnvStatus(Kiv::Ptr<TempSensorStatus> const& target) {
  refuseNullTempSensorEnvStatus(target);
  return tempSensorEnvStatus_.create(target->name(), target);
}

// Children leave in attribute order, each counted and told, before the reactor list is emptied.
// The tempSensorEnvStatus records go with the maps afterwards, without telling anyone: the targets
// are not children.
MoxStatus::~MoxStatus() {
  fpgaProgrammerDelAll();
  sfpPlusStatusDelAll();
  qsfpPlusStatusDelAll();
  mboStatusDelAll();
  cfp2StatusDelAll();
  userFpgaStatusDelAll();
  kivNotifieesEmpty();
}

}  // namespace Hardware::Mox
