// Frames over file descriptors, without blocking.
#include <hwmox/platform/kiv/attrlog/ByteConnection.h>

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv {

namespace {

// About what a UNIX stream socket of the default size holds when full (230 to 260 KiB), so that
// what a peer sent while this end was not running comes in one read or two, and a peer's 64 KiB
// writes in one each. Only the pages the reads reach are ever touched.
constexpr std::size_t kReadChunk = 256 * 1024;

void nonBlocking(int fd) {
  int const flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) throwErrnoException(errno, "fcntl O_NONBLOCK");
}

bool isSocket(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// Every frame starts with its length, a big-endian u32.
constexpr std::size_t kLength = NboAttrLog::kFrameLengthSize;
uint32_t frameLength(uint8_t const* p) { return BigEndian::load<uint32_t>(p); }

}  // namespace

ByteConnection::ByteConnection(ScopedDescriptor socket) : read_(std::move(socket)) { configure(); }

ByteConnection::ByteConnection(ScopedDescriptor readEnd, ScopedDescriptor writeEnd)
    : read_(std::move(readEnd)), write_(std::move(writeEnd)) {
  configure();
}

void ByteConnection::configure() {
  if (!read_.valid()) throwRangeException("a byte connection needs an open descriptor");
  nonBlocking(read_.get());
  if (write_.valid()) nonBlocking(write_.get());
  socket_ = isSocket(writeDescriptor());
}

bool ByteConnection::wantsWrite() const {
  if (closed_) return false;
  return buffered() > 0 || (freeSpace() > 0 && hasDeferredOutput());
}

ssize_t ByteConnection::writeSome(uint8_t const* data, std::size_t size) {
  if (socket_) return ::send(writeDescriptor(), data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  pollfd p{writeDescriptor(), POLLOUT, 0};
  if (int const ready = ::poll(&p, 1, 0); ready <= 0) {
    if (ready == 0) errno = EAGAIN;
    return -1;
  }
  // A pipe whose reader has gone raises SIGPIPE: keep it pending while we write and take it back
  // if this write raised it, so that the process is told through EPIPE instead.
  sigset_t pipeOnly, old;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  bool const wasPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  ssize_t const n = ::write(writeDescriptor(), data, size);
  int const err = errno;
  if (n < 0 && err == EPIPE && !wasPending) {
    struct timespec zero = {0, 0};
    sigtimedwait(&pipeOnly, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return n;
}

std::size_t ByteConnection::flush() { return send(true); }

std::size_t ByteConnection::send(bool mayYield) {
  std::size_t sent = 0;
  bool yielded = false;
  while (!closed_ && head_ < committed_) {
    ssize_t const n = writeSome(out_.data() + head_, committed_ - head_);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Full again, and nothing went out since it was found full: the caller is sending faster
        // than the peer reads. A peer on this processor reads only while this process does not
        // run, so it gets the processor once before the one more try.
        if (full_ && mayYield && !yielded) {
          yielded = true;
          ::sched_yield();
          continue;
        }
        full_ = true;
        flushAtFollows();
        break;
      }
      close(format("writing to the peer failed: %s", std::strerror(errno)));
      break;
    }
    full_ = false;
    flushAtFollows();
    head_ += static_cast<std::size_t>(n);
    sent += static_cast<std::size_t>(n);
  }
  compactOutput();
  quickEndFollows();
  return sent;
}

void ByteConnection::compactOutput() {
  if (head_ == 0) return;
  if (head_ == out_.size()) {
    out_.clear();
    committedBefore_ += committed_;
    committed_ = head_ = 0;
    return;
  }
  // Keep the buffer's start near its front without moving bytes on every write: the rest moves
  // only once at least as much has gone out, so each byte is moved at most once on average.
  if (head_ * 2 < out_.size()) return;
  out_.eraseFront(head_);
  committedBefore_ += head_;
  committed_ -= head_;
  head_ = 0;
}

void ByteConnection::writable() {
  if (closed_) return;
  Ptr<ByteConnection> self(this);  // a writer above may drop the last outside reference
  // A bounded number of rounds, so that one busy connection leaves the poll loop to the others;
  // wantsWrite() stays true while there is more.
  for (int round = 0; round < 64 && !closed_; ++round) {
    if (freeSpace() > 0 && hasDeferredOutput()) onRoom();
    flush();
    if (buffered() > 0) return;  // the descriptor is full: wait until it is writable again
    if (!hasDeferredOutput()) return;
  }
}

ssize_t ByteConnection::readSome(uint8_t* data, std::size_t size) {
  if (socket_) {
    ssize_t const n = ::recv(read_.get(), data, size, MSG_DONTWAIT);
    if (n >= 0 || errno != ENOTSOCK) return n;
    socket_ = false;  // the descriptor was replaced by one that is not a socket
  }
  // Anything else is read only when it has bytes (or its end) to give: a descriptor that blocks
  // (one put in place of ours, say) never makes the read wait.
  pollfd p{read_.get(), POLLIN, 0};
  int const ready = ::poll(&p, 1, 0);
  if (ready < 0) return -1;
  if (ready == 0) {
    errno = EAGAIN;
    return -1;
  }
  return ::read(read_.get(), data, size);
}

void ByteConnection::readable() {
  if (closed_) return;
  // A reactor of a record handed over below may call in again: the frames it would read are the
  // ones this call is handing over, so it returns at once and this call goes on with them.
  if (reading_) return;
  // Held before the mark below, which is cleared on the way out: a reactor may drop the last
  // outside reference.
  Ptr<ByteConnection> self(this);
  struct Reading {
    bool& flag;
    ~Reading() { flag = false; }
  } reading{reading_ = true};
  bool eof = false;
  uint8_t* const chunk = readChunk();
  // Each chunk's complete frames are handed over before the next is read, so a fast peer cannot
  // grow the buffer; a call reads at most a frame's worth before it lets its caller go on.
  std::size_t total = 0;
  while (total < kMaxFrame) {
    ssize_t const n = readSome(chunk, kReadChunk);
    int const err = errno;
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      std::size_t const size = static_cast<std::size_t>(n);
      std::size_t at = 0;
      if (!in_.empty()) {
        // The frame kept from before is completed from the chunk and handed over alone; the
        // frames after it go from the chunk itself.
        at = completeKept(chunk, size);
        if (closed_) return;
      }
      if (in_.empty() && at < size) {
        // Handed over from the chunk, and only the start of a frame that has not all arrived is
        // kept.
        std::size_t const used = handOver(chunk + at, size - at);
        if (closed_) return;
        in_.insert(in_.end(), chunk + at + used, chunk + size);
      }
      continue;
    }
    if (n == 0) {
      eof = true;
      break;
    }
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) break;
    close(format("reading from the peer failed: %s", std::strerror(err)));
    return;
  }
  if (eof) {
    if (!in_.empty()) {
      close(format("the peer closed the connection in the middle of a frame (%zu bytes of it arrived)", in_.size()));
    } else {
      close("the peer closed the connection");
    }
  }
}

uint8_t* ByteConnection::readChunk() {
  // Left uninitialised: a page is touched only when a read reaches it.
  if (!chunk_) chunk_.reset(new uint8_t[kReadChunk]);
  return chunk_.get();
}

std::size_t ByteConnection::completeKept(uint8_t const* chunk, std::size_t size) {
  std::size_t at = 0;
  if (in_.size() < kLength) {
    at = std::min<std::size_t>(kLength - in_.size(), size);
    in_.insert(in_.end(), chunk, chunk + at);
    if (in_.size() < kLength) return at;
  }
  uint32_t const length = frameLength(in_.data());
  if (length != 0 && length <= kMaxFrame) {
    std::size_t const take = std::min(kLength + std::size_t(length) - in_.size(), size - at);
    in_.insert(in_.end(), chunk + at, chunk + at + take);
    at += take;
    if (in_.size() < kLength + std::size_t(length)) return at;
  }
  // Whole, or a length out of step (which the hand-over closes on).
  std::size_t const used = handOver(in_.data(), in_.size());
  if (!closed_) in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(used));
  return at;
}

std::size_t ByteConnection::onFrames(uint8_t const* data, std::size_t size) {
  return handOverEach(data, size, [this](uint8_t const* body, std::size_t n) { onFrame(body, n); });
}

void ByteConnection::refuseFrameLength(uint32_t length) {
  close(format("the peer sent a frame of %u bytes, outside 1 to %u: the stream is out of step", length, kMaxFrame));
}

void ByteConnection::close(String8 const& reason) {
  if (closed_) return;
  closed_ = true;
  closeReason_ = reason;
  read_.reset();
  write_.reset();
  out_.clear();
  in_.clear();
  committedBefore_ += committed_;
  head_ = committed_ = 0;
  quickEnd_ = 0;
}

}  // namespace Kiv
