// Snapshots of reactor lists and the report of a failed handler.
#include "platform/kiv/Notify.h"

namespace Kiv {

NotifieeConstBase** SnapshotIterator::allocate(std::size_t n) { return new NotifieeConstBase*[n]; }

void SnapshotIterator::release(NotifieeConstBase** items) noexcept { delete[] items; }

void reportNotificationException(Entity const& e, NotifieeConstBase& r, AttributeId id) {
  if (!e.kivDestroying()) {
    r.onNotificationException(id);
    return;
  }
  try {
    r.onNotificationException(id);
  } catch (...) {
  }
}

}  // namespace Kiv
