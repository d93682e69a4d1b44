// The notification loop, and the reactor base template every entity type's reactors derive from.
//
// One run per effective change: a snapshot of the reactor list is taken (counted references, head
// to tail), then each reactor's handler is called inside an Expect scope with id 0. A handler that
// throws is reported to the same reactor's onNotificationException(id) and the run goes on. A
// reactor linked during the run is not called by it; one that only the snapshot still holds when
// its turn comes is dropped without a call.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/kiv/Entity.h"

namespace Kiv {

// Counted references to the reactors of one list, head to tail. Up to eight live inline, so a
// change costs no allocation for the usual handful of reactors.
class SnapshotIterator {
 public:
  explicit SnapshotIterator(ListRaw<NotifieeConstBase> const& list)
      : items_(inline_), size_(0), atomic_(VFPtrInterface::enableThreadSafePointers) {
    if (list.count > kInline) items_ = allocate(list.count);
    for (NotifieeConstBase* r = list.head; r && size_ < list.count; r = r->kivNext()) {
      r->referencesInc(atomic_);
      items_[size_++] = r;
    }
  }
  ~SnapshotIterator() {
    for (std::size_t i = 0; i < size_; ++i) {
      if (items_[i]) items_[i]->referencesDec(atomic_);
    }
    if (items_ != inline_) release(items_);
  }
  SnapshotIterator(SnapshotIterator const&) = delete;
  SnapshotIterator& operator=(SnapshotIterator const&) = delete;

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
  static NotifieeConstBase** allocate(std::size_t n);
  static void release(NotifieeConstBase** items) noexcept;
  NotifieeConstBase* inline_[kInline];
  NotifieeConstBase** items_;
  std::size_t size_;
  bool atomic_;
};

// Tells r that its handler for id failed. While e is being destroyed (a destructor, which must not
// throw, is telling its removals) a report that fails itself ends here and the run goes on.
[[gnu::noinline]] void reportNotificationException(Entity const& e, NotifieeConstBase& r, AttributeId id);

// How a reactor of the list is reached as the handler's reactor type R: directly when every reactor
// the list can hold is an R, through a checked cast (passing over the others) when the attribute is
// declared by a derived type whose base type owns the list.
enum class ReactorCast { kDirect, kFiltered };

template <class R, ReactorCast kCast = ReactorCast::kDirect, class F>
void notifyReactors(Entity const& e, AttributeId id, F&& call) {
  if (e.kivNotifieeCount() == 0) return;
  SnapshotIterator snap(e.kivNotifiees());
  std::size_t const n = snap.size();
  std::size_t i = 0;
  // Each handler runs inside an Expect scope with id 0. The scope stays open from one handler to
  // the next (nothing else runs in between) and is closed around the report of a failure only.
  Expect scope(0);
  while (i < n) {
    NotifieeConstBase* base = snap[i];
    R* r;
    if constexpr (kCast == ReactorCast::kDirect) {
      r = static_cast<R*>(base);
    } else {
      r = dynamic_cast<R*>(base);
    }
    if (r) {
      try {
        call(*r);
      } catch (...) {
        scope.close();
        reportNotificationException(e, *r, id);
        scope.reopen();
      }
    }
    snap.drop(i);
    ++i;
    while (i < n && snap[i]->references() == 1) {
      snap.drop(i);
      ++i;
    }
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
  Ptr<E> notifier() const {
    return Ptr<E>(const_cast<E*>(static_cast<E const*>(this->kivNotifier())));
  }
};

}  // namespace Kiv
