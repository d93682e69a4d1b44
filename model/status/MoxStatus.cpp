// Hardware::Mox::MoxStatus: what its schema (Status.kiv) leaves to the hand, the setters of
// tempSensorEnvStatus, which refuse a null target.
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

}  // namespace Hardware::Mox
