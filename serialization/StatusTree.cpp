// The stream adapters of the outside entities the status tree holds (FPGA programmer statuses) or
// names (controller statuses, temperature sensors), which log nothing of their own and travel by
// their names. The tree's own types (the root Status, each device's MoxStatus, the user-FPGA and
// transceiver statuses) are registered with their generated classes (model/status/Status.kiv,
// model/roots/Roots.kiv).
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

Registered<Hardware::FpgaProgrammerStatus> const fpgaProgrammerStatus;
Registered<Environment::Temperature::TempSensorStatus> const tempSensorStatus;
Registered<Hardware::XcvrController::SfpPlusControllerStatus> const sfpPlusControllerStatus;
Registered<Hardware::XcvrController::QsfpPlusControllerStatus> const qsfpPlusControllerStatus;
Registered<Hardware::XcvrController::MboControllerStatus> const mboControllerStatus;
Registered<Hardware::XcvrController::Cfp2ControllerStatus> const cfp2ControllerStatus;

}  // namespace
}  // namespace Kiv::AttrLog
