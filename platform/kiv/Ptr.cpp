// Counted-object lifetime: the last reference, the counted allocator.
#include "platform/kiv/Ptr.h"

#include <new>

namespace Kiv {

bool VFPtrInterface::enableThreadSafePointers = false;

void* PtrInterface::operator new(std::size_t size) { return ::operator new(size); }

void PtrInterface::operator delete(void* p, std::size_t size) noexcept { ::operator delete(p, size); }

void PtrInterface::kivLastReferenceGone() noexcept {
  if (kivHeldOnLastReference()) return;
  // From here on the object is being destroyed: references taken and dropped by whatever it tells
  // (its reactors, its children) must not bring it back here.
  flagIs(kDestroyingFlag, true);
  try {
    zeroReferencesIs(true);
  } catch (...) {
    // A failing reactor has been told already by the notification loop; destruction goes on.
  }
  if (references() != 0) {
    // Someone took the object back while it was being told: it lives on.
    flagIs(kDestroyingFlag, false);
    return;
  }
  delete this;
}

}  // namespace Kiv
