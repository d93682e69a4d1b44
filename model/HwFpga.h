// The types of the HwFpga schema: the general-purpose outputs and the user-FPGA block entities.
#pragma once

#include "hardware/RegisterGpo.h"
#include "hardware/SetClearGpo.h"
#include "hardware/UserFpgaBlocks.h"
