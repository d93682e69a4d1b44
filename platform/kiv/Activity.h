// The activity lock: the one process-wide mutex that every activity holds while it touches
// entities, and the anchors that take it and let go of it for a scope.
//
// An activity holds the lock while it runs and lets go of it only around a blocking call, so that
// the other activities of the process may run meanwhile:
//
//   Kiv::ActivityLockAnchor held;           // this thread now holds the lock
//   int fd = descriptor->descriptor();      // entities are read with the lock held
//   ssize_t n;
//   {
//     Kiv::ActivityUnlockAnchor released;   // other activities may run ...
//     n = ::read(fd, buf, 4);
//   }                                       // ... and the lock is held again here
//
// The mutex is an error-checking POSIX mutex, so a thread that takes it twice or lets go of it
// without holding it is told so instead of deadlocking or corrupting the mutex.
#pragma once

#include <pthread.h>

namespace Kiv {

class ActivityLock {
 public:
  // The process-wide lock. It lives until the process ends and is never destroyed, so an activity
  // still running at exit does not find it gone.
  static ActivityLock& instance();

  // Blocks until the calling thread holds the lock. Raises InternalException when the thread holds
  // it already, ErrnoException "Failed to grab lock" when the mutex fails otherwise.
  void lock();
  // Takes the lock if nobody holds it and says whether it did; never blocks. A thread that holds
  // it already gets false.
  bool tryLock();
  // Lets go of the lock. Raises InternalException "Lock Protocol exception -- unlocking an
  // unreleasable lock" when the calling thread does not hold it, ErrnoException "Failed to release
  // the lock" when the mutex refuses.
  void unlock();

  // Whether the calling thread holds the lock: only the holder may release it.
  bool heldByThisThread() const noexcept;
  bool releasable() const noexcept { return heldByThisThread(); }

  ActivityLock(ActivityLock const&) = delete;
  ActivityLock& operator=(ActivityLock const&) = delete;

 private:
  friend class ActivityUnlockAnchor;
  ActivityLock();
  ~ActivityLock() = delete;
  // The mutex operations without the protocol checks: 0 or the error number.
  int grab() noexcept;
  int release() noexcept;

  pthread_mutex_t mutex_;
};

// Holds the activity lock for its scope. A thread that holds the lock already keeps it: the anchor
// then neither takes nor releases it, so an operation can protect itself whatever its caller holds.
class ActivityLockAnchor {
 public:
  ActivityLockAnchor();
  // Raises InternalException when the lock was let go of inside the scope by other means, unless
  // an exception is already passing.
  ~ActivityLockAnchor() noexcept(false);
  ActivityLockAnchor(ActivityLockAnchor const&) = delete;
  ActivityLockAnchor& operator=(ActivityLockAnchor const&) = delete;

  // Whether this anchor took the lock (and so will release it).
  bool took() const noexcept { return took_; }

 private:
  bool took_;
  int uncaught_;
};

// Releases the activity lock for its scope and takes it back at the end, also when an exception
// leaves the scope. Only the thread that holds the lock may use it. errno survives both steps, so
// the error of a call made inside the scope can still be read after it.
class ActivityUnlockAnchor {
 public:
  // The lock this anchor releases.
  static ActivityLock& lock() { return ActivityLock::instance(); }

  // Raises InternalException "Lock Protocol exception -- unlocking an unreleasable lock" when the
  // calling thread does not hold the lock, ErrnoException "Failed to release the lock" when the
  // mutex refuses; the lock is then still held.
  ActivityUnlockAnchor();
  // Takes the lock back. Raises InternalException "Lock was already grabbed in UnlockAnchor
  // destructor!" when the thread took it again inside the scope (it then holds it once), and
  // ErrnoException "Failed to grab lock" when the mutex fails. While an exception is passing it
  // raises nothing: the lock is taken back and the passing exception goes on.
  ~ActivityUnlockAnchor() noexcept(false);
  ActivityUnlockAnchor(ActivityUnlockAnchor const&) = delete;
  ActivityUnlockAnchor& operator=(ActivityUnlockAnchor const&) = delete;

 private:
  int uncaught_;
};

}  // namespace Kiv
