// A dynamic_cast from an entity to one of the classes it may be, remembered by the entity's most
// derived class, for the casts the engine repeats for every record (a reference constructor
// argument, a reference attribute's setter).
//
// A dynamic_cast to a base class searches the class hierarchy each time, some hundreds of
// instructions. Its answer depends only on the most-derived class of the object and on where the
// Entity part lies in it, so entityCast<X>(e) keeps, for a few most-derived classes, where the X part
// lies (or that there is none), and answers those from the memo:
//
//   Fru::Ham* ham = Kiv::entityCast<Fru::Ham>(entity);  // as dynamic_cast<Fru::Ham*>(entity)
//
// The memo of each target class is a few entries that are filled once and never change: a thread
// claims a free entry, writes it, and publishes it by storing its key last; readers take an entry
// only once its key is published. A class that finds no free entry is cast as before, so any number
// of classes and threads get the dynamic_cast's answer. (A key is the address of a class's
// type_info, which lasts as long as the library that defines the class: libraries of entity
// classes are never unloaded.) While an object is being made or destroyed its class is the one
// whose constructor runs; with virtual bases, the parts of such an object may lie elsewhere than
// in a whole object of that class, so entityCast is for objects made whole, and for classes
// without virtual bases (every entity class) also while they are made.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace Kiv {

namespace detail {

// One most-derived class's answer for one target class.
struct CastMemoEntry {
  static constexpr uintptr_t kFree = 0;
  static constexpr uintptr_t kClaimed = 1;
  static constexpr std::ptrdiff_t kRefused = PTRDIFF_MIN;
  // The most-derived class's type_info once published; kFree, or kClaimed while being written.
  std::atomic<uintptr_t> key{kFree};
  std::ptrdiff_t from = 0;  // where the source part lies in the whole object
  std::ptrdiff_t to = 0;    // where the target part lies in it, or kRefused
};

inline constexpr std::size_t kCastMemoEntries = 4;
template <class X>
inline CastMemoEntry castMemo[kCastMemoEntries];

template <class X, class S>
X* castAndRemember(S* s, uintptr_t key, char* whole) {
  X* const x = dynamic_cast<X*>(s);
  for (CastMemoEntry& m : castMemo<X>) {
    uintptr_t free = CastMemoEntry::kFree;
    if (!m.key.compare_exchange_strong(free, CastMemoEntry::kClaimed, std::memory_order_acquire)) continue;
    m.from = reinterpret_cast<char*>(s) - whole;
    m.to = x ? reinterpret_cast<char*>(x) - whole : CastMemoEntry::kRefused;
    m.key.store(key, std::memory_order_release);
    break;
  }
  return x;
}

}  // namespace detail

// dynamic_cast<X*>(s) for a polymorphic S, remembered by s's most-derived class.
template <class X, class S>
X* entityCast(S* s) {
  static_assert(std::is_polymorphic_v<S> && !std::is_const_v<S> && !std::is_const_v<X>);
  if constexpr (std::is_base_of_v<X, S>) {
    return s;  // an upcast: nothing to look up
  } else {
    if (!s) return nullptr;
    // The whole object and its class, as the dynamic_cast finds them.
    char* const whole = static_cast<char*>(dynamic_cast<void*>(s));
    uintptr_t const key = reinterpret_cast<uintptr_t>(&typeid(*s));
    std::ptrdiff_t const from = reinterpret_cast<char*>(s) - whole;
    for (detail::CastMemoEntry const& m : detail::castMemo<X>) {
      uintptr_t const k = m.key.load(std::memory_order_acquire);
      if (k == detail::CastMemoEntry::kFree) break;  // entries are claimed in order
      if (k != key || m.from != from) continue;
      return m.to == detail::CastMemoEntry::kRefused ? nullptr : reinterpret_cast<X*>(whole + m.to);
    }
    return detail::castAndRemember<X>(s, key, whole);
  }
}

}  // namespace Kiv
