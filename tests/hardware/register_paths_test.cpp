// The register operations take the child HAM's implementation afresh for every access and make the
// access straight at memory only when nothing else may need to see it: an observer attached after
// the first accesses hears the next ones, and an implementation of a derived type keeps its own
// read32 and write32.
#include <gtest/gtest.h>

#include <vector>

#include <hwmox/model/HwMox.h>
#include "tests/hardware/HwBench.h"

using Hardware::Mox::InterruptBlockBit;
using Hardware::Mox::MoxConfig;
using HwBenchTest::Access;
using HwBenchTest::Accesses;

namespace {

// An implementation that records what reaches its own read32 and write32 before passing it on.
class RecordingImpl : public Fru::HamImpl {
 public:
  RecordingImpl() : HamImpl("recording", new Fru::RegisterFile(0x1000)) {}
  void read32(uint32_t offset, uint32_t* value) override {
    HamImpl::read32(offset, value);
    seen.push_back({'R', offset, *value});
  }
  void write32(uint32_t offset, uint32_t value) override {
    seen.push_back({'W', offset, value});
    HamImpl::write32(offset, value);
  }
  Accesses seen;
};

struct Device {
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<Fru::HamImpl> barImpl = Fru::HamImpl::registerFile("barImpl", 0x1000);
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  Kiv::Ptr<Fru::IntCtrlImpl> irq;
  Kiv::Ptr<Fru::GpoImpl> setClear;
  Kiv::Ptr<Fru::GpoImpl> reg;
  Device() {
    bar->hamImplIs(barImpl);
    Kiv::Ptr<InterruptBlockBit> bit = config->interruptBlockBitIs("irq", bar, 0x400, 5, 0);
    bit->doMakeImpl();
    irq = bit->impl();
    Kiv::Ptr<Hardware::SetClearGpo> sc = config->setClearGpoIs("sc", bar, 0x800, 3);
    sc->doMakeImpl();
    setClear = sc->impl();
    Kiv::Ptr<Hardware::RegisterGpo> rg = config->registerGpoIs("rg", bar, 0x900, 3);
    rg->doMakeImpl();
    reg = rg->impl();
  }
  // Every operation once, in a fixed order.
  void runAll() {
    irq->doMask();
    irq->doUnmask();
    irq->doClear();
    (void)irq->readStatus();
    setClear->doSet();
    setClear->doClear();
    setClear->doRead();
    reg->doSet();
    reg->doRead();
    reg->doClear();
  }
};

TEST(RegisterPaths, AnObserverAttachedAfterTheFirstAccessesHearsEveryLaterOne) {
  Device d;
  d.runAll();
  Accesses heard;
  d.barImpl->registers()->onReadIs([&](uint32_t o, uint32_t v) { heard.push_back({'R', o, v}); });
  d.barImpl->registers()->onWriteIs([&](uint32_t o, uint32_t v) { heard.push_back({'W', o, v}); });
  d.runAll();
  d.barImpl->registers()->onReadIs(nullptr);
  d.barImpl->registers()->onWriteIs(nullptr);
  d.runAll();
  EXPECT_EQ(heard, (Accesses{{'W', 0x400, 0x20},
                             {'W', 0x410, 0x20},
                             {'W', 0x420, 0x20},
                             {'R', 0x420, 0x20},
                             {'W', 0x800, 0x8},
                             {'W', 0x810, 0x8},
                             {'R', 0x810, 0x8},
                             {'R', 0x900, 0},
                             {'W', 0x900, 0x8},
                             {'R', 0x900, 0x8},
                             {'R', 0x900, 0x8},
                             {'W', 0x900, 0}}));
}

TEST(RegisterPaths, AnImplementationOfADerivedTypeKeepsItsOwnAccesses) {
  Device d;
  Kiv::Ptr<RecordingImpl> recording = new RecordingImpl();
  // The child HAMs of the operations lie in bar: bar's new implementation is taken at the next access.
  d.bar->hamImplIs(recording);
  d.runAll();
  EXPECT_EQ(recording->seen.size(), 0u) << "a child HAM reaches its base's registers through a window";
  // An implementation of the child HAM's own is the one its accesses go to.
  Kiv::ptr_cast<Hardware::Mox::InterruptBlockBitImpl>(d.irq)->ham()->hamImplIs(recording);
  d.irq->doMask();
  (void)d.irq->readStatus();
  EXPECT_EQ(recording->seen, (Accesses{{'W', 0x00, 0x20}, {'R', 0x20, 0}}));
}

}  // namespace
