// The stream adapters of the simple configuration blocks between the two ends of a connection.
#include <gtest/gtest.h>

#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/platform/kiv/attrlog/Register.h>
#include <hwmox/serialization/blocks/BlocksAttrLog.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"

namespace {

using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Ptr;
using namespace Hardware::Mox;

// Both ends live in this process, so b sees a change made on a only once pump has carried the
// bytes over. Each check on the mirror therefore follows a pump.
TEST(Blocks, AFlashRateIsMirroredAndFollowed) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<FlashRate> f = new FlashRate("fr1", 0x10);
  f->rateIs(0.5);
  auto sa = a->mount(f);
  EXPECT_NE(dynamic_cast<FlashRate::KivNboAttrLogSa*>(sa.ptr()), nullptr);
  // An object has one adapter per log, so asking again with the default bits must hand back the
  // one that mount made, not a second that would send each change twice.
  EXPECT_EQ(f->kivNboAttrLogSaIs(Kiv::StreamAdapter::kDefaultBits, 0, a->out(), nullptr), sa);  // the same one
  KivTest::pump(*a, *b);
  Ptr<FlashRate> m = mirrorOf<FlashRate>(*b, "fr1");
  ASSERT_TRUE(m) << b->lastRecordError();
  EXPECT_NE(dynamic_cast<FlashRate::KivNboAttrLogSa*>(m->kivNboAttrLogSa(b->out()).ptr()), nullptr);
  EXPECT_EQ(m->offset(), 0x10u);
  // 0.5 and 0.25 are exact in binary, so plain equality holds without a tolerance.
  EXPECT_EQ(m->rate(), 0.5);
  // Applying a peer's change must not send it back. The count of records b has written is taken
  // before the change and must be the same after it.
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
  // Entries made before the mount reach the peer with the object's first state; those made after
  // it, further down, travel as single changes.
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
  // A key the map does not hold reads as 0, so the step from 10 to 0 shows that the deletion
  // arrived.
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
  // A plain setting beside the long text must arrive too, however many records the text takes.
  v->voltageMarginValueIs(300);
  a->mount(v);
  KivTest::pump(*a, *b);
  Ptr<VoltageRailBlock> m = mirrorOf<VoltageRailBlock>(*b, "rail");
  ASSERT_TRUE(m) << b->lastRecordError();
  EXPECT_EQ(m->description().str(), text);
  EXPECT_EQ(m->voltageMarginValue(), 300u);
  // The new text replaces the old one whole: 5 characters remain, with none of the other 39995
  // left behind them.
  v->descriptionIs("short");
  KivTest::pump(*a, *b);
  EXPECT_EQ(m->description().str(), "short");
}

}  // namespace

#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>

namespace {

TEST(UserFpga, ChildrenMapsAndReferencesAreMirrored) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Hardware::HwFpgaBogon> outputs = new Hardware::HwFpgaBogon("outputs");
  Ptr<Hardware::SetClearGpo> reset = outputs->dummySetClearGpoIs("reset", nullptr, 0x10, 1);
  Ptr<Hardware::RegisterGpo> done = outputs->dummyRegisterGpoIs("done", nullptr, 0x20, 2);
  // The outputs are mounted ahead of the config, so the gpos are on the log before anything refers
  // to them.
  a->mount(outputs);
  Ptr<UserFpgaConfig> u = new UserFpgaConfig("fpga0", 1, 2, 0.5);
  // The same gpo is referred to from four places: three child blocks and the config itself.
  u->errorBlockIs("err")->errorResetIs(done);
  u->programmingBlockIs("prog", 0x40)->programmingDoneIs(done);
  u->statusBlockIs("status", 0x80)->statusGpoIs("ok", done);
  u->resetGpoIs("main", reset);
  u->pcieAccessGpoIs(done);
  a->mount(u);
  KivTest::pump(*a, *b);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  Ptr<Hardware::HwFpgaBogon> mo = mirrorOf<Hardware::HwFpgaBogon>(*b, "outputs");
  Ptr<UserFpgaConfig> m = mirrorOf<UserFpgaConfig>(*b, "fpga0");
  ASSERT_TRUE(mo && m);
  // The comparisons with this pointer test identity: each reference must resolve to the one object
  // b holds under its outputs, and a copy with equal values would fail.
  Ptr<Hardware::RegisterGpo> mdone = mo->dummyRegisterGpo("done");
  ASSERT_TRUE(mdone);
  EXPECT_EQ(mdone->offset(), 0x20u);
  ASSERT_TRUE(m->errorBlock());
  EXPECT_EQ(m->errorBlock()->errorReset(), mdone);
  ASSERT_TRUE(m->programmingBlock());
  EXPECT_EQ(m->programmingBlock()->ctrlRegAddr(), 0x40u);
  EXPECT_EQ(m->programmingBlock()->programmingDone(), mdone);
  ASSERT_TRUE(m->statusBlock());
  EXPECT_EQ(m->statusBlock()->statusGpo("ok"), mdone);
  EXPECT_EQ(m->resetGpo("main"), mo->dummySetClearGpo("reset"));
  EXPECT_EQ(m->pcieAccessGpo(), mdone);

  // Changes after the mount: a child replaced, a key removed, a member removed.
  u->programmingBlockIs("prog", 0x44);
  // The reference is dropped before the gpo it names is deleted, so the config never refers to a
  // gpo that its owner has given up.
  u->resetGpoDel("main");
  outputs->dummySetClearGpoDel("reset");
  done->activeTypeIs(Fru::ActiveType::activeLow);
  KivTest::pump(*a, *b);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  // The child is fetched from the mirror again, since one pointer kept from before the change
  // could be to the replaced block. mdone below is kept on purpose: its change must show in the
  // same object.
  EXPECT_EQ(m->programmingBlock()->ctrlRegAddr(), 0x44u);
  EXPECT_FALSE(m->resetGpo("main"));
  EXPECT_FALSE(mo->dummySetClearGpo("reset"));
  EXPECT_EQ(mdone->activeType(), Fru::ActiveType::activeLow);
}

TEST(Transceivers, ACfp2SlotWithItsDescriptorIsMirrored) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Cfp2Config> c = new Cfp2Config("cfp2", 0x100);
  // The three ids differ, so a bus id swapped with a neighbour would read 5 or 7 instead of 6.
  c->mdioAhamDescIs("mdio", Hardware::TolbusAccelId(5), Hardware::Mdio::BusId(6), Hardware::Mdio::PortAddr(7));
  a->mount(c);
  KivTest::pump(*a, *b);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  Ptr<Cfp2Config> m = mirrorOf<Cfp2Config>(*b, "cfp2");
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->mdioAhamDesc());
  EXPECT_EQ(m->mdioAhamDesc()->busId().value(), 6);
  // This changes the descriptor alone; the slot that holds it is not touched, yet the mirror's
  // descriptor must follow.
  c->mdioAhamDesc()->portAddrIs(Hardware::Mdio::PortAddr(9));
  KivTest::pump(*a, *b);
  EXPECT_EQ(m->mdioAhamDesc()->portAddr().value(), 9);
  // Deleting the child on the sender must leave the mirrored slot in place with a null descriptor.
  c->mdioAhamDescDel();
  KivTest::pump(*a, *b);
  EXPECT_FALSE(m->mdioAhamDesc());
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
}

}  // namespace
