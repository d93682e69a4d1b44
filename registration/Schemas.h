// The schema tables of the library's three sources, read by the one registration procedure.
#pragma once

#include <hwmox/registration/SchemaTable.h>

namespace Hardware::Mox::schema {

extern SourceDef const hwMoxSchema;      // "HwMox": 30 types in "Hardware", "Mox"
extern SourceDef const moxIrqHamSchema;  // "MoxIrqHam": the two presence reactors, no namespace
extern SourceDef const hwFpgaSchema;     // "HwFpga": 7 types in "Hardware"

}  // namespace Hardware::Mox::schema
