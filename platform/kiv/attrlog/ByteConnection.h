// Kiv::ByteConnection: a byte stream to a peer process over file descriptors, cut into frames.
//
// A connection owns its descriptors: one connected socket (a socketpair end, a connected UNIX
// socket) used both ways, or two pipe ends, one to read and one to write. The descriptors are made
// non-blocking; the connection starts no thread and never waits. The application watches the
// descriptors in its own poll loop and calls readable() and writable():
//
//   pollfd fds[] = {{c->readDescriptor(), POLLIN, 0},
//                   {c->writeDescriptor(), short(c->wantsWrite() ? POLLOUT : 0), 0}};
//   poll(fds, 2, timeout);
//   if (fds[0].revents) c->readable();
//   if (fds[1].revents) c->writable();
//
// On the wire every frame is a u32 big-endian length and that many bytes. A length of 0 or above
// kMaxFrame cannot be a frame of ours: the stream is out of step and the connection fails. Each
// complete frame is handed over (onFrames(), by default to onFrame() one by one); bytes of a frame
// that has not fully arrived are kept.
//
// Output is buffered. Bytes are appended by the writer above (the attribute log) and become
// sendable when the writer commits them, so that a record being staged is never sent in part. The
// buffer has a soft limit: writers ask freeSpace() before they write, and a committed record may
// take the buffer past the limit, never a staged one past kMaxFrame.
//
// A caller that sends again while the descriptor is still full (a writer that flushes as it goes,
// faster than the peer reads) would spin: a peer on the same processor cannot read while the
// caller runs. A send that finds the descriptor full a second time, with nothing sent since,
// gives up the processor once (sched_yield(), which returns at once when nothing else is ready to
// run there) and tries again. A call made because the descriptor polled writable finds room and
// never yields; nor does a record's commit that finds it full below the limit (commitFlush()): the
// writer goes on making records and tries again a mark later.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include <hwmox/platform/kiv/FileDescriptorIo.h>
#include <hwmox/platform/kiv/Ptr.h>
#include <hwmox/platform/kiv/attrlog/ByteBuffer.h>
#include <hwmox/platform/kiv/String.h>
#include <hwmox/platform/kiv/attrlog/WireFormat.h>

namespace Kiv {

class ByteConnection : public PtrInterface {
 public:
  static constexpr uint32_t kMaxFrame = NboAttrLog::kMaxFrame;
  static constexpr std::size_t kDefaultBufferLimit = 1u << 20;
  static constexpr std::size_t kFlushMark = std::size_t(64) << 10;

  // A socket used both ways.
  explicit ByteConnection(ScopedDescriptor socket);
  // Two pipe ends (or any two descriptors): one read, one written.
  ByteConnection(ScopedDescriptor readEnd, ScopedDescriptor writeEnd);
  ByteConnection(ByteConnection const&) = delete;
  ByteConnection& operator=(ByteConnection const&) = delete;

  int readDescriptor() const { return read_.get(); }
  int writeDescriptor() const { return write_.valid() ? write_.get() : read_.get(); }
  // True while committed bytes wait for the descriptor, or the writer above has more to give.
  bool wantsWrite() const;

  // Reads what the descriptor has and hands every complete frame to onFrame(). The peer closing
  // the stream, also in the middle of a frame, closes the connection and is reported. Never waits,
  // whatever the descriptor's own mode. A call from inside onFrame() (a reactor of an applied
  // record, say) returns at once: the outer call goes on with the frames that have arrived.
  void readable();
  // Sends committed bytes; whenever the buffer drops below its limit the writer above may refill
  // it (onRoom()) before the next write.
  void writable();
  // Sends what can be sent now without waiting; returns the bytes sent. A descriptor found full
  // again before anything went out is given one chance to drain (see above).
  std::size_t flush();

  bool closed() const { return closed_; }
  // Why the connection closed ("" while open).
  String8 const& closeReason() const { return closeReason_; }
  // Closes the descriptors; frames not yet sent are dropped.
  void close(String8 const& reason);

  // ---- the output buffer, for the writer above -------------------------------------------
  std::size_t bufferLimit() const { return limit_; }
  void bufferLimitIs(std::size_t limit) {
    limit_ = limit;
    flushAtFollows();
    quickEndFollows();
  }
  // Committed bytes past which a record's commit sends at once (commitFlush()): the peer starts on
  // the first records while the writer makes the rest, where waiting for the limit would keep it
  // idle for a whole buffer. Once the descriptor is found full, the next try comes after another
  // kFlushMark bytes (or at the limit): the peer may have read meanwhile, and waiting for the limit
  // would leave it idle with the writer's bytes held here; a try that finds it still full costs
  // one call every kFlushMark bytes. writable() sends as soon as it has room.
  std::size_t flushAt() const { return flushAt_; }
  // The send of a record's commit once flushAt() is reached: as flush(), except that a descriptor
  // found full again below the limit is left as it is (the writer goes on making records, and the
  // next mark tries again) rather than given the processor.
  std::size_t commitFlush() { return send(buffered() >= limit_); }
  // Committed bytes not yet sent.
  std::size_t buffered() const { return committed_ - head_; }
  // Room below the soft limit, counting staged bytes as taken.
  std::size_t freeSpace() const {
    std::size_t const used = out_.size() - head_;
    return used >= limit_ ? 0 : limit_ - used;
  }
  // freeSpace() > 0, in one comparison.
  bool hasFreeSpace() const { return out_.size() - head_ < limit_; }
  // The room a writer may take at once below quickEnd().
  static constexpr std::size_t kQuickRoom = 64;
  // A stage shorter than this takes kQuickRoom more bytes at once, and a record of at most that
  // many committed there leaves the committed bytes below flushAt() (so below the soft limit): the
  // buffer has them allocated and the connection is open (0 once closed). One comparison in place
  // of those three before the record and of the flush mark's after it (kivQuickCommit()), for a
  // writer that appends small records one by one. Kept where the buffer's start, its limit or
  // flushAt() move (a send, bufferLimitIs(), close()); a buffer grown by a writer since holds more
  // room than it says until quickEndFollows().
  std::size_t quickEnd() const { return quickEnd_; }
  void quickEndFollows() {
    std::size_t const allocated = out_.capacity() >= kQuickRoom ? out_.capacity() - kQuickRoom + 1 : 0;
    // flushAt_ is at most limit_: below the mark is below the limit.
    std::size_t const beforeMark = flushAt_ > kQuickRoom ? head_ + flushAt_ - kQuickRoom : 0;
    quickEnd_ = closed_ ? 0 : std::min(beforeMark, allocated);
  }
  // Commits a record staged below quickEnd(): the committed bytes stay below flushAt(), so the
  // commit sends nothing and asks nothing more.
  void kivQuickCommit() {
    committed_ = out_.size();
    assert(buffered() < flushAt() && "a quick record's commit past the flush mark");
  }
  // Staging: bytes appended after the committed end are sent only once committed.
  ByteBuffer& kivStage() { return out_; }
  std::size_t kivCommitted() const { return committed_; }
  void kivCommit() { committed_ = out_.size(); }
  // Drops the staged bytes.
  void kivDiscardStaged() { out_.resize(committed_); }
  // Every byte ever committed.
  uint64_t bytesCommitted() const { return committedBefore_ + committed_; }

 protected:
  ~ByteConnection() override = default;
  // One frame's bytes (without its length).
  virtual void onFrame(uint8_t const* body, std::size_t size) = 0;
  // Every complete frame of data in turn, while the connection stays open; answers how many bytes
  // they took. Each goes to onFrame(), unless a subclass takes them all here, through
  // handOverEach, so that a frame costs it no call of its own.
  virtual std::size_t onFrames(uint8_t const* data, std::size_t size);
  // The frames of data, each handed to each(body, size), as onFrames() hands them; a length out of
  // step closes the connection. An each that answers a bool stops the hand-over when it answers
  // false, behind the frame it was given.
  template <class F>
  std::size_t handOverEach(uint8_t const* data, std::size_t size, F&& each);
  // The buffer is below its limit: a writer with deferred output may write now.
  virtual void onRoom() {}
  // True when the writer above has deferred output it would write given room.
  virtual bool hasDeferredOutput() const { return false; }

 private:
  void configure();
  void compactOutput();
  ssize_t writeSome(uint8_t const* data, std::size_t size);
  ssize_t readSome(uint8_t* data, std::size_t size);
  // Hands every complete frame of data over (onFrames()); answers how many bytes they took.
  std::size_t handOver(uint8_t const* data, std::size_t size) { return onFrames(data, size); }
  void refuseFrameLength(uint32_t length);
  // Completes the frame kept in the input from the start of a chunk and hands it over once
  // whole; answers how many bytes of the chunk it took.
  std::size_t completeKept(uint8_t const* chunk, std::size_t size);
  // What a read takes the bytes into, made at the first read.
  uint8_t* readChunk();

  ScopedDescriptor read_;
  ScopedDescriptor write_;
  bool socket_ = false;
  bool closed_ = false;
  bool reading_ = false;
  // The last send found the descriptor full, and nothing has been sent since.
  bool full_ = false;
  String8 closeReason_;
  std::size_t limit_ = kDefaultBufferLimit;
  std::size_t quickEnd_ = 0;  // as quickEndFollows() keeps it
  std::size_t flushAt_ = std::min(kDefaultBufferLimit, kFlushMark);  // as flushAtFollows() keeps it
  // flushAt_ from the limit and whether the descriptor was found full (then a mark past what waits).
  void flushAtFollows() { flushAt_ = std::min(limit_, (full_ ? buffered() : 0) + kFlushMark); }
  // Sends what can be sent now; mayYield: a descriptor found full again before anything went out
  // gets its one chance to drain (flush()).
  std::size_t send(bool mayYield);
  ByteBuffer out_;
  std::size_t head_ = 0;       // first byte not yet sent
  std::size_t committed_ = 0;  // end of the committed bytes
  // The committed bytes that have left the buffer (sent, or dropped by close): with committed_,
  // every byte ever committed, so that a commit stores one word.
  uint64_t committedBefore_ = 0;
  std::vector<uint8_t> in_;
  std::unique_ptr<uint8_t[]> chunk_;
};

template <class F>
[[gnu::always_inline]] inline std::size_t ByteConnection::handOverEach(uint8_t const* data, std::size_t size,
                                                                      F&& each) {
  constexpr std::size_t kLength = NboAttrLog::kFrameLengthSize;
  std::size_t pos = 0;
  while (!closed_ && size - pos >= kLength) {
    uint32_t const length = BigEndian::load<uint32_t>(data + pos);
    if (length == 0 || length > kMaxFrame) [[unlikely]] {
      refuseFrameLength(length);
      return pos;
    }
    if (size - pos - kLength < length) break;
    pos += kLength;
    std::size_t const at = pos;
    pos += length;
    if constexpr (std::is_same_v<decltype(each(data + at, std::size_t(length))), bool>) {
      if (!each(data + at, std::size_t(length))) break;
    } else {
      each(data + at, std::size_t(length));
    }
  }
  return pos;
}

}  // namespace Kiv
