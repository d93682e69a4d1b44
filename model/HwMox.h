// The HwMox types: the configuration and status trees of the device, with their blocks, value
// types and interrupt bits. Include this to use the model; the output and user-FPGA block types
// come with it through model/HwFpga.h.
#pragma once

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/PresenceReactors.h>
#include <hwmox/model/HwFpga.h>
#include <hwmox/model/ValueTypes.h>
#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/model/roots/Config.h>
#include <hwmox/model/roots/Status.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/model/status/Cfp2Status.h>
#include <hwmox/model/status/MboStatus.h>
#include <hwmox/model/status/QsfpPlusStatus.h>
#include <hwmox/model/status/SfpPlusStatus.h>
#include <hwmox/model/status/UserFpgaStatus.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
