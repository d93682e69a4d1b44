// The stream adapters of the status tree: the root Status, each device's MoxStatus with its seven
// member collections, the user-FPGA status and the four transceiver statuses, and the adapters of
// the outside entities the tree holds (FPGA programmer statuses) or names (controller statuses,
// temperature sensors), which log nothing of their own and travel by their names.
//
// Each is the engine's pattern over its type's description. What the status tree has of its own is
// in the description and its codecs: a reset cause travels as its whole word and a word above 7
// is refused before anything is applied or sent back; tempSensorEnvStatus, references filed under
// their targets' own names, sends an added reference as the target's id alone.
#include <hwmox/model/roots/Status.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/platform/kiv/attrlog/Register.h>
#include <hwmox/serialization/roots/StatusAttrLog.h>
#include <hwmox/serialization/status/StatusAttrLog.h>

namespace Kiv::AttrLog {
namespace {

using namespace Hardware::Mox;

Registered<Status> const status;
// soft, watchdog and power name bits of resetCause: they are never logged on their own.
Registered<MoxStatus> const moxStatus;
Registered<UserFpgaStatus> const userFpgaStatus;
Registered<SfpPlusStatus> const sfpPlusStatus;
Registered<QsfpPlusStatus> const qsfpPlusStatus;
Registered<MboStatus> const mboStatus;
Registered<Cfp2Status> const cfp2Status;

Registered<Hardware::FpgaProgrammerStatus> const fpgaProgrammerStatus;
Registered<Environment::Temperature::TempSensorStatus> const tempSensorStatus;
Registered<Hardware::XcvrController::SfpPlusControllerStatus> const sfpPlusControllerStatus;
Registered<Hardware::XcvrController::QsfpPlusControllerStatus> const qsfpPlusControllerStatus;
Registered<Hardware::XcvrController::MboControllerStatus> const mboControllerStatus;
Registered<Hardware::XcvrController::Cfp2ControllerStatus> const cfp2ControllerStatus;

}  // namespace
}  // namespace Kiv::AttrLog
