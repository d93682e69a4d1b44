// DriverConfig: constructor parameters, DMA-engine setters and the value-map pattern.
#include <gtest/gtest.h>

#include <hwmox/model/device/DriverConfig.h>
#include "tests/support/EventLog.h"

using Hardware::Mox::DriverConfig;
using Hardware::Mox::NmiHandlerType;
using HwMoxTest::EventLog;

namespace {

struct MapReactor : DriverConfig::Notifiee {
  explicit MapReactor(EventLog* log) : log(log) {}
  // The two maps use different prefixes, so the log shows which of them a key belongs to.
  void onInterruptMask(uint32_t k) override { log->add("mask " + std::to_string(k)); }
  void onInterruptMaskWatchdog(uint32_t k) override { log->add("watchdog " + std::to_string(k)); }
  void onToldmaConfigured() override { log->add("toldma"); }
  EventLog* log;
};

Kiv::Ptr<DriverConfig> makeDriverConfig(bool nmiConfigured = true, NmiHandlerType type = NmiHandlerType::pchGpio) {
  return new DriverConfig("drv", true, 11, false, 12, true, false, 0x100, 0x104, true, 0x200, false, true, 0x300,
                          nmiConfigured, type, 7);
}

class DriverConfigTest : public ::testing::Test {
 protected:
  Kiv::Ptr<DriverConfig> d = makeDriverConfig();
  EventLog log;
  // The lambda uses d and log, so both must be declared before r.
  Kiv::Ptr<MapReactor> r = [this] {
    Kiv::Ptr<MapReactor> m = new MapReactor(&log);
    m->notifierIs(d);
    m->isRegisteredNotifieeIs(true);
    return m;
  }();
};

TEST_F(DriverConfigTest, ConstructorParametersKeptUnchecked) {
  EXPECT_TRUE(d->interruptIrqConfigured());
  EXPECT_EQ(d->interruptIrq(), 11u);
  EXPECT_EQ(d->crcErrorInterruptIrq(), 12u);
  EXPECT_TRUE(d->crcErrorInterruptPanic());
  EXPECT_EQ(d->ptpLowOffset(), 0x104u);
  EXPECT_EQ(d->watchdogBlockOffset(), 0x300u);
  EXPECT_EQ(d->nmiGpioBit(), 7u);
  // The constructor does not validate the handler type: the number 0 is cast in and read back
  // unchanged.
  auto odd = makeDriverConfig(false, static_cast<NmiHandlerType>(0));
  EXPECT_FALSE(odd->nmiHandlerConfigured());
  EXPECT_EQ(static_cast<uint32_t>(odd->nmiHandlerType()), 0u);
}

TEST_F(DriverConfigTest, SetReplaceAndDeleteByKey) {
  d->interruptMaskIs(3, 0x10);
  d->interruptMaskIs(3, 0x10);
  d->interruptMaskIs(3, 0x20);
  // The first set and the replacement by 0x20 count; the repeated 0x10 does not. The deletion
  // makes it 3, and deleting the absent key returns 0 without counting.
  EXPECT_EQ(d->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"mask 3", "mask 3"}));
  EXPECT_EQ(d->interruptMask(3), 0x20u);
  EXPECT_EQ(d->interruptMaskDel(3), 0x20u);
  EXPECT_EQ(d->kivChangeCount(), 3u);
  EXPECT_EQ(d->interruptMaskDel(3), 0u);
  EXPECT_EQ(d->kivChangeCount(), 3u);
  EXPECT_EQ(log.events.size(), 3u);
}

// A lookup returns 0 both for key 5, which stores 0, and for key 6, which is absent. Only the
// change count after a deletion tells them apart: it stays for 6 and rises by one for 5.
TEST_F(DriverConfigTest, StoredZeroDiffersFromAbsentOnlyOnDeletion) {
  d->interruptMaskIs(5, 0);
  EXPECT_EQ(d->interruptMask(5), 0u);
  EXPECT_EQ(d->interruptMask(6), 0u);
  uint32_t const changes = d->kivChangeCount();
  d->interruptMaskDel(6);
  EXPECT_EQ(d->kivChangeCount(), changes);
  d->interruptMaskDel(5);
  EXPECT_EQ(d->kivChangeCount(), changes + 1);
}

TEST_F(DriverConfigTest, DeleteAllInIterationOrder) {
  for (uint32_t k : {1u, 2u, 3u}) d->interruptMaskIs(k, k);
  log.clear();
  d->interruptMaskDelAll();
  // The order fits keys compared with their 32 bits reversed: 2 becomes 0x40000000, 1 becomes
  // 0x80000000 and 3 becomes 0xC0000000. Inserting in ascending order does not affect it.
  EXPECT_EQ(log.events, (std::vector<std::string>{"mask 2", "mask 1", "mask 3"}));
  // Three insertions plus one change for each of the three deletions.
  EXPECT_EQ(d->kivChangeCount(), 6u);
  log.clear();
  d->interruptMaskDelAll();
  EXPECT_TRUE(log.events.empty());
}

TEST_F(DriverConfigTest, CreationStepRefusesATakenKey) {
  d->interruptMaskIs(3, 1);
  // interruptMaskIs would replace the value under key 3, but the creation step accepts only a free
  // key and leaves the stored 1 in place when it throws.
  EXPECT_THROW(d->newInterruptMask(3, 2), Kiv::NameInUseException);
  EXPECT_EQ(d->interruptMask(3), 1u);
}

// The same key in one map must neither appear in the other nor trigger its handler.
TEST_F(DriverConfigTest, MapsAreIndependent) {
  d->interruptMaskIs(7, 1);
  EXPECT_EQ(d->interruptMaskWatchdog(7), 0u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"mask 7"}));
}

TEST_F(DriverConfigTest, DmaSetters) {
  // The attribute starts as false, so this call is dropped, and only the switch to true is counted
  // and told.
  d->toldmaConfiguredIs(false);
  EXPECT_EQ(d->kivChangeCount(), 0u);
  d->toldmaConfiguredIs(true);
  EXPECT_EQ(d->kivChangeCount(), 1u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"toldma"}));
  EXPECT_EQ(d->attributeString(262), Kiv::String8("interruptMask"));
  EXPECT_EQ(d->attributeString(281), Kiv::String8("nmiGpioBit"));
}

}  // namespace
