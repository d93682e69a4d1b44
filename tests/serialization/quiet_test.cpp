// Members held quiet: a member that its parent's collection walk announces, and whose whole state
// goes at once behind its instantiation record, has no stream adapter on the sending log until
// something needs one (a change, a lookup, a record of the peer for it). Whatever a caller or the
// peer sees is the same as with an adapter made at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <iterator>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>
#include "tests/support/DeviceTree.h"
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/Reactors.h"
#include "tests/support/StatusMirror.h"
#include "tests/support/StatusTrees.h"
#include "tests/support/TreeEquality.h"
#include "tests/support/WireBytes.h"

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

  // A second log that has sent the tree whole from the start, and its mirror's copy.
  struct SecondLog {
    Ptr<AttrLogConnection> c, d;
    Ptr<Config> copy;
  };
  SecondLog secondLog() {
    SecondLog l;
    std::tie(l.c, l.d) = AttrLogConnection::socketPair();
    l.c->mount(config);
    KivTest::pump(*l.c, *l.d);
    l.copy = mirrorOf<Config>(*l.d, "config");
    return l;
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

// The mirror holds the members the source's walk made there quiet too, under the source's ids. A
// peer's record of a plain value reaches a member held quiet on either end through its setter, and
// the member stays quiet there: the setter's change is the record's echo and goes back to nobody.
TEST_F(Quiet, ThePeersValueRecordIsAppliedToAQuietMemberWithoutAnAdapterOrAnEcho) {
  Ptr<FlashRate> fr = dev().flashRate("fr2");
  Ptr<FlashRate> mfr = mdev().flashRate("fr2");
  ASSERT_TRUE(fr && fr->kivQuiet() && mfr);
  Kiv::NboAttrLog::Demuxer::Quiet const* mq = b->demux()->quiet(mfr.ptr());
  ASSERT_TRUE(mq) << "the mirror's member has an adapter";
  EXPECT_EQ(mq->id, quietId(*fr));
  EXPECT_TRUE(mq->announced);
  EXPECT_EQ(mfr->kivNotifieeCount(), 0u);
  EXPECT_EQ(b->demux()->quietAt(mq->id), mfr.ptr());

  // The source's change: its member wakes, the mirror's stays quiet and writes nothing back.
  uint64_t const mirrorRecords = b->out()->records();
  fr->rateIs(1.25);
  pump();
  EXPECT_EQ(mfr->rate(), 1.25);
  EXPECT_TRUE(mfr->kivQuiet());
  EXPECT_EQ(b->out()->records(), mirrorRecords);
  EXPECT_TRUE(equal());

  // The mirror's own change wakes its member there; the source applies it to a member held quiet
  // and writes nothing back.
  Ptr<FlashRate> fr0 = dev().flashRate("fr0");
  Ptr<FlashRate> mfr0 = mdev().flashRate("fr0");
  ASSERT_TRUE(fr0 && fr0->kivQuiet() && mfr0 && mfr0->kivQuiet());
  uint64_t const sourceRecords = a->out()->records();
  mfr0->rateIs(3.25);
  EXPECT_FALSE(mfr0->kivQuiet());
  pump();
  EXPECT_EQ(fr0->rate(), 3.25);
  EXPECT_TRUE(fr0->kivQuiet());
  EXPECT_EQ(a->out()->records(), sourceRecords);
  EXPECT_TRUE(equal());
}

// Only the echo goes nowhere: what a reactor of the mirror's member changes while the record is
// applied (the same attribute again, here) is the mirror's own, and reaches the source.
TEST_F(Quiet, AChangeAReactorMakesWhileAQuietMemberTakesARecordReachesThePeer) {
  Ptr<FlashRate> fr = dev().flashRate("fr1");
  Ptr<FlashRate> mfr = mdev().flashRate("fr1");
  ASSERT_TRUE(fr && mfr && mfr->kivQuiet());
  struct Clamp : FlashRate::Notifiee {
    void onRate() override {
      if (auto r = notifier(); r && r->rate() > 10.0) r->rateIs(10.0);
    }
  };
  auto clamp = HwMoxTest::linkReactor<Clamp>(mfr);
  EXPECT_TRUE(mfr->kivQuiet()) << "a reactor of its own does not make the adapter";
  fr->rateIs(2.0);
  pump();
  EXPECT_EQ(mfr->rate(), 2.0);
  EXPECT_TRUE(mfr->kivQuiet());
  fr->rateIs(50.0);
  pump();
  EXPECT_EQ(mfr->rate(), 10.0);
  EXPECT_EQ(fr->rate(), 10.0);
  EXPECT_FALSE(mfr->kivQuiet());
  EXPECT_TRUE(equal());
}

// What a member held quiet on the mirror takes without an adapter: values, references (also to
// another entity held quiet, which stays so) and a text in one piece. A text in pieces makes the
// member's adapter, which collects it and leaves once the text is whole; a record with a byte over
// is refused and sets nothing.
TEST_F(Quiet, TheMirrorsQuietMembersTakeEachKindOfRecordOrRefuseIt) {
  auto quietOnMirror = [this](Kiv::Entity const* e) { return e && b->demux()->quiet(e) != nullptr; };
  ASSERT_TRUE(dev().modeControlBlock() && dev().registerGpo("rg0") && dev().voltageRailBlock("rail0"));

  // A reference of a single child to a member: both copies stay quiet.
  dev().modeControlBlock()->driveResetsGpoIs(dev().registerGpo("rg0"));
  pump();
  ASSERT_TRUE(mdev().modeControlBlock());
  EXPECT_EQ(mdev().modeControlBlock()->driveResetsGpo(), mdev().registerGpo("rg0"));
  EXPECT_TRUE(quietOnMirror(mdev().modeControlBlock().ptr()));
  EXPECT_TRUE(quietOnMirror(mdev().registerGpo("rg0").ptr()));
  EXPECT_TRUE(equal());

  // A text in one record, then one in pieces.
  dev().voltageRailBlock("rail0")->descriptionIs("short");
  std::string const longText(40000, 'v');
  dev().voltageRailBlock("rail1")->descriptionIs(longText);
  pump();
  EXPECT_EQ(mdev().voltageRailBlock("rail0")->description(), "short");
  EXPECT_TRUE(quietOnMirror(mdev().voltageRailBlock("rail0").ptr()));
  EXPECT_EQ(mdev().voltageRailBlock("rail1")->description(), longText);
  EXPECT_TRUE(quietOnMirror(mdev().voltageRailBlock("rail1").ptr()));
  EXPECT_TRUE(equal());

  // A value with a byte over: refused, nothing set, the member still quiet.
  Ptr<FlashRate> mfr = mdev().flashRate("fr1");
  ASSERT_TRUE(quietOnMirror(mfr.ptr()));
  double const before = mfr->rate();
  Kiv::EntityId const id = b->demux()->quiet(mfr.ptr())->id;
  uint64_t bits = 0;
  double const rate = before + 1.0;
  std::memcpy(&bits, &rate, sizeof bits);
  WireTest::Bytes const body = WireTest::cat({WireTest::be(bits, 8), {0x00}});
  WireTest::Bytes const frame = Kiv::NboAttrLog::recordFrame({id, FlashRate::kRate, true, 0, 0, false}, body);
  uint64_t const errors = b->recordErrors();
  ASSERT_EQ(::write(a->writeDescriptor(), frame.data(), frame.size()), ssize_t(frame.size()));
  b->readable();
  EXPECT_EQ(b->recordErrors(), errors + 1);
  EXPECT_NE(std::string(b->lastRecordError().c_str()).find("bytes its reader does not take"), std::string::npos)
      << b->lastRecordError().c_str();
  EXPECT_EQ(mfr->rate(), before);
  EXPECT_TRUE(quietOnMirror(mfr.ptr()));
}

// A member of a read-only proxy is not held quiet: its adapter refuses the peer's writes, as it
// refuses them for every entity of the proxy.
TEST_F(Quiet, AMemberOfAReadOnlyProxyKeepsItsAdapterAndRefusesThePeersWrite) {
  Ptr<Kiv::Entity::KivNboAttrLogSa> const dsa = dev().kivNboAttrLogSa(a->out());
  ASSERT_TRUE(dsa);
  dsa->flagIs(Kiv::StreamAdapter::kReadOnlyProxy, true);
  Ptr<FlashRate> fr = dev().flashRateIs("proxied", 0x40);
  pump();
  ASSERT_TRUE(fr);
  EXPECT_FALSE(fr->kivQuiet());
  Ptr<FlashRate> mfr = mdev().flashRate("proxied");
  ASSERT_TRUE(mfr);
  double const before = fr->rate();
  uint64_t const errors = a->recordErrors();
  mfr->rateIs(before + 2.0);
  pump();
  EXPECT_EQ(fr->rate(), before);
  EXPECT_EQ(a->recordErrors(), errors + 1);
  EXPECT_NE(std::string(a->lastRecordError().c_str()).find("write-update from readonly proxy"), std::string::npos)
      << a->lastRecordError().c_str();
}

// A member removed while held quiet: the peer removes its copy, and the log forgets it as it
// forgets a member's adapter, its id gone (a record the peer wrote for it meanwhile is stale, not
// refused).
TEST_F(Quiet, AQuietMemberRemovedIsForgottenItsIdGone) {
  Ptr<FlashRate> fr = dev().flashRate("fr0");
  ASSERT_TRUE(fr && fr->kivQuiet());
  Kiv::EntityId const id = quietId(*fr);
  // (The device, held quiet too, gets its adapter for the removal: made first, out of the count.)
  ASSERT_TRUE(dev().kivNboAttrLogSa(a->out()));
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

// A text that fits one record goes whole behind the member's record; a longer one goes in pieces
// from the member's own adapter, which leaves the log again once the text has gone: every member
// ends held quiet under the id the peer knows.
TEST_F(Quiet, AMemberWithATextEndsQuietWhetherTheTextWentWholeOrInPieces) {
  char const* const names[] = {"railEmpty", "railShort", "railPiece", "railLong"};
  std::size_t const lengths[] = {0, 40, 16 * 1024 - 64, 20000};
  auto textOf = [](std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
  };
  for (std::size_t i = 0; i < 4; ++i) dev().voltageRailBlockIs(names[i])->descriptionIs(textOf(lengths[i]));
  pump();
  // A second log sends them whole from the start, behind their records.
  auto const [c, d, copy] = secondLog();
  ASSERT_TRUE(copy) << d->lastRecordError().c_str();
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    Ptr<VoltageRailBlock> rail = dev().voltageRailBlock(names[i]);
    Ptr<VoltageRailBlock> mrail = copy->moxConfig("mox0")->voltageRailBlock(names[i]);
    ASSERT_TRUE(rail && mrail);
    EXPECT_EQ(mrail->description().str(), textOf(lengths[i]));
    Kiv::NboAttrLog::Demuxer::Quiet const* const q = c->demux()->quiet(rail.ptr());
    ASSERT_TRUE(q);
    Kiv::EntityId const id = q->id;
    EXPECT_TRUE(q->announced);
    Ptr<Kiv::Entity::KivNboAttrLogSa> const msa = mrail->kivNboAttrLogSa(d->out());
    ASSERT_TRUE(msa);
    EXPECT_EQ(msa->entityId(), id);
  }
  // A later text of a member sent quiet goes from the adapter its change makes, in pieces.
  dev().voltageRailBlock("railShort")->descriptionIs(textOf(30000));
  KivTest::pump(*c, *d);
  EXPECT_EQ(copy->moxConfig("mox0")->voltageRailBlock("railShort")->description().str(), textOf(30000));
  EXPECT_EQ(d->recordErrors(), 0u) << d->lastRecordError().c_str();
  EXPECT_TRUE(HwTest::treesEqual(*config, *copy));
}

// A member of a type with children sends its whole state through an adapter of its own, which
// leaves the log once nothing of it is owed: the member is held quiet under the id the peer knows.
// A change makes the adapter again, the change reaches the peer, and that adapter stays.
TEST_F(Quiet, AMemberWithChildrenIsHeldQuietOnceItsStateWentAndAChangeBringsItsAdapterBack) {
  Ptr<UserFpgaConfig> fpga = dev().userFpgaConfig("fpga1");
  Ptr<Cfp2Config> cfp2 = dev().cfp2Config("cfp21");
  ASSERT_TRUE(fpga && cfp2);
  for (Kiv::Entity const* e : {static_cast<Kiv::Entity const*>(fpga.ptr()), static_cast<Kiv::Entity const*>(cfp2.ptr())}) {
    SCOPED_TRACE(e->fullName().c_str());
    Kiv::NboAttrLog::Demuxer::Quiet const* const q = a->demux()->quiet(e);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->announced);
    EXPECT_EQ(e->kivNotifieeCount(), 0u);
  }
  Kiv::EntityId const fpgaId = quietId(*fpga);
  Kiv::EntityId const cfp2Id = quietId(*cfp2);
  // The mirror holds its copies quiet under the same ids.
  Ptr<Cfp2Config> const mcfp2 = mdev().cfp2Config("cfp21");
  ASSERT_TRUE(b->demux()->quiet(mcfp2.ptr()));
  EXPECT_EQ(b->demux()->quiet(mcfp2.ptr())->id, cfp2Id);
  ASSERT_TRUE(b->demux()->quiet(mdev().userFpgaConfig("fpga1").ptr()));
  EXPECT_EQ(b->demux()->quiet(mdev().userFpgaConfig("fpga1").ptr())->id, fpgaId);
  // The status block took the begin and end of its empty collections without an adapter, and
  // nothing of those transactions is left open.
  ASSERT_TRUE(mdev().userFpgaConfig("fpga1")->statusBlock());
  EXPECT_TRUE(b->demux()->quiet(mdev().userFpgaConfig("fpga1")->statusBlock().ptr()));
  EXPECT_EQ(b->demux()->flowIns(), 0u);

  // A single child made and one replaced: each parent's change makes its adapter under its id.
  cfp2->mdioAhamDescIs("mdio", Hardware::TolbusAccelId(6), Hardware::Mdio::BusId(3), Hardware::Mdio::PortAddr(2));
  fpga->errorBlockIs("error2");
  EXPECT_FALSE(cfp2->kivQuiet());
  EXPECT_FALSE(fpga->kivQuiet());
  pump();
  ASSERT_TRUE(mcfp2->mdioAhamDesc());
  EXPECT_EQ(mcfp2->mdioAhamDesc()->name().str(), "mdio");
  // The record of the new child is applied to the mirror's copy without an adapter; the error block
  // that replaced another then woke every entity on the mirror's log (the replaced child leaves it
  // by a remount of its own), and the copy keeps that adapter, under the same id.
  EXPECT_FALSE(b->demux()->quiet(mcfp2.ptr()));
  cfp2->mdioAhamDescIs("mdio2", Hardware::TolbusAccelId(6), Hardware::Mdio::BusId(3), Hardware::Mdio::PortAddr(2));
  pump();
  ASSERT_TRUE(mcfp2->mdioAhamDesc());
  EXPECT_EQ(mcfp2->mdioAhamDesc()->name().str(), "mdio2");
  EXPECT_FALSE(b->demux()->quiet(mcfp2.ptr()));
  EXPECT_EQ(mirrorId(*mcfp2), cfp2Id);

  ASSERT_TRUE(mdev().userFpgaConfig("fpga1")->errorBlock());
  EXPECT_EQ(mdev().userFpgaConfig("fpga1")->errorBlock()->name().str(), "error2");
  Ptr<Kiv::Entity::KivNboAttrLogSa> const fsa = fpga->kivNboAttrLogSa(a->out());
  Ptr<Kiv::Entity::KivNboAttrLogSa> const csa = cfp2->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(fsa && csa);
  EXPECT_EQ(fsa->entityId(), fpgaId);
  EXPECT_EQ(csa->entityId(), cfp2Id);
  EXPECT_TRUE(equal());

  // The peer's record for a member held quiet with children: its adapter is made and takes it.
  Ptr<Cfp2Config> other = dev().cfp2Config("cfp22");
  ASSERT_TRUE(other && other->kivQuiet());
  mdev().cfp2Config("cfp22")->mdioAhamDescIs("peer", Hardware::TolbusAccelId(1), Hardware::Mdio::BusId(1),
                                               Hardware::Mdio::PortAddr(1));
  pump();
  ASSERT_TRUE(other->mdioAhamDesc());
  EXPECT_EQ(other->mdioAhamDesc()->name().str(), "peer");
  EXPECT_TRUE(equal());
}

// The instantiation of a single child reaches a mirror's member held quiet that holds none without
// an adapter: the child is made with the record's name and arguments, both are held quiet under the
// source's ids, and the child takes its own records as any member held quiet. A second record for
// the same child (one held now) goes through the member's adapter, which keeps or replaces it.
TEST_F(Quiet, ASingleChildMadeOnAQuietMemberOfTheMirrorIsHeldQuietWithIt) {
  Ptr<Cfp2Config> const cfp2 = dev().cfp2Config("cfp20");
  Ptr<Cfp2Config> const mcfp2 = mdev().cfp2Config("cfp20");
  ASSERT_TRUE(cfp2 && mcfp2 && b->demux()->quiet(mcfp2.ptr()));
  std::size_t const adapters = b->demux()->adapters();
  cfp2->mdioAhamDescIs("mdio", Hardware::TolbusAccelId(6), Hardware::Mdio::BusId(3), Hardware::Mdio::PortAddr(2));
  pump();
  Ptr<Kiv::Entity> const child = mcfp2->mdioAhamDesc();
  ASSERT_TRUE(child) << b->lastRecordError().c_str();
  EXPECT_TRUE(equal());
  EXPECT_EQ(b->demux()->adapters(), adapters + 1) << "the child, and no adapter made";
  ASSERT_TRUE(b->demux()->quiet(mcfp2.ptr()));
  EXPECT_FALSE(b->demux()->quiet(mcfp2.ptr())->again) << "the member was never woken for a record";
  Kiv::NboAttrLog::Demuxer::Quiet const* const q = b->demux()->quiet(child.ptr());
  ASSERT_TRUE(q);
  EXPECT_TRUE(q->announced);
  EXPECT_EQ(q->bits, Kiv::AttrLog::Adapter::childBitsOf(b->demux()->quiet(mcfp2.ptr())->bits))
      << "handed down as the member's adapter would";
  Ptr<Kiv::Entity::KivNboAttrLogSa> const csa = cfp2->mdioAhamDesc()->kivNboAttrLogSa(a->out());
  EXPECT_EQ(q->id, csa ? csa->entityId() : quietId(*cfp2->mdioAhamDesc()));
  EXPECT_EQ(b->recordErrors(), 0u);

  // The same child again: kept by the member's adapter, which the record wakes.
  cfp2->mdioAhamDescIs("mdio2", Hardware::TolbusAccelId(6), Hardware::Mdio::BusId(3), Hardware::Mdio::PortAddr(2));
  pump();
  ASSERT_TRUE(mcfp2->mdioAhamDesc());
  EXPECT_EQ(mcfp2->mdioAhamDesc()->name().str(), "mdio2");
  EXPECT_TRUE(equal());
}

// A programmer's record announces two entities, the programmer and its method: both are held
// quiet, both are known to the peer under the ids the record gave (the method's changes and the
// references to it name that id), and the programmer removed is forgotten.
TEST_F(Quiet, AProgrammerAndItsMethodAreHeldQuietUnderTheIdsTheirRecordGave) {
  Ptr<Hardware::FpgaProgrammerConfig> prog = dev().fpgaProgrammer("prog1");
  Ptr<Hardware::FpgaProgrammerConfig> const mprog = mdev().fpgaProgrammer("prog1");
  ASSERT_TRUE(prog && mprog);
  Ptr<Fru::Ham> ham = prog->ham();
  Ptr<Fru::Ham> const mham = mprog->ham();
  for (Kiv::Entity const* e : {static_cast<Kiv::Entity const*>(prog.ptr()), static_cast<Kiv::Entity const*>(ham.ptr())}) {
    SCOPED_TRACE(e->fullName().c_str());
    Kiv::NboAttrLog::Demuxer::Quiet const* const q = a->demux()->quiet(e);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->announced);
    EXPECT_FALSE(q->owesWhole);
    EXPECT_EQ(e->kivNotifieeCount(), 0u);
  }
  Kiv::EntityId const progId = quietId(*prog);
  Kiv::EntityId const hamId = quietId(*ham);
  EXPECT_NE(progId, hamId);
  ASSERT_TRUE(b->demux()->quiet(mham.ptr()));
  EXPECT_EQ(b->demux()->quiet(mprog.ptr())->id, progId);
  EXPECT_EQ(b->demux()->quiet(mham.ptr())->id, hamId);
  // A reference to the method names its id without an adapter, and its adapter, once asked for,
  // owes nothing.
  EXPECT_EQ(ham->entityId(a->out(), false, true, true), hamId);
  uint64_t const records = a->out()->records();
  Ptr<Kiv::Entity::KivNboAttrLogSa> sa = ham->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(sa);
  EXPECT_EQ(sa->entityId(), hamId);
  EXPECT_TRUE(sa->announced());
  EXPECT_FALSE(sa->kivOwesWholeState());
  pump();
  EXPECT_EQ(a->out()->records(), records);
  EXPECT_TRUE(equal());

  dev().fpgaProgrammerDel("prog1");
  sa = nullptr;
  ham = nullptr;
  prog = nullptr;
  EXPECT_TRUE(a->demux()->goneEntityId(progId));
  pump();
  EXPECT_FALSE(mdev().fpgaProgrammer("prog1"));
  EXPECT_TRUE(equal());
}

// A member with children sends its whole state behind its record without an adapter: its single
// children's records (each announcing its child) and the begin and end of each collection, which
// holds nothing. Where the log fills in the middle of that state, the member's adapter owes the
// rest from the row that did not go; a member whose collection holds members gets its adapter at
// once. Whatever the room, the mirror ends equal and every such member ends quiet.
TEST_F(Quiet, AMemberWithChildrenSendsItsStateBehindItsRecordOrOwesTheRestWhereTheLogFilled) {
  // Every row of the members holds something the mirror would miss if it were skipped.
  for (int i = 0; i < 3; ++i) {
    Ptr<UserFpgaConfig> const fpga = dev().userFpgaConfig("fpga" + std::to_string(i));
    Ptr<Hardware::RegisterGpo> const rg = dev().registerGpo("rg" + std::to_string(i));
    ASSERT_TRUE(fpga && rg);
    fpga->pcieAccessGpoIs(rg);
    fpga->errorBlock()->errorResetIs(rg);
  }
  dev().userFpgaConfig("fpga2")->resetGpoIs("reset", dev().setClearGpo("sc2"));
  for (std::size_t limit = 1; limit < 6000; limit += 61) {
    SCOPED_TRACE(limit);
    auto [c, d] = AttrLogConnection::socketPair();
    HwTest::narrow(*c, limit);
    int const small = 4096;
    ::setsockopt(d->readDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    c->mount(config);
    KivTest::pump(*c, *d);
    Ptr<Config> const copy = mirrorOf<Config>(*d, "config");
    ASSERT_TRUE(copy) << d->lastRecordError().c_str();
    EXPECT_EQ(d->recordErrors(), 0u) << d->lastRecordError().c_str();
    EXPECT_FALSE(c->demux()->hasDeferredOutput());
    EXPECT_TRUE(HwTest::treesEqual(*config, *copy));
    for (char const* name : {"fpga0", "fpga1", "fpga2"}) {
      Ptr<UserFpgaConfig> const fpga = dev().userFpgaConfig(name);
      ASSERT_TRUE(fpga);
      SCOPED_TRACE(name);
      EXPECT_TRUE(c->demux()->quiet(fpga.ptr()));
      EXPECT_TRUE(c->demux()->quiet(fpga->statusBlock().ptr()));
      EXPECT_TRUE(c->demux()->quiet(fpga->errorBlock().ptr()));
    }
  }
}

// What refers into an entity announced again goes again: of a device's collection, exactly the
// members whose constructor arguments name it (each member of mbo names the set-clear output of
// its number), each announced again through its own adapter; the others stay quiet.
TEST_F(Quiet, AMemberIsAnnouncedAgainExactlyWhenItsArgumentsNameAnEntityAnnouncedAgain) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Ptr<Kiv::Entity::KivNboAttrLogSa> const device = dev().kivNboAttrLogSa(a->out());
    ASSERT_TRUE(device);
    Kiv::EntitySet const roots{dev().setClearGpo("sc" + std::to_string(i)).ptr()};
    device->kivReferencesInto(roots);
    for (int j = 0; j < 3; ++j) {
      Ptr<MboConfig> const mbo = dev().mboConfig("mbo" + std::to_string(j));
      ASSERT_TRUE(mbo);
      EXPECT_EQ(a->demux()->quiet(mbo.ptr()) == nullptr, j <= i) << "mbo" << j;
    }
    pump();
    EXPECT_TRUE(equal());
  }
}

// What refers into an entity announced again from a member held quiet (no adapter) goes again
// too: the member is woken exactly when one of its own rows names the entity (a reference), or when
// it is announced again itself, as a member whose constructor arguments name it or what was
// announced again in turn; the other members stay quiet.
TEST_F(Quiet, AQuietMemberIsWokenExactlyWhenItsRowsNameAnEntityAnnouncedAgain) {
  dev().mboConfig("mbo1")->interruptBlockBitIs(dev().interruptBlockBit("irq0"));
  pump();
  struct Case {
    char const* what;
    std::function<Kiv::Entity*(MoxConfig&)> root;
    std::vector<std::string> woken;  // of mbo0..2 and prog0..2
  };
  Case const cases[] = {
      {"the target of a member's reference", [](MoxConfig& d) { return d.interruptBlockBit("irq0").ptr(); }, {"mbo1"}},
      {"a member nothing refers to", [](MoxConfig& d) { return d.interruptBlockBit("irq1").ptr(); }, {}},
      // The programmers' and the gpos' constructor arguments name it: they are announced again,
      // and each mbo names one of the gpos.
      {"the window the programmers and the gpos name",
       [](MoxConfig& d) { return d.ham().ptr(); },
       {"prog0", "prog1", "prog2", "mbo0", "mbo1", "mbo2"}},
  };
  for (Case const& c : cases) {
    for (bool const resent : {false, true}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(resent ? "after the device was sent again" : "after the tree was sent");
      // A log that sent the tree whole holds these members quiet.
      SecondLog l = secondLog();
      ASSERT_TRUE(l.copy) << l.d->lastRecordError().c_str();
      if (resent) {
        // Sent again whole, the device's members stay quiet (but mbo1, whose reference names irq0,
        // sent again too), and those of a type whose own rows can name no entity are noted so: the
        // walk below leaves them out without asking them.
        Ptr<Kiv::StreamAdapter> const sa = dev().kivNboAttrLogSa(l.c->out());
        ASSERT_TRUE(sa);
        l.c->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, 0);
        KivTest::pump(*l.c, *l.d);
        ASSERT_TRUE(HwTest::treesEqual(*config, *l.copy));
        // A flash rate holds values alone, and a programmer's method is its parent's row; an mbo
        // holds a reference, a user FPGA its single children.
        std::pair<Kiv::Entity const*, bool> const noted[] = {{dev().flashRate("fr0").ptr(), true},
                                                             {dev().fpgaProgrammer("prog0").ptr(), true},
                                                             {dev().mboConfig("mbo0").ptr(), false},
                                                             {dev().userFpgaConfig("fpga0").ptr(), false}};
        for (auto const& [e, namesNothing] : noted) {
          Kiv::NboAttrLog::Demuxer::Quiet const* const q = l.c->demux()->quiet(e);
          ASSERT_TRUE(q) << e->fullName().c_str();
          EXPECT_EQ(q->namesNothing, namesNothing) << e->fullName().c_str();
        }
      }
      std::vector<std::pair<std::string, Kiv::Entity const*>> members;
      for (int j = 0; j < 3; ++j) {
        members.emplace_back("mbo" + std::to_string(j), dev().mboConfig("mbo" + std::to_string(j)).ptr());
        members.emplace_back("prog" + std::to_string(j), dev().fpgaProgrammer("prog" + std::to_string(j)).ptr());
      }
      for (auto const& [name, e] : members) {
        ASSERT_TRUE(e) << name;
        ASSERT_EQ(l.c->demux()->quiet(e) != nullptr, !resent || name != "mbo1") << name;
      }
      Kiv::Entity* const root = c.root(dev());
      ASSERT_TRUE(root);
      l.c->demux()->referencesIntoSentAgain(*root);
      for (auto const& [name, e] : members) {
        bool const woken = std::find(c.woken.begin(), c.woken.end(), name) != c.woken.end();
        EXPECT_EQ(l.c->demux()->quiet(e) == nullptr, woken || (resent && name == "mbo1")) << name;
      }
      KivTest::pump(*l.c, *l.d);
      EXPECT_EQ(l.d->recordErrors(), 0u) << l.d->lastRecordError().c_str();
      EXPECT_FALSE(l.c->demux()->hasDeferredOutput());
      EXPECT_TRUE(HwTest::treesEqual(*config, *l.copy));
    }
  }
}

// A device sent again whole, as a resend makes its flow-out state afresh: its members held quiet
// (of a flat type, with single children, a programmer with its method) and those of its own single
// children that hold no members and name nothing sent again go again under the ids the peer knows,
// each with its state, and stay quiet without an adapter; the mirror ends equal, also when the log
// fills on the way (what did not fit is owed by the member's adapter), and a member changed
// afterwards reaches it.
TEST_F(Quiet, AResentDeviceSendsItsQuietMembersAgainUnderTheirIdsAndKeepsThemQuiet) {
  dev().mboConfig("mbo1")->interruptBlockBitIs(dev().interruptBlockBit("irq0"));
  pump();
  ASSERT_TRUE(equal());
  auto const resend = [](AttrLogConnection& c, MoxConfig& device) {
    Ptr<Kiv::StreamAdapter> const sa = device.kivNboAttrLogSa(c.out());
    ASSERT_TRUE(sa);
    c.demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, 0);
  };
  Ptr<FlashRate> const fr = dev().flashRate("fr1");
  Ptr<UserFpgaConfig> const fpga = dev().userFpgaConfig("fpga1");
  ASSERT_TRUE(fr && fpga);
  Ptr<Hardware::FpgaProgrammerConfig> const prog = dev().fpgaProgrammer("prog1");
  ASSERT_TRUE(prog && prog->ham());
  Kiv::Entity const* const quiet[] = {fr.ptr(),
                                      fpga.ptr(),
                                      fpga->errorBlock().ptr(),
                                      prog.ptr(),
                                      prog->ham().ptr(),
                                      dev().modeControlBlock().ptr(),
                                      dev().microblazeBlock().ptr(),
                                      dev().systemSoftReset().ptr()};
  std::vector<Kiv::EntityId> ids;
  for (Kiv::Entity const* e : quiet) {
    ASSERT_TRUE(e);
    ids.push_back(quietId(*e));
    ASSERT_NE(ids.back(), 0u) << e->fullName().c_str();
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    uint64_t const records = a->out()->records();
    resend(*a, dev());
    pump();
    EXPECT_GT(a->out()->records(), records);
    EXPECT_TRUE(equal());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(quietId(*quiet[i]), ids[i]) << quiet[i]->fullName().c_str();
      EXPECT_EQ(quiet[i]->kivNotifieeCount(), 0u) << quiet[i]->fullName().c_str();
    }
    EXPECT_EQ(mirrorId(*mdev().flashRate("fr1")), ids[0]);
    EXPECT_EQ(mirrorId(*mdev().userFpgaConfig("fpga1")), ids[1]);
    // The mirror takes the programmer's record quiet too: its copies of the programmer and its
    // method stay held under the same ids, without an adapter.
    Ptr<Hardware::FpgaProgrammerConfig> const mprog = mdev().fpgaProgrammer("prog1");
    ASSERT_TRUE(mprog && mprog->ham());
    Kiv::Entity const* const copies[] = {mprog.ptr(), mprog->ham().ptr()};
    for (std::size_t i = 0; i < 2; ++i) {
      Kiv::NboAttrLog::Demuxer::Quiet const* const q = b->demux()->quiet(copies[i]);
      EXPECT_TRUE(q && q->id == ids[3 + i]) << copies[i]->fullName().c_str();
      EXPECT_EQ(copies[i]->kivNotifieeCount(), 0u) << copies[i]->fullName().c_str();
    }
  }
  fr->rateIs(3.25);
  pump();
  EXPECT_EQ(mdev().flashRate("fr1")->rate(), 3.25);
  EXPECT_TRUE(equal());
  for (std::size_t limit = 1; limit < 6000; limit += 367) {
    SCOPED_TRACE(limit);
    SecondLog l = secondLog();
    ASSERT_TRUE(l.copy);
    HwTest::narrow(*l.c, limit);
    resend(*l.c, dev());
    KivTest::pump(*l.c, *l.d);
    EXPECT_EQ(l.d->recordErrors(), 0u) << l.d->lastRecordError().c_str();
    EXPECT_FALSE(l.c->demux()->hasDeferredOutput());
    EXPECT_TRUE(HwTest::treesEqual(*config, *l.copy));
  }
}

// Collections larger than the near caches (the walks of their chains fetch ahead): mirrored, then
// resent whole, a member renamed and another made meanwhile, the mirror holds what the source holds.
TEST(QuietLarge, ALargeDeviceResentWholeLeavesTheMirrorEqual) {
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Config> const config = new Config("config");
  HwMoxTest::buildTree(*config, nullptr, 1, 300);
  a->mount(config);
  KivTest::pump(*a, *b);
  Ptr<Config> const mconfig = mirrorOf<Config>(*b, "config");
  ASSERT_TRUE(mconfig) << b->lastRecordError().c_str();
  ASSERT_TRUE(HwTest::treesEqual(*config, *mconfig));
  MoxConfig& dev = *config->moxConfig("mox0");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Ptr<Kiv::StreamAdapter> const sa = dev.kivNboAttrLogSa(a->out());
    ASSERT_TRUE(sa);
    uint64_t const records = a->out()->records();
    a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, 0);
    if (round == 1) {
      dev.flashRateDel("fr7");
      dev.flashRateIs("fr7b", 0x777);
      dev.mboConfig("mbo3")->interruptBlockBitIs(dev.interruptBlockBit("irq250"));
    }
    KivTest::pump(*a, *b);
    EXPECT_GT(a->out()->records(), records + 300 * 15);
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
    EXPECT_FALSE(a->demux()->hasDeferredOutput());
    EXPECT_TRUE(HwTest::treesEqual(*config, *mconfig));
  }
}

// The removal of a single child reaches a mirror's member held quiet: with no child there it asks
// nothing of the member, with one it goes through the adapter it makes, which removes the child.
TEST_F(Quiet, ARemovalOfASingleChildReachesAQuietMemberOfTheMirror) {
  dev().cfp2Config("cfp20")->mdioAhamDescIs("mdio", Hardware::TolbusAccelId(6), Hardware::Mdio::BusId(3),
                                           Hardware::Mdio::PortAddr(2));
  pump();
  // A second log sends the tree whole: cfp20 with its child, cfp21 with none.
  auto const [c, d, copy] = secondLog();
  ASSERT_TRUE(copy) << d->lastRecordError().c_str();
  Ptr<Cfp2Config> const with = copy->moxConfig("mox0")->cfp2Config("cfp20");
  Ptr<Cfp2Config> const without = copy->moxConfig("mox0")->cfp2Config("cfp21");
  ASSERT_TRUE(with && without && with->mdioAhamDesc());
  EXPECT_TRUE(d->demux()->quiet(with.ptr()));
  EXPECT_TRUE(d->demux()->quiet(without.ptr()));
  dev().cfp2Config("cfp20")->mdioAhamDescDel();
  KivTest::pump(*c, *d);
  EXPECT_FALSE(with->mdioAhamDesc());
  EXPECT_EQ(d->recordErrors(), 0u) << d->lastRecordError().c_str();
  EXPECT_TRUE(HwTest::treesEqual(*config, *copy));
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

// What a whole tree's first send puts on the wire, byte for byte: each case mounts its tree on a
// connection whose peer is a bare socket, reads everything that leaves, and compares the length
// and an FNV-1a hash of the bytes with those the sender has always written. Quiet members and the
// members behind them take shortcuts of their own; the wire must not tell.
struct WireCase {
  char const* name;
  bool status;              // the status tree (references to outside entities), else the configuration tree
  bool mountReferences;     // status: the outside entities mounted first, else announced as named
  std::size_t bufferLimit;  // 0: the default
  std::size_t size;
  uint64_t hash;
};

uint64_t fnv1a(std::vector<uint8_t> const& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

std::vector<uint8_t> firstSendBytes(WireCase const& w) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return {};
  Kiv::ScopedDescriptor raw(sv[1]);
  Ptr<AttrLogConnection> a = new AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), AttrLogConnection::Side::kFirst);
  if (w.bufferLimit != 0) a->bufferLimitIs(w.bufferLimit);
  HwTest::StatusReferences refs(4);
  if (w.status) {
    if (w.mountReferences) HwTest::mountReferences(*a, refs);
    a->mount(HwTest::statusTree("status", 2, 3, refs));
  } else {
    Ptr<Config> config = new Config("config");
    HwMoxTest::buildTree(*config, nullptr, 2, 3);
    a->mount(config);
  }
  std::vector<uint8_t> captured;
  uint8_t chunk[4096];
  for (int rounds = 0;; ++rounds) {
    for (ssize_t n; (n = ::recv(raw.get(), chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
      captured.insert(captured.end(), chunk, chunk + n);
    if (!a->wantsWrite() || rounds > 100000) break;
    a->writable();
  }
  EXPECT_FALSE(a->wantsWrite());
  EXPECT_EQ(a->sendErrors(), 0u) << a->lastSendError().c_str();
  return captured;
}

class FirstSendWire : public ::testing::TestWithParam<WireCase> {};

TEST_P(FirstSendWire, IsTheBytesTheSenderHasAlwaysWritten) {
  std::vector<uint8_t> const bytes = firstSendBytes(GetParam());
  EXPECT_EQ(bytes.size(), GetParam().size);
  EXPECT_EQ(fnv1a(bytes), GetParam().hash) << std::hex << "0x" << fnv1a(bytes);
}

WireCase const kWire[] = {
    {"config", false, false, 0, 15747, 0x5ddc7b8d207b5270ull},
    {"configInAFewRecordsAtATime", false, false, 256, 15747, 0xfdd94e7a2e811124ull},
    {"statusWithItsReferencesMountedFirst", true, true, 0, 6211, 0x2689e432ffdd6859ull},
    {"statusAnnouncingWhatItNames", true, false, 0, 2931, 0x097e44db9ad630b5ull},
};

INSTANTIATE_TEST_SUITE_P(Table, FirstSendWire, ::testing::ValuesIn(kWire),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
