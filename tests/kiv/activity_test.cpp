// The activity lock and its anchors: who holds the lock, when it is free for other threads, and
// the protocol errors.
#include <hwmox/platform/kiv/Activity.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <thread>
#include <vector>

#include <hwmox/platform/kiv/Exception.h>

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

Kiv::ActivityLock& activityLock() { return Kiv::ActivityLock::instance(); }

// Whether some other thread could take the lock right now.
bool freeForOtherThreads() {
  // A plain bool is enough: the other thread writes it, and it is read only after the join.
  bool got = false;
  // The question needs a second thread, because tryLock also returns false to the thread that
  // already holds the lock.
  std::thread other([&] {
    got = activityLock().tryLock();
    // Given back by the thread that took it, so the probe leaves the lock as it found it.
    if (got) activityLock().unlock();
  });
  other.join();
  return got;
}

class ActivityLockTest : public ::testing::Test {
 protected:
  // Runs after the anchors in the test body are gone. All tests share the one instance, so a lock
  // left held would carry over into the next test.
  void TearDown() override {
    EXPECT_FALSE(activityLock().heldByThisThread()) << "the test left the activity lock held";
    EXPECT_TRUE(freeForOtherThreads()) << "the test left the mutex locked";
  }
};

TEST_F(ActivityLockTest, AnchorHoldsTheLockForItsScope) {
  EXPECT_TRUE(freeForOtherThreads());
  {
    Kiv::ActivityLockAnchor held;
    EXPECT_TRUE(held.took());
    EXPECT_TRUE(activityLock().heldByThisThread());
    EXPECT_TRUE(activityLock().releasable());
    EXPECT_FALSE(freeForOtherThreads());
  }
  EXPECT_FALSE(activityLock().heldByThisThread());
}

TEST_F(ActivityLockTest, NestedAnchorLeavesTheLockToTheOuterOne) {
  Kiv::ActivityLockAnchor outer;
  {
    Kiv::ActivityLockAnchor inner;
    // The inner anchor finds the lock already held by its own thread, so it takes nothing and its
    // destructor must release nothing.
    EXPECT_FALSE(inner.took());
  }
  EXPECT_TRUE(activityLock().heldByThisThread());
  EXPECT_FALSE(freeForOtherThreads());
}

TEST_F(ActivityLockTest, HolderIsKnownPerThread) {
  Kiv::ActivityLockAnchor held;
  // Starts as true, so the test passes only if the other thread really wrote false.
  bool heldThere = true;
  std::thread other([&] { heldThere = activityLock().heldByThisThread(); });
  other.join();
  EXPECT_FALSE(heldThere);
}

TEST_F(ActivityLockTest, AnchorsExcludeEachOther) {
  // A read, a yield and a write back: without exclusion, increments get lost.
  long counter = 0;
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        Kiv::ActivityLockAnchor held;
        long seen = counter;
        // Widens the gap between the read and the write back, so that missing exclusion would show
        // up as a total below 4 * 2000 = 8000.
        std::this_thread::yield();
        counter = seen + 1;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, long(kThreads) * kRounds);
}

TEST_F(ActivityLockTest, UnlockAnchorReleasesForItsScopeOnly) {
  Kiv::ActivityLockAnchor held;
  {
    Kiv::ActivityUnlockAnchor released;
    EXPECT_FALSE(activityLock().heldByThisThread());
    EXPECT_TRUE(freeForOtherThreads());
  }
  EXPECT_TRUE(activityLock().heldByThisThread());
  EXPECT_FALSE(freeForOtherThreads());
}

TEST_F(ActivityLockTest, UnlockAnchorLetsAnotherThreadWorkMeanwhile) {
  Kiv::ActivityLockAnchor held;
  int touched = 0;
  {
    Kiv::ActivityUnlockAnchor released;
    std::thread other([&] {
      Kiv::ActivityLockAnchor theirs;
      touched = 1;
    });
    // The join has to come inside this scope: once it ends, this thread holds the lock again, and
    // a thread still waiting for it could never finish.
    other.join();
  }
  EXPECT_EQ(touched, 1);
}

TEST_F(ActivityLockTest, UnlockAnchorTakesTheLockBackWhenAnExceptionPasses) {
  Kiv::ActivityLockAnchor held;
  // Unwinding destroys the unlock anchor before the exception is caught, so the checks below
  // already see the lock taken back.
  EXPECT_THROW(
      {
        Kiv::ActivityUnlockAnchor released;
        throw std::runtime_error("blocking call failed");
      },
      std::runtime_error);
  EXPECT_TRUE(activityLock().heldByThisThread());
  EXPECT_FALSE(freeForOtherThreads());
}

TEST_F(ActivityLockTest, UnlockAnchorKeepsTheErrnoOfTheCallInsideIt) {
  Kiv::ActivityLockAnchor held;
  {
    Kiv::ActivityUnlockAnchor released;
    // Set last in the scope, so only the anchor's destructor, which takes the lock again, runs
    // between this and the check.
    errno = ENODEV;
  }
  EXPECT_EQ(errno, ENODEV);
}

TEST_F(ActivityLockTest, UnlockAnchorRefusesAThreadWithoutTheLock) {
  // The throw comes from the constructor, so no destructor runs and no lock is taken back.
  EXPECT_THAT(
      [] { Kiv::ActivityUnlockAnchor released; },
      ThrowsMessage<Kiv::InternalException>(StrEq("Lock Protocol exception -- unlocking an unreleasable lock")));
}

TEST_F(ActivityLockTest, UnlockAnchorRefusesAnotherThreadWhileOneHoldsTheLock) {
  Kiv::ActivityLockAnchor held;
  bool refused = false;
  std::thread other([&] {
    // Caught within the thread, since an exception leaving a thread's function ends the program
    // through std::terminate.
    try {
      Kiv::ActivityUnlockAnchor released;
    } catch (Kiv::InternalException const&) {
      refused = true;
    }
  });
  other.join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(activityLock().heldByThisThread());
}

TEST_F(ActivityLockTest, UnlockAnchorFindsTheLockTakenAgainInsideItsScope) {
  Kiv::ActivityLockAnchor held;
  EXPECT_THAT(
      [] {
        Kiv::ActivityUnlockAnchor released;
        // Taken directly, with no anchor to release it. The destructor then finds the lock held
        // and, with no other exception passing, throws out of the scope.
        activityLock().lock();
      },
      ThrowsMessage<Kiv::InternalException>(StrEq("Lock was already grabbed in UnlockAnchor destructor!")));
  // Held once: the outer anchor's release frees it for others.
  EXPECT_TRUE(activityLock().heldByThisThread());
}

TEST_F(ActivityLockTest, PassingExceptionWinsOverARetakenLock) {
  Kiv::ActivityLockAnchor held;
  // Here the destructor meets the retaken lock during unwinding. A second exception leaving it
  // would call std::terminate, so it has to keep quiet and let the first one through.
  EXPECT_THROW(
      {
        Kiv::ActivityUnlockAnchor released;
        activityLock().lock();
        throw std::runtime_error("first failure");
      },
      std::runtime_error);
  EXPECT_TRUE(activityLock().heldByThisThread());
}

TEST_F(ActivityLockTest, LockProtocolErrors) {
  EXPECT_THAT([] { activityLock().unlock(); }, ThrowsMessage<Kiv::InternalException>(
                                                   StrEq("Lock Protocol exception -- unlocking an unreleasable lock")));

  activityLock().lock();
  // A second lock by the holder throws instead of waiting for itself, and leaves the lock held
  // once, so the single unlock below balances it.
  EXPECT_THROW(activityLock().lock(), Kiv::InternalException);
  EXPECT_FALSE(activityLock().tryLock());  // held by us already: not taken twice
  activityLock().unlock();

  EXPECT_TRUE(activityLock().tryLock());
  activityLock().unlock();
}

TEST_F(ActivityLockTest, AnchorNoticesTheLockReleasedBehindItsBack) {
  // The exception comes from the anchor's destructor at the end of the block. The lock is already
  // free by then, which is what TearDown expects.
  EXPECT_THROW(
      {
        Kiv::ActivityLockAnchor held;
        activityLock().unlock();
      },
      Kiv::InternalException);
}

}  // namespace
