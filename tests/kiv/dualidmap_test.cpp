// The map of values under two numbers (the demultiplexer's entities held quiet, by address and by
// id): both lookups after inserts, refusals and the moves erasures make, a find told a place;
// against plain maps under random use; the heap it holds an entry at every fill, and the count of
// its blocks.
#include <hwmox/platform/kiv/IdTable.h>
#include <hwmox/platform/kiv/attrlog/AttrLogDemux.h>
#include <hwmox/platform/kiv/attrlog/StreamAdapter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Quiet = Kiv::NboAttrLog::Demuxer::Quiet;
using Map = Kiv::DualIdMap<Quiet, &Quiet::id>;

Quiet quietOf(uint64_t id, uint32_t bits = 0) {
  Quiet q;
  q.id = id;
  q.bits = bits;
  return q;
}

// The entry under first holds id and bits, and id finds the same entry.
void expectHeld(Map const& m, uint64_t first, uint64_t id, uint32_t bits) {
  Quiet const* q = m.find(first);
  ASSERT_NE(q, nullptr) << first;
  EXPECT_EQ(q->id, id) << first;
  EXPECT_EQ(q->bits, bits) << first;
  Map::Entry const* e = m.findSecond(id);
  ASSERT_NE(e, nullptr) << id;
  EXPECT_EQ(e->first, first) << id;
  EXPECT_EQ(&e->value, q) << id;
}

TEST(DualIdMap, FindsByBothNumbersAndRefusesATakenOne) {
  static_assert(sizeof(Map::Entry) == 24, "an entity held quiet costs 24 bytes in the array");
  Map m;
  EXPECT_EQ(m.find(0x1000), nullptr);
  EXPECT_EQ(m.findSecond(5), nullptr);
  EXPECT_FALSE(m.erase(0x1000));
  ASSERT_TRUE(m.insert(0x1000, quietOf(5, 1)));
  ASSERT_TRUE(m.insert(0x2000, quietOf(9, 2)));
  // Either number taken: nothing is entered, the other number included.
  EXPECT_FALSE(m.insert(0x1000, quietOf(13, 3)));
  EXPECT_EQ(m.findSecond(13), nullptr);
  EXPECT_FALSE(m.insert(0x3000, quietOf(9, 3)));
  EXPECT_EQ(m.find(0x3000), nullptr);
  EXPECT_EQ(m.size(), 2u);
  expectHeld(m, 0x1000, 5, 1);
  expectHeld(m, 0x2000, 9, 2);
  // A number of one kind does not find an entry under the other kind.
  EXPECT_EQ(m.find(5), nullptr);
  EXPECT_EQ(m.findSecond(0x1000), nullptr);
  // The value is changed in place (the id stays what it was).
  m.find(0x2000)->bits = 7;
  expectHeld(m, 0x2000, 9, 7);
}

TEST(DualIdMap, AnErasureMovesTheLastEntryWhereBothNumbersStillFindIt) {
  Map m;
  for (uint64_t i = 1; i <= 5; ++i) ASSERT_TRUE(m.insert(i << 4, quietOf(4 * i + 1, uint32_t(i))));
  // The first entry goes: the last takes its place in the array.
  ASSERT_TRUE(m.erase(1 << 4));
  EXPECT_FALSE(m.erase(1 << 4));
  EXPECT_EQ(m.find(1 << 4), nullptr);
  EXPECT_EQ(m.findSecond(5), nullptr);
  std::vector<uint64_t> order;
  m.forEach([&](uint64_t first, Quiet const&) { order.push_back(first); });
  EXPECT_EQ(order, (std::vector<uint64_t>{5 << 4, 2 << 4, 3 << 4, 4 << 4}));
  for (uint64_t i = 2; i <= 5; ++i) expectHeld(m, i << 4, 4 * i + 1, uint32_t(i));
  // The last one itself, and then the rest: nothing moves, and the map ends empty and freed.
  ASSERT_TRUE(m.erase(4 << 4));
  for (uint64_t i : {2, 3, 5}) expectHeld(m, i << 4, 4 * i + 1, uint32_t(i));
  for (uint64_t i : {3, 5, 2}) ASSERT_TRUE(m.erase(i << 4));
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.heapBytes(), 0u);
  // Both numbers are free again.
  ASSERT_TRUE(m.insert(2 << 4, quietOf(5)));
  expectHeld(m, 2 << 4, 5, 0);
}

// A find told a place: the entry standing there when it is the one asked for, else the one find
// gives (the place a hint only, out of range, stale after an erasure moved entries, or another's).
TEST(DualIdMap, FindAtFindsTheEntryWhateverThePlaceSays) {
  Map m;
  for (uint64_t i = 1; i <= 4; ++i) {
    ASSERT_TRUE(m.insert(i << 4, quietOf(4 * i + 1, uint32_t(i))));
    // An insert puts its entry last.
    EXPECT_EQ(m.findAt(i << 4, m.size() - 1), m.find(i << 4));
  }
  // The first entry goes: the last (4 << 4) moves from place 3 to place 0.
  ASSERT_TRUE(m.erase(1 << 4));
  struct Case {
    uint64_t first;
    std::size_t place;
    char const* what;
  } const cases[] = {
      {4 << 4, 0, "the place it moved to"},
      {4 << 4, 3, "the place it had, now past the end"},
      {2 << 4, 1, "its own place"},
      {2 << 4, 0, "another entry's place"},
      {3 << 4, Kiv::NboAttrLog::Demuxer::kNoPlace, "no place"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Quiet* const q = m.findAt(c.first, c.place);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q, m.find(c.first));
    EXPECT_EQ(q->id, 4 * (c.first >> 4) + 1);
  }
  // One that is not held is found nowhere, at whatever place.
  for (std::size_t place : {std::size_t(0), std::size_t(2), Kiv::NboAttrLog::Demuxer::kNoPlace}) {
    EXPECT_EQ(m.findAt(1 << 4, place), nullptr) << place;
    EXPECT_EQ(m.findAt(9 << 4, place), nullptr) << place;
  }
  m.clear();
  EXPECT_EQ(m.findAt(2 << 4, 0), nullptr);
}

// Ids as a log makes them (dense, of both sides) and addresses as an allocator spreads them.
uint64_t idOf(uint64_t n) { return (n << 2) | ((n & 1) << 1) | 1; }
uint64_t addressOf(uint64_t n) { return 0x7f0000000000ull + n * 48; }

// The heap held an entry, at every fill from 1 to 200,000 growing, then shrinking in a random
// order back to 0, stays within 64 bytes: just after the array or a table grew, and just before
// either shrinks. The worst figures are printed for the record.
TEST(DualIdMap, HoldsAtMost64BytesAnEntryAtEveryFill) {
  constexpr uint64_t kMost = 200000;
  Map m;
  double worstGrowing = 0;
  std::size_t worstGrowingAt = 0;
  for (uint64_t n = 1; n <= kMost; ++n) {
    // (Every way in: the demultiplexer enters a new id with insertNew or insertNewIdLater, an id it
    // was given with insert.)
    if (n % 4 == 1) {
      m.insertNew(addressOf(n), quietOf(idOf(n)));
    } else if (n % 4 == 3) {
      m.insertNewIdLater(addressOf(n), quietOf(idOf(n)));
    } else {
      ASSERT_TRUE(m.insert(addressOf(n), quietOf(idOf(n))));
    }
    double const perEntry = double(m.heapBytes()) / double(m.size());
    if (perEntry > worstGrowing) {
      worstGrowing = perEntry;
      worstGrowingAt = m.size();
    }
    ASSERT_LE(m.heapBytes(), 64 * m.size()) << m.size();
  }
  std::vector<uint64_t> order(kMost);
  std::iota(order.begin(), order.end(), 1);
  std::shuffle(order.begin(), order.end(), std::mt19937_64(7));
  double worstShrinking = 0;
  std::size_t worstShrinkingAt = 0;
  for (uint64_t n : order) {
    ASSERT_TRUE(m.erase(addressOf(n)));
    if (m.empty()) break;
    double const perEntry = double(m.heapBytes()) / double(m.size());
    if (perEntry > worstShrinking) {
      worstShrinking = perEntry;
      worstShrinkingAt = m.size();
    }
    ASSERT_LE(m.heapBytes(), 64 * m.size()) << m.size();
  }
  EXPECT_EQ(m.heapBytes(), 0u);
  std::printf("bytes an entry, worst: %.2f growing (at %zu entries), %.2f shrinking (at %zu)\n", worstGrowing,
              worstGrowingAt, worstShrinking, worstShrinkingAt);
}

// The map's two blocks (its array and its tables) are counted in Kiv::arraysHeld() while it holds
// them, at least as many bytes as heapBytes() says, and no longer once erasures or clear() empty it:
// the benchmarks' heap figures add it to what operator new holds. Up to 200,000 entries, the blocks
// grow past the size where they become pages of their own (remapped as they grow), and every entry
// is still found; erasures shrink them back into malloc's blocks, the entries left still found.
TEST(DualIdMap, ItsBlocksAreCountedWhileItHoldsThem) {
  for (uint64_t const n : {1ull, 1000ull, 200000ull}) {
    for (bool const byErasures : {true, false}) {
      Kiv::ArraysHeld const before = Kiv::arraysHeld();
      {
        Map m;
        for (uint64_t i = 1; i <= n; ++i) m.insertNew(addressOf(i), quietOf(idOf(i), uint32_t(i)));
        Kiv::ArraysHeld const held = Kiv::arraysHeld();
        EXPECT_EQ(held.blocks - before.blocks, 2) << n;
        EXPECT_GE(held.bytes - before.bytes, int64_t(m.heapBytes())) << n;
        EXPECT_LT(held.bytes - before.bytes, int64_t(m.heapBytes() + 2 * 4096)) << n;
        for (uint64_t i = 1; i <= n; i += 1 + n / 1000) expectHeld(m, addressOf(i), idOf(i), uint32_t(i));
        if (byErasures) {
          uint64_t const kept = n / 100;
          for (uint64_t i = kept + 1; i <= n; ++i) ASSERT_TRUE(m.erase(addressOf(i))) << i;
          for (uint64_t i = 1; i <= kept; ++i) expectHeld(m, addressOf(i), idOf(i), uint32_t(i));
          for (uint64_t i = 1; i <= kept; ++i) ASSERT_TRUE(m.erase(addressOf(i))) << i;
        } else {
          m.clear();
        }
        EXPECT_EQ(Kiv::arraysHeld().blocks, before.blocks) << n;
        EXPECT_EQ(Kiv::arraysHeld().bytes, before.bytes) << n;
        m.insertNew(addressOf(1), quietOf(idOf(1)));  // the destructor lets these go
      }
      EXPECT_EQ(Kiv::arraysHeld().blocks, before.blocks) << n;
      EXPECT_EQ(Kiv::arraysHeld().bytes, before.bytes) << n;
    }
  }
}

// A run of insertNewIdLater (across the rehashes its length makes) leaves the table by id to be
// filled by whatever asks it next: each kind of ask, first after the run, sees every entry of it.
TEST(DualIdMap, EveryAskAfterARunOfNewEntriesSeesThemByTheirIds) {
  struct Case {
    char const* what;
    void (*ask)(Map& m, uint64_t n);
  } const cases[] = {
      {"findSecond of the last", [](Map& m, uint64_t n) { EXPECT_NE(m.findSecond(idOf(n)), nullptr); }},
      {"findSecond of the first", [](Map& m, uint64_t) { EXPECT_NE(m.findSecond(idOf(1)), nullptr); }},
      {"an insert of a taken id, refused",
       [](Map& m, uint64_t n) {
         EXPECT_FALSE(m.insert(addressOf(n + 1), quietOf(idOf(n))));
         EXPECT_EQ(m.find(addressOf(n + 1)), nullptr);
       }},
      {"an insertNewFirst of a taken id, refused",
       [](Map& m, uint64_t n) {
         EXPECT_FALSE(m.insertNewFirst(addressOf(n + 1), quietOf(idOf(1))));
         EXPECT_EQ(m.find(addressOf(n + 1)), nullptr);
       }},
      {"an insert of a free id",
       [](Map& m, uint64_t n) { EXPECT_TRUE(m.insert(addressOf(n + 1), quietOf(idOf(n + 1), uint32_t(n + 1)))); }},
      {"an insertNew", [](Map& m, uint64_t n) { m.insertNew(addressOf(n + 1), quietOf(idOf(n + 1), uint32_t(n + 1))); }},
      {"an erasure of the first (the last moves into its place)",
       [](Map& m, uint64_t) {
         EXPECT_TRUE(m.erase(addressOf(1)));
         EXPECT_EQ(m.findSecond(idOf(1)), nullptr);
       }},
      {"an erasure of the last", [](Map& m, uint64_t n) { EXPECT_TRUE(m.erase(addressOf(n))); }},
  };
  for (uint64_t const n : {1ull, 3ull, 4ull, 100ull, 5000ull}) {
    for (Case const& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << n << " entries");
      Map m;
      for (uint64_t i = 1; i <= n; ++i) m.insertNewIdLater(addressOf(i), quietOf(idOf(i), uint32_t(i)));
      c.ask(m, n);
      std::map<uint64_t, uint64_t> held;  // id -> first, as the map should now hold them
      m.forEach([&](uint64_t first, Quiet const& q) { held[q.id] = first; });
      for (uint64_t i = 1; i <= n + 1; ++i) {
        Map::Entry const* const e = m.findSecond(idOf(i));
        auto const it = held.find(idOf(i));
        ASSERT_EQ(e != nullptr, it != held.end()) << i;
        if (e) {
          EXPECT_EQ(e->first, it->second) << i;
          expectHeld(m, e->first, idOf(i), uint32_t(i));
        }
      }
      // Another run after the ask, then an erasure of each in turn: both numbers found to the end.
      for (uint64_t i = n + 2; i <= n + 1 + n; ++i) m.insertNewIdLater(addressOf(i), quietOf(idOf(i), uint32_t(i)));
      std::vector<uint64_t> firsts;
      m.forEach([&](uint64_t first, Quiet const&) { firsts.push_back(first); });
      for (std::size_t k = 0; k < firsts.size(); ++k) {
        ASSERT_TRUE(m.erase(firsts[k]));
        for (std::size_t j = k + 1; j < firsts.size(); j += 1 + firsts.size() / 50) {
          Quiet const* const q = m.find(firsts[j]);
          ASSERT_NE(q, nullptr);
          Map::Entry const* const e = m.findSecond(q->id);
          ASSERT_NE(e, nullptr);
          ASSERT_EQ(e->first, firsts[j]);
        }
      }
      EXPECT_TRUE(m.empty());
    }
  }
}

// Seeded random inserts (half of those of new numbers by insertNew or insertNewIdLater), erasures
// and lookups, against two plain maps; small number ranges make refusals, collisions and runs round
// the end of a table common. Then clear().
TEST(DualIdMap, AgreesWithPlainMapsThroughRandomUse) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 rng(seed);
    uint64_t const range = seed == 3 ? uint64_t(1) << 40 : 400;
    Map m;
    std::map<uint64_t, Quiet> byFirst;
    std::map<uint64_t, uint64_t> firstOfId;
    for (int step = 0; step < 6000; ++step) {
      uint64_t const first = addressOf(rng() % range + 1);
      switch (rng() % 5) {
        case 0:
        case 1: {
          Quiet const q = quietOf(idOf(rng() % range + 1), uint32_t(step));
          bool const fresh = !byFirst.count(first) && !firstOfId.count(q.id);
          if (fresh && rng() % 2) {
            if (rng() % 2) {
              m.insertNew(first, q);
            } else {
              m.insertNewIdLater(first, q);
            }
          } else {
            ASSERT_EQ(m.insert(first, q), fresh) << first << " " << q.id;
          }
          if (fresh) {
            byFirst[first] = q;
            firstOfId[q.id] = first;
          }
          break;
        }
        case 2: {
          auto const it = byFirst.find(first);
          ASSERT_EQ(m.erase(first), it != byFirst.end()) << first;
          if (it != byFirst.end()) {
            firstOfId.erase(it->second.id);
            byFirst.erase(it);
          }
          break;
        }
        default: {
          auto const it = byFirst.find(first);
          Quiet const* q = m.find(first);
          ASSERT_EQ(q != nullptr, it != byFirst.end()) << first;
          if (q) {
            ASSERT_EQ(q->bits, it->second.bits) << first;
          }
          uint64_t const id = idOf(rng() % range + 1);
          auto const at = firstOfId.find(id);
          Map::Entry const* e = m.findSecond(id);
          ASSERT_EQ(e != nullptr, at != firstOfId.end()) << id;
          if (e) {
            ASSERT_EQ(e->first, at->second) << id;
          }
        }
      }
      ASSERT_EQ(m.size(), byFirst.size());
      ASSERT_LE(m.heapBytes(), 64 * m.size());
    }
    std::size_t walked = 0;
    m.forEach([&](uint64_t first, Quiet const& q) {
      ++walked;
      EXPECT_EQ(byFirst.at(first).bits, q.bits);
    });
    EXPECT_EQ(walked, byFirst.size());
    for (auto const& [first, q] : byFirst) expectHeld(m, first, q.id, q.bits);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.heapBytes(), 0u);
    for (auto const& [first, q] : byFirst) {
      EXPECT_EQ(m.find(first), nullptr);
      EXPECT_EQ(m.findSecond(q.id), nullptr);
    }
    if (!byFirst.empty()) {
      auto const& [first, q] = *byFirst.begin();
      ASSERT_TRUE(m.insert(first, q));
      expectHeld(m, first, q.id, q.bits);
    }
  }
}

}  // namespace
