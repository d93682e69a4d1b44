// The entity pattern against the baselines that bound it: a plain store, a raw loop of virtual
// calls, a hand-written setter with that loop, boost::signals2, and an unordered_map of owned objects.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Reactors.h"
#include <hwmox/model/device/MoxConfig.h>

using Hardware::Mox::FlashRate;
using Hardware::Mox::MoxConfig;
using HwMoxBench::CountingReactor;
using HwMoxBench::HandWrittenRate;

namespace {

// Call it after the timed loop, when state.iterations() holds the final count, and take before
// after the set-up, so that only the loop's own allocations are divided. The division is in
// double, so rare allocations still show: 5 over 1000 iterations gives 0.005.
void reportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(HwMoxBench::allocations() - before) /
                                                     static_cast<double>(state.iterations()));
}

// ---- a setter on an entity without reactors --------------------------------------------------

struct PlainRate {
  uint32_t offset;
  double rate;
};

void BM_PlainStore(benchmark::State& state) {
  PlainRate r{0, 0.0};
  double v = 0.0;
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    v += 1.0;
    // Handing out the address of r makes the compiler assume that ClobberMemory may read it;
    // without the two, the stores could be dropped or folded into the last one.
    benchmark::DoNotOptimize(&r);
    r.rate = v;
    benchmark::ClobberMemory();
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_PlainStore);

void BM_RateIsWithoutReactors(benchmark::State& state) {
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  double v = 0.0;
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    // The rates run 1.0, 2.0, 3.0 and so on, so no call repeats the value set before it.
    v += 1.0;
    benchmark::DoNotOptimize(f.ptr());
    f->rateIs(v);
    benchmark::ClobberMemory();
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_RateIsWithoutReactors);

// ---- one change told to N reactors -------------------------------------------------------------

// The limit: the same reactor objects called through a plain loop of virtual calls.
void BM_RawVirtualLoop(benchmark::State& state) {
  // raw holds bare pointers to the objects that reactors refers to, so reactors has to last as
  // long as the loop. Its growth moves the Ptrs, not the objects, and leaves raw valid.
  std::vector<Kiv::Ptr<CountingReactor>> reactors;
  std::vector<FlashRate::NotifieeConst*> raw;
  for (int i = 0; i < state.range(0); ++i) {
    reactors.push_back(new CountingReactor());
    raw.push_back(reactors.back().ptr());
  }
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    // One iteration is the whole round: with Arg(8) the reported time covers eight calls, not one.
    for (FlashRate::NotifieeConst* r : raw) r->onRate();
    benchmark::ClobberMemory();
  }
  reportAllocations(state, before);
}
// Each argument arrives as state.range(0). The other benchmarks with N reactors use the same four
// sizes, so their rows compare directly.
BENCHMARK(BM_RawVirtualLoop)->Arg(1)->Arg(4)->Arg(8)->Arg(16);

void BM_HandWrittenSetterLoop(benchmark::State& state) {
  HandWrittenRate h;
  std::vector<Kiv::Ptr<CountingReactor>> reactors;
  for (int i = 0; i < state.range(0); ++i) {
    reactors.push_back(new CountingReactor());
    h.reactors.push_back(reactors.back().ptr());
  }
  double v = 0.0;
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    v += 1.0;
    benchmark::DoNotOptimize(&h);
    h.rateIs(v);
    benchmark::ClobberMemory();
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_HandWrittenSetterLoop)->Arg(1)->Arg(4)->Arg(8)->Arg(16);

// Each reactor is attached through its own notifierIs and then registered, all before the
// allocation count is read, so the figure covers the rateIs calls alone.
void BM_RateIsNotifying(benchmark::State& state) {
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  std::vector<Kiv::Ptr<CountingReactor>> reactors;
  for (int i = 0; i < state.range(0); ++i) {
    Kiv::Ptr<CountingReactor> r = new CountingReactor();
    r->notifierIs(f);
    r->isRegisteredNotifieeIs(true);
    reactors.push_back(r);
  }
  double v = 0.0;
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    v += 1.0;
    f->rateIs(v);
  }
  reportAllocations(state, before);
  // Detaching comes after the report, so nothing it allocates reaches the figure, and while f and
  // the reactors are both still held here.
  for (auto& r : reactors) r->notifierIs(nullptr);
}
BENCHMARK(BM_RateIsNotifying)->Arg(1)->Arg(4)->Arg(8)->Arg(16);

// What a user might pick instead: a signal with one slot per reactor.
void BM_Signals2(benchmark::State& state) {
  boost::signals2::signal<void()> changed;
  std::vector<Kiv::Ptr<CountingReactor>> reactors;
  for (int i = 0; i < state.range(0); ++i) {
    Kiv::Ptr<CountingReactor> r = new CountingReactor();
    CountingReactor* raw = r.ptr();
    // The slot captures a bare pointer and keeps no reactor alive; reactors does that, so changed
    // must not be called once reactors is gone.
    changed.connect([raw] { raw->onRate(); });
    reactors.push_back(r);
  }
  double rate = 0.0;
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    rate += 1.0;
    benchmark::DoNotOptimize(rate);
    changed();
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_Signals2)->Arg(1)->Arg(4)->Arg(8)->Arg(16);

// ---- 10,000 children: create, find each, delete all ---------------------------------------------

constexpr int kChildren = 10000;

// The names, flashRate0 to flashRate9999, are built once, on the first call. Both collection
// benchmarks call this ahead of their timed loops, so making the strings is never timed.
std::vector<Kiv::Name> const& childNames() {
  static std::vector<Kiv::Name> names = [] {
    std::vector<Kiv::Name> v;
    for (int i = 0; i < kChildren; ++i) v.emplace_back("flashRate" + std::to_string(i));
    return v;
  }();
  return names;
}

void BM_FlashRateCollection(benchmark::State& state) {
  auto const& names = childNames();
  for (auto _ : state) {
    // A new config in each round means that every round fills an empty collection; making it and
    // letting it go are timed too.
    Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
    for (int i = 0; i < kChildren; ++i) config->flashRateIs(names[i], static_cast<uint32_t>(i));
    for (int i = 0; i < kChildren; ++i) benchmark::DoNotOptimize(config->flashRate(names[i]).ptr());
    config->flashRateDelAll();
  }
  // An item is one child created, found and deleted: 50 iterations count as 500,000 items.
  state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_FlashRateCollection)->Unit(benchmark::kMillisecond);

struct PlainChild {
  // n is taken by value and moved, so a caller passing an lvalue pays for one string copy, not
  // two.
  PlainChild(std::string n, uint32_t o) : name(std::move(n)), offset(o) {}
  std::string name;
  uint32_t offset;
  double rate = 0.0;
};

void BM_UnorderedMapOfOwned(benchmark::State& state) {
  std::vector<std::string> names;
  for (auto const& n : childNames()) names.push_back(n.str());
  for (auto _ : state) {
    std::unordered_map<std::string, std::unique_ptr<PlainChild>> map;
    for (int i = 0; i < kChildren; ++i) {
      // operator[] inserts a null pointer for a new name, so one lookup both finds and makes the
      // slot. A repeated name would keep its first child.
      auto& slot = map[names[i]];
      if (!slot) slot = std::make_unique<PlainChild>(names[i], static_cast<uint32_t>(i));
    }
    // The result of find is used without a check against end(), which holds because the loop above
    // inserted every one of these names.
    for (int i = 0; i < kChildren; ++i) benchmark::DoNotOptimize(map.find(names[i])->second.get());
    map.clear();
  }
  state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_UnorderedMapOfOwned)->Unit(benchmark::kMillisecond);

}  // namespace
