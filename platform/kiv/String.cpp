// Shared text buffers.
#include "platform/kiv/String.h"

#include <cstdlib>
#include <new>
#include <ostream>

#include "platform/kiv/Ptr.h"

namespace Kiv {

String8::String8(std::string_view s) : rep_(nullptr) {
  if (s.empty()) return;
  void* mem = ::operator new(offsetof(Rep, chars) + s.size() + 1);
  rep_ = static_cast<Rep*>(mem);
  new (&rep_->count) std::atomic<uint32_t>(1);
  rep_->hash = textHash(s);
  rep_->size = s.size();
  std::memcpy(rep_->chars, s.data(), s.size());
  rep_->chars[s.size()] = '\0';
}

void String8::inc() const noexcept {
  if (!rep_) return;
  if (VFPtrInterface::enableThreadSafePointers) {
    rep_->count.fetch_add(1, std::memory_order_relaxed);
  } else {
    rep_->count.store(rep_->count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
}

void String8::release(Rep* r) noexcept {
  if (!r) return;
  uint32_t after;
  if (VFPtrInterface::enableThreadSafePointers) {
    after = r->count.fetch_sub(1, std::memory_order_acq_rel) - 1;
  } else {
    after = r->count.load(std::memory_order_relaxed) - 1;
    r->count.store(after, std::memory_order_relaxed);
  }
  if (after == 0) ::operator delete(r);
}

String8 operator+(String8 const& a, std::string_view b) {
  std::string s(a.view());
  s.append(b);
  return String8(std::string_view(s));
}

String8 operator+(char const* a, String8 const& b) {
  std::string s(a);
  s.append(b.view());
  return String8(std::string_view(s));
}

std::ostream& operator<<(std::ostream& os, String8 const& s) { return os << s.view(); }

}  // namespace Kiv
