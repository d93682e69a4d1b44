// Entities and the linking of reactors into their notifier's list.
#include <hwmox/platform/kiv/Entity.h>

#include <hwmox/platform/kiv/Notify.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include <hwmox/platform/kiv/attrlog/StreamAdapter.h>

namespace Kiv {

// ---- reactor base -------------------------------------------------------------------------

PtrInterface::NotifieeConst::~NotifieeConst() {
  Entity const* n = notifier_;
  if (!n) return;
  // Unlinked also when marked for deletion: the list must never keep a pointer to a freed reactor.
  if (registered_) unlink();
  detach();
  notifier_ = nullptr;
  if (!weak_) n->referencesDec();
}

void PtrInterface::NotifieeConst::onKivChange(AttributeId, void const*) {}

void PtrInterface::NotifieeConst::hasNotificationActiveIs(bool active) {
  if (active == notificationActive()) return;
  if (!active) {
    wasRegistered_ = registered_;
    PtrInterface::hasNotificationActiveIs(false);
    isRegisteredNotifieeIs(false);
  } else {
    PtrInterface::hasNotificationActiveIs(true);
    if (wasRegistered_) isRegisteredNotifieeIs(true);
  }
}

void PtrInterface::NotifieeConst::isRegisteredNotifieeIs(bool registered) const {
  if (registered_ == registered) return;
  registered_ = registered;
  if (!notifier_) return;
  if (registered) {
    link();
  } else {
    unlink();
  }
}

void PtrInterface::NotifieeConst::isWeakReferenceIs(bool weak) {
  if (weak_ == weak) return;
  weak_ = weak;
  if (!notifier_) return;
  if (weak) {
    notifier_->referencesDec();
  } else {
    notifier_->referencesInc();
  }
}

bool PtrInterface::NotifieeConst::isStreamAdapter() const {
  PtrInterface const* o = kivReactorObject();
  return o && o->kivIsStreamAdapter();
}

void PtrInterface::NotifieeConst::kivNotifierIs(Entity const* notifier) {
  if (notifier == notifier_) return;
  // Holding the old notifier for the whole move keeps it alive while it is unlinked from.
  Ptr<Entity const> old(notifier_);
  if (registered_ && notifier_) unlink();
  detach();
  if (!weak_) {
    if (notifier) notifier->referencesInc();
    if (notifier_) notifier_->referencesDec();
  }
  notifier_ = notifier;
  attach();
  if (registered_ && notifier_) link();
}

bool PtrInterface::NotifieeConst::kivHeldOnLastReference() noexcept {
  if (!kivLinked()) return false;
  // Linked with no reference: the entity's runs ask each reactor until an unlink finds every one
  // held again. Where references are counted atomically the last one may go on any thread, and
  // the runs are counted from the start anyway: the entity is left alone.
  if (!VFPtrInterface::enableThreadSafePointers && !notifier_->maybeUnheld_) {
    notifier_->maybeUnheld_ = true;
    notifier_->kivNotifyFormUpdate();
  }
  if (!notifier_->runs_) return false;
  return NotifyRun::holdAll(*notifier_) && references() != 0;
}

void PtrInterface::NotifieeConst::kivHookIs(Hook hook) {
  if (hook == hook_) return;
  if (!kivLinked()) {
    hook_ = hook;
    return;
  }
  // A run that called the typed handlers alone reads the hook at each reactor from here on.
  if (notifier_->runs_) NotifyRun::holdAll(*notifier_);
  if (hook_ != kTypedOnly) --notifier_->hearers_;
  if (hook != kTypedOnly) ++notifier_->hearers_;
  hook_ = hook;
  notifier_->kivNotifyFormUpdate();
}

void PtrInterface::NotifieeConst::link() const {
  // A walk by count finds its place from the list as it began: it walks by reactor from here on.
  if (notifier_->runs_) NotifyRun::walkAllByReactor(*notifier_);
  auto& list = notifier_->notifiees_;
  auto* self = const_cast<NotifieeConst*>(this);
  bool const atHead = isStreamAdapter();
  ownAdapter_ = atHead && kivReactorObject() == this;
  if (atHead) {
    self->next_ = list.head;
    list.head = self;
    if (!list.tail) list.tail = self;
  } else {
    self->next_ = nullptr;
    if (list.tail) {
      list.tail->next_ = self;
    } else {
      list.head = self;
    }
    list.tail = self;
  }
  ++list.version;
  ++list.count;
  Entity const* const e = notifier_;
  if (hook_ != kTypedOnly) ++e->hearers_;
  if (references() == 0) e->maybeUnheld_ = true;
  e->kivNotifyFormUpdate();
}

void PtrInterface::NotifieeConst::unlink() const {
  // A run walking the list uncounted must not lose its way: it turns counted first.
  if (notifier_->runs_) NotifyRun::holdAll(*notifier_);
  auto& list = notifier_->notifiees_;
  NotifieeConst* prev = nullptr;
  for (NotifieeConst* r = list.head; r; prev = r, r = r->next_) {
    if (r != this) continue;
    if (prev) {
      prev->next_ = next_;
    } else {
      list.head = next_;
    }
    if (list.tail == this) list.tail = prev;
    next_ = nullptr;
    ownAdapter_ = false;
    ++list.version;
    --list.count;
    Entity const* const e = notifier_;
    if (hook_ != kTypedOnly) --e->hearers_;
    if (e->maybeUnheld_) {
      // Mostly the reactor that had no reference going: the others may all be held again.
      bool unheld = false;
      for (NotifieeConst* o = list.head; o && !unheld; o = o->next_) unheld = o->references() == 0;
      e->maybeUnheld_ = unheld;
    }
    e->kivNotifyFormUpdate();
    return;
  }
}

void PtrInterface::NotifieeConst::attach() {
  if (!notifier_) return;
  attachedPrev_ = nullptr;
  attachedNext_ = notifier_->attached_;
  if (attachedNext_) attachedNext_->attachedPrev_ = this;
  notifier_->attached_ = this;
}

void PtrInterface::NotifieeConst::detach() {
  if (!notifier_) return;
  if (attachedPrev_) {
    attachedPrev_->attachedNext_ = attachedNext_;
  } else if (notifier_->attached_ == this) {
    notifier_->attached_ = attachedNext_;
  }
  if (attachedNext_) attachedNext_->attachedPrev_ = attachedPrev_;
  attachedPrev_ = attachedNext_ = nullptr;
}

// ---- entity reactor base ------------------------------------------------------------------

Name Entity::NotifieeConst::name() const {
  Entity const* n = static_cast<Entity const*>(kivNotifier());
  return n ? n->name() : Name();
}

void Entity::NotifieeConst::notifierIs(Ptr<PtrInterface const> const& notifier) {
  kivNotifierIs(notifier ? kivNotifierOfType(notifier.ptr()) : nullptr);
}

// ---- entity -------------------------------------------------------------------------------

String8 Entity::fullName() const {
  if (!parent_) return String8("/") + name_;
  return parent_->fullName() + "/" + name_;
}

void Entity::kivNotifieesEmpty() {
  // Runs still going over our list carry on, counted, without us.
  if (runs_) {
    NotifyRun::holdAndForgetAll(*this);
    runs_ = nullptr;
  }
  // The reactors outlive us: none may point here any more. A counted reactor that names us took
  // its count while we were being destroyed (before, it would have kept us alive): turned counted
  // in a removal we told, say. That count goes with its pointer, or our memory would wait for a
  // drop that can no longer come.
  for (NotifieeConstBase* r = attached_; r;) {
    NotifieeConstBase* next = r->attachedNext_;
    r->attachedPrev_ = r->attachedNext_ = nullptr;
    r->notifier_ = nullptr;
    if (!r->weak_) referencesDec();
    r = next;
  }
  attached_ = nullptr;
  notifyForm_ = quietLogs_ != 0 ? kQuiet : kNone;
  maybeUnheld_ = false;
  hearers_ = 0;
  if (!notifiees_.head && notifiees_.count == 0) return;
  for (NotifieeConstBase* r = notifiees_.head; r;) {
    NotifieeConstBase* next = r->next_;
    r->next_ = nullptr;
    r = next;
  }
  notifiees_.head = notifiees_.tail = nullptr;
  notifiees_.count = 0;
  ++notifiees_.version;
}

void Entity::kivNotifyFormUpdate() const {
  ListRaw<NotifieeConstBase> const& list = notifiees_;
  if (quietLogs_ != 0) {
    notifyForm_ = kQuiet;
  } else if (list.count == 0) {
    notifyForm_ = kNone;
  } else if (list.count == 1) {
    static constexpr NotifyForm kOneOf[] = {kOneTyped, kOneBoth, kOneGeneric};
    notifyForm_ = kOneOf[list.head->hook_];
  } else {
    notifyForm_ = hearers_ == 0 && !maybeUnheld_ ? kTypedList : kGeneral;
  }
}

// ---- text of references -------------------------------------------------------------------

String8 typeNameOf(std::type_info const& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return String8(status == 0 && d ? d.get() : t.name());
}

String8 valueToStrepOfRawPtr(Entity const* e, std::type_info const& declared) {
  String8 type = typeNameOf(declared);
  if (!e) return type + "(null)";
  return type + "('" + e->fullName() + "')";
}

}  // namespace Kiv
