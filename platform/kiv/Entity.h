// Kiv::Entity, the base of every entity, and the reactor bases that hear its changes.
//
// An entity has a name, a parent (with the number of the parent's attribute that holds it), a
// change count, an access count and a reactor list. A reactor registers with one entity, its
// notifier, and is called back synchronously on every effective change:
//
//   struct Printer : Hardware::Mox::FlashRate::Notifiee {
//     void onRate() override { std::cout << notifier()->rate() << "\n"; }
//   };
//   Kiv::Ptr<Printer> p = new Printer();
//   p->notifierIs(flashRate);            // linked at the tail of flashRate's list
//   p->isRegisteredNotifieeIs(true);
//   flashRate->rateIs(0.5);              // prints 0.5 before rateIs returns
//
// The list holds no references: each reactor carries the link to the next one. Attribute-log
// stream adapters are linked at the head (newest first), every other reactor at the tail.
#pragma once

#include <cassert>
#include <cstdint>
#include <typeinfo>

#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/Ptr.h>
#include <hwmox/platform/kiv/String.h>

namespace Kiv {

using AttributeId = int32_t;
// A duration in seconds.
using Seconds = double;

class Entity;
class ActivityConfig;
class ActivitySm;
namespace NboAttrLog {
class Out;
}
class NotifyRun;

// The reactor list of one entity: a version (grows on every link and unlink), a count, a head and
// a tail. The links live in the reactors.
template <class R>
struct ListRaw {
  uint32_t version = 0;
  uint32_t count = 0;
  R* head = nullptr;
  R* tail = nullptr;
};

// The runtime part of every reactor: its notifier, the weak-reference and registered flags, its
// notification flag word and its link in the notifier's list.
class PtrInterface::NotifieeConst : public PtrInterface {
 public:
  using Kiv_BitSet = uint32_t;

  NotifieeConst() noexcept = default;
  NotifieeConst(NotifieeConst const&) = delete;
  NotifieeConst& operator=(NotifieeConst const&) = delete;

  // Switching delivery off takes the reactor out of its notifier's list and remembers whether it
  // was registered; switching on links it again only if it was.
  void hasNotificationActiveIs(bool active) override;

  // The object on whose behalf this reactor listens: the reactor itself, or its owner for an
  // adapter. Its isStreamAdapter() decides head or tail of the list.
  Ptr<PtrInterface const> kivReactor() const { return Ptr<PtrInterface const>(kivReactorObject()); }
  // The same, uncounted: for a scan of a notifier's list that lets go of no reactor meanwhile.
  PtrInterface const* kivReactorUncounted() const { return kivReactorObject(); }
  PtrInterface const* kivRawReactor() const { return this; }
  bool isStreamAdapter() const;
  // Linked as a stream adapter that is its own reactor (the adapters the runtime makes): a scan of
  // the list takes such a reactor for the adapter without asking it. Set as it is linked.
  bool kivLinkedAsOwnStreamAdapter() const { return ownAdapter_; }

  virtual void isRegisteredNotifieeIs(bool registered) const;
  bool isRegisteredNotifiee() const { return registered_; }
  bool isWeakReference() const { return weak_; }
  // A weak reactor holds its notifier uncounted, so it never keeps the notifier alive.
  void isWeakReferenceIs(bool weak);
  Kiv_BitSet kiv_bitSet() const { return bits_; }
  void kiv_bitSetIs(Kiv_BitSet bits) { bits_ = bits; }

  virtual void onNotificationException(AttributeId) {}
  virtual void onZeroReferences() {}

  // The generic change hook. A reactor that hears every change (kivHearsEveryChangeIs(true): a
  // stream adapter, a handle's adapter) is told of each change it hears through a typed handler a
  // second time, right after that handler, as the attribute and a pointer to the key (of the key
  // type its type's table gives; null for an attribute without a key). So one override reaches
  // every attribute of every type; the typed handlers and their order are untouched. Out of line:
  // the loop calls it only on reactors that hear every change, which override it, so a call in
  // place of the one they override would be a guess that never pays.
  virtual void onKivChange(AttributeId, void const* key);
  // How the loop reaches the reactor: its typed handlers; those and then the generic hook; the
  // hook alone.
  enum Hook : uint8_t { kTypedOnly, kTypedAndGeneric, kGenericOnly };
  Hook kivHook() const { return hook_; }
  bool kivHearsEveryChange() const { return hook_ != kTypedOnly; }
  void kivHearsEveryChangeIs(bool hears) { kivHookIs(hears ? kTypedAndGeneric : kTypedOnly); }
  // A reactor of no entity type (a stream adapter, which is its own reactor): the loop tells it
  // every change through the generic hook alone and its notifier's last reference through
  // onZeroReferences, and calls none of the typed handlers, which it does not have.
  bool kivHearsOnlyTheGenericHook() const { return hook_ == kGenericOnly; }
  void kivHearsOnlyTheGenericHookIs() { kivHookIs(kGenericOnly); }

  // The notifier, or null. notifierIs hands it through kivNotifierOfType, which yields null for an
  // object the reactor cannot listen to.
  PtrInterface const* kivNotifier() const;
  PtrInterface::NotifieeConst* kivNext() const { return next_; }
  // The type object of every reactor (GenericIf.cpp).
  static KivType const* _fwkType();

  // ---- deferred delivery (Deferral.h) ---------------------------------------------------------
  // A reactor that may have its changes delivered later asks kivOnAttribute first: true means the
  // runtime took the change over (it set the pending attribute id, counted a keyed change in
  // *counter and will call handleNotification), false that the change is to be delivered now.
  bool kivOnAttribute(AttributeId id, uint8_t* counter);
  // 0: nothing pending; an attribute id; -1 several attributes; -2 all of them, collections keyless.
  AttributeId kivPendingAttr() const { return pending_; }
  void kivPendingAttrIs(AttributeId id) { pending_ = id; }
  // Delivers what was deferred. The runtime's own: takes the pending id, clears it and hands it to
  // handleDefault, with all set for -1 and -2.
  virtual void handleNotification(ActivityConfig* config);
  // The default dispatch of one pending id: onNotification() for any id but 0. A reactor base that
  // can tell its handlers apart by number overrides it.
  virtual void handleDefault(ActivityConfig* config, AttributeId id, bool all);
  virtual void onNotification() {}
  // Tells the activity's state machine that one more handler is about to be replayed.
  void redispatch(ActivitySm* sm);
  // The reactor's own activity; null (the default) defers to the activity current on the thread.
  virtual ActivityConfig* kivFwkActivity() const { return nullptr; }
  // The state machine of the activity that delivers this reactor's changes, or null.
  virtual ActivitySm* actsm();

 protected:
  ~NotifieeConst() override;
  // What kivReactor() answers, uncounted, so that linking works inside a constructor too (where a
  // counted reference to the reactor would destroy it on release). An adapter answers its owner.
  virtual PtrInterface const* kivReactorObject() const { return this; }
  // Stores the notifier (counted unless weak) and moves the link; the per-type reactor bases call
  // this after converting the notifier to their entity type.
  void kivNotifierIs(Entity const* notifier);

 private:
  friend class Entity;
  friend class ActivityConfig;
  // A run walking the notifier's list uncounted turns counted before this reactor can go.
  bool kivHeldOnLastReference() noexcept override;
  void link() const;
  void unlink() const;
  // Linked into its notifier's list: registered, with a notifier.
  bool kivLinked() const { return registered_ && notifier_; }
  // Sets the hook; a linked reactor tells its notifier, whose runs in progress turn counted (they
  // read the hook at each reactor from then on).
  void kivHookIs(Hook hook);
  // The notifier's list of every reactor that names it as notifier, linked or not, so that the
  // notifier can clear their pointers to it when it goes.
  void attach();
  void detach();

  Kiv_BitSet bits_ = 0;
  Entity const* notifier_ = nullptr;
  bool weak_ = false;
  mutable bool registered_ = false;
  bool wasRegistered_ = false;
  bool queued_ = false;  // in an activity's delivery queue
  AttributeId pending_ = 0;
  Hook hook_ = kTypedOnly;
  mutable bool ownAdapter_ = false;
  mutable NotifieeConst* next_ = nullptr;
  NotifieeConst* attachedPrev_ = nullptr;
  NotifieeConst* attachedNext_ = nullptr;
};
using NotifieeConstBase = PtrInterface::NotifieeConst;

// The changing form of the runtime reactor base; reflective handles derive from it.
class PtrInterface::Notifiee : public PtrInterface::NotifieeConst {};

// The base of every entity.
class Entity : public PtrInterface {
 public:
  class NotifieeConst;
  class Notifiee;
  class KivNboAttrLogSa;

  explicit Entity(Name const& name) : name_(name) { kivLiveLink(); }
  Entity(Entity const&) = delete;
  Entity& operator=(Entity const&) = delete;

  virtual Name name() const { return name_; }
  Name const& kivName() const { return name_; }
  Ptr<Entity const> parent() const { return Ptr<Entity const>(parent_); }
  Ptr<Entity> parent() { return Ptr<Entity>(parent_); }
  // The parent holds its children; a child refers to its parent uncounted, and the parent clears
  // that when the child leaves it.
  virtual void parentIs(Ptr<Entity> const& parent) { kivParentIs(parent.ptr()); }
  // The same without touching the parent's count (the collections use it, also while the parent is
  // being destroyed).
  void kivParentIs(Entity* parent) {
    if (!parent && parent_) kivLeavesItsTree();
    parent_ = parent;
  }
  // The parent without counting it, for walks up the tree that hold nothing.
  Entity const* kivParent() const { return parent_; }
  AttributeId parentAttrId() const { return parentAttrId_; }
  virtual void parentAttrIdIs(AttributeId id) { parentAttrId_ = id; }
  // The full name: the parent's full name, "/", the name.
  String8 fullName() const;
  // The name of an attribute: what the entity's type object knows of the number (its own attributes
  // and its base types'), "" for any other number.
  virtual String8 attributeString(AttributeId id) const;
  virtual bool kivHasAttrLogInterface() const { return false; }
  // The attribute-log hooks (StreamAdapter.h): the entity's stream adapter for an output log,
  // found; found or made; removed from the log's demultiplexer. The runtime's find walks the
  // reactor list; a type with a stream adapter makes its own in kivNboAttrLogSaIs.
  virtual Ptr<KivNboAttrLogSa> kivNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out);
  Ptr<KivNboAttrLogSa> kivNboAttrLogSa(Ptr<NboAttrLog::Out const> const& out) const;
  virtual Ptr<KivNboAttrLogSa> kivNboAttrLogSaIs(uint32_t bits, uint32_t n, Ptr<NboAttrLog::Out> const& out,
                                                 PtrInterface* context);
  virtual Ptr<KivNboAttrLogSa> kivNboAttrLogSaDel(Ptr<NboAttrLog::Out const> const& out);
  // Another stream adapter of this entity on the same message channel as other: one on an open
  // connection under a looked-up id, not other itself, with other's channel entry (other without
  // one: an adapter without one either). Null when there is none.
  virtual Ptr<KivNboAttrLogSa> kivNboAttrLogSaForMsgChannel(Ptr<KivNboAttrLogSa> const& other) const;
  // The number under which this entity travels on out, once the peer knows it. Without one:
  // announce makes the entity known on the log (its orphan record) and raises
  // AttrLogRecordException so that the record being written is written again; otherwise
  // EntityIdUnavailableException. An entity taken out of its tree (or below one that was) travels
  // as 0, no entity: there is no tree the peer could be told of it in.
  uint64_t entityId(Ptr<NboAttrLog::Out const> const& out, bool announce, bool, bool) const;
  // The type object every entity type derives its own from (Type.cpp).
  static KivType const* _fwkType();

  uint32_t kivChangeCount() const { return changeCount_; }
  uint32_t kivAccessCount() const { return accessCount_; }
  void kivChangeCountInc() { ++changeCount_; }
  void kivAccessCountInc() const { ++accessCount_; }

  ListRaw<NotifieeConstBase> const& kivNotifiees() const { return notifiees_; }
  uint32_t kivNotifieeCount() const { return notifiees_.count; }

  // What a change asks first: how the entity's reactors are to be told, kept up to date by every
  // link and unlink, every change of a linked reactor's hook and every last reference of a linked
  // reactor. kNone: nobody listens. kOne*: one reactor, told by its typed handler, by the generic
  // hook alone, or by both. kTypedList: several reactors, none of which hears the generic hook and
  // each of which someone holds, so that a run calls the typed handlers and asks nothing of each
  // reactor. kGeneral: any other list (the run asks each reactor its hook and whether anyone holds
  // it). kQuiet: a log mirrors the entity without a stream adapter of its own (kivQuiet()),
  // whatever the list: a change makes those adapters before its run.
  enum NotifyForm : uint8_t { kNone, kOneTyped, kOneGeneric, kOneBoth, kTypedList, kGeneral, kQuiet };
  NotifyForm kivNotifyForm() const { return notifyForm_; }
  // While it stands, the entity's changes are told to no reactor. Only around a change that its one
  // reactor would drop unheard and that runs no other code (a plain setter applying a stream
  // adapter's record, whose echo is all the adapter would hear): no link or unlink may happen
  // meanwhile, since the form it puts back is the one it found.
  class KivUntold {
   public:
    [[gnu::always_inline]] explicit KivUntold(Entity const& e) : e_(e), form_(e.notifyForm_) { e.notifyForm_ = kNone; }
    [[gnu::always_inline]] ~KivUntold() { e_.notifyForm_ = form_; }
    KivUntold(KivUntold const&) = delete;
    KivUntold& operator=(KivUntold const&) = delete;

   private:
    Entity const& e_;
    NotifyForm const form_;
  };
  // The same around a change that may run more code (making a child, whose constructor runs): its
  // end finds the form again from the list, so that a link or unlink meanwhile is not undone.
  class KivUntoldRefound {
   public:
    explicit KivUntoldRefound(Entity const& e) : e_(e) { e.notifyForm_ = kNone; }
    ~KivUntoldRefound() { e_.kivNotifyFormUpdate(); }
    KivUntoldRefound(KivUntoldRefound const&) = delete;
    KivUntoldRefound& operator=(KivUntoldRefound const&) = delete;

   private:
    Entity const& e_;
  };

  // ---- quiet on a log (AttrLogDemux.h) ---------------------------------------------------------
  // An attribute log may mirror the entity without a stream adapter: while nothing of the entity
  // is owed there, its demultiplexer keeps the entity's id and what the adapter is to be made with,
  // and makes the adapter when something needs it (a change, a lookup). kivQuiet() says whether
  // any log does so; the logs count themselves in and out.
  bool kivQuiet() const { return quietLogs_ != 0; }
  // No more logs can count themselves in (a log then gives the entity an adapter instead).
  bool kivQuietLogsFull() const { return quietLogs_ == UINT16_MAX; }
  void kivQuietLogsInc() const {
    assert(!kivQuietLogsFull() && "a log holds the entity quiet only while the count has room");
    ++quietLogs_;
    // (What kivNotifyFormUpdate says of an entity some log holds quiet, whatever its list holds.)
    notifyForm_ = kQuiet;
  }
  void kivQuietLogsDec() const {
    --quietLogs_;
    kivNotifyFormUpdate();
  }
  // Makes the adapters of every log that holds the entity quiet: before a change is told, so that
  // the logs hear it first, as adapters at the head of the list do.
  static void kivQuietWake(Entity const& e);
  // The same for a change of attribute id, except on the log whose record makes that very change
  // (its echo, which goes nowhere).
  static void kivQuietChange(Entity const& e, AttributeId id);
  // The entity's last reference went, or it is being destroyed: every log that holds it quiet
  // forgets it, as an adapter leaves its demultiplexer then.
  static void kivQuietGone(Entity const& e);

  // The live entity whose full name is fullName and that isWanted accepts (first in order of
  // creation), counted, or null: how a text names an entity without ever being read as an address
  // (EntityText.h). The count is taken before the live entities are let go of, so an entity whose
  // last reference goes on another thread meanwhile is never handed out.
  static Ptr<Entity> kivLiveEntity(String8 const& fullName, bool (*isWanted)(Entity const*));

 protected:
  ~Entity() override {
    if (quietLogs_) kivQuietGone(*this);
    kivNotifieesEmpty();
    kivLiveUnlink();
  }
  // Empties the reactor list without telling the reactors. Their links are cleared, and so is the
  // notifier of every reactor that names this entity, linked or not (a weak reactor whose delivery
  // is switched off included): a reactor that outlives this entity must not keep a pointer to it.
  void kivNotifieesEmpty();

 private:
  friend NotifieeConstBase;
  friend NotifyRun;
  Name name_;
  uint32_t changeCount_ = 0;
  mutable uint32_t accessCount_ = 0;
  // An entity that leaves its tree may be what a log's record waits for: a reference to it is
  // written as none from now on. The logs give the adapters they parked another turn.
  static void kivLeavesItsTree();
  Entity* parent_ = nullptr;
  AttributeId parentAttrId_ = 0;
  mutable ListRaw<NotifieeConstBase> notifiees_;
  mutable NotifieeConstBase* attached_ = nullptr;
  // The form from the list, hearers_ and maybeUnheld_.
  void kivNotifyFormUpdate() const;
  mutable NotifyForm notifyForm_ = kNone;
  // A linked reactor may have no reference (linked before anyone held it, or past its last one):
  // set when one is linked unheld or loses its last reference, cleared by an unlink that finds
  // every reactor left held. While set, runs ask each reactor.
  mutable bool maybeUnheld_ = false;
  // The logs that hold the entity quiet (kivQuiet()).
  mutable uint16_t quietLogs_ = 0;
  // The linked reactors that hear the generic hook.
  mutable uint32_t hearers_ = 0;
  // Every live entity, in order of creation.
  void kivLiveLink();
  void kivLiveUnlink();
  Entity* livePrev_ = nullptr;
  Entity* liveNext_ = nullptr;
  // The newest notification run in progress on this entity walking its list uncounted, if any.
  mutable NotifyRun* runs_ = nullptr;
};

// The runtime's reactor base of every entity reactor: a name (the notifier's) and the two handlers
// every entity reactor has.
class Entity::NotifieeConst : public NotifieeConstBase {
 public:
  Name name() const;
  virtual void notifierIs(Ptr<PtrInterface const> const& notifier);
  virtual void onParent() {}
  virtual void onVersion() {}
  // The type object every entity reactor type derives its own from (Type.cpp).
  static KivType const* _fwkType();

 protected:
  // Converts an object to the entity type this reactor listens to; null when it is none. Only the
  // reactor bases of entity types accept notifiers, so a linked reactor is always of the reactor
  // type of its notifier's type or of one of its base types.
  virtual Entity const* kivNotifierOfType(PtrInterface const*) const { return nullptr; }
};

class Entity::Notifiee : public Entity::NotifieeConst {};

// Entity::KivNboAttrLogSa, the base of every attribute-log stream adapter, is defined in
// StreamAdapter.h. A reactor whose kivReactor() is one of these is linked at the head of its
// notifier's list, so a change reaches the log before anyone else.

inline PtrInterface const* PtrInterface::NotifieeConst::kivNotifier() const { return notifier_; }

// The text form of a reference to an entity of the declared type: "Type(null)" for null, or
// the type name with the entity's full name.
String8 valueToStrepOfRawPtr(Entity const* e, std::type_info const& declared);
// The readable (demangled) name of a C++ type.
String8 typeNameOf(std::type_info const& t);

}  // namespace Kiv
