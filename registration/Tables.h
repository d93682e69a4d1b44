// The type tables (platform/kiv/Table.h) of the library's three sources, and of the outside types
// that sit in its trees, for the engines that walk every type: registration, creation, the tests'
// walks. Each list holds the top-level types of its source in registration order; a nested type
// stands in its owner's rows (Kiv::AttrForm::kNestedType).
#pragma once

#include <span>

#include "platform/kiv/Table.h"

namespace Hardware::Mox::tables {

std::span<Kiv::TypeTable const* const> hwMox();      // 28 top-level types, two nested
std::span<Kiv::TypeTable const* const> moxIrqHam();  // the two presence reactors
std::span<Kiv::TypeTable const* const> hwFpga();     // 7 types
// The hardware-access bases and the neighbouring types, and their value types.
std::span<Kiv::TypeTable const* const> outside();

}  // namespace Hardware::Mox::tables
