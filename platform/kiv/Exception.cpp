// Exception throwers.
#include <hwmox/platform/kiv/Exception.h>

#include <cstring>

namespace Kiv {

constinit thread_local uint64_t Expect::state_ = 0;

void throwRangeException(String8 const& text) { throw RangeException(text); }
void throwNameInUseException(String8 const& text) { throw NameInUseException(text); }
void throwInternalException(String8 const& text) { throw InternalException(text); }

void throwErrnoException(int err, String8 const& text) {
  char buf[256];
  // GNU strerror_r returns the text, which may or may not be in buf.
  char const* msg = strerror_r(err, buf, sizeof buf);
  throw ErrnoException(err, text + ": " + std::string_view(msg));
}

}  // namespace Kiv
