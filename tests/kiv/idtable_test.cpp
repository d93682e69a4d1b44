// The table of counted objects by number: against a plain map under random use, and what an
// entry's destruction sees of the table.
#include <hwmox/platform/kiv/IdTable.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

struct Item : Kiv::PtrInterface {
  explicit Item(uint64_t k, Kiv::IdTable<Item>* watched = nullptr) : key(k), watched_(watched) {}
  ~Item() override {
    // Whatever an entry's destruction looks up finds the table whole: this entry is gone from it.
    if (watched_) seen = watched_->find(key) == nullptr && watched_->size() == 0;
  }
  uint64_t key;
  Kiv::IdTable<Item>* watched_;
  static inline bool seen = false;
};

// Keys as the demultiplexer's ids make them (dense, of both sides) and spread ones, so that runs
// of entries cross the end of the array and removals shift entries round it.
TEST(IdTable, AgreesWithAPlainMapThroughRandomInsertsAndRemovals) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 rng(seed);
    Kiv::IdTable<Item> t;
    std::map<uint64_t, Kiv::Ptr<Item>> model;
    uint64_t const range = seed % 2 ? 300 : uint64_t(1) << 40;
    for (int step = 0; step < 20000; ++step) {
      uint64_t const k = rng() % range;
      switch (rng() % 3) {
        case 0:
        case 1: {
          Kiv::Ptr<Item> item = new Item(k);
          bool const fresh = model.find(k) == model.end();
          ASSERT_EQ(t.insert(k, item), fresh) << k;
          if (fresh) model[k] = item;
          break;
        }
        default: {
          auto const it = model.find(k);
          Kiv::Ptr<Item> const gone = t.take(k);
          ASSERT_EQ(gone.ptr(), it == model.end() ? nullptr : it->second.ptr()) << k;
          if (it != model.end()) model.erase(it);
        }
      }
      ASSERT_EQ(t.size(), model.size());
    }
    for (auto const& [k, item] : model) ASSERT_EQ(t.find(k), item.ptr()) << k;
    std::size_t visited = 0;
    t.forEach([&](uint64_t k, Kiv::Ptr<Item> const& item) {
      ++visited;
      EXPECT_EQ(model.at(k).ptr(), item.ptr());
    });
    EXPECT_EQ(visited, model.size());
    // The table's references, and only those, go with it.
    for (auto const& [k, item] : model) EXPECT_EQ(item->references(), 2u) << k;
    t.clear();
    for (auto const& [k, item] : model) EXPECT_EQ(item->references(), 1u) << k;
    EXPECT_EQ(t.find(model.empty() ? 0 : model.begin()->first), nullptr);
  }
}

TEST(IdTable, AnEntryDestroyedByTheTableFindsItAlreadyEmpty) {
  Item::seen = false;
  {
    Kiv::IdTable<Item> t;
    t.insert(5, new Item(5, &t));
    t.insert(6, new Item(6));
  }
  EXPECT_TRUE(Item::seen);
  Item::seen = false;
  Kiv::IdTable<Item> t;
  t.insert(9, new Item(9, &t));
  t.clear();
  EXPECT_TRUE(Item::seen);
  EXPECT_EQ(t.size(), 0u);
  EXPECT_TRUE(t.insert(9, new Item(9)));
}

}  // namespace

namespace {

// The map of plain values by number (the demultiplexer's entities held quiet): against a plain map
// under random use, with dense keys (ids) and spread ones (addresses).
TEST(IdMap, AgreesWithAPlainMapThroughRandomInsertsAndErasures) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 rng(seed);
    Kiv::IdMap<uint64_t> t;
    std::map<uint64_t, uint64_t> model;
    uint64_t const range = seed % 2 ? 300 : uint64_t(1) << 40;
    for (int step = 0; step < 20000; ++step) {
      uint64_t const k = 1 + rng() % range;
      switch (rng() % 3) {
        case 0:
        case 1: {
          bool const fresh = model.find(k) == model.end();
          ASSERT_EQ(t.insert(k, step), fresh) << k;
          if (fresh) model[k] = step;
          break;
        }
        default:
          ASSERT_EQ(t.erase(k), model.erase(k) != 0) << k;
      }
      ASSERT_EQ(t.size(), model.size());
      uint64_t const probe = 1 + rng() % range;
      uint64_t const* found = t.find(probe);
      auto const it = model.find(probe);
      ASSERT_EQ(found != nullptr, it != model.end()) << probe;
      if (found) {
        ASSERT_EQ(*found, it->second);
      }
    }
    std::size_t seen = 0;
    t.forEach([&](uint64_t k, uint64_t v) {
      ++seen;
      EXPECT_EQ(model.at(k), v);
    });
    EXPECT_EQ(seen, model.size());
    for (auto const& [k, v] : model) EXPECT_TRUE(t.erase(k));
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.find(1), nullptr);
  }
}

// Room made ahead (the walk's table of when each root was announced again): the entries already
// there stay, and entering as many as were made room for moves no slot, so a value found before
// is found in the same place after; asking for less room than there is changes nothing.
TEST(IdMap, ReserveKeepsEntriesAndMakesRoomForAllAtOnce) {
  for (std::size_t before : {std::size_t(0), std::size_t(1), std::size_t(100), std::size_t(3000)}) {
    SCOPED_TRACE(before);
    Kiv::IdMap<uint64_t> t;
    t.reserve(0);
    EXPECT_TRUE(t.empty());
    uint64_t const spread = 0x9E3779B97F4A7C15ull;
    for (uint64_t k = 1; k <= before; ++k) ASSERT_TRUE(t.insert(k * spread, k));
    t.reserve(before / 2);
    t.reserve(before + 5000);
    ASSERT_EQ(t.size(), before);
    for (uint64_t k = 1; k <= before; ++k) ASSERT_EQ(*t.find(k * spread), k) << k;
    ASSERT_TRUE(t.insert(7, 70));
    uint64_t const* const seven = t.find(7);
    ASSERT_NE(seven, nullptr);
    for (uint64_t k = before + 1; k < before + 5000; ++k) ASSERT_TRUE(t.insert(k * spread, k));
    EXPECT_EQ(t.find(7), seven) << "a slot moved while entering what room was made for";
    t.reserve(10);
    EXPECT_EQ(t.find(7), seven);
    for (uint64_t k = 1; k < before + 5000; ++k) ASSERT_EQ(*t.find(k * spread), k) << k;
  }
}

}  // namespace

namespace {

// The set of numbers (the roots of a walk that sends again what refers into them) against a plain
// set as it grows through many doublings, dense numbers and spread ones (addresses); 0 is never a
// member.
TEST(IdSet, AgreesWithAPlainSetAsItGrows) {
  for (uint64_t seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    std::mt19937_64 rng(seed);
    Kiv::IdSet s;
    std::set<uint64_t> model;
    uint64_t const range = seed % 2 ? 5000 : uint64_t(1) << 40;
    EXPECT_FALSE(s.contains(7));
    for (int step = 0; step < 20000; ++step) {
      uint64_t const k = 1 + rng() % range;
      ASSERT_EQ(s.insert(k), model.insert(k).second) << k;
      ASSERT_EQ(s.size(), model.size());
      uint64_t const probe = 1 + rng() % range;
      ASSERT_EQ(s.contains(probe), model.count(probe) != 0) << probe;
    }
    EXPECT_FALSE(s.contains(0));
    for (uint64_t k : model) ASSERT_TRUE(s.contains(k)) << k;
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(s.contains(*model.begin()));
  }
}

}  // namespace
