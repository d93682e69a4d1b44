// Replaces the global allocation functions with counting ones.
#include "bench/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <hwmox/platform/kiv/IdTable.h>

namespace {
// The three counters use relaxed atomics, so no increment is lost between threads, but a reader
// may see one counter updated before the others. count only rises, while the two live counters go
// down again in release.
std::atomic<uint64_t> count{0};
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> liveBlocks{0};

void* allocate(std::size_t n) {
  // malloc(0) may return null, which the next line would take for exhaustion. Asking for one byte
  // gives a zero-sized new a real block.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  count.fetch_add(1, std::memory_order_relaxed);
  liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  liveBlocks.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  // The size has to be read before free, because p is no longer a valid block afterwards. The
  // block is measured as it was in allocate, so the bytes added then come off again.
  liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

namespace HwMoxBench {
uint64_t allocations() { return count.load(std::memory_order_relaxed); }
Footprint footprint() {
  // With what the id maps hold in blocks of their own.
  Kiv::ArraysHeld const held = Kiv::arraysHeld();
  return {liveBytes.load(std::memory_order_relaxed) + held.bytes,
          liveBlocks.load(std::memory_order_relaxed) + held.blocks};
}
}  // namespace HwMoxBench

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, std::nothrow_t const&) noexcept {
  // allocate reports failure by throwing, and an exception that left this noexcept function would
  // terminate the process, so it becomes the null result that nothrow callers test for.
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::nothrow_t const&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { release(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { release(p); }
