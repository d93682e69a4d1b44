// The demultiplexer: adapters by entity id, flow-out state and its drain, flow-in state.
#include <hwmox/platform/kiv/attrlog/AttrLogDemux.h>

#include <algorithm>
#include <cassert>
#include <optional>
#include <unordered_set>

#include <hwmox/platform/kiv/attrlog/AttrLogConnection.h>
#include <hwmox/platform/kiv/attrlog/StreamAdapter.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv {

namespace NboAttrLog {

// ---- flow-out state -------------------------------------------------------------------------

FlowOut::FlowOut(Ptr<Out> const& out, Ptr<StreamAdapter> const& adapter, ConnectDesc const&, bool, AttributeId start)
    : out_(out), adapter_(adapter.ptr()), resume_(start) {}

void FlowOut::attrIdIs(AttributeId id) {
  attrId_ = id;
  if (!draining_ && id < resume_) resume_ = id;
}

void FlowOut::bookmarkIs(std::unique_ptr<Slot> b) {
  if (b && bookmark_) throwInternalException("!rsc->bookmark()");
  bookmark_ = std::move(b);
}

void FlowOut::valueIterIs(std::unique_ptr<Slot> v) {
  if (v && valueIter_) throwInternalException("!rsc->valueIter()");
  valueIter_ = std::move(v);
}

void FlowIn::iterIs(std::unique_ptr<TextCollector> c) {
  if (c && iter_) throwInternalException("flow-in state holds a text already");
  iter_ = std::move(c);
}

// ---- demultiplexer --------------------------------------------------------------------------

Demuxer::Demuxer(AttrLogConnection* connection)
    : connection_(connection), sideBit_(connection ? static_cast<EntityId>(connection->side()) << 1 : 0) {
  globalNboAttrLogDemuxerManager().kivDemuxerIs(this);
}

Demuxer::~Demuxer() {
  quietClear();
  globalNboAttrLogDemuxerManager().kivDemuxerDel(this);
}

Ptr<Out> Demuxer::out() const { return connection_ ? connection_->out() : nullptr; }

uint32_t Demuxer::unknownEnums() const {
  Ptr<In> in = connection_ ? connection_->in() : nullptr;
  return unknownEnums_ + (in ? in->unknownEnums() : 0);
}

uint32_t Demuxer::state() const { return connection_ && !connection_->closed() ? kOpen : kClosed; }

bool Demuxer::checkEphemeralEntityDeletion(Entity* entity, EntityId const& eid, bool) const {
  if ((eid & 1) == 0) {
    throwRangeException(format("entity id %llu is not one the log looks up", static_cast<unsigned long long>(eid)));
  }
  if (!entity) return false;
  Ptr<Out> const o = out();
  if (!o) return false;
  // Held quiet here: under the id the entry keeps.
  if (Quiet const* q = entity->kivQuiet() ? quiet(entity) : nullptr) return q->id != eid && isPeerEntityId(q->id);
  Ptr<Entity::KivNboAttrLogSa> const sa = kivAttrLogAdapterFind(*entity, o);
  if (!sa) return false;
  EntityId const id = sa->entityId();
  return (id & 1) != 0 && id != eid && isPeerEntityId(id);
}

void Demuxer::adapterIs(Ptr<StreamAdapter> const& adapter, EntityId id) {
  if (!adapter) throwRangeException("null ValidPtr");
  if (id == 0 && pendingId_ != 0) {
    id = pendingId_;
    pendingId_ = 0;
  }
  // Each id is looked up once: entered where it is free.
  if (id == 0 && waking_ != 0) {
    // The adapter of an entity held quiet: under the id the entity has had on this log.
    id = waking_;
    waking_ = 0;
    if (!adapters_.insert(id >> 1, adapter)) throwInternalException("the id of an entity held quiet is in use");
  } else if (id == 0) {
    EntityId const side = connection_ ? static_cast<EntityId>(connection_->side()) : 0;
    do {
      id = (nextLocal_++ << 2) | (side << 1) | 1;
    } while (!adapters_.insert(id >> 1, adapter));
  } else {
    if ((id & 1) == 0) throwRangeException(format("entity id %llu is not one a log looks up", (unsigned long long)id));
    if (!isPeerEntityId(id)) {
      throwRangeException(
          format("entity id %llu belongs to this end of the connection, not the peer's", (unsigned long long)id));
    }
    if (!adapters_.insert(id >> 1, adapter)) {
      throwRangeException(format("entity id %llu is in use on this connection", (unsigned long long)id));
    }
    peerIdTop_ = std::max(peerIdTop_, id);
    if (!gone_.empty()) gone_.erase(id);  // named again: no longer gone (its place in the order ages out by itself)
  }
  adapter->entityIdIs(id);
  // An id the peer gave is one it knows; an id of this end is known once its record goes out.
  adapter->kivAnnouncedIs(isPeerEntityId(id));
  unparkAll();
}

Ptr<StreamAdapter> Demuxer::adapter(EntityId id) const { return Ptr<StreamAdapter>(kivAdapter(id)); }

std::vector<Ptr<StreamAdapter>> Demuxer::adapterList() const {
  // A walk of every adapter meets those of the entities held quiet too.
  if (!quiet_.empty()) const_cast<Demuxer*>(this)->wakeAll();
  std::vector<Ptr<StreamAdapter>> v;
  v.reserve(adapters_.size());
  adapters_.forEach([&v](uint64_t, Ptr<StreamAdapter> const& sa) { v.push_back(sa); });
  return v;
}

namespace {

// In referencesOwedAt_: nothing to enter for that root (a failed walk left it owed).
constexpr uint64_t kNoRecordKnown = ~uint64_t(0);

inline void fetch(void const* p) { __builtin_prefetch(p); }

// The lines of an adapter the walk reads (its count, its entity, its log and its plan), fetched
// ahead. A fetch reads nothing: one of an adapter that has gone since is harmless.
inline void fetchAdapter(StreamAdapter const* sa) {
  char const* const at = reinterpret_cast<char const*>(sa);
  fetch(at);
  fetch(at + 64);
  fetch(at + 127);
}

}  // namespace

void Demuxer::referencesIntoSentAgain(Entity const& root, uint64_t announcedAt) {
  referencesOwed_.push_back(Ptr<Entity>(const_cast<Entity*>(&root)));
  if (!sendingReferences_) {
    // Entered when the walk begins, all at once into a table made large enough for them: nothing
    // but the walk asks when an entity was announced again.
    referencesOwedAt_.push_back(announcedAt);
  } else {
    // Asked by the walk going on now (a root of a later round of it).
    announcedAgainAtIs(&root, announcedAt, 0);
  }
  if (!current_ && !sendingReferences_) sendReferencesOwed();
}

namespace {

// Demuxer::announcedAgainAtIs on its table. (Inline: the walk enters every root owed before it, a
// member of a collection sent again each.)
[[gnu::always_inline]] inline void announcedAgainEntered(EntitySet::Table& table, Entity const* e, uint64_t announcedAt,
                                                         uint32_t round) {
  uint64_t const key = reinterpret_cast<uintptr_t>(e);
  bool const stamps = announcedAt != kNoRecordKnown;
  EntitySet::Seen const seen{stamps ? EntitySet::stamped(EntitySet::kNoStamp, announcedAt) : EntitySet::kNoStamp,
                             round};
  if (table.insert(key, seen)) [[likely]]
    return;
  EntitySet::Seen& had = *table.find(key);
  if (stamps) had.stamp = EntitySet::stamped(had.stamp, announcedAt);
  if (round != 0) had.round = round;
}

}  // namespace

void Demuxer::announcedAgainAtIs(Entity const* e, uint64_t announcedAt, uint32_t round) {
  announcedAgainEntered(announcedAgain_, e, announcedAt, round);
}

void Demuxer::sendReferencesOwed() {
  // What a walk sends may announce more again (a member whose constructor argument names one of
  // the roots): those go round in the next walk, together.
  struct Sending {
    bool& flag;
    bool const was;
    EntitySet::Table& announced;
    uint32_t& round;
    std::vector<Ptr<Entity>> const& owed;
    std::vector<uint64_t>& owedAt;
    ~Sending() {
      flag = was;
      if (!was) {
        // What a failed walk leaves owed goes round in the next one, with no record known for it
        // (as the table that held them is emptied).
        announced.clear();
        round = 0;
        owedAt.assign(owed.size(), kNoRecordKnown);
      }
    }
  } sending{sendingReferences_, sendingReferences_, announcedAgain_, walkRound_, referencesOwed_, referencesOwedAt_};
  // A walk begun inside another keeps its roots apart: the table's rounds are the outer walk's.
  bool const nested = sendingReferences_;
  bool first = !nested;
  sendingReferences_ = true;
  for (int round = 0; !referencesOwed_.empty(); ++round) {
    std::vector<Ptr<Entity>> owed = std::move(referencesOwed_);
    referencesOwed_.clear();
    if (round >= 64) throwInternalException("entities announced again without end");
    std::optional<EntitySet> roots;
    if (nested) {
      roots.emplace(announcedAgain_);
      roots->reserve(owed.size());
      for (Ptr<Entity> const& e : owed) roots->insert(e.ptr());
    } else {
      // The roots of this round carry its number in the table, entered with what came before the
      // walk (in its order) in its first round.
      uint32_t const n = ++walkRound_;
      if (first) {
        assert(referencesOwedAt_.size() == owed.size() && "each root owed before a walk has its record");
        announcedAgain_.reserve(announcedAgain_.size() + owed.size());
        for (std::size_t i = 0; i < owed.size(); ++i) {
          announcedAgainEntered(announcedAgain_, owed[i].ptr(),
                                i < referencesOwedAt_.size() ? referencesOwedAt_[i] : kNoRecordKnown, n);
        }
        // (Its room goes too: a log that is quiet keeps nothing of a walk.)
        std::vector<uint64_t>().swap(referencesOwedAt_);
        first = false;
      } else {
        for (Ptr<Entity> const& e : owed) announcedAgainAtIs(e.ptr(), kNoRecordKnown, n);
      }
      roots.emplace(announcedAgain_, n);
    }
    // The adapters there are, then the entities held quiet: one is woken only when what it holds
    // names into the roots (the rest owe nothing, and stay without an adapter). Both lists are
    // taken uncounted, each adapter and entity held only while it is asked: counting them all
    // first and letting them go after would touch every one of them twice more, which in a tree
    // larger than the cache costs two misses each. What leaves the table meanwhile is not asked:
    // an adapter is asked while the table holds it (checked once one has left it), an entity while
    // the log holds it quiet (its entry looked at where the list found it first).
    std::vector<std::pair<uint64_t, StreamAdapter*>> adapters;
    adapters.reserve(adapters_.size());
    adapters_.forEach(
        [&adapters](uint64_t key, Ptr<StreamAdapter> const& sa) { adapters.emplace_back(key, sa.ptr()); });
    // An entity whose type names nothing is not listed: it is not read, and an adapter made for it
    // meanwhile would have nothing to ask either (its plan is the type's). The others are listed
    // with where their entries stand.
    struct Held {
      Entity const* e;
      EntityId id;
      std::size_t place;
    };
    std::vector<Held> quiet;
    quiet.reserve(quiet_.size());
    std::size_t place = 0;
    quiet_.forEach([&quiet, &place](uint64_t e, Quiet const& q) {
      if (!q.namesNothing) quiet.push_back(Held{entityAt(e), q.id, place});
      ++place;
    });
    uint32_t const removals = adapterRemovals_;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
      if (i + kivFetchAhead < adapters.size()) fetchAdapter(adapters[i + kivFetchAhead].second);
      auto const [key, raw] = adapters[i];
      if (adapterRemovals_ != removals && adapters_.find(key) != raw) continue;
      Ptr<StreamAdapter> const sa(raw);
      sa->kivReferencesInto(*roots);
    }
    std::unordered_set<StreamAdapter const*> listed;  // made only when an entity was woken meanwhile
    for (std::size_t i = 0; i < quiet.size(); ++i) {
      if (i + kivFetchAhead < quiet.size()) kivFetchEntity(quiet[i + kivFetchAhead].e);
      auto const [e, id, at] = quiet[i];
      if (quiet_.findAt(key(e), at)) {
        Ptr<Entity const> const hold(e);
        if (!kivQuietNamesInto(*e, *roots)) continue;
        if (Ptr<StreamAdapter> const sa = wake(e)) sa->kivReferencesInto(*roots);
      } else if (StreamAdapter* const made = adapters_.find(id >> 1)) {
        // Woken by the walk above: its adapter (which took its id) came after the list was taken.
        // (An entity that has gone meanwhile has neither its entry nor an adapter under its id.)
        if (listed.empty()) {
          for (auto const& a : adapters) listed.insert(a.second);
        }
        Ptr<StreamAdapter> const sa(made);
        if (!listed.count(made)) sa->kivReferencesInto(*roots);
      }
    }
    // Let go in their order, as the list's end would, each fetched a few ahead.
    for (std::size_t i = 0; i < owed.size(); ++i) {
      if (i + kivFetchAhead < owed.size()) fetch(reinterpret_cast<char const*>(owed[i + kivFetchAhead].ptr()) + 8);
      owed[i] = nullptr;
    }
  }
}

Ptr<StreamAdapter> Demuxer::reactorDel(EntityId id) {
  if ((id & 1) == 0) return nullptr;
  if (!quiet_.empty()) wakeId(id);
  Ptr<StreamAdapter> sa = adapters_.take(id >> 1);
  if (!sa) return nullptr;
  ++adapterRemovals_;
  recordMemoForget(id);
  goneIs(id);
  if (sa->kivFlowOut()) kivFlowOutRelease(sa.ptr());
  flowIns_.erase(id);
  return sa;
}

void Demuxer::goneIs(EntityId id) {
  if (gone_.insert(id).second) {
    goneOrder_.push_back(id);
    if (goneOrder_.size() > kGoneIds) {
      gone_.erase(goneOrder_.front());
      goneOrder_.pop_front();
    }
  }
}

// ---- entities held quiet --------------------------------------------------------------------

EntityId Demuxer::quietIsUnconnected(Entity const& e, uint32_t bits, PtrInterface* context, std::size_t* place,
                                     bool announced) {
  Quiet q = quietNew(bits, announced);
  q.id = (nextLocal_ << 2) | 1;
  quietHold<false>(e, q, context);
  ++nextLocal_;
  if (place) *place = quiet_.size() - 1;
  return q.id;
}

void Demuxer::quietPeerIs(Entity const& e, EntityId id, uint32_t bits, PtrInterface* context) {
  if ((id & 1) == 0) throwRangeException(format("entity id %llu is not one a log looks up", (unsigned long long)id));
  if (!isPeerEntityId(id)) {
    throwRangeException(
        format("entity id %llu belongs to this end of the connection, not the peer's", (unsigned long long)id));
  }
  if (adapters_.find(id >> 1) || quietAt(id)) {
    throwRangeException(format("entity id %llu is in use on this connection", (unsigned long long)id));
  }
  kivQuietPeerChecked(e, id, bits, context);
}

void Demuxer::quietHoldRefused(uint16_t context, EntityId id) {
  // The address was asked before: only the id's table looks at what it passes. The id is another
  // entity's: nothing of this hold stays.
  contextRelease(context);
  throwInternalException(format("entity id %llu is held quiet on this log already", (unsigned long long)id));
}

void Demuxer::quietHoldAgainAsked(Entity const& e) const {
  if (quiet(&e)) throwInternalException(e.fullName() + " is held quiet on this log already");
  if (e.kivQuietLogsFull()) throwInternalException(e.fullName() + " is held quiet on as many logs as it can count");
}

uint16_t Demuxer::contextHold(PtrInterface* context) {
  // The context the last entity was held with first: the members of one parent come in a row.
  std::size_t i = lastContext_ < contexts_.size() && contexts_[lastContext_].first == context ? lastContext_ : 0;
  while (i < contexts_.size() && contexts_[i].first != context) ++i;
  if (i == contexts_.size()) {
    // A free place first (one whose entities have all gone).
    i = 0;
    while (i < contexts_.size() && contexts_[i].first) ++i;
    if (i == contexts_.size()) {
      if (i >= UINT16_MAX) throwInternalException("too many contexts held quiet on one log");
      contexts_.emplace_back(nullptr, 0);
    }
    context->referencesInc();
    contexts_[i] = {context, 0};
  }
  ++contexts_[i].second;
  lastContext_ = i;
  return static_cast<uint16_t>(i + 1);
}

void Demuxer::quietModeIs(Entity const& e, MsgChannel::Mode mode) const {
  // No entity is held with a context: nothing to look up.
  if (contexts_.empty()) return;
  Quiet const* const q = quiet(&e);
  if (!q || q->context == 0) return;
  if (auto* entry = dynamic_cast<MsgChannel::Constrainer::KivEntry*>(contexts_[q->context - 1].first)) {
    entry->modeIs(mode);
  }
}

EntityId Demuxer::quietAnnouncedIs(Entity const* e, std::size_t place) {
  Quiet* const q = quiet_.findAt(key(e), place);
  if (!q) return 0;
  q->announced = true;
  q->owesWhole = false;
  EntityId const id = q->id;
  unparkAll();
  return id;
}

Ptr<PtrInterface> Demuxer::contextRelease(uint16_t place) {
  Ptr<PtrInterface> context;
  if (place != 0) {
    auto& [c, uses] = contexts_[place - 1];
    context = c;
    if (--uses == 0) {
      c->referencesDec();
      c = nullptr;
      while (!contexts_.empty() && !contexts_.back().first) contexts_.pop_back();
    }
  }
  return context;
}

Ptr<PtrInterface> Demuxer::quietForget(Entity const* e, Quiet const& q) {
  Ptr<PtrInterface> context = contextRelease(q.context);
  quiet_.erase(key(e));
  e->kivQuietLogsDec();
  return context;
}

Ptr<StreamAdapter> Demuxer::wake(Entity const* e, bool forRecord) {
  Quiet const* found = quiet(e);
  if (!found) return nullptr;
  Quiet const q = *found;
  Ptr<PtrInterface> const context = quietForget(e, q);
  Ptr<Out> const o = out();
  if (!o) return nullptr;
  // Held while the adapter is made: the entity's list may hold its only other reference.
  Ptr<Entity> const entity(const_cast<Entity*>(e));
  // (Another entity woken while this one's adapter is made takes its own id, and this one's is
  // kept for it.)
  struct Waking {
    EntityId& slot;
    EntityId const outer;
    ~Waking() { slot = outer; }
  } const waking{waking_, waking_};
  waking_ = q.id;
  Ptr<Entity::KivNboAttrLogSa> const sa = entity->kivNboAttrLogSaIs(q.bits, 1, o, context.ptr());
  if (!sa || sa->entityId() != q.id) throwInternalException("the adapter of an entity held quiet did not take its id");
  sa->kivOwesWholeStateIs(q.owesWhole);
  if (forRecord && !q.again) {
    sa->kivWokenForRecordIs();
    quietLater(sa);
  } else {
    sa->kivWokenIs(true);
  }
  if (q.announced) sa->kivAnnouncedIs(true);
  return sa;
}

bool Demuxer::quietAgain(Ptr<StreamAdapter> const& sa) {
  if (sa->references() != 2 || sa->kivMayGoQuiet() != StreamAdapter::GoQuiet::kNow) return false;
  EntityId const id = sa->entityId();
  if ((id & 1) == 0 || adapters_.find(id >> 1) != sa.ptr()) return false;
  Ptr<Entity> const e(sa->kivNotifierEntity());
  Quiet q;
  q.id = id;
  q.bits = sa->kiv_bitSet();
  q.announced = true;
  q.again = sa->kivWokenForRecord();
  // Counted here while the adapter lets it go.
  Ptr<PtrInterface> const context(sa->context());
  Ptr<StreamAdapter> const held = adapters_.take(id >> 1);
  ++adapterRemovals_;
  recordMemoForget(id);
  // Out of the entity's list at once (a change from now on makes a new adapter), kept until the
  // runtime is out of every call into it.
  held->kivLeaveEntity();
  kivRetire(held);
  if (isPeerEntityId(id)) {
    quietHold<false>(*e, q, context.ptr());
  } else {
    // An id of this end names an adapter or an entity held quiet, never both (each is handed out
    // once, and an entity woken leaves the store before its adapter takes the id): the id was the
    // adapter's alone.
    quietHold<false, true>(*e, q, context.ptr());
  }
  return true;
}

void Demuxer::quietLater(Ptr<StreamAdapter> const& sa) {
  if ((sa->entityId() & 1) != 0) quietLater_.emplace_back(sa->entityId(), sa.ptr());
}

void Demuxer::quietIdleNow() {
  if (current_) return;
  std::vector<std::pair<EntityId, StreamAdapter const*>> asked;
  asked.swap(quietLater_);
  for (auto const& [id, was] : asked) {
    StreamAdapter* const found = adapters_.find(id >> 1);
    if (found != was) continue;
    Ptr<StreamAdapter> const sa(found);
    StreamAdapter::GoQuiet const now = sa->kivMayGoQuiet();
    if (now == StreamAdapter::GoQuiet::kNever) continue;
    // Not idle yet, or held by somebody else: asked again next time.
    if (now == StreamAdapter::GoQuiet::kLater || !quietAgain(sa)) quietLater_.emplace_back(id, was);
  }
}

StreamAdapter* Demuxer::wakeId(EntityId id, bool forRecord) const {
  auto const* held = quiet_.findSecond(id);
  if (!held) return nullptr;
  const_cast<Demuxer*>(this)->wake(entityAt(held->first), forRecord);
  return adapters_.find(id >> 1);
}

std::vector<Entity const*> Demuxer::quietList() const {
  std::vector<Entity const*> quiet;
  quiet.reserve(quiet_.size());
  quiet_.forEach([&quiet](uint64_t e, Quiet const&) { quiet.push_back(entityAt(e)); });
  return quiet;
}

void Demuxer::wakeAll() {
  std::vector<Entity const*> const quiet = quietList();
  // Held while they are woken: making one adapter may let another entity go (nothing holds the
  // entities but what they are in).
  std::vector<Ptr<Entity const>> held(quiet.begin(), quiet.end());
  for (Entity const* e : quiet) wake(e);
}

void Demuxer::quietDel(Entity const* e) {
  Quiet const* found = quiet(e);
  if (!found) return;
  Quiet const q = *found;
  goneIs(q.id);
  flowIns_.erase(q.id);
  quietForget(e, q);
}

void Demuxer::quietClear() {
  for (Entity const* e : quietList()) {
    if (Quiet const* q = this->quiet(e)) quietForget(e, *q);
  }
}

Ptr<FlowOut> Demuxer::createFlowOut(Ptr<StreamAdapter> const& adapter, ConnectDesc const& desc, bool b,
                                    AttributeId start) {
  if (!adapter) throwRangeException("null ValidPtr");
  if (Ptr<FlowOut> const& st = adapter->kivFlowOut()) {
    if (st->parked_) {
      auto const at = std::find(parked_.begin(), parked_.end(), adapter);
      assert(at != parked_.end() && "a parked flow-out's adapter is on the parked list");
      parked_.erase(at);
      st->parked_ = false;
    }
    if (!st->draining_) queue(adapter.ptr(), st.ptr());
    return st;
  }
  Ptr<Out> o = out();
  if (!o) return nullptr;
  Ptr<FlowOut> st = adapter->flowOutIs(o, desc, b, start);
  if (!st) return nullptr;
  st->resume_ = start;
  adapter->kivFlowOutIs(st);
  adapter->flagIs(StreamAdapter::kBacklog, true);
  queue(adapter.ptr(), st.ptr());
  return st;
}

void Demuxer::queue(StreamAdapter* adapter, FlowOut* st) {
  assert(adapter->kivFlowOut().ptr() == st && "an adapter is queued with its own flow-out");
  if (st->queued_ || st->parked_) return;
  st->queued_ = true;
  queue_.push_back(Ptr<StreamAdapter>(adapter));
}

void Demuxer::unparkParked() {
  std::vector<Ptr<StreamAdapter>> parked;
  parked.swap(parked_);
  for (Ptr<StreamAdapter> const& sa : parked) {
    if (FlowOut* st = sa->kivFlowOut().ptr()) {
      st->parked_ = false;
      queue(sa.ptr(), st);
    }
  }
}

void Demuxer::kivFlowOutRelease(StreamAdapter* adapter) {
  Ptr<StreamAdapter> hold(adapter);
  Ptr<FlowOut> st = adapter->kivFlowOut();
  if (!st) return;
  adapter->freeResyncState(st);
  adapter->kivFlowOutIs(nullptr);
  adapter->flagIs(StreamAdapter::kBacklog, false);
  if (st->queued_) {
    auto const gone = std::remove(queue_.begin(), queue_.end(), hold);
    assert(gone != queue_.end() && "a queued flow-out's adapter is in the queue");
    queue_.erase(gone, queue_.end());
    st->queued_ = false;
  }
  if (st->parked_) {
    auto const gone = std::remove(parked_.begin(), parked_.end(), hold);
    assert(gone != parked_.end() && "a parked flow-out's adapter is on the parked list");
    parked_.erase(gone, parked_.end());
    st->parked_ = false;
  }
}

void Demuxer::sendPendingAborts(StreamAdapter* adapter, FlowOut* st) {
  while (!st->pendingAborts_.empty()) {
    AttributeId const id = *st->pendingAborts_.begin();
    adapter->sendTransactionMarker(id, StreamAdapter::kAbort, 0);
    st->pendingAborts_.erase(st->pendingAborts_.begin());
  }
}

bool Demuxer::continueFlowOut() const {
  // Asked once per member of a walk: the connection's own log, uncounted.
  Out const* o = connection_ ? connection_->out().ptr() : nullptr;
  // Out::hasSufficientBuffer, asked of its connection here without a call.
  AttrLogConnection const* const c = o ? o->connection() : nullptr;
  if (!c || c->closed() || !c->hasFreeSpace()) return false;
  return turnGoesOn(o->records());
}

void Demuxer::drain() {
  if (current_ || !connection_) return;
  Ptr<Demuxer> self(this);
  Ptr<Out> o = out();
  while (!queue_.empty() && o->hasSufficientBuffer() && !connection_->closed()) {
    Ptr<StreamAdapter> sa = queue_.front();
    queue_.pop_front();
    Ptr<FlowOut> st = sa->kivFlowOut();
    if (!st) continue;
    st->queued_ = false;
    uint64_t const before = connection_->bytesCommitted();
    AttributeId const start = st->resume_ == StreamAdapter::kNoStart ? 0 : st->resume_;
    AttributeId next = 0;
    bool failed = false;
    current_ = sa.ptr();
    turnStart_ = o->records();
    st->draining_ = true;
    st->waitsForRoom_ = false;
    try {
      sendPendingAborts(sa.ptr(), st.ptr());
      next = sa->handleAttrFlowOut(start);
    } catch (std::exception const& e) {
      failed = true;
      connection_->kivDrainError(
          format("flow-out of entity id %llu failed: %s", (unsigned long long)sa->entityId(), e.what()));
    }
    st->draining_ = false;
    current_ = nullptr;
    // A turn ends between records; only one that failed may leave a record staged (the next
    // writer's header discards it).
    assert((failed || !o->recordOpen()) && "a drain turn leaves no record open");
    // A walk of every adapter waits until the queue is through, or until it answers for as many
    // entities as the log mirrors (with an adapter or quiet, as the walk meets them all): a
    // collection sent again whole costs one walk, and a log whose queue never empties still walks
    // once for every entity announced again, no more. (Each walk touches every entity and adapter
    // the log has: at an eighth, a whole resend walked the tree eight times.) The adapter whose
    // turn ended with more of it to go is still in line, though out of the queue for its turn: a
    // collection sent again in turns, its members held quiet (none queued behind it), walks once.
    bool const goesOn = !failed && next != 0;
    if (!referencesOwed_.empty() && ((queue_.empty() && !goesOn) || referencesOwed_.size() >= adapters()))
      sendReferencesOwedReporting();
    if (sa->kivFlowOut() != st) continue;  // released while it ran
    bool const progress = connection_->bytesCommitted() != before;
    if (!failed && next == 0) {
      if (!st->hasDirtyAttributes()) {
        kivFlowOutRelease(sa.ptr());
        // Nothing of it is owed any more: held quiet again where it may be.
        quietAgain(sa);
        continue;
      }
      // Something became dirty behind the drain: go round again from the start.
    }
    st->resume_ = next;
    // The walk above may have queued the adapter again (something of it is owed anew): it stands in
    // the queue once, and is not parked while it is in line.
    bool const requeued = st->queued_;
    auto firstInLine = [&] {
      if (requeued) queue_.erase(std::find(queue_.begin(), queue_.end(), sa));
      st->queued_ = true;
      queue_.push_front(sa);
    };
    if (!failed && (progress || next != start)) {
      queue(sa.ptr(), st.ptr());
    } else if (!failed && st->waitsForRoom_) {
      // Waits for the descriptor to take what is buffered; first in line when it has.
      firstInLine();
      break;
    } else if (requeued && !failed) {
      // Owed anew since its turn began: it goes again rather than wait parked.
    } else if (failed || o->hasSufficientBuffer()) {
      // No progress with room to spare: calling it again would spin.
      if (requeued) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), sa));
        st->queued_ = false;
      }
      st->parked_ = true;
      parked_.push_back(sa);
    } else {
      firstInLine();
      break;
    }
    assert(!(st->queued_ && st->parked_) && "a flow-out is queued or parked, never both");
  }
  if (!referencesOwed_.empty() && queue_.empty()) sendReferencesOwedReporting();
  kivReleaseRetired();
}

void Demuxer::sendReferencesOwedReporting() {
  try {
    sendReferencesOwed();
  } catch (std::exception const& e) {
    referencesOwed_.clear();
    std::vector<uint64_t>().swap(referencesOwedAt_);
    if (connection_)
      connection_->kivDrainError(format("sending again what refers to entities announced anew failed: %s", e.what()));
  }
}

FlowIn* FlowIns::made(EntityId id) {
  if (id == 0) {
    zeroHeld_ = true;
    return &zero_;
  }
  if (auto* s = freeSlotFor(id)) {
    s->key = id;
    return &s->value;
  }
  return &slotOf(id)->value;
}

void FlowIns::erase(EntityId id) {
  if (id == 0) {
    zero_ = FlowIn();
    zeroHeld_ = false;
    return;
  }
  if (auto* s = slotOf(id)) vacate(s);
}

FlowIn* Demuxer::flowIn(EntityId id) { return flowIns_.find(id); }

FlowIn* Demuxer::flowInIs(EntityId id) { return flowIns_.made(id); }

void Demuxer::releaseRetired() {
  // The adapter being drained may be among them: it goes only once its turn is over.
  assert(!current_ && "no retired adapter is released during a drain turn");
  std::vector<Ptr<StreamAdapter>> retired;
  retired.swap(retired_);
}

// ---- the process's demultiplexers -----------------------------------------------------------

std::vector<Ptr<Demuxer>> DemuxerManager::nboDemuxerIterator() const {
  std::vector<Ptr<Demuxer>> v;
  for (Demuxer* d : demuxers_) {
    if (d->references() > 0 && !d->kivDestroying()) v.push_back(Ptr<Demuxer>(d));
  }
  return v;
}

void DemuxerManager::kivDemuxerDel(Demuxer* d) {
  demuxers_.erase(std::remove(demuxers_.begin(), demuxers_.end(), d), demuxers_.end());
}

void DemuxerManager::unparkAll() {
  // A demultiplexer destroyed meanwhile takes itself off the list: walked by index.
  for (std::size_t i = 0; i < demuxers_.size(); ++i) {
    Demuxer* const d = demuxers_[i];
    if (d->parkedAdapters() != 0 && d->references() > 0 && !d->kivDestroying()) d->unparkAll();
  }
}

}  // namespace NboAttrLog

void Entity::kivLeavesItsTree() { globalNboAttrLogDemuxerManager().unparkAll(); }

NboAttrLog::DemuxerManager& globalNboAttrLogDemuxerManager() {
  static NboAttrLog::DemuxerManager* manager = new NboAttrLog::DemuxerManager();
  return *manager;
}

NboAttrLog::Demuxer* demuxFor(Ptr<NboAttrLog::In> const& in) {
  auto* c = dynamic_cast<ConnectionIn*>(in.ptr());
  return c && c->connection() ? c->connection()->demux() : nullptr;
}

}  // namespace Kiv
