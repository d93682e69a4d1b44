// Snapshots of reactor lists.
#include "platform/kiv/Notify.h"

namespace Kiv {

SnapshotIterator::SnapshotIterator(ListRaw<NotifieeConstBase> const& list) : items_(inline_), size_(0) {
  if (list.count > kInline) items_ = new NotifieeConstBase*[list.count];
  for (NotifieeConstBase* r = list.head; r && size_ < list.count; r = r->kivNext()) {
    r->referencesInc();
    items_[size_++] = r;
  }
}

SnapshotIterator::~SnapshotIterator() {
  for (std::size_t i = 0; i < size_; ++i) {
    if (items_[i]) items_[i]->referencesDec();
  }
  if (items_ != inline_) delete[] items_;
}

}  // namespace Kiv
