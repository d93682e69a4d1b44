// The stream adapters of the simple configuration blocks between the two ends of a connection.
#include <gtest/gtest.h>

#include "model/blocks/FlashRate.h"
#include "model/blocks/VoltageRailBlock.h"
#include "model/device/DriverConfig.h"
#include "tests/support/Gauge.h"

namespace {

using Kiv::AttrLogConnection;
using Kiv::Ptr;
using namespace Hardware::Mox;

template <class T>
Ptr<T> mirrorOf(AttrLogConnection& c, std::string const& name) {
  for (auto const& e : c.orphans()) {
    if (e->name().str() == name) return Kiv::ptr_cast<T>(e);
  }
  return nullptr;
}

TEST(Blocks, AFlashRateIsMirroredAndFollowed) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<FlashRate> f = new FlashRate("fr1", 0x10);
  f->rateIs(0.5);
  a->mount(f);
  KivTest::pump(*a, *b);
  Ptr<FlashRate> m = mirrorOf<FlashRate>(*b, "fr1");
  ASSERT_TRUE(m) << b->lastRecordError();
  EXPECT_EQ(m->offset(), 0x10u);
  EXPECT_EQ(m->rate(), 0.5);
  uint64_t const back = b->out()->records();
  f->rateIs(0.25);
  KivTest::pump(*a, *b);
  EXPECT_EQ(m->rate(), 0.25);
  EXPECT_EQ(b->out()->records(), back);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
}

TEST(Blocks, DriverConfigMapsAndSettingsAreMirrored) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<DriverConfig> d = new DriverConfig("dc", true, 1, false, 2, true, false, 3, 4, true, 5, false, true, 6, true,
                                         NmiHandlerType::sb800Gpio, 7);
  d->interruptBlockOffsetIs(1, 10);
  d->interruptMaskIs(2, 20);
  a->mount(d);
  KivTest::pump(*a, *b);
  Ptr<DriverConfig> m = mirrorOf<DriverConfig>(*b, "dc");
  ASSERT_TRUE(m) << b->lastRecordError();
  EXPECT_EQ(m->interruptBlockOffset(1), 10u);
  EXPECT_EQ(m->interruptMask(2), 20u);
  EXPECT_EQ(m->nmiHandlerType(), NmiHandlerType::sb800Gpio);
  d->interruptBlockOffsetDel(1);
  d->acLossInterruptMaskIs(9, 90);
  d->toldmaBlockOffsetIs(77);
  KivTest::pump(*a, *b);
  EXPECT_EQ(m->interruptBlockOffset(1), 0u);
  EXPECT_EQ(m->acLossInterruptMask(9), 90u);
  EXPECT_EQ(m->toldmaBlockOffset(), 77u);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
}

TEST(Blocks, ALongDescriptionTravelsInPieces) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<VoltageRailBlock> v = new VoltageRailBlock("rail");
  std::string const text(40000, 'd');
  v->descriptionIs(text);
  v->voltageMarginValueIs(300);
  a->mount(v);
  KivTest::pump(*a, *b);
  Ptr<VoltageRailBlock> m = mirrorOf<VoltageRailBlock>(*b, "rail");
  ASSERT_TRUE(m) << b->lastRecordError();
  EXPECT_EQ(m->description().str(), text);
  EXPECT_EQ(m->voltageMarginValue(), 300u);
  v->descriptionIs("short");
  KivTest::pump(*a, *b);
  EXPECT_EQ(m->description().str(), "short");
}

}  // namespace
