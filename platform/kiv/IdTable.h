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

namespace detail {

// The open addressing both tables share, over slots that say whether they are taken
// (Slot::taken()) and hold their number in Slot::key.
template <class Slot>
class ProbedSlots {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Every entry, in the table's order (which is no order of the keys).
  template <class F>
  void forEach(F&& f) const {
    for (Slot const& s : slots_) {
      if (s.taken()) f(s.key, s.value);
    }
  }

 protected:
  ProbedSlots() = default;
  ProbedSlots(ProbedSlots const&) = delete;
  ProbedSlots& operator=(ProbedSlots const&) = delete;

  // The slot of key, or null.
  Slot* slotOf(uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = next(i)) {
      Slot& s = slots_[i];
      if (!s.taken()) return nullptr;
      if (s.key == key) return &s;
    }
  }
  Slot const* slotOf(uint64_t key) const { return const_cast<ProbedSlots*>(this)->slotOf(key); }

  // The slot key takes, counted in (the caller fills it), or null when key is there already. One
  // walk from the key's home: it ends at the key or at the free slot that takes it.
  Slot* freeSlotFor(uint64_t key) {
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    std::size_t i = home(key);
    for (; slots_[i].taken(); i = next(i)) {
      if (slots_[i].key == key) return nullptr;
    }
    ++size_;
    return &slots_[i];
  }

  // Empties the slot s of slotOf(), whose value the caller has taken or no longer needs: each entry
  // after the hole that may stand in it (its home is not between the hole and it, going round)
  // moves into it, and the hole moves on to where it was, so that no tombstone is ever left.
  void vacate(Slot* s) {
    std::size_t i = static_cast<std::size_t>(s - slots_.data());
    --size_;
    for (std::size_t j = next(i); slots_[j].taken(); j = next(j)) {
      std::size_t const h = home(slots_[j].key);
      bool const stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = std::move(slots_[j]);
      i = j;
    }
    slots_[i] = Slot();
  }

  // Empties the table first, then lets the old slots go: nothing their destruction runs meets the
  // table half changed.
  void reset() {
    std::vector<Slot> gone;
    gone.swap(slots_);
    size_ = 0;
    shift_ = 64;
  }

 private:
  std::size_t home(uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() {
    std::size_t const n = slots_.empty() ? 16 : slots_.size() * 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(n);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(n));
    for (Slot& s : old) {
      if (!s.taken()) continue;
      std::size_t i = home(s.key);
      while (slots_[i].taken()) i = next(i);
      slots_[i] = std::move(s);
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  unsigned shift_ = 64;
};

template <class T>
struct CountedSlot {
  uint64_t key = 0;
  Ptr<T> value;
  bool taken() const { return static_cast<bool>(value); }
};

template <class V>
struct ValueSlot {
  uint64_t key = 0;
  V value{};
  bool taken() const { return key != 0; }
};

}  // namespace detail

template <class T>
class IdTable : public detail::ProbedSlots<detail::CountedSlot<T>> {
 public:
  IdTable() = default;
  ~IdTable() { clear(); }

  T* find(uint64_t key) const {
    auto const* s = this->slotOf(key);
    return s ? s->value.ptr() : nullptr;
  }

  // Enters value under key; false, entering nothing, when key is taken.
  bool insert(uint64_t key, Ptr<T> const& value) {
    assert(value && "an id table holds no null entry");
    auto* s = this->freeSlotFor(key);
    if (!s) return false;
    s->key = key;
    s->value = value;
    return true;
  }

  // Removes the entry of key and hands its reference over (before anything moves); null when
  // there is none.
  Ptr<T> take(uint64_t key) {
    auto* s = this->slotOf(key);
    if (!s) return nullptr;
    Ptr<T> out = std::move(s->value);
    this->vacate(s);
    return out;
  }

  void clear() { this->reset(); }
};

// The same open addressing for plain values under a number that is never 0 (an entity id, an
// address): the slots hold the values themselves, so that an entry costs its slot and nothing
// more. V is copied and moved freely; a key of 0 marks an empty slot.
//
//   Kiv::IdMap<uint64_t> ids;
//   ids.insert(reinterpret_cast<uint64_t>(entity), 7);
//   if (uint64_t* id = ids.find(reinterpret_cast<uint64_t>(entity))) ...
template <class V>
class IdMap : public detail::ProbedSlots<detail::ValueSlot<V>> {
 public:
  IdMap() = default;

  V* find(uint64_t key) {
    assert(key != 0 && "an id map has no entry under 0");
    auto* s = this->slotOf(key);
    return s ? &s->value : nullptr;
  }
  V const* find(uint64_t key) const { return const_cast<IdMap*>(this)->find(key); }

  // Enters value under key; false, entering nothing, when key is taken.
  bool insert(uint64_t key, V const& value) {
    assert(key != 0 && "an id map has no entry under 0");
    auto* s = this->freeSlotFor(key);
    if (!s) return false;
    s->key = key;
    s->value = value;
    return true;
  }

  // Removes the entry of key; false when there is none.
  bool erase(uint64_t key) {
    if (key == 0) return false;
    auto* s = this->slotOf(key);
    if (!s) return false;
    this->vacate(s);
    if (this->empty()) clear();
    return true;
  }

  void clear() { this->reset(); }
};

}  // namespace Kiv
