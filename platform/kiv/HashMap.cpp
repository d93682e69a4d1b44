// The untyped core of the keyed hash collections.
#include <hwmox/platform/kiv/HashMap.h>

#include <cassert>
#include <cstring>

namespace Kiv {

HashMapGeneric::~HashMapGeneric() { delete[] buckets_; }

void HashMapGeneric::newMemberG(HashLink* m, uint32_t hash) {
  // A link is in one map at most: inserted twice, it would close a loop in its bucket chain.
  assert(!m->kivInMap && "hash link used twice");
  if (!buckets_) {
    buckets_ = new HashLink*[kInitialBuckets]();
    bucketCount_ = kInitialBuckets;
    shift_ = 32 - 3;
  } else if (size_ + 1 > bucketCount_) {
    grow();
  }
  m->kivHash = hash;
  m->kivSerial = nextSerial_++;
  m->kivInMap = true;
  // The newest serial is the largest: the member goes after every member of equal hash.
  HashLink** at = &buckets_[bucketOf(hash)];
  while (*at && (*at)->kivHash <= hash) at = &(*at)->kivNextInBucket;
  m->kivNextInBucket = *at;
  *at = m;
  ++size_;
  ++version_;
}

void HashMapGeneric::deleteMember(HashLink* m) noexcept {
  if (!m->kivInMap || !buckets_) return;
  for (HashLink** at = &buckets_[bucketOf(m->kivHash)]; *at; at = &(*at)->kivNextInBucket) {
    if (*at != m) continue;
    *at = m->kivNextInBucket;
    m->kivNextInBucket = nullptr;
    m->kivInMap = false;
    --size_;
    ++version_;
    return;
  }
}

HashLink* HashMapGeneric::findNextG(uint32_t hash, uint64_t serial) const noexcept {
  if (!buckets_) return nullptr;
  uint32_t const b = bucketOf(hash);
  for (HashLink* l = buckets_[b]; l; l = l->kivNextInBucket) {
    if (!before(l, hash, serial) && !(l->kivHash == hash && l->kivSerial == serial)) return l;
  }
  return findNextBucket(b + 1);
}

HashLink* HashMapGeneric::findNextBucket(uint32_t b) const noexcept {
  if (!buckets_) return nullptr;
  for (; b < bucketCount_; ++b) {
    if (buckets_[b]) return buckets_[b];
  }
  return nullptr;
}

HashLink* HashMapGeneric::findNextG(HashLink const* m, int32_t* bucket) const noexcept {
  HashLink* n = m ? findNextG(m->kivHash, m->kivSerial) : first();
  *bucket = n ? static_cast<int32_t>(bucketOf(n->kivHash)) : -1;
  return n;
}

HashLink* HashMapGeneric::findNextBucket(int32_t* bucket) const noexcept {
  if (*bucket < 0 || !buckets_) {
    *bucket = -1;
    return nullptr;
  }
  for (uint32_t b = static_cast<uint32_t>(*bucket) + 1; b < bucketCount_; ++b) {
    if (buckets_[b]) {
      *bucket = static_cast<int32_t>(b);
      return buckets_[b];
    }
  }
  *bucket = -1;
  return nullptr;
}

void HashMapGeneric::grow() {
  uint32_t const count = bucketCount_ * 2;
  auto** fresh = new HashLink*[count];
  uint32_t const shift = shift_ - 1;
  // Bucket b splits into 2b and 2b + 1 by the next bit of the hash. Its chain is sorted by hash,
  // so the members of 2b are a prefix of it and those of 2b + 1 the rest: cutting each chain once
  // keeps every new chain sorted, with nothing allocated beside the new array.
  for (uint32_t b = 0; b < bucketCount_; ++b) {
    HashLink** at = &buckets_[b];
    while (*at && ((*at)->kivHash >> shift) == 2 * b) at = &(*at)->kivNextInBucket;
    fresh[2 * b] = at == &buckets_[b] ? nullptr : buckets_[b];
    fresh[2 * b + 1] = *at;
    *at = nullptr;
  }
  delete[] buckets_;
  buckets_ = fresh;
  bucketCount_ = count;
  shift_ = shift;
}

}  // namespace Kiv
