// Counted snapshots of reactor lists, notification runs turning into them, and the report of a
// failed handler.
#include <hwmox/platform/kiv/Notify.h>

#include <new>

namespace Kiv {

void SnapshotIterator::hold(NotifieeConstBase* first, NotifieeConstBase* from, NotifieeConstBase const* last,
                            bool atomic) {
  atomic_ = atomic;
  size_ = 0;
  std::size_t n = first ? 1 : 0;
  for (NotifieeConstBase* r = from; r; r = r->kivNext()) {
    ++n;
    if (r == last) break;
  }
  // Reserved to the count before it is filled.
  items_ = n > kInline ? new NotifieeConstBase*[n] : inline_;
  if (first) {
    first->referencesInc(atomic);
    items_[size_++] = first;
  }
  for (NotifieeConstBase* r = from; r && size_ < n; r = r->kivNext()) {
    r->referencesInc(atomic);
    items_[size_++] = r;
    if (r == last) break;
  }
}

void SnapshotIterator::release() noexcept {
  for (std::size_t i = 0; i < size_; ++i) {
    if (items_[i]) items_[i]->referencesDec(atomic_);
  }
  if (items_ != inline_) delete[] items_;
  items_ = nullptr;
}

void NotifyRun::holdFromStart(NotifieeConstBase* head) {
  snap_.hold(nullptr, head, last_, true);
  answered_ = false;
  checkNext_ = false;
  pos_ = 0;
  prev_ = last_;
}

void NotifyRun::walkByReactor() {
  // Nothing was linked or unlinked since the run began: the list is the walk, and the reactor in
  // call stands left_ before its end.
  ListRaw<NotifieeConstBase> const& list = entity_->notifiees_;
  NotifieeConstBase* r = list.head;
  for (uint32_t i = list.count - static_cast<uint32_t>(left_); i != 0; --i) r = r->kivNext();
  prev_ = r;
  last_ = list.tail;
  // The count ends the walk after this call, and next() goes on.
  left_ = 1;
  listed_ = true;
  new (&snap_) SnapshotIterator();
}

void NotifyRun::holdInCall() {
  if (byCount()) walkByReactor();
  snap_.hold(prev_, prev_ == last_ ? nullptr : prev_->kivNext(), last_, false);
  answered_ = true;
  checkNext_ = false;
  pos_ = 0;
  prev_ = last_;
}

NotifieeConstBase* NotifyRun::holdBefore(NotifieeConstBase* next) {
  // This run is the newest of its entity's: any runs it started have ended.
  snap_.hold(nullptr, next, last_, false);
  answered_ = false;
  // Past the first reactor, the next one has yet to pass the skip rule.
  checkNext_ = prev_ != nullptr;
  pos_ = 0;
  prev_ = last_;
  for (NotifyRun* run = outer_; run; run = run->outer_) {
    if (run->walking()) run->holdInCall();
  }
  return takeHeld();
}

NotifieeConstBase* NotifyRun::takeHeld() {
  if (answered_) {
    answered_ = false;
    snap_.drop(pos_++);
    checkNext_ = true;
  }
  if (checkNext_) {
    checkNext_ = false;
    // Held by nobody but the run: dropped (and so destroyed) without a call.
    while (pos_ < snap_.size() && snap_[pos_]->references() == 1) snap_.drop(pos_++);
  }
  if (pos_ >= snap_.size()) return nullptr;
  answered_ = true;
  return snap_[pos_];
}

bool NotifyRun::holdAll(Entity const& e) {
  // Older runs included: a counted run's skip rule reads counts to which every run still holding
  // the reactor must have added.
  bool any = false;
  for (NotifyRun* run = e.runs_; run; run = run->outer_) {
    if (!run->walking()) continue;
    run->holdInCall();
    any = true;
  }
  return any;
}

void NotifyRun::holdAndForgetAll(Entity const& e) {
  holdAll(e);
  for (NotifyRun* run = e.runs_; run; run = run->outer_) run->entity_ = nullptr;
}

void NotifyRun::walkAllByReactor(Entity const& e) {
  for (NotifyRun* run = e.runs_; run; run = run->outer_) {
    if (run->byCount()) run->walkByReactor();
  }
}

void reportNotificationException(Entity const* e, NotifieeConstBase& r, AttributeId id) {
  if (!e || !e->kivDestroying()) {
    r.onNotificationException(id);
    return;
  }
  try {
    r.onNotificationException(id);
  } catch (...) {
  }
}

}  // namespace Kiv
