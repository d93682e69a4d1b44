// The stream-adapter bases and the entity's attribute-log hooks.
#include <hwmox/platform/kiv/attrlog/StreamAdapter.h>

#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include <hwmox/platform/kiv/Text.h>

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Kiv {

// ---- stream adapter -------------------------------------------------------------------------

StreamAdapter::SyncMode StreamAdapter::SyncModeInstance(uint32_t v) {
  if (v > 3) throwRangeException(format("SyncMode value %u not allowed", v));
  return v;
}

StreamAdapter::StreamAdapter(Kiv_BitSet bits, uint32_t n, Ptr<NboAttrLog::Out> const& out, PtrInterface* context)
    : out_(out), context_(context), number_(n) {
  if (dynamic_cast<MsgChannel::Constrainer::KivEntry*>(context)) {
    context->referencesInc();
    contextIsEntry_ = true;
  }
  // Backlogged once it has flow-out state (Demuxer::createFlowOut), whatever it is made with.
  kiv_bitSetIs(bits & ~kBacklog);
}

void StreamAdapter::kivPeerRecord(AttributeId id, uint32_t n, NboAttrLog::In& /*in*/) {
  Ptr<StreamAdapter> const self(this);
  handleAttrDeserialization(id, 0, n, nullptr);
}

void StreamAdapter::msgChannelIs(MsgChannel::Constrainer::KivEntry* entry) {
  // The new entry taken before the old one is let go (it may be the same one).
  MsgChannel::Constrainer::KivEntry* const was = msgChannel();
  if (entry) {
    entry->referencesInc();
    context_ = entry;
    contextIsEntry_ = true;
  } else if (contextIsEntry_) {
    context_ = nullptr;
    contextIsEntry_ = false;
  }
  if (was) was->referencesDec();
}

void StreamAdapter::msgChannelModeIs(MsgChannel::Mode mode) const {
  if (MsgChannel::Constrainer::KivEntry* entry = msgChannel()) entry->modeIs(mode);
}

StreamAdapter::~StreamAdapter() {
  if (contextIsEntry_) context_->referencesDec();
}

// (Out::demux, asked of the connection here without a call: a walk asks it several times a member.)
NboAttrLog::Demuxer* StreamAdapter::streamDemuxer() const {
  AttrLogConnection const* const c = out_ ? out_->connection() : nullptr;
  return c ? c->demux() : nullptr;
}

void StreamAdapter::kivAnnouncedIs(bool b) {
  if (b) awaitsParent_ = false;
  if (b == announced_) return;
  // (Held only while announced: a record names the entity only then.)
  if (!b) steady_ = 0;
  announced_ = b;
  if (b && owesWhole_) {
    owesWhole_ = false;
    kivWholeStateOwed(false);
  }
  if (NboAttrLog::Demuxer* d = b ? streamDemuxer() : nullptr) d->unparkAll();
}

void StreamAdapter::kivWholeStateOwed(bool) {
  if (NboAttrLog::Demuxer* d = streamDemuxer()) d->createFlowOut(Ptr<StreamAdapter>(this), ConnectDesc(), false, 0);
}

bool StreamAdapter::continueFlowOut() const {
  NboAttrLog::Demuxer* d = streamDemuxer();
  return d && d->continueFlowOut();
}

void StreamAdapter::sendTransactionMarker(AttributeId id, AttrTransactionType type, uint32_t n) {
  if (!out_) return;
  out_->transactionMarkerIs(entityId_, id, static_cast<uint8_t>(type), n);
}

bool StreamAdapter::handlingFlowInFor(AttributeId id) const {
  NboAttrLog::Demuxer* d = streamDemuxer();
  if (!d || entityId_ == 0 || d->flowIns() == 0) return false;
  NboAttrLog::FlowIn* fi = d->flowIn(entityId_);
  return fi && fi->aid() == id && !fi->handlingTransaction();
}

bool StreamAdapter::prepareImmediateTransmission(AttributeId id, bool noRoom) {
  NboAttrLog::Demuxer* d = streamDemuxer();
  if (!d) return false;
  if (NboAttrLog::FlowOut* st = flowOut_.ptr()) {
    // The value changed while an older one was half sent: the rest of the older one is of no use.
    // Drop the saved position and abort what the peer collected of it; the drain sends the new
    // value from its start.
    if (!st->kivDraining() && st->valueIter() && st->attrId() == id) {
      freeResyncState(flowOut_);
      st->valueIterTake();
      st->pendingAbortIs(id, true);
    }
  }
  // While its drain runs, or with nothing waiting before it, a record may go now if it fits.
  if (!noRoom && (flag(kDraining) || !flag(kBacklog))) return true;
  Ptr<NboAttrLog::FlowOut> st = d->createFlowOut(this, ConnectDesc(), false, kNoStart);
  if (st) st->attrIdIs(id);
  return false;
}

void StreamAdapter::doThrowReadOnly(KivAttr const* attr) const {
  Entity const* e = kivNotifierEntity();
  throwInternalException(String8("attribute ") + (attr ? String8(attr->name()) : String8("?")) + " of " +
                         (e ? e->fullName() : String8("?")) + " is read-only on the log to " +
                         (out_ ? out_->peerName() : String8()));
}

void StreamAdapter::doBaseKivNboAttrLogSaMsg(AttributeId id, DeserializationOptions, uint32_t n,
                                             Ptr<NboAttrLog::In> const&) {
  Entity const* e = kivNotifierEntity();
  throwRangeException(format("attribute log record %d (%u bytes) for %s, which its type does not take", id, n,
                             e ? e->fullName().c_str() : "an entity that is gone"));
}

void StreamAdapter::requireRemountOnto(Ptr<NboAttrLog::Out> const& out) const {
  // One adapter per entity and log: a second would write every change twice.
  if (Entity* e = out ? kivNotifierEntity() : nullptr) {
    Ptr<Entity::KivNboAttrLogSa> const there = kivAttrLogAdapterFind(*e, out);
    if (there && there.ptr() != this) {
      throwInternalException(e->fullName() + " has a stream adapter on that log already");
    }
  }
}

void StreamAdapter::doRemountSelf(Ptr<NboAttrLog::Out> const& out) {
  if (out == out_) return;
  requireRemountOnto(out);
  Ptr<StreamAdapter> const self(this);  // the old demultiplexer may hold the last reference
  if (NboAttrLog::Demuxer* d = streamDemuxer(); d && entityId_ != 0 && d->adapter(entityId_).ptr() == this) {
    if (announced_) d->kivEntityLeftIs(kivNotifierEntity());
    // Kept until the runtime is out of every call into it.
    if (Ptr<StreamAdapter> sa = d->reactorDel(entityId_)) d->kivRetire(sa);
    assert(!flowOut_ && "leaving its demultiplexer releases the adapter's flow-out there");
  }
  flowOut_ = nullptr;
  flagIs(kBacklog, false);
  entityId_ = 0;
  announced_ = false;
  mountedAlone_ = false;
  awaitsParent_ = false;
  owesWhole_ = false;
  out_ = out;
  steady_ = 0;
  if (out_ && out_->demux()) out_->demux()->adapterIs(self, 0);
}

AttributeId StreamAdapter::handleAttrFlowOut(AttributeId) { return 0; }

Ptr<NboAttrLog::FlowOut> StreamAdapter::flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& desc, bool b,
                                                  AttributeId start) {
  return new NboAttrLog::FlowOut(out, this, desc, b, start);
}

void StreamAdapter::handleAttrDeserialization(AttributeId id, DeserializationOptions options, uint32_t n,
                                              Ptr<NboAttrLog::In> const& in) {
  doBaseKivNboAttrLogSaMsg(id, options, n, in);
}

void StreamAdapter::handleAttrTransaction(AttributeId, AttrTransactionType, uint32_t) {}

void StreamAdapter::onZeroReferences() {
  NboAttrLog::Demuxer* d = streamDemuxer();
  if (!d || entityId_ == 0) return;
  // Kept until the runtime is out of every call into it.
  if (Ptr<StreamAdapter> sa = d->reactorDel(entityId_)) d->kivRetire(sa);
}

void Entity::KivNboAttrLogSa::handleAttrTransaction(AttributeId id, AttrTransactionType type, uint32_t) {
  NboAttrLog::Demuxer* d = streamDemuxer();
  if (!d || entityId() == 0) return;
  NboAttrLog::FlowIn* fi = d->flowIn(entityId());
  if (fi && fi->aid() == id && (type == kAbort || type == kEnd)) d->flowInDel(entityId());
}

// ---- the entity's hooks ---------------------------------------------------------------------

namespace {

// The stream adapter that a reactor of an entity's list is, or null. (Uncounted: a reactor stays
// in the list until it is destroyed, and no scan lets go of one.)
Entity::KivNboAttrLogSa* streamAdapterOf(NotifieeConstBase const* r) {
  // The runtime's adapters, their own reactors: known from the link, without the two calls.
  if (r->kivLinkedAsOwnStreamAdapter()) {
    return const_cast<Entity::KivNboAttrLogSa*>(static_cast<Entity::KivNboAttrLogSa const*>(r));
  }
  PtrInterface const* o = r->kivReactorUncounted();
  if (!o || !o->kivIsStreamAdapter()) return nullptr;
  return const_cast<Entity::KivNboAttrLogSa*>(static_cast<Entity::KivNboAttrLogSa const*>(o));
}

}  // namespace

bool kivAtOrBelow(Entity const* e, EntitySet const& roots) {
  // Up the tree uncounted: the caller holds e, and e its ancestors.
  for (; e; e = e->kivParent()) {
    if (roots.count(e) != 0) return true;
  }
  return false;
}

bool kivAtOrBelowAfter(Entity const* e, EntitySet const& roots, Entity const& by) {
  // When by's record went out is looked up at the first root met: most references name none, and
  // the lookup is a probe into a table as large as the walk's roots.
  // A root's own time comes with it, from the same entry.
  bool asked = false;
  uint64_t sent = 0;
  for (; e; e = e->kivParent()) {
    uint64_t at = 0;
    if (!roots.rootAt(e, at)) continue;
    if (!asked) {
      sent = roots.announcedAt(&by);
      asked = true;
    }
    if (sent == 0 || at == 0 || at >= sent) return true;
  }
  return false;
}

void Entity::kivQuietWake(Entity const& e) {
  Ptr<Entity const> const hold(&e);
  for (Ptr<NboAttrLog::Demuxer> const& d : globalNboAttrLogDemuxerManager().nboDemuxerIterator()) {
    if (!e.kivQuiet()) return;
    d->wake(&e);
  }
}

void Entity::kivQuietGone(Entity const& e) {
  for (Ptr<NboAttrLog::Demuxer> const& d : globalNboAttrLogDemuxerManager().nboDemuxerIterator()) {
    if (!e.kivQuiet()) return;
    d->quietDel(&e);
  }
}

namespace {

// The adapter of entity on out, as kivAttrLogAdapterFind finds it, without waking an entity held
// quiet: uncounted, since nothing during the scan lets go of an adapter.
Entity::KivNboAttrLogSa* adapterOnLog(Entity const& entity, NboAttrLog::Out const* out) {
  for (NotifieeConstBase* r = entity.kivNotifiees().head; r; r = r->kivNext()) {
    Entity::KivNboAttrLogSa* const sa = streamAdapterOf(r);
    if (!sa) continue;
    if (!out) {
      if (!sa->nboAttrLogOut()) return sa;
      continue;
    }
    if (sa->nboAttrLogOut().ptr() == out) return sa;
    NboAttrLog::Demuxer* d = out->demux();
    if (!d) return nullptr;
    if ((sa->entityId() & 1) == 0) continue;
    // An adapter on another log of the same demultiplexer, under the id the entity has there.
    // (An entity held quiet under that id is another one: this one has an adapter.)
    StreamAdapter* const other = d->kivAdapterMade(sa->entityId());
    if (other && other->kivNotifierEntity() == &entity) {
      assert(other->kivIsStreamAdapter() && "every adapter a demultiplexer holds is an entity's");
      return static_cast<Entity::KivNboAttrLogSa*>(other);
    }
  }
  return nullptr;
}

// The id of e's adapter on out (not null) when the peer knows it by that id, else 0; an entity
// held quiet is found as kivAttrLogAdapterFind finds it (woken, when the log holds it quiet
// unannounced).
[[gnu::always_inline]] inline EntityId announcedAdapterId(Entity const& e, NboAttrLog::Out const* out) {
  if (!e.kivQuiet()) {
    // Most often the adapter at the head of the list: answered without the scan.
    NotifieeConstBase const* const head = e.kivNotifiees().head;
    if (!head) return 0;
    Entity::KivNboAttrLogSa const* sa = streamAdapterOf(head);
    if (!sa || sa->nboAttrLogOut().ptr() != out) sa = adapterOnLog(e, out);
    return sa && sa->announced() ? sa->entityId() : 0;
  }
  Ptr<Entity::KivNboAttrLogSa> const sa = e.kivNboAttrLogSa(Ptr<NboAttrLog::Out const>(out));
  return sa && sa->announced() ? sa->entityId() : 0;
}

}  // namespace

bool kivKnownOn(Entity const& e, NboAttrLog::Out const* out) {
  if (!out) return false;
  if (e.kivQuiet()) {
    if (NboAttrLog::Demuxer const* d = out->demux()) {
      if (NboAttrLog::Demuxer::Quiet const* q = d->quiet(&e)) return q->announced;
    }
  }
  return announcedAdapterId(e, out) != 0;
}

namespace {

// The id of an entity the log out holds quiet, announced, when it stands in its tree: what
// kivEntityIdOn answers for it then. 0 otherwise (an id held quiet never is).
[[gnu::always_inline]] inline EntityId quietIdInTree(Entity const& e, NboAttrLog::Out const& out) {
  AttrLogConnection const* const c = out.connection();
  NboAttrLog::Demuxer const* const d = c ? c->demux() : nullptr;
  NboAttrLog::Demuxer::Quiet const* const q = d ? d->quiet(&e) : nullptr;
  return q && q->announced && kivTopIsRoot(e) ? q->id : 0;
}

// kivKnownIdOn's answer, every case.
[[gnu::noinline]] bool knownIdOnAsked(Entity const& e, NboAttrLog::Out const* out, EntityId& id) {
  if (!out) return false;
  EntityId known = 0;
  NboAttrLog::Demuxer::Quiet const* const q = e.kivQuiet() && out->demux() ? out->demux()->quiet(&e) : nullptr;
  if (q) {
    if (!q->announced) return false;
    known = q->id;
  } else {
    known = announcedAdapterId(e, out);
    if (known == 0) return false;
  }
  id = kivOutOfTreeOn(e, out) ? 0 : known;
  return true;
}

}  // namespace

bool kivKnownIdOn(Entity const& e, NboAttrLog::Out const* out, EntityId& id) {
  // The common answer, an entity whose first reactor is its announced adapter on out, in its tree:
  // that adapter's id, asked with nothing kept across a call; anything else as knownIdOnAsked
  // answers it.
  if (NotifieeConstBase const* const head = out && !e.kivQuiet() ? e.kivNotifiees().head : nullptr) {
    if (head->kivLinkedAsOwnStreamAdapter()) {
      auto const* const sa = static_cast<Entity::KivNboAttrLogSa const*>(head);
      if (EntityId const known = sa->entityId();
          known != 0 && sa->nboAttrLogOut().ptr() == out && sa->announced() && kivTopIsRoot(e)) {
        id = known;
        return true;
      }
    }
  }
  return knownIdOnAsked(e, out, id);
}

Ptr<Entity::KivNboAttrLogSa> kivAttrLogAdapterFind(Entity& entity, Ptr<NboAttrLog::Out const> const& out) {
  // Held quiet on the log: its adapter is made first (at the head of the list).
  if (entity.kivQuiet() && out && out->demux()) out->demux()->wake(&entity);
  return Ptr<Entity::KivNboAttrLogSa>(adapterOnLog(entity, out.ptr()));
}

// An entity without reactors (a member just made, say) has no adapter on any log: answered
// without the search.
Ptr<Entity::KivNboAttrLogSa> Entity::kivNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) {
  if (!kivNotifiees().head && !kivQuiet()) return nullptr;
  return kivAttrLogAdapterFind(*this, out);
}

Ptr<Entity::KivNboAttrLogSa> Entity::kivNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const {
  if (!kivNotifiees().head && !kivQuiet()) return nullptr;
  return kivAttrLogAdapterFind(*const_cast<Entity*>(this), out);
}

namespace {

// The input log paired with the adapter's output log is open: its connection has not closed.
bool inputOpen(StreamAdapter const& sa) {
  Ptr<NboAttrLog::Out> const& out = sa.nboAttrLogOut();
  return out && out->connection() && !out->connection()->closed();
}

}  // namespace

Ptr<Entity::KivNboAttrLogSa> Entity::kivNboAttrLogSaForMsgChannel(Ptr<KivNboAttrLogSa> const& other) const {
  MsgChannel::Constrainer::KivEntry const* const entry = other ? other->msgChannel() : nullptr;
  if (kivQuiet()) kivQuietWake(*this);
  for (NotifieeConstBase* r = kivNotifiees().head; r; r = r->kivNext()) {
    Entity::KivNboAttrLogSa* const sa = streamAdapterOf(r);
    if (!sa || sa == other.ptr() || (sa->entityId() & 1) == 0 || !inputOpen(*sa)) continue;
    bool const same = entry ? sa->msgChannel() == entry : sa->hasUnifiedEntityId() || !sa->msgChannel();
    if (same) return Ptr<Entity::KivNboAttrLogSa>(sa);
  }
  return nullptr;
}

namespace {

// The factories by class, looked up for every adapter made. The map by type finds a class by its
// name, also through a copy of its type_info (a program that makes entities of a type defined in
// the headers holds its own); beside it stands a table by the address of the type_info, filled as
// classes are entered and as they are first looked up, that answers in a few instructions. The
// table is lock-free: a slot's class is claimed once and never changes, and its factory (an entry
// of the map, whose nodes stay where they are) is set once the class is claimed; a reader that
// meets a slot being filled asks the map.
struct Factories {
  std::unordered_map<std::type_index, AttrLogAdapterFactory> byType;
  static constexpr std::size_t kSlots = 512;
  static constexpr std::size_t kProbes = 16;
  struct Slot {
    std::atomic<std::type_info const*> cls{nullptr};
    std::atomic<AttrLogAdapterFactory const*> factory{nullptr};
  };
  std::array<Slot, kSlots> byAddress;

  static std::size_t home(std::type_info const* t) {
    return static_cast<std::size_t>((reinterpret_cast<uintptr_t>(t) * 0x9E3779B97F4A7C15ull) >> 55) & (kSlots - 1);
  }
  // Claims a slot for t; a full neighbourhood remembers nothing (the map still answers).
  void remember(std::type_info const* t, AttrLogAdapterFactory const* f) {
    for (std::size_t n = 0, i = home(t); n < kProbes; ++n, i = (i + 1) & (kSlots - 1)) {
      std::type_info const* c = byAddress[i].cls.load(std::memory_order_acquire);
      if (!c && byAddress[i].cls.compare_exchange_strong(c, t, std::memory_order_acq_rel)) c = t;
      if (c == t) {
        byAddress[i].factory.store(f, std::memory_order_release);
        return;
      }
    }
  }
  AttrLogAdapterFactory const* atAddress(std::type_info const* t) const {
    for (std::size_t n = 0, i = home(t); n < kProbes; ++n, i = (i + 1) & (kSlots - 1)) {
      std::type_info const* c = byAddress[i].cls.load(std::memory_order_acquire);
      if (c == t) return byAddress[i].factory.load(std::memory_order_acquire);
      if (!c) return nullptr;
    }
    return nullptr;
  }
};

Factories& factories() {
  static auto* f = new Factories();
  return *f;
}

}  // namespace

void kivAttrLogFactoryIs(std::type_info const& entityClass, AttrLogAdapterFactory const& factory) {
  Factories& f = factories();
  AttrLogAdapterFactory& entry = f.byType[std::type_index(entityClass)];
  entry = factory;
  f.remember(&entityClass, &entry);
}

AttrLogAdapterFactory const* kivAttrLogFactory(std::type_info const& entityClass) {
  Factories& f = factories();
  if (AttrLogAdapterFactory const* found = f.atAddress(&entityClass)) return found;
  auto it = f.byType.find(std::type_index(entityClass));
  if (it == f.byType.end()) return nullptr;
  f.remember(&entityClass, &it->second);
  return &it->second;
}

Ptr<Entity::KivNboAttrLogSa> Entity::kivNboAttrLogSaIs(uint32_t bits, uint32_t n, Ptr<NboAttrLog::Out> const& out,
                                                       PtrInterface* context) {
  AttrLogAdapterFactory const* f = kivAttrLogFactory(typeid(*this));
  // No log, or a type without a stream adapter: no adapter.
  if (!out || !f) throwRangeException("null ValidPtr");
  if (Ptr<KivNboAttrLogSa> sa = kivNboAttrLogSa(out)) {
    KivNboAttrLogSa const& found = *sa;
    if (typeid(found) == *f->adapterClass) {
      if ((sa->kiv_bitSet() & StreamAdapter::kNotificationBitMask) != (bits & StreamAdapter::kNotificationBitMask)) {
        sa->notificationFlagsIs(bits);
      }
      return sa;
    }
    kivNboAttrLogSaDel(out);
  }
  Ptr<KivNboAttrLogSa> sa = f->make(*this, bits, n, out, context);
  if (!sa) throwRangeException("null ValidPtr");
  return sa;
}

Ptr<Entity::KivNboAttrLogSa> Entity::kivNboAttrLogSaDel(Ptr<NboAttrLog::Out const> const& out) {
  if (!out) return nullptr;
  NboAttrLog::Demuxer* d = out->demux();
  if (!d) return nullptr;
  Ptr<KivNboAttrLogSa> sa = kivNboAttrLogSa(out);
  if (!sa) return nullptr;
  d->reactorDel(sa->entityId());
  return sa;
}

// The top of e's tree was taken out of its own: whether no entity on the way up was moved onto out by
// itself.
bool kivOutOfTreeBelowTop(Entity const& e, NboAttrLog::Out const* out) {
  if (!out) return true;
  Ptr<NboAttrLog::Out const> const log(out);
  NboAttrLog::Demuxer const* const d = out->demux();
  for (Entity const* x = &e; x; x = x->parent().ptr()) {
    // (One held quiet there is a member, never moved onto the log by itself.)
    if (x->kivQuiet() && d && d->quiet(x)) continue;
    if (Ptr<Entity::KivNboAttrLogSa> const sa = x->kivNboAttrLogSa(log); sa && sa->kivMountedAlone()) return false;
  }
  return true;
}

namespace {

// What kivEntityIdOn answers for an entity the peer knows by no id on out: 0, or an announcement
// and the record that named it interrupted, or no id at all.
[[gnu::noinline]] EntityId entityIdOfUnknown(Entity const& e, NboAttrLog::Out const& out, bool announce) {
  // The same when its adapter is here but not announced: one waiting for what is above it to name
  // it again, say, whose parent has deleted it since. Nothing will name it again, and a record
  // that waited for it would wait for good.
  if (kivOutOfTreeOn(e, &out)) return 0;
  // An entity is named only within a tree the peer has: one of its ancestors must be on this log
  // (mounted, or announced through its own parent). An entity of a tree not on this log, and a child
  // taken out of its tree (its parent deleted it while something still holds it), travel as no
  // entity: the peer has no tree to find them in, and the log brings none in unasked. An entity
  // without a parent of its own is a root, mounted here when it is named.
  // (An entity moved onto this log by itself has its adapter here already: it is announced alone.)
  Ptr<NboAttrLog::Out const> const log(&out);
  bool inTreeHere = (!e.kivParent() && e.parentAttrId() == 0) || e.kivNboAttrLogSa(log);
  for (Entity const* a = e.kivParent(); a && !inTreeHere; a = a->kivParent()) {
    Ptr<Entity::KivNboAttrLogSa> const there = a->kivNboAttrLogSa(log);
    inTreeHere = there && there->entityId() != 0 && there->announced();
  }
  if (!inTreeHere) return 0;
  // Only an entity that can have an adapter is announced: a type with an attribute-log facet, or
  // an outside type whose adapter is entered (it travels by its type's name and its own).
  bool const loggable = e.kivHasAttrLogInterface() || kivAttrLogFactory(typeid(e));
  if (!announce || !loggable || !out.connection()) {
    throw EntityIdUnavailableException(e.fullName() + " has no entity id on the log to " + out.peerName());
  }
  // Announce the entity first, then have the record that names it written again.
  auto* o = const_cast<NboAttrLog::Out*>(&out);
  o->kivRecordDiscard();
  kivAttrLogAnnounce(const_cast<Entity&>(e), Ptr<NboAttrLog::Out>(o));
  throw AttrLogRecordException("attribute log record interrupted to announce " + e.fullName());
}

}  // namespace

namespace {

// kivEntityIdOn's answer, every case.
[[gnu::noinline]] EntityId entityIdOnAsked(Entity const& e, NboAttrLog::Out const* out, bool announce) {
  if (!out) throw EntityIdUnavailableException(e.fullName() + " has no entity id on a log that is not there");
  if (e.kivQuiet()) {
    // Held quiet on the log and known to the peer: the id it keeps answers, and no adapter is made.
    NboAttrLog::Demuxer const* const d = out->demux();
    if (NboAttrLog::Demuxer::Quiet const* q = d ? d->quiet(&e) : nullptr; q && q->announced) {
      EntityId const id = q->id;
      return kivOutOfTreeOn(e, out) ? 0 : id;
    }
  }
  if (EntityId const id = announcedAdapterId(e, out)) {
    // Taken out of its tree (its parent deleted it while something still holds it) it is no
    // entity the peer holds any more, whatever id its adapter kept here (say its device was on
    // another log when it went); unless an entity above it was moved onto this log by itself.
    return kivOutOfTreeOn(e, out) ? 0 : id;
  }
  return entityIdOfUnknown(e, *out, announce);
}

}  // namespace

EntityId kivEntityIdOn(Entity const& e, NboAttrLog::Out const* out, bool announce) {
  // The common answer, a member the log holds quiet and the peer knows, in its tree: its id, asked
  // with nothing kept across a call; anything else as entityIdOnAsked answers it.
  if (out && e.kivQuiet()) {
    if (EntityId const id = quietIdInTree(e, *out)) return id;
  }
  return entityIdOnAsked(e, out, announce);
}

uint64_t Entity::entityId(Ptr<NboAttrLog::Out const> const& out, bool announce, bool, bool) const {
  return kivEntityIdOn(*this, out.ptr(), announce);
}

namespace {

// Whether e has an adapter on a log other than out that it was mounted on by itself.
bool awayElsewhere(Entity& e, Ptr<NboAttrLog::Out> const& out) {
  for (NotifieeConstBase* r = e.kivNotifiees().head; r; r = r->kivNext()) {
    Entity::KivNboAttrLogSa const* const sa = streamAdapterOf(r);
    if (sa && sa->nboAttrLogOut() != out && sa->kivMountedAlone()) return true;
  }
  return false;
}

}  // namespace

void kivAttrLogAnnounce(Entity& e, Ptr<NboAttrLog::Out> const& out) {
  Ptr<Entity::KivNboAttrLogSa> const sa = e.kivNboAttrLogSa(out);
  if (sa && sa->entityId() != 0 && sa->announced()) return;
  // A child is announced by its parent (an instantiation record), so that the peer makes it where
  // it belongs; the parent first, when the log does not know it either. A child moved onto this
  // log by itself (its adapter is here, its parent's is not) travels alone, as mount() sends it.
  if (sa && sa->kivAwaitsParent()) {
    throw EntityIdUnavailableException(e.fullName() + " waits for what is above it to name it again on the log to " +
                                       out->peerName());
  }
  Ptr<Entity> parent = e.parent();
  KivType const* pt = parent ? parent->fwkType() : nullptr;
  KivAttr const* attr = pt ? pt->attribute(e.parentAttrId()) : nullptr;
  if (attr) {
    Ptr<Entity::KivNboAttrLogSa> const psa = parent->kivNboAttrLogSa(out);
    bool const parentKnown = psa && psa->entityId() != 0 && psa->announced();
    if (parentKnown || !sa) {
      if (!parentKnown) kivAttrLogAnnounce(*parent, out);
      pt->childAttrLogIs(Ptr<KivAttr const>(attr), Ptr<PtrInterface>(&e), out);
      if (Ptr<Entity::KivNboAttrLogSa> now = e.kivNboAttrLogSa(out); now && now->entityId() != 0 && now->announced()) {
        // A child away on another log (mounted there by itself) is announced here again under new
        // ids: the peer's copies of what refers into it here name its old copy, and are sent again.
        if (awayElsewhere(e, out)) out->demux()->referencesIntoSentAgain(e);
        return;
      }
      // The parent's record for it waits (it names an entity the peer does not know yet): so does
      // the record that names this child. It never travels as an orphan of its own.
      throw EntityIdUnavailableException(e.fullName() + " waits for its parent's record on the log to " +
                                         out->peerName());
    }
  }
  out->connection()->mount(Ptr<Entity>(&e));
}

}  // namespace Kiv
