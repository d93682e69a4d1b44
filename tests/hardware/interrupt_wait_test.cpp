// Waiting on an interrupt bit: opening the interrupt device (a FIFO here), the unmask that follows
// the first open, the read with the activity lock released, and what a failed wait leaves behind.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/platform/kiv/Activity.h>
#include <hwmox/platform/kiv/FileDescriptorIo.h>
#include "tests/hardware/HwBench.h"
#include "tests/support/EventLog.h"
#include "tests/support/HwFixtures.h"

using Hardware::Mox::InterruptBlockBit;
using Hardware::Mox::InterruptBlockBitImpl;
using HwBenchTest::Accesses;
using HwBenchTest::Bench;

namespace {

// Counts a signal for a scope; without SA_RESTART, so that it interrupts a blocking read.
template <int kSignal>
class SignalCounter {
 public:
  SignalCounter() {
    struct sigaction sa {};
    sa.sa_handler = [](int) { count_.fetch_add(1); };
    sigemptyset(&sa.sa_mask);
    sigaction(kSignal, &sa, &old_);
    count_.store(0);
  }
  ~SignalCounter() { sigaction(kSignal, &old_, nullptr); }
  static int count() { return count_.load(); }

 private:
  struct sigaction old_ {};
  static inline std::atomic<int> count_{0};
};

bool lockHeldHere() { return Kiv::ActivityLock::instance().heldByThisThread(); }

class InterruptWait : public ::testing::Test {
 protected:
  explicit InterruptWait(std::string device = "uio0")
      : devicePath(dir.file(device)), bench(HwBenchTest::Backend::registerFile, Fru::InterruptDevicePath(devicePath)) {}

  void makeImpl() {
    bit->doMakeImpl();
    impl = Kiv::static_ptr_cast<InterruptBlockBitImpl>(bit->impl());
    bench.accesses.clear();
  }
  int descriptor() const { return impl->fileDescriptor()->descriptor(); }

  HwTest::TempDir dir;
  std::string devicePath;
  Bench bench;
  Kiv::Ptr<InterruptBlockBit> bit = new InterruptBlockBit("irq5", bench.bar, 0x400, 5, 0);
  Kiv::Ptr<InterruptBlockBitImpl> impl;
  static constexpr HwBenchTest::Access kUnmask{'W', 0x410, 0x20};
};

TEST_F(InterruptWait, FirstWaitOpensAndUnmasksOnceLaterWaitsOnlyRead) {
  HwTest::FifoInterruptDevice irq(devicePath);
  makeImpl();
  irq.fire(3);
  Kiv::ActivityLockAnchor held;

  impl->doWait();
  int const fd = descriptor();
  EXPECT_GE(fd, 0);
  EXPECT_TRUE(impl->fileDescriptor()->notifyOnReadable());
  EXPECT_EQ(bench.accesses, (Accesses{kUnmask}));
  EXPECT_TRUE(lockHeldHere());

  impl->doWait();
  impl->doWait();
  EXPECT_EQ(descriptor(), fd);
  EXPECT_EQ(bench.accesses, (Accesses{kUnmask}));
  EXPECT_TRUE(lockHeldHere());
}

TEST_F(InterruptWait, WaitAfterADirectOpenStillUnmasksOnce) {
  HwTest::FifoInterruptDevice irq(devicePath);
  makeImpl();
  irq.fire(2);
  Kiv::ActivityLockAnchor held;

  impl->doOpenFile();
  EXPECT_GE(descriptor(), 0);
  EXPECT_TRUE(bench.accesses.empty());
  impl->doWait();
  impl->doWait();
  EXPECT_EQ(bench.accesses, (Accesses{kUnmask}));
}

// The device appears only after the first open failed: the other thread can take the activity lock
// only while the open pauses with it released, and makes the FIFO then.
TEST_F(InterruptWait, OpenRetriesWithTheLockReleasedUntilTheDeviceIsThere) {
  HwTest::FifoInterruptDevice irq(devicePath, false);
  makeImpl();
  Kiv::ActivityLockAnchor held;
  std::thread maker([&] {
    Kiv::ActivityLockAnchor mine;
    irq.make();
    irq.fire();
  });
  impl->doOpenFile();
  maker.join();
  EXPECT_GE(descriptor(), 0);
  EXPECT_TRUE(impl->fileDescriptor()->notifyOnReadable());
  EXPECT_TRUE(lockHeldHere());
  impl->doWait();
  EXPECT_EQ(bench.accesses, (Accesses{kUnmask}));
}

// A FIFO with no writer keeps open() waiting; the others must be able to run meanwhile.
TEST_F(InterruptWait, AnOpenThatWaitsForTheDeviceLetsTheOthersRun) {
  ASSERT_EQ(::mkfifo(devicePath.c_str(), 0600), 0);
  makeImpl();
  std::atomic<bool> holding{false};
  std::thread waiter([&] {
    Kiv::ActivityLockAnchor held;
    holding = true;
    impl->doWait();  // held until the open waits
  });
  while (!holding) std::this_thread::yield();
  Kiv::ActivityLock& lock = Kiv::ActivityLock::instance();
  bool got = false;
  for (auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !got && std::chrono::steady_clock::now() < end;) {
    got = lock.tryLock();
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(got) << "the waiting open kept the activity lock";
  // A writer lets the open complete; one interrupt ends the wait.
  Kiv::ScopedDescriptor writer(::open(devicePath.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(writer.valid());
  uint32_t const word = 1;
  ASSERT_EQ(::write(writer.get(), &word, sizeof word), ssize_t(sizeof word));
  if (got) lock.unlock();
  waiter.join();
  EXPECT_GE(descriptor(), 0);
  EXPECT_EQ(bench.accesses, (Accesses{kUnmask}));
}

// The device path lies below a regular file: ENOTDIR is no "not there yet", so it is raised at once.
class InterruptWaitBadPath : public InterruptWait {
 protected:
  InterruptWaitBadPath() : InterruptWait("dev/uio0") {}
};

TEST_F(InterruptWaitBadPath, OtherOpenErrorsRaiseAtOnceWithoutUnmaskAndTheNextWaitTriesAgain) {
  Kiv::ScopedDescriptor blocker(::open(dir.file("dev").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
  ASSERT_TRUE(blocker.valid());
  makeImpl();
  Kiv::ActivityLockAnchor held;
  for (auto call : {&InterruptBlockBitImpl::doOpenFile, &InterruptBlockBitImpl::doWait}) {
    try {
      (impl.ptr()->*call)();
      ADD_FAILURE() << "no exception";
    } catch (Kiv::ErrnoException const& e) {
      EXPECT_EQ(e.errnoValue(), ENOTDIR);
      EXPECT_EQ(std::string(e.what()), std::string("fd: ") + std::strerror(ENOTDIR));
    }
    EXPECT_EQ(descriptor(), -1);
    EXPECT_TRUE(lockHeldHere());
  }
  EXPECT_TRUE(bench.accesses.empty());

  ASSERT_EQ(::unlink(dir.file("dev").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("dev").c_str(), 0700), 0);
  HwTest::FifoInterruptDevice irq(devicePath);
  irq.fire();
  impl->doWait();
  EXPECT_GE(descriptor(), 0);
  EXPECT_EQ(bench.accesses, (Accesses{kUnmask}));
}

// A HAM implementation whose open answers from a script: the errno of each failing round, then a
// descriptor on /dev/null. A failing round may leave errno at 0, which no real open does.
class ScriptedOpen : public Fru::HamImpl {
 public:
  explicit ScriptedOpen(std::vector<int> errors)
      : HamImpl("scripted", new Fru::RegisterFile(0x100)), errors_(std::move(errors)) {}
  void openInterruptDevice(uint32_t registerIndex, uint32_t bit, Kiv::Ptr<Kiv::FileDescriptor> const& fd) override {
    calls.push_back({registerIndex, bit, lockHeldHere()});
    if (calls.size() <= errors_.size()) {
      errno = errors_[calls.size() - 1];
      return;
    }
    fd->descriptorIs(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  }
  struct Call {
    uint32_t registerIndex, bit;
    bool lockHeld;
    friend bool operator==(Call const&, Call const&) = default;
  };
  std::vector<Call> calls;

 private:
  std::vector<int> errors_;
};

TEST_F(InterruptWait, DeviceNotThereYetIsRetriedUntilItOpens) {
  for (int missing : {ENOENT, ENODEV}) {
    SCOPED_TRACE(std::strerror(missing));
    Kiv::Ptr<InterruptBlockBit> b = new InterruptBlockBit("irq", bench.bar, 0x400, 6, 2);
    b->doMakeImpl();
    auto i = Kiv::static_ptr_cast<InterruptBlockBitImpl>(b->impl());
    Kiv::Ptr<ScriptedOpen> scripted = new ScriptedOpen({missing, missing});
    i->ham()->hamImplIs(scripted);
    Kiv::ActivityLockAnchor held;
    i->doOpenFile();
    EXPECT_EQ(scripted->calls, (std::vector<ScriptedOpen::Call>(3, {2, 6, true})));
    EXPECT_GE(i->fileDescriptor()->descriptor(), 0);
    EXPECT_TRUE(i->fileDescriptor()->notifyOnReadable());
  }
}

TEST_F(InterruptWait, FailedOpenThatSetsNoErrnoIsAnErrorNotALoop) {
  makeImpl();
  Kiv::Ptr<ScriptedOpen> scripted = new ScriptedOpen({0});
  impl->ham()->hamImplIs(scripted);
  Kiv::ActivityLockAnchor held;
  errno = ENOENT;  // left over from before: must not count
  try {
    impl->doWait();
    FAIL() << "no exception";
  } catch (Kiv::ErrnoException const& e) {
    EXPECT_EQ(e.errnoValue(), EIO);
    EXPECT_EQ(std::string(e.what()), std::string("fd: ") + std::strerror(EIO));
  }
  EXPECT_EQ(scripted->calls.size(), 1u);
  EXPECT_EQ(descriptor(), -1);
  EXPECT_TRUE(bench.accesses.empty());
}

TEST_F(InterruptWait, WaitWithoutTheActivityLockIsRefusedBeforeReading) {
  HwTest::FifoInterruptDevice irq(devicePath);
  makeImpl();
  irq.fire();
  ASSERT_FALSE(lockHeldHere());
  try {
    impl->doWait();
    FAIL() << "no exception";
  } catch (Kiv::InternalException const& e) {
    EXPECT_EQ(std::string(e.what()), "Lock Protocol exception -- unlocking an unreleasable lock");
  }
  // The interrupt is still there for a wait made the right way.
  Kiv::ActivityLockAnchor held;
  impl->doWait();
}

// ---- failed waits ----

struct FailedRead {
  char const* name;
  friend std::ostream& operator<<(std::ostream& os, FailedRead const& c) { return os << c.name; }
  std::function<void(HwTest::FifoInterruptDevice&, InterruptBlockBitImpl&)> arrange;
  std::string text;  // the error text in the record
  int error;         // of the exception raised after SIGBUS
};

class InterruptWaitFailure : public InterruptWait, public ::testing::WithParamInterface<FailedRead> {};

TEST_P(InterruptWaitFailure, LeavesOneRecordSendsSigbusAndRaises) {
  SignalCounter<SIGBUS> sigbus;
  HwTest::TraceCapture trace;
  HwTest::FifoInterruptDevice irq(devicePath);
  makeImpl();
  GetParam().arrange(irq, *impl);
  Kiv::ActivityLockAnchor held;
  errno = ENOENT;  // stale: must not show in the record
  try {
    impl->doWait();
    FAIL() << "doWait returned as if an interrupt had fired";
  } catch (Kiv::ErrnoException const& e) {
    EXPECT_EQ(e.errnoValue(), GetParam().error);
  }
  EXPECT_EQ(sigbus.count(), 1);
  EXPECT_TRUE(lockHeldHere());
  auto const records = trace.records();
  ASSERT_EQ(records.size(), 1u);
  Kiv::TraceRecord const& r = records[0];
  EXPECT_EQ(r.facility, Kiv::String8("MoxHw"));
  EXPECT_EQ(r.level, 0u);
  EXPECT_EQ(r.object, Kiv::String8("<unknown>"));
  EXPECT_EQ(r.source, Kiv::String8("HwMox"));
  EXPECT_EQ(r.line, 85u);
  EXPECT_EQ(r.function, Kiv::String8("doWait"));
  EXPECT_EQ(r.text.str(), "doWait" + GetParam().text + " : Error waiting for interrupt");
  EXPECT_TRUE(r.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, InterruptWaitFailure,
    ::testing::Values(FailedRead{"ShortRead",
                                 [](HwTest::FifoInterruptDevice& irq, InterruptBlockBitImpl&) {
                                   irq.writeBytes(std::string("\x01\x02", 2));
                                   irq.hangUp();
                                 },
                                 "short read (2 of 4 bytes)", EIO},
                      FailedRead{"EndOfFile",
                                 [](HwTest::FifoInterruptDevice& irq, InterruptBlockBitImpl&) { irq.hangUp(); },
                                 "end of file", EIO},
                      FailedRead{"ReadError",
                                 [](HwTest::FifoInterruptDevice&, InterruptBlockBitImpl& impl) {
                                   // Open, but not for reading.
                                   impl.fileDescriptor()->descriptorIs(::open("/dev/null", O_WRONLY | O_CLOEXEC));
                                 },
                                 std::strerror(EBADF), EBADF}),
    ::testing::PrintToStringParamName());

// ---- waits with the lock released ----

TEST_F(InterruptWait, InterruptedReadIsRetriedNotReportedAsAFailure) {
  SignalCounter<SIGUSR1> usr1;
  SignalCounter<SIGBUS> sigbus;
  HwTest::TraceCapture trace;
  HwTest::FifoInterruptDevice irq(devicePath);
  makeImpl();
  std::promise<void> opened;
  std::string failure;
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    Kiv::ActivityLockAnchor held;
    impl->doOpenFile();
    opened.set_value();
    try {
      impl->doWait();
    } catch (std::exception const& e) {
      failure = e.what();
    }
    done = true;
  });
  opened.get_future().wait();
  // Signals while the waiter blocks in its read; only then does the interrupt come.
  while (usr1.count() < 20 && !done) {
    pthread_kill(waiter.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  irq.fire();
  waiter.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(sigbus.count(), 0);
  EXPECT_TRUE(trace.records().empty());
  EXPECT_EQ(bench.accesses, (Accesses{kUnmask}));
}

// The hardware-access layer waits through the bit, which holds the implementation; another activity
// drops it while the read blocks. The wait must end normally all the same, and only then the
// implementation go.
struct GoneReactor : InterruptBlockBitImpl::Notifiee {
  explicit GoneReactor(HwMoxTest::EventLog* log) : log(log) {}
  void onZeroReferences() override { log->add("implementation gone"); }
  HwMoxTest::EventLog* log;
};

TEST_F(InterruptWait, ImplementationDroppedDuringTheWaitLivesUntilItEnds) {
  HwTest::FifoInterruptDevice irq(devicePath);
  makeImpl();
  HwMoxTest::EventLog log;
  Kiv::Ptr<GoneReactor> gone = new GoneReactor(&log);
  gone->notifierIs(impl);
  gone->isRegisteredNotifieeIs(true);
  gone->isWeakReferenceIs(true);
  impl = nullptr;  // the bit is the only holder now

  std::promise<void> started;
  std::thread waiter([&] {
    Kiv::ActivityLockAnchor held;
    started.set_value();
    bit->doWait();
    log.add("wait returned");  // the wait's own hold on the implementation went as it returned
  });
  started.get_future().wait();
  {
    // Granted only once the waiter has released the lock around its read.
    Kiv::ActivityLockAnchor mine;
    bit->implIs(nullptr);
    EXPECT_TRUE(log.events.empty());
  }
  irq.fire();
  waiter.join();
  EXPECT_EQ(log.events, (std::vector<std::string>{"implementation gone", "wait returned"}));
}

}  // namespace
