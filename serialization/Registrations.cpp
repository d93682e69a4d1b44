// The stream adapters of the configuration blocks, the transceiver configurations, the user FPGA
// with its blocks, the outputs and the outside configurations they name: every type's logged
// attributes come from its description; a type's own line says only where it departs from the
// pattern.
#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/platform/kiv/attrlog/Register.h>
#include <hwmox/serialization/hwfpga/HwFpgaAttrLog.h>
#include <hwmox/serialization/outputs/OutputsAttrLog.h>
#include <hwmox/serialization/xcvr/XcvrAttrLog.h>

namespace Kiv::AttrLog {
namespace {

using namespace Hardware::Mox;

// An interrupt bit logs nothing of its own; its base's implementation stays off the log.
Registered<InterruptBlockBit> const interruptBlockBit({Fru::IntCtrl::kImpl});

// Transceiver configurations, with the references of their base.
Registered<MoxXcvrConfig> const xcvr;
Registered<SfpPlusConfig> const sfp;
Registered<QsfpPlusConfig> const qsfp;
Registered<MboConfig> const mbo;
Registered<Cfp2Config> const cfp2;
// The MDIO descriptor of a CFP2 slot, child of the slot: its three values.
Registered<MoxMdio::AhamDesc> const ahamDesc;

// The user FPGA's blocks of the hardware layer (the configuration and its error block are
// registered with their generated classes).
Registered<Hardware::UserFpgaStatusBlock> const statusBlock;
Registered<Hardware::UserFpgaProgrammingBlock> const programmingBlock;
Registered<Hardware::HwFpgaBogon> const bogon;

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
