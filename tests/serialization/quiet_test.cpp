// Members held quiet: a member that its parent's collection walk announces, and whose whole state
// goes at once behind its instantiation record, has no stream adapter on the sending log until
// something needs one (a change, a lookup, a record of the peer for it). Whatever a caller or the
// peer sees is the same as with an adapter made at once.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>
#include "tests/support/DeviceTree.h"
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/TreeEquality.h"

namespace {

using namespace Hardware::Mox;
using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Ptr;

class Quiet : public ::testing::Test {
 public:
  void SetUp() override {
    std::tie(a, b) = AttrLogConnection::socketPair();
    HwMoxTest::buildTree(*config, nullptr, 1, 3);
    a->mount(config);
    pump();
    mconfig = mirrorOf<Config>(*b, "config");
    ASSERT_TRUE(mconfig) << b->lastRecordError().c_str();
  }
  void pump() { KivTest::pump(*a, *b); }
  MoxConfig& dev() { return *config->moxConfig("mox0"); }
  MoxConfig& mdev() { return *mconfig->moxConfig("mox0"); }
  Kiv::EntityId quietId(Kiv::Entity const& e) const {
    Kiv::NboAttrLog::Demuxer::Quiet const* q = a->demux()->quiet(&e);
    return q ? q->id : 0;
  }
  // The id the mirror's copy is known under on its own log: the id the source gave.
  Kiv::EntityId mirrorId(Kiv::Entity const& copy) const {
    Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = copy.kivNboAttrLogSa(b->out());
    return sa ? sa->entityId() : 0;
  }
  ::testing::AssertionResult equal() {
    if (b->recordErrors() != 0) return ::testing::AssertionFailure() << "mirror: " << b->lastRecordError().c_str();
    if (a->recordErrors() != 0) return ::testing::AssertionFailure() << "source: " << a->lastRecordError().c_str();
    if (a->demux()->hasDeferredOutput()) return ::testing::AssertionFailure() << "the source still owes state";
    return HwTest::treesEqual(*config, *mconfig);
  }

  Ptr<AttrLogConnection> a, b;
  Ptr<Config> config = new Config("config");
  Ptr<Config> mconfig;
};

TEST_F(Quiet, AMemberSentWholeHoldsNoAdapterAndItsChangeMakesOneUnderTheIdThePeerKnows) {
  ASSERT_TRUE(equal());
  Ptr<FlashRate> fr = dev().flashRate("fr1");
  Ptr<FlashRate> mfr = mdev().flashRate("fr1");
  ASSERT_TRUE(fr && mfr);
  EXPECT_TRUE(fr->kivQuiet());
  EXPECT_EQ(fr->kivNotifieeCount(), 0u);
  EXPECT_EQ(fr->kivNotifyForm(), Kiv::Entity::kQuiet);
  Kiv::EntityId const id = quietId(*fr);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(mirrorId(*mfr), id);
  // A reference to it names the id without making the adapter.
  EXPECT_EQ(fr->entityId(a->out(), false, true, true), id);
  EXPECT_TRUE(fr->kivQuiet());
  EXPECT_GE(a->demux()->quietEntities(), 3u);

  uint64_t const records = a->out()->records();
  fr->rateIs(7.5);
  EXPECT_EQ(a->out()->records(), records + 1) << "the change alone, no whole state again";
  EXPECT_FALSE(fr->kivQuiet());
  Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = fr->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(sa);
  EXPECT_EQ(sa->entityId(), id);
  EXPECT_TRUE(sa->announced());
  EXPECT_FALSE(sa->kivOwesWholeState());
  EXPECT_EQ(fr->kivNotifiees().head, static_cast<Kiv::NotifieeConstBase const*>(sa.ptr()));
  pump();
  EXPECT_EQ(mfr->rate(), 7.5);
  EXPECT_TRUE(equal());
}

// Every way of reaching a member's adapter makes it first, with the id the peer knows and nothing
// written; the member then stays as any member with an adapter.
TEST_F(Quiet, EveryLookupMakesTheAdapterFirst) {
  struct Case {
    char const* what;
    std::function<Ptr<Kiv::StreamAdapter>(Quiet&, Kiv::Entity&, Kiv::EntityId)> lookup;
  };
  Case const cases[] = {
      {"by entity",
       [](Quiet& t, Kiv::Entity& e, Kiv::EntityId) { return Ptr<Kiv::StreamAdapter>(e.kivNboAttrLogSa(t.a->out())); }},
      {"by id", [](Quiet& t, Kiv::Entity&, Kiv::EntityId id) { return t.a->demux()->adapter(id); }},
      {"by a walk of every adapter",
       [](Quiet& t, Kiv::Entity& e, Kiv::EntityId) {
         for (Ptr<Kiv::StreamAdapter> const& sa : t.a->demux()->adapterList()) {
           if (sa->kivNotifierEntity() == &e) return sa;
         }
         return Ptr<Kiv::StreamAdapter>();
       }},
  };
  char const* const members[] = {"fr0", "fr1", "fr2"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    Ptr<FlashRate> fr = dev().flashRate(members[i]);
    ASSERT_TRUE(fr && fr->kivQuiet());
    Kiv::EntityId const id = quietId(*fr);
    std::size_t const mirrored = a->demux()->adapters();
    uint64_t const records = a->out()->records();
    Ptr<Kiv::StreamAdapter> const sa = cases[i].lookup(*this, *fr, id);
    ASSERT_TRUE(sa);
    EXPECT_FALSE(fr->kivQuiet());
    EXPECT_EQ(sa->entityId(), id);
    EXPECT_TRUE(sa->announced());
    EXPECT_EQ(a->out()->records(), records);
    EXPECT_EQ(a->demux()->adapters(), mirrored) << "the same entities mirrored";
  }
  pump();
  EXPECT_TRUE(equal());
}

// The peer's record for a member held quiet (the mirror's own change, sent back) finds the member
// through the adapter it makes.
TEST_F(Quiet, ThePeersRecordForAQuietMemberIsApplied) {
  Ptr<FlashRate> fr = dev().flashRate("fr2");
  ASSERT_TRUE(fr && fr->kivQuiet());
  mdev().flashRate("fr2")->rateIs(3.25);
  pump();
  EXPECT_EQ(a->recordErrors(), 0u) << a->lastRecordError().c_str();
  EXPECT_EQ(fr->rate(), 3.25);
  EXPECT_FALSE(fr->kivQuiet());
  EXPECT_TRUE(equal());
}

// A member removed while held quiet: the peer removes its copy, and the log forgets it as it
// forgets a member's adapter, its id gone (a record the peer wrote for it meanwhile is stale, not
// refused).
TEST_F(Quiet, AQuietMemberRemovedIsForgottenItsIdGone) {
  Ptr<FlashRate> fr = dev().flashRate("fr0");
  ASSERT_TRUE(fr && fr->kivQuiet());
  Kiv::EntityId const id = quietId(*fr);
  std::size_t const quiet = a->demux()->quietEntities();
  mdev().flashRate("fr0")->rateIs(9.0);  // crosses the removal
  dev().flashRateDel("fr0");
  fr = nullptr;
  EXPECT_EQ(a->demux()->quietEntities(), quiet - 1);
  EXPECT_TRUE(a->demux()->goneEntityId(id));
  pump();
  EXPECT_FALSE(mdev().flashRate("fr0"));
  EXPECT_EQ(a->recordErrors(), 0u) << a->lastRecordError().c_str();
  EXPECT_TRUE(equal());
}

// A member whose state cannot all go at once behind its instantiation record (a text goes in
// pieces, by the drain) owes it through an adapter of its own, made at the record's commit under
// the id the record named; the mirror ends with the whole text.
TEST_F(Quiet, AMemberWhoseStateCannotGoAtOnceOwesItThroughItsOwnAdapter) {
  Ptr<VoltageRailBlock> rail = dev().voltageRailBlock("rail1");
  Ptr<VoltageRailBlock> mrail = mdev().voltageRailBlock("rail1");
  ASSERT_TRUE(rail && mrail);
  EXPECT_FALSE(rail->kivQuiet());
  Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = rail->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(sa);
  EXPECT_TRUE(sa->announced());
  EXPECT_EQ(mirrorId(*mrail), sa->entityId());
  EXPECT_EQ(mrail->description(), rail->description());
  EXPECT_TRUE(equal());
}

// The connection going forgets what it held quiet: the members change as members of no log.
TEST_F(Quiet, TheConnectionGoingForgetsItsQuietMembers) {
  Ptr<FlashRate> fr = dev().flashRate("fr1");
  ASSERT_TRUE(fr && fr->kivQuiet());
  b = nullptr;
  a = nullptr;
  EXPECT_FALSE(fr->kivQuiet());
  EXPECT_EQ(fr->kivNotifyForm(), Kiv::Entity::kNone);
  fr->rateIs(1.5);
  EXPECT_EQ(fr->rate(), 1.5);
}

}  // namespace
