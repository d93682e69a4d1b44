// Keyed hash collections: the runtime's one hash map, used by every keyed child collection, value
// map and reference map.
//
// Hash and order. A member's hash is the bit-reversed 32-bit hash of its key (the key itself for
// integer keys, the text hash for names and texts). Its bucket is the top log2(bucket count) bits
// of that hash. Each chain is kept sorted by (hash, insertion serial), so iteration (bucket by
// bucket, each chain in order) visits members in ascending (hash, serial) order whatever the bucket
// count. That is what lets an iterator survive the removal of its member: the successor of a
// removed member is the first member after its (hash, serial), found again from its bucket.
//
// Bucket policy. An empty map holds no bucket array. The first insertion makes 8 buckets; the
// array doubles whenever the map holds more members than buckets (load factor 1). It never
// shrinks. Growth keeps every chain sorted, so iteration order does not change.
//
// Ownership. The map holds one counted reference per member. Members carry their bucket-chain link
// (Kiv::HashLink); only the map sets it.
//
//   struct Member : Kiv::PtrInterface, Kiv::HashLink { uint32_t key; uint32_t kivKey() const; };
//   Kiv::HashMap<Member, uint32_t> map;
//   map.insert(new Member{...});
//   for (auto it = map.begin(); it; ++it) ... it->key ...
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include <hwmox/platform/kiv/Ptr.h>
#include <hwmox/platform/kiv/String.h>

namespace Kiv {

constexpr uint32_t bitReverse(uint32_t v) noexcept {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
  return (v >> 16) | (v << 16);
}

// The bucket-chain link every member of a keyed collection carries.
struct HashLink {
  HashLink* kivNextInBucket = nullptr;
  uint64_t kivSerial = 0;
  uint32_t kivHash = 0;
  bool kivInMap = false;
};

// The untyped core: buckets of sorted chains of links.
class HashMapGeneric {
 public:
  static constexpr uint32_t kInitialBuckets = 8;

  HashMapGeneric() noexcept = default;
  ~HashMapGeneric();
  HashMapGeneric(HashMapGeneric const&) = delete;
  HashMapGeneric& operator=(HashMapGeneric const&) = delete;

  uint32_t size() const noexcept { return size_; }
  // Changes with every insertion and removal; a reflective walk compares it between two steps.
  uint32_t version() const noexcept { return version_; }
  uint32_t bucketCount() const noexcept { return bucketCount_; }
  uint32_t bucketOf(uint32_t hash) const noexcept { return hash >> shift_; }
  HashLink* bucketHead(uint32_t hash) const noexcept { return buckets_ ? buckets_[bucketOf(hash)] : nullptr; }
  // The heads of the chains in bucket order (none while the map holds no bucket array): read one
  // after the other, each chain followed to its end, they give the members in iteration order.
  std::span<HashLink* const> bucketHeads() const noexcept { return {buckets_, buckets_ ? bucketCount_ : 0u}; }

  // Links a member with the given hash; it takes the next serial.
  void newMemberG(HashLink* m, uint32_t hash);
  void deleteMember(HashLink* m) noexcept;
  // The first member in iteration order, or null.
  HashLink* first() const noexcept { return findNextBucket(0u); }
  // The member after m, which must be in the map.
  HashLink* next(HashLink const* m) const noexcept {
    return m->kivNextInBucket ? m->kivNextInBucket : findNextBucket(bucketOf(m->kivHash) + 1);
  }
  // The first member that comes after (hash, serial), whether or not that member is still here.
  HashLink* findNextG(uint32_t hash, uint64_t serial) const noexcept;
  // The head of the first non-empty bucket from b on, or null.
  HashLink* findNextBucket(uint32_t b) const noexcept;

  // ---- the walk of a reflective iterator, by bucket index (-1: at the end) ----------------
  // With no member: the first member in iteration order. With a member: the member after it, also
  // when the map changed or the member left it. *bucket is set to the bucket of the member
  // returned, or -1 when there is none.
  HashLink* findNextG(HashLink const* m, int32_t* bucket) const noexcept;
  // The head of the first non-empty bucket after *bucket, which is moved to it; null and -1 after
  // the last.
  HashLink* findNextBucket(int32_t* bucket) const noexcept;
  // The member of hash `hash` that `matches` accepts, or null; *bucket is the bucket the hash
  // falls in (0 while the map holds no bucket array, which is then not below bucketCount()).
  template <class Match>
  HashLink* startAtHash(uint32_t hash, int32_t* bucket, Match&& matches) const {
    *bucket = buckets_ ? static_cast<int32_t>(bucketOf(hash)) : 0;
    for (HashLink* l = bucketHead(hash); l; l = l->kivNextInBucket) {
      if (l->kivHash > hash) break;
      if (l->kivHash == hash && matches(l)) return l;
    }
    return nullptr;
  }
  // Unlinks every member and hands each to release, in iteration order.
  template <class F>
  void emptyAllBuckets(F&& release) {
    if (!buckets_) return;
    for (uint32_t b = 0; b < bucketCount_; ++b) {
      HashLink* m = buckets_[b];
      buckets_[b] = nullptr;
      while (m) {
        HashLink* next = m->kivNextInBucket;
        m->kivNextInBucket = nullptr;
        m->kivInMap = false;
        --size_;
        ++version_;
        release(m);
        m = next;
      }
    }
  }

 private:
  void grow();
  static bool before(HashLink const* a, uint32_t hash, uint64_t serial) noexcept {
    return a->kivHash < hash || (a->kivHash == hash && a->kivSerial < serial);
  }
  HashLink** buckets_ = nullptr;
  uint32_t bucketCount_ = 0;
  uint32_t shift_ = 32;
  uint32_t size_ = 0;
  uint32_t version_ = 0;
  uint64_t nextSerial_ = 1;
};

// How a key hashes and compares. Integer keys hash to themselves, texts to their text hash.
template <class Key, class = void>
struct HashKeyTraits {
  static uint32_t hash(Key const& k) noexcept { return bitReverse(static_cast<uint32_t>(k)); }
  static bool equal(Key const& a, Key const& b) noexcept { return a == b; }
};
template <class Key>
struct HashKeyTraits<Key, std::enable_if_t<std::is_base_of_v<String8, Key>>> {
  static uint32_t hash(Key const& k) noexcept { return bitReverse(k.hash()); }
  static bool equal(Key const& a, Key const& b) noexcept { return a == b; }
};

// A typed map of counted members T keyed by Key. T derives from PtrInterface and HashLink and
// answers its key through kivKey() (entities answer their name).
template <class T, class Key, class Value = T>
class HashMap {
 public:
  using Traits = HashKeyTraits<Key>;

  HashMap() = default;
  ~HashMap() { clear(); }

  uint32_t size() const noexcept { return core_.size(); }
  bool empty() const noexcept { return core_.size() == 0; }

  T* find(Key const& key) const noexcept {
    uint32_t const h = Traits::hash(key);
    for (HashLink* l = core_.bucketHead(h); l; l = l->kivNextInBucket) {
      if (l->kivHash > h) break;
      if (l->kivHash == h && Traits::equal(of(l)->kivKey(), key)) return of(l);
    }
    return nullptr;
  }
  // Takes one counted reference to m.
  void insert(T* m) {
    core_.newMemberG(link(m), Traits::hash(m->kivKey()));
    m->referencesInc();
  }
  // Unlinks m and hands its reference to the caller.
  Ptr<T> remove(T* m) noexcept {
    core_.deleteMember(link(m));
    Ptr<T> held(m);
    m->referencesDec();
    return held;
  }
  // Releases every member without telling anyone.
  void clear() noexcept {
    core_.emptyAllBuckets([](HashLink* l) { of(l)->referencesDec(); });
  }

  // Holds its member counted, so the member stays valid when it is removed from the map; advancing
  // from a removed member finds its successor again.
  class Iterator {
   public:
    Iterator() = default;
    Iterator(HashMap const* map, T* m) : map_(map), cur_(m) {}
    T* ptr() const noexcept { return cur_.ptr(); }
    T* operator->() const noexcept { return cur_.ptr(); }
    T& operator*() const noexcept { return *cur_; }
    explicit operator bool() const noexcept { return cur_.ptr() != nullptr; }
    Iterator& operator++() {
      T* m = cur_.ptr();
      if (!m) return *this;
      HashLink const* l = link(m);
      HashLink* n = l->kivInMap ? map_->core_.next(l) : map_->core_.findNextG(l->kivHash, l->kivSerial);
      cur_ = n ? of(n) : nullptr;
      return *this;
    }
    friend bool operator==(Iterator const& a, Iterator const& b) { return a.cur_ == b.cur_; }

   private:
    HashMap const* map_ = nullptr;
    Ptr<T> cur_;
  };
  using IteratorConst = Iterator;

  // The first member in hash order, and the first one after the position (hash, serial) of a
  // member, whether that member is still in the map or not; null at the end.
  T* first() const noexcept {
    HashLink* f = core_.first();
    return f ? of(f) : nullptr;
  }
  T* after(uint32_t hash, uint64_t serial) const noexcept {
    HashLink* n = core_.findNextG(hash, serial);
    return n ? of(n) : nullptr;
  }

  Iterator begin() const {
    HashLink* f = core_.first();
    return Iterator(this, f ? of(f) : nullptr);
  }
  Iterator end() const { return Iterator(this, nullptr); }
  uint32_t bucketCount() const noexcept { return core_.bucketCount(); }
  uint32_t version() const noexcept { return core_.version(); }
  // The untyped core, for walks that do not know T (reflective iterators).
  HashMapGeneric const& generic() const noexcept { return core_; }
  // The member of key `key`, with the bucket its hash falls in (HashMapGeneric::startAtHash).
  T* startAtHash(Key const& key, int32_t* bucket) const {
    HashLink* l = core_.startAtHash(Traits::hash(key), bucket,
                                    [&](HashLink const* m) { return Traits::equal(of(m)->kivKey(), key); });
    return l ? of(l) : nullptr;
  }
  // A member as its chain link, and back.
  static HashLink const* linkOf(T const* m) noexcept { return static_cast<HashLink const*>(m); }
  static T* memberOf(HashLink const* l) noexcept { return const_cast<T*>(static_cast<T const*>(l)); }

 private:
  static HashLink* link(T* m) noexcept { return static_cast<HashLink*>(m); }
  static HashLink const* link(T const* m) noexcept { return static_cast<HashLink const*>(m); }
  static T* of(HashLink* l) noexcept { return static_cast<T*>(l); }
  static T const* of(HashLink const* l) noexcept { return static_cast<T const*>(l); }
  HashMapGeneric core_;
};

}  // namespace Kiv
