// The user-FPGA block entities of the hardware layer (hardware/HwFpga.kiv):
// Hardware::UserFpgaStatusBlock, Hardware::UserFpgaProgrammingBlock and Hardware::HwFpgaBogon.
#pragma once

#include <hwmox/hardware/HwFpgaBogon.h>
#include <hwmox/hardware/UserFpgaProgrammingBlock.h>
#include <hwmox/hardware/UserFpgaStatusBlock.h>
