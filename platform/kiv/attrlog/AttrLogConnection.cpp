// One end of an attribute-log connection: the hello, and the dispatch of every frame that arrives.
#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>

namespace Kiv {

namespace {

// Reads the payload sections of an orphan record: each a u8 number, a u32 length and that many
// bytes, in ascending order, filling the payload exactly.
struct Sections {
  uint8_t const* data[5] = {};
  std::size_t size[5] = {};
  bool present[5] = {};
};

Sections readSections(uint8_t const* p, std::size_t n) {
  Sections s;
  std::size_t pos = 0;
  unsigned last = 0;
  while (pos < n) {
    if (n - pos < NboAttrLog::kSectionHeaderSize) {
      throwRangeException(format("orphan record ends early: section header at offset %zu", pos));
    }
    unsigned const number = p[pos];
    std::size_t const length = BigEndian::load<uint32_t>(p + pos + 1);
    pos += NboAttrLog::kSectionHeaderSize;
    if (number <= last || number > 4) {
      throwRangeException(format("orphan record has section %u after section %u", number, last));
    }
    if (length > n - pos) {
      throwRangeException(
          format("orphan record section %u of %zu bytes runs past the record's %zu", number, length, n - pos));
    }
    s.data[number] = p + pos;
    s.size[number] = length;
    s.present[number] = true;
    pos += length;
    last = number;
  }
  for (unsigned i : {1u, 3u, 4u}) {
    if (!s.present[i]) throwRangeException(format("orphan record has no section %u", i));
  }
  return s;
}

}  // namespace

Ptr<Entity> ConnectionIn::kivEntityOf(EntityId id) const {
  NboAttrLog::Demuxer* const d = connection_ ? connection_->demux() : nullptr;
  if (!d) return nullptr;
  // An entity held quiet is named without its adapter being made.
  if (Entity* const quiet = d->quietAt(id)) return Ptr<Entity>(quiet);
  StreamAdapter* const sa = d->kivAdapterMade(id);
  return sa ? Ptr<Entity>(sa->kivNotifierEntity()) : nullptr;
}

AttrLogConnection::AttrLogConnection(ScopedDescriptor socket, Side side, String8 peerName)
    : ByteConnection(std::move(socket)), side_(side), peerName_(std::move(peerName)) {
  start();
}

AttrLogConnection::AttrLogConnection(ScopedDescriptor readEnd, ScopedDescriptor writeEnd, Side side, String8 peerName)
    : ByteConnection(std::move(readEnd), std::move(writeEnd)), side_(side), peerName_(std::move(peerName)) {
  start();
}

void AttrLogConnection::start() {
  out_ = new NboAttrLog::Out(this);
  in_ = new ConnectionIn(this);
  in_->kivTextsKept();
  demux_ = new NboAttrLog::Demuxer(this);
  uint8_t frame[NboAttrLog::kFrameLengthSize + NboAttrLog::kHelloSize];
  BigEndian::store<uint32_t>(frame, NboAttrLog::kHelloSize);
  NboAttrLog::Hello hello;
  hello.side = static_cast<uint8_t>(side_);
  NboAttrLog::encodeHello(frame + NboAttrLog::kFrameLengthSize, hello);
  kivStage().append(frame, sizeof frame);
  kivCommit();
}

AttrLogConnection::~AttrLogConnection() {
  // The adapters may outlive the connection (their entities hold them): they find it gone. The
  // entities held quiet are forgotten, with nothing made for them.
  demux_->quietClear();
  std::vector<Ptr<StreamAdapter>> adapters = demux_->adapterList();
  for (Ptr<StreamAdapter> const& sa : adapters) demux_->reactorDel(sa->entityId());
  demux_->kivReleaseRetired();
  out_->kivConnectionIs(nullptr);
  in_->kivConnectionIs(nullptr);
  demux_->kivConnectionIs(nullptr);
}

std::pair<Ptr<AttrLogConnection>, Ptr<AttrLogConnection>> AttrLogConnection::socketPair() {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) throwErrnoException(errno, "socketpair");
  ScopedDescriptor a(sv[0]), b(sv[1]);
  Ptr<AttrLogConnection> first = new AttrLogConnection(std::move(a), Side::kFirst, "second");
  Ptr<AttrLogConnection> second = new AttrLogConnection(std::move(b), Side::kSecond, "first");
  return {first, second};
}

std::pair<Ptr<AttrLogConnection>, Ptr<AttrLogConnection>> AttrLogConnection::pipePair() {
  int ab[2], ba[2];
  if (::pipe2(ab, O_CLOEXEC) != 0) throwErrnoException(errno, "pipe2");
  ScopedDescriptor abRead(ab[0]), abWrite(ab[1]);
  if (::pipe2(ba, O_CLOEXEC) != 0) throwErrnoException(errno, "pipe2");
  ScopedDescriptor baRead(ba[0]), baWrite(ba[1]);
  Ptr<AttrLogConnection> first = new AttrLogConnection(std::move(baRead), std::move(abWrite), Side::kFirst, "second");
  Ptr<AttrLogConnection> second = new AttrLogConnection(std::move(abRead), std::move(baWrite), Side::kSecond, "first");
  return {first, second};
}

Ptr<Entity::KivNboAttrLogSa> AttrLogConnection::mount(Ptr<Entity> const& entity) {
  if (!entity) throwRangeException("null ValidPtr");
  if (closed()) throwInternalException("attribute log connection is closed: " + closeReason());
  // An adapter already announced here is returned as it is; one remounted onto this connection is
  // announced now.
  // One that waits for what is above it to name it again is announced that way, and owes its
  // whole state already.
  if (Ptr<Entity::KivNboAttrLogSa> sa = entity->kivNboAttrLogSa(out_);
      sa && sa->entityId() != 0 && (sa->announced() || sa->kivAwaitsParent())) {
    return sa;
  }
  Ptr<Entity::KivNboAttrLogSa> sa = entity->kivNboAttrLogSaIs(StreamAdapter::kDefaultBits, 0, out_, nullptr);
  if (!sa) throwRangeException("null ValidPtr");
  // A child whose parent the peer knows (a device moved back onto this connection, say) is
  // announced where it belongs, by its parent's instantiation record: the peer's copy of the
  // parent holds it again.
  if (Ptr<Entity> const parent = sa->announced() ? nullptr : entity->parent()) {
    Ptr<Entity::KivNboAttrLogSa> const psa = parent->kivNboAttrLogSa(out_);
    KivType const* const pt = parent->fwkType();
    KivAttr const* const attr = pt ? pt->attribute(entity->parentAttrId()) : nullptr;
    if (psa && psa->announced() && attr) {
      pt->childAttrLogIs(Ptr<KivAttr const>(attr), Ptr<PtrInterface>(entity.ptr()), out_);
    }
  }
  if (!sa->announced()) {
    // A record that names another entity may announce that one first and ask to be written again.
    for (int attempt = 0;; ++attempt) {
      try {
        sa->doSerializeOrphan();
        break;
      } catch (AttrLogRecordException const&) {
        if (attempt >= 64) throw;
      }
    }
  }
  demux_->createFlowOut(sa, ConnectDesc(), false, 0);
  // A child moved onto this log (back where its parent is, or alone): the peer's copies of what
  // refers into it here name an old copy of it, or none; they are sent again.
  if (entity->parentAttrId() != 0) demux_->referencesIntoSentAgain(*entity);
  return sa;
}

std::vector<Ptr<Entity>> AttrLogConnection::orphans() const {
  std::vector<Ptr<Entity>> v;
  for (EntityId id : orphanIds_) {
    if (Ptr<StreamAdapter> sa = demux_->adapter(id)) {
      if (Entity* e = sa->kivNotifierEntity()) v.push_back(Ptr<Entity>(e));
    }
  }
  return v;
}

void AttrLogConnection::recordError(String8 const& text) {
  ++recordErrors_;
  lastRecordError_ = text;
  if (errorHandler_) errorHandler_(text);
}

void AttrLogConnection::kivSendError(String8 const& text) {
  ++sendErrors_;
  lastSendError_ = text;
  if (errorHandler_) errorHandler_(text);
}

bool AttrLogConnection::hasDeferredOutput() const { return demux_ && demux_->hasDeferredOutput(); }

void AttrLogConnection::onRoom() { demux_->drain(); }

void AttrLogConnection::hello(uint8_t const* body, std::size_t size) {
  NboAttrLog::Hello hello;
  if (!NboAttrLog::decodeHello(body, size, hello) || hello.magic != kHelloMagic) {
    close("the peer does not speak this attribute log (no hello)");
    return;
  }
  if (hello.version != kVersion) {
    close(format("the peer speaks version %u of the attribute log, this end %u", hello.version, kVersion));
    return;
  }
  if (hello.side > 1 || hello.side == static_cast<uint8_t>(side_)) {
    close("the peer took the same side of the connection");
    return;
  }
  helloReceived_ = true;
}

[[gnu::always_inline]] inline void AttrLogConnection::frame(uint8_t const* body, std::size_t size) {
  if (!helloReceived_) [[unlikely]] {
    hello(body, size);
    return;
  }
  auto const kind = static_cast<NboAttrLog::FrameKind>(body[0]);
  try {
    switch (kind) {
      case NboAttrLog::FrameKind::kRecord:
        record(body, size);
        break;
      case NboAttrLog::FrameKind::kMarker:
        marker(body, size);
        break;
      default:
        throwRangeException(format("attribute log frame of kind %u, which this end does not know", body[0]));
    }
    ++recordsApplied_;
  } catch (std::exception const& e) {
    recordError(e.what());
  }
  demux_->kivReleaseRetired();
}

void AttrLogConnection::onFrame(uint8_t const* body, std::size_t size) { frame(body, size); }

// The frames of the run at the start of data, up to the first that is not of it (or not whole);
// answers how many bytes they took. The run has ended when it returns.
std::size_t AttrLogConnection::runFrames(uint8_t const* data, std::size_t size) {
  constexpr std::size_t kLength = NboAttrLog::kFrameLengthSize;
  constexpr std::size_t kHeader = NboAttrLog::kRecordHeaderSize;
  std::size_t const step = kLength + run_.size;
  std::size_t pos = 0;
  while (size - pos >= step && BigEndian::load<uint32_t>(data + pos) == run_.size &&
         std::memcmp(data + pos + kLength, run_.head, kRunHead) == 0) {
    uint8_t const* const body = data + pos + kLength;
    in_->kivRecordViewIs(body + kHeader, run_.size - kHeader);
    bool applied;
    try {
      applied = run_.apply(*run_.entity, *in_);
    } catch (std::exception const& e) {
      // As frame() reports it; the setter may have done part of its work, so the record is not
      // dispatched again.
      in_->kivRecordDone();
      pos += step;
      recordError(e.what());
      demux_->kivReleaseRetired();
      break;
    }
    in_->kivRecordDone();
    // Nothing of it taken (bytes left over): the dispatch refuses it.
    if (!applied) break;
    ++recordsApplied_;
    pos += step;
  }
  run_.apply = nullptr;
  return pos;
}

std::size_t AttrLogConnection::onFrames(uint8_t const* data, std::size_t size) {
  // Each frame is dispatched in turn until one begins a run; the run's records follow at once, and
  // the dispatch goes on with the first frame that is not of it.
  run_.apply = nullptr;  // what ran since the last frames may have changed anything
  std::size_t used = 0;
  for (;;) {
    used += handOverEach(data + used, size - used, [this](uint8_t const* body, std::size_t n) {
      frame(body, n);
      return run_.apply == nullptr;
    });
    if (!run_.apply) break;
    used += runFrames(data + used, size - used);
  }
  // The adapters made for the peer's records that are idle now leave the log, their entities held
  // quiet.
  demux_->quietIdle();
  return used;
}

// Inlined into frame: every record of the peer passes here.
[[gnu::always_inline]] inline void AttrLogConnection::record(uint8_t const* body, std::size_t size) {
  NboAttrLog::MsgHeader const h = NboAttrLog::decodeRecordHeader(body, size);
  uint8_t const* payload = body + NboAttrLog::kRecordHeaderSize;
  std::size_t const n = size - NboAttrLog::kRecordHeaderSize;
  if (h.attrId == StreamAdapter::kOrphanRecord) {
    orphan(h.entityId, payload, n);
    return;
  }
  // Held while the record is applied by its adapter (kivPeerRecord): not here.
  StreamAdapter* sa = demux_->kivRecordAdapterMade(h.entityId);
  // The input reads the frame where it lies, for this record alone.
  struct Done {
    ConnectionIn& in;
    ~Done() { in.kivRecordDone(); }
  } const done{*in_};
  in_->kivRecordViewIs(payload, n);
  if (!sa) [[unlikely]] {
    // An entity held quiet takes a plain value without an adapter; anything else makes its adapter.
    if (Entity* const quiet = demux_->quietAt(h.entityId);
        quiet && kivQuietPeerRecord(*quiet, *demux_, h.attrId, *in_)) {
      return;
    }
    sa = demux_->kivRecordAdapter(h.entityId);
  }
  if (!sa && demux_->goneEntityId(h.entityId)) {
    ++staleRecords_;
    return;
  }
  if (!sa) {
    throwRangeException(format("attribute log record %d for entity id %llu, which this connection does not know",
                               h.attrId, (unsigned long long)h.entityId));
  }
  if (sa->kivEngineAdapter()) [[likely]] {
    auto* const adapter = static_cast<AttrLog::Adapter*>(sa);
    // An adapter let go of after this record (see frame()) may have been a reactor of the entity:
    // a run begins only when none waits.
    if (auto const apply = adapter->kivPeerRecordInline(h.attrId, static_cast<uint32_t>(n), *in_);
        apply && !demux_->kivRetiredWaiting()) {
      run_.apply = apply;
      run_.entity = adapter->entity();
      run_.size = size;
      std::memcpy(run_.head, body, kRunHead);
    }
    return;
  }
  sa->kivPeerRecord(h.attrId, static_cast<uint32_t>(n), *in_);
}

void AttrLogConnection::marker(uint8_t const* body, std::size_t size) {
  NboAttrLog::Marker const m = NboAttrLog::decodeMarker(body, size);
  EntityId const id = m.entityId;
  // As a record's: an entity held quiet takes the marker of a collection it holds nothing of without
  // an adapter, and gets the adapter that takes any other.
  if (!demux_->kivAdapterMade(id)) {
    if (Entity* const quiet = demux_->quietAt(id); quiet && kivQuietPeerMarker(*quiet, *demux_, m.attrId, m.type)) {
      return;
    }
  }
  Ptr<StreamAdapter> sa(demux_->kivRecordAdapter(id));
  if (!sa && demux_->goneEntityId(id)) {
    ++staleRecords_;
    return;
  }
  if (!sa) {
    throwRangeException(
        format("attribute log transaction marker for entity id %llu, which this connection does not know",
               (unsigned long long)id));
  }
  sa->handleAttrTransaction(m.attrId, static_cast<StreamAdapter::AttrTransactionType>(m.type), m.n);
}

void AttrLogConnection::orphan(EntityId target, uint8_t const* payload, std::size_t n) {
  if (target != 1) {
    throwRangeException(format("orphan record for entity id %llu, not 1", (unsigned long long)target));
  }
  Sections const s = readSections(payload, n);
  // Section 4: the id the entity travels under.
  if (s.size[4] != sizeof(EntityId)) {
    throwRangeException(format("orphan record's entity id takes %zu bytes, not 8", s.size[4]));
  }
  EntityId const id = BigEndian::load<uint64_t>(s.data[4]);
  if ((id & 1) == 0 || !demux_->isPeerEntityId(id)) {
    throwRangeException(
        format("orphan record names entity id %llu, which the peer cannot give", (unsigned long long)id));
  }
  if (demux_->adapter(id)) {
    throwRangeException(format("orphan record names entity id %llu, which is in use", (unsigned long long)id));
  }
  // Section 1: the type names, most derived first; the first this process knows makes the entity.
  Ptr<NboAttrLog::In> names = new NboAttrLog::In(s.data[1], s.size[1]);
  KivType const* type = nullptr;
  String8 first;
  while (names->remaining() > 0) {
    String8 const name = names->nextString();
    if (first.empty()) first = name;
    if (!type) type = KivType::typeNode(name.view());
  }
  if (!type) throwRangeException("orphan record of type '" + first + "', which this process does not know");
  // Section 3: the name and the constructor arguments, read exactly.
  Ptr<ConnectionIn> args = new ConnectionIn(this);
  args->kivRecordIs(s.data[3], s.size[3]);
  Ptr<Entity> entity = type->newEntity(Ptr<NboAttrLog::In>(args), StreamAdapter::kDefaultBits, 0, nullptr);
  if (!entity) throwRangeException("orphan record made no entity");
  if (args->remaining() != 0) {
    throwRangeException(format("orphan record of %s has %zu bytes its constructor does not take", type->name().c_str(),
                               args->remaining()));
  }
  demux_->kivPendingIdIs(id);
  Ptr<MsgChannel::Constrainer::KivEntry> const entry = msgChannel_ ? msgChannel_->entryNew() : nullptr;
  Ptr<Entity::KivNboAttrLogSa> sa;
  try {
    sa = entity->kivNboAttrLogSaIs(StreamAdapter::kDefaultBits, 0, out_, entry.ptr());
  } catch (...) {
    demux_->kivPendingIdIs(0);
    if (entry) msgChannel_->entryDel(entry.ptr());
    throw;
  }
  demux_->kivPendingIdIs(0);
  if (!sa || sa->entityId() != id) {
    if (sa) demux_->reactorDel(sa->entityId());
    if (entry) msgChannel_->entryDel(entry.ptr());
    throwInternalException("orphan record's entity did not take its entity id");
  }
  orphanIds_.push_back(id);
}

}  // namespace Kiv
