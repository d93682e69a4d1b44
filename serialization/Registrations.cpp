// The stream adapters of the hand-written types: the interrupt bits, the outputs and the outside
// configurations the model names. Every type's logged attributes come from its description; a
// type's own line says only where it departs from the pattern. The types written in schemas are
// registered with their generated classes (schema/README.md).
#include <hwmox/platform/fru/PciHam.h>
#include <hwmox/platform/kiv/attrlog/Register.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Mdio.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/platform/neighbours/XcvrController.h>
#include <hwmox/serialization/outputs/OutputsAttrLog.h>

namespace Kiv::AttrLog {
namespace {

using namespace Hardware::Mox;

// An interrupt bit logs nothing of its own; its base's implementation stays off the log.
Registered<InterruptBlockBit> const interruptBlockBit({Fru::IntCtrl::kImpl});

// The MDIO descriptor of a CFP2 slot, child of the slot: its three values.
Registered<MoxMdio::AhamDesc> const ahamDesc;

// Hardware-access methods, children of the device and its programmers: their adapters give them
// an entity id on the log, so that their records name them and references to them resolve; a
// method's implementation stays off the log. (Apart from the programmer's row, whose reading of
// a record the compiler keeps tighter without their writers beside it.)
Registered<Fru::PciHam> const pciHam({Fru::Ham::kHamImpl});
Registered<Fru::SatelliteHam> const satelliteHam({Fru::Ham::kHamImpl});
Registered<Fru::Ham> const ham({Fru::Ham::kHamImpl});

// Outputs: the active type of their base; the implementation stays off the log.
Registered<Hardware::SetClearGpo> const setClearGpo({Fru::Gpo::kImpl});
Registered<Hardware::RegisterGpo> const registerGpo({Fru::Gpo::kImpl});

// The outside configurations the blocks name: an LED's and a temperature sensor's (constructor
// arguments, announced with the record that names them) and the transceiver controllers' (a
// reference, sent once the controller is on the log). They log nothing of their own; the peer
// makes them from their type's name and their own.
Registered<Hardware::Led::LedConfig> const ledConfig;
Registered<Environment::Temperature::TempSensorConfig> const tempSensorConfig;
Registered<Hardware::XcvrController::SfpPlusControllerConfig> const sfpPlusControllerConfig;
Registered<Hardware::XcvrController::QsfpPlusControllerConfig> const qsfpPlusControllerConfig;
Registered<Hardware::XcvrController::MboControllerConfig> const mboControllerConfig;
Registered<Hardware::XcvrController::Cfp2ControllerConfig> const cfp2ControllerConfig;

}  // namespace
}  // namespace Kiv::AttrLog
