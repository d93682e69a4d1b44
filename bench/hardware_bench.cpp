// The hardware operations on the mapped-file backend against a direct volatile access to the same
// mapped word, the limit they approach.
#include <benchmark/benchmark.h>

#include "bench/MappedDevice.h"

namespace {

using HwMoxBench::device;

void BM_DirectVolatileWrite(benchmark::State& state) {
  // The offset is in bytes and the pointer steps in 32-bit words, so 0x400 / 4 is word 256.
  volatile uint32_t* word = device().direct + 0x400 / 4;
  // The access is volatile, so every round really stores; no barrier is needed to keep the loop.
  for (auto _ : state) *word = 1u << 5;
}
BENCHMARK(BM_DirectVolatileWrite);

void BM_DirectVolatileRead(benchmark::State& state) {
  volatile uint32_t* word = device().direct + 0x420 / 4;
  // Extracts bit 5: a word of 0x20 gives 1, and 0x1F gives 0.
  for (auto _ : state) benchmark::DoNotOptimize((*word >> 5) & 1);
}
BENCHMARK(BM_DirectVolatileRead);

void BM_DoMask(benchmark::State& state) {
  // impl is fetched once, ahead of the loop, so the timing covers the operation and not the way to
  // it.
  Kiv::Ptr<Fru::IntCtrlImpl> impl = device().irq->impl();
  for (auto _ : state) impl->doMask();
}
BENCHMARK(BM_DoMask);

void BM_DoUnmask(benchmark::State& state) {
  Kiv::Ptr<Fru::IntCtrlImpl> impl = device().irq->impl();
  for (auto _ : state) impl->doUnmask();
}
BENCHMARK(BM_DoUnmask);

void BM_ReadStatus(benchmark::State& state) {
  Kiv::Ptr<Fru::IntCtrlImpl> impl = device().irq->impl();
  // The returned status has to be consumed, or the compiler could drop whatever work only produces
  // it.
  for (auto _ : state) benchmark::DoNotOptimize(impl->readStatus());
}
BENCHMARK(BM_ReadStatus);

void BM_SetClearGpoDoSet(benchmark::State& state) {
  Kiv::Ptr<Fru::GpoImpl> impl = device().sc->impl();
  for (auto _ : state) impl->doSet();
}
BENCHMARK(BM_SetClearGpoDoSet);

void BM_SetClearGpoDoRead(benchmark::State& state) {
  Kiv::Ptr<Fru::GpoImpl> impl = device().sc->impl();
  for (auto _ : state) impl->doRead();
}
BENCHMARK(BM_SetClearGpoDoRead);

// A register output's set is a read and a write: its limit is two direct accesses.
void BM_DirectVolatileReadModifyWrite(benchmark::State& state) {
  volatile uint32_t* word = device().direct + 0x900 / 4;
  // One volatile load and one volatile store, keeping the other bits: 0x01 becomes 0x09. Later
  // rounds find the bit set and still store.
  for (auto _ : state) *word = *word | (1u << 3);
}
BENCHMARK(BM_DirectVolatileReadModifyWrite);

void BM_RegisterGpoDoSet(benchmark::State& state) {
  Kiv::Ptr<Fru::GpoImpl> impl = device().rg->impl();
  for (auto _ : state) impl->doSet();
}
BENCHMARK(BM_RegisterGpoDoSet);

void BM_RegisterGpoDoRead(benchmark::State& state) {
  Kiv::Ptr<Fru::GpoImpl> impl = device().rg->impl();
  for (auto _ : state) impl->doRead();
}
BENCHMARK(BM_RegisterGpoDoRead);

}  // namespace
