// Status trees between two ends in one process, and the record tap.
#include "tests/support/StatusMirror.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"

namespace HwTest {

// Initialisation follows the declaration order in the struct, so refs exists before statusTree
// takes it to build source.
StatusPair::StatusPair(std::size_t devices, std::size_t members, std::size_t references)
    : refs(references), source(statusTree("status", devices, members, refs)) {
  std::tie(a, b) = Kiv::AttrLogConnection::socketPair();
}

void narrow(Kiv::AttrLogConnection& c, std::size_t limit) {
  c.bufferLimitIs(limit);
  int const small = 4096;
  ::setsockopt(c.writeDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
}

void StatusPair::mountReferences(Kiv::AttrLogConnection& c) const { HwTest::mountReferences(c, refs); }

// The outside entities are mounted first because the tree's references name them; with the tree
// first, those records would have to wait for their targets to get an id.
void StatusPair::start() {
  mountReferences(*a);
  a->mount(source);
  pump();
}

void StatusPair::pump() { KivTest::pump(*a, *b); }

void StatusPair::narrow(std::size_t limit) {
  // The qualifier is needed: inside the struct the plain name finds this one-argument member,
  // which hides the free function.
  HwTest::narrow(*a, limit);
  int const small = 4096;
  ::setsockopt(b->readDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
}

Kiv::Ptr<Hardware::Mox::Status> StatusPair::mirror() const {
  return HwMoxTest::mirrorOf<Hardware::Mox::Status>(*b, source->name().str());
}

Kiv::Ptr<Kiv::Entity::KivNboAttrLogSa> StatusPair::adapterOn(Kiv::Entity& e, Kiv::AttrLogConnection& c) {
  return e.kivNboAttrLogSa(c.out());
}

// ---- bytes --------------------------------------------------------------------------------------

namespace {
void put(std::vector<uint8_t>& v, uint64_t x, int n) { Kiv::BigEndian::append(v, x, static_cast<std::size_t>(n)); }
}  // namespace

Bytes& Bytes::u8(uint8_t x) { return put(v, x, 1), *this; }
Bytes& Bytes::u16(uint16_t x) { return put(v, x, 2), *this; }
Bytes& Bytes::u32(uint32_t x) { return put(v, x, 4), *this; }
Bytes& Bytes::u64(uint64_t x) { return put(v, x, 8), *this; }
// A 4-byte length precedes the characters and no terminator follows: text("ab") appends 00 00 00
// 02 61 62.
Bytes& Bytes::text(std::string const& s) {
  put(v, s.size(), 4);
  v.insert(v.end(), s.begin(), s.end());
  return *this;
}

// ---- tap ----------------------------------------------------------------------------------------

RecordTap::RecordTap() {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) throw std::runtime_error("socketpair");
  end = new Kiv::AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), Kiv::AttrLogConnection::Side::kFirst, "tap");
  // This descriptor stays raw and is closed by the destructor, while sv[0] now belongs to the
  // connection. It is made non-blocking because frames() reads until nothing is left, and would
  // otherwise hang on an empty socket.
  peer_ = sv[1];
  ::fcntl(peer_, F_SETFL, ::fcntl(peer_, F_GETFL) | O_NONBLOCK);
  // The peer's hello, so that the end takes what the tap writes.
  namespace Log = Kiv::NboAttrLog;
  std::vector<uint8_t> body(Log::kHelloSize);
  Log::Hello h;
  h.side = 1;
  Log::encodeHello(body.data(), h);
  std::vector<uint8_t> const hello = Log::frameOf(body);
  if (::write(peer_, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size())) {
    throw std::runtime_error("hello");
  }
  // No event loop runs here, so the end is told by hand to read the hello waiting in its socket.
  end->readable();
}

RecordTap::~RecordTap() {
  if (peer_ >= 0) ::close(peer_);
}

std::vector<Frame> RecordTap::frames() {
  std::vector<Frame> out;
  // Each round lets the end write, then reads up to 64 KiB. Reading frees room in the socket, so
  // any round that got bytes is followed by another. The bound on rounds ends the loop even if the
  // connection never settles.
  for (int round = 0; round < 100000; ++round) {
    // Taken before writable(), so that the check below can tell whether this round committed
    // anything.
    uint64_t const committed = end->bytesCommitted();
    end->writable();
    uint8_t buf[65536];
    ssize_t const n = ::read(peer_, buf, sizeof buf);
    if (n > 0) in_.insert(in_.end(), buf, buf + n);
    if (n > 0) continue;
    // Done when nothing is left to write, or nothing more can go (what is owed waits for an
    // entity the peer does not know yet).
    if (!end->wantsWrite() || (end->bytesCommitted() == committed && end->buffered() == 0)) break;
  }
  std::size_t pos = 0;
  namespace Log = Kiv::NboAttrLog;
  while (in_.size() - pos >= Log::kFrameLengthSize) {
    std::size_t const len = Kiv::BigEndian::load<uint32_t>(&in_[pos]);
    // The length excludes its own prefix. If it says 20 and only 12 bytes have arrived, pos stays
    // at the prefix and the partial frame is kept in in_ for the next call.
    if (in_.size() - pos - Log::kFrameLengthSize < len) break;
    uint8_t const* b = &in_[pos + Log::kFrameLengthSize];
    pos += Log::kFrameLengthSize + len;
    // The flag is a member because the hello comes once per connection, not once per call.
    if (!helloSeen_) {
      helloSeen_ = true;
      continue;
    }
    Frame f;
    f.kind = b[0];
    if (f.kind == static_cast<uint8_t>(Log::FrameKind::kMarker)) {
      Log::Marker const m = Log::decodeMarker(b, len);
      f.entity = m.entityId;
      f.attr = m.attrId;
      f.markerType = m.type;
    } else {
      Log::MsgHeader const h = Log::decodeRecordHeader(b, len);
      f.entity = h.entityId;
      f.attr = h.attrId;
      f.variable = h.variableLength;
      f.fixed = h.fixedLength;
      f.word = h.word;
      f.payload.assign(b + Log::kRecordHeaderSize, b + len);
    }
    out.push_back(std::move(f));
  }
  // Only whole frames are dropped, after the loop, since b points into in_ while frames are
  // decoded.
  in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(pos));
  return out;
}

void writeRecord(Kiv::AttrLogConnection& c, uint64_t entity, int32_t attr, bool variable, uint32_t fixed, uint32_t word,
                 Bytes const& payload) {
  Kiv::Ptr<Kiv::NboAttrLog::Out> const& out = c.out();
  // The header is set before kBegin, as it describes the record that the transaction is about to
  // open.
  out->nextHeaderIs(Kiv::NboAttrLog::MsgHeader{entity, attr, variable, fixed, word, false});
  out << Kiv::NboAttrLog::TransactToken::kBegin;
  // An empty vector's data() may be null, so a record without payload skips the call and consists
  // of its header alone.
  if (!payload.v.empty()) out->bytesIs(payload.v.data(), payload.v.size());
  out << Kiv::NboAttrLog::TransactToken::kEnd;
}

}  // namespace HwTest
