// The notification loop, and the reactor base template every entity type's reactors derive from.
//
// One run per effective change, over the reactor list as it stood when the change began, head to
// tail: each reactor's handler is called inside an Expect scope with id 0. A handler that throws is
// reported to the same reactor's onNotificationException(id) and the run goes on. A reactor linked
// during the run is not called by it; one unlinked during the run but still held elsewhere is still
// called; one whose last outside reference goes during the run is skipped and destroyed by the run.
//
// The run behaves as if it held a counted reference to every reactor of that list, and it does so
// when the process counts references atomically (another thread may drop a reactor at any time).
// Otherwise it walks the list's own links uncounted and keeps a record of itself in the entity; the
// few things that could pull the list out from under the walk first turn every run of the entity
// into the counted form for the rest of its walk: an unlink, the emptying of the list, the drop of
// a linked reactor's last reference, and a reactor nobody holds standing next in the walk. The
// counted form is the rule, the walk is its cheap equivalent. A walk that knows only how many
// reactors it has yet to call (notifyTypedList) turns into one that keeps its reactor before
// anything is linked, as the list is then no longer the walk.
//
// A change first reads the entity's notify form (Entity.h): nobody listens; one reactor, whose
// run holds it around its call; several reactors that all hear their typed handler alone and are
// all held, walked by a loop that asks each reactor nothing (notifyTypedList); any other list,
// walked by the loop that asks each reactor its hook and whether anyone holds it. An entity a log
// mirrors without an adapter (kQuiet) takes the last path, which makes the adapters first.
#pragma once

#include <cstddef>
#include <type_traits>

#include <hwmox/platform/kiv/Entity.h>

namespace Kiv {

// The scope every reactor's handler of a run is called in.
using NotifyScope = ExpectOf<expect::kNotification>;

// Counted references to reactors of one list, in list order: the whole list head to tail, or the
// rest of a walk. Up to eight live inline; an empty one holds nothing and allocates nothing.
class SnapshotIterator {
 public:
  SnapshotIterator() noexcept : items_(nullptr) {}
  explicit SnapshotIterator(ListRaw<NotifieeConstBase> const& list) : items_(nullptr) {
    hold(nullptr, list.head, list.tail, VFPtrInterface::enableThreadSafePointers);
  }
  ~SnapshotIterator() {
    if (items_) release();
  }
  SnapshotIterator(SnapshotIterator const&) = delete;
  SnapshotIterator& operator=(SnapshotIterator const&) = delete;

  // Takes a counted reference to `first` (when not null), then to the reactors linked from `from`
  // to `last` (none when `from` is null). Only on an empty snapshot.
  void hold(NotifieeConstBase* first, NotifieeConstBase* from, NotifieeConstBase const* last, bool atomic);
  bool holds() const { return items_ != nullptr; }
  std::size_t size() const { return size_; }
  NotifieeConstBase* operator[](std::size_t i) const { return items_[i]; }
  // Drops the snapshot's reference at i, which may destroy the reactor.
  void drop(std::size_t i) {
    NotifieeConstBase* r = items_[i];
    items_[i] = nullptr;
    r->referencesDec(atomic_);
  }

 private:
  static constexpr std::size_t kInline = 8;
  void release() noexcept;
  NotifieeConstBase** items_;
  std::size_t size_;
  bool atomic_;
  NotifieeConstBase* inline_[kInline];
};

// One notification run in progress on one entity. The loop asks first(), then next() after each
// call, for the reactor to call; null ends the run.
//
// The entity's list of runs (Entity::runs_, newest first) holds every run of the entity but those
// counted from the start. A run that ends still walking uncounted is the newest one, and its
// entity stands (the entity's going turns every run of it counted first).
class NotifyRun {
 public:
  [[gnu::always_inline]] explicit NotifyRun(Entity const& e)
      : entity_(&e),
        outer_(nullptr),
        last_(e.notifiees_.tail),
        prev_(nullptr),
        left_(kByReactor),
        listed_(!VFPtrInterface::enableThreadSafePointers),
        snap_() {
    if (VFPtrInterface::enableThreadSafePointers) [[unlikely]] {
      holdFromStart(e.notifiees_.head);
      // Not linked, the run is not told when the entity goes. It keeps the entity while the entity
      // is being destroyed (which outlasts the run); for any other the report without it is the
      // same as the report for one that stands.
      if (!e.kivDestroying()) entity_ = nullptr;
    } else {
      outer_ = e.runs_;
      e.runs_ = this;
    }
  }
  // The uncounted walk of a list whose reactors are all held (Entity::kTypedList; references not
  // counted atomically, which the caller knows), by count: the loop calls the list's head, and
  // after each call asks walkGoesOn() whether to go on to the next. The run keeps nothing else: while
  // it walks by count the list is as it stood when the run began (a link or an unlink turns it into
  // another form first), so the list itself says where the walk stands.
  struct Walk {};
  [[gnu::always_inline]] NotifyRun(Entity const& e, Walk)
      : entity_(&e), outer_(e.runs_), prev_(nullptr), left_(static_cast<int32_t>(e.notifiees_.count)) {
    e.runs_ = this;
  }
  [[gnu::always_inline]] ~NotifyRun() {
    if (!prev_ && left_ >= 0) [[likely]] {
      // A walk by count that ran to its end: never turned, so the newest uncounted run.
      entity_->runs_ = outer_;
      return;
    }
    // Null once the entity has gone.
    if (listed_ && entity_) entity_->runs_ = outer_;
    snap_.~SnapshotIterator();
  }
  NotifyRun(NotifyRun const&) = delete;
  NotifyRun& operator=(NotifyRun const&) = delete;

  // The entity, while it stands (a run counted from the start: while it is being destroyed), for
  // the report of a failure.
  Entity const* entity() const { return entity_; }
  [[gnu::always_inline]] NotifieeConstBase* first(Entity const& e) {
    if (snap_.holds()) [[unlikely]]
      return takeHeld();
    return step(e.notifiees_.head);
  }
  [[gnu::always_inline]] NotifieeConstBase* next(NotifieeConstBase const* last) {
    NotifieeConstBase* p = prev_;
    // Also where a run that turned counted goes on: it stands at the end of its walk.
    if (p == last) return snap_.holds() ? takeHeld() : nullptr;
    return step(p->kivNext());
  }
  // The last reactor of the walk: the loop keeps it at hand for next().
  NotifieeConstBase* last() const { return last_; }
  // A walk by count, after a call: whether it has reactors yet to call; it has none once it turned
  // into a walk by reactor or the counted form during the call (turned() says so, and next() goes
  // on).
  [[gnu::always_inline]] bool walkGoesOn() { return --left_ != 0; }
  bool turned() const { return prev_ != nullptr; }
  NotifieeConstBase* takeHeld();

  // Turns every run of the entity still walking uncounted into the counted form; each holds the
  // reactor it is calling and the rest of its walk. Answers whether there was one.
  static bool holdAll(Entity const& e);
  // The same, and the runs forget the entity, which is going.
  static void holdAndForgetAll(Entity const& e);
  // A reactor is about to be linked into the entity's list: every walk by count of the entity
  // turns into a walk by reactor, which a link cannot lead astray.
  static void walkAllByReactor(Entity const& e);

 private:
  // left_ of a run that walks by reactor or is counted.
  static constexpr int32_t kByReactor = -1;
  // Walking by count: not turned yet (prev_ is set when it turns) and in a call (a walk by count
  // that ran to its end is past any question).
  bool byCount() const { return !prev_ && left_ > 0; }
  // Uncounted, by count or by reactor.
  bool walking() const { return byCount() || !snap_.holds(); }
  [[gnu::always_inline]] NotifieeConstBase* step(NotifieeConstBase* r) {
    // Held by nobody: the counted form decides whether it is called.
    if (r->references() == 0) [[unlikely]]
      return holdBefore(r);
    prev_ = r;
    // A reactor of the list: never null, which spares the loop its test.
    if (!r) __builtin_unreachable();
    return r;
  }
  void holdFromStart(NotifieeConstBase* head);
  // Turns counted while standing before `next`, not in a call.
  NotifieeConstBase* holdBefore(NotifieeConstBase* next);
  // A walk by count turns into a walk by reactor standing at the reactor in its call.
  void walkByReactor();
  void holdInCall();

  // The entity, null once it has gone; the run it started within (the newest uncounted one then),
  // which is the newest again when this one ends.
  Entity const* entity_;
  NotifyRun* outer_;
  // The uncounted walk by reactor: from the list's head to its tail as the run began, and the
  // reactor last answered (null before the first). The walk cannot lose its way: reactors linked
  // meanwhile stand before the head or after the tail, and the run turns counted before anything
  // is unlinked. A walk by count keeps prev_ null and sets both when it turns.
  NotifieeConstBase* last_;
  NotifieeConstBase* prev_;
  // A walk by count: the reactors it has yet to call, the one in its call included (which names
  // that reactor: the list is as the run began); 1 once it turned in a call, so that the count
  // ends it after that call. kByReactor for any other run.
  int32_t left_;
  // In the entity's list of runs (set when the run walks by reactor or is counted).
  bool listed_;
  // The counted form, once taken: whether the reactor at the position has been answered (and is
  // dropped before the next), whether the next one has yet to pass the skip rule, the position.
  bool answered_;
  bool checkNext_;
  std::size_t pos_;
  // Made by the run's constructor, or by a walk by count when it turns.
  union {
    SnapshotIterator snap_;
  };
};

// Tells r that its handler for id failed. While e is being destroyed (a destructor, which must not
// throw, is telling its removals) a report that fails itself ends here and the run goes on. A null
// e is an entity the run outlived, or one it does not follow that is not being destroyed.
[[gnu::noinline]] void reportNotificationException(Entity const* e, NotifieeConstBase& r, AttributeId id);

// How a reactor of the list is reached as the handler's reactor type R: directly when every reactor
// the list can hold is an R, through a checked cast (passing over the others) when the attribute is
// declared by a derived type whose base type owns the list.
enum class ReactorCast { kDirect, kFiltered };

// What a reactor that hears only the generic hook (a stream adapter) is told in a run that calls a
// typed handler on the others: nothing, unless the run says otherwise (a change, the last reference).
struct TellNothing {
  void operator()(NotifieeConstBase&) const {}
};

// What one reactor of the list is told: call(r) when it is of type R, generic(r) when it hears only
// the generic hook; with kGenericAfterTyped (a change) generic(r) also follows call(r) on a reactor
// that hears every change.
template <class R, ReactorCast kCast, bool kGenericAfterTyped, class F, class G>
[[gnu::always_inline]] inline void tellReactor(NotifieeConstBase* base, F& call, G& generic) {
  // The reactor of type R, or null (a filtered list: one of another type, passed over).
  auto const asR = [](NotifieeConstBase* b) -> R* {
    if constexpr (kCast == ReactorCast::kDirect) {
      return static_cast<R*>(b);
    } else {
      return dynamic_cast<R*>(b);
    }
  };
  // A reactor that hears only its typed handlers (the common one) pays one test for the others.
  NotifieeConstBase::Hook const hook = base->kivHook();
  if (hook == NotifieeConstBase::kTypedOnly) [[likely]] {
    if constexpr (kCast == ReactorCast::kDirect) {
      call(*static_cast<R*>(base));
    } else if (R* r = asR(base)) {
      call(*r);
    }
  } else if (hook == NotifieeConstBase::kGenericOnly) {
    // Not an R at all: never cast to one.
    generic(*base);
  } else if (R* r = asR(base)) {
    call(*r);
    if constexpr (kGenericAfterTyped) generic(*base);
  }
}

// Tells one reactor of a run as tellReactor says; a failure is reported to the reactor with the
// run's Expect scope closed, and the run goes on.
template <class R, ReactorCast kCast, bool kGenericAfterTyped, class F, class G>
[[gnu::always_inline]] inline void tellReactorOfRun(NotifyRun const& run, NotifyScope& scope, AttributeId id,
                                                    NotifieeConstBase* base, F& call, G& generic) {
  try {
    tellReactor<R, kCast, kGenericAfterTyped>(base, call, generic);
  } catch (...) {
    scope.close();
    reportNotificationException(run.entity(), *base, id);
    scope.reopen();
  }
}

// Calls call(r) on every reactor r of type R, and generic(r) on those that hear only the generic
// hook, as tellReactor says. The loop itself, for a list that has reactors.
template <class R, ReactorCast kCast, bool kGenericAfterTyped, class F, class G>
void notifyListedReactors(Entity const& e, AttributeId id, F& call, G& generic) {
  // Mirrored quietly on a log: its adapter is made first, at the head of the list, and the run
  // tells it first. (A peer's record applied quietly makes none: with no reactor, nobody is told.)
  if (e.kivNotifyForm() == Entity::kQuiet) [[unlikely]] {
    Entity::kivQuietChange(e, id);
    if (!e.kivNotifiees().head) return;
  }
  NotifyRun run(e);
  // Each handler runs inside an Expect scope with id 0. The scope stays open from one handler to
  // the next (nothing else runs in between) and is closed around the report of a failure only.
  NotifyScope scope;
  NotifieeConstBase const* const last = run.last();
  for (NotifieeConstBase* base = run.first(e); base; base = run.next(last)) {
    tellReactorOfRun<R, kCast, kGenericAfterTyped>(run, scope, id, base, call, generic);
  }
}

// The rest of a walk by count that turned during a call: by reactor, or the reactors it holds,
// each told as tellReactor says.
template <class R, ReactorCast kCast, bool kGenericAfterTyped, class F, class G>
[[gnu::noinline]] void notifyRestOfWalk(NotifyRun& run, NotifyScope& scope, AttributeId id, F& call, G& generic) {
  for (NotifieeConstBase* base = run.next(run.last()); base; base = run.next(run.last())) {
    tellReactorOfRun<R, kCast, kGenericAfterTyped>(run, scope, id, base, call, generic);
  }
}

// The loop for a list of Entity::kTypedList: every reactor is an R that hears its typed handler
// alone and is held, so the walk calls each and asks it nothing, and keeps no more than the count
// of reactors it has yet to call (from which a turn into another form finds the reactor in its
// call). What the general loop asks of a reactor becomes a question only when something turns the
// run (a link, an unlink, a last reference, a hook switched on), and the rest of the walk asks it
// of each reactor again. Inline in the setter, which then pays no call for the loop and no copies
// of the id and the generic hook's caller: those are read only by the rare paths (a failure, a
// turn), each from a copy of its own.
template <class R, bool kGenericAfterTyped, class F, class G>
[[gnu::always_inline]] inline void notifyTypedList(Entity const& e, AttributeId id, F& call, G const& generic) {
  NotifyRun run(e, NotifyRun::Walk{});
  NotifyScope scope;
  NotifieeConstBase* r = e.kivNotifiees().head;
  for (;;) {
    try {
      call(*static_cast<R*>(r));
    } catch (...) {
      scope.close();
      reportNotificationException(run.entity(), *r, id);
      scope.reopen();
    }
    // r stands after its call (a run that turned holds it, or walks past it): its link is read
    // before the count is asked, which spares the loop a jump.
    NotifieeConstBase* const next = r->kivNext();
    if (!run.walkGoesOn()) break;
    r = next;
    // A reactor of the list: never null.
    if (!r) __builtin_unreachable();
  }
  if (run.turned()) [[unlikely]] {
    G copy = generic;
    notifyRestOfWalk<R, ReactorCast::kDirect, kGenericAfterTyped>(run, scope, id, call, copy);
  }
}

// The loop, from an inline run: it is handed a copy of the generic hook's caller, so that the run
// inline keeps its own in registers rather than in memory the loop could reach.
template <class R, ReactorCast kCast, bool kGenericAfterTyped, class F, class G>
[[gnu::always_inline]] inline void notifyListedReactorsWithCopy(Entity const& e, AttributeId id, F& call,
                                                                G const& generic) {
  G copy = generic;
  notifyListedReactors<R, kCast, kGenericAfterTyped>(e, id, call, copy);
}

// A counted reference to the reactor of a run that has no other, for as long as the run lasts.
// Only where references are not counted atomically.
class OnlyReactorHold {
 public:
  [[gnu::always_inline]] explicit OnlyReactorHold(NotifieeConstBase* r) noexcept : r_(r) { r->referencesInc(false); }
  [[gnu::always_inline]] ~OnlyReactorHold() { r_->referencesDec(false); }
  OnlyReactorHold(OnlyReactorHold const&) = delete;
  OnlyReactorHold& operator=(OnlyReactorHold const&) = delete;

 private:
  NotifieeConstBase* r_;
};

// The same for a list of one reactor, the common case: the run is its counted form from the start,
// which for one reactor is a reference to it around its call. With nothing else to walk, nothing
// can pull the walk out from under it, so the run keeps no record in the entity. The loop takes
// the rest: references counted atomically, and an entity being destroyed (its destructor or its
// last reference telling the run), which the loop knows for the report of a failure. Any other
// entity may go during the call, and the report for one that stands and is not being destroyed
// is the same as for one that has gone: the run reports without it.
template <class R, ReactorCast kCast, bool kGenericAfterTyped, class F, class G>
[[gnu::always_inline]] inline void notifyOnlyReactor(Entity const& e, Entity::NotifyForm form, AttributeId id, F& call,
                                                     G& generic) {
  if (VFPtrInterface::enableThreadSafePointers || e.kivDestroying()) [[unlikely]] {
    notifyListedReactorsWithCopy<R, kCast, kGenericAfterTyped>(e, id, call, generic);
    return;
  }
  NotifieeConstBase* const base = e.kivNotifiees().head;
  NotifyScope scope;
  // Dropped inside the scope, as a run drops the reactor it has called.
  OnlyReactorHold const hold(base);
  try {
    // The form says what tellReactor would read of the reactor's hook.
    if (form == Entity::kOneTyped) {
      if constexpr (kCast == ReactorCast::kDirect) {
        call(*static_cast<R*>(base));
      } else if (R* r = dynamic_cast<R*>(base)) {
        call(*r);
      }
    } else if (form == Entity::kOneGeneric) {
      generic(*base);
    } else {
      tellReactor<R, kCast, kGenericAfterTyped>(base, call, generic);
    }
  } catch (...) {
    scope.close();
    reportNotificationException(nullptr, *base, id);
    scope.reopen();
  }
}

template <class R, ReactorCast kCast = ReactorCast::kDirect, bool kGenericAfterTyped = false, class F,
          class G = TellNothing>
[[gnu::always_inline]] inline void notifyReactors(Entity const& e, AttributeId id, F&& call, G&& generic = G{}) {
  Entity::NotifyForm const form = e.kivNotifyForm();
  // An entity nobody listens to pays this test and no call.
  if (form == Entity::kNone) return;
  // Several reactors that all hear their typed handler alone first: one test more for one reactor,
  // one less for a list.
  if (kCast == ReactorCast::kDirect && form == Entity::kTypedList && !VFPtrInterface::enableThreadSafePointers) {
    notifyTypedList<R, kGenericAfterTyped>(e, id, call, generic);
  } else if (form < Entity::kTypedList) [[likely]] {
    notifyOnlyReactor<R, kCast, kGenericAfterTyped>(e, form, id, call, generic);
  } else {
    notifyListedReactorsWithCopy<R, kCast, kGenericAfterTyped>(e, id, call, generic);
  }
}

// Calls a handler without arguments, or with a key, on every reactor.
template <class R, ReactorCast kCast = ReactorCast::kDirect, class... A>
void notifyHandler(Entity const& e, AttributeId id, void (R::*handler)(A...), A const&... args) {
  notifyReactors<R, kCast>(e, id, [&](R& r) { (r.*handler)(args...); });
}

template <class>
struct HandlerClass;
template <class R, class... A>
struct HandlerClass<void (R::*)(A...)> {
  using Type = R;
};

// Calls the handler kHandler, fixed at compile time, on every reactor.
template <auto kHandler, ReactorCast kCast = ReactorCast::kDirect, class... A>
void notifyHandlerOf(Entity const& e, AttributeId id, A const&... args) {
  using R = typename HandlerClass<decltype(kHandler)>::Type;
  notifyReactors<R, kCast>(e, id, [&](R& r) { (r.*kHandler)(args...); });
}

// The reactor base of entity type E: reactors of E derive from it (through E::NotifieeConst). Base
// is the reactor type of E's base entity type, or the runtime's Entity::NotifieeConst.
template <class E, class Base = Entity::NotifieeConst>
class NotifieeConstOf : public Base {
 public:
  Ptr<E const> notifier() const { return Ptr<E const>(static_cast<E const*>(this->kivNotifier())); }

 protected:
  Entity const* kivNotifierOfType(PtrInterface const* p) const override { return dynamic_cast<E const*>(p); }
};

// The non-const reactor of E: the same, with a notifier it may change.
template <class E, class ConstBase>
class NotifieeOf : public ConstBase {
 public:
  Ptr<E> notifier() const { return Ptr<E>(const_cast<E*>(static_cast<E const*>(this->kivNotifier()))); }
};

}  // namespace Kiv
