// The types of the HwFpga schema: the general-purpose outputs and the user-FPGA block entities.
#pragma once

#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
