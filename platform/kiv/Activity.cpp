// The activity lock and its anchors.
#include <hwmox/platform/kiv/Activity.h>

#include <cerrno>
#include <exception>

#include <hwmox/platform/kiv/Exception.h>

namespace Kiv {

namespace {

// There is one activity lock, so whether this thread holds it is one flag per thread. The mutex
// knows its owner too, but does not tell.
thread_local bool heldHere = false;

constexpr char kUnreleasable[] = "Lock Protocol exception -- unlocking an unreleasable lock";

// Keeps errno as it was across the anchors' own mutex calls.
class ErrnoKeeper {
 public:
  ErrnoKeeper() noexcept : saved_(errno) {}
  ~ErrnoKeeper() { errno = saved_; }

 private:
  int saved_;
};

}  // namespace

ActivityLock& ActivityLock::instance() {
  // Never destroyed: a thread still running at exit may hold it.
  static ActivityLock* const lock = new ActivityLock();
  return *lock;
}

ActivityLock::ActivityLock() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(&mutex_, &attr);
  pthread_mutexattr_destroy(&attr);
}

int ActivityLock::grab() noexcept {
  int err = pthread_mutex_lock(&mutex_);
  if (err == 0) heldHere = true;
  return err;
}

int ActivityLock::release() noexcept {
  int err = pthread_mutex_unlock(&mutex_);
  if (err == 0) heldHere = false;
  return err;
}

bool ActivityLock::heldByThisThread() const noexcept { return heldHere; }

void ActivityLock::lock() {
  int err = grab();
  if (err == EDEADLK) throwInternalException("Activity lock is already held by this thread");
  if (err != 0) throwErrnoException(err, "Failed to grab lock");
}

bool ActivityLock::tryLock() {
  if (heldHere) return false;
  int err = pthread_mutex_trylock(&mutex_);
  if (err == 0) {
    heldHere = true;
    return true;
  }
  if (err == EBUSY) return false;
  throwErrnoException(err, "Failed to grab lock");
}

void ActivityLock::unlock() {
  if (!heldHere) throwInternalException(kUnreleasable);
  int err = release();
  if (err != 0) throwErrnoException(err, "Failed to release the lock");
}

ActivityLockAnchor::ActivityLockAnchor() : took_(false), uncaught_(std::uncaught_exceptions()) {
  ActivityLock& l = ActivityLock::instance();
  if (l.heldByThisThread()) return;
  l.lock();
  took_ = true;
}

ActivityLockAnchor::~ActivityLockAnchor() noexcept(false) {
  if (!took_) return;
  bool unwinding = std::uncaught_exceptions() > uncaught_;
  ActivityLock& l = ActivityLock::instance();
  if (!l.heldByThisThread()) {
    if (unwinding) return;
    throwInternalException("Activity lock was released inside the scope of its anchor");
  }
  if (unwinding) {
    // An exception is on its way already; a second one would end the process.
    try {
      l.unlock();
    } catch (...) {
    }
    return;
  }
  l.unlock();
}

ActivityUnlockAnchor::ActivityUnlockAnchor() : uncaught_(std::uncaught_exceptions()) {
  ErrnoKeeper keep;
  lock().unlock();
}

ActivityUnlockAnchor::~ActivityUnlockAnchor() noexcept(false) {
  ErrnoKeeper keep;
  int err = lock().grab();
  if (err == 0 || std::uncaught_exceptions() > uncaught_) return;
  if (err == EDEADLK) throwInternalException("Lock was already grabbed in UnlockAnchor destructor!");
  throwErrnoException(err, "Failed to grab lock");
}

}  // namespace Kiv
