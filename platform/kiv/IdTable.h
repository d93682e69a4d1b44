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
//
// Below it, the same open addressing for plain values (Kiv::IdMap), for numbers alone (Kiv::IdSet),
// and plain values under two numbers at once (Kiv::DualIdMap, the demultiplexer's entities held
// quiet, by address and by id).
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <hwmox/platform/kiv/Ptr.h>

namespace Kiv {

// What the id maps' growable arrays hold in this process now (malloc's usable size of their blocks,
// and the blocks): memory taken from malloc directly, which a count of operator new's blocks does
// not see.
struct ArraysHeld {
  int64_t bytes = 0;
  int64_t blocks = 0;
};
ArraysHeld arraysHeld();

namespace detail {

// The home slot of key in a table of 2^(64 - shift) slots: a Fibonacci hash, whose top bits
// spread dense numbers (ids) and aligned ones (addresses) alike.
inline std::size_t fibonacciHome(uint64_t key, unsigned shift) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

// Whether the entry at j, whose home is h, stays where it is when the slot i before it (going
// round a table of mask + 1 slots) is emptied: it does when its home lies after the hole, up to
// j, that is when it stands nearer its home than the hole is.
inline bool staysBehindHole(std::size_t i, std::size_t h, std::size_t j, std::size_t mask) {
  return ((j - h) & mask) < ((j - i) & mask);
}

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
      if (staysBehindHole(i, home(slots_[j].key), j, slots_.size() - 1)) continue;
      slots_[i] = std::move(slots_[j]);
      i = j;
    }
    slots_[i] = Slot();
  }

  // Room for n entries in all: the table grows at once to the size n entries would have grown it
  // to, so that entering them moves nothing (a table about to take many).
  void reserve(std::size_t n) {
    if (n == 0) return;
    std::size_t want = slots_.empty() ? 16 : slots_.size();
    while (n * 4 > want * 3) want *= 2;
    if (want != slots_.size()) rehashTo(want);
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
  std::size_t home(uint64_t key) const { return fibonacciHome(key, shift_); }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() { rehashTo(slots_.empty() ? 16 : slots_.size() * 2); }
  void rehashTo(std::size_t n) {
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

struct KeySlot {
  uint64_t key = 0;
  bool taken() const { return key != 0; }
};

template <class V>
struct ValueSlot {
  uint64_t key = 0;
  V value{};
  bool taken() const { return key != 0; }
};

// The block p of had bytes (null when had is 0) resized to n bytes (let go when n is 0), its first
// bytes kept when keep is set (their contents are undefined otherwise), counted in arraysHeld();
// bad_alloc, with the block as it was, when there is no memory. A block of kMappedBlock bytes or
// more is pages of its own, mapped from the kernel and resized by remapping them: it grows and
// shrinks with no copy, and only its new room is touched for the first time. A smaller one is
// malloc's.
inline constexpr std::size_t kMappedBlock = 16 * 1024;
void* blockResized(void* p, std::size_t had, std::size_t n, bool keep);

// A growable array of trivially copyable values in one block (blockResized): a large one grows by
// having its pages remapped, with no copy and no fresh page but those of the new room, where a
// vector would copy it whole into a new block, touching every page again. (malloc's realloc does
// not promise that: above its mmap threshold it does, but the threshold rises as such blocks are
// freed, and a block below it is copied.)
template <class T>
class GrowableArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "a growable array holds plain values");

 public:
  GrowableArray() = default;
  GrowableArray(GrowableArray const&) = delete;
  GrowableArray& operator=(GrowableArray const&) = delete;
  ~GrowableArray() { clear(); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  T const* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  T const* begin() const { return data_; }
  T const* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  T const& operator[](std::size_t i) const { return data_[i]; }

  // (There is room: the caller asked capacity() first.)
  void push_back(T const& v) {
    assert(size_ < capacity_ && "a growable array has room for what is pushed");
    data_[size_++] = v;
  }
  // One more value at the end, for the caller to fill in place (there is room, as for push_back).
  T& appended() {
    assert(size_ < capacity_ && "a growable array has room for what is appended");
    return data_[size_++];
  }
  void pop_back() { --size_; }

  // Room for exactly n values, at least size(): the values stay.
  void capacityIs(std::size_t n) {
    assert(n >= size_ && "a growable array keeps its values");
    if (n != capacity_) resize(n, true);
  }
  // n values, each v, in exactly as much room (the block's pages are kept, remapped where they can
  // be: a table made anew at twice the size touches only its new half for the first time).
  void assign(std::size_t n, T const& v) {
    if (n != capacity_) resize(n, false);
    // (Unrolled, four 16-byte stores a round: a rehash writes every slot of its new tables.)
    T* const p = data_;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < n; ++i) p[i] = v;
    size_ = n;
  }
  void clear() {
    size_ = 0;
    if (capacity_ != 0) resize(0, false);
  }

 private:
  void resize(std::size_t n, bool keep) {
    data_ = static_cast<T*>(blockResized(data_, capacity_ * sizeof(T), n * sizeof(T), keep));
    capacity_ = n;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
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
  using detail::ProbedSlots<detail::ValueSlot<V>>::reserve;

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

// The same open addressing for a set of numbers that are never 0 (addresses): a slot is its
// number and nothing more, and nothing is allocated per member.
//
//   Kiv::IdSet roots;
//   roots.insert(reinterpret_cast<uint64_t>(entity));   // false when it is there already
//   if (roots.contains(reinterpret_cast<uint64_t>(entity))) ...
class IdSet : public detail::ProbedSlots<detail::KeySlot> {
 public:
  IdSet() = default;
  using detail::ProbedSlots<detail::KeySlot>::reserve;

  bool contains(uint64_t key) const { return key != 0 && this->slotOf(key) != nullptr; }

  // Enters key; false, changing nothing, when it is there already.
  bool insert(uint64_t key) {
    assert(key != 0 && "an id set holds no 0");
    auto* s = this->freeSlotFor(key);
    if (!s) return false;
    s->key = key;
    return true;
  }

  void clear() { this->reset(); }
};

// Plain values under two numbers at once, neither ever 0: the first given to insert (an entity's
// address), the second the value's member Second (the id it has on a log). The entries live in one
// dense array, and two open-addressed tables of 32-bit positions into it (one by each number, linear
// probing from a Fibonacci hash, backward-shift removal) find them; an erasure moves the last entry
// into the hole and points its two slots at its new place. So an entry costs its 8-byte first number
// and its value in the array, and 4 bytes in each table, with no allocation of its own.
//
// The table by second number may follow the array lazily: insertNewIdLater enters an entry in the
// first table alone, and a rehash that finds the second table lagging refills the first alone; the
// entries the second table lacks (always the array's last ones) are entered into it by whatever
// asks it next (findSecond, the other inserts, erase). A writer that holds one new entry after
// another and never asks by id meanwhile (a walk that announces members under ids of its own) pays
// for the second table once, when it is first asked, with no rehash of it between.
//
//   struct Held { uint64_t id; uint32_t bits; };
//   Kiv::DualIdMap<Held, &Held::id> m;
//   m.insert(reinterpret_cast<uint64_t>(entity), {7, 0});   // false when the address or 7 is taken
//   Held* h = m.find(reinterpret_cast<uint64_t>(entity));
//   auto const* e = m.findSecond(7);                         // e->first is the address
//   h = m.findAt(reinterpret_cast<uint64_t>(entity), m.size() - 1);  // at once, while no erasure came
//
// A pointer handed out is good until the next insert or erase, which may move entries.
//
// Space. The array's capacity stays within 3/2 of its entries: it grows by half (plus one) when
// full, and shrinks to a quarter above the entries when an erasure leaves more than 3/2. A table has
// 2^k slots, at least 4; it doubles when an insert would fill more than 3/4 of it (so it is more than
// 3/8 full after), and halves when an erasure leaves it less than 3/10 full (under 3/5 after), so
// growing and shrinking are each O(1) amortized and never alternate on one entry. With 24-byte
// entries the worst fill costs under 1.5 * 24 + 2 * 4 * 10/3 = 62.7 bytes an entry (57.3 while the
// map only grows: 36 + 2 * 4 * 8/3), and at least 4 slots a table cost one entry 24 + 32 = 56 bytes.
template <class V, uint64_t V::*Second>
class DualIdMap {
 public:
  struct Entry {
    uint64_t first;
    V value;
  };

  DualIdMap() = default;
  DualIdMap(DualIdMap const&) = delete;
  DualIdMap& operator=(DualIdMap const&) = delete;

  std::size_t size() const { return entries_.size(); }
  // (The tables exist exactly while there are entries: an erasure that empties the map frees them,
  // and an insert can fail only when the map has entries.)
  bool empty() const { return slots_ == 0; }

  V* find(uint64_t first) {
    if (empty()) return nullptr;
    assert(first != 0 && "a dual id map has no entry under 0");
    uint32_t const* s = slotOf<kFirst>(first);
    return s ? &entries_[*s].value : nullptr;
  }
  V const* find(uint64_t first) const { return const_cast<DualIdMap*>(this)->find(first); }
  // find(first), asking first whether its entry stands at place (any number): an insert adds its
  // entry at size() - 1 and moves no other, so the place an insert gave stays good until an
  // erasure, which may move the last entry into its hole.
  V* findAt(uint64_t first, std::size_t place) {
    if (place < entries_.size() && entries_[place].first == first) return &entries_[place].value;
    return find(first);
  }

  // The entry whose value's Second is second, or null. (Its probe reads the table's size from
  // secondSlots_, whose one test also sends an empty map and a lagging second table aside.)
  Entry const* findSecond(uint64_t second) const {
    std::size_t const slots = secondSlots_;
    if (slots == 0) [[unlikely]]
      return findSecondAside(second);
    assert(second != 0 && "a dual id map has no entry under 0");
    uint32_t const* const t = index_.data() + slots;
    for (std::size_t i = home(second);; i = (i + 1) & (slots - 1)) {
      uint32_t const at = t[i];
      if (at == kEmpty) return nullptr;
      if (entries_[at].value.*Second == second) return &entries_[at];
    }
  }

  // Enters value under first and value.*Second; false, entering nothing, when either is taken.
  bool insert(uint64_t first, V const& value) { return enter<true>(first, value); }
  // The same for a first number the caller knows is not in the map (asked of it before): its
  // table's probe looks for a free slot alone, with no entry read on the way.
  bool insertNewFirst(uint64_t first, V const& value) {
    assert(!find(first) && "a new first number is not in the map");
    return enter<false>(first, value);
  }
  // The same for two numbers the caller knows are not in the map (an address asked of it before,
  // an id never handed out before): both probes look for a free slot alone, and nothing can refuse.
  // (Inline: the mirror holds every member it is sent under the peer's id, and asks by it next.)
  [[gnu::always_inline]] void insertNew(uint64_t first, V const& value) { enterNew<true>(first, value); }
  // insertNew for an entry nobody asks for by its second number soon (an id this end hands out,
  // which the peer learns from the record being written): the first table's probe alone, the
  // second table taking the entry when it is next asked.
  // (Inline: the demultiplexer's hold of a new id is one in a walk's every member.)
  [[gnu::always_inline]] void insertNewIdLater(uint64_t first, V const& value) { enterNew<false>(first, value); }

 private:
  // insertNew into both tables (kBoth), or into the first alone.
  template <bool kBoth>
  [[gnu::always_inline]] void enterNew(uint64_t first, V const& value) {
    assert(first != 0 && value.*Second != 0 && "a dual id map has no entry under 0");
    // (The second table is asked as it stands, not filled first: an assert leaves the map as it is.)
    assert(!find(first) && (empty() || !slotOf<kSecond>(value.*Second)) && "new numbers are not in the map");
    std::size_t const n = entries_.size();
    // (roomUntil_ is 0 while the second table lags: the call fills it for an insert into both.)
    if (n >= (kBoth ? roomUntil_ : roomFirstUntil_)) [[unlikely]]
      roomForOne<kBoth>();
    *emptySlotFor<kFirst>(first) = static_cast<uint32_t>(n);
    if constexpr (kBoth) *emptySlotFor<kSecond>(value.*Second) = static_cast<uint32_t>(n);
    Entry& e = entries_.appended();
    e.first = first;
    e.value = value;
    if (!kBoth && !lagging_) [[unlikely]]
      lagsFrom(n);
  }

  template <bool kAskFirst>
  bool enter(uint64_t first, V const& value) {
    uint64_t const second = value.*Second;
    assert(first != 0 && second != 0 && "a dual id map has no entry under 0");
    // (Room is made before the probes, which a rehash would undo: an insert refused below may
    // leave the array grown, which the next one takes. roomUntil_ is 0 while the second table
    // lags: the call fills it before it is asked.)
    if (entries_.size() >= roomUntil_) [[unlikely]]
      roomForOne<true>();
    uint32_t* const a = kAskFirst ? freeSlotFor<kFirst>(first) : emptySlotFor<kFirst>(first);
    if (!a) return false;
    uint32_t* const b = freeSlotFor<kSecond>(second);
    if (!b) return false;
    *a = *b = static_cast<uint32_t>(entries_.size());
    entries_.push_back(Entry{first, value});
    return true;
  }

  // Room for one more entry (size() reached roomFirstUntil_, or roomUntil_ for an insert into both
  // tables): the tables double when it would fill more than 3/4 of them, and the array grows by
  // half (plus one) when it is full; for an insert into both (kBoth), a lagging second table is
  // filled.
  template <bool kBoth>
  [[gnu::noinline]] void roomForOne() {
    if ((entries_.size() + 1) * 4 > slots_ * 3) rehash(slots_ == 0 ? kMinSlots : slots_ * 2);
    if (entries_.size() == entries_.capacity()) {
      assert(entries_.size() < kEmpty && "a dual id map holds fewer than 2^31 entries");
      entries_.capacityIs(entries_.capacity() + entries_.capacity() / 2 + 1);
      limitsAre();
    }
    if (kBoth && lagging_) secondsEnteredNow();
  }

 public:
  // Removes the entry of first; false when there is none.
  bool erase(uint64_t first) {
    if (first == 0 || empty()) return false;
    uint32_t* const a = slotOf<kFirst>(first);
    if (!a) return false;
    // (The moves below point both tables' slots anew: the second holds every entry first.)
    if (lagging_) [[unlikely]]
      secondsEnteredNow();
    uint32_t const at = *a;
    uint32_t* const b = slotHolding<kSecond>(entries_[at].value.*Second, at);
    vacate<kFirst>(a);
    vacate<kSecond>(b);
    uint32_t const last = static_cast<uint32_t>(entries_.size() - 1);
    if (at != last) {
      Entry const& moved = entries_[last];
      *slotHolding<kFirst>(moved.first, last) = at;
      *slotHolding<kSecond>(moved.value.*Second, last) = at;
      entries_[at] = moved;
    }
    entries_.pop_back();
    if (entries_.size() < shrinkBelow_) shrink();
    return true;
  }

  void clear() {
    entries_.clear();
    index_.clear();
    slots_ = 0;
    shift_ = 64;
    shrinkBelow_ = 0;
    roomUntil_ = 0;
    roomFirstUntil_ = 0;
    secondSlots_ = 0;
    lagging_ = false;
    seconds_ = 0;
  }

  // Every entry, in the array's order (insertion order, as far as erasures left it).
  template <class F>
  void forEach(F&& f) const {
    for (Entry const& e : entries_) f(e.first, e.value);
  }

  // Fetches the slot find(first) reads first, for a walk that asks for one entry after another and
  // knows the next ones ahead (a fetch reads nothing: any number may be asked).
  void fetch(uint64_t first) const {
    if (!empty()) __builtin_prefetch(index_.data() + home(first));
  }

  // The bytes the map holds on the heap (its array's and tables' capacities).
  std::size_t heapBytes() const { return entries_.capacity() * sizeof(Entry) + index_.capacity() * sizeof(uint32_t); }

 private:
  // The two tables stand one after the other in index_: by first, then by second. A slot holds a
  // position in entries_, or kEmpty. (Not 0 nor all ones: a value whose bytes differ fills a new
  // table with a plain vector loop, where a memset would run as rep stosb, which costs an
  // instruction a byte.) The side is a template argument, so that each probe loop reads its key
  // straight from the entry, with no choice of side inside it.
  enum Side : unsigned { kFirst = 0, kSecond = 1 };
  static constexpr std::size_t kMinSlots = 4;
  static constexpr uint32_t kEmpty = 0x80000000u;

  template <Side side>
  uint64_t keyOf(uint32_t at) const {
    Entry const& e = entries_[at];
    if constexpr (side == kFirst) {
      return e.first;
    } else {
      return e.value.*Second;
    }
  }
  std::size_t home(uint64_t key) const { return detail::fibonacciHome(key, shift_); }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_ - 1); }
  template <Side side>
  uint32_t* table() {
    return index_.data() + (side == kFirst ? 0 : slots_);
  }

  // The slot of key in side's table, or null; the map is not empty.
  template <Side side>
  uint32_t* slotOf(uint64_t key) {
    uint32_t* const t = table<side>();
    for (std::size_t i = home(key);; i = next(i)) {
      if (t[i] == kEmpty) return nullptr;
      if (keyOf<side>(t[i]) == key) return &t[i];
    }
  }

  // The free slot key takes in side's table, or null when key is there already.
  template <Side side>
  uint32_t* freeSlotFor(uint64_t key) {
    uint32_t* const t = table<side>();
    std::size_t i = home(key);
    for (; t[i] != kEmpty; i = next(i)) {
      if (keyOf<side>(t[i]) == key) return nullptr;
    }
    return &t[i];
  }

  // The first empty slot from key's home in side's table (key is not there).
  template <Side side>
  uint32_t* emptySlotFor(uint64_t key) {
    uint32_t* const t = table<side>();
    std::size_t i = home(key);
    while (t[i] != kEmpty) i = next(i);
    return &t[i];
  }

  // The slot of key that holds at (which the caller knows is there).
  template <Side side>
  uint32_t* slotHolding(uint64_t key, uint32_t at) {
    uint32_t* const t = table<side>();
    std::size_t i = home(key);
    while (t[i] != at) {
      assert(t[i] != kEmpty && "an entry of a dual id map is in both its tables");
      i = next(i);
    }
    return &t[i];
  }

  // Empties slot s of side's table; the entries it and those after it point at are all still in
  // the array. Each entry after the hole that may stand in it moves in, and the hole moves on.
  template <Side side>
  void vacate(uint32_t* s) {
    uint32_t* const t = table<side>();
    std::size_t i = static_cast<std::size_t>(s - t);
    for (std::size_t j = next(i); t[j] != kEmpty; j = next(j)) {
      if (detail::staysBehindHole(i, home(keyOf<side>(t[j])), j, slots_ - 1)) continue;
      t[i] = t[j];
      i = j;
    }
    t[i] = kEmpty;
  }

  // What an erasure below shrinkBelow_ entries does: empties the map, or shrinks the array when
  // its capacity is above 3/2 of the entries, and the tables when they are less than 3/10 full.
  void shrink() {
    std::size_t const n = entries_.size();
    if (n == 0) {
      clear();
      return;
    }
    if (entries_.capacity() * 2 > n * 3) entries_.capacityIs(n + n / 4);
    if (slots_ > kMinSlots && n * 10 < slots_ * 3) rehash(slots_ / 2);
    limitsAre();
  }

  // What the array's capacity and the tables' size now allow, so that an insert and an erasure
  // each ask one comparison. shrinkBelow_: the fewest entries that need no shrink() (n * 3 <
  // capacity * 2 below the first, n * 10 < slots * 3 below the second). roomFirstUntil_: the most
  // that need no roomForOne(), the tables' 3/4 (slots_ is 0 or a power of 2 from 4) or the
  // capacity; roomUntil_ the same, or 0 while the second table lags.
  void limitsAre() {
    std::size_t const array = (entries_.capacity() * 2 + 2) / 3;
    std::size_t const tables = slots_ > kMinSlots ? (slots_ * 3 + 9) / 10 : 0;
    shrinkBelow_ = std::max<std::size_t>({1, array, tables});
    roomFirstUntil_ = std::min(slots_ / 4 * 3, entries_.capacity());
    roomUntil_ = lagging_ ? 0 : roomFirstUntil_;
    secondSlots_ = lagging_ ? 0 : slots_;
  }

  // Both tables anew with n slots each, from the array: both when the second held every entry, else
  // the first alone (the second then takes them all when it is next asked).
  [[gnu::noinline]] void rehash(std::size_t n) {
    bool const both = !lagging_;
    // (Resized rather than made anew: a large block keeps its pages, and a doubling touches only
    // its new half for the first time.)
    index_.assign(2 * n, kEmpty);
    slots_ = n;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(n));
    if (both) {
      refill();
    } else {
      refill<kFirst>(0, entries_.size());
      seconds_ = 0;
    }
    limitsAre();
  }

  // Enters every entry of the array into both empty tables, in the array's order, in one pass:
  // each entry is read once and costs its two hashes and probes, with the tables, the mask and the
  // shift in registers throughout.
  void refill() {
    uint32_t* const byFirst = table<kFirst>();
    uint32_t* const bySecond = table<kSecond>();
    std::size_t const mask = slots_ - 1;
    unsigned const shift = shift_;
    Entry const* const e = entries_.data();
    uint32_t const n = static_cast<uint32_t>(entries_.size());
    for (uint32_t at = 0; at < n; ++at) {
      std::size_t i = detail::fibonacciHome(e[at].first, shift);
      while (byFirst[i] != kEmpty) i = (i + 1) & mask;
      byFirst[i] = at;
      std::size_t j = detail::fibonacciHome(e[at].value.*Second, shift);
      while (bySecond[j] != kEmpty) j = (j + 1) & mask;
      bySecond[j] = at;
    }
  }
  // The same for side's table alone, the entries at positions from to to (the table holds none of
  // them).
  template <Side side>
  void refill(std::size_t from, std::size_t to) {
    uint32_t* const t = table<side>();
    std::size_t const mask = slots_ - 1;
    unsigned const shift = shift_;
    for (uint32_t at = static_cast<uint32_t>(from); at < to; ++at) {
      std::size_t i = detail::fibonacciHome(keyOf<side>(at), shift);
      while (t[i] != kEmpty) i = (i + 1) & mask;
      t[i] = at;
    }
  }

  // The second table lags from the entry at position from on (just entered by insertNewIdLater):
  // the inserts into both tables and findSecond take their slow path, which fills it first.
  void lagsFrom(std::size_t from) {
    lagging_ = true;
    seconds_ = from;
    roomUntil_ = 0;
    secondSlots_ = 0;
  }
  // findSecond of an empty map (none), or of one whose second table lags (filled first).
  [[gnu::noinline]] Entry const* findSecondAside(uint64_t second) const {
    if (empty()) return nullptr;
    const_cast<DualIdMap*>(this)->secondsEnteredNow();
    return findSecond(second);
  }
  // The lagging second table made to hold every entry, before it is asked or its slots are moved.
  [[gnu::noinline]] void secondsEnteredNow() {
    assert(lagging_ && "only a lagging second table is filled");
    refill<kSecond>(seconds_, entries_.size());
    lagging_ = false;
    limitsAre();
  }

  detail::GrowableArray<Entry> entries_;
  detail::GrowableArray<uint32_t> index_;
  std::size_t slots_ = 0;
  unsigned shift_ = 64;
  std::size_t shrinkBelow_ = 0;
  // The most entries an insert into both tables takes without roomForOne (0 while the second table
  // lags), and insertNewIdLater.
  std::size_t roomUntil_ = 0;
  std::size_t roomFirstUntil_ = 0;
  // slots_ while the second table holds every entry, else 0: findSecond's one test.
  std::size_t secondSlots_ = 0;
  // Whether the second table lacks the entries from position seconds_ on.
  bool lagging_ = false;
  std::size_t seconds_ = 0;
};

}  // namespace Kiv
