// The output side of the attribute log: Kiv::NboAttrLog::Out writes records onto a connection, in
// the framing that ATTRLOG.md beside this file describes.
//
// A record is a header, transaction token 1, the payload, transaction token 3:
//
//   Kiv::NboAttrLog::MsgHeader h{id, 259, true, 0, 0, false};
//   out->nextHeaderIs(h);
//   out << Kiv::NboAttrLog::TransactToken::kBegin << rate << Kiv::NboAttrLog::TransactToken::kEnd;
//
// Between its header and token 3 the record is staged: none of it reaches the peer. A writer that
// starts again (a new header while a record is staged) discards the staged one; so does
// kivRecordDiscard(). Token 3 commits it as one frame. A fixed-length record whose payload is not
// its fixed length is refused (InternalException) and discarded.
#pragma once

#include <cstddef>
#include <cstdint>

#include <hwmox/platform/kiv/attrlog/AttrLog.h>
#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/attrlog/WireFormat.h>

namespace Kiv {

class AttrLogConnection;

// A record was interrupted because the runtime had to write another one first (the announcement
// of an entity the record names): the record is discarded and must be written again from its
// header.
class AttrLogRecordException : public Exception {
 public:
  using Exception::Exception;
};

// An entity named by a record has no id on the log yet.
class EntityIdUnavailableException : public Exception {
 public:
  using Exception::Exception;
};

// The sender's place in a text that travels in pieces: the text as it was when sending began and
// an offset into it. At its end when the offset is negative or not below the text's length.
struct TextPosition {
  String8 text;
  int32_t offset = 0;
  bool atEnd() const { return offset < 0 || static_cast<std::size_t>(offset) >= text.size(); }
};

// The receiver's collection of a text's pieces: what has arrived, the length the text will have,
// and the position: 0 once the text is complete (or before anything arrived), else the bytes
// collected so far.
struct TextCollector {
  std::string text;
  uint32_t total = 0;
  int32_t position = 0;
};

namespace NboAttrLog {

class Demuxer;

enum class TransactToken : uint8_t { kBegin = 1, kEnd = 3 };

// A type's full name as it travels in an orphan record.
struct TypeId {
  String8 name;
};

class Out : public PtrInterface {
 public:
  explicit Out(AttrLogConnection* connection) : connection_(connection) {}

  void nextHeaderIs(MsgHeader const& header);
  void tokenIs(TransactToken token);
  // The header and token 1 in one call (nextHeaderIs, then tokenIs(kBegin)): the payload follows.
  void recordBegin(MsgHeader const& header);
  // Opens payload section n of the record (orphan records); sections go in ascending order.
  void currentPayloadSectionIs(uint8_t n);
  void bytesIs(void const* data, std::size_t size);
  void bigEndianIs(uint64_t v, int bytes);
  // The writer of the record's payload, for value codecs: appends to the staged record.
  Encoder payload();
  // A transaction marker of a collection: type 0 begin, 1 abort, 2 end. Not inside a record.
  void transactionMarkerIs(EntityId entity, AttributeId attr, uint8_t type, uint32_t n);
  // A value's record in one go, for a change on a log that takes it at once: the header and
  // token 1, then the payload's writer, then the end, which commits the record (false, having
  // discarded it, when a fixed-length payload is not its length or a frame would be too long).
  // Only while no record is staged.
  void kivValueRecordBegin(EntityId entity, AttributeId attr, bool variableLength, uint32_t fixedLength);
  bool kivValueRecordEnd();
  // A record the caller appended to the connection's stage whole (a value's record composed at
  // once, only while no record is staged): counted, and committed by the caller.
  void kivRecordAppended() { ++records_; }
  // A record the caller composes on the connection's stage itself from start: open as recordBegin
  // leaves one (a writer that must discard it, one announcing an entity the record names first,
  // finds it), until kivRecordHandedBack gives it back to the caller, who commits it
  // (kivRecordAppended) or drops it. Only while no record is staged.
  void kivRecordOpenAt(std::size_t start) {
    recordStart_ = start;
    section_ = 0;
    state_ = State::kPayload;
  }
  void kivRecordHandedBack() { state_ = State::kIdle; }
  // Drops the record being staged, if any.
  void kivRecordDiscard();
  bool recordOpen() const { return state_ != State::kIdle; }

  // Room for one more record: the connection's buffer is below its soft limit.
  bool hasSufficientBuffer() const;
  std::size_t freeSpace() const;
  virtual uint32_t maxMessageSize() const { return 32768; }
  // The input log of the same connection, and the peer's name.
  Ptr<In> reverseLog() const;
  String8 peerName() const;
  Demuxer* demux() const;
  AttrLogConnection* connection() const { return connection_; }
  void kivConnectionIs(AttrLogConnection* c) { connection_ = c; }
  // Records committed so far.
  uint64_t records() const { return records_; }

 private:
  enum class State { kIdle, kHeader, kPayload };
  ByteBuffer& stage() const;
  // Appends a record's frame length (0 until it ends) and header to b, and remembers them.
  void stageHeader(ByteBuffer& b, MsgHeader const& h);
  void closeSection();

  AttrLogConnection* connection_;
  State state_ = State::kIdle;
  MsgHeader header_;
  std::size_t recordStart_ = 0;
  std::size_t payloadStart_ = 0;
  std::size_t sectionStart_ = 0;
  uint8_t section_ = 0;
  uint64_t records_ = 0;
};

Ptr<Out> const& operator<<(Ptr<Out> const& out, TransactToken token);
Ptr<Out> const& operator<<(Ptr<Out> const& out, bool v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned char v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned short v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned int v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, int v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned long v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, unsigned long long const& v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, double const& v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, String8 const& v);
Ptr<Out> const& operator<<(Ptr<Out> const& out, TypeId const& v);
// One piece of a text from p, advancing p past it.
Ptr<Out> const& operator<<(Ptr<Out> const& out, TextPosition& p);

// Reads one piece (the rest of the record) into c. A piece that does not continue the text being
// collected, a text longer than kMaxText, or a piece past the text's length raises RangeException
// and leaves c as it was; a piece at offset 0 starts the text afresh.
Ptr<In> const& operator>>(Ptr<In> const& in, TextCollector& c);

}  // namespace NboAttrLog
}  // namespace Kiv
