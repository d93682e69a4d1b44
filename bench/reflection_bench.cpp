// Reflective handles against the direct calls they stand for: a get by number against the getter,
// the lookup of an attribute's number by name, and a walk of a collection through a reflective
// iterator against a direct walk of the same collection.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocationCounter.h"
#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/platform/kiv/GenericIf.h>

using Hardware::Mox::FlashRate;
using Hardware::Mox::MoxConfig;
using Kiv::GenericIf;

namespace {

// Averages the allocations counted since before over the iterations. Call it after the timed loop,
// and read before just ahead of that loop, so that building the objects and handles stays out of
// the figure. A loop of 1,000 iterations that allocates once in each reports 1.
void reportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(HwMoxBench::allocations() - before) /
                                                     static_cast<double>(state.iterations()));
}

// ---- a get of FlashRate.rate ------------------------------------------------------------------

void BM_RateDirect(benchmark::State& state) {
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  f->rateIs(0.5);
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    // Passing the pointer through here makes the compiler assume the object may have changed, so
    // the getter's load is repeated per iteration instead of being moved out of the loop.
    benchmark::DoNotOptimize(f.ptr());
    double r = f->rate();
    benchmark::DoNotOptimize(r);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_RateDirect);

// The result box is the one allocation a get may make.
void BM_RateReflectiveGet(benchmark::State& state) {
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  f->rateIs(0.5);
  Kiv::Ptr<GenericIf> h = Kiv::KivType::genericIf(f.ptr(), false);
  if (!h) return state.SkipWithError("FlashRate hands out no handle");
  // Looked up once ahead of the loop, so only the get and the unboxing are timed.
  Kiv::KivType const* dbl = Kiv::Builtin<double>::_fwkType();
  GenericIf::AttributeOp const op{FlashRate::kRate, GenericIf::AttributeOp::kGet};
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    // r holds the result until the iteration ends, so releasing it is timed along with the get.
    Kiv::Ptr<GenericIf> r = h->attributeOp(op, nullptr, nullptr);
    // The pointer comes back untyped; the cast is right only because dbl is the type of double.
    // Change both together.
    double v = *static_cast<double*>(r->voidPtrIs(dbl));
    benchmark::DoNotOptimize(v);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_RateReflectiveGet);

// ---- attributeId by name ------------------------------------------------------------------

void BM_AttributeIdByName(benchmark::State& state) {
  Kiv::Ptr<MoxConfig> c = new MoxConfig("c", nullptr);
  Kiv::Ptr<GenericIf> h = Kiv::KivType::genericIf(c.ptr(), true);
  if (!h) return state.SkipWithError("MoxConfig hands out no handle");
  // Built ahead of the count and the loop, so making the name adds neither time nor allocations to
  // the lookup.
  Kiv::String8 const name("voltageRailBlock");
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    Kiv::AttributeId id = h->attributeId(name);
    benchmark::DoNotOptimize(id);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_AttributeIdByName);

// ---- a walk of 1,000 members ----------------------------------------------------------------

Kiv::Ptr<MoxConfig> thousandFlashRates() {
  Kiv::Ptr<MoxConfig> c = new MoxConfig("c", nullptr);
  // The names run from rate0 to rate999, all distinct. The walks below pass 1000 to
  // SetItemsProcessed as a literal, so a new bound here has to be carried into each of them.
  for (int i = 0; i < 1000; ++i) c->flashRateIs(Kiv::Name("rate" + std::to_string(i)), static_cast<uint32_t>(i));
  return c;
}

void BM_WalkDirect(benchmark::State& state) {
  Kiv::Ptr<MoxConfig> c = thousandFlashRates();
  for (auto _ : state) {
    uint32_t n = 0;
    for (auto it = c->flashRateIter(); it; ++it) {
      // Forces each member's pointer to be produced; otherwise the loop could shrink to its
      // counting.
      benchmark::DoNotOptimize(it.ptr());
      ++n;
    }
    benchmark::DoNotOptimize(n);
  }
  // Counts members, not walks: 200 iterations make 200,000 items, so the rate reads as members per
  // second.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WalkDirect);

void BM_WalkReflective(benchmark::State& state) {
  Kiv::Ptr<MoxConfig> c = thousandFlashRates();
  Kiv::Ptr<GenericIf> h = Kiv::KivType::genericIf(c.ptr(), true);
  if (!h) return state.SkipWithError("MoxConfig hands out no handle");
  // Read once the members and the handle exist. Here a call is a whole walk, so one allocation per
  // member would show as about 1,000, not 1.
  uint64_t const before = HwMoxBench::allocations();
  for (auto _ : state) {
    uint32_t n = 0;
    // A new iterator is made for every walk, so its creation is part of both the time and the
    // allocation count.
    for (GenericIf::AttributeIteratorConst it = h->attributeIteratorConst(MoxConfig::kFlashRate); it.nonNull();
         it.inc()) {
      ++n;
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  reportAllocations(state, before);
}
BENCHMARK(BM_WalkReflective);

// The same walks reading each member's name: directly, and as the iterator's boxed key.
void BM_WalkDirectWithNames(benchmark::State& state) {
  Kiv::Ptr<MoxConfig> c = thousandFlashRates();
  for (auto _ : state) {
    for (auto it = c->flashRateIter(); it; ++it) {
      Kiv::Name n = it->name();
      benchmark::DoNotOptimize(n);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WalkDirectWithNames);

void BM_WalkReflectiveWithKeys(benchmark::State& state) {
  Kiv::Ptr<MoxConfig> c = thousandFlashRates();
  Kiv::Ptr<GenericIf> h = Kiv::KivType::genericIf(c.ptr(), true);
  if (!h) return state.SkipWithError("MoxConfig hands out no handle");
  Kiv::KivType const* nameType = Kiv::Name::_fwkType();
  for (auto _ : state) {
    for (GenericIf::AttributeIteratorConst it = h->attributeIteratorConst(MoxConfig::kFlashRate); it.nonNull();
         it.inc()) {
      // k keeps the key alive while the next line reads through it, and drops it at the end of
      // each step, so that cost is timed too.
      Kiv::Ptr<GenericIf const> k = it.key();
      benchmark::DoNotOptimize(k->voidPtrIs(nameType));
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WalkReflectiveWithKeys);

}  // namespace
