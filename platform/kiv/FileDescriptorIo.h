// The system calls behind a file descriptor: opening a device, reading one interrupt word,
// closing. Each reports errors as the system does (-1 or a result, errno), with errno always
// saying exactly what happened to this call, never what an earlier one left behind.
//
//   int fd = Kiv::openDevice("/dev/uio0", O_RDONLY | O_CLOEXEC);
//   if (fd < 0) ... errno is ENOENT / ENODEV while the device is not there yet ...
//   Kiv::WordRead r = Kiv::readWord(fd, nullptr, Kiv::OnInterrupt::report);
//   if (!r.complete()) trace(r.text());  // "short read (2 of 4 bytes)", "end of file", strerror
#pragma once

#include <sys/types.h>

#include <cstdint>

#include <hwmox/platform/kiv/String.h>

namespace Kiv {

// Opens an existing file or device; a signal arriving during the open does not fail it. Returns
// the descriptor, or -1 with errno set. Refuses flags that would create a file (EINVAL): a device
// is there or it is not.
int openDevice(char const* path, int flags) noexcept;

// What a read interrupted by a signal before any byte arrived does: try again, or report EINTR.
enum class OnInterrupt { retry, report };

struct WordRead {
  enum class Outcome { complete, shortRead, endOfFile, error };
  Outcome outcome = Outcome::error;
  ssize_t bytes = -1;  // what read returned
  int error = 0;       // the read's errno for error, else 0

  bool complete() const noexcept { return outcome == Outcome::complete; }
  // "4 bytes", "short read (2 of 4 bytes)", "end of file" or the system's text of the error.
  String8 text() const;
};

// Reads one 4-byte word, as a UIO device delivers an interrupt: the word is stored in *word (when
// word is not null) only when all 4 bytes arrived. A word that arrives in parts is read to its end;
// end of file after a part is a short read. The bytes are taken as they come, in host order. On
// return errno equals the result's error, 0 unless the read failed.
WordRead readWord(int fd, uint32_t* word, OnInterrupt onInterrupt) noexcept;

// Closes fd once (a close interrupted by a signal has released the descriptor all the same on
// Linux, so it is not retried). Returns 0 or the error number; errno is left as it was. A negative
// fd is nothing to close.
int closeDescriptor(int fd) noexcept;

// Owns one descriptor and closes it at the end of its scope.
class ScopedDescriptor {
 public:
  ScopedDescriptor() noexcept = default;
  explicit ScopedDescriptor(int fd) noexcept : fd_(fd) {}
  ScopedDescriptor(ScopedDescriptor&& o) noexcept : fd_(o.release()) {}
  ScopedDescriptor& operator=(ScopedDescriptor&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~ScopedDescriptor() { reset(); }
  ScopedDescriptor(ScopedDescriptor const&) = delete;
  ScopedDescriptor& operator=(ScopedDescriptor const&) = delete;

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() noexcept {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0 && fd_ != fd) closeDescriptor(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace Kiv
