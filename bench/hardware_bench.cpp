// The hardware operations on the mapped-file backend against a direct volatile access to the same
// mapped word, the limit they approach.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "model/HwMox.h"

using namespace Hardware::Mox;

namespace {

constexpr uint32_t kSize = 0x1000;

// A temporary register file mapped twice: once by the library's backend, once directly.
struct MappedDevice {
  MappedDevice() {
    char tmpl[] = "/tmp/hwmox-bench-XXXXXX";
    int fd = ::mkstemp(tmpl);
    path = tmpl;
    if (fd < 0 || ::ftruncate(fd, kSize) != 0) std::abort();
    direct = static_cast<volatile uint32_t*>(::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    bar = new Fru::Ham("bar", Fru::HamType::plain, nullptr, 0, 0, "");
    bar->hamImplIs(Fru::HamImpl::mappedFile("barImpl", Kiv::String8(path), kSize));
    config = new MoxConfig("mox", nullptr);
    irq = config->interruptBlockBitIs("irq", bar, 0x400, 5, 0);
    irq->doMakeImpl();
    sc = config->setClearGpoIs("sc", bar, 0x800, 3);
    sc->doMakeImpl();
    rg = config->registerGpoIs("rg", bar, 0x900, 3);
    rg->doMakeImpl();
  }
  ~MappedDevice() {
    ::munmap(const_cast<uint32_t*>(direct), kSize);
    ::unlink(path.c_str());
  }
  std::string path;
  volatile uint32_t* direct;
  Kiv::Ptr<Fru::Ham> bar;
  Kiv::Ptr<MoxConfig> config;
  Kiv::Ptr<InterruptBlockBit> irq;
  Kiv::Ptr<Hardware::SetClearGpo> sc;
  Kiv::Ptr<Hardware::RegisterGpo> rg;
};

MappedDevice& device() {
  static MappedDevice* d = new MappedDevice();
  return *d;
}

void BM_DirectVolatileWrite(benchmark::State& state) {
  volatile uint32_t* word = device().direct + 0x400 / 4;
  for (auto _ : state) *word = 1u << 5;
}
BENCHMARK(BM_DirectVolatileWrite);

void BM_DirectVolatileRead(benchmark::State& state) {
  volatile uint32_t* word = device().direct + 0x420 / 4;
  for (auto _ : state) benchmark::DoNotOptimize((*word >> 5) & 1);
}
BENCHMARK(BM_DirectVolatileRead);

void BM_DoMask(benchmark::State& state) {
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
