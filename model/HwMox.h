// The HwMox types: the configuration and status trees of the device, with their blocks, value
// types and interrupt bits. Include this to use the model; the output and user-FPGA block types
// come with it through model/HwFpga.h.
#pragma once

#include "hardware/InterruptBlockBit.h"
#include "hardware/PresenceReactors.h"
#include "model/HwFpga.h"
#include "model/ValueTypes.h"
#include "model/blocks/ExtResetCauseConfig.h"
#include "model/blocks/FlashRate.h"
#include "model/blocks/LedBlock.h"
#include "model/blocks/MicroblazeConfig.h"
#include "model/blocks/ModeControlBlock.h"
#include "model/blocks/MoxTempSensorConfig.h"
#include "model/blocks/SystemReset.h"
#include "model/blocks/VoltageRailBlock.h"
#include "model/device/DriverConfig.h"
#include "model/device/MoxConfig.h"
#include "model/roots/Config.h"
#include "model/roots/Status.h"
#include "model/status/MoxStatus.h"
#include "model/status/StatusLeaves.h"
#include "model/userfpga/UserFpgaConfig.h"
#include "model/xcvr/MoxXcvrConfig.h"
