// The reactors of the notification benchmarks and the hand-written setter they are measured against.
#pragma once

#include <cstdint>
#include <vector>

#include <hwmox/model/blocks/FlashRate.h>

namespace HwMoxBench {

struct CountingReactor : Hardware::Mox::FlashRate::Notifiee {
  void onRate() override { ++calls; }
  uint64_t calls = 0;
};

// The baseline of a change: what a hand-written setter must do at least, compare, store, count
// the change and call every reactor through a plain loop of virtual calls.
struct HandWrittenRate {
  double rate = 0.0;
  uint32_t changes = 0;
  std::vector<Hardware::Mox::FlashRate::NotifieeConst*> reactors;
  void rateIs(double v) {
    if (rate == v) return;
    rate = v;
    ++changes;
    for (Hardware::Mox::FlashRate::NotifieeConst* r : reactors) r->onRate();
  }
};

}  // namespace HwMoxBench
