// Deferred delivery of changes.
#include <hwmox/platform/kiv/Deferral.h>

namespace Kiv {

namespace {
thread_local ActivityConfig* inUse = nullptr;

// The activity that serves r: its own, else the one in use on the thread.
ActivityConfig* activityOf(PtrInterface::NotifieeConst const& r) {
  ActivityConfig* own = r.kivFwkActivity();
  return own ? own : inUse;
}
}  // namespace

ActivityConfig::~ActivityConfig() {
  for (std::size_t i = head_; i < queue_.size(); ++i) queue_[i]->queued_ = false;
}

ActivityConfig* ActivityConfig::current() { return inUse; }

ActivityConfig::Use::Use(ActivityConfig* config) : previous_(inUse) { inUse = config; }

ActivityConfig::Use::~Use() { inUse = previous_; }

bool ActivityConfig::defer(PtrInterface::NotifieeConst& r, AttributeId id, uint8_t* counter) {
  if (!deferring_ || delivering_ == &r) return false;
  // One byte counts the deferred changes of a collection: it stops at 255 so that it never wraps to
  // "nothing changed".
  if (counter && *counter != UINT8_MAX) ++*counter;
  if (r.pending_ == 0) {
    r.pending_ = id;
  } else if (r.pending_ > 0 && r.pending_ != id) {
    r.pending_ = -1;
  }
  if (!r.queued_) {
    r.queued_ = true;
    queue_.emplace_back(&r);
  }
  return true;
}

void ActivityConfig::redeliverAll(PtrInterface::NotifieeConst& r, bool keyless) {
  if (keyless || r.pending_ != -2) r.pending_ = keyless ? -2 : -1;
  if (!r.queued_) {
    r.queued_ = true;
    queue_.emplace_back(&r);
  }
}

void ActivityConfig::deliver() {
  // While it delivers, the activity is the thread's: the state machine reactors ask for is its own,
  // and changes the replay causes are its to take over (they are delivered in this same run).
  Use use(this);
  while (head_ < queue_.size()) {
    Ptr<PtrInterface::NotifieeConst> r = std::move(queue_[head_]);
    ++head_;
    r->queued_ = false;
    PtrInterface::NotifieeConst const* const outer = delivering_;
    delivering_ = r.ptr();
    try {
      r->handleNotification(this);
    } catch (...) {
      delivering_ = outer;
      throw;
    }
    delivering_ = outer;
  }
  queue_.clear();
  head_ = 0;
}

// ---- the reactor base's side ----------------------------------------------------------------

bool PtrInterface::NotifieeConst::kivOnAttribute(AttributeId id, uint8_t* counter) {
  ActivityConfig* a = activityOf(*this);
  return a && a->defer(*this, id, counter);
}

void PtrInterface::NotifieeConst::handleNotification(ActivityConfig* config) {
  AttributeId const p = pending_;
  pending_ = 0;
  handleDefault(config, p, p == -1 || p == -2);
}

void PtrInterface::NotifieeConst::handleDefault(ActivityConfig*, AttributeId id, bool) {
  if (id != 0) onNotification();
}

void PtrInterface::NotifieeConst::redispatch(ActivitySm* sm) {
  if (sm) sm->redispatched(this);
}

ActivitySm* PtrInterface::NotifieeConst::actsm() {
  ActivityConfig* a = activityOf(*this);
  return a ? &a->sm() : nullptr;
}

}  // namespace Kiv
