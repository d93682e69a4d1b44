// Opening, reading and closing descriptors with explicit errno handling.
#include <hwmox/platform/kiv/FileDescriptorIo.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Kiv {

int openDevice(char const* path, int flags) noexcept {
  if (path == nullptr || (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EINVAL;
    return -1;
  }
  int fd;
  do {
    fd = ::open(path, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

WordRead readWord(int fd, uint32_t* word, OnInterrupt onInterrupt) noexcept {
  unsigned char buf[sizeof(uint32_t)];
  ssize_t n;
  do {
    n = ::read(fd, buf, sizeof buf);
  } while (n < 0 && errno == EINTR && onInterrupt == OnInterrupt::retry);
  // A device delivers its word at once; a pipe may hand it over in parts. Once part of the word is
  // there, the rest is read too (a signal no longer ends the read), up to end of file or an error.
  int partError = 0;
  while (n > 0 && n < static_cast<ssize_t>(sizeof buf)) {
    ssize_t const more = ::read(fd, buf + n, sizeof buf - static_cast<size_t>(n));
    if (more > 0) {
      n += more;
    } else if (more == 0) {
      break;
    } else if (errno != EINTR) {
      partError = errno;
      break;
    }
  }

  WordRead r;
  r.bytes = n;
  if (partError != 0) {
    r.outcome = WordRead::Outcome::error;
    r.error = partError;
  } else if (n < 0) {
    r.outcome = WordRead::Outcome::error;
    r.error = errno;
  } else if (n == 0) {
    r.outcome = WordRead::Outcome::endOfFile;
  } else if (n < static_cast<ssize_t>(sizeof buf)) {
    r.outcome = WordRead::Outcome::shortRead;
  } else {
    r.outcome = WordRead::Outcome::complete;
    if (word != nullptr) std::memcpy(word, buf, sizeof buf);
  }
  errno = r.error;
  return r;
}

String8 WordRead::text() const {
  switch (outcome) {
    case Outcome::complete:
      return "4 bytes";
    case Outcome::shortRead:
      return "short read (" + std::to_string(bytes) + " of 4 bytes)";
    case Outcome::endOfFile:
      return "end of file";
    case Outcome::error:
      break;
  }
  char buf[256];
  return String8(strerror_r(error, buf, sizeof buf));
}

int closeDescriptor(int fd) noexcept {
  if (fd < 0) return 0;
  int saved = errno;
  int err = ::close(fd) == 0 ? 0 : errno;
  errno = saved;
  return err;
}

}  // namespace Kiv
