// The decoders of the wire format's fixed parts, and whole frames for bodies composed apart.
#include "platform/kiv/WireFormat.h"

#include <limits>

#include "platform/kiv/Exception.h"
#include "platform/kiv/Text.h"

namespace Kiv::NboAttrLog {

// Builds whole frames for records and markers and decodes the bodies of hellos, records and
// markers. A frame is a length of kFrameLengthSize bytes, counting the body alone, followed by the
// body; recordFrame and markerFrame fill a body and pass it here for that prefix. The decoders
// take a body without the prefix. decodeHello answers false for a body that is no hello, while the
// other two raise a range exception on malformed input.
std::vector<uint8_t> frameOf(std::vector<uint8_t> const& body) {
  std::vector<uint8_t> f;
  f.reserve(kFrameLengthSize + body.size());
  BigEndian::append(f, body.size(), kFrameLengthSize);
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

bool decodeHello(uint8_t const* body, std::size_t size, Hello& out) {
  // The size is tested first, so a body too short to hold a kind byte is never read. On false, out
  // is left as it was.
  if (size != kHelloSize || body[HelloField::kKind] != static_cast<uint8_t>(FrameKind::kHello)) return false;
  out.magic = BigEndian::load<uint32_t>(body + HelloField::kMagic);
  out.version = body[HelloField::kVersion];
  out.side = body[HelloField::kSide];
  return true;
}

MsgHeader decodeRecordHeader(uint8_t const* body, std::size_t size) {
  if (size < kRecordHeaderSize) {
    throwRangeException(format("attribute log record of %zu bytes is shorter than its header", size));
  }
  MsgHeader h;
  h.entityId = BigEndian::load<uint64_t>(body + RecordField::kEntityId);
  h.attrId = static_cast<AttributeId>(BigEndian::load<uint32_t>(body + RecordField::kAttrId));
  uint8_t const flags = body[RecordField::kFlags];
  // A single bit outside kRecordFlags refuses the record, so no flag is silently dropped.
  if ((flags & ~kRecordFlags) != 0) {
    throwRangeException(format("attribute log record %d has flags 0x%x", h.attrId, flags));
  }
  // A record's id is an attribute's or its negation (a removal): the one id without a negation
  // names neither.
  if (h.attrId == std::numeric_limits<AttributeId>::min()) {
    throwRangeException(format("attribute log record names attribute %d, which no attribute has", h.attrId));
  }
  h.variableLength = (flags & kVariableLengthFlag) != 0;
  h.flag = (flags & kHeaderFlag) != 0;
  h.fixedLength = BigEndian::load<uint32_t>(body + RecordField::kFixedLength);
  h.word = BigEndian::load<uint32_t>(body + RecordField::kWord);
  std::size_t const n = size - kRecordHeaderSize;
  // The header check above keeps n from wrapping below zero. A fixed record must state its exact
  // payload size: with 8 bytes after the header, fixedLength has to be 8. A variable one must
  // state 0, whatever n is.
  if (h.variableLength ? h.fixedLength != 0 : h.fixedLength != n) {
    throwRangeException(format("attribute log record %d says %s length %u and has %zu payload bytes", h.attrId,
                               h.variableLength ? "variable" : "fixed", h.fixedLength, n));
  }
  return h;
}

std::vector<uint8_t> recordFrame(MsgHeader const& h, std::vector<uint8_t> const& payload) {
  std::vector<uint8_t> body(kRecordHeaderSize);
  // The body already has the header's size, so the header is written in place and the payload
  // appended. h is not compared with payload here: a fixedLength that disagrees is refused by
  // decodeRecordHeader.
  encodeRecordHeader(body.data(), h);
  body.insert(body.end(), payload.begin(), payload.end());
  return frameOf(body);
}

Marker decodeMarker(uint8_t const* body, std::size_t size) {
  if (size != kMarkerSize) {
    throwRangeException(format("attribute log transaction marker of %zu bytes, not %zu", size, kMarkerSize));
  }
  Marker m;
  m.entityId = BigEndian::load<uint64_t>(body + MarkerField::kEntityId);
  m.attrId = static_cast<AttributeId>(BigEndian::load<uint32_t>(body + MarkerField::kAttrId));
  m.type = body[MarkerField::kType];
  m.n = BigEndian::load<uint32_t>(body + MarkerField::kCount);
  // Tested after the fields are loaded, so that the message can name the attribute.
  if (m.type >= kMarkerTypes) {
    throwRangeException(format("attribute log transaction marker of type %u for %d", m.type, m.attrId));
  }
  return m;
}

std::vector<uint8_t> markerFrame(Marker const& m) {
  std::vector<uint8_t> body(kMarkerSize);
  encodeMarker(body.data(), m);
  return frameOf(body);
}

}  // namespace Kiv::NboAttrLog
