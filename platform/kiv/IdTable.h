// A table of counted objects by a 64-bit number, for the demultiplexer's adapters by entity id:
// the entries live in one array (no allocation per entry), found by open addressing with linear
// probing from a Fibonacci hash of the number, and a removal shifts the entries behind it back
// into its place, so that no tombstone is ever left.
//
//   Kiv::IdTable<Kiv::StreamAdapter> t;
//   t.insert(7, adapter);            // false, changing nothing, when 7 is in the table already
//   Kiv::StreamAdapter* a = t.find(7);
//   Kiv::Ptr<Kiv::StreamAdapter> gone = t.take(7);
//
// The table holds one counted reference per entry. Nothing an entry's destruction runs can meet
// the table half changed: take() hands the reference out before anything moves, and clear() and
// the destructor empty the table before they drop the references.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <hwmox/platform/kiv/Ptr.h>

namespace Kiv {

template <class T>
class IdTable {
 public:
  IdTable() = default;
  IdTable(IdTable const&) = delete;
  IdTable& operator=(IdTable const&) = delete;
  ~IdTable() { clear(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T* find(uint64_t key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = next(i)) {
      Slot const& s = slots_[i];
      if (!s.value) return nullptr;
      if (s.key == key) return s.value.ptr();
    }
  }

  // Enters value under key; false, entering nothing, when key is taken.
  bool insert(uint64_t key, Ptr<T> const& value) {
    assert(value && "an id table holds no null entry");
    if (find(key)) return false;
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    std::size_t i = home(key);
    while (slots_[i].value) i = next(i);
    slots_[i].key = key;
    slots_[i].value = value;
    ++size_;
    return true;
  }

  // Removes the entry of key and hands its reference over; null when there is none.
  Ptr<T> take(uint64_t key) {
    if (slots_.empty()) return nullptr;
    std::size_t i = home(key);
    for (;; i = next(i)) {
      if (!slots_[i].value) return nullptr;
      if (slots_[i].key == key) break;
    }
    Ptr<T> out = std::move(slots_[i].value);
    --size_;
    // Each entry after the hole that may stand in it (its home is not between the hole and it,
    // going round) moves into it, and the hole moves on to where it was.
    for (std::size_t j = next(i); slots_[j].value; j = next(j)) {
      std::size_t const h = home(slots_[j].key);
      bool const stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i].key = slots_[j].key;
      slots_[i].value = std::move(slots_[j].value);
      i = j;
    }
    return out;
  }

  // Every entry, in the table's order (which is no order of the keys).
  template <class F>
  void forEach(F&& f) const {
    for (Slot const& s : slots_) {
      if (s.value) f(s.key, s.value);
    }
  }

  void clear() {
    std::vector<Slot> gone;
    gone.swap(slots_);
    size_ = 0;
    shift_ = 64;
  }

 private:
  struct Slot {
    uint64_t key = 0;
    Ptr<T> value;
  };

  std::size_t home(uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() {
    std::size_t const n = slots_.empty() ? 16 : slots_.size() * 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(n);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(n));
    for (Slot& s : old) {
      if (!s.value) continue;
      std::size_t i = home(s.key);
      while (slots_[i].value) i = next(i);
      slots_[i].key = s.key;
      slots_[i].value = std::move(s.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  unsigned shift_ = 64;
};

}  // namespace Kiv

namespace Kiv {

// The same open addressing for plain values under a number that is never 0 (an entity id, an
// address): the slots hold the values themselves, so that an entry costs its slot and nothing
// more. V is copied and moved freely; a key of 0 marks an empty slot.
//
//   Kiv::IdMap<uint64_t> ids;
//   ids.insert(reinterpret_cast<uint64_t>(entity), 7);
//   if (uint64_t* id = ids.find(reinterpret_cast<uint64_t>(entity))) ...
template <class V>
class IdMap {
 public:
  IdMap() = default;
  IdMap(IdMap const&) = delete;
  IdMap& operator=(IdMap const&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  V* find(uint64_t key) {
    assert(key != 0 && "an id map has no entry under 0");
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = next(i)) {
      Slot& s = slots_[i];
      if (s.key == 0) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  V const* find(uint64_t key) const { return const_cast<IdMap*>(this)->find(key); }

  // Enters value under key; false, entering nothing, when key is taken. One walk from the key's
  // home: it ends at the key or at the free slot that takes it.
  bool insert(uint64_t key, V const& value) {
    assert(key != 0 && "an id map has no entry under 0");
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    std::size_t i = home(key);
    for (; slots_[i].key != 0; i = next(i)) {
      if (slots_[i].key == key) return false;
    }
    slots_[i].key = key;
    slots_[i].value = value;
    ++size_;
    return true;
  }

  // Removes the entry of key; false when there is none.
  bool erase(uint64_t key) {
    if (slots_.empty() || key == 0) return false;
    std::size_t i = home(key);
    for (;; i = next(i)) {
      if (slots_[i].key == 0) return false;
      if (slots_[i].key == key) break;
    }
    --size_;
    // As IdTable::take: the entries behind the hole that may stand in it move into it.
    for (std::size_t j = next(i); slots_[j].key != 0; j = next(j)) {
      std::size_t const h = home(slots_[j].key);
      bool const stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i].key = 0;
    slots_[i].value = V();
    if (size_ == 0) clear();
    return true;
  }

  // Every entry, in the table's order.
  template <class F>
  void forEach(F&& f) const {
    for (Slot const& s : slots_) {
      if (s.key != 0) f(s.key, s.value);
    }
  }

  void clear() {
    std::vector<Slot>().swap(slots_);
    size_ = 0;
    shift_ = 64;
  }

 private:
  struct Slot {
    uint64_t key = 0;
    V value{};
  };

  std::size_t home(uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() {
    std::size_t const n = slots_.empty() ? 16 : slots_.size() * 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(n);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(n));
    for (Slot const& s : old) {
      if (s.key == 0) continue;
      std::size_t i = home(s.key);
      while (slots_[i].key != 0) i = next(i);
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  unsigned shift_ = 64;
};

}  // namespace Kiv
