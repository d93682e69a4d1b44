// Test fixtures for the hardware side: a temporary directory, a temporary register file to map, a
// FIFO that plays an interrupt device, and a capture of trace records.
//
//   HwTest::TempDir dir;
//   HwTest::FifoInterruptDevice irq(dir.file("uio0"));   // FIFO made, writer waiting for a reader
//   int fd = Kiv::openDevice(irq.path().c_str(), O_RDONLY);
//   irq.fire(2);                                         // two interrupts: 8 bytes
//   irq.writeBytes("\x01\x02");                          // then half a word ...
//   irq.hangUp();                                        // ... and end of file
//
// Every fixture cleans up after itself, also when the test fails halfway.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <hwmox/platform/fru/RegisterBackend.h>
#include <hwmox/platform/kiv/Ptr.h>
#include <hwmox/platform/kiv/Trace.h>

namespace HwTest {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(TempDir const&) = delete;
  TempDir& operator=(TempDir const&) = delete;

  std::string const& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// A regular file of `size` zero bytes in a directory of its own, with direct access to its words
// through pread and pwrite, that is, not through any mapping.
class TempRegisterFile {
 public:
  explicit TempRegisterFile(uint32_t size, std::string_view name = "resource0");

  std::string const& path() const { return path_; }
  uint64_t fileSize() const;
  uint32_t peek32(uint32_t offset) const;
  void poke32(uint32_t offset, uint32_t value);

  // A new shared mapping of the whole file.
  Kiv::Ptr<Fru::MappedFile> map() const;

 private:
  TempDir dir_;
  std::string path_;
};

// A FIFO standing in for a UIO interrupt device: each interrupt is 4 bytes written to it. A writer
// thread opens the FIFO as soon as it exists (which lets a reader's blocking open complete) and
// writes what the test queues, in order. Serves one reader connection.
class FifoInterruptDevice {
 public:
  // Makes the FIFO at once, or only when make() is called (to let an open find it missing first).
  explicit FifoInterruptDevice(std::string path, bool makeNow = true);
  // Stops the writer (releasing it when no reader ever came) and removes the FIFO.
  ~FifoInterruptDevice();
  FifoInterruptDevice(FifoInterruptDevice const&) = delete;
  FifoInterruptDevice& operator=(FifoInterruptDevice const&) = delete;

  std::string const& path() const { return path_; }
  // Creates the FIFO and starts the writer; callable from any thread, once.
  void make();
  // Queues n interrupts of 4 bytes each (the word counts up from 1).
  void fire(unsigned n = 1);
  // Queues raw bytes, such as half a word.
  void writeBytes(std::string bytes);
  // Queues the close of the writer end: once the reader has read all, it reads end of file.
  void hangUp();
  // Waits until everything queued so far has been written (or the writer has given up).
  void drain();
  // Bytes written so far, and the errno of the first failed write or open (0 while none failed).
  uint64_t bytesWritten() const;
  int writerError() const;

 private:
  struct Item {
    std::string bytes;
    bool hangUp = false;
  };
  void push(Item item);
  void writerLoop();

  std::string path_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;
  bool made_ = false;
  bool stop_ = false;
  bool busy_ = false;
  bool done_ = false;
  bool connected_ = false;
  uint32_t nextWord_ = 1;
  uint64_t written_ = 0;
  int error_ = 0;
  std::thread writer_;
};

// Captures every trace record for its lifetime, in place of the default sink.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(TraceCapture const&) = delete;
  TraceCapture& operator=(TraceCapture const&) = delete;

  std::vector<Kiv::TraceRecord> records() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Kiv::TraceRecord> records_;
};

}  // namespace HwTest
