// Hardware objects configured in a device configuration: from the collection to a register access,
// and what a removal from the collection leaves of the hardware side.
#include <gtest/gtest.h>

#include <string>

#include <hwmox/model/device/MoxConfig.h>
#include "tests/hardware/HwBench.h"
#include "tests/support/EventLog.h"

using Hardware::Mox::InterruptBlockBitImpl;
using Hardware::Mox::MoxConfig;
using HwBenchTest::Accesses;
using HwBenchTest::Bench;
using HwMoxTest::EventLog;

namespace {

struct OutputsReactor : MoxConfig::Notifiee {
  explicit OutputsReactor(EventLog* log) : log(log) {}
  // Logs before it throws, so the log proves that the handler ran; the exception then arrives in
  // onNotificationException and does not leave the call that changed the collection.
  void onSetClearGpo(Kiv::Name n) override {
    log->add("setClearGpo " + n.str());
    throw Kiv::RangeException("handler failed");
  }
  void onNotificationException(Kiv::AttributeId id) override { log->add("exception " + std::to_string(id)); }
  EventLog* log;
};

TEST(MoxConfigHardware, ConfiguredBitReachesTheBlockInsideTheConfiguredHam) {
  Bench bench;
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  auto bit = config->interruptBlockBitIs("irq7", bench.bar, 0x400, 7, 0);
  bit->doMakeImpl();
  auto impl = Kiv::static_ptr_cast<InterruptBlockBitImpl>(bit->impl());
  impl->doMask();
  impl->doClear();
  // Bit 7 gives the word 1 << 7 = 0x80; the mask is written at the block's base 0x400, the clear
  // at 0x400 + 0x20.
  EXPECT_EQ(bench.accesses, (Accesses{{'W', 0x400, 0x80}, {'W', 0x420, 0x80}}));
}

TEST(MoxConfigHardware, RemovedOutputKeepsItsImplementation) {
  Bench bench;
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  EventLog log;
  Kiv::Ptr<OutputsReactor> r = new OutputsReactor(&log);
  r->notifierIs(config);
  r->isRegisteredNotifieeIs(true);
  r->isWeakReferenceIs(true);

  auto g = config->setClearGpoIs("g", bench.bar, 0x40, 5);
  g->doMakeImpl();
  Kiv::Ptr<Fru::GpoImpl> impl = g->impl();
  // Drops whatever the setup logged or wrote, so that the exact comparisons below see the removal
  // and the later assert alone.
  log.clear();
  bench.accesses.clear();

  // The throwing handler does not stop the removal: the call still returns the removed output, now
  // without a parent.
  EXPECT_EQ(config->setClearGpoDel("g").ptr(), g.ptr());
  EXPECT_EQ(log.events, (std::vector<std::string>{"setClearGpo g", "exception 261"}));
  EXPECT_FALSE(g->parent());
  EXPECT_EQ(g->impl().ptr(), impl.ptr());
  // Outside the collection the output still drives its register: bit 5 writes 1 << 5 = 0x20 at
  // 0x40.
  g->assertedIs(true);
  EXPECT_EQ(bench.accesses, (Accesses{{'W', 0x40, 0x20}}));
}

}  // namespace
