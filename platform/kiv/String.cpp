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
  if (rep_) detail::countInc(rep_->count, VFPtrInterface::enableThreadSafePointers);
}

void String8::release(Rep* r) noexcept {
  if (!r) return;
  if (detail::countDec(r->count, VFPtrInterface::enableThreadSafePointers) == 0) ::operator delete(r);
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
