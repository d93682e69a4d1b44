// The attribute log's wire format, written down once: the frame, and the fixed part of each kind of
// frame (hello, record header, transaction marker), their sizes, where each field lies, one
// encoder and one decoder each. The writer (AttrLogOut.cpp), the reader (AttrLogConnection.cpp),
// the framing (ByteConnection.cpp) and the tests all go through it; ATTRLOG.md beside this file
// describes the same layout in prose.
//
//   frame   := u32 length (1 .. kMaxFrame), then `length` bytes: u8 kind, then the kind's fields
//   hello      u32 kHelloMagic, u8 version, u8 side                              (kHelloSize)
//   record     u64 entity id, i32 attribute id, u8 flags, u32 fixed length, u32 word, payload
//                                                                   (kRecordHeaderSize before it)
//   marker     u64 entity id, i32 attribute id, u8 type, u32 n                   (kMarkerSize)
//
//   uint8_t body[kRecordHeaderSize];
//   encodeRecordHeader(body, MsgHeader{id, 259, false, 8, 0, false});
//   MsgHeader const h = decodeRecordHeader(body, sizeof body + 8);   // the same fields, checked
//
// The encoders write into memory the caller has sized (the sizes are constants); the decoders take
// untrusted bytes and raise RangeException, naming what is wrong, for anything out of form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <hwmox/platform/kiv/attrlog/BigEndian.h>

namespace Kiv {

using AttributeId = int32_t;
// The number by which the log names an entity; 0 names none.
using EntityId = uint64_t;

namespace NboAttrLog {

// ---- frames -----------------------------------------------------------------------------------

// The length in front of every frame, and the longest frame either end accepts.
constexpr std::size_t kFrameLengthSize = 4;
constexpr uint32_t kMaxFrame = 1u << 20;

// What a frame carries (its first byte).
enum class FrameKind : uint8_t { kHello = 1, kRecord = 2, kMarker = 3 };

// A frame whole, for a body that is composed apart: its length, then the body.
std::vector<uint8_t> frameOf(std::vector<uint8_t> const& body);

// ---- hello ------------------------------------------------------------------------------------

constexpr uint32_t kHelloMagic = 0x4b41544c;  // "KATL"
constexpr uint8_t kVersion = 1;
// Kind, magic, version, side.
constexpr std::size_t kHelloSize = 1 + 4 + 1 + 1;

struct Hello {
  uint32_t magic = kHelloMagic;
  uint8_t version = kVersion;
  uint8_t side = 0;
};

namespace HelloField {
constexpr std::size_t kKind = 0;
constexpr std::size_t kMagic = 1;
constexpr std::size_t kVersion = 5;
constexpr std::size_t kSide = 6;
}  // namespace HelloField

inline void encodeHello(uint8_t* body, Hello const& h) {
  body[HelloField::kKind] = static_cast<uint8_t>(FrameKind::kHello);
  BigEndian::store<uint32_t>(body + HelloField::kMagic, h.magic);
  body[HelloField::kVersion] = h.version;
  body[HelloField::kSide] = h.side;
}
// The hello of a frame body of exactly kHelloSize bytes; anything else is not a hello (false).
bool decodeHello(uint8_t const* body, std::size_t size, Hello& out);

// ---- records and markers begin alike: the kind, then what they are about ----------------------

namespace TargetField {
constexpr std::size_t kKind = 0;
constexpr std::size_t kEntityId = 1;
constexpr std::size_t kAttrId = 9;
constexpr std::size_t kEnd = 13;
}  // namespace TargetField

inline void encodeTarget(uint8_t* body, FrameKind kind, EntityId entity, AttributeId attr) {
  body[TargetField::kKind] = static_cast<uint8_t>(kind);
  BigEndian::store<uint64_t>(body + TargetField::kEntityId, entity);
  BigEndian::store<uint32_t>(body + TargetField::kAttrId, static_cast<uint32_t>(attr));
}
inline void decodeTarget(uint8_t const* body, EntityId& entity, AttributeId& attr) {
  entity = BigEndian::load<uint64_t>(body + TargetField::kEntityId);
  attr = static_cast<AttributeId>(BigEndian::load<uint32_t>(body + TargetField::kAttrId));
}

// ---- records ----------------------------------------------------------------------------------

// The header fields of a record, as the stream adapters fill them.
struct MsgHeader {
  EntityId entityId = 0;
  AttributeId attrId = 0;
  bool variableLength = true;
  uint32_t fixedLength = 0;
  uint32_t word = 0;
  bool flag = false;
};

// Where the header's fields lie in a record frame's body.
namespace RecordField {
constexpr std::size_t kFlags = TargetField::kEnd;
constexpr std::size_t kFixedLength = 14;
constexpr std::size_t kWord = 18;
}  // namespace RecordField
// Bytes of a record frame before its payload.
constexpr std::size_t kRecordHeaderSize = RecordField::kWord + 4;
static_assert(kRecordHeaderSize == 1 + 8 + 4 + 1 + 4 + 4);

// The bits of the flags byte; every other bit must be clear.
constexpr uint8_t kVariableLengthFlag = 0x1;
constexpr uint8_t kHeaderFlag = 0x2;
constexpr uint8_t kRecordFlags = kVariableLengthFlag | kHeaderFlag;

inline uint8_t recordFlagsOf(MsgHeader const& h) {
  return static_cast<uint8_t>((h.variableLength ? kVariableLengthFlag : 0) | (h.flag ? kHeaderFlag : 0));
}

// Writes the kind and the header into the first kRecordHeaderSize bytes of body.
inline void encodeRecordHeader(uint8_t* body, MsgHeader const& h) {
  encodeTarget(body, FrameKind::kRecord, h.entityId, h.attrId);
  body[RecordField::kFlags] = recordFlagsOf(h);
  BigEndian::store<uint32_t>(body + RecordField::kFixedLength, h.fixedLength);
  BigEndian::store<uint32_t>(body + RecordField::kWord, h.word);
}

namespace detail {
// Raise RangeException naming what is wrong with a record header.
[[noreturn]] void refuseShortRecord(std::size_t size);
[[noreturn]] void refuseRecordFlags(AttributeId attr, uint8_t flags);
[[noreturn]] void refuseRecordAttribute(AttributeId attr);
// The fixed length of the record frame's body of size bytes disagrees with its payload.
[[noreturn]] void refuseRecordLength(uint8_t const* body, std::size_t size);
}  // namespace detail

// The header of a record frame's body of size bytes (kind included), checked: the body holds a
// whole header, the flags are known, the attribute id is one an attribute or its removal can
// have (a negation: every id but the lowest), and the fixed length agrees with the payload (the
// rest of the body). Read for every record that arrives: the checks inline, the refusals not.
inline MsgHeader decodeRecordHeader(uint8_t const* body, std::size_t size) {
  if (size < kRecordHeaderSize) [[unlikely]]
    detail::refuseShortRecord(size);
  MsgHeader h;
  decodeTarget(body, h.entityId, h.attrId);
  uint8_t const flags = body[RecordField::kFlags];
  if ((flags & ~kRecordFlags) != 0) [[unlikely]]
    detail::refuseRecordFlags(h.attrId, flags);
  if (h.attrId == AttributeId(INT32_MIN)) [[unlikely]]
    detail::refuseRecordAttribute(h.attrId);
  h.variableLength = (flags & kVariableLengthFlag) != 0;
  h.flag = (flags & kHeaderFlag) != 0;
  h.fixedLength = BigEndian::load<uint32_t>(body + RecordField::kFixedLength);
  h.word = BigEndian::load<uint32_t>(body + RecordField::kWord);
  // (The length the form says, chosen without a branch: a variable form says 0.)
  std::size_t const says = h.variableLength ? 0 : size - kRecordHeaderSize;
  if (h.fixedLength != says) [[unlikely]]
    detail::refuseRecordLength(body, size);
  return h;
}

// A record frame whole: the frame's length, the header and the payload.
std::vector<uint8_t> recordFrame(MsgHeader const& h, std::vector<uint8_t> const& payload);

// ---- transaction markers ----------------------------------------------------------------------

struct Marker {
  EntityId entityId = 0;
  AttributeId attrId = 0;
  uint8_t type = 0;  // 0 begin, 1 abort, 2 end
  uint32_t n = 0;
};
constexpr uint8_t kMarkerTypes = 3;

// Where a marker's fields lie in its frame's body.
namespace MarkerField {
constexpr std::size_t kType = TargetField::kEnd;
constexpr std::size_t kCount = 14;
}  // namespace MarkerField
// Kind, entity id, attribute id, type, count.
constexpr std::size_t kMarkerSize = MarkerField::kCount + 4;
static_assert(kMarkerSize == 1 + 8 + 4 + 1 + 4);

inline void encodeMarker(uint8_t* body, Marker const& m) {
  encodeTarget(body, FrameKind::kMarker, m.entityId, m.attrId);
  body[MarkerField::kType] = m.type;
  BigEndian::store<uint32_t>(body + MarkerField::kCount, m.n);
}

// The marker of a frame body of size bytes, checked: exactly kMarkerSize bytes, a known type.
Marker decodeMarker(uint8_t const* body, std::size_t size);

// A marker frame whole, with its length.
std::vector<uint8_t> markerFrame(Marker const& m);

// ---- payload layouts ----------------------------------------------------------------------------

// An orphan record's payload is sections, each a u8 number, a u32 length and that many bytes.
constexpr std::size_t kSectionHeaderSize = 1 + 4;
// A text piece is a u32 length of the whole text, a u32 offset of the piece, then its bytes.
constexpr std::size_t kTextPieceHeaderSize = 4 + 4;
// The most bytes of a text one piece carries, and the longest text a peer may send.
constexpr uint32_t kTextPiece = 16 * 1024;
constexpr uint32_t kMaxText = 1u << 20;

}  // namespace NboAttrLog
}  // namespace Kiv
