// Reading attribute-log records.
#include <hwmox/platform/kiv/attrlog/AttrLog.h>

#include <cstring>

#include <hwmox/platform/kiv/Text.h>

namespace Kiv::NboAttrLog {

// Holds the encoder's paths for output to a buffer or a vector, and the reader that takes values
// back out of a record. The encoder writes to buffer_ when it is set and to vector_ otherwise,
// numbers in big-endian order. The reader moves position_ over data_, checking the bytes left
// before it advances. Entity references travel as ids, which nextEntity resolves through
// entities_, so entityIs must have entered an entity before a record naming it is read.
void Encoder::putElsewhere(uint64_t v, std::size_t n) {
  if (buffer_) {
    // The store always writes 8 bytes, hence room for 8 even when n is less. The shift brings the
    // low n bytes to the front: 0x1234 with n = 2 moves up 48 bits and is stored as 12 34 and six
    // zero bytes, of which grownBy keeps two. n must be 1 to 8, as a shift by 64 is undefined.
    BigEndian::store<uint64_t>(buffer_->reserveMore(8), v << (8 * (8 - n)));
    buffer_->grownBy(n);
    return;
  }
  if (n == 1) {
    vector_->push_back(static_cast<uint8_t>(v));
  } else {
    BigEndian::append(*vector_, v, n);
  }
}

void Encoder::stringElsewhere(std::string_view v) {
  assert(!at_ && "a text goes onto a buffer or a vector, never into room made for a number");
  std::size_t const n = v.size();
  // The length prefix has 32 bits, so a longer text is refused before anything is written.
  if (n > UINT32_MAX) throwRangeException(format("attribute log text of %zu bytes is too long", n));
  if (buffer_) {
    // The length and the bytes in the room asked for once.
    uint8_t* const at = buffer_->reserveMore(sizeof(uint32_t) + n);
    BigEndian::store<uint32_t>(at, static_cast<uint32_t>(n));
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n != 0) std::memcpy(at + sizeof(uint32_t), v.data(), n);
    buffer_->grownBy(sizeof(uint32_t) + n);
    return;
  }
  u32(static_cast<uint32_t>(n));
  vector_->insert(vector_->end(), v.begin(), v.end());
}

void In::refuseShort(std::size_t n, char const* what) const {
  throwRangeException(format("attribute log record ends early: %s needs %zu bytes at offset %zu, %zu left", what, n,
                             position_, remaining()));
}

uint64_t In::bigEndian(std::size_t n, char const* what) {
  need(n, what);
  uint8_t const* p = data_ + position_;
  position_ += n;
  return BigEndian::loadN(p, n);
}

uint8_t In::nextU8() { return static_cast<uint8_t>(bigEndian(1, "u8")); }
uint16_t In::nextU16() { return static_cast<uint16_t>(bigEndian(2, "u16")); }

void In::kivEntityIdOverwriteAt(std::size_t at, EntityId id) {
  // Testing at against size_ first keeps the subtraction from wrapping. In a record of 20 bytes,
  // 12 is the last offset accepted.
  if (at > size_ || size_ - at < 8) {
    throwRangeException(format("no entity id at offset %zu of a record of %zu bytes", at, size_));
  }
  if (data_ != bytes_.data()) {
    // A view of the caller's bytes: the record's own copy takes the id.
    bytes_.assign(data_, data_ + size_);
    data_ = bytes_.data();
  }
  BigEndian::store<uint64_t>(bytes_.data() + at, id);
}

bool In::nextbool() {
  need(1, "bool");
  uint8_t const b = data_[position_];
  // Raised before position_ moves, so the offset reported is that of the bad byte.
  if (b > 1) throwRangeException(format("attribute log bool at offset %zu is %u, not 0 or 1", position_, b));
  ++position_;
  return b == 1;
}

void In::refuseText(uint32_t length) {
  // The length has been read by now; stepping back makes the reported offset that of the text's
  // start. The 4 taken off below leaves the length itself out of the bytes left.
  position_ -= sizeof(uint32_t);
  throwRangeException(format("attribute log record ends early: text of %u bytes at offset %zu, %zu left", length,
                             position_, remaining() - 4));
}

String8 In::text(std::string_view bytes) const { return texts_ ? texts_->text(bytes) : String8(bytes); }

String8 In::nextString() { return text(nextStringBytes()); }

void In::nextBytes(std::size_t n) {
  need(n, "bytes");
  position_ += n;
}

Ptr<Entity> In::nextEntity() {
  std::size_t const start = position_;
  EntityId const id = nextU64();
  // Id 0 stands for a null reference; its bytes stay consumed.
  if (id == 0) return nullptr;
  try {
    return kivEntityOf(id);
  } catch (...) {
    // An unknown id leaves the position at the id again, so the same read can be repeated once
    // entityIs has supplied the entity.
    position_ = start;
    throw;
  }
}

Ptr<Entity> In::kivEntityOf(EntityId id) const {
  auto it = entities_.find(id);
  if (it == entities_.end()) {
    throw AttrLogEntityException(
        format("attribute log names entity id %llu, which is not known", static_cast<unsigned long long>(id)));
  }
  return it->second;
}

void In::entityIs(EntityId id, Ptr<Entity> const& entity) {
  // nextEntity reads 0 as null before any lookup, so an entity entered under it could never be
  // found there.
  if (id == 0) throwRangeException("entity id 0 names no entity");
  if (!entity) {
    entities_.erase(id);
    return;
  }
  // An id already known is rebound to the new entity.
  entities_[id] = entity;
}

}  // namespace Kiv::NboAttrLog
