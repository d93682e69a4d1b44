// Counted-object lifetime: the last reference, the counted allocator.
#include <hwmox/platform/kiv/Ptr.h>

#include <new>

namespace Kiv {

bool VFPtrInterface::enableThreadSafePointers = false;

void* PtrInterface::operator new(std::size_t size) { return ::operator new(size); }

void PtrInterface::operator delete(void* p, std::size_t size) noexcept { ::operator delete(p, size); }

namespace {
// The references still held when the destructor of the object this thread destroys last ended.
// Read and written on every destruction: kept in the static TLS block, reached without a call.
[[gnu::tls_model("initial-exec")]] thread_local uint32_t keptReferences = 0;
}  // namespace

// Takes the place of a destroyed object that references taken in its destructor still name: it
// counts them, and frees the object's memory when the last one goes.
class PtrInterface::Remains final : public PtrInterface {
 public:
  Remains(uint32_t references, uint32_t offset) noexcept : offset_(offset) {
    word_.store(references | kDestructingFlag, std::memory_order_relaxed);
  }
  void* block() noexcept { return reinterpret_cast<char*>(this) - offset_; }

 private:
  uint32_t offset_;  // of this object in the memory block it stands in
};
// The remains fit into the smallest counted object.
static_assert(sizeof(PtrInterface::Remains) == sizeof(PtrInterface));

PtrInterface::~PtrInterface() {
  if (flag(kDestructingFlag)) keptReferences = references();
}

void PtrInterface::kivLastReferenceGone() noexcept {
  if (flag(kDestructingFlag)) [[unlikely]] {
    // Remains whose last kept reference went.
    Remains* const remains = static_cast<Remains*>(this);
    void* const block = remains->block();
    remains->~Remains();
    ::operator delete(block);
    return;
  }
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
  flagIs(kDestructingFlag, true);
  void* const block = dynamic_cast<void*>(this);
  uint32_t const offset = static_cast<uint32_t>(reinterpret_cast<char*>(this) - static_cast<char*>(block));
  keptReferences = 0;
  this->~PtrInterface();
  uint32_t const kept = keptReferences;
  if (kept == 0) {
    ::operator delete(block);
    return;
  }
  // Something kept a reference taken while the destructor ran: the memory waits for it.
  ::new (static_cast<void*>(this)) Remains(kept, offset);
}

}  // namespace Kiv
