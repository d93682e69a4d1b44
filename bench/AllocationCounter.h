// Counts the heap allocations of the benchmark process, so a benchmark can report them per call.
#pragma once

#include <cstdint>

namespace HwMoxBench {

uint64_t allocations();

}  // namespace HwMoxBench
