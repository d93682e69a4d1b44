// The blocks of the id maps' growable arrays, and what they hold.
#include <hwmox/platform/kiv/IdTable.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace Kiv {

namespace {

std::atomic<int64_t> heldBytes{0};
std::atomic<int64_t> heldBlocks{0};

int64_t heldBy(void* p) { return p ? static_cast<int64_t>(malloc_usable_size(p)) : 0; }

}  // namespace

ArraysHeld arraysHeld() {
  return {heldBytes.load(std::memory_order_relaxed), heldBlocks.load(std::memory_order_relaxed)};
}

namespace detail {

void* blockResized(void* p, std::size_t n) {
  int64_t const before = heldBy(p);
  void* q = nullptr;
  if (n == 0) {
    std::free(p);
  } else {
    q = std::realloc(p, n);
    if (!q) throw std::bad_alloc();
  }
  heldBytes.fetch_add(heldBy(q) - before, std::memory_order_relaxed);
  heldBlocks.fetch_add((q ? 1 : 0) - (p ? 1 : 0), std::memory_order_relaxed);
  return q;
}

}  // namespace detail

}  // namespace Kiv
