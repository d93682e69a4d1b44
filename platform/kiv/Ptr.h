// Counted objects and the intrusive counted pointer through which every entity, reactor, adapter,
// handle and type object is held.
//
// The count lives in the object, in one 32-bit word: the low 28 bits are the reference count, the
// four top bits are flags (destructor begun, notification active, being destroyed, marked for
// deletion). Counting is a plain read-modify-write unless the process switches on thread-safe
// pointers, then it is atomic.
//
//   class Widget : public Kiv::PtrInterface { ... };
//   Kiv::Ptr<Widget> w = new Widget();   // count 1
//   Kiv::Ptr<Widget> v = w;              // count 2
//   w = nullptr; v = nullptr;            // count 0: zeroReferencesIs(true), then destroyed
//
// An object whose count reaches zero is told so through zeroReferencesIs(true) and then destroyed,
// unless that call took a new reference. References taken and dropped while the object is being
// destroyed (a reactor looking at its dying notifier, say) never destroy it a second time. A
// reference taken during the destructor and kept beyond it (a reactor that stores its notifier()
// from a removal its notifier's destructor tells) does not bring the object back: the object is
// destroyed all the same, and only its memory waits for that reference, which may then only be
// dropped.
#pragma once

#include <cassert>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <hwmox/platform/kiv/Count.h>

namespace Kiv {

class KivType;
template <class T>
class Ptr;

class VFPtrInterface {
 public:
  // Off by default: a single-threaded process pays for no atomic instruction.
  static bool enableThreadSafePointers;
};

class PtrInterface {
 public:
  class NotifieeConst;  // the reactor base, defined with Kiv::Entity
  class Notifiee;       // its changing form
  static constexpr uint32_t kCountMask = (1u << 28) - 1;
  static constexpr uint32_t kDestructingFlag = 1u << 28;
  static constexpr uint32_t kNotificationActiveFlag = 1u << 29;
  static constexpr uint32_t kDestroyingFlag = 1u << 30;
  static constexpr uint32_t kMarkedForDeletionFlag = 1u << 31;

  PtrInterface() noexcept : word_(kNotificationActiveFlag) {}
  class Remains;  // what a destroyed object leaves while references kept from its destructor stand
  PtrInterface(PtrInterface const&) noexcept : word_(kNotificationActiveFlag) {}
  PtrInterface& operator=(PtrInterface const&) noexcept { return *this; }

  // Inlined wherever a reference is taken or dropped: a call would cost more than the count.
  [[gnu::always_inline]] void referencesInc() const noexcept {
    referencesInc(VFPtrInterface::enableThreadSafePointers);
  }
  [[gnu::always_inline]] void referencesDec() const noexcept {
    referencesDec(VFPtrInterface::enableThreadSafePointers);
  }
  // The same with the thread-safe-pointer switch read once by the caller (hot loops).
  [[gnu::always_inline]] void referencesInc(bool atomic) const noexcept { detail::countInc(word_, atomic); }
  [[gnu::always_inline]] void referencesDec(bool atomic) const noexcept {
    // A release without a reference would wrap the count and destroy the object twice.
    assert((word_.load(std::memory_order_relaxed) & kCountMask) != 0 && "reference count going below zero");
    uint32_t const after = detail::countDec(word_, atomic);
    if ((after & (kCountMask | kDestroyingFlag)) == 0) [[unlikely]]
      const_cast<PtrInterface*>(this)->kivLastReferenceGone();
  }
  // Keeps the object for good: one reference nobody will ever drop.
  void referencesLeak() const noexcept { referencesInc(); }
  // Takes one reference unless the last one has gone (the object is being destroyed, or is about
  // to be, on this or another thread): true when it took one. How an object reached through an
  // uncounted list is held.
  bool kivReferencesIncIfHeld() const noexcept {
    uint32_t w = word_.load(std::memory_order_relaxed);
    do {
      if ((w & kCountMask) == 0 || (w & (kDestroyingFlag | kDestructingFlag)) != 0) return false;
    } while (!word_.compare_exchange_weak(w, w + 1, std::memory_order_relaxed));
    return true;
  }
  uint32_t references() const noexcept { return word_.load(std::memory_order_relaxed) & kCountMask; }
  uint32_t kivCountWord() const noexcept { return word_.load(std::memory_order_relaxed); }

  bool kivMarkedForDeletion() const noexcept { return flag(kMarkedForDeletionFlag); }
  void kivMarkedForDeletionIs(bool b) noexcept { flagIs(kMarkedForDeletionFlag, b); }
  bool kivDestroying() const noexcept { return flag(kDestroyingFlag); }
  // Past the last reference and past zeroReferencesIs: the destructor has begun, nothing brings the
  // object back.
  bool kivDestructing() const noexcept { return flag(kDestructingFlag); }
  bool notificationActive() const noexcept { return flag(kNotificationActiveFlag); }

  virtual void hasNotificationActiveIs(bool b) { flagIs(kNotificationActiveFlag, b); }
  virtual unsigned kivAuditErrors(unsigned) const { return 0; }
  virtual unsigned auditErrors(unsigned level) const { return kivAuditErrors(level); }
  // Called when the last reference goes, before destruction. The default does nothing.
  virtual void zeroReferencesIs(bool) {}
  virtual KivType const* fwkType() const { return nullptr; }
  // True for an attribute-log stream adapter (Entity::KivNboAttrLogSa): the reactor lists ask on
  // every link, cheaper than a cast.
  virtual bool kivIsStreamAdapter() const { return false; }
  // The type object of every counted object (GenericIf.cpp).
  static KivType const* _fwkType();

  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

 protected:
  virtual ~PtrInterface();
  // Asked when the last reference goes, before anything else: true when someone took a reference
  // back to keep the object (a notification run that is to decide its fate).
  virtual bool kivHeldOnLastReference() noexcept { return false; }
  void flagIs(uint32_t f, bool b) noexcept {
    uint32_t w = word_.load(std::memory_order_relaxed);
    while (!word_.compare_exchange_weak(w, b ? (w | f) : (w & ~f), std::memory_order_relaxed)) {
    }
  }
  bool flag(uint32_t f) const noexcept { return (word_.load(std::memory_order_relaxed) & f) != 0; }

 private:
  void kivLastReferenceGone() noexcept;
  mutable std::atomic<uint32_t> word_;
};

template <class T>
class Ptr {
 public:
  using element_type = T;
  Ptr() noexcept : p_(nullptr) {}
  Ptr(std::nullptr_t) noexcept : p_(nullptr) {}
  [[gnu::always_inline]] Ptr(T* p) noexcept : p_(p) { inc(); }
  [[gnu::always_inline]] Ptr(Ptr const& o) noexcept : p_(o.p_) { inc(); }
  Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  [[gnu::always_inline]] Ptr(Ptr<U> const& o) noexcept : p_(o.ptr()) {
    inc();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ptr(Ptr<U>&& o) noexcept : p_(o.release()) {}
  [[gnu::always_inline]] ~Ptr() { dec(); }

  // The new target is counted before the old one is dropped, so the drop may destroy the old
  // target safely even when it is the only thing holding the new one.
  Ptr& operator=(Ptr const& o) noexcept {
    T* old = p_;
    p_ = o.p_;
    inc();
    if (old) static_cast<PtrInterface const*>(old)->referencesDec();
    return *this;
  }
  Ptr& operator=(Ptr&& o) noexcept {
    if (this != &o) {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      if (old) static_cast<PtrInterface const*>(old)->referencesDec();
    }
    return *this;
  }
  Ptr& operator=(T* p) noexcept { return *this = Ptr(p); }
  Ptr& operator=(std::nullptr_t) noexcept {
    T* old = p_;
    p_ = nullptr;
    if (old) static_cast<PtrInterface const*>(old)->referencesDec();
    return *this;
  }

  T* ptr() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Hands the reference to the caller without dropping it.
  T* release() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

  friend bool operator==(Ptr const& a, Ptr const& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(Ptr const& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
  template <class U>
  friend bool operator==(Ptr const& a, U const* b) noexcept {
    return a.p_ == b;
  }

 private:
  // Through the counted base: the target may be the remains of a destroyed object (see the top).
  [[gnu::always_inline]] void inc() const noexcept {
    if (p_) static_cast<PtrInterface const*>(p_)->referencesInc();
  }
  [[gnu::always_inline]] void dec() const noexcept {
    if (p_) static_cast<PtrInterface const*>(p_)->referencesDec();
  }
  T* p_;
};

template <class T, class U>
Ptr<T> ptr_cast(Ptr<U> const& p) {
  return Ptr<T>(dynamic_cast<T*>(p.ptr()));
}
template <class T, class U>
Ptr<T> static_ptr_cast(Ptr<U> const& p) {
  return Ptr<T>(static_cast<T*>(p.ptr()));
}
template <class T, class U>
Ptr<T> const_ptr_cast(Ptr<U> const& p) {
  return Ptr<T>(const_cast<T*>(p.ptr()));
}

}  // namespace Kiv
