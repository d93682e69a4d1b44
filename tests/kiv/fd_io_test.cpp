// Opening devices, reading interrupt words and closing descriptors, against a FIFO interrupt
// device: every outcome of the one 4-byte read is reported as it happened.
#include <hwmox/platform/kiv/FileDescriptorIo.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HwFixtures.h"

namespace {

using Outcome = Kiv::WordRead::Outcome;

// Catches a signal for a scope without SA_RESTART, so that it interrupts a blocking read.
class SignalCatcher {
 public:
  // The old action is saved in old_ for the destructor to put back. Flags of 0 leave SA_RESTART
  // out, so a blocked read returns EINTR instead of carrying on inside the kernel.
  explicit SignalCatcher(int sig) : sig_(sig) {
    struct sigaction sa {};
    // A handler must be a plain function pointer, so the lambda captures nothing and can reach
    // only static state. The count is atomic because the signalled thread adds to it while the
    // test thread reads it.
    sa.sa_handler = [](int) { caught_.fetch_add(1); };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(sig_, &sa, &old_);
    caught_.store(0);
  }
  // From here SIGUSR1 may have its default action again, which ends the process. The tests
  // therefore join the thread they signal before the catcher goes out of scope.
  ~SignalCatcher() { sigaction(sig_, &old_, nullptr); }
  static int caught() { return caught_.load(); }

 private:
  int sig_;
  struct sigaction old_ {};
  static inline std::atomic<int> caught_{0};
};

// ---- openDevice ----

struct OpenCase {
  char const* name;
  // Lets gtest print a failing case by its name instead of as raw bytes.
  friend std::ostream& operator<<(std::ostream& os, OpenCase const& c) { return os << c.name; }
  char const* path;  // relative to a temporary directory holding "file" and "dir"; null: no path
  int flags;
  int expectedErrno;  // 0: the open succeeds
};

class FdIoOpenTest : public ::testing::TestWithParam<OpenCase> {
 protected:
  // A failed ASSERT here is fatal, so gtest skips the test body instead of running it against a
  // half-made directory.
  void SetUp() override {
    Kiv::ScopedDescriptor f(::open(dir_.file("file").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    ASSERT_TRUE(f.valid());
    ASSERT_EQ(::mkdir(dir_.file("dir").c_str(), 0700), 0);
  }
  HwTest::TempDir dir_;
};

TEST_P(FdIoOpenTest, ReportsWhatTheOpenDid) {
  OpenCase const& c = GetParam();
  std::string path = c.path ? dir_.file(c.path) : std::string();
  int fd = Kiv::openDevice(c.path ? path.c_str() : nullptr, c.flags);
  // Saved at once: the calls that follow may change errno before it is compared.
  int err = errno;
  Kiv::ScopedDescriptor owner(fd);
  if (c.expectedErrno == 0) {
    EXPECT_GE(fd, 0) << std::strerror(err);
  } else {
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(err, c.expectedErrno) << std::strerror(err);
  }
  // The refused O_CREAT case must also leave nothing on disk: an error returned after the file was
  // made would still be wrong.
  if (c.path && (c.flags & O_CREAT)) {
    EXPECT_FALSE(std::filesystem::exists(path)) << "the open made a file";
  }
}

// The last argument turns each case's name into a test name, so the names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, FdIoOpenTest,
                         ::testing::Values(OpenCase{"Existing", "file", O_RDONLY | O_CLOEXEC, 0},
                                           OpenCase{"Missing", "uio0", O_RDONLY | O_CLOEXEC, ENOENT},
                                           OpenCase{"MissingDirectory", "class/uio0", O_RDONLY, ENOENT},
                                           OpenCase{"DirectoryForWriting", "dir", O_WRONLY, EISDIR},
                                           OpenCase{"CreateRefused", "new", O_RDWR | O_CREAT, EINVAL},
                                           OpenCase{"NoPath", nullptr, O_RDONLY, EINVAL}),
                         [](auto const& info) { return std::string(info.param.name); });

// ---- readWord ----

class FdIoReadWordTest : public ::testing::Test {
 protected:
  // Opens the reader end; the fixture's writer thread is waiting for it.
  void SetUp() override {
    reader_.reset(Kiv::openDevice(irq_.path().c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(reader_.valid()) << std::strerror(errno);
  }

  // The order of these members matters: irq_ is built from a path in dir_, and members are
  // destroyed in reverse, so the reader closes first and the directory goes last.
  HwTest::TempDir dir_;
  HwTest::FifoInterruptDevice irq_{dir_.file("uio0")};
  Kiv::ScopedDescriptor reader_;
};

TEST_F(FdIoReadWordTest, EachInterruptIsOneCompleteWord) {
  // Both words may already wait in the FIFO when the first read starts. Reading 1 and then 2 shows
  // that a call takes exactly four bytes and leaves the next word alone.
  irq_.fire(2);
  for (uint32_t expected : {1u, 2u}) {
    uint32_t word = 0;
    errno = EBADF;  // stale
    Kiv::WordRead r = Kiv::readWord(reader_.get(), &word, Kiv::OnInterrupt::report);
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.bytes, 4);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(word, expected);
  }
}

TEST_F(FdIoReadWordTest, HalfAWordThenHangUpIsAShortReadThenEndOfFile) {
  // With two bytes written and the writer gone, the read gets 2 of its 4 bytes and then meets the
  // end. The next call finds nothing at all, which is endOfFile and not another short read.
  irq_.writeBytes(std::string("\x01\x02", 2));
  irq_.hangUp();

  uint32_t word = 0xAAAAAAAA;
  errno = EAGAIN;  // stale: a short read must not leave it behind
  Kiv::WordRead r = Kiv::readWord(reader_.get(), &word, Kiv::OnInterrupt::report);
  EXPECT_EQ(r.outcome, Outcome::shortRead);
  EXPECT_EQ(r.bytes, 2);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(r.text(), Kiv::String8("short read (2 of 4 bytes)"));
  EXPECT_EQ(word, 0xAAAAAAAAu) << "a partial word must not be stored";

  r = Kiv::readWord(reader_.get(), &word, Kiv::OnInterrupt::report);
  EXPECT_EQ(r.outcome, Outcome::endOfFile);
  EXPECT_EQ(r.bytes, 0);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(r.text(), Kiv::String8("end of file"));
}

// A packet socket hands each write over as one read, so the word below arrives in parts for sure.
TEST(FdIoReadWordParts, AWordThatArrivesInPartsIsReadToItsEnd) {
  struct Case {
    std::vector<std::string> parts;
    Outcome outcome;
    ssize_t bytes;
  };
  Case const cases[] = {
      {{std::string("\x01\x02", 2), std::string("\x03\x04", 2)}, Outcome::complete, 4},
      {{std::string("\x01", 1), std::string("\x02", 1), std::string("\x03\x04", 2)}, Outcome::complete, 4},
      {{std::string("\x01\x02\x03", 3)}, Outcome::shortRead, 3},  // then the peer hangs up
  };
  for (Case const& c : cases) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv), 0);
    Kiv::ScopedDescriptor reader(sv[0]);
    Kiv::ScopedDescriptor writer(sv[1]);
    // The packets queue in the socket before the read starts, so no writer thread is needed. The
    // second case then takes three reads: 1 + 1 + 2 = 4 bytes.
    for (std::string const& p : c.parts) ASSERT_EQ(::write(writer.get(), p.data(), p.size()), ssize_t(p.size()));
    // Without this hang-up the read would wait for its fourth byte for ever.
    if (c.outcome != Outcome::complete) writer.reset();
    uint32_t word = 0xAAAAAAAA;
    Kiv::WordRead const r = Kiv::readWord(reader.get(), &word, Kiv::OnInterrupt::report);
    EXPECT_EQ(r.outcome, c.outcome) << r.text();
    EXPECT_EQ(r.bytes, c.bytes);
    uint32_t expected;
    // Copying the same four bytes gives the expected value in the machine's own byte order,
    // 0x04030201 on a little-endian one.
    std::memcpy(&expected, "\x01\x02\x03\x04", 4);
    EXPECT_EQ(word, c.outcome == Outcome::complete ? expected : 0xAAAAAAAAu);
  }
}

// Asking for retry covers interruptions only: EBADF must come back at once instead of being tried
// again for ever.
TEST_F(FdIoReadWordTest, ReadOnABadDescriptorReportsItsError) {
  Kiv::WordRead r = Kiv::readWord(-1, nullptr, Kiv::OnInterrupt::retry);
  EXPECT_EQ(r.outcome, Outcome::error);
  EXPECT_EQ(r.bytes, -1);
  EXPECT_EQ(r.error, EBADF);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(r.text(), Kiv::String8(std::strerror(EBADF)));
}

TEST_F(FdIoReadWordTest, InterruptedReadIsReportedWhenAskedTo) {
  SignalCatcher catcher(SIGUSR1);
  std::atomic<bool> done{false};
  Kiv::WordRead r;
  int errnoAfter = 0;
  std::thread waiter([&] {
    // errno belongs to the thread, so the waiter copies it right after the read. The plain
    // variables r and errnoAfter are read by the test only after join().
    r = Kiv::readWord(reader_.get(), nullptr, Kiv::OnInterrupt::report);
    errnoAfter = errno;
    done = true;
  });
  // Nothing is ever written: only a signal can end this read.
  while (!done) {
    // Signals are sent repeatedly because an early one may land before the waiter has blocked in
    // its read. The thread is not joined yet, so its handle stays valid even if it has just
    // finished.
    pthread_kill(waiter.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  waiter.join();
  EXPECT_EQ(r.outcome, Outcome::error);
  EXPECT_EQ(r.error, EINTR);
  EXPECT_EQ(errnoAfter, EINTR);
}

TEST_F(FdIoReadWordTest, InterruptedReadIsRetriedWhenAskedTo) {
  SignalCatcher catcher(SIGUSR1);
  Kiv::WordRead r;
  uint32_t word = 0;
  std::thread waiter([&] { r = Kiv::readWord(reader_.get(), &word, Kiv::OnInterrupt::retry); });
  // Twenty caught signals come before the word is written, so that some of them should find the
  // thread inside the read. Had one of them ended the call, r would not be complete.
  while (SignalCatcher::caught() < 20) {
    pthread_kill(waiter.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  irq_.fire();
  waiter.join();
  EXPECT_TRUE(r.complete()) << r.text();
  EXPECT_EQ(word, 1u);
}

// ---- closeDescriptor, ScopedDescriptor ----

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// The error comes back as the return value, so a close during cleanup can't overwrite the errno a
// caller is about to report. Closing -1 counts as success.
TEST(FdIoCloseTest, ClosesOnceAndLeavesErrnoAlone) {
  int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  errno = ENOENT;
  EXPECT_EQ(Kiv::closeDescriptor(fd), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(isOpen(fd));
  errno = ENOENT;
  // Nothing may open a descriptor between the two closes: the kernel could reuse the number, and
  // this call would close the new one.
  EXPECT_EQ(Kiv::closeDescriptor(fd), EBADF);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(Kiv::closeDescriptor(-1), 0);
}

TEST(FdIoCloseTest, ScopedDescriptorClosesUnlessReleased) {
  int kept;
  int closed;
  {
    Kiv::ScopedDescriptor a(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    Kiv::ScopedDescriptor b(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(a.valid() && b.valid());
    closed = a.get();
    kept = b.release();
    EXPECT_FALSE(b.valid());
    // Moving hands the descriptor over and leaves a invalid, so it is closed once, by moved.
    Kiv::ScopedDescriptor moved(std::move(a));
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(moved.get(), closed);
  }
  EXPECT_FALSE(isOpen(closed));
  EXPECT_TRUE(isOpen(kept));
  // A released descriptor has no owner left and must be closed by hand.
  Kiv::closeDescriptor(kept);
}

}  // namespace
