// Counts the heap allocations of the benchmark process, so a benchmark can report them per call,
// and the bytes they hold at a time, so it can report what a structure keeps.
//
//   HwMoxBench::Footprint const before = HwMoxBench::footprint();
//   ... build something ...
//   HwMoxBench::Footprint const kept = HwMoxBench::footprint() - before;   // kept.bytes, kept.blocks
#pragma once

#include <cstdint>

namespace HwMoxBench {

// Every allocation made through operator new since the start.
uint64_t allocations();

// What operator new holds now: the usable size of every live block (malloc_usable_size, so the
// allocator's rounding is in it, its per-block header is not) and the number of live blocks, with
// the blocks Kiv's id maps take for their arrays themselves (Kiv::arraysHeld). Other memory taken
// by malloc directly is not in it.
struct Footprint {
  int64_t bytes = 0;
  int64_t blocks = 0;
  friend Footprint operator-(Footprint a, Footprint b) { return {a.bytes - b.bytes, a.blocks - b.blocks}; }
};
Footprint footprint();

}  // namespace HwMoxBench
