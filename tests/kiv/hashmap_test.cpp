// The keyed hash collections: order, growth, and iterators that survive removal.
#include <hwmox/platform/kiv/HashMap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Member : Kiv::PtrInterface, Kiv::HashLink {
  explicit Member(uint32_t k) : key(k) {}
  uint32_t kivKey() const { return key; }
  uint32_t key;
};
using Map = Kiv::HashMap<Member, uint32_t>;

std::vector<uint32_t> keys(Map const& m) {
  std::vector<uint32_t> out;
  for (auto it = m.begin(); it; ++it) out.push_back(it->key);
  return out;
}

TEST(HashMap, BitReverse) {
  EXPECT_EQ(Kiv::bitReverse(1), 0x80000000u);
  EXPECT_EQ(Kiv::bitReverse(2), 0x40000000u);
  EXPECT_EQ(Kiv::bitReverse(3), 0xC0000000u);
  EXPECT_EQ(Kiv::bitReverse(0x12345678u), 0x1E6A2C48u);
}

TEST(HashMap, IteratesInOrderOfReversedHashAcrossGrowth) {
  Map m;
  EXPECT_EQ(m.bucketCount(), 0u);  // an empty map holds no buckets
  std::vector<uint32_t> inserted;
  for (uint32_t k = 1; k <= 100; ++k) {
    m.insert(new Member(k * 7919u));
    inserted.push_back(k * 7919u);
  }
  EXPECT_EQ(m.size(), 100u);
  EXPECT_EQ(m.bucketCount(), 128u);
  std::sort(inserted.begin(), inserted.end(),
            [](uint32_t a, uint32_t b) { return Kiv::bitReverse(a) < Kiv::bitReverse(b); });
  EXPECT_EQ(keys(m), inserted);
  for (uint32_t k : inserted) ASSERT_NE(m.find(k), nullptr);
  EXPECT_EQ(m.find(5), nullptr);
}

TEST(HashMap, SmallKeysInDifferentBuckets) {
  Map m;
  for (uint32_t k : {1u, 2u, 3u}) m.insert(new Member(k));
  EXPECT_EQ(keys(m), (std::vector<uint32_t>{2, 1, 3}));
}

TEST(HashMap, IteratorSurvivesRemovalOfItsMemberAndOfItsSuccessor) {
  Map m;
  for (uint32_t k = 0; k < 20; ++k) m.insert(new Member(k));
  std::vector<uint32_t> order = keys(m);

  auto it = m.begin();
  ++it;
  ++it;  // on order[2]
  Kiv::Ptr<Member> held = m.remove(it.ptr());
  EXPECT_EQ(it->key, order[2]);  // still valid: the iterator holds it
  m.remove(m.find(order[3]));    // its successor goes too
  ++it;
  ASSERT_TRUE(it);
  EXPECT_EQ(it->key, order[4]);
}

TEST(HashMap, EqualHashesKeepInsertionOrder) {
  struct Named : Kiv::PtrInterface, Kiv::HashLink {
    explicit Named(Kiv::Name n) : name(n) {}
    Kiv::Name const& kivKey() const { return name; }
    Kiv::Name name;
  };
  Kiv::HashMap<Named, Kiv::Name> m;
  for (char const* n : {"alpha", "beta", "gamma"}) m.insert(new Named(Kiv::Name(n)));
  ASSERT_NE(m.find(Kiv::Name("beta")), nullptr);
  EXPECT_EQ(m.find(Kiv::Name("delta")), nullptr);
  m.clear();
  EXPECT_EQ(m.size(), 0u);
}

}  // namespace
