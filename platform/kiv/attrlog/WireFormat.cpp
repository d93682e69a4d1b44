// The decoders of the wire format's fixed parts, and whole frames for bodies composed apart.
#include <hwmox/platform/kiv/attrlog/WireFormat.h>

#include <algorithm>

#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv::NboAttrLog {

std::vector<uint8_t> frameOf(std::vector<uint8_t> const& body) {
  std::vector<uint8_t> f(kFrameLengthSize + body.size());
  BigEndian::store<uint32_t>(f.data(), static_cast<uint32_t>(body.size()));
  std::copy(body.begin(), body.end(), f.begin() + kFrameLengthSize);
  return f;
}

bool decodeHello(uint8_t const* body, std::size_t size, Hello& out) {
  if (size != kHelloSize || body[HelloField::kKind] != static_cast<uint8_t>(FrameKind::kHello)) return false;
  out.magic = BigEndian::load<uint32_t>(body + HelloField::kMagic);
  out.version = body[HelloField::kVersion];
  out.side = body[HelloField::kSide];
  return true;
}

namespace detail {

void refuseShortRecord(std::size_t size) {
  throwRangeException(format("attribute log record of %zu bytes is shorter than its header", size));
}

void refuseRecordFlags(AttributeId attr, uint8_t flags) {
  throwRangeException(format("attribute log record %d has flags 0x%x", attr, flags));
}

void refuseRecordAttribute(AttributeId attr) {
  throwRangeException(format("attribute log record names attribute %d, which no attribute has", attr));
}

void refuseRecordLength(uint8_t const* body, std::size_t size) {
  // Read again here, so that the header's fields stay out of memory on the way that takes them.
  EntityId entity;
  AttributeId attr;
  decodeTarget(body, entity, attr);
  bool const variable = (body[RecordField::kFlags] & kVariableLengthFlag) != 0;
  uint32_t const fixed = BigEndian::load<uint32_t>(body + RecordField::kFixedLength);
  throwRangeException(format("attribute log record %d says %s length %u and has %zu payload bytes", attr,
                             variable ? "variable" : "fixed", fixed, size - kRecordHeaderSize));
}

}  // namespace detail

std::vector<uint8_t> recordFrame(MsgHeader const& h, std::vector<uint8_t> const& payload) {
  std::vector<uint8_t> body(kRecordHeaderSize);
  encodeRecordHeader(body.data(), h);
  body.insert(body.end(), payload.begin(), payload.end());
  return frameOf(body);
}

Marker decodeMarker(uint8_t const* body, std::size_t size) {
  if (size != kMarkerSize) {
    throwRangeException(format("attribute log transaction marker of %zu bytes, not %zu", size, kMarkerSize));
  }
  Marker m;
  decodeTarget(body, m.entityId, m.attrId);
  m.type = body[MarkerField::kType];
  m.n = BigEndian::load<uint32_t>(body + MarkerField::kCount);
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
