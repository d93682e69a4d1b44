// The blocks of the id maps' growable arrays, and what they hold.
#include <hwmox/platform/kiv/IdTable.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Kiv {

namespace {

std::atomic<int64_t> heldBytes{0};
std::atomic<int64_t> heldBlocks{0};

bool mapped(std::size_t bytes) { return bytes >= detail::kMappedBlock; }

// The pages a mapped block of n bytes takes.
std::size_t pagesFor(std::size_t n) {
  static std::size_t const page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (n + page - 1) / page * page;
}

// What a block of n bytes holds: its pages, or malloc's usable size.
int64_t heldBy(void* p, std::size_t n) {
  if (!p) return 0;
  return static_cast<int64_t>(mapped(n) ? pagesFor(n) : malloc_usable_size(p));
}

void* pagesMapped(std::size_t n) {
  void* const q = mmap(nullptr, pagesFor(n), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (q == MAP_FAILED) throw std::bad_alloc();
  return q;
}

void released(void* p, std::size_t n) {
  if (!p) return;
  if (mapped(n)) {
    munmap(p, pagesFor(n));
  } else {
    std::free(p);
  }
}

// The block p of had bytes as n bytes (neither 0), by the cheapest way each side allows.
void* resized(void* p, std::size_t had, std::size_t n, bool keep) {
  if (mapped(had) && mapped(n)) {
    if (pagesFor(had) == pagesFor(n)) return p;
    void* const q = mremap(p, pagesFor(had), pagesFor(n), MREMAP_MAYMOVE);
    if (q == MAP_FAILED) throw std::bad_alloc();
    return q;
  }
  if (!mapped(had) && !mapped(n) && keep) {
    void* const q = std::realloc(p, n);
    if (!q) throw std::bad_alloc();
    return q;
  }
  // Into a block of the other kind, or a new one whose contents do not matter.
  void* const q = mapped(n) ? pagesMapped(n) : std::malloc(n);
  if (!q) throw std::bad_alloc();
  if (keep) std::memcpy(q, p, std::min(had, n));
  released(p, had);
  return q;
}

}  // namespace

ArraysHeld arraysHeld() {
  return {heldBytes.load(std::memory_order_relaxed), heldBlocks.load(std::memory_order_relaxed)};
}

namespace detail {

void* blockResized(void* p, std::size_t had, std::size_t n, bool keep) {
  assert((p != nullptr) == (had != 0) && "a block is there exactly when it has bytes");
  int64_t const before = heldBy(p, had);
  void* q = nullptr;
  if (n == 0) {
    released(p, had);
  } else if (!p) {
    q = mapped(n) ? pagesMapped(n) : std::malloc(n);
    if (!q) throw std::bad_alloc();
  } else {
    q = resized(p, had, n, keep);
  }
  heldBytes.fetch_add(heldBy(q, n) - before, std::memory_order_relaxed);
  heldBlocks.fetch_add((q ? 1 : 0) - (p ? 1 : 0), std::memory_order_relaxed);
  return q;
}

}  // namespace detail

}  // namespace Kiv
