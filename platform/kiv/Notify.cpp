// Snapshots of reactor lists.
#include "platform/kiv/Notify.h"

namespace Kiv {

NotifieeConstBase** SnapshotIterator::allocate(std::size_t n) { return new NotifieeConstBase*[n]; }

void SnapshotIterator::release(NotifieeConstBase** items) noexcept { delete[] items; }

}  // namespace Kiv
