// A temporary register file mapped twice, once by the library's mapped-file backend, once directly,
// with an interrupt bit, a set/clear output and a register output on it: the device of the
// hardware benchmarks and of the instruction counts.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <hwmox/model/HwMox.h>

namespace HwMoxBench {

constexpr uint32_t kSize = 0x1000;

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
    config = new Hardware::Mox::MoxConfig("mox", nullptr);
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
  Kiv::Ptr<Hardware::Mox::MoxConfig> config;
  Kiv::Ptr<Hardware::Mox::InterruptBlockBit> irq;
  Kiv::Ptr<Hardware::SetClearGpo> sc;
  Kiv::Ptr<Hardware::RegisterGpo> rg;
};

inline MappedDevice& device() {
  static MappedDevice* d = new MappedDevice();
  return *d;
}

}  // namespace HwMoxBench
