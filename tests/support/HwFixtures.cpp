// Hardware test fixtures: temporary files, the FIFO interrupt device, trace capture.
#include "tests/support/HwFixtures.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <hwmox/platform/kiv/FileDescriptorIo.h>

namespace HwTest {

namespace {

[[noreturn]] void fail(std::string const& what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

// ---- TempDir ----

TempDir::TempDir() {
  char const* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/hwmox-test-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) fail("mkdtemp " + tmpl);
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// ---- TempRegisterFile ----

TempRegisterFile::TempRegisterFile(uint32_t size, std::string_view name) : path_(dir_.file(name)) {
  Kiv::ScopedDescriptor fd(::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) fail("create " + path_);
  if (::ftruncate(fd.get(), off_t(size)) != 0) fail("size " + path_);
}

uint64_t TempRegisterFile::fileSize() const {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) fail("stat " + path_);
  return uint64_t(st.st_size);
}

uint32_t TempRegisterFile::peek32(uint32_t offset) const {
  Kiv::ScopedDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) fail("open " + path_);
  uint32_t v = 0;
  if (::pread(fd.get(), &v, sizeof v, off_t(offset)) != ssize_t(sizeof v)) fail("pread " + path_);
  return v;
}

void TempRegisterFile::poke32(uint32_t offset, uint32_t value) {
  Kiv::ScopedDescriptor fd(::open(path_.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd.valid()) fail("open " + path_);
  if (::pwrite(fd.get(), &value, sizeof value, off_t(offset)) != ssize_t(sizeof value)) fail("pwrite " + path_);
}

Kiv::Ptr<Fru::MappedFile> TempRegisterFile::map() const { return new Fru::MappedFile(path_, 0); }

// ---- FifoInterruptDevice ----

FifoInterruptDevice::FifoInterruptDevice(std::string path, bool makeNow) : path_(std::move(path)) {
  if (makeNow) make();
}

FifoInterruptDevice::~FifoInterruptDevice() {
  Kiv::ScopedDescriptor releaser;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stop_ = true;
    // A writer still waiting in its open for a reader is let through by a reader of our own, kept
    // open until the writer is gone so that it cannot start waiting after we looked.
    if (made_ && !connected_) releaser.reset(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
  if (made_) ::unlink(path_.c_str());
}

void FifoInterruptDevice::make() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (made_) return;
  if (::mkfifo(path_.c_str(), 0600) != 0) fail("mkfifo " + path_);
  made_ = true;
  writer_ = std::thread([this] { writerLoop(); });
}

void FifoInterruptDevice::push(Item item) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    queue_.push_back(std::move(item));
  }
  changed_.notify_all();
}

void FifoInterruptDevice::fire(unsigned n) {
  std::string bytes;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (unsigned i = 0; i < n; ++i) {
      uint32_t word = nextWord_++;
      bytes.append(reinterpret_cast<char const*>(&word), sizeof word);
    }
  }
  push(Item{std::move(bytes), false});
}

void FifoInterruptDevice::writeBytes(std::string bytes) { push(Item{std::move(bytes), false}); }

void FifoInterruptDevice::hangUp() { push(Item{std::string(), true}); }

void FifoInterruptDevice::drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return done_ || (queue_.empty() && !busy_); });
}

uint64_t FifoInterruptDevice::bytesWritten() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return written_;
}

int FifoInterruptDevice::writerError() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return error_;
}

void FifoInterruptDevice::writerLoop() {
  // A reader that has gone makes write fail with EPIPE here instead of killing the test process.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  Kiv::ScopedDescriptor fd(Kiv::openDevice(path_.c_str(), O_WRONLY | O_CLOEXEC));
  int openError = fd.valid() ? 0 : errno;

  std::unique_lock<std::mutex> lock(mutex_);
  connected_ = fd.valid();
  if (openError != 0 && error_ == 0) error_ = openError;
  while (fd.valid()) {
    changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) break;
    Item item = std::move(queue_.front());
    queue_.pop_front();
    if (item.hangUp) break;
    busy_ = true;
    lock.unlock();

    std::size_t done = 0;
    int err = 0;
    while (done < item.bytes.size()) {
      ssize_t n = ::write(fd.get(), item.bytes.data() + done, item.bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = errno;
        break;
      }
      done += std::size_t(n);
    }

    lock.lock();
    written_ += done;
    if (err != 0 && error_ == 0) error_ = err;
    busy_ = false;
    changed_.notify_all();
  }
  fd.reset();
  done_ = true;
  changed_.notify_all();
}

// ---- TraceCapture ----

TraceCapture::TraceCapture() {
  Kiv::Trace::sinkIs([this](Kiv::TraceRecord const& r) {
    std::lock_guard<std::mutex> guard(mutex_);
    records_.push_back(r);
  });
}

TraceCapture::~TraceCapture() { Kiv::Trace::sinkIs(nullptr); }

std::vector<Kiv::TraceRecord> TraceCapture::records() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return records_;
}

void TraceCapture::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  records_.clear();
}

}  // namespace HwTest
