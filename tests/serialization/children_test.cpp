// Children on the log: the type objects' childAttrLogIs, instantiation records from a peer (a
// wrapper among them), and texts that change while an older one is half sent.
#include <gtest/gtest.h>

#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/WireBytes.h"

namespace {

using Hardware::Mox::Cfp2Config;
using Hardware::Mox::UserFpgaConfig;
using Hardware::Mox::VoltageRailBlock;
using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Ptr;
using Kiv::StreamAdapter;

class Children : public ::testing::Test {
 protected:
  void SetUp() override { std::tie(a, b) = AttrLogConnection::socketPair(); }
  Ptr<AttrLogConnection> a, b;
};

TEST_F(Children, TheTypeObjectHasTheParentsAdapterAnnounceAChild) {
  Ptr<UserFpgaConfig> u = new UserFpgaConfig("fpga", 1, 2, 0.5);
  Ptr<Hardware::UserFpgaProgrammingBlock> child = u->programmingBlockIs("prog", 0x40);
  auto psa = a->mount(u);
  KivTest::pump(*a, *b);
  psa->kiv_bitSetIs(psa->kiv_bitSet() | 0x400 | 0x1000);
  uint64_t const records = a->out()->records();
  Kiv::KivType const* t = UserFpgaConfig::_fwkType();
  t->childAttrLogIs(t->attribute("programmingBlock"), child, a->out());
  EXPECT_EQ(a->out()->records(), records + 1);  // the instantiation record, again
  auto csa = child->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(csa);
  EXPECT_FALSE(csa->flag(0x400));
  EXPECT_TRUE(csa->flag(0x1000));
  // An attribute that is no child with an adapter goes to the base type, which does nothing.
  t->childAttrLogIs(t->attribute("revisionRegOffset"), child, a->out());
  t->childAttrLogIs(t->attribute("ProgrammingBlock"), child, a->out());
  EXPECT_EQ(a->out()->records(), records + 1);
  KivTest::pump(*a, *b);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  EXPECT_EQ(mirrorOf<UserFpgaConfig>(*b, "fpga")->programmingBlock()->ctrlRegAddr(), 0x40u);
  // A child whose parent has no adapter on the log is refused, not read through.
  Ptr<UserFpgaConfig> loose = new UserFpgaConfig("loose", 1, 2, 0.5);
  EXPECT_THROW(t->childAttrLogIs(t->attribute("programmingBlock"), loose->programmingBlockIs("p", 1), a->out()),
               Kiv::InternalException);
}

// A type object asked to announce a child while the parent's adapter applies a peer's record (an
// application's reactor hearing that change may ask it): the child's adapter is made with the
// parent's active mark, runs its constructor's sweep, keeps its members, and afterwards sends its
// changes like any other.
TEST_F(Children, AChildAnnouncedDuringItsParentsApplyKeepsItsMembersAndSendsItsChangesLater) {
  Ptr<Hardware::HwFpgaBogon> outputs = new Hardware::HwFpgaBogon("outputs");
  Ptr<Hardware::RegisterGpo> gpo = outputs->dummyRegisterGpoIs("gpo", nullptr, 0x200, 3);
  Ptr<UserFpgaConfig> u = new UserFpgaConfig("fpga", 1, 2, 0.5);
  a->mount(outputs);
  auto psa = a->mount(u);
  KivTest::pump(*a, *b);
  // Made while the parent's adapter says nothing, so the log does not know it yet.
  psa->flagIs(StreamAdapter::kSuppressed, true);
  Ptr<Hardware::UserFpgaStatusBlock> status = u->statusBlockIs("status", 0x84);
  status->statusGpoIs("ready", gpo);
  psa->flagIs(StreamAdapter::kSuppressed, false);
  ASSERT_FALSE(status->kivNboAttrLogSa(a->out()));
  {
    StreamAdapter::IsActiveAnchor applying;
    applying.telIs(psa.ptr());
    Kiv::KivType const* t = UserFpgaConfig::_fwkType();
    t->childAttrLogIs(t->attribute("statusBlock"), status, a->out());
    auto csa = status->kivNboAttrLogSa(a->out());
    ASSERT_TRUE(csa);
    EXPECT_FALSE(csa->flag(StreamAdapter::kActive)) << "the parent's mark stays with the parent";
    // Asked again, for the adapter it has now: the mark is not handed to it either.
    t->childAttrLogIs(t->attribute("statusBlock"), status, a->out());
    EXPECT_EQ(status->kivNboAttrLogSa(a->out()), csa);
    EXPECT_FALSE(csa->flag(StreamAdapter::kActive));
  }
  EXPECT_TRUE(status->statusGpo("ready"));
  KivTest::pump(*a, *b);
  Ptr<UserFpgaConfig> m = mirrorOf<UserFpgaConfig>(*b, "fpga");
  ASSERT_TRUE(m && m->statusBlock());
  EXPECT_TRUE(m->statusBlock()->statusGpo("ready"));
  status->statusGpoIs("done", gpo);
  status->statusGpoIs("ready", nullptr);
  KivTest::pump(*a, *b);
  EXPECT_TRUE(m->statusBlock()->statusGpo("done"));
  EXPECT_FALSE(m->statusBlock()->statusGpo("ready"));
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
}

TEST_F(Children, ARemountTakesTheChildrensAdaptersOffTheLog) {
  Ptr<UserFpgaConfig> u = new UserFpgaConfig("fpga", 1, 2, 0.5);
  Ptr<Hardware::UserFpgaProgrammingBlock> child = u->programmingBlockIs("prog", 0x40);
  auto sa = a->mount(u);
  KivTest::pump(*a, *b);
  std::size_t const adapters = a->demux()->adapters();
  ASSERT_TRUE(child->kivNboAttrLogSa(a->out()));
  sa->doRemountSelf(nullptr);
  a->demux()->kivReleaseRetired();
  EXPECT_EQ(a->demux()->adapters(), adapters - 2);
  EXPECT_FALSE(a->demux()->adapter(sa->entityId()));
}

TEST_F(Children, AWrapperIsUnwrappedAndOneThatRunsPastItsRecordIsRefused) {
  Ptr<Cfp2Config> c = new Cfp2Config("cfp2", 0x100);
  auto sa = a->mount(c);
  KivTest::pump(*a, *b);
  Ptr<Cfp2Config> m = mirrorOf<Cfp2Config>(*b, "cfp2");
  ASSERT_TRUE(m);
  auto msa = m->kivNboAttrLogSa(b->out());
  uint64_t const childId = (77 << 2) | 1;  // an id of a's side, for the child
  auto wrapped = [&](uint16_t l, uint16_t p, uint8_t accel) {
    using WireTest::be;
    // The u32 a positive wrapped id is followed by, then three values and two bytes this reader
    // does not know.
    return WireTest::cat({be(l, 2), be(p, 2), be(uint32_t(999), 4), be(uint32_t(387), 4), be(0, 4),
                          WireTest::text("mdio"), {accel, 6, 7, 0xEE, 0xEE}, be(childId, 8)});
  };
  auto apply = [&](std::vector<uint8_t> const& body) {
    b->in()->kivRecordIs(body.data(), body.size());
    msa->handleAttrDeserialization(StreamAdapter::kWrapperRecord, 0, uint32_t(body.size()), nullptr);
  };
  std::size_t const argsEnd = 4 + 8 + 4 + 4 + 4 + 3 + 2;
  // L past the record, P past the record, P inside the wrapper: refused, nothing made.
  EXPECT_THROW(apply(wrapped(4000, 0, 5)), Kiv::RangeException);
  EXPECT_THROW(apply(wrapped(12, 4000, 5)), Kiv::RangeException);
  EXPECT_THROW(apply(wrapped(12, 8, 5)), Kiv::RangeException);
  // An accelerator id above 0x7f: refused before anything further is read.
  EXPECT_THROW(apply(wrapped(12, uint16_t(argsEnd), 0x80)), Kiv::RangeException);
  EXPECT_FALSE(m->mdioAhamDesc());
  apply(wrapped(12, uint16_t(argsEnd), 5));
  ASSERT_TRUE(m->mdioAhamDesc());
  EXPECT_EQ(m->mdioAhamDesc()->tolbusAccelId().value(), 5);
  EXPECT_EQ(m->mdioAhamDesc()->kivNboAttrLogSa(b->out())->entityId(), childId);
}

TEST_F(Children, ATextChangedWhileAnOlderOneIsHalfSentReachesThePeer) {
  Ptr<VoltageRailBlock> v = new VoltageRailBlock("rail");
  a->mount(v);
  KivTest::pump(*a, *b);
  Ptr<VoltageRailBlock> m = mirrorOf<VoltageRailBlock>(*b, "rail");
  ASSERT_TRUE(m);
  // The first piece goes; the rest waits with its position while the buffer is short of room.
  a->bufferLimitIs(60000);
  v->descriptionIs(std::string(50000, 'o'));
  a->flush();
  b->readable();
  EXPECT_EQ(m->description().str(), "");  // one piece arrived, the text is not complete
  // A newer text before the drain: the older one's rest must not win.
  v->descriptionIs(std::string(40000, 'n'));
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  KivTest::pump(*a, *b);
  EXPECT_EQ(m->description().str(), std::string(40000, 'n'));
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  EXPECT_EQ(b->demux()->flowIns(), 0u);
}

}  // namespace
