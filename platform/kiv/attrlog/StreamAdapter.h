// The bases of every attribute-log stream adapter: Kiv::StreamAdapter and Kiv::Entity::KivNboAttrLogSa.
//
// A stream adapter mirrors one entity on one output log. It is a reactor of the entity, linked at
// the head of the entity's list and told every change through the generic hook alone, turns the
// entity's changes into records or into flow-out state that the runtime drains later, announces
// the entity, and applies the records the peer sends for it. The demultiplexer of the log holds it
// under its entity id.
//
// Flag word (the reactor flag word of the adapter):
//   0x4        read-only: the adapter must not write
//   0x8        read-only proxy: records from the peer are refused
//   0x10       active: the adapter is applying a record; its own handlers write nothing
//   0x20       notifications held back by the message channel (notificationDisabledDueToMsgChannelIs)
//   0x100      notifications held back by a filter; with either bit the adapter sends nothing
//   0x40       weak reference: the adapter holds its entity uncounted
//   0x2000     flow-out suppressed (set on another adapter while a sync mode changes)
//   0x80000    saved registration
//   0x100000   direct mode: a change is sent at once when the buffer has room
//   0x400000   a drain of this adapter is running
//   0x2000000  no member record: a child adapter found with it is not announced again
//   0x4000000  the adapter wants its entity's notifications
//   0x8000000  the adapter has flow-out state waiting: changes join it, so they keep their order
//
//   Kiv::Ptr<Kiv::Entity::KivNboAttrLogSa> sa = connection->mount(flashRate);  // announced, sent
//   flashRate->rateIs(0.5);        // one record, or a dirty bit when the buffer is full
#pragma once

#include <cstdint>
#include <typeinfo>

#include <hwmox/platform/kiv/attrlog/AttrLogDemux.h>
#include <hwmox/platform/kiv/Entity.h>
#include <hwmox/platform/kiv/attrlog/MsgChannel.h>
#include <hwmox/platform/kiv/Type.h>

namespace Kiv {

class StreamAdapter : public PtrInterface::NotifieeConst {
 public:
  static constexpr Kiv_BitSet kReadOnly = 0x4;
  static constexpr Kiv_BitSet kReadOnlyProxy = 0x8;
  static constexpr Kiv_BitSet kActive = 0x10;
  static constexpr Kiv_BitSet kHeldByChannel = 0x20;
  static constexpr Kiv_BitSet kFiltered = 0x100;
  static constexpr Kiv_BitSet kWeak = 0x40;
  static constexpr Kiv_BitSet kSuppressed = 0x2000;
  static constexpr Kiv_BitSet kSavedRegistration = 0x80000;
  static constexpr Kiv_BitSet kDirect = 0x100000;
  static constexpr Kiv_BitSet kDraining = 0x400000;
  static constexpr Kiv_BitSet kNoMemberRecord = 0x2000000;
  static constexpr Kiv_BitSet kWantsNotifications = 0x4000000;
  static constexpr Kiv_BitSet kBacklog = 0x8000000;
  // The bits a request for an adapter may change on an existing one.
  static constexpr Kiv_BitSet kNotificationBitMask = 0xfa8fffff;
  // The bits a parent's adapter passes on to the adapters of its children.
  static constexpr Kiv_BitSet kInheritedFlagsMask = 0xffffc3cf;
  // What the runtime gives the adapters it makes.
  static constexpr Kiv_BitSet kDefaultBits = kWantsNotifications | kDirect;
  // The flags of an adapter whose changes may go by the steady path (kivSteady()): all of the first
  // set, none of the second.
  static constexpr Kiv_BitSet kSteadyFlags = kWantsNotifications | kDirect;
  static constexpr Kiv_BitSet kUnsteadyFlags =
      kSuppressed | kHeldByChannel | kFiltered | kActive | kReadOnly | kDraining | kBacklog;
  // The id of the orphan record (an entity announced without a parent), of the sync-mode message,
  // of the wrapper, and the word of an instantiation record.
  static constexpr AttributeId kSyncModeRecord = 135;
  static constexpr AttributeId kOrphanRecord = 136;
  static constexpr AttributeId kWrapperRecord = 144;
  static constexpr uint32_t kInstantiationWord = 151;
  static constexpr AttributeId kNoStart = 0x7fffffff;

  using SyncMode = uint32_t;
  using DeserializationOptions = uint32_t;
  enum AttrTransactionType : uint32_t { kBegin = 0, kAbort = 1, kEnd = 2 };
  // The sync modes 0 to 3; any other number raises RangeException.
  static SyncMode SyncModeInstance(uint32_t v);

  // Makes the adapter active for the duration of a scope: its own handlers write nothing.
  class IsActiveAnchor {
   public:
    IsActiveAnchor() = default;
    ~IsActiveAnchor() { telIs(nullptr); }
    void telIs(StreamAdapter* adapter) {
      if (adapter_) adapter_->flagIs(kActive, false);
      adapter_ = adapter;
      if (adapter_) adapter_->flagIs(kActive, true);
    }
    IsActiveAnchor(IsActiveAnchor const&) = delete;
    IsActiveAnchor& operator=(IsActiveAnchor const&) = delete;

   private:
    StreamAdapter* adapter_ = nullptr;
  };

  StreamAdapter(Kiv_BitSet bits = 0, uint32_t n = 0, Ptr<NboAttrLog::Out> const& out = nullptr,
                PtrInterface* context = nullptr);

  // ---- what the runtime keeps for the adapter --------------------------------------------
  Ptr<NboAttrLog::Out> const& nboAttrLogOut() const { return out_; }
  NboAttrLog::Demuxer* streamDemuxer() const;
  Ptr<NboAttrLog::FlowOut> const& kivFlowOut() const { return flowOut_; }
  void kivFlowOutIs(Ptr<NboAttrLog::FlowOut> const& f) {
    steady_ = 0;
    flowOut_ = f;
  }
  EntityId entityId() const { return entityId_; }
  void entityIdIs(EntityId id) { entityId_ = id; }
  // What the adapter hands to the adapters of the children and members it makes: its message-
  // channel entry when it has one, else what it was made with.
  PtrInterface* context() const { return context_; }
  // The message-channel entry (MsgChannel.h), possibly none: the context the adapter was made
  // with when that is an entry, or one given later. The adapter sets its mode to kBinding after
  // each reference, child or member record it reads, and to kSynchronized on a sync-mode message.
  MsgChannel::Constrainer::KivEntry* msgChannel() const {
    return contextIsEntry_ ? static_cast<MsgChannel::Constrainer::KivEntry*>(context_) : nullptr;
  }
  void msgChannelIs(MsgChannel::Constrainer::KivEntry* entry);
  // Sets the entry's mode when there is an entry; nothing otherwise.
  void msgChannelModeIs(MsgChannel::Mode mode) const;
  // Holds the adapter's notifications back (flag 0x20): while set, changes of the entity are
  // neither written nor kept as flow-out state.
  void notificationDisabledDueToMsgChannelIs(bool b) { flagIs(kHeldByChannel, b); }
  uint32_t number() const { return number_; }
  bool flag(Kiv_BitSet b) const { return (kiv_bitSet() & b) != 0; }
  void flagIs(Kiv_BitSet b, bool on) { kiv_bitSetIs(on ? (kiv_bitSet() | b) : (kiv_bitSet() & ~b)); }
  // The backlog bit is the adapter's own (it says the adapter holds flow-out state): no bits
  // handed to it change it.
  void notificationFlagsIs(Kiv_BitSet bits) {
    constexpr Kiv_BitSet kGiven = kNotificationBitMask & ~kBacklog;
    kiv_bitSetIs((kiv_bitSet() & ~kGiven) | (bits & kGiven));
  }
  // The steady state of the adapter, as the engine's change path keeps it (AttrLogAdapter.h): 0,
  // or a number the engine chose while every fact of the adapter's own that its steady path asks
  // stood as that path wants it (announced, no flow-out state, its log; the flag word and the
  // entity id are read at each change). Every setter here of one of those facts sets it back to 0,
  // so that the next change asks them all again.
  uint8_t kivSteady() const { return steady_; }
  void kivSteadyIs(uint8_t s) { steady_ = s; }
  SyncMode syncMode() const { return syncMode_; }
  // Whether the peer knows the adapter's id: the peer gave it, or the record that tells the peer
  // of the entity (its orphan record, its parent's instantiation record) has gone out. A record
  // names an entity only once it is announced.
  bool announced() const { return announced_; }
  // Marks the adapter announced (or not); adapters waiting for an entity the peer did not know get
  // another turn.
  void kivAnnouncedIs(bool b);
  // New on its log: it owes the peer its whole state once the record that announces it has gone
  // out. The record's commit sends it (kivWholeStateOwed); announced any other way, the adapter
  // gets the flow-out state that sends it.
  bool kivOwesWholeState() const { return owesWhole_; }
  void kivOwesWholeStateIs(bool b) { owesWhole_ = b; }
  // The whole state is owed now: made due in the flow-out state (made and queued when there is
  // none); atOnce (a record that announced the adapter has just gone out) lets an adapter that can
  // write it straight away do so instead.
  virtual void kivWholeStateOwed(bool atOnce);
  // Known to the peer once, and unknown since an entity above it was announced again (the peer
  // may have made that one anew, without it): the record of what is above names it again, and it
  // is never announced by a record of its own meanwhile.
  bool kivAwaitsParent() const { return awaitsParent_; }
  void kivAwaitsParentIs() {
    kivAnnouncedIs(false);
    awaitsParent_ = true;
  }

  // ---- runtime services the adapters call -------------------------------------------------
  // May a drain go on (the buffer has room and the adapter has not had its share)?
  bool continueFlowOut() const;
  // Writes a transaction marker of a collection of this adapter's entity.
  void sendTransactionMarker(AttributeId id, AttrTransactionType type, uint32_t n);
  // True while the peer is sending attribute id of this entity over several records.
  bool handlingFlowInFor(AttributeId id) const;
  // Asked when the adapter is not in direct mode: true sends now; false leaves it to a drain
  // (the flow-out state is made and queued). A change of a text whose older version is half sent
  // discards the half-sent position and queues an abort, so that the peer drops its pieces.
  bool prepareImmediateTransmission(AttributeId id, bool noRoom);
  bool convertedToWritable(bool) const { return false; }
  bool readOnlyRemoteOk(AttributeId) const { return false; }
  [[noreturn]] void doThrowReadOnly(KivAttr const* attr) const;
  // A record whose id the adapter's type does not log: refused with a clear error.
  void doBaseKivNboAttrLogSaMsg(AttributeId id, DeserializationOptions options, uint32_t n,
                                Ptr<NboAttrLog::In> const& in);
  bool hasUnifiedEntityId() const { return false; }
  // Called by an adapter when its orphan record is written.
  void doThis() {
    mountedAlone_ = true;
    kivAnnouncedIs(true);
  }
  // Announced by its own orphan record: on this log the entity is a root, also when a parent holds
  // it (a device moved onto this connection by itself).
  bool kivMountedAlone() const { return mountedAlone_; }

  // ---- what the runtime calls on the adapter ---------------------------------------------
  virtual AttributeId handleAttrFlowOut(AttributeId start);
  virtual void freeResyncState(Ptr<NboAttrLog::FlowOut> const&) {}
  virtual Ptr<NboAttrLog::FlowOut> flowOutIs(Ptr<NboAttrLog::Out> const& out, ConnectDesc const& desc, bool b,
                                             AttributeId start);
  virtual void handleAttrDeserialization(AttributeId id, DeserializationOptions options, uint32_t n,
                                         Ptr<NboAttrLog::In> const& in);
  virtual void handleAttrTransaction(AttributeId id, AttrTransactionType type, uint32_t n);
  virtual void doSerializeOrphan() {}
  virtual void kivInstantiateSerialize() {}
  virtual void doNotification(AttributeId, void*) {}
  virtual void syncModeIs(SyncMode mode) { syncMode_ = mode; }
  // Moves the adapter onto another output log, or onto none (null): it leaves the demultiplexer of
  // the log it was on, with its flow-out state, and takes a new id on the new log's. Nothing is
  // announced or sent: whoever moves it announces it where that is due.
  virtual void doRemountSelf(Ptr<NboAttrLog::Out> const& out);
  // Raises InternalException when the entity has another adapter on out (no remount goes there).
  void requireRemountOnto(Ptr<NboAttrLog::Out> const& out) const;
  virtual void kivDoZombieReactors(bool v) { kivMarkedForDeletionIs(v); }
  // The entities at or below roots were announced again on this adapter's log (moved back onto
  // it, or sent again whole): whatever of this adapter's entity names one of them is sent again
  // (a reference, a map entry, a child whose constructor arguments name one), so that the peer's
  // copy names the ones it holds now. An entity that is one of roots itself is no exception: its
  // whole state went again when it was announced again, but that may have gone out before another
  // of the roots was announced (the walk takes them together).
  virtual void kivReferencesInto(EntitySet const&) {}
  // Whether the adapter may leave its log with the entity held quiet there under its id
  // (Demuxer::quietAgain): now (it is idle, nothing of its entity owed or arriving, and an adapter
  // made again from its flags and context, announced, would be the same as it), later (once it is
  // idle), or never (it has been needed since, or is of a kind that stays).
  enum class GoQuiet : uint8_t { kNow, kLater, kNever };
  virtual GoQuiet kivMayGoQuiet() const { return GoQuiet::kNever; }
  // Made for an entity that was held quiet (Demuxer::wake): something needed it, and it stays.
  bool kivWoken() const { return woken_; }
  void kivWokenIs(bool b) { woken_ = b; }
  // Made for a record of the peer for an entity held quiet, and yet to be needed otherwise.
  bool kivWokenForRecord() const { return wokenForRecord_; }
  void kivWokenForRecordIs() { wokenForRecord_ = true; }
  // Leaves the entity's list and lets go of the entity, for good (the adapter has left its log).
  void kivLeaveEntity() { kivNotifierIs(nullptr); }
  Entity* kivNotifierEntity() const { return const_cast<Entity*>(static_cast<Entity const*>(kivNotifier())); }
  // The entity's last reference went: the adapter leaves its demultiplexer.
  void onZeroReferences() override;

 protected:
  ~StreamAdapter() override;

 private:
  Ptr<NboAttrLog::Out> out_;
  Ptr<NboAttrLog::FlowOut> flowOut_;
  // The context, counted while it is the adapter's message-channel entry (contextIsEntry_): the
  // entry is always the context when there is one, so one word holds both.
  PtrInterface* context_;
  EntityId entityId_ = 0;
  uint32_t number_;
  SyncMode syncMode_ = 0;
  // One byte for the flags, so that the engine's adapter fills the rest of this word.
  bool contextIsEntry_ : 1 = false;
  bool announced_ : 1 = false;
  bool mountedAlone_ : 1 = false;
  bool awaitsParent_ : 1 = false;
  bool owesWhole_ : 1 = false;
  bool woken_ : 1 = false;
  bool wokenForRecord_ : 1 = false;
  bool engine_ : 1 = false;
  // kivSteady(); in the byte after the flags, so that the adapter stays the size it was.
  uint8_t steady_ = 0;

 public:
  // A record of the peer, as the connection hands it over: read from the connection's input, in
  // (the call of handleAttrDeserialization without an input of its own), with the adapter held
  // while the record is applied. An adapter that holds itself for as long as it is at the record
  // takes the call without that hold. Out of line, so that the connection's call is a plain
  // virtual one rather than a guess at this one.
  virtual void kivPeerRecord(AttributeId id, uint32_t n, NboAttrLog::In& in);
  // The attribute log's own engine adapter (AttrLog::Adapter): the connection hands it a record
  // without the virtual call, through the engine's inline path.
  bool kivEngineAdapter() const { return engine_; }

 protected:
  void kivEngineAdapterIs() { engine_ = true; }
};

class Entity::KivNboAttrLogSa : public StreamAdapter {
 public:
  using StreamAdapter::StreamAdapter;
  void handleAttrTransaction(AttributeId id, AttrTransactionType type, uint32_t n) override;
  bool kivIsStreamAdapter() const final { return true; }
};

// The runtime's find of an entity's adapter for a log: its reactor list, then the log's
// demultiplexer.
Ptr<Entity::KivNboAttrLogSa> kivAttrLogAdapterFind(Entity& entity, Ptr<NboAttrLog::Out const> const& out);

// Whether the peer knows e's id on out (its adapter there has an id and is announced, or the log
// holds it quiet and announced), without making an adapter for an entity held quiet.
bool kivKnownOn(Entity const& e, NboAttrLog::Out const* out);
// The same, and where it holds the id kivEntityIdOn answers for e (0 when e is taken out of its
// tree) in id, from the one lookup.
bool kivKnownIdOn(Entity const& e, NboAttrLog::Out const* out, EntityId& id);

// Entity::entityId(out, announce) with the log given uncounted: e's id on out, 0 where it travels
// as no entity; an entity the peer does not know yet is announced (announce) and the record that
// names it raises AttrLogRecordException, or EntityIdUnavailableException is raised.
EntityId kivEntityIdOn(Entity const& e, NboAttrLog::Out const* out, bool announce);

// Makes entity e known on out: a child through its parent's adapter (the parent announced first
// when needed), an entity without a parent that can announce it by its orphan record.
void kivAttrLogAnnounce(Entity& e, Ptr<NboAttrLog::Out> const& out);
// Whether e stands below an entity taken out of its tree (its parent deleted it while something
// still holds it), with no entity on the way up moved onto out by itself: the peer holds no copy
// of it there, and nothing of it goes.
// Asked on every change an adapter writes: the common answer (the top is a root) inline.
bool kivOutOfTreeBelowTop(Entity const& e, NboAttrLog::Out const* out);
// Whether the top of e's tree is a root (no parent ever took it out): then e is in its tree.
[[gnu::always_inline]] inline bool kivTopIsRoot(Entity const& e) {
  // The walk starts at e's parent: a root answers from its own two words, without a step of it.
  Entity const* top = e.kivParent();
  if (!top) return e.parentAttrId() == 0;
  while (Entity const* p = top->kivParent()) top = p;
  return top->parentAttrId() == 0;
}
[[gnu::always_inline]] inline bool kivOutOfTreeOn(Entity const& e, NboAttrLog::Out const* out) {
  return !kivTopIsRoot(e) && kivOutOfTreeBelowTop(e, out);
}

// The stream adapters of entity types, by the entity's class: what the runtime's hook
// Entity::kivNboAttrLogSaIs makes for an entity whose class does not make its own. adapterClass is
// the adapter's class, so that an adapter of another class found on the log is replaced.
struct AttrLogAdapterFactory {
  std::type_info const* adapterClass = nullptr;
  Ptr<Entity::KivNboAttrLogSa> (*make)(Entity& entity, uint32_t bits, uint32_t n, Ptr<NboAttrLog::Out> const& out,
                                       PtrInterface* context) = nullptr;
  // The engine's plan of the type (Kiv::AttrLog::Plan, AttrLogAdapter.h), when the adapter is the
  // engine's: what lets a log write a member's state without an adapter. Null otherwise.
  void const* plan = nullptr;
};
void kivAttrLogFactoryIs(std::type_info const& entityClass, AttrLogAdapterFactory const& factory);
AttrLogAdapterFactory const* kivAttrLogFactory(std::type_info const& entityClass);

// Makes and enters a stream adapter: new SA(bits, entity, n, out, context), given the id when it is
// not 0 (a mirror of the peer's entity) or a new one. Nothing is entered when the constructor raises.
template <class SA, class E>
Ptr<Entity::KivNboAttrLogSa> kivAttrLogAdapterNew(uint32_t bits, Ptr<E> const& entity, uint32_t n,
                                                  Ptr<NboAttrLog::Out> const& out, PtrInterface* context,
                                                  EntityId id = 0) {
  if (!out || !out->demux()) throwRangeException("null ValidPtr");
  Ptr<SA> sa = new SA(bits, entity, n, out, context);
  out->demux()->adapterIs(sa, id);
  sa->hasNotificationActiveIs(true);
  return sa;
}

}  // namespace Kiv
