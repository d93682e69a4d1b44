// The one counting rule of the runtime's shared objects (counted objects and texts): a count is a
// plain read-modify-write unless the process switches on thread-safe pointers, then it is atomic.
#pragma once

#include <atomic>
#include <cstdint>

namespace Kiv::detail {

[[gnu::always_inline]] inline void countInc(std::atomic<uint32_t>& word, bool atomic) noexcept {
  if (atomic) {
    word.fetch_add(1, std::memory_order_relaxed);
  } else {
    word.store(word.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
}

// Returns the word after the release; the caller decides from it whether the object goes.
[[gnu::always_inline]] inline uint32_t countDec(std::atomic<uint32_t>& word, bool atomic) noexcept {
  if (atomic) return word.fetch_sub(1, std::memory_order_acq_rel) - 1;
  uint32_t const after = word.load(std::memory_order_relaxed) - 1;
  word.store(after, std::memory_order_relaxed);
  return after;
}

}  // namespace Kiv::detail
