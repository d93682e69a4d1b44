// Exception throwers.
#include "platform/kiv/Exception.h"

#include <cstring>

namespace Kiv {

thread_local Exception::Id Expect::current_ = 0;
thread_local uint32_t Expect::depth_ = 0;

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
