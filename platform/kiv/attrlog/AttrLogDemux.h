// The demultiplexer of an attribute-log input, with the flow-out and flow-in state it keeps.
//
// One Kiv::NboAttrLog::Demuxer per connection. It holds the stream adapters that mirror entities
// on that connection, by entity id, and hands each record that arrives to the adapter its id names.
// It keeps, per adapter, the flow-out state: what the adapter could not send when its entity
// changed and sends later, when the runtime drains it; and, per entity id, the flow-in state of a
// text or collection that arrives over several records.
//
// Entity ids. Bit 0 of an id marks an id that is looked up here (the table is keyed by the id
// shifted right by one); bit 1 says which end of the connection allocated it, so the two ends
// never hand out the same id.
//
// Draining. An adapter with flow-out state waits in a FIFO. drain() takes the adapters in turn
// and calls handleAttrFlowOut(resume) on each until it answers 0; continueFlowOut() tells an
// adapter to stop after a fair share of records or when the output buffer is full, and the adapter
// goes to the back of the FIFO. An adapter whose call wrote nothing and did not move on, while the
// buffer had room, is parked instead of being called again: it waits for something that may let
// it go on (a new entity id on the connection, a new change of its entity).
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLogOut.h>
#include <hwmox/platform/kiv/attrlog/MsgChannel.h>
#include <hwmox/platform/kiv/IdTable.h>

namespace Kiv {

class StreamAdapter;
class AttrLogConnection;

using EntityUriPath = String8;
// Entities taken together: the roots of a walk that sends again what refers into them. A walk
// asks it of every entity a reference names and of each of that entity's ancestors, so it is one
// open-addressed array of addresses (a lookup touches one slot; no allocation a member).
//
// The log's walk keeps, in the same table, when each entity was last announced again: an entry is
// a root of the round whose number it carries, and answers both questions in one probe. A set
// made by itself holds its own roots, of which nothing is known when they were announced.
class EntitySet {
 public:
  // What the table holds of an entity: when it was last announced again (kNoStamp: no record
  // entered; kUnknown: announced again otherwise too, or by a record not known; at + 2: once the
  // log's records stood at at), and the round whose root it is (0: none).
  struct Seen {
    uint64_t stamp = kNoStamp;
    uint32_t round = 0;
  };
  static constexpr uint64_t kNoStamp = 0;
  static constexpr uint64_t kUnknown = 1;
  using Table = IdMap<Seen>;

  EntitySet() = default;
  EntitySet(std::initializer_list<Entity const*> entities) {
    for (Entity const* e : entities) insert(e);
  }
  // The roots of round (never 0) of the log's walk: the entries of table that carry it.
  EntitySet(Table const& table, uint32_t round) : roots_(&table), stamps_(&table), round_(round) {}
  // Roots of a set's own, whose times the log's walk keeps in stamps.
  explicit EntitySet(Table const& stamps) : stamps_(&stamps) {}
  EntitySet(EntitySet const&) = delete;
  EntitySet& operator=(EntitySet const&) = delete;

  // Enters e into a set's own roots (null is never a member).
  void insert(Entity const* e) {
    if (!e) return;
    uint64_t const k = reinterpret_cast<uintptr_t>(e);
    if (Seen* s = own_.find(k)) {
      s->round = 1;
    } else {
      own_.insert(k, Seen{kNoStamp, 1});
    }
  }
  void reserve(std::size_t n) { own_.reserve(n); }
  std::size_t count(Entity const* e) const { return root(e) ? 1 : 0; }
  // Where the log's records stood (Out::records()) once the record that last announced e again
  // had gone out: 0 when that is not known (no such record, or e was announced again otherwise
  // too: by a move, say). Known only for a set the log's walk makes.
  uint64_t announcedAt(Entity const* e) const {
    if (!stamps_) return 0;
    Seen const* const s = stamps_->find(reinterpret_cast<uintptr_t>(e));
    return s ? at(*s) : 0;
  }
  // Whether e is a root; if so, at is its announcedAt (looked up with it where the table is one).
  bool rootAt(Entity const* e, uint64_t& at) const {
    Seen const* const s = root(e);
    if (!s) return false;
    at = stamps_ == roots_ ? EntitySet::at(*s) : announcedAt(e);
    return true;
  }

  // The stamp of an entity announced again once the log's records stood at at (0: not known)
  // merged into what it had: the last record counts, and one not known leaves it not known.
  static uint64_t stamped(uint64_t had, uint64_t at) {
    uint64_t const now = at == 0 ? kUnknown : at + 2;
    if (had == kNoStamp) return now;
    return had == kUnknown || now == kUnknown ? kUnknown : std::max(had, now);
  }

 private:
  static uint64_t at(Seen const& s) { return s.stamp > kUnknown ? s.stamp - 2 : 0; }
  Seen const* root(Entity const* e) const {
    if (!e) return nullptr;
    Seen const* const s = (roots_ ? *roots_ : own_).find(reinterpret_cast<uintptr_t>(e));
    return s && s->round == (roots_ ? round_ : 1) ? s : nullptr;
  }

  Table own_;
  Table const* roots_ = nullptr;
  Table const* stamps_ = nullptr;
  uint32_t round_ = 0;
};
// How many places ahead of the one it asks a walk of adapters or entities has the memory of the
// next ones fetched: in a tree larger than the cache each of them is a miss, and the misses of a
// few at once overlap where one after the other they would add up.
constexpr std::size_t kivFetchAhead = 8;
// The lines of an entity a walk reads (its type, its flags, its parent and its reactors), fetched
// ahead. A fetch reads nothing: one of an entity that has gone since is harmless.
inline void kivFetchEntity(Entity const* e) {
  char const* const at = reinterpret_cast<char const*>(e);
  __builtin_prefetch(at);
  __builtin_prefetch(at + 64);
}
// Whether e is one of roots or stands below one.
bool kivAtOrBelow(Entity const* e, EntitySet const& roots);
// The same, less the roots that were announced again before the record that last announced by
// again went out (roots.announcedAt), which the peer met first: by's record named their new
// copies. A root announced again otherwise, or whose record is not known, counts; so does every
// root when by's record is not known.
bool kivAtOrBelowAfter(Entity const* e, EntitySet const& roots, Entity const& by);
// Whether what e holds names one of roots or an entity below one, asked of its type's plan for an
// entity held quiet on a log (it has no adapter to ask); true when the plan cannot tell.
bool kivQuietNamesInto(Entity const& e, EntitySet const& roots);

// Where a flow-out is to go; both paths are empty for the flow-outs the adapters make.
struct ConnectDesc {
  EntityUriPath source;
  EntityUriPath destination;
};

namespace NboAttrLog {

class FlowOut : public PtrInterface {
 public:
  // What a drain keeps between its calls (a collection bookmark, a text position), owned here.
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class T>
  struct SlotOf : Slot {
    explicit SlotOf(T v) : value(std::move(v)) {}
    T value;
  };
  // Data bits: a record of the current drain was held back; skip whole-collection walks.
  static constexpr uint8_t kHeldBack = 0x10;
  static constexpr uint8_t kSkipWholeCollections = 0x04;

  FlowOut(Ptr<Out> const& out, Ptr<StreamAdapter> const& adapter, ConnectDesc const& desc, bool, AttributeId start);

  // The runtime part: true while aborts are pending.
  virtual bool hasDirtyAttributes() const { return !pendingAborts_.empty(); }

  AttributeId attrId() const { return attrId_; }
  // Sets the cursor. Outside a drain it also marks where the next drain has to start at the latest.
  void attrIdIs(AttributeId id);
  Slot* bookmark() const { return bookmark_.get(); }
  // Stores a bookmark; the slot must be empty (InternalException "!rsc->bookmark()").
  void bookmarkIs(std::unique_ptr<Slot> b);
  std::unique_ptr<Slot> bookmarkTake() { return std::move(bookmark_); }
  Slot* valueIter() const { return valueIter_.get(); }
  // Stores a value position; the slot must be empty (InternalException "!rsc->valueIter()").
  void valueIterIs(std::unique_ptr<Slot> v);
  std::unique_ptr<Slot> valueIterTake() { return std::move(valueIter_); }
  uint32_t outstandingKeys() const { return outstandingKeys_; }
  void outstandingKeysIs(uint32_t n) { outstandingKeys_ = n; }
  uint8_t kivDataBits() const { return dataBits_; }
  void kivDataBitsIs(uint8_t bits) { dataBits_ = bits; }
  bool heldBack() const { return (dataBits_ & kHeldBack) != 0; }

  // Aborts to send as markers (type 1) before anything else, in attribute order.
  std::set<AttributeId> const& pendingAborts() const { return pendingAborts_; }
  void pendingAbortIs(AttributeId id, bool b) {
    if (b)
      pendingAborts_.insert(id);
    else
      pendingAborts_.erase(id);
  }
  void pendingAbortDel(AttributeId id) { pendingAborts_.erase(id); }

  StreamAdapter* streamAdapter() const { return adapter_; }
  Ptr<Out> const& out() const { return out_; }

  // ---- the runtime's bookkeeping ---------------------------------------------------------
  AttributeId kivResume() const { return resume_; }
  void kivResumeIs(AttributeId id) { resume_ = id; }
  bool kivDraining() const { return draining_; }
  void kivDrainingIs(bool b) { draining_ = b; }
  // Set by a drain that stopped because the buffer lacked room for what it has to write next
  // (not for want of progress): it waits for the descriptor, it is not parked.
  bool kivWaitsForRoom() const { return waitsForRoom_; }
  void kivWaitsForRoomIs(bool b) { waitsForRoom_ = b; }

 protected:
  ~FlowOut() override = default;

 private:
  friend class Demuxer;
  Ptr<Out> out_;
  StreamAdapter* adapter_;
  AttributeId attrId_ = 0;
  AttributeId resume_;
  std::unique_ptr<Slot> bookmark_;
  std::unique_ptr<Slot> valueIter_;
  uint32_t outstandingKeys_ = 0;
  uint8_t dataBits_ = 0;
  std::set<AttributeId> pendingAborts_;
  bool draining_ = false;
  bool waitsForRoom_ = false;
  bool queued_ = false;
  bool parked_ = false;
};

// What arrives of one entity over several records: a collection transaction or a text in pieces.
class FlowIn {
 public:
  AttributeId aid() const { return aid_; }
  void aidIs(AttributeId id) { aid_ = id; }
  TextCollector* iter() const { return iter_.get(); }
  // Stores a collector; the slot must be empty.
  void iterIs(std::unique_ptr<TextCollector> c);
  std::unique_ptr<TextCollector> iterTake() { return std::move(iter_); }
  bool handlingTransaction() const { return handlingTransaction_; }
  void handlingTransactionIs(bool b) { handlingTransaction_ = b; }

 private:
  AttributeId aid_ = 0;
  std::unique_ptr<TextCollector> iter_;
  bool handlingTransaction_ = false;
};

// The flow-in states by entity id, open-addressed in one array as the adapters are: a peer's begin
// marker enters one and its end takes it out again, with nothing allocated once the array is there
// (it stays when the last entry goes). A pointer handed out is good until the next entry or removal,
// which may move entries. (Id 0, which no open addressing here can hold, has a place of its own.)
class FlowIns : public Kiv::detail::ProbedSlots<Kiv::detail::ValueSlot<FlowIn>> {
  using Slots = Kiv::detail::ProbedSlots<Kiv::detail::ValueSlot<FlowIn>>;

 public:
  FlowIns() = default;
  std::size_t size() const { return Slots::size() + (zeroHeld_ ? 1 : 0); }
  bool empty() const { return size() == 0; }
  FlowIn* find(EntityId id) {
    if (id == 0) return zeroHeld_ ? &zero_ : nullptr;
    auto* s = slotOf(id);
    return s ? &s->value : nullptr;
  }
  bool contains(EntityId id) const { return const_cast<FlowIns*>(this)->find(id) != nullptr; }
  // The state of id, made when there is none.
  FlowIn* made(EntityId id);
  void erase(EntityId id);

 private:
  FlowIn zero_;
  bool zeroHeld_ = false;
};

class Demuxer : public PtrInterface {
 public:
  // How many records one drain call may write before it is asked to stop.
  static constexpr uint64_t kQuantum = 64;

  explicit Demuxer(AttrLogConnection* connection);
  Demuxer(Demuxer const&) = delete;
  Demuxer& operator=(Demuxer const&) = delete;

  AttrLogConnection* connection() const { return connection_; }
  void kivConnectionIs(AttrLogConnection* c) { connection_ = c; }
  Ptr<Out> out() const;

  // ---- adapters by entity id -------------------------------------------------------------
  // Enters an adapter under id, or under a new id of this end when id is 0, and gives the adapter
  // its id. An id already in use, without bit 0, or (from the peer) with this end's side bit
  // raises RangeException and enters nothing.
  void adapterIs(Ptr<StreamAdapter> const& adapter, EntityId id = 0);
  Ptr<StreamAdapter> adapter(EntityId id) const;
  // The same uncounted, for a caller that calls into the adapter at once (which holds itself). An
  // entity held quiet under id gets its adapter first.
  StreamAdapter* kivAdapter(EntityId id) const {
    if ((id & 1) == 0) return nullptr;
    if (StreamAdapter* const sa = adapters_.find(id >> 1)) [[likely]]
      return sa;
    return quiet_.empty() ? nullptr : wakeId(id);
  }
  // The adapter entered under id, none made for an entity held quiet under it.
  StreamAdapter* kivAdapterMade(EntityId id) const { return (id & 1) == 0 ? nullptr : adapters_.find(id >> 1); }
  // The same for the peer's records, which arrive in runs for one entity: the adapter found last
  // is asked first (it stays in the table, and so is the one of its id, until reactorDel). Id 0,
  // which names nothing, finds the null of an empty memo. None is made for an entity held quiet:
  // such an entity takes most records without one (kivQuietPeerRecord).
  StreamAdapter* kivRecordAdapterMade(EntityId id) { return recordAdapter(id, false); }
  // The same, an entity held quiet under id getting its adapter first.
  StreamAdapter* kivRecordAdapter(EntityId id) { return recordAdapter(id, true); }
  // Removes the adapter of id and returns it (null when none). Its flow-out state goes with it.
  // The id is remembered as gone (the last kGoneIds of them): records the peer wrote for it
  // before it learnt that the entity went are no fault of the peer's.
  Ptr<StreamAdapter> reactorDel(EntityId id);
  // Whether id named an adapter here that has gone since.
  bool goneEntityId(EntityId id) const { return gone_.count(id) != 0; }
  static constexpr std::size_t kGoneIds = 1u << 16;
  // The entities this log mirrors: those with an adapter here and those held quiet.
  std::size_t adapters() const { return adapters_.size() + quiet_.size(); }
  // (Inline: the side bit is the connection's, fixed with it; with no connection no id is the peer's.)
  bool isPeerEntityId(EntityId id) const { return connection_ && (id & 2) != sideBit_; }
  // The id the next adapterIs(adapter, 0) gives (a mirror made for the peer's entity), once.
  void kivPendingIdIs(EntityId id) { pendingId_ = id; }
  EntityId kivPendingId() const { return pendingId_; }
  // Every adapter, for a walk (a copy: the walk may change the table).
  std::vector<Ptr<StreamAdapter>> adapterList() const;
  // root was announced here again under new ids: every adapter sends again what of its entity
  // refers into it (StreamAdapter::kivReferencesInto). Asked during a drain, it is done for every
  // entity the drain announced again together, once the queue is through (or enough are owed):
  // a collection sent again whole costs a few walks of the adapters, not one a member.
  // announcedAt: where this log's records stood (Out::records()) once the record that announced
  // root again went out, 0 when root was announced again otherwise. The walk leaves out what of
  // an entity announced again after its target refers into it: the record that announced that
  // entity carried its constructor arguments, which the peer resolved against the new copy.
  void referencesIntoSentAgain(Entity const& root, uint64_t announcedAt = 0);
  // Entities whose adapters left this log by a remount while the peer knew them: the peer keeps
  // its copy, and when one is announced here again by a fresh adapter the peer makes it anew, so
  // that what refers into it is sent again (the peer's references name the copy it replaced). An
  // entity is named by its address: one gone whose address a new one takes costs a walk, no more.
  void kivEntityLeftIs(Entity const* e) { left_.insert(e); }
  bool kivEntityLeft(Entity const* e) const { return !left_.empty() && left_.count(e) != 0; }
  void kivEntityBackIs(Entity const* e) {
    if (!left_.empty()) left_.erase(e);
  }

  // ---- entities mirrored without an adapter ------------------------------------------------
  // A member whose instantiation record the log writes, and whose whole state goes at once behind
  // it, is held quiet: the log keeps its id and what its adapter is to be made with (the bits and
  // the context its parent's adapter gave, whether the peer knows the id, whether its whole state
  // is owed), and makes the adapter (wakes the entity) when anything needs it: a change of the
  // entity (Entity::kivQuietWake), any lookup of its adapter by entity or by id, a walk of every
  // adapter. The entity's last reference and its destructor make the log forget it, its id gone
  // as an adapter's is.
  struct Quiet {
    EntityId id = 0;
    uint32_t bits = 0;
    // Where the context stands in contexts_, plus one; 0 for none.
    uint16_t context = 0;
    bool announced : 1 = false;
    bool owesWhole : 1 = false;
    // Held quiet again by an adapter that a record of the peer had made: the next such adapter
    // stays (the entity's records keep coming).
    bool again : 1 = false;
    // The entity's type has no row that can name an entity (noted where its plan was at hand):
    // the walk for the references owed leaves it out without reading it.
    bool namesNothing : 1 = false;
    // (Held 0: the entry is whole words, copied as two, not as fifteen bytes.)
    uint8_t spare = 0;
  };
  // Holds e quiet under a new id of this end, not yet announced, its whole state owed; the id.
  // place (when given) is where its entry stands, for quietAnnouncedIs. announced: known to the
  // peer at once instead, nothing owed, for a writer whose record naming e commits right after with
  // nothing between, and writes e's state behind it (what quietAnnouncedIs would then say).
  // (Inline: a walk holds one member after another quiet.)
  [[gnu::always_inline]] EntityId quietIs(Entity const& e, uint32_t bits, PtrInterface* context, std::size_t* place = nullptr,
                   bool announced = false) {
    // A new id of this end (each is handed out once, to an adapter or to an entity held quiet). With
    // no connection the side is taken as 0, which may be the peer's: the id is then asked for.
    if (!connection_) [[unlikely]]
      return quietIsUnconnected(e, bits, context, place, announced);
    Quiet q = quietNew(bits, announced);
    q.id = (nextLocal_ << 2) | sideBit_ | 1;
    quietHold<true, true>(e, q, context);
    ++nextLocal_;
    if (place) *place = quiet_.size() - 1;
    return q.id;
  }
  // Holds e quiet under id, which the peer gave it (a member its instantiation record made here):
  // known to the peer, nothing owed. An id without bit 0, of this end's side or in use raises
  // RangeException and holds nothing.
  void quietPeerIs(Entity const& e, EntityId id, uint32_t bits, PtrInterface* context);
  // The same for an id its caller has found to be the peer's and free on this log just before,
  // with nothing entered since (readChildId, before the record that names it is applied): what
  // quietPeerIs would ask again is not asked. (An id held quiet already still raises.) (Inline: the
  // mirror holds every member of a collection it is sent this way.)
  [[gnu::always_inline]] void kivQuietPeerChecked(Entity const& e, EntityId id, uint32_t bits, PtrInterface* context) {
    assert((id & 1) != 0 && isPeerEntityId(id) && !adapters_.find(id >> 1) && "an id checked as quietPeerIs does");
    Quiet q;
    q.id = id;
    q.bits = bits;
    q.announced = true;
    if (kivIdNeverEntered(id)) [[likely]] {
      // Neither in the store nor ever gone: entered without its id looked for.
      peerIdTop_ = id;
      quietHold<true>(e, q, context);
      return;
    }
    peerIdTop_ = std::max(peerIdTop_, id);
    quietHold<false>(e, q, context);
    if (!gone_.empty()) [[unlikely]] gone_.erase(id);  // named again: no longer gone
  }
  // Whether no entity was ever entered on this log under id: it lies above every id of the peer
  // entered here (peerIdTop_, which only rises) and every id this end has handed out (all below
  // nextLocal_'s). Such an id is free, and is not among the gone. A peer gives its ids in rising
  // order, so the next member of a first send is above them all; an id the peer gives again, or
  // one of this end's, is looked up as before.
  bool kivIdNeverEntered(EntityId id) const { return id > peerIdTop_ && (id >> 2) >= nextLocal_; }
  // The entity held quiet under id, or null.
  Entity* quietAt(EntityId id) const {
    // (An empty store answers null from its own test.)
    if ((id & 1) == 0) return nullptr;
    auto const* held = quiet_.findSecond(id);
    return held ? entityAt(held->first) : nullptr;
  }
  // What the log keeps for e, or null when e is not held quiet here.
  Quiet const* quiet(Entity const* e) const { return quiet_.find(key(e)); }
  // Notes in q, the entry quiet(e) found for e, that e's type names no entity (Quiet::namesNothing).
  void quietNamesNothingIs(Quiet const& q) { const_cast<Quiet&>(q).namesNothing = true; }
  // Fetches the memory quiet(e) reads first, for a walk that knows its next entities ahead.
  void quietFetch(Entity const* e) const { quiet_.fetch(key(e)); }
  // Sets the mode of the message-channel entry e is held quiet with (its context), when it has one.
  void quietModeIs(Entity const& e, MsgChannel::Mode mode) const;
  // The context an entity is held quiet with (q its entry), or null.
  PtrInterface* quietContext(Quiet const& q) const { return q.context != 0 ? contexts_[q.context - 1].first : nullptr; }
  // The record that names e has gone out: the peer knows its id, and nothing of it is owed any more
  // (its whole state went behind the record). The id e is held quiet under, or 0 (changing nothing)
  // when e is not held quiet here. place is where quietIs put its entry (looked at first), or
  // kNoPlace.
  static constexpr std::size_t kNoPlace = SIZE_MAX;
  EntityId quietAnnouncedIs(Entity const* e, std::size_t place = kNoPlace);
  // The adapter of e, made from what was kept, or null when e is not held quiet here.
  Ptr<StreamAdapter> wake(Entity const* e) { return wake(e, false); }
  // The other way: an adapter whose flow-out has just ended with nothing owed leaves the log, and
  // its entity is held quiet under its id, announced, with its flags and context, when the adapter
  // may go (StreamAdapter::kivMayGoQuiet) and nobody but the table and the caller (sa) holds it:
  // one that somebody asked for stays the entity's. True when it went.
  bool quietAgain(Ptr<StreamAdapter> const& sa);
  // An adapter made for the peer's record, which may go quiet once it is idle: asked again after
  // each run of the peer's records (quietIdle), until it goes or may never.
  void quietLater(Ptr<StreamAdapter> const& sa);
  void quietIdle() {
    if (!quietLater_.empty()) quietIdleNow();
  }
  void wakeAll();
  // e's last reference went: it is forgotten, its id remembered as gone.
  void quietDel(Entity const* e);
  // Forgets every entity held quiet (the connection closes).
  void quietClear();
  std::size_t quietEntities() const { return quiet_.size(); }

  // ---- flow-out --------------------------------------------------------------------------
  // The adapter's flow-out state: the one it has, or a new one made by its flowOutIs from start.
  // Either way the adapter is queued for the next drain.
  Ptr<FlowOut> createFlowOut(Ptr<StreamAdapter> const& adapter, ConnectDesc const& desc, bool b, AttributeId start);
  // Sends what the adapters deferred, while the output buffer has room.
  void drain();
  bool draining() const { return current_ != nullptr; }
  bool hasDeferredOutput() const { return !queue_.empty() || !referencesOwed_.empty(); }
  // Inside a drain: may the adapter being drained go on? Outside one: is there room?
  bool continueFlowOut() const;
  // continueFlowOut's question of the turn alone, records being the count of the connection's log
  // (Out::records): outside a drain, or while the turn has records left.
  bool turnGoesOn(uint64_t records) const {
    assert((!current_ || records >= turnStart_) && "a turn's records are counted from its start");
    return !current_ || records - turnStart_ < kQuantum;
  }
  std::size_t queuedAdapters() const { return queue_.size(); }
  std::size_t parkedAdapters() const { return parked_.size(); }
  // Gives parked adapters another turn (something they may have waited for has happened). Asked
  // on every adapter made and announced: with none parked, answered inline.
  void unparkAll() {
    if (!parked_.empty()) unparkParked();
  }
  // Drops the adapter's flow-out state (after freeResyncState) and takes it out of the queues.
  void kivFlowOutRelease(StreamAdapter* adapter);

  // ---- flow-in ---------------------------------------------------------------------------
  FlowIn* flowIn(EntityId id);
  // The flow-in state of id, made when there is none.
  FlowIn* flowInIs(EntityId id);
  void flowInDel(EntityId id) { flowIns_.erase(id); }
  bool flowInFor(EntityId id) const { return !flowIns_.empty() && flowIns_.contains(id); }
  std::size_t flowIns() const { return flowIns_.size(); }

  // Whether entity, kept by its parent while a record of the peer names it under eid, is ephemeral:
  // its adapter on this connection mirrors another entity of the peer (an earlier one, under a
  // peer id other than eid). The peer has made a new entity in its place; a single child is then
  // deleted and made again from the record, so that nothing of the earlier one stays. For a
  // member (member true) the answer is the same; the readers keep the member either way. A null
  // entity, or one without an adapter here, is not ephemeral; an eid without bit 0 raises
  // RangeException.
  bool checkEphemeralEntityDeletion(Entity* entity, EntityId const& eid, bool member) const;

  void unknownEnumsInc(uint32_t n) { unknownEnums_ += n; }
  // Enum values the readers of this connection's records met and did not know (the value codecs
  // count them on the input log; this adds those).
  uint32_t unknownEnums() const;
  // The demultiplexer's state as the adapters' transactions test it: kOpen while the connection is
  // open, kClosed once it is not; open() is the test they make.
  static constexpr uint32_t kOpen = 1;
  static constexpr uint32_t kClosed = 2;
  uint32_t state() const;
  bool open() const { return state() <= kOpen; }

  // Keeps an adapter until the runtime is outside every call into it.
  void kivRetire(Ptr<StreamAdapter> const& adapter) { retired_.push_back(adapter); }
  // After every frame of the peer: the list's test first, which is the one that fails.
  void kivReleaseRetired() {
    if (!retired_.empty() && !current_) releaseRetired();
  }
  // Whether any adapter waits to be let go of.
  bool kivRetiredWaiting() const { return !retired_.empty(); }

 protected:
  ~Demuxer() override;

 private:
  void queue(StreamAdapter* adapter, FlowOut* state);
  void sendPendingAborts(StreamAdapter* adapter, FlowOut* state);
  // unparkAll with something parked.
  void unparkParked();

  AttrLogConnection* connection_;
  // The side bit of this end's ids (bit 1), the connection's side: fixed with it.
  EntityId sideBit_;
  IdTable<StreamAdapter> adapters_;
  std::unordered_set<EntityId> gone_;
  std::unordered_set<Entity const*> left_;
  std::deque<EntityId> goneOrder_;
  uint64_t nextLocal_ = 1;
  // The highest id of the peer's ever entered on this log, for an adapter or held quiet
  // (kivIdNeverEntered).
  EntityId peerIdTop_ = 0;
  EntityId pendingId_ = 0;
  std::deque<Ptr<StreamAdapter>> queue_;
  std::vector<Ptr<StreamAdapter>> parked_;
  StreamAdapter* current_ = nullptr;
  // The entities a drain turn announced again, whose referrers are sent again when it ends.
  std::vector<Ptr<Entity>> referencesOwed_;
  // When each of them was last announced again (referencesIntoSentAgain's announcedAt; 0 where
  // it is not known, which stays), until the walk that takes them is through, and the round of
  // the walk whose root each is (walkRound_ the last one begun). Those announced again before a
  // walk wait in referencesOwedAt_ (one for each of referencesOwed_, in its order) and enter the
  // table when the walk begins, as the roots of its first round.
  EntitySet::Table announcedAgain_;
  uint32_t walkRound_ = 0;
  std::vector<uint64_t> referencesOwedAt_;
  // Enters that e was announced again once the records stood at announcedAt (kNoRecordKnown:
  // no record entered), and makes it a root of round unless that is 0.
  void announcedAgainAtIs(Entity const* e, uint64_t announcedAt, uint32_t round);
  bool sendingReferences_ = false;
  void sendReferencesOwed();
  void sendReferencesOwedReporting();
  uint64_t turnStart_ = 0;
  FlowIns flowIns_;
  uint32_t unknownEnums_ = 0;
  // Grows with every adapter the table lets go of (wrapping round): a walk over a list of the
  // adapters taken uncounted knows that each is still there while it stays the same.
  uint32_t adapterRemovals_ = 0;
  std::vector<Ptr<StreamAdapter>> retired_;
  void releaseRetired();
  // What kivRecordAdapter found last (0 and null: nothing).
  EntityId recordId_ = 0;
  StreamAdapter* recordAdapter_ = nullptr;
  [[gnu::always_inline]] StreamAdapter* recordAdapter(EntityId id, bool wake) {
    if (id == recordId_) [[likely]]
      return recordAdapter_;
    StreamAdapter* sa = kivAdapterMade(id);
    if (!sa && wake && !quiet_.empty()) sa = wakeId(id, true);
    if (sa) {
      recordId_ = id;
      recordAdapter_ = sa;
    }
    return sa;
  }
  void goneIs(EntityId id);
  // The adapter of id leaves the table: kivRecordAdapter no longer answers it from the memo.
  void recordMemoForget(EntityId id) {
    if (id != recordId_) return;
    recordId_ = 0;
    recordAdapter_ = nullptr;
  }

  // The entities held quiet, by address and by id (one entry of 24 bytes and two 4-byte slots
  // each, under 64 bytes an entity at any fill: see DualIdMap), and the contexts they were given
  // (counted, with the number of entities that name each).
  static uint64_t key(Entity const* e) { return reinterpret_cast<uintptr_t>(e); }
  static Entity* entityAt(uint64_t key) { return reinterpret_cast<Entity*>(static_cast<uintptr_t>(key)); }
  DualIdMap<Quiet, &Quiet::id> quiet_;
  // Every entity held quiet, for a walk that may change the map.
  std::vector<Entity const*> quietList() const;
  std::vector<std::pair<PtrInterface*, uint32_t>> contexts_;
  std::size_t lastContext_ = 0;
  // By id, uncounted: one that leaves the table meanwhile is not asked.
  std::vector<std::pair<EntityId, StreamAdapter const*>> quietLater_;
  void quietIdleNow();
  // The id the adapter being woken takes (adapterIs), 0 when none is.
  EntityId waking_ = 0;
  StreamAdapter* wakeId(EntityId id, bool forRecord = false) const;
  // forRecord: made for a record of the peer, which the adapter takes at once. Such an adapter may
  // go quiet again once the records have been applied, unless its entity went quiet that way before.
  Ptr<StreamAdapter> wake(Entity const* e, bool forRecord);
  // Forgets e (its entry q) and hands out the context it was given, counted.
  Ptr<PtrInterface> quietForget(Entity const* e, Quiet const& q);
  // Drops one use of the context at place (an entry's Quiet::context; 0 is none), which the store
  // lets go of with its last use; the context, counted.
  Ptr<PtrInterface> contextRelease(uint16_t place);
  // Enters e under q.id with the context, counted; q.context is set here. kNewId: q.id was never
  // handed out before (a new id of this end, or one of the peer's above all it gave), so nothing
  // holds it. kIdLater: no entry holds q.id, known without asking (a new id of this end, or the id
  // of an adapter leaving the log, which names its entity alone), and the store's table by id
  // takes it when it is next asked: a walk holds member after member so, and nothing asks by id
  // until the peer's records name them.
  template <bool kNewId, bool kIdLater = false>
  [[gnu::always_inline]] void quietHold(Entity const& e, Quiet q, PtrInterface* context) {
    if (e.kivQuiet()) [[unlikely]] quietHoldAgainAsked(e);
    if (context) q.context = contextHold(context);
    if constexpr (kIdLater) {
      quiet_.insertNewIdLater(key(&e), q);
    } else if constexpr (kNewId) {
      // Neither the address (asked above) nor the id (never handed out before) is in the map.
      quiet_.insertNew(key(&e), q);
    } else if (!quiet_.insertNewFirst(key(&e), q)) [[unlikely]] {
      quietHoldRefused(q.context, q.id);
    }
    e.kivQuietLogsInc();
    // A new id on the log, as an adapter made: parked adapters get another turn.
    unparkAll();
  }
  // What quietIs enters for an entity, its id still to be set.
  static Quiet quietNew(uint32_t bits, bool announced) {
    Quiet q;
    q.bits = bits;
    q.announced = announced;
    q.owesWhole = !announced;
    return q;
  }
  // quietIs on a demultiplexer whose connection has gone.
  EntityId quietIsUnconnected(Entity const& e, uint32_t bits, PtrInterface* context, std::size_t* place,
                              bool announced);
  // An insertNewFirst that found id taken: the context (an entry's Quiet::context) goes, and
  // InternalException.
  [[noreturn]] [[gnu::noinline]] void quietHoldRefused(uint16_t context, EntityId id);
  // What a hold asks of an entity some log holds quiet already: raises when this log does, or when
  // the entity's count of logs is full.
  [[gnu::noinline]] void quietHoldAgainAsked(Entity const& e) const;
  // One more entity held with context: its place in contexts_, plus one (a new place takes a
  // reference).
  uint16_t contextHold(PtrInterface* context);
};

// Every attribute-log demultiplexer of the process.
class DemuxerManager {
 public:
  std::vector<Ptr<Demuxer>> nboDemuxerIterator() const;
  void kivDemuxerIs(Demuxer* d) { demuxers_.push_back(d); }
  void kivDemuxerDel(Demuxer* d);
  // Gives the parked adapters of every log another turn.
  void unparkAll();

 private:
  std::vector<Demuxer*> demuxers_;
};

}  // namespace NboAttrLog

NboAttrLog::DemuxerManager& globalNboAttrLogDemuxerManager();
// The demultiplexer of an input log (of the connection it belongs to), or null.
NboAttrLog::Demuxer* demuxFor(Ptr<NboAttrLog::In> const& in);

// Applies the peer's record of attribute id, read from in, to e, which d's log holds quiet: a value,
// a reference or a text whole in the record goes into its setter as its adapter would apply it,
// and the one change the setter tells is not written back to d's log (it is the record's echo);
// any other change heard meanwhile is e's own and wakes it as a change does. The removal of a
// single child e does not hold asks nothing. So does the instantiation of a single child e does not
// hold: the child is made as the adapter would make it, and held quiet under the record's id (or
// given to the adapter of e, made then, where it cannot be). False, with nothing read, for a
// record only an adapter applies (a text in pieces, a member or a child held already, another
// removal, a sync mode, a wrapper): the caller makes the adapter.
bool kivQuietPeerRecord(Entity& e, NboAttrLog::Demuxer& d, AttributeId id, NboAttrLog::In& in);
// The same for the peer's transaction marker of collection id: the begin or end of a transaction on
// a collection e holds nothing of keeps only the transaction's flow-in entry, as e's adapter would
// (there is nothing to mark at the begin, so nothing to remove at the end). False for any other
// marker: the caller makes the adapter.
bool kivQuietPeerMarker(Entity& e, NboAttrLog::Demuxer& d, AttributeId id, uint32_t type);

}  // namespace Kiv
