// Writing attribute-log records: staging, framing, sections, text pieces.
#include <hwmox/platform/kiv/attrlog/AttrLogOut.h>

#include <algorithm>
#include <cassert>
#include <cstring>

#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv::NboAttrLog {

namespace {

// Builds attribute-log records in place in the connection's staging buffer and hands each one over
// as a finished frame. A record moves from idle through header to payload and back to idle, and
// the writers check that state before they append. The frame length, and the length of a numbered
// section, are staged as room first and filled in by patch32 once the bytes behind them are known.
// Discarding cuts the buffer back to where the record began. The stream operators map C++ values
// onto these writers, and the text operators send and collect a long text in pieces, one per
// record.
void patch32(ByteBuffer& b, std::size_t at, uint32_t v) { BigEndian::store<uint32_t>(b.data() + at, v); }

}  // namespace

ByteBuffer& Out::stage() const {
  if (!connection_ || connection_->closed()) throwInternalException("attribute log output is closed");
  return connection_->kivStage();
}

void Out::stageHeader(ByteBuffer& b, MsgHeader const& h) {
  recordStart_ = b.size();
  // The frame's length (0 until the record ends) and the header, composed where they go in the
  // buffer, each field stored whole.
  constexpr std::size_t kSize = kFrameLengthSize + kRecordHeaderSize;
  uint8_t* const frame = b.reserveMore(kSize);
  BigEndian::store<uint32_t>(frame, 0);
  encodeRecordHeader(frame + kFrameLengthSize, h);
  b.grownBy(kSize);
  header_ = h;
  // Section 0 means none is open yet. It also keeps closeSection from using a sectionStart_ left
  // behind by a record discarded in mid-section.
  section_ = 0;
}

void Out::nextHeaderIs(MsgHeader const& h) {
  ByteBuffer& b = stage();
  // A writer that starts again replaces what it staged before.
  if (state_ != State::kIdle) kivRecordDiscard();
  stageHeader(b, h);
  state_ = State::kHeader;
}

void Out::recordBegin(MsgHeader const& h) {
  ByteBuffer& b = stage();
  // The discard has to come before stageHeader, which overwrites recordStart_, the offset the
  // buffer is cut back to.
  if (state_ != State::kIdle) kivRecordDiscard();
  stageHeader(b, h);
  payloadStart_ = b.size();
  state_ = State::kPayload;
}

// Goes to the connection directly, without the checks in stage(), so the caller must already hold
// a connection.
void Out::kivValueRecordBegin(EntityId entity, AttributeId attr, bool variableLength, uint32_t fixedLength) {
  ByteBuffer& b = connection_->kivStage();
  assert(state_ == State::kIdle && "a value record begun while another is staged");
  stageHeader(b, MsgHeader{entity, attr, variableLength, variableLength ? 0 : fixedLength, 0, false});
  payloadStart_ = b.size();
  state_ = State::kPayload;
}

// Reports a bad length by returning false where token 3 throws. It closes no section, so it suits
// payloads written without sections.
bool Out::kivValueRecordEnd() {
  ByteBuffer& b = connection_->kivStage();
  std::size_t const payload = b.size() - payloadStart_;
  // The frame length counts the header and payload but not its own length field.
  std::size_t const frame = b.size() - recordStart_ - kFrameLengthSize;
  if ((!header_.variableLength && payload != header_.fixedLength) || frame > kMaxFrame) {
    kivRecordDiscard();
    return false;
  }
  patch32(b, recordStart_, static_cast<uint32_t>(frame));
  state_ = State::kIdle;
  ++records_;
  connection_->kivRecordCommitted();
  return true;
}

void Out::tokenIs(TransactToken token) {
  ByteBuffer& b = stage();
  if (token == TransactToken::kBegin) {
    if (state_ != State::kHeader) throwInternalException("attribute log token 1 without a record header");
    // Nothing can be appended between the header and token 1, since the writers demand the payload
    // state, so the payload starts right behind the header.
    payloadStart_ = b.size();
    state_ = State::kPayload;
    return;
  }
  if (state_ != State::kPayload) throwInternalException("attribute log token 3 outside a record");
  // A section is normally closed by the next one; the last has no successor, so the end of the
  // record closes it.
  closeSection();
  std::size_t const payload = b.size() - payloadStart_;
  std::size_t const frame = b.size() - recordStart_ - kFrameLengthSize;
  // Section framing counts as payload: each section adds 5 bytes, its number and its u32 length,
  // to what a fixed length must cover.
  if (!header_.variableLength && payload != header_.fixedLength) {
    kivRecordDiscard();
    throwInternalException(format("attribute log record %d has %zu payload bytes for a fixed length of %u",
                                  header_.attrId, payload, header_.fixedLength));
  }
  if (frame > kMaxFrame) {
    // Discarding first leaves the log idle for the next record after the throw. header_ outlives
    // the discard, so the message can still name the attribute.
    kivRecordDiscard();
    throwInternalException(
        format("attribute log record %d of %zu bytes is longer than a frame may be", header_.attrId, frame));
  }
  patch32(b, recordStart_, static_cast<uint32_t>(frame));
  state_ = State::kIdle;
  ++records_;
  connection_->kivRecordCommitted();
}

void Out::currentPayloadSectionIs(uint8_t n) {
  ByteBuffer& b = stage();
  if (state_ != State::kPayload) throwInternalException("attribute log payload section outside a record");
  // Refuses a repeated or descending number, and 0 as well, since section_ starts at 0. Gaps are
  // allowed: 2 then 5 passes.
  if (n <= section_) throwInternalException(format("attribute log payload section %u after section %u", n, section_));
  closeSection();
  b.push_back(n);
  sectionStart_ = b.size();
  // Room for the length, filled in by closeSection. A section 2 holding 6 bytes ends up as 02, 00
  // 00 00 06, then the 6 bytes.
  b.resize(b.size() + sizeof(uint32_t));
  section_ = n;
}

void Out::closeSection() {
  // A sectionStart_ of 0 marks a section already closed. No open section can start there, because
  // its number byte comes before it.
  if (section_ == 0 || sectionStart_ == 0) return;
  ByteBuffer& b = connection_->kivStage();
  // The section's length counts the bytes after its own u32.
  patch32(b, sectionStart_, static_cast<uint32_t>(b.size() - sectionStart_ - sizeof(uint32_t)));
  sectionStart_ = 0;
}

void Out::bytesIs(void const* data, std::size_t size) {
  ByteBuffer& b = stage();
  if (state_ != State::kPayload) throwInternalException("attribute log value written outside a record's payload");
  auto const* p = static_cast<uint8_t const*>(data);
  b.append(p, size);
}

Encoder Out::payload() {
  ByteBuffer& b = stage();
  if (state_ != State::kPayload) throwInternalException("attribute log value written outside a record's payload");
  return Encoder(b);
}

void Out::bigEndianIs(uint64_t v, int bytes) {
  ByteBuffer& b = stage();
  if (state_ != State::kPayload) throwInternalException("attribute log value written outside a record's payload");
  assert(bytes >= 1 && bytes <= 8 && "a big-endian number takes 1 to 8 bytes");
  uint8_t w[8];
  // Shifts the wanted low bytes to the front of the word: 0x0102 in 2 bytes moves up 48 bits and
  // is stored as 01 02 followed by six zeros, of which the first 2 bytes are appended. Higher
  // bytes of v are dropped.
  BigEndian::store<uint64_t>(w, v << (8 * (8 - bytes)));
  b.append(w, static_cast<std::size_t>(bytes));
}

void Out::transactionMarkerIs(EntityId entity, AttributeId attr, uint8_t type, uint32_t n) {
  ByteBuffer& b = stage();
  // A marker is a complete frame of its own; appended inside an open record it would become part
  // of that record's payload.
  if (state_ != State::kIdle) throwInternalException("attribute log transaction marker inside a record");
  if (type >= kMarkerTypes) throwInternalException(format("attribute log transaction type %u", type));
  uint8_t frame[kFrameLengthSize + kMarkerSize];
  BigEndian::store<uint32_t>(frame, kMarkerSize);
  encodeMarker(frame + kFrameLengthSize, Marker{entity, attr, type, n});
  b.append(frame, sizeof frame);
  ++records_;
  connection_->kivRecordCommitted();
}

void Out::kivRecordDiscard() {
  if (state_ == State::kIdle) return;
  state_ = State::kIdle;
  if (!connection_) return;
  ByteBuffer& b = connection_->kivStage();
  // Without the check, a buffer already shorter than recordStart_ would be grown by the resize
  // instead of cut.
  if (recordStart_ <= b.size()) b.resize(recordStart_);
}

bool Out::hasSufficientBuffer() const { return connection_ && !connection_->closed() && connection_->freeSpace() > 0; }

std::size_t Out::freeSpace() const { return connection_ && !connection_->closed() ? connection_->freeSpace() : 0; }

Ptr<In> Out::reverseLog() const { return connection_ ? connection_->in() : nullptr; }

String8 Out::peerName() const { return connection_ ? connection_->peerName() : String8(); }

Demuxer* Out::demux() const { return connection_ ? connection_->demux() : nullptr; }

Ptr<Out> const& operator<<(Ptr<Out> const& out, TransactToken token) {
  out->tokenIs(token);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, bool v) {
  out->bigEndianIs(v ? 1 : 0, 1);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned char v) {
  out->bigEndianIs(v, 1);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned short v) {
  out->bigEndianIs(v, 2);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned int v) {
  out->bigEndianIs(v, 4);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, int v) {
  out->bigEndianIs(static_cast<uint32_t>(v), 4);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned long v) {
  // Always 8 bytes on the wire, even where unsigned long is narrower.
  out->bigEndianIs(v, 8);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned long long const& v) {
  out->bigEndianIs(v, 8);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, double const& v) {
  out->payload().real(v);
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, String8 const& v) {
  if (v.size() > kMaxFrame) throwRangeException("text too long for an attribute log record");
  out->payload().string(v.view());
  return out;
}
Ptr<Out> const& operator<<(Ptr<Out> const& out, TypeId const& v) { return out << v.name; }

Ptr<Out> const& operator<<(Ptr<Out> const& out, TextPosition& p) {
  if (p.text.size() > kMaxText)
    throwRangeException(format("a text of %zu bytes is longer than the log takes", p.text.size()));
  uint32_t const offset = p.offset < 0 ? static_cast<uint32_t>(p.text.size()) : static_cast<uint32_t>(p.offset);
  uint32_t const size = static_cast<uint32_t>(p.text.size());
  // The test for the end keeps size - offset from wrapping. For a 10-byte text, offset 4 leaves at
  // most 6 bytes to send, while offset -1 sends 10, 10 and no bytes.
  uint32_t const piece = offset >= size ? 0 : std::min(kTextPiece, size - offset);
  out->bigEndianIs(size, 4);
  out->bigEndianIs(offset >= size ? size : offset, 4);
  out->bytesIs(p.text.data() + std::min(offset, size), piece);
  // The position moves when the piece is staged, not when the record commits. A writer whose
  // record is discarded must restore the offset to send that piece again.
  p.offset = static_cast<int32_t>(std::min(offset, size) + piece);
  return out;
}

Ptr<In> const& operator>>(Ptr<In> const& in, TextCollector& c) {
  std::size_t const start = in->position();
  uint32_t const total = in->nextU32();
  uint32_t const offset = in->nextU32();
  // The piece has no length of its own; it is whatever remains, so nothing may follow it in the
  // record.
  std::size_t const piece = in->remaining();
  // Rewinds the input to the start of the piece before throwing. The checks that use it all run
  // before c is changed.
  auto fail = [&](String8 const& text) {
    in->kivPositionIs(start);
    throwRangeException(text);
  };
  if (total > kMaxText) fail(format("text of %u bytes is longer than the %u a text may have", total, kMaxText));
  if (piece > kTextPiece)
    fail(format("text piece of %zu bytes is longer than the %u a piece may have", piece, kTextPiece));
  // Testing offset first keeps total - offset from wrapping. With total 10 and offset 8, a piece
  // of 3 is refused because only 2 bytes remain.
  if (offset > total || piece > total - offset) {
    fail(format("text piece of %zu bytes at offset %u runs past the text's %u bytes", piece, offset, total));
  }
  // A later piece needs a text in progress, must start exactly where the collected bytes end and
  // must repeat the same total. With 5 of 10 bytes collected, offset 5 is accepted and offset 3 or
  // 7 refused.
  if (offset != 0 && (c.position == 0 || offset != c.text.size() || total != c.total)) {
    fail(format("text piece at offset %u of %u does not continue the %zu bytes collected", offset, total,
                c.text.size()));
  }
  if (offset == 0) {
    c.text.clear();
    c.total = total;
  }
  std::size_t const at = in->position();
  c.text.append(reinterpret_cast<char const*>(in->kivData()) + at, piece);
  in->nextBytes(piece);
  // Returns to 0 on completion, so a further piece must start at offset 0. With a total of 10, 5
  // collected bytes give 5 and all 10 give 0; an empty text is complete at once.
  c.position = c.text.size() == c.total ? 0 : static_cast<int32_t>(c.text.size());
  return in;
}

}  // namespace Kiv::NboAttrLog
