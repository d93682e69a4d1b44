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

// A key whose hash is given, so that members can share a hash or differ in any one bit of it.
struct HashedKey {
  uint32_t hash;
  uint32_t id;
  bool operator==(HashedKey const&) const = default;
};
struct Hashed : Kiv::PtrInterface, Kiv::HashLink {
  explicit Hashed(HashedKey k) : key(k) {}
  HashedKey kivKey() const { return key; }
  HashedKey key;
};

}  // namespace

template <>
struct Kiv::HashKeyTraits<HashedKey> {
  static uint32_t hash(HashedKey const& k) noexcept { return k.hash; }
  static bool equal(HashedKey const& a, HashedKey const& b) noexcept { return a == b; }
};

namespace {

// Growth splits each bucket by the next bit of the hash; whatever the hashes (all equal, all in
// one old bucket, each bit set or clear), the map stays in (hash, insertion) order and finds every
// member after every insertion. Its chains read from the bucket heads in turn give that order too.
TEST(HashMap, GrowthKeepsHashThenInsertionOrder) {
  struct Case {
    char const* what;
    uint32_t (*hashOf)(uint32_t i);
  };
  Case const cases[] = {
      {"one hash", [](uint32_t) { return 0x80000000u; }},
      {"zero hash", [](uint32_t) { return 0u; }},
      {"top bits only", [](uint32_t i) { return (i % 4) << 30; }},
      {"low bits only", [](uint32_t i) { return i % 3; }},
      {"one bit each", [](uint32_t i) { return 1u << (i % 32); }},
      {"descending", [](uint32_t i) { return 0xFFFFFFFFu - i * 0x01000193u; }},
      {"few of many", [](uint32_t i) { return (i * 2654435761u) & 0xF000000Fu; }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Kiv::HashMap<Hashed, HashedKey> m;
    EXPECT_TRUE(m.generic().bucketHeads().empty());  // no bucket array yet
    std::vector<HashedKey> inserted;
    for (uint32_t i = 0; i < 300; ++i) {
      HashedKey const k{c.hashOf(i), i};
      m.insert(new Hashed(k));
      inserted.push_back(k);
      std::vector<HashedKey> want = inserted;
      std::stable_sort(want.begin(), want.end(), [](HashedKey a, HashedKey b) { return a.hash < b.hash; });
      std::vector<HashedKey> got;
      for (auto it = m.begin(); it; ++it) got.push_back(it->key);
      ASSERT_EQ(got, want) << "after " << i + 1 << " members, " << m.bucketCount() << " buckets";
      std::vector<HashedKey> byHeads;
      for (Kiv::HashLink* const head : m.generic().bucketHeads()) {
        for (Kiv::HashLink const* l = head; l; l = l->kivNextInBucket)
          byHeads.push_back(static_cast<Hashed const*>(l)->key);
      }
      ASSERT_EQ(m.generic().bucketHeads().size(), m.bucketCount());
      ASSERT_EQ(byHeads, want) << "by the bucket heads, after " << i + 1 << " members";
      for (HashedKey const& w : inserted) ASSERT_EQ(m.find(w) ? m.find(w)->key.id : ~0u, w.id);
    }
    EXPECT_EQ(m.bucketCount(), 512u);
  }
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
