// The value layer of the attribute log: Kiv::NboAttrLog::In reads typed values from the bytes of one
// record, and Kiv::NboAttrLog::Encoder appends them to a byte buffer, in network byte order, as
// ATTRLOG.md beside this file describes them. Neither knows of headers or framing.
//
//   Kiv::Ptr<Kiv::NboAttrLog::In> in = new Kiv::NboAttrLog::In(bytes);
//   in->entityIs(42, moxStatus);          // what entity id 42 on the log stands for
//   Kiv::String8 name = in->nextString();
//   uint32_t offset = in->nextU32();
//   Kiv::Ptr<Kiv::Entity> status = in->nextEntity();   // 42: moxStatus; 0: null
//
// Every read is bounded by the bytes the record has. A read that would run past them raises
// Kiv::RangeException ("attribute log record ends early ...") and leaves the position where the
// read started; so does a malformed value. A record is untrusted input: a length is believed only
// as far as the bytes are there.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <hwmox/platform/kiv/attrlog/BigEndian.h>
#include <hwmox/platform/kiv/attrlog/ByteBuffer.h>
#include <hwmox/platform/kiv/Entity.h>
#include <hwmox/platform/kiv/EntityCast.h>
#include <hwmox/platform/kiv/attrlog/WireFormat.h>

namespace Kiv {

namespace NboAttrLog {

// Appends values to a byte buffer it does not own, most significant byte first:
//
//   std::vector<uint8_t> bytes;
//   Kiv::NboAttrLog::Encoder out(bytes);
//   out.string("fr1");   // 00 00 00 03 66 72 31
//   out.u32(0x10);       // 00 00 00 10
class Encoder {
 public:
  explicit Encoder(std::vector<uint8_t>& bytes) noexcept : vector_(&bytes) {}
  // Onto a connection's buffer, where every value is stored in place, inline.
  explicit Encoder(ByteBuffer& bytes) noexcept : buffer_(&bytes) {}
  // Into room the caller has made, at least 8 bytes past the start of every number written: for
  // the values whose encoding has one size, written in place with nothing asked (no text).
  explicit Encoder(uint8_t* at) noexcept : at_(at) {
    // Never null, so that an inlined put() keeps its store alone.
    if (!at) __builtin_unreachable();
  }

  void u8(uint8_t v) { put(v, 1); }
  void u16(uint16_t v) { put(v, 2); }
  void u32(uint32_t v) { put(v, 4); }
  void u64(uint64_t v) { put(v, 8); }
  void boolean(bool v) { put(v ? 1 : 0, 1); }
  // The IEEE 754 bits, as a u64.
  void real(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
  }
  // A u32 length, then the bytes. Raises RangeException for a text longer than a u32 can say.
  // Inline for the common text, a name of a few bytes onto a buffer with room for it: the length,
  // the buffer grown and the bytes copied without a call.
  [[gnu::always_inline]] void string(std::string_view v) {
    std::size_t const n = v.size();
    if (ByteBuffer* const b = buffer_; b && n - 1 < kInlineText && b->capacity() - b->size() >= sizeof(uint32_t) + n)
        [[likely]] {
      uint8_t* const at = b->end();
      BigEndian::store<uint32_t>(at, static_cast<uint32_t>(n));
      b->grownBy(sizeof(uint32_t) + n);
      copyShort(at + sizeof(uint32_t), v.data(), n);
      return;
    }
    stringElsewhere(v);
  }
  // An entity by the id the log knows it under; 0 for null.
  void entityId(EntityId id) { u64(id); }

  // The vector an encoder made on one writes to.
  std::vector<uint8_t>& bytes() const noexcept {
    assert(vector_ && "the bytes of an encoder onto a vector");
    return *vector_;
  }
  std::size_t size() const noexcept {
    assert(!at_ && "the size of an encoder onto a buffer or a vector");
    return buffer_ ? buffer_->size() : vector_->size();
  }
  // Where the next byte of an encoder into room goes.
  uint8_t* at() const noexcept { return at_; }

 private:
  // The n low bytes of v, most significant first.
  [[gnu::always_inline]] void put(uint64_t v, std::size_t n) {
    // (The buffer by a copy of the pointer, which the store cannot be taken to change.)
    if (ByteBuffer* const b = buffer_; b && b->capacity() - b->size() >= 8) [[likely]] {
      // One word stored whole; the bytes past n are not part of the buffer (yet).
      BigEndian::store<uint64_t>(b->end(), v << (8 * (8 - n)));
      b->grownBy(n);
      return;
    }
    if (uint8_t* const p = at_) {
      BigEndian::store<uint64_t>(p, v << (8 * (8 - n)));
      at_ = p + n;
      return;
    }
    putElsewhere(v, n);
  }
  // put() onto a buffer that grows first, or onto a vector: out of line, so that a caller whose
  // last act is a put keeps nothing across a call (an encode hook then saves no registers).
  [[gnu::noinline]] void putElsewhere(uint64_t v, std::size_t n);
  // The texts string() writes inline: 1 to 16 bytes.
  static constexpr std::size_t kInlineText = 16;
  // The n bytes of s into d (n from 1 to kInlineText) as at most two overlapping copies of a word
  // or half of one, or three single bytes.
  template <class W>
  [[gnu::always_inline]] static void copyOverlapping(uint8_t* d, char const* s, std::size_t n) {
    W first, last;
    std::memcpy(&first, s, sizeof first);
    std::memcpy(&last, s + n - sizeof last, sizeof last);
    std::memcpy(d, &first, sizeof first);
    std::memcpy(d + n - sizeof last, &last, sizeof last);
  }
  [[gnu::always_inline]] static void copyShort(uint8_t* d, char const* s, std::size_t n) {
    if (n >= 8) {
      copyOverlapping<uint64_t>(d, s, n);
    } else if (n >= 4) {
      copyOverlapping<uint32_t>(d, s, n);
    } else {
      d[0] = static_cast<uint8_t>(s[0]);
      d[n - 1] = static_cast<uint8_t>(s[n - 1]);
      d[n / 2] = static_cast<uint8_t>(s[n / 2]);
    }
  }
  // string() of any other text: an empty one, a longer one, one the buffer has no room for (it
  // grows), one too long, or onto a vector.
  [[gnu::noinline]] void stringElsewhere(std::string_view v);

  ByteBuffer* buffer_ = nullptr;
  std::vector<uint8_t>* vector_ = nullptr;
  uint8_t* at_ = nullptr;
};

class In : public PtrInterface {
 public:
  explicit In(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), data_(bytes_.data()), size_(bytes_.size()) {}
  explicit In(std::string_view bytes)
      : bytes_(bytes.begin(), bytes.end()), data_(bytes_.data()), size_(bytes_.size()) {}
  In(void const* data, std::size_t size)
      : bytes_(static_cast<uint8_t const*>(data), static_cast<uint8_t const*>(data) + size),
        data_(bytes_.data()),
        size_(bytes_.size()) {}
  In(In const&) = delete;
  In& operator=(In const&) = delete;

  uint8_t nextU8();
  // The same readers under the names the stream adapters use.
  double nextdouble() { return nextDouble(); }
  EntityId nextEntityId() { return nextU64(); }
  // Skips n bytes of the record.
  void nextBytes(std::size_t n);
  uint16_t nextU16();
  uint32_t nextU32() { return static_cast<uint32_t>(word<uint32_t>("u32")); }
  uint64_t nextU64() { return word<uint64_t>("u64"); }
  // One byte, 0 or 1; any other byte is malformed.
  bool nextbool();
  // The IEEE 754 bits of a double, as a u64.
  double nextDouble() {
    uint64_t const bits = word<uint64_t>("double");
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  Seconds nextSeconds() { return nextDouble(); }
  // A u32 length, then that many bytes.
  String8 nextString();
  // The same bytes in place, without a text made of them: good until the next record (or
  // kivRecordDone), and until an id of the record is overwritten.
  std::string_view nextStringBytes() {
    uint32_t const length = nextU32();
    if (length > remaining()) [[unlikely]]
      refuseText(length);
    std::string_view const bytes(reinterpret_cast<char const*>(data_ + position_), length);
    position_ += length;
    return bytes;
  }
  // A text of bytes as nextString makes it (from the memo, when the input has one).
  String8 text(std::string_view bytes) const;
  // A u64 entity id, resolved through the entities this input knows (entityIs). 0 gives null; an
  // id it does not know raises AttrLogEntityException.
  Ptr<Entity> nextEntity();
  // The same, checked for its class: an entity that is not a T raises AttrLogEntityException
  // "Entity is the wrong type"; the position is then behind the id.
  template <class T>
  Ptr<T> nextEntity() {
    Ptr<Entity> const e = nextEntity();
    if (!e) return nullptr;
    T* const t = entityCast<std::remove_const_t<T>>(e.ptr());
    if (!t) throw AttrLogEntityException("Entity is the wrong type");
    return Ptr<T>(t);
  }

  void entityIs(EntityId id, Ptr<Entity> const& entity);
  void entityDel(EntityId id) { entities_.erase(id); }

  std::size_t position() const { return position_; }
  // Raises as a read would when fewer than n bytes are left, moving nothing.
  void require(std::size_t n, char const* what) const { need(n, what); }
  // Back to an earlier position: a reader of a value made of several fields that fails part way
  // leaves the input where the value started.
  void rewind(std::size_t to) {
    if (to <= position_) position_ = to;
  }
  std::size_t size() const { return size_; }
  std::size_t remaining() const { return size_ - position_; }

  // Enum values that a reader met and that its enum does not know; the raw numbers are kept.
  uint32_t unknownEnums() const { return unknownEnums_; }
  void unknownEnumsInc(uint32_t n) { unknownEnums_ += n; }

  // Makes the bytes of a new record the input, read from its start (a connection's input log
  // holds one record at a time).
  uint8_t const* kivData() const { return data_; }
  // Writes id over the eight bytes at position at of the record, big-endian, as nextEntityId()
  // reads them (the record is one buffer, so nothing wraps). The read position stays; eight bytes
  // that do not lie within the record raise RangeException and change nothing.
  void kivEntityIdOverwriteAt(std::size_t at, EntityId id);
  void kivPositionIs(std::size_t p) { position_ = p <= size_ ? p : size_; }
  void kivRecordIs(uint8_t const* data, std::size_t size) {
    bytes_.assign(data, data + size);
    data_ = bytes_.data();
    size_ = size;
    position_ = 0;
  }
  // The same without a copy: the input reads the caller's bytes, which must stand until the next
  // record (or kivRecordDone). Overwriting an id copies them first.
  void kivRecordViewIs(uint8_t const* data, std::size_t size) {
    data_ = data;
    size_ = size;
    position_ = 0;
  }
  // Texts read from now on come from memo (shared with the same text read before), or are made
  // afresh when memo is null. The memo must outlast its use here.
  void kivTextMemoIs(TextMemo* memo) { texts_ = memo; }
  // No record: what a view pointed into may go. Nothing is read through data_ with no bytes left,
  // so it is set again by the next record only (the copy, if one was taken, stays for it).
  void kivRecordDone() {
    size_ = 0;
    position_ = 0;
  }

 protected:
  // The entity an id names; an input of a connection asks its connection instead of its own table.
  virtual Ptr<Entity> kivEntityOf(EntityId id) const;

 private:
  // Reads n bytes big-endian; raises, without moving, when fewer are left.
  uint64_t bigEndian(std::size_t n, char const* what);
  // The same for a whole word, inline; the refusal is not.
  template <class T>
  T word(char const* what) {
    if (size_ - position_ < sizeof(T)) [[unlikely]]
      refuseShort(sizeof(T), what);
    T const v = BigEndian::load<T>(data_ + position_);
    position_ += sizeof(T);
    return v;
  }
  void need(std::size_t n, char const* what) const {
    if (n > remaining()) [[unlikely]]
      refuseShort(n, what);
  }
  [[noreturn]] void refuseShort(std::size_t n, char const* what) const;
  // A text's length past the record's end, read just now: back to the length, and raises.
  [[noreturn]] void refuseText(uint32_t length);

  // The record's own copy, unless the input reads a view of the caller's bytes.
  std::vector<uint8_t> bytes_;
  uint8_t const* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  std::unordered_map<EntityId, Ptr<Entity>> entities_;
  uint32_t unknownEnums_ = 0;
  TextMemo* texts_ = nullptr;
};

}  // namespace NboAttrLog
}  // namespace Kiv
