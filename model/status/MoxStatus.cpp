// Hardware::Mox::MoxStatus.
#include <hwmox/model/status/MoxStatus.h>

namespace Hardware::Mox {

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

Kiv::Ptr<MoxStatus::KivTempSensorEnvStatus> MoxStatus::newTempSensorEnvStatus(
    Kiv::Ptr<TempSensorStatus> const& target) {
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
