// Deferred delivery of changes: an activity (Kiv::ActivityConfig) may take a reactor's changes over
// and deliver them later, in one replay per reactor.
//
// A reactor that can be deferred asks kivOnAttribute(id, counter) at the start of each handler.
// While the activity that serves it delivers at once, the answer is false and the handler goes on.
// While the activity defers, the answer is true: the reactor's pending attribute id records what
// changed (the id of the one attribute, or -1 once a second attribute changed), a keyed change is
// counted in the counter the reactor keeps for its collection (one byte, held at 255 rather than
// wrapping, so a long run of changes never reads as none), and the reactor joins the activity's
// queue. deliver() then calls handleNotification(activity) on each queued reactor, in the order
// they were first deferred; while a reactor is being delivered its own kivOnAttribute answers false,
// so the handlers it replays go through.
//
//   Kiv::ActivityConfig later;
//   later.deferringIs(true);
//   {
//     Kiv::ActivityConfig::Use use(&later);   // reactors without an activity of their own use it
//     flashRate->rateIs(0.5);                 // a handle's onRate() is taken over
//   }
//   later.deliver();                          // ... and replayed here
//
// A reactor picks its activity through kivFwkActivity(); the default (null) follows the activity
// in use on the calling thread, and with none in use every change is delivered at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <hwmox/platform/kiv/Entity.h>

namespace Kiv {

class KivType;

// The state machine of one activity's deliveries. redispatch() tells it before each replayed
// handler; it counts them and remembers the reactor last replayed.
class ActivitySm {
 public:
  virtual ~ActivitySm() = default;
  virtual void redispatched(PtrInterface::NotifieeConst const* reactor) {
    ++redispatches_;
    last_ = reactor;
  }
  uint64_t redispatches() const { return redispatches_; }
  PtrInterface::NotifieeConst const* lastRedispatched() const { return last_; }

 private:
  uint64_t redispatches_ = 0;
  PtrInterface::NotifieeConst const* last_ = nullptr;
};

class ActivityConfig {
 public:
  static KivType const* _fwkType();

  ActivityConfig() = default;
  ~ActivityConfig();
  ActivityConfig(ActivityConfig const&) = delete;
  ActivityConfig& operator=(ActivityConfig const&) = delete;

  // Whether changes are taken over (true) or delivered at once (false, the default).
  bool deferring() const { return deferring_; }
  void deferringIs(bool deferring) { deferring_ = deferring; }

  // The activity in use on this thread for reactors without one of their own; null by default.
  static ActivityConfig* current();
  // Puts an activity in use for a scope and restores the previous one after it.
  class Use {
   public:
    explicit Use(ActivityConfig* config);
    ~Use();
    Use(Use const&) = delete;
    Use& operator=(Use const&) = delete;

   private:
    ActivityConfig* previous_;
  };

  // Takes a change of reactor over (kivOnAttribute's work); false when it is to be delivered now.
  bool defer(PtrInterface::NotifieeConst& reactor, AttributeId id, uint8_t* counter);
  // Asks for a replay of every attribute of reactor: pending id -2 when keyless (collections
  // replayed without a key), -1 otherwise.
  void redeliverAll(PtrInterface::NotifieeConst& reactor, bool keyless);
  // Replays what was deferred: handleNotification(this) on each queued reactor in queue order,
  // also on reactors queued by the replay itself. The activity is in use on the thread meanwhile. A handler that raises
  // ends the run; the reactors not reached stay queued.
  void deliver();
  // Reactors waiting to be delivered.
  std::size_t pendingReactors() const { return queue_.size() - head_; }
  // The reactor being delivered, or null.
  PtrInterface::NotifieeConst const* delivering() const { return delivering_; }
  ActivitySm& sm() { return sm_; }

 private:
  bool deferring_ = false;
  std::vector<Ptr<PtrInterface::NotifieeConst>> queue_;
  std::size_t head_ = 0;
  PtrInterface::NotifieeConst const* delivering_ = nullptr;
  ActivitySm sm_;
};

}  // namespace Kiv
