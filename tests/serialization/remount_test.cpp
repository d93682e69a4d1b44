// A block with children moved onto a second connection: its children's adapters leave the first
// log with it, the second connection's mirror gets the whole block and follows it, the first
// mirror keeps what it had.
#include <gtest/gtest.h>

#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/TreeEquality.h"

namespace {

using Hardware::HwFpgaBogon;
using Hardware::RegisterGpo;
using Hardware::Mox::UserFpgaConfig;
using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Ptr;

// backlogged: the move comes while the first log still owes most of the blocks' state.
void moveCase(bool backlogged) {
  SCOPED_TRACE(backlogged ? "backlogged" : "drained");
  auto [a, b] = AttrLogConnection::socketPair();
  auto [c, d] = AttrLogConnection::socketPair();
  Ptr<HwFpgaBogon> outputs = new HwFpgaBogon("outputs");
  Ptr<RegisterGpo> rgA = outputs->dummyRegisterGpoIs("rgA", nullptr, 0x200, 3);
  Ptr<RegisterGpo> rgB = outputs->dummyRegisterGpoIs("rgB", nullptr, 0x204, 4);
  outputs->dummySetClearGpoIs("scA", nullptr, 0x100, 1);
  Ptr<UserFpgaConfig> fpga = new UserFpgaConfig("fpga", 0x70, 0x74, 0.25);
  fpga->errorBlockIs("error")->errorResetIs(rgA);
  fpga->programmingBlockIs("programming", 0x80)->programmingDoneIs(rgB);
  fpga->statusBlockIs("status", 0x84)->statusGpoIs("ready", rgA);
  fpga->resetGpoIs("main", outputs->dummySetClearGpo("scA"));
  if (backlogged) a->bufferLimitIs(256);
  a->mount(outputs);
  a->mount(fpga);
  if (!backlogged) KivTest::pump(*a, *b);
  ASSERT_EQ(a->demux()->hasDeferredOutput(), backlogged);

  auto const onFirst = HwTest::treeLines(*fpga);
  // The outputs first, so that the references of the user FPGA's blocks find them on the new log.
  for (Ptr<Kiv::Entity> e : std::initializer_list<Ptr<Kiv::Entity>>{outputs, fpga}) {
    Ptr<Kiv::Entity::KivNboAttrLogSa> sa = e->kivNboAttrLogSa(a->out());
    ASSERT_TRUE(sa);
    sa->doRemountSelf(c->out());
    EXPECT_FALSE(e->kivNboAttrLogSa(a->out()));
    EXPECT_EQ(e->kivNboAttrLogSa(c->out()), sa);
    EXPECT_EQ(c->mount(e), sa);
  }
  // Every child and member left the first log with its parent.
  for (Ptr<Kiv::Entity> child :
       std::initializer_list<Ptr<Kiv::Entity>>{rgA, rgB, outputs->dummySetClearGpo("scA"), fpga->errorBlock(),
                                               fpga->programmingBlock(), fpga->statusBlock()}) {
    EXPECT_FALSE(child->kivNboAttrLogSa(a->out())) << child->fullName().c_str();
  }
  a->demux()->kivReleaseRetired();
  EXPECT_EQ(a->demux()->adapters(), 0u);
  KivTest::pump(*c, *d);
  Ptr<UserFpgaConfig> second = mirrorOf<UserFpgaConfig>(*d, "fpga");
  ASSERT_TRUE(second) << d->lastRecordError().c_str();
  EXPECT_TRUE(HwTest::treesEqual(*fpga, *second));
  EXPECT_TRUE(HwTest::treesEqual(*outputs, *mirrorOf<HwFpgaBogon>(*d, "outputs")));

  // Changes of the parents, their children and members go to the new log only.
  uint64_t const sentOnFirst = a->out()->records();
  Ptr<RegisterGpo> rgC = outputs->dummyRegisterGpoIs("rgC", nullptr, 0x208, 5);
  rgA->activeTypeIs(Fru::ActiveType::activeLow);
  outputs->dummySetClearGpoDel("scA");
  fpga->resetGpoDel("main");
  fpga->pcieAccessGpoIs(rgC);
  fpga->errorBlock()->errorResetIs(rgC);
  fpga->programmingBlockIs("programming", 0x88)->programmingDoneIs(rgA);  // replaced
  fpga->statusBlock()->statusGpoIs("done", rgC);
  KivTest::pump(*c, *d);
  KivTest::pump(*a, *b);
  EXPECT_FALSE(a->demux()->hasDeferredOutput());
  EXPECT_TRUE(HwTest::treesEqual(*fpga, *second));
  EXPECT_TRUE(HwTest::treesEqual(*outputs, *mirrorOf<HwFpgaBogon>(*d, "outputs")));
  EXPECT_EQ(a->out()->records(), sentOnFirst);
  // The first mirror kept the blocks as they were when they moved.
  if (!backlogged) {
    Ptr<UserFpgaConfig> first = mirrorOf<UserFpgaConfig>(*b, "fpga");
    ASSERT_TRUE(first);
    EXPECT_EQ(HwTest::treeLines(*first), onFirst);
  }
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
  EXPECT_EQ(d->recordErrors(), 0u) << d->lastRecordError().c_str();
}

TEST(Remount, BlocksWithChildrenMovedOntoAnotherConnectionAreMirroredWholeThereAndFollowed) {
  moveCase(false);
  moveCase(true);
}

// A remount onto the log the block is on changes nothing: its children stay on the log and their
// changes still reach the mirror.
TEST(Remount, ABlockRemountedOntoItsOwnLogKeepsItsChildrenThere) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<HwFpgaBogon> outputs = new HwFpgaBogon("outputs");
  Ptr<RegisterGpo> rgA = outputs->dummyRegisterGpoIs("rgA", nullptr, 0x200, 3);
  Ptr<UserFpgaConfig> fpga = new UserFpgaConfig("fpga", 0x70, 0x74, 0.25);
  fpga->programmingBlockIs("programming", 0x80);
  Ptr<Kiv::Entity::KivNboAttrLogSa> const outputsSa = a->mount(outputs);
  Ptr<Kiv::Entity::KivNboAttrLogSa> const fpgaSa = a->mount(fpga);
  KivTest::pump(*a, *b);
  uint64_t const id = fpgaSa->entityId();
  outputsSa->doRemountSelf(a->out());
  fpgaSa->doRemountSelf(a->out());
  EXPECT_EQ(fpgaSa->entityId(), id);
  EXPECT_TRUE(rgA->kivNboAttrLogSa(a->out()));
  EXPECT_TRUE(fpga->programmingBlock()->kivNboAttrLogSa(a->out()));
  rgA->activeTypeIs(Fru::ActiveType::activeLow);
  fpga->programmingBlock()->programmingDoneIs(rgA);
  KivTest::pump(*a, *b);
  Ptr<UserFpgaConfig> m = mirrorOf<UserFpgaConfig>(*b, "fpga");
  ASSERT_TRUE(m);
  EXPECT_TRUE(HwTest::treesEqual(*fpga, *m));
  EXPECT_TRUE(HwTest::treesEqual(*outputs, *mirrorOf<HwFpgaBogon>(*b, "outputs")));
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
}

// A remount refused (the entity has an adapter on the target log already) moves nothing: the
// children stay on the log with their parent and their changes still reach its mirror.
TEST(Remount, ARefusedRemountLeavesTheChildrenOnTheirLog) {
  auto [a, b] = AttrLogConnection::socketPair();
  auto [c, d] = AttrLogConnection::socketPair();
  Ptr<UserFpgaConfig> fpga = new UserFpgaConfig("fpga", 0x70, 0x74, 0.25);
  fpga->programmingBlockIs("programming", 0x80);
  Ptr<Kiv::Entity::KivNboAttrLogSa> const onA = a->mount(fpga);
  c->mount(fpga);
  KivTest::pump(*a, *b);
  KivTest::pump(*c, *d);
  EXPECT_THROW(onA->doRemountSelf(c->out()), Kiv::InternalException);
  EXPECT_EQ(onA->nboAttrLogOut(), a->out());
  EXPECT_TRUE(fpga->programmingBlock()->kivNboAttrLogSa(a->out()));
  fpga->programmingBlockIs("programming", 0x90);
  KivTest::pump(*a, *b);
  KivTest::pump(*c, *d);
  for (AttrLogConnection* mirror : {b.ptr(), d.ptr()}) {
    Ptr<UserFpgaConfig> m = mirrorOf<UserFpgaConfig>(*mirror, "fpga");
    ASSERT_TRUE(m && m->programmingBlock());
    EXPECT_EQ(m->programmingBlock()->ctrlRegAddr(), 0x90u);
    EXPECT_EQ(mirror->recordErrors(), 0u) << mirror->lastRecordError().c_str();
  }
}

}  // namespace
