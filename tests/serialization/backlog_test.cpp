// A configuration and a status tree mirrored while the log backs up: what the sender owes always
// arrives, nothing owed is merged into what the mirror had, and both trees end equal.
//
// The log backs up for real here: the sender's buffer limit is set to 0 (nothing may be written,
// everything becomes flow-out state) or to a few hundred bytes (the drain stops many times), then
// both ends are pumped until quiet.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <map>
#include <string>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>
#include "tests/support/DeviceTree.h"
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/Reactors.h"
#include "tests/support/StatusMirror.h"
#include "tests/support/TreeEquality.h"

namespace {

using namespace Hardware::Mox;
using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Ptr;
namespace Ctl = Hardware::XcvrController;

class Backlog : public ::testing::Test {
 public:
  void SetUp() override {
    std::tie(a, b) = AttrLogConnection::socketPair();
    HwMoxTest::buildTree(*config, status.ptr(), 2, 2);
    a->mount(status);
    a->mount(config);
    pump();
    mconfig = mirrorOf<Config>(*b, "config");
    mstatus = mirrorOf<Status>(*b, "status");
    ASSERT_TRUE(mconfig && mstatus) << b->lastRecordError().c_str();
    ASSERT_TRUE(equal());
  }

  void pump() { KivTest::pump(*a, *b); }
  // The changes made with nothing written, then drained through a buffer of limit bytes.
  void backedUp(std::function<void()> const& changes, std::size_t limit = Kiv::ByteConnection::kDefaultBufferLimit) {
    a->bufferLimitIs(0);
    changes();
    a->bufferLimitIs(limit);
    pump();
    a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
    pump();
  }
  ::testing::AssertionResult equal() {
    if (b->recordErrors() != 0) return ::testing::AssertionFailure() << "mirror: " << b->lastRecordError().c_str();
    if (a->recordErrors() != 0) return ::testing::AssertionFailure() << "source: " << a->lastRecordError().c_str();
    if (a->demux()->hasDeferredOutput()) return ::testing::AssertionFailure() << "the source still owes state";
    ::testing::AssertionResult r = HwTest::treesEqual(*config, *mconfig);
    if (!r) return r;
    return HwTest::treesEqual(*status, *mstatus);
  }
  MoxConfig& dev(char const* name) { return *config->moxConfig(name); }
  MoxConfig& mdev(char const* name) { return *mconfig->moxConfig(name); }

  Ptr<AttrLogConnection> a, b;
  Ptr<Status> status = new Status("status");
  Ptr<Config> config = new Config("config");
  Ptr<Config> mconfig;
  Ptr<Status> mstatus;
};

// Each case changes the source while nothing can be written, then drains in small steps.
struct Case {
  char const* what;
  std::function<void(Backlog&)> changes;
};

class BacklogCases : public Backlog, public ::testing::WithParamInterface<std::size_t> {};

std::vector<Case> const& cases() {
  static std::vector<Case> const all = {
      {"an attribute that is not logged, then one that is",
       [](Backlog& t) {
         Ptr<LedBlock> led = t.dev("mox0").ledBlock("led0");
         led->ledConfigIs(new Hardware::Led::LedConfig("another"));
         led->blueLedOffsetIs(led->blueLedOffset() + 42);
         t.dev("mox0").ledBlockNotify("led0");  // the block made again with its new configuration
       }},
      {"a member deleted and made again with other arguments, a grandchild's value with it",
       [](Backlog& t) {
         MoxConfig& d = t.dev("mox0");
         d.fpgaProgrammerDel("prog0");
         d.fpgaProgrammerIs("prog0", "progHam0", Fru::HamType::plain, d.ham(), 0x1007, 0x100, "fpga.bin");
       }},
      {"a member deleted and made again with equal arguments",
       [](Backlog& t) {
         MoxConfig& d = t.dev("mox1");
         uint32_t const off = d.flashRate("fr1")->offset();
         d.flashRateDel("fr1");
         d.flashRateIs("fr1", off)->rateIs(9.5);
       }},
      {"a device and its status deleted and made again",
       [](Backlog& t) {
         t.config->moxConfigDel("mox1");
         t.status->moxStatusDel("mox1");
         Ptr<MoxStatus> s = t.status->moxStatusIs("mox1");
         s->firmwareRevIs(77);
         HwMoxTest::populateDevice(*t.config->moxConfigIs("mox1", s), 1, 5);
       }},
      {"outputs naming the device's own satellite HAM, and an MBO naming another device's output",
       [](Backlog& t) {
         MoxConfig& d = t.dev("mox0");
         Ptr<Fru::SatelliteHam> sat = d.satelliteHamIs("satNew", 0x7000, 0x100, 0x10, 0x14, 0xff, d.ham());
         d.setClearGpoIs("scSat", sat, 0x10, 1);
         d.registerGpoIs("rgSat", sat, 0x14, 2);
         d.interruptBlockBitIs("irqSat", sat, 0x18, 3, 1);
         d.mboConfigIs("mboOther", 0x99, t.dev("mox1").setClearGpo("sc1"));
       }},
      {"a member announced again under its own id with other arguments",
       [](Backlog& t) {
         MoxConfig& d = t.dev("mox0");
         d.ledBlock("led1")->ledConfigIs(new Hardware::Led::LedConfig("ledCfg"));
         d.ledBlockNotify("led1");
         d.ledBlock("led1")->blueLedOffsetIs(d.ledBlock("led1")->blueLedOffset() + 7);
       }},
      {"members made and removed before the peer heard of them",
       [](Backlog& t) {
         MoxConfig& d = t.dev("mox0");
         for (int i = 0; i < 200; ++i) {
           std::string const name = "tmp" + std::to_string(i);
           d.flashRateIs(name, static_cast<uint32_t>(i));
           d.flashRateDel(name);
         }
         d.flashRateIs("kept", 5);
       }},
      {"values, maps and texts of every family",
       [](Backlog& t) {
         MoxConfig& d = t.dev("mox1");
         d.scratchRegisterOffsetIs(0x999);
         d.driverConfig()->interruptMaskIs(3, 0x33);
         d.driverConfig()->interruptMaskDel(1);
         d.voltageRailBlock("rail0")->descriptionIs(std::string(70000, 'v'));
         d.voltageRailBlock("rail0")->regOffsetIs(0x31);
         t.status->moxStatus("mox0")->initErrorCodeIs(0x777);
         t.status->moxStatus("mox0")->sfpPlusStatusIs("s9");
       }},
  };
  return all;
}

TEST_P(BacklogCases, EndEqual) {
  Case const& c = cases()[GetParam()];
  SCOPED_TRACE(c.what);
  for (std::size_t limit : {std::size_t(300), std::size_t(1) << 20}) {
    SCOPED_TRACE(limit);
    backedUp([&] { c.changes(*this); }, limit);
    EXPECT_TRUE(equal());
  }
}

INSTANTIATE_TEST_SUITE_P(Sender, BacklogCases, ::testing::Range(std::size_t(0), cases().size()),
                         [](auto const& info) { return "case" + std::to_string(info.param); });

TEST_F(Backlog, AnAttributeThatIsNotLoggedWritesNothingAndOwesNothing) {
  Ptr<LedBlock> led = dev("mox0").ledBlock("led0");
  uint64_t const records = a->out()->records();
  led->ledConfigIs(new Hardware::Led::LedConfig("another"));
  EXPECT_EQ(a->out()->records(), records);
  a->bufferLimitIs(0);
  led->ledConfigIs(new Hardware::Led::LedConfig("third"));
  EXPECT_FALSE(a->demux()->hasDeferredOutput());
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
}

// A new member whose attributes are all values goes whole right behind the record that announces
// it, each value a record, and owes nothing after; when the log fills part way through, the rest
// waits in order and arrives all the same, whatever the room.
TEST_F(Backlog, ANewMemberOfValuesGoesWholeBehindItsRecordOrWaitsForRoomInOrder) {
  uint64_t const records = a->out()->records();
  dev("mox0").flashRateIs("frNew", 0x77);
  EXPECT_EQ(a->out()->records(), records + 2) << "its instantiation record and its rate";
  EXPECT_FALSE(a->demux()->hasDeferredOutput());
  pump();
  EXPECT_TRUE(equal());

  int round = 0;
  for (std::size_t limit : {std::size_t(1), std::size_t(30), std::size_t(45), std::size_t(60), std::size_t(80),
                            std::size_t(100), std::size_t(130), std::size_t(170), std::size_t(260)}) {
    SCOPED_TRACE(limit);
    std::string const n = std::to_string(round++);
    backedUp(
        [&] {
          MoxConfig& d = dev("mox1");
          d.flashRateIs(Kiv::Name("newFr" + n), 0x100 + round)->rateIs(0.25 * round);
          d.tempSensorIs(Kiv::Name("newTemp" + n), 0x200 + round, nullptr)->offsetIs(Units::Celsius(1.5 * round));
          d.flashRateIs(Kiv::Name("newFs" + n), 0x300 + round)->rateIs(0.5 * round);
        },
        limit);
    EXPECT_TRUE(equal());
  }
}

// The backlog bit says that an adapter holds flow-out state of its own: bits a parent hands down
// never set or clear it. (Handed down, a member made in its device's drain took the device's
// backlog and sent its values by a drain of its own; a child holding state lost its bit to a
// parent without any, and its next change could pass what it owed.)
TEST_F(Backlog, TheBacklogBitIsTheAdaptersOwnWhateverBitsAreHandedDown) {
  using Kiv::StreamAdapter;
  Ptr<Kiv::Entity::KivNboAttrLogSa> const dsa = dev("mox0").kivNboAttrLogSa(a->out());
  Ptr<Kiv::Entity::KivNboAttrLogSa> const fsa = dev("mox0").flashRate("fr0")->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(dsa && fsa);
  auto* const device = dynamic_cast<Kiv::AttrLog::Adapter*>(dsa.ptr());
  ASSERT_TRUE(device);
  auto const consistent = [](StreamAdapter const& sa) { return sa.flag(StreamAdapter::kBacklog) == bool(sa.kivFlowOut()); };

  // The device owes state, the member none: neither the member's bits nor a child's take the
  // device's backlog.
  a->demux()->createFlowOut(dsa, Kiv::ConnectDesc(), false, StreamAdapter::kNoStart);
  ASSERT_TRUE(dsa->flag(StreamAdapter::kBacklog));
  EXPECT_FALSE(device->childBits() & StreamAdapter::kBacklog);
  fsa->notificationFlagsIs(dsa->kiv_bitSet());
  EXPECT_TRUE(consistent(*fsa));
  pump();
  EXPECT_TRUE(consistent(*dsa) && consistent(*fsa));

  // The member owes state, the device none: the device's bits leave the member's backlog as it is.
  a->bufferLimitIs(0);
  dev("mox0").flashRate("fr0")->rateIs(3.5);
  ASSERT_TRUE(fsa->kivFlowOut());
  ASSERT_FALSE(dsa->kivFlowOut());
  fsa->notificationFlagsIs(dsa->kiv_bitSet());
  EXPECT_TRUE(consistent(*fsa));
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  pump();
  EXPECT_TRUE(equal());

  // Members made while the device's drain runs owe nothing once their records have gone out.
  backedUp([&] {
    for (int i = 0; i < 8; ++i) dev("mox0").flashRateIs(Kiv::Name("made" + std::to_string(i)), 0x400 + i);
  });
  for (Ptr<StreamAdapter> const& sa : a->demux()->adapterList()) EXPECT_TRUE(consistent(*sa));
  EXPECT_TRUE(equal());
}

// A new member without collections or children (values and references) goes whole behind its
// record, once its references name nothing or what the peer knows; a reference to an entity the
// peer is yet to be told of leaves the whole state to the drain, which announces that entity first.
TEST_F(Backlog, ANewMemberOfValuesAndReferencesGoesWholeOnceWhatItNamesIsKnown) {
  MoxConfig& d = dev("mox0");
  uint64_t const records = a->out()->records();
  Ptr<MboConfig> const mbo = d.mboConfigIs("mboNew", 0x900, d.setClearGpo("sc0"));
  EXPECT_EQ(a->out()->records(), records + 4) << "its instantiation record and its three references";
  EXPECT_FALSE(a->demux()->hasDeferredOutput());
  pump();
  EXPECT_TRUE(equal());

  // Whether a reference row can go at once, by what it names.
  Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = mbo->kivNboAttrLogSa(a->out());
  auto* const adapter = dynamic_cast<Kiv::AttrLog::Adapter*>(sa.ptr());
  ASSERT_TRUE(adapter);
  Kiv::AttrLog::Row const* const irq = adapter->plan().row(MboConfig::kInterruptBlockBit);
  ASSERT_TRUE(irq && irq->kind() == Kiv::AttrLog::Kind::kReference);
  Ptr<Fru::Ham> const bar = d.ham();
  a->bufferLimitIs(0);
  Ptr<InterruptBlockBit> const unannounced = d.interruptBlockBitIs("irqNew", bar, 0x40, 1, 0);
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  struct Named {
    char const* what;
    Ptr<InterruptBlockBit> target;
    bool known;
  };
  for (Named const& n : {Named{"no entity", nullptr, true}, Named{"a member the peer holds", d.interruptBlockBit("irq0"), true},
                         Named{"a member whose record has not gone out", unannounced, false}}) {
    SCOPED_TRACE(n.what);
    Kiv::StreamAdapter::IsActiveAnchor quiet;  // the reference is set here without a record
    quiet.telIs(sa.ptr());
    mbo->interruptBlockBitIs(n.target);
    quiet.telIs(nullptr);
    EXPECT_EQ(irq->namesOnlyKnown(*adapter, *mbo), n.known);
    // With the id its record would name (asked of the log once more here).
    Kiv::EntityId id = ~Kiv::EntityId(0);
    EXPECT_EQ(irq->namesOnlyKnown(*adapter, *mbo, id), n.known);
    if (n.known) {
      EXPECT_EQ(id, adapter->idOf(n.target.ptr(), false));
    }
  }
  {
    Kiv::StreamAdapter::IsActiveAnchor quiet;  // back to what the mirror holds
    quiet.telIs(sa.ptr());
    mbo->interruptBlockBitIs(nullptr);
  }
  pump();
  EXPECT_TRUE(equal());

  // Made while a reference names an entity the peer does not know yet: both arrive, the member's
  // reference naming the mirror's copy.
  a->bufferLimitIs(0);
  Ptr<InterruptBlockBit> const later = d.interruptBlockBitIs("irqLater", bar, 0x44, 2, 0);
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  Ptr<MboConfig> const named = d.mboConfigIs("mboNamed", 0x910, d.setClearGpo("sc0"));
  named->interruptBlockBitIs(later);
  pump();
  EXPECT_TRUE(equal());
  Ptr<MboConfig> const mirror = mdev("mox0").mboConfig("mboNamed");
  ASSERT_TRUE(mirror);
  EXPECT_EQ(mirror->interruptBlockBit(), mdev("mox0").interruptBlockBit("irqLater"));
}

// An entity taken out of its tree while its adapter waits for what is above it to name it again
// (its device was announced again, and the device's records for it had not gone out yet) is no
// entity the peer can be told of: a record that names it names none, and goes. (It waited for a
// record that would never come, and the member made in its place never reached the mirror.)
TEST_F(Backlog, AnEntityTakenOutOfItsTreeWhileItWaitsForItsParentTravelsAsNone) {
  MoxConfig& d = dev("mox1");
  Ptr<Fru::SatelliteHam> const old = d.satelliteHam("sat0");
  ASSERT_TRUE(old);
  Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = old->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(sa && sa->announced());
  sa->kivAwaitsParentIs();  // as when an entity above it is announced again
  Ptr<Fru::SatelliteHam> const kept = d.satelliteHamDel("sat0");
  d.satelliteHamIs("sat0", 0x1234, 27, 46, 77, 36, kept);  // its new copy names the one taken out
  pump();
  ASSERT_TRUE(mdev("mox1").satelliteHam("sat0"));
  EXPECT_EQ(mdev("mox1").satelliteHam("sat0")->offset(), 0x1234u);
  EXPECT_FALSE(mdev("mox1").satelliteHam("sat0")->underlyingHam());
  EXPECT_TRUE(equal());
}

// An entity taken out of its tree that something still holds is no entity the peer has, whether
// the log holds it quiet or it has its adapter there (still announced while its parent's removal
// waits behind another device's records): a new member's constructor argument that names it, and
// a reference written with a new member's whole state, name none.
TEST_F(Backlog, AnEntityTakenOutOfItsTreeIsNamedAsNoneByArgumentsAndReferences) {
  for (bool woken : {false, true}) {
    SCOPED_TRACE(woken ? "with its adapter" : "held quiet");
    MoxConfig& d = dev("mox1");
    char const* const sc = woken ? "sc1" : "sc0";
    char const* const rg = woken ? "rg1" : "rg0";
    if (woken) {
      for (Kiv::Entity* e : {static_cast<Kiv::Entity*>(d.setClearGpo(sc).ptr()),
                             static_cast<Kiv::Entity*>(d.registerGpo(rg).ptr())}) {
        Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = e->kivNboAttrLogSa(a->out());
        ASSERT_TRUE(sa && sa->announced());
      }
    } else {
      ASSERT_TRUE(d.setClearGpo(sc)->kivQuiet() && d.registerGpo(rg)->kivQuiet());
    }
    // The other device's records go first: it is the first owing anything.
    char const* const mbo = woken ? "mboOut1" : "mboOut0";
    char const* const fpga = woken ? "fpgaOut1" : "fpgaOut0";
    Ptr<UserFpgaConfig> const named = dev("mox0").userFpgaConfigIs(fpga, 0x930, 0x934, 0.5);
    Ptr<Hardware::SetClearGpo> const gpo = d.setClearGpoDel(sc);
    Ptr<Hardware::RegisterGpo> const out = d.registerGpoDel(rg);
    named->pcieAccessGpoIs(out);
    dev("mox0").mboConfigIs(mbo, 0x920, gpo);
    pump();
    ASSERT_TRUE(mdev("mox0").mboConfig(mbo) && mdev("mox0").userFpgaConfig(fpga));
    EXPECT_FALSE(mdev("mox1").setClearGpo(sc) || mdev("mox1").registerGpo(rg));
    EXPECT_FALSE(mdev("mox0").mboConfig(mbo)->reset());
    EXPECT_FALSE(mdev("mox0").userFpgaConfig(fpga)->pcieAccessGpo());
    EXPECT_TRUE(equal());
  }
}

// A record that waits for an entity the peer does not know (here a controller's configuration
// not mounted yet) holds back nothing else of its entity, and goes once the entity is announced.
TEST_F(Backlog, AReferenceWaitingForItsTargetHoldsBackNoOtherAttribute) {
  Ptr<Ctl::SfpPlusControllerConfig> ctl = new Ctl::SfpPlusControllerConfig("ctl");
  Ptr<SfpPlusConfig> sfp = dev("mox0").sfpPlusConfig("sfp0");
  sfp->controllerConfigIs(ctl);
  pump();
  Ptr<UserFpgaConfig> fpga0 = dev("mox0").userFpgaConfig("fpga0");
  // The user FPGA's own reference to an output waits the same way when its target is unknown.
  (void)fpga0;
  Ptr<UserFpgaConfig> fpga = dev("mox0").userFpgaConfig("fpga0");
  fpga->errorBlockIs("error2");
  fpga->pcieAccessGpoIs(dev("mox0").registerGpo("rg1"));
  pump();
  EXPECT_EQ(mdev("mox0").userFpgaConfig("fpga0")->errorBlock()->name(), Kiv::Name("error2"));
  ASSERT_TRUE(mdev("mox0").userFpgaConfig("fpga0")->pcieAccessGpo());
  EXPECT_EQ(mdev("mox0").userFpgaConfig("fpga0")->pcieAccessGpo()->name(), Kiv::Name("rg1"));
  EXPECT_FALSE(mdev("mox0").sfpPlusConfig("sfp0")->controllerConfig());
  a->mount(ctl);
  pump();
  ASSERT_TRUE(mdev("mox0").sfpPlusConfig("sfp0")->controllerConfig());
  EXPECT_EQ(mdev("mox0").sfpPlusConfig("sfp0")->controllerConfig()->name(), Kiv::Name("ctl"));
  EXPECT_TRUE(equal());
}

// A text the log cannot carry is reported, and holds back neither the other attributes of its
// entity nor any other entity's records.
TEST_F(Backlog, ATextOverTheLimitIsReportedAndHoldsBackNothingElse) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "log full" : "room");
    Ptr<VoltageRailBlock> rail = dev("mox0").voltageRailBlock("rail1");
    uint64_t const errors = a->sendErrors();
    if (full) a->bufferLimitIs(0);
    rail->descriptionIs(std::string(Kiv::NboAttrLog::kMaxText + 1 + full, 'x'));
    rail->regOffsetIs(0x400 + full);
    rail->voltageMarginValueIs(12 + full);
    dev("mox1").driverConfig()->interruptMaskIs(9, 0x90 + full);
    a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
    pump();
    EXPECT_EQ(a->sendErrors(), errors + 1);
    EXPECT_NE(std::string(a->lastSendError().c_str()).find("longer than"), std::string::npos);
    Ptr<VoltageRailBlock> mrail = mdev("mox0").voltageRailBlock("rail1");
    EXPECT_EQ(mrail->regOffset(), 0x400u + full);
    EXPECT_EQ(mrail->voltageMarginValue(), 12u + full);
    EXPECT_EQ(mrail->description(), Kiv::String8("rail voltage 1"));  // the peer keeps what it had
    EXPECT_EQ(mdev("mox1").driverConfig()->interruptMask(9), 0x90u + full);
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
    rail->descriptionIs("rail voltage 1");
    pump();
  }
}

// A newer text replaces an older one half sent, wherever the drain's cursor stands.
TEST_F(Backlog, ANewerTextAfterAHalfSentOneArrivesWhereverTheDrainStopped) {
  Ptr<VoltageRailBlock> rail = dev("mox0").voltageRailBlock("rail0");
  a->bufferLimitIs(0);
  rail->descriptionIs(std::string(100000, 'o'));
  rail->regOffsetIs(0x77);  // an attribute after the text: the drain moves on to it
  a->bufferLimitIs(40000);
  for (int i = 0; i < 4; ++i) {
    a->writable();
    b->readable();
  }
  rail->descriptionIs(std::string(50000, 'n'));
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  pump();
  EXPECT_EQ(mdev("mox0").voltageRailBlock("rail0")->description(), Kiv::String8(std::string(50000, 'n')));
  EXPECT_TRUE(equal());
}

// A member announced again while its text is half sent sends the text again from its start: the
// peer may make the member anew from that record (its parent was made anew, say), and the new copy
// has none of the pieces that went before.
TEST_F(Backlog, AMemberAnnouncedAgainWhileItsTextIsHalfSentSendsTheTextFromItsStart) {
  Ptr<VoltageRailBlock> rail = dev("mox0").voltageRailBlock("rail0");
  std::string const text(100000, 't');
  a->bufferLimitIs(0);
  rail->descriptionIs(text);
  // A few of its seven pieces go out and arrive, through socket buffers at their smallest.
  int const small = 4096;
  ::setsockopt(a->writeDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  a->bufferLimitIs(20000);
  Ptr<VoltageRailBlock> mrail = mdev("mox0").voltageRailBlock("rail0");
  ASSERT_TRUE(mrail);
  Kiv::EntityId const id = mrail->kivNboAttrLogSa(b->out())->entityId();
  for (int i = 0; i < 50 && !b->demux()->flowIn(id); ++i) {
    a->writable();
    b->readable();
  }
  ASSERT_TRUE(b->demux()->flowIn(id)) << "no piece of the text arrived";
  // What went out arrives; nothing more goes meanwhile.
  a->bufferLimitIs(0);
  for (int i = 0; i < 50 && a->buffered() != 0; ++i) {
    a->writable();
    b->readable();
  }
  b->readable();
  ASSERT_EQ(a->buffered(), 0u);
  ASSERT_TRUE(a->demux()->hasDeferredOutput()) << "the text went out whole: nothing was half sent";
  ASSERT_NE(mrail->description().size(), text.size());
  // The member announced again: its record goes out at once and alone (the log has room for
  // one record), and the mirror reads it.
  a->bufferLimitIs(1);
  uint64_t const records = a->out()->records();
  dev("mox0").voltageRailBlockNotify("rail0");
  ASSERT_EQ(a->out()->records(), records + 1);
  ASSERT_EQ(a->buffered(), 0u);
  b->readable();
  // What a copy made anew from that record holds of the text: nothing.
  b->demux()->flowInDel(id);
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  pump();
  EXPECT_TRUE(mdev("mox0").voltageRailBlock("rail0")->description() == Kiv::String8(text));
  EXPECT_TRUE(equal());
}

// The walk's table answers, for each entity, whether it is a root of the round asked and when it
// was last announced again; a set made by itself, its own roots with no time known, or with the
// times of the walk it is made inside.
TEST(WalkRoots, AnEntityIsARootOfItsRoundAloneAndItsTimeIsTheLastKnown) {
  using Kiv::EntitySet;
  Ptr<Config> const a = new Config("a"), b = new Config("b"), c = new Config("c"), d = new Config("d");
  auto const key = [](Ptr<Config> const& e) { return reinterpret_cast<uintptr_t>(e.ptr()); };
  EntitySet::Table table;
  // a: root of round 2, announced at 40; b: root of round 1 at 30; c: no round, not known;
  // d: root of round 2 with no record entered.
  table.insert(key(a), {EntitySet::stamped(EntitySet::kNoStamp, 40), 2});
  table.insert(key(b), {EntitySet::stamped(EntitySet::kNoStamp, 30), 1});
  table.insert(key(c), {EntitySet::stamped(EntitySet::kNoStamp, 0), 0});
  table.insert(key(d), {EntitySet::kNoStamp, 2});
  EntitySet const walk(table, 2);
  EntitySet nested(table);
  nested.insert(b.ptr());
  EntitySet const own{a.ptr(), c.ptr()};
  struct Case {
    EntitySet const* set;
    Config const* e;
    bool root;
    uint64_t at;
  };
  for (Case const& t : std::vector<Case>{{&walk, a.ptr(), true, 40},
                                         {&walk, b.ptr(), false, 30},
                                         {&walk, c.ptr(), false, 0},
                                         {&walk, d.ptr(), true, 0},
                                         {&walk, nullptr, false, 0},
                                         {&nested, a.ptr(), false, 40},
                                         {&nested, b.ptr(), true, 30},
                                         {&own, a.ptr(), true, 0},
                                         {&own, b.ptr(), false, 0},
                                         {&own, c.ptr(), true, 0}}) {
    SCOPED_TRACE(t.e ? t.e->name().str() : std::string("null"));
    uint64_t at = 99;
    EXPECT_EQ(t.set->rootAt(t.e, at), t.root);
    EXPECT_EQ(t.set->count(t.e), t.root ? 1u : 0u);
    if (t.e) {
      EXPECT_EQ(t.set->announcedAt(t.e), t.at);
    }
    if (t.root) {
      EXPECT_EQ(at, t.at);
    }
  }
  // Announced again more than once: the last record counts, and one not known (0) leaves it not
  // known; no record at all is no time.
  struct Merge {
    std::vector<uint64_t> ats;
    uint64_t at;
  };
  for (Merge const& m : std::vector<Merge>{{{}, 0}, {{5}, 5}, {{5, 3}, 5}, {{3, 5}, 5}, {{5, 0}, 0}, {{0, 7}, 0}}) {
    SCOPED_TRACE(m.ats.size());
    uint64_t stamp = EntitySet::kNoStamp;
    for (uint64_t at : m.ats) stamp = EntitySet::stamped(stamp, at);
    EntitySet::Table one;
    one.insert(key(a), {stamp, 1});
    EXPECT_EQ(EntitySet(one, 1).announcedAt(a.ptr()), m.at);
  }
}

// A collection's members asked one after another whether their constructor arguments name a root
// announced again after their own record: members naming the same window each get the answer of
// their own time (before, at, after the window's, none known), whether the window was asked last
// or another one, and the latest root above the window counts (its device announced again later).
TEST(WalkRoots, MembersNamingOneTargetAreEachAnsweredByTheirOwnRecord) {
  using Kiv::EntitySet;
  Ptr<Config> const config = new Config("config");
  Ptr<MoxConfig> const d = config->moxConfigIs("mox0", nullptr);
  HwMoxTest::populateDevice(*d, 4, 0);
  // The device's window, and one of its local-bus windows as the other.
  Ptr<Fru::PciHam> const bar0 = d->ham();
  Ptr<Fru::PciHam> const bar1 = d->localBusHam("lb0");
  ASSERT_TRUE(bar0 && bar1);
  Ptr<Hardware::SetClearGpo> const other = d->setClearGpoIs("other", bar1, 0x10, 1);
  ASSERT_TRUE(other);
  Kiv::Entity const* const sc[] = {d->setClearGpo("sc0").ptr(), d->setClearGpo("sc1").ptr(),
                                   d->setClearGpo("sc2").ptr(), d->setClearGpo("sc3").ptr()};
  auto const key = [](Kiv::Entity const* e) { return reinterpret_cast<uintptr_t>(e); };
  struct Walk {
    char const* what;
    // The roots of round 1 (a time of 0: announced again by no record known) and the members'
    // own times (none: no record known).
    std::vector<std::pair<Kiv::Entity const*, uint64_t>> roots;
    std::vector<std::pair<Kiv::Entity const*, uint64_t>> members;
    // Asked in this order (the same member twice: after another target was asked).
    std::vector<std::pair<Kiv::Entity const*, bool>> asked;
  };
  Walk const walks[] = {
      {"the window at 50, the other window by no record known",
       {{bar0.ptr(), 50}, {bar1.ptr(), 0}},
       {{sc[0], 40}, {sc[1], 60}, {sc[3], 50}, {other.ptr(), 60}},
       {{sc[0], true},
        {sc[1], false},
        {sc[2], true},
        {sc[3], true},
        {other.ptr(), true},
        {sc[1], false},
        {sc[0], true}}},
      {"the window at 50, its device at 70",
       {{bar0.ptr(), 50}, {d.ptr(), 70}},
       {{sc[0], 40}, {sc[1], 60}, {sc[2], 80}, {other.ptr(), 90}},
       {{sc[1], true}, {sc[2], false}, {sc[0], true}, {other.ptr(), false}, {sc[2], false}, {sc[1], true}}},
      {"only the other window",
       {{bar1.ptr(), 50}},
       {{sc[0], 40}, {other.ptr(), 60}},
       {{sc[0], false}, {sc[1], false}, {other.ptr(), false}, {sc[0], false}}},
  };
  for (Walk const& w : walks) {
    SCOPED_TRACE(w.what);
    EntitySet::Table table;
    for (auto const& [e, at] : w.roots) table.insert(key(e), {EntitySet::stamped(EntitySet::kNoStamp, at), 1});
    for (auto const& [e, at] : w.members) table.insert(key(e), {EntitySet::stamped(EntitySet::kNoStamp, at), 0});
    EntitySet const roots(table, 1);
    Kiv::AttrLog::ArgumentTarget last;
    for (std::size_t i = 0; i < w.asked.size(); ++i) {
      auto const [e, names] = w.asked[i];
      SCOPED_TRACE(i);
      SCOPED_TRACE(e->name().str());
      EXPECT_EQ(Kiv::AttrLog::argumentsNameBelow(*e, roots, last), names);
      EXPECT_EQ(Kiv::AttrLog::argumentsNameBelow(*e, roots), names);
    }
  }
}

// A walk that sends again what refers into entities announced anew takes several of them
// together: one that is itself among them still sends what it names in the others (its own state,
// sent again when it was announced, may have gone out before they were).
TEST_F(Backlog, AnEntityAnnouncedAgainStillSendsWhatItNamesInTheOthersOfTheWalk) {
  Ptr<MboConfig> mbo = dev("mox0").mboConfig("mbo1");
  ASSERT_TRUE(mbo);
  mbo->interruptBlockBitIs(dev("mox1").interruptBlockBit("irq0"));
  pump();
  uint64_t const records = a->out()->records();
  Kiv::EntitySet const roots{mbo.ptr(), config->moxConfig("mox1").ptr()};
  mbo->kivNboAttrLogSa(a->out())->kivReferencesInto(roots);
  EXPECT_GT(a->out()->records(), records) << "nothing of the member was sent again";
  pump();
  EXPECT_TRUE(equal());
}

// Two devices sent again in one drain, a member of mox0 naming a member of mox1 through its
// constructor: the member named went out again after the one that names it (mox0 first), so the
// walk after the drain sends the referrer again; in the other order its record went out after its
// target's and already named the new copy, and the walk sends nothing more of it. Either way the
// mirror's member names the mirror's copy of its target. Each device goes from the collection in
// question on, so that the first device's first turn of the drain holds its member whatever the
// rows before it write (the two devices' turns take their turns).
TEST_F(Backlog, AMemberSentAgainBeforeWhatItNamesIsSentAgainOnceThatHasGone) {
  dev("mox0").mboConfigIs("across", 0x70, dev("mox1").setClearGpo("sc0"));
  pump();
  ASSERT_TRUE(equal());
  auto const resend = [&](char const* first, char const* second) {
    uint64_t const records = a->out()->records();
    backedUp([&] {
      for (char const* name : {first, second}) {
        Ptr<Kiv::StreamAdapter> const sa = dev(name).kivNboAttrLogSa(a->out());
        bool const referrer = std::string_view(name) == "mox0";
        a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false,
                                  referrer ? MoxConfig::kMboConfig : MoxConfig::kSetClearGpo);
      }
    });
    EXPECT_TRUE(equal());
    Ptr<MboConfig> const m = mdev("mox0").mboConfig("across");
    EXPECT_TRUE(m && m->reset().ptr() == mdev("mox1").setClearGpo("sc0").ptr());
    return a->out()->records() - records;
  };
  uint64_t const referrerFirst = resend("mox0", "mox1");
  uint64_t const targetFirst = resend("mox1", "mox0");
  EXPECT_GT(referrerFirst, targetFirst) << "the member that went out before its target was not sent again";
  EXPECT_EQ(resend("mox0", "mox1"), referrerFirst);
  EXPECT_EQ(resend("mox1", "mox0"), targetFirst);
}

// A collection sent whole goes on past a member that waits for an entity the peer does not know
// (an outside sensor not on the log yet): the other members arrive, and so do members changed
// meanwhile; the held ones follow once their targets are there, and only then the end marker.
TEST_F(Backlog, ACollectionSentWholeGoesOnPastAMemberThatWaitsForItsTarget) {
  namespace Temp = Environment::Temperature;
  Ptr<MoxStatus> s = status->moxStatus("mox0");
  std::vector<Ptr<Temp::TempSensorStatus>> waiting, known;
  for (int i = 0; i < 4; ++i) {
    waiting.push_back(new Temp::TempSensorStatus("waits" + std::to_string(i)));
    known.push_back(new Temp::TempSensorStatus("known" + std::to_string(i)));
    s->tempSensorEnvStatusIs(waiting.back());
    s->tempSensorEnvStatusIs(known.back());
  }
  auto [c, m] = AttrLogConnection::socketPair();
  for (auto const& k : known) c->mount(k);
  c->mount(status);
  KivTest::pump(*c, *m);
  EXPECT_EQ(m->recordErrors(), 0u) << m->lastRecordError().c_str();
  Ptr<Status> const ms = mirrorOf<Status>(*m, "status");
  ASSERT_TRUE(ms);
  Ptr<MoxStatus> const mm = ms->moxStatus("mox0");
  ASSERT_TRUE(mm);
  for (auto const& k : known) EXPECT_TRUE(mm->tempSensorEnvStatus(k->name())) << k->name().c_str();
  for (auto const& w : waiting) EXPECT_FALSE(mm->tempSensorEnvStatus(w->name())) << w->name().c_str();
  // A member added while the held ones wait goes too.
  Ptr<Temp::TempSensorStatus> later = new Temp::TempSensorStatus("later");
  c->mount(later);
  s->tempSensorEnvStatusIs(later);
  KivTest::pump(*c, *m);
  EXPECT_TRUE(mm->tempSensorEnvStatus(later->name()));
  for (auto const& w : waiting) c->mount(w);
  KivTest::pump(*c, *m);
  for (auto const& w : waiting) EXPECT_TRUE(mm->tempSensorEnvStatus(w->name())) << w->name().c_str();
  EXPECT_FALSE(c->demux()->hasDeferredOutput());
  EXPECT_TRUE(HwTest::treesEqual(*status, *ms));
}

// A walk stopped for room again and again (a socket of a few KiB read in bursts, more members
// than a drain's turn takes), with members held back among those that go: whatever the output's
// limit, each member goes once. The held ones wait, and the end marker with them, until their
// targets are there.
TEST(CollectionWalk, AWalkStoppedForRoomAmongHeldMembersSendsEachMemberOnce) {
  namespace Temp = Environment::Temperature;
  for (std::size_t limit : {std::size_t(0), std::size_t(64), std::size_t(300), std::size_t(1000), std::size_t(5000)}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    Ptr<Status> const st = new Status("st");
    Ptr<MoxStatus> const s = st->moxStatusIs("moxA");
    std::vector<Ptr<Temp::TempSensorStatus>> waiting, known;
    for (int i = 0; i < 300; ++i) {
      // Every seventh member names a sensor the peer does not know yet, the others known ones.
      auto& list = i % 7 == 3 ? waiting : known;
      list.push_back(new Temp::TempSensorStatus("sensor" + std::to_string(1000 + i)));
      s->tempSensorEnvStatusIs(list.back());
    }
    HwTest::RecordTap tap;
    for (auto const& k : known) tap.end->mount(k);
    tap.frames();
    if (limit != 0) HwTest::narrow(*tap.end, limit);
    tap.end->mount(st);
    uint64_t id = 0;  // the member's adapter is made when the walk reaches it
    std::map<std::vector<uint8_t>, int> sent;
    int begins = 0, ends = 0;
    auto const take = [&] {
      for (int burst = 0; burst < 3; ++burst) {
        std::vector<HwTest::Frame> const frames = tap.frames();
        if (Ptr<Kiv::Entity::KivNboAttrLogSa> const sa = id ? nullptr : s->kivNboAttrLogSa(tap.end->out())) {
          id = sa->entityId();
        }
        for (HwTest::Frame const& f : frames) {
          if (f.entity != id || f.attr != MoxStatus::kTempSensorEnvStatus) continue;
          if (f.kind == 2) ++sent[f.payload];
          if (f.kind == 3 && f.markerType == 0) ++begins;
          if (f.kind == 3 && f.markerType == 2) ++ends;
        }
      }
    };
    take();
    EXPECT_EQ(sent.size(), known.size());
    for (auto const& [payload, n] : sent) EXPECT_EQ(n, 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 0);
    for (auto const& w : waiting) tap.end->mount(w);
    take();
    EXPECT_EQ(sent.size(), known.size() + waiting.size());
    for (auto const& [payload, n] : sent) EXPECT_EQ(n, 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(tap.end->demux()->hasDeferredOutput());
  }
}

// A device whose constructor argument names an entity away on another connection is announced
// again when that entity comes back, and the mirror makes it anew, with none of what it held.
// What below it still owed its state (a member just made, its blocks not sent yet) waits until
// the device's state has named it again: sent before, its records would name entities the
// mirror no longer has.
TEST_F(Backlog, WhatIsBelowAMemberAnnouncedAgainWaitsUntilTheMemberNamesItAgain) {
  auto [c, m] = AttrLogConnection::socketPair();
  Ptr<MoxStatus> s = status->moxStatus("mox0");
  ASSERT_EQ(dev("mox0").status(), s);
  s->kivNboAttrLogSa(a->out())->doRemountSelf(c->out());
  c->mount(s);
  KivTest::pump(*c, *m);
  pump();
  Ptr<MoxConfig> const before = mconfig->moxConfig("mox0");
  // The member's record goes out at once; its state waits for the drain. Then the status comes
  // back, and what refers into it here goes out again at once, the device's member record with it.
  Ptr<UserFpgaConfig> const fpga = dev("mox0").userFpgaConfigIs("fpga9", 0x10, 0x14, 7);
  fpga->errorBlockIs("error")->errorResetIs(dev("mox0").registerGpo("rg1"));
  fpga->statusBlockIs("status", 0x40)->statusGpoIs("k1", dev("mox0").registerGpo("rg0"));
  s->kivNboAttrLogSa(c->out())->doRemountSelf(a->out());
  a->mount(s);
  // A record naming what is below it meanwhile waits too: the entity it names is not announced
  // by a record of its own (the mirror still holds its id, or will hold it again).
  dev("mox1").setClearGpoIs("scBelow", dev("mox0").fpgaProgrammer("prog0")->ham(), 0x90, 3);
  pump();
  EXPECT_NE(mconfig->moxConfig("mox0"), before) << "the mirror kept its copy: nothing was made anew";
  EXPECT_TRUE(equal());
}

// A reference to an entity of a device away on another connection waits there; when that entity
// leaves its tree, the reference is one to no entity, and goes out as such at once.
TEST_F(Backlog, AReferenceWaitingForAnEntityAwayGoesOutAsNoneOnceThatEntityIsGone) {
  auto [c, m] = AttrLogConnection::socketPair();
  Ptr<MoxConfig> d = config->moxConfig("mox1");
  d->kivNboAttrLogSa(a->out())->doRemountSelf(c->out());
  c->mount(d);
  KivTest::pump(*c, *m);
  pump();
  Ptr<Cfp2Config> const cfp = dev("mox0").cfp2Config("cfp20");
  cfp->interruptBlockBitIs(dev("mox0").interruptBlockBit("irq0"));
  pump();
  Ptr<Cfp2Config> const mcfp = mdev("mox0").cfp2Config("cfp20");
  ASSERT_TRUE(mcfp->interruptBlockBit());
  cfp->interruptBlockBitIs(d->interruptBlockBit("irq1"));
  pump();
  EXPECT_EQ(a->demux()->parkedAdapters(), 1u) << "the record did not wait";
  EXPECT_TRUE(mcfp->interruptBlockBit() && mcfp->interruptBlockBit()->name() == Kiv::Name("irq0"));
  d->interruptBlockBitDel("irq1");
  EXPECT_TRUE(a->wantsWrite()) << "nothing is owed on the log";
  pump();
  KivTest::pump(*c, *m);
  EXPECT_FALSE(mcfp->interruptBlockBit());
  EXPECT_EQ(a->demux()->parkedAdapters(), 0u);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
}

// A device moves onto a second connection (the mirror on the first keeps its copy), then is named on
// the first again and announced there by a fresh adapter: the mirror makes it anew, and a reference
// into it that went out before it left is sent again, naming the new copy.
TEST_F(Backlog, AReferenceIntoADeviceAnnouncedAnewAfterARemountIsSentAgain) {
  auto [c, m] = AttrLogConnection::socketPair();
  Ptr<MoxConfig> d = config->moxConfig("mox1");
  Ptr<Cfp2Config> const cfp = dev("mox0").cfp2Config("cfp20");
  cfp->interruptBlockBitIs(d->interruptBlockBit("irq1"));
  pump();
  Ptr<Cfp2Config> const mcfp = mdev("mox0").cfp2Config("cfp20");
  ASSERT_TRUE(mcfp->interruptBlockBit());
  d->kivNboAttrLogSa(a->out())->doRemountSelf(c->out());
  c->mount(d);
  KivTest::pump(*c, *m);
  pump();
  Ptr<MoxConfig> const before(&mdev("mox1"));
  Kiv::KivType const* t = config->fwkType();
  t->childAttrLogIs(Ptr<Kiv::KivAttr const>(t->attribute(d->parentAttrId())), Ptr<Kiv::PtrInterface>(d.ptr()),
                    a->out());
  pump();
  ASSERT_NE(&mdev("mox1"), before.ptr()) << "the mirror kept its copy";
  EXPECT_EQ(mcfp->interruptBlockBit().ptr(), mdev("mox1").interruptBlockBit("irq1").ptr());
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
}

// A device's single child is sent again while a walk that sends again what refers into statuses
// announced again is still owed (the drain stopped with others in line). The record's commit runs
// that walk, which announces the device again: its whole state is owed from then on, the single
// child's record with it, since the child waits for the device to name it again. Its changes reach
// the mirror once it has.
TEST_F(Backlog, ASingleChildSentAgainWhileItsParentIsAnnouncedAgainIsNamedAgainAfterwards) {
  a->bufferLimitIs(0);
  // The device's status announced again in the drain; the walk of what refers into it waits for
  // the drain's line, which a long text keeps from emptying.
  status->moxStatusNotify("mox0");
  for (char const* d : {"mox0", "mox1"}) {
    for (char const* r : {"rail0", "rail1"}) dev(d).voltageRailBlock(r)->descriptionIs(std::string(1000000, 't'));
  }
  a->bufferLimitIs(4096);
  a->demux()->drain();
  ASSERT_TRUE(a->demux()->hasDeferredOutput());
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  // The device's record of its driver's settings, written at once, outside the drain.
  Ptr<DriverConfig> const driver = dev("mox0").driverConfig();
  auto* const sa = dynamic_cast<Kiv::AttrLog::Adapter*>(dev("mox0").kivNboAttrLogSa(a->out()).ptr());
  ASSERT_TRUE(driver && sa);
  sa->onChange(driver->parentAttrId(), nullptr);
  ASSERT_TRUE(driver->kivNboAttrLogSa(a->out())->kivAwaitsParent()) << "the device was not announced again";
  driver->acLossInterruptMaskIs(3, 0xd58e3a9f);
  pump();
  EXPECT_EQ(mdev("mox0").driverConfig()->acLossInterruptMask(3), 0xd58e3a9fu);
  EXPECT_TRUE(equal());
}

// Changes an application makes on the mirror while a peer's record is applied are the mirror's
// own: they reach the source. Only the echo of the record is held back.
TEST_F(Backlog, ChangesMadeWhileARecordIsAppliedReachThePeer) {
  struct Follower : MoxConfig::Notifiee {
    void onRevisionRegisterOffset() override {
      if (auto d = notifier()) d->scratchRegisterOffsetIs(d->revisionRegisterOffset() + 0x999);
    }
  };
  auto f = HwMoxTest::linkReactor<Follower>(mconfig->moxConfig("mox0"));
  dev("mox0").revisionRegisterOffsetIs(0x10);
  pump();
  EXPECT_EQ(dev("mox0").scratchRegisterOffset(), 0x10u + 0x999);
  EXPECT_EQ(mdev("mox0").revisionRegisterOffset(), 0x10u);
  EXPECT_TRUE(equal());
  // The same through the backlog.
  backedUp([&] { dev("mox0").revisionRegisterOffsetIs(0x20); }, 300);
  EXPECT_EQ(dev("mox0").scratchRegisterOffset(), 0x20u + 0x999);
  EXPECT_TRUE(equal());
}

// A member made locally while the peer resends the collection is kept and sent: after the end
// marker both ends hold the same members.
TEST_F(Backlog, AMemberMadeOnTheMirrorDuringThePeersResendIsKeptAndSent) {
  MoxConfig& d = dev("mox0");
  for (int i = 0; i < 1000; ++i) d.flashRateIs("many" + std::to_string(i), static_cast<uint32_t>(i));
  pump();
  // Socket buffers at their smallest, so that the resend below cannot go out in one piece.
  int const small = 1;
  ::setsockopt(a->writeDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ::setsockopt(b->readDescriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  // The source resends flashRate whole; the mirror reads the begin marker and a few members.
  auto sa = Kiv::ptr_cast<Kiv::AttrLog::Adapter>(d.kivNboAttrLogSa(a->out()));
  a->bufferLimitIs(0);
  Ptr<Kiv::NboAttrLog::FlowOut> st =
      a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, Kiv::StreamAdapter::kNoStart);
  auto* f = static_cast<Kiv::AttrLog::FlowOut*>(st.ptr());
  f->syncedIs(sa->plan().index(sa->plan().row(MoxConfig::kFlashRate)), false);
  f->attrIdIs(MoxConfig::kFlashRate);
  a->bufferLimitIs(200);
  a->demux()->drain();
  a->flush();
  b->readable();
  ASSERT_TRUE(a->demux()->hasDeferredOutput());
  mdev("mox0").flashRateIs("local", 0x123);
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  pump();
  ASSERT_TRUE(d.flashRate("local"));
  EXPECT_TRUE(mdev("mox0").flashRate("local"));
  EXPECT_EQ(d.flashRate("local")->offset(), 0x123u);
  EXPECT_TRUE(equal());
}

// Members the mirror made itself, under ids it gave, reach the source; a resend of their
// collection from the source names them by those ids, and the mirror takes the records as naming
// the members it holds: no error, nothing made again, and both trees end equal.
TEST_F(Backlog, AResendNamesTheMembersTheMirrorMadeByTheIdsTheMirrorGave) {
  for (int i = 0; i < 3; ++i) mdev("mox0").flashRateIs("local" + std::to_string(i), 0x120 + i);
  pump();
  ASSERT_TRUE(equal());
  ASSERT_TRUE(dev("mox0").flashRate("local0"));
  Ptr<FlashRate> const kept = mdev("mox0").flashRate("local1");
  dev("mox0").flashRateIs("later", 0x200);
  MoxConfig& d = dev("mox0");
  auto sa = Kiv::ptr_cast<Kiv::AttrLog::Adapter>(d.kivNboAttrLogSa(a->out()));
  a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, MoxConfig::kFlashRate);
  pump();
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
  EXPECT_EQ(mdev("mox0").flashRate("local1"), kept) << "the mirror's own member was made again";
  EXPECT_TRUE(equal());
}

// A plain value written at once keeps its adapter in the steady state, in which its next change
// asks only the log and the tree. Each fact of the adapter's own that the state stands for gives
// it up where it changes: the change after it is written at once, owed, or neither, as the gate
// says for that fact, and what is owed arrives in order; once the fact is back, changes go at once
// again.
TEST_F(Backlog, EachFactTheSteadyPathAsksIsAskedAtEachChangeOrGivesTheStateUp) {
  using Kiv::StreamAdapter;
  enum class Then { kAtOnce, kOwed, kNothing };
  struct Case {
    char const* what;
    std::function<void(StreamAdapter&)> set, unset;
    Then then;
    // One of the facts the state stands for, given up where it changes; the flag word and what
    // the log and the tree say are asked at every change, the state kept.
    bool givesUp = false;
  };
  StreamAdapter::IsActiveAnchor applying;
  Kiv::StreamAdapter::Kiv_BitSet given = 0;
  auto const flag = [](Kiv::StreamAdapter::Kiv_BitSet f, bool on) {
    return [f, on](StreamAdapter& sa) { sa.flagIs(f, on); };
  };
  std::vector<Case> const cases = {
      {"applying a peer's record", [&](StreamAdapter& sa) { applying.telIs(&sa); },
       [&](StreamAdapter&) { applying.telIs(nullptr); }, Then::kNothing},
      {"suppressed", flag(StreamAdapter::kSuppressed, true), flag(StreamAdapter::kSuppressed, false), Then::kNothing},
      {"held by the message channel", [](StreamAdapter& sa) { sa.notificationDisabledDueToMsgChannelIs(true); },
       [](StreamAdapter& sa) { sa.notificationDisabledDueToMsgChannelIs(false); }, Then::kNothing},
      {"filtered", flag(StreamAdapter::kFiltered, true), flag(StreamAdapter::kFiltered, false), Then::kNothing},
      {"not wanting notifications", flag(StreamAdapter::kWantsNotifications, false),
       flag(StreamAdapter::kWantsNotifications, true), Then::kNothing},
      {"read-only (the change is refused)", flag(StreamAdapter::kReadOnly, true),
       flag(StreamAdapter::kReadOnly, false), Then::kNothing},
      {"flags handed down that filter it",
       [&](StreamAdapter& sa) {
         given = sa.kiv_bitSet();
         sa.notificationFlagsIs(given | StreamAdapter::kFiltered);
       },
       [&](StreamAdapter& sa) { sa.notificationFlagsIs(given); }, Then::kNothing},
      {"out of direct mode", flag(StreamAdapter::kDirect, false), flag(StreamAdapter::kDirect, true), Then::kAtOnce},
      {"its drain running", flag(StreamAdapter::kDraining, true), flag(StreamAdapter::kDraining, false),
       Then::kAtOnce},
      {"flow-out state waiting",
       [&](StreamAdapter& sa) {
         a->demux()->createFlowOut(Ptr<StreamAdapter>(&sa), Kiv::ConnectDesc(), false, StreamAdapter::kNoStart);
       },
       [](StreamAdapter&) {}, Then::kOwed, true},
      {"no longer announced (what is above it was announced again)",
       [](StreamAdapter& sa) { sa.kivAwaitsParentIs(); }, [](StreamAdapter& sa) { sa.kivAnnouncedIs(true); },
       Then::kOwed, true},
      // The reactor base's own setter, past the adapter's: the flag word is asked all the same.
      {"filtered through the reactor base's flag word",
       [](StreamAdapter& sa) { sa.kiv_bitSetIs(sa.kiv_bitSet() | StreamAdapter::kFiltered); },
       [](StreamAdapter& sa) { sa.kiv_bitSetIs(sa.kiv_bitSet() & ~StreamAdapter::kFiltered); }, Then::kNothing},
      {"read-only through the reactor base's flag word",
       [](StreamAdapter& sa) { sa.kiv_bitSetIs(sa.kiv_bitSet() | StreamAdapter::kReadOnly); },
       [](StreamAdapter& sa) { sa.kiv_bitSetIs(sa.kiv_bitSet() & ~StreamAdapter::kReadOnly); }, Then::kNothing},
      {"the log full", [&](StreamAdapter&) { a->bufferLimitIs(0); },
       [&](StreamAdapter&) { a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit); }, Then::kOwed},
  };
  Ptr<FlashRate> const fr = dev("mox0").flashRate("fr0");
  Ptr<FlashRate> const mfr = mdev("mox0").flashRate("fr0");
  ASSERT_TRUE(fr && mfr);
  Ptr<StreamAdapter> const sa = fr->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(sa);
  double v = 100.0;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t records = a->out()->records();
    fr->rateIs(v += 1.0);
    ASSERT_EQ(a->out()->records(), records + 1);
    ASSERT_NE(sa->kivSteady(), 0);
    double const before = v;
    c.set(*sa);
    EXPECT_EQ(sa->kivSteady() == 0, c.givesUp);
    records = a->out()->records();
    fr->rateIs(v += 1.0);
    EXPECT_EQ(a->out()->records(), records + (c.then == Then::kAtOnce ? 1 : 0));
    // A change owed is kept in order with what follows it while the fact stands.
    if (c.then == Then::kOwed) fr->rateIs(v += 1.0);
    c.unset(*sa);
    pump();
    EXPECT_EQ(mfr->rate(), c.then == Then::kNothing ? before : v);
    records = a->out()->records();
    fr->rateIs(v += 1.0);
    EXPECT_EQ(a->out()->records(), records + 1) << "not at once once the fact is back";
    pump();
    EXPECT_EQ(mfr->rate(), v);
    EXPECT_TRUE(equal());
  }
  // Two values of one entity changed in turn take the state over from each other, and each goes
  // at once.
  MoxConfig& d = dev("mox1");
  uint64_t const records = a->out()->records();
  for (uint32_t i = 0; i < 4; ++i) {
    d.scratchRegisterOffsetIs(0x700 + i);
    d.revisionRegisterOffsetIs(0x800 + i);
  }
  EXPECT_EQ(a->out()->records(), records + 8);
  pump();
  EXPECT_EQ(mdev("mox1").scratchRegisterOffset(), 0x703u);
  EXPECT_EQ(mdev("mox1").revisionRegisterOffset(), 0x803u);
  EXPECT_TRUE(equal());
}

// A walk of a collection that stops for room keeps what it found of each member, and goes on with it
// only while the collection is as it was: members removed, or removed and made again with other
// arguments, between two turns of the drain reach the peer as they are when their turn comes.
TEST(CollectionWalk, AWalkStoppedForRoomSendsTheMembersAsTheyAreWhenItGoesOn) {
  struct Change {
    char const* what;
    std::function<void(MoxConfig&, std::string const&)> change;
  };
  Change const changes[] = {
      {"each member made again with another offset",
       [](MoxConfig& d, std::string const& name) {
         uint32_t const off = d.flashRate(name)->offset();
         d.flashRateDel(name);
         d.flashRateIs(name, off + 0x1000);
       }},
      {"every other member removed",
       [](MoxConfig& d, std::string const& name) {
         if (name.back() % 2 == 0) d.flashRateDel(name);
       }},
      {"a member made besides each", [](MoxConfig& d, std::string const& name) { d.flashRateIs(name + "x", 7); }},
  };
  for (Change const& c : changes) {
    SCOPED_TRACE(c.what);
    Ptr<AttrLogConnection> a, b;
    std::tie(a, b) = AttrLogConnection::socketPair();
    Ptr<Config> const config = new Config("config");
    HwMoxTest::buildTree(*config, nullptr, 1, 2);
    MoxConfig& d = *config->moxConfig("mox0");
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
      names.push_back("rate" + std::to_string(i));
      d.flashRateIs(names.back(), 0x10 + i);
    }
    // Turns through a small buffer and a small socket, until the walk of the rates has stopped part
    // way (the peer reads only between the turns).
    HwTest::narrow(*a, 400);
    a->mount(config);
    auto const stopped = [&] {
      auto const sa = Kiv::ptr_cast<Kiv::AttrLog::Adapter>(d.kivNboAttrLogSa(a->out()));
      Kiv::AttrLog::FlowOut const* const st = sa ? sa->flowOut() : nullptr;
      return st && st->bookmarkAt(sa->plan().index(sa->plan().row(MoxConfig::kFlashRate)));
    };
    for (int turn = 0; turn < 10000 && !stopped(); ++turn) {
      a->writable();
      b->readable();
    }
    ASSERT_TRUE(stopped()) << "the walk of the rates stopped for room";
    for (std::string const& name : names) c.change(d, name);
    a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
    KivTest::pump(*a, *b);
    Ptr<Config> const mirror = mirrorOf<Config>(*b, "config");
    ASSERT_TRUE(mirror) << b->lastRecordError().c_str();
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
    EXPECT_FALSE(a->demux()->hasDeferredOutput());
    EXPECT_TRUE(HwTest::treesEqual(*config, *mirror));
  }
}

// The steady path asks one comparison of the stage with the connection's quick end for the log
// being open, below its limit and with the room the record takes, and its commit asks nothing of
// the flush mark: a record of the quick room committed there stays below it. Wherever the buffer's
// start, limit or mark moves (sends that fill the descriptor and move the rest to the buffer's
// front, a limit lowered below what waits, a close), the quick end promises no more than holds: the
// changes go at once until the buffer reaches its limit and are owed from there, a change made
// while the limit is below what waits is owed, and what is owed arrives once there is room.
TEST_F(Backlog, TheSteadyPathWritesOnlyIntoTheRoomTheBufferHas) {
  Ptr<FlashRate> const fr = dev("mox0").flashRate("fr0");
  Ptr<FlashRate> const mfr = mdev("mox0").flashRate("fr0");
  ASSERT_TRUE(fr && mfr);
  Ptr<Kiv::StreamAdapter> const sa = fr->kivNboAttrLogSa(a->out());
  auto const holds = [this](char const* when) {
    SCOPED_TRACE(when);
    Kiv::ByteBuffer const& stage = a->kivStage();
    if (stage.size() >= a->quickEnd()) return;
    EXPECT_FALSE(a->closed());
    EXPECT_GT(a->freeSpace(), 0u);
    EXPECT_GE(stage.capacity() - stage.size(), Kiv::ByteConnection::kQuickRoom);
    std::size_t const staged = stage.size() - a->kivCommitted();
    EXPECT_LT(a->buffered() + staged + Kiv::ByteConnection::kQuickRoom, a->flushAt());
  };
  double v = 100.0;
  fr->rateIs(v += 1.0);
  ASSERT_NE(sa->kivSteady(), 0);
  holds("one change");
  // The peer reads nothing: the descriptor fills, and the changes go at once until the limit (one
  // well below what the buffer will have allocated).
  a->bufferLimitIs(200000);
  uint64_t records = a->out()->records();
  for (;;) {
    fr->rateIs(v += 1.0);
    if (a->out()->records() != ++records) break;
    holds("the descriptor full");
  }
  EXPECT_LT(a->buffered(), a->bufferLimit() + Kiv::ByteConnection::kQuickRoom);
  EXPECT_TRUE(a->demux()->hasDeferredOutput());
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  pump();
  EXPECT_EQ(mfr->rate(), v);
  fr->rateIs(v += 1.0);  // at once again, and steady
  ASSERT_NE(sa->kivSteady(), 0);
  // Some waiting, then a limit below it: the next change is owed.
  while (a->buffered() < 2 * Kiv::ByteConnection::kFlushMark) fr->rateIs(v += 1.0);
  a->bufferLimitIs(a->buffered() / 2);
  holds("the limit below what waits");
  records = a->out()->records();
  fr->rateIs(v += 1.0);
  EXPECT_EQ(a->out()->records(), records);
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  holds("the limit raised");
  pump();
  EXPECT_EQ(mfr->rate(), v);
  EXPECT_TRUE(equal());
  a->close("done");
  EXPECT_EQ(a->quickEnd(), 0u);
  records = a->out()->records();
  fr->rateIs(v += 1.0);
  EXPECT_EQ(a->out()->records(), records);
}

// Taken out of its tree (its device deletes it while something still holds it), an entity whose
// changes went at once writes nothing more: the tree is asked at every change.
TEST_F(Backlog, AnEntityTakenOutOfItsTreeWritesNothingMoreFromTheSteadyState) {
  Ptr<FlashRate> const fr = dev("mox0").flashRate("fr1");
  ASSERT_TRUE(fr);
  fr->rateIs(3.5);
  ASSERT_NE(fr->kivNboAttrLogSa(a->out())->kivSteady(), 0);
  Ptr<FlashRate> const kept = dev("mox0").flashRateDel("fr1");
  ASSERT_EQ(kept, fr);
  uint64_t const records = a->out()->records();
  fr->rateIs(4.5);
  EXPECT_EQ(a->out()->records(), records);
  pump();
  EXPECT_FALSE(mdev("mox0").flashRate("fr1"));
  EXPECT_TRUE(equal());
}

// What a sender owes for members made and removed before the peer heard of them stays bounded by
// the tree, however many there were.
TEST_F(Backlog, OwedStateOfMembersMadeAndRemovedUnheardStaysBounded) {
  MoxConfig& d = dev("mox0");
  a->bufferLimitIs(0);
  for (int i = 0; i < 5000; ++i) {
    std::string const name = "gone" + std::to_string(i);
    d.flashRateIs(name, static_cast<uint32_t>(i));
    d.flashRateDel(name);
  }
  auto sa = Kiv::ptr_cast<Kiv::AttrLog::Adapter>(d.kivNboAttrLogSa(a->out()));
  ASSERT_TRUE(sa && sa->flowOut());
  Kiv::AttrLog::Row const* row = sa->plan().row(MoxConfig::kFlashRate);
  EXPECT_LE(sa->flowOut()->dirtyKeys(sa->plan().index(row)).size(), 1u);
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  pump();
  EXPECT_TRUE(equal());
}

// A value the peer would refuse is not written: the sender reports it and goes on with the rest.
TEST_F(Backlog, AValueThePeerWouldRefuseIsReportedAndHoldsBackNothing) {
  struct Case {
    char const* what;
    std::function<void()> change;
  };
  Case const cases[] = {
      {"a reset cause above 7", [&] { status->moxStatus("mox0")->resetCauseIs(MoxStatusResetCause(8)); }},
      {"an accelerator id above 0x7f",
       [&] {
         dev("mox0").cfp2Config("cfp20")->mdioAhamDescIs("mdio", Hardware::TolbusAccelId(0x80),
                                                         Hardware::Mdio::BusId(1), Hardware::Mdio::PortAddr(2));
       }},
  };
  uint32_t rev = 100;
  for (bool full : {false, true}) {
    for (Case const& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(full ? "log full" : "room");
      uint64_t const errors = a->sendErrors();
      if (full) a->bufferLimitIs(0);
      c.change();
      status->moxStatus("mox0")->firmwareRevIs(++rev);
      dev("mox0").scratchRegisterOffsetIs(rev);
      a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
      pump();
      EXPECT_EQ(a->sendErrors(), errors + 1) << a->lastSendError().c_str();
      EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
      EXPECT_EQ(mstatus->moxStatus("mox0")->firmwareRev(), rev);
      EXPECT_EQ(mdev("mox0").scratchRegisterOffset(), rev);
      EXPECT_FALSE(a->demux()->hasDeferredOutput());
    }
    status->moxStatus("mox0")->resetCauseIs(MoxStatusResetCause(0));
    dev("mox0").cfp2Config("cfp20")->mdioAhamDescDel();
    pump();
  }
}

// A reactor on the mirror that deletes the parent when it hears a member go, while a record
// makes that member again with other arguments: the member is made on the parent that is still
// held, nothing is used after it is freed, and the connection goes on.
TEST_F(Backlog, AReactorThatDeletesTheParentWhileAMemberIsMadeAgainFreesNothingInUse) {
  struct Dropper : MoxConfig::Notifiee {
    Ptr<Config> root;
    void onFlashRate(Kiv::Name name) override {
      Ptr<MoxConfig> d = notifier();
      if (root && d && !d->flashRate(name)) {
        Ptr<Config> r = std::move(root);
        r->moxConfigDel(d->name());
      }
    }
  };
  Ptr<MoxConfig> held = mconfig->moxConfig("mox1");
  auto r = HwMoxTest::linkWeakReactor<Dropper>(held);
  r->root = mconfig;
  held = nullptr;
  backedUp([&] {
    MoxConfig& d = dev("mox1");
    d.flashRateDel("fr0");
    d.flashRateIs("fr0", 0x4242);
  });
  EXPECT_FALSE(mconfig->moxConfig("mox1"));
  // The connection goes on (records for what the application deleted are refused, one by one).
  dev("mox0").scratchRegisterOffsetIs(0x5151);
  pump();
  EXPECT_EQ(mdev("mox0").scratchRegisterOffset(), 0x5151u);
}

// A device and its status moved onto a second connection (the device announced before its
// status) and back: each mirror ends with the device as the source has it, nothing of it left
// behind on the log it left.
TEST_F(Backlog, ADeviceRemountedOntoASecondConnectionAndBackEndsEqual) {
  auto [c, m] = AttrLogConnection::socketPair();
  Ptr<MoxConfig> d = config->moxConfig("mox1");
  Ptr<MoxStatus> s = status->moxStatus("mox1");
  auto orphan = [](AttrLogConnection& conn, char const* name, Kiv::KivType const* type) -> Ptr<Kiv::Entity> {
    for (auto const& e : conn.orphans()) {
      if (e->name() == Kiv::Name(name) && e->fwkType() == type) return e;
    }
    return nullptr;
  };
  s->kivNboAttrLogSa(a->out())->doRemountSelf(c->out());
  d->kivNboAttrLogSa(a->out())->doRemountSelf(c->out());
  c->mount(d);
  d->scratchRegisterOffsetIs(0x2222);
  KivTest::pump(*c, *m);
  c->mount(s);
  s->firmwareRevIs(0x33);
  KivTest::pump(*c, *m);
  EXPECT_EQ(m->recordErrors(), 0u) << m->lastRecordError().c_str();
  auto md = Kiv::ptr_cast<MoxConfig>(orphan(*m, "mox1", MoxConfig::_fwkType()));
  auto ms = Kiv::ptr_cast<MoxStatus>(orphan(*m, "mox1", MoxStatus::_fwkType()));
  ASSERT_TRUE(md && ms) << m->lastRecordError().c_str();
  EXPECT_EQ(md->status(), ms);
  EXPECT_EQ(md->scratchRegisterOffset(), 0x2222u);
  EXPECT_EQ(ms->firmwareRev(), 0x33u);
  EXPECT_EQ(md->fpgaProgrammer("prog0")->ham()->offset(), d->fpgaProgrammer("prog0")->ham()->offset());
  // Nothing of the device is left on the first log, the programmers' methods included.
  for (auto it = d->fpgaProgrammerIter(); it; ++it) {
    EXPECT_FALSE(it->kivNboAttrLogSa(a->out())) << it->fullName().c_str();
    EXPECT_FALSE(it->ham()->kivNboAttrLogSa(a->out())) << it->ham()->fullName().c_str();
  }
  // And back: the first mirror's copies follow again, where they stand in its trees.
  d->kivNboAttrLogSa(c->out())->doRemountSelf(a->out());
  s->kivNboAttrLogSa(c->out())->doRemountSelf(a->out());
  a->mount(d);
  a->mount(s);
  d->scratchRegisterOffsetIs(0x4444);
  d->fpgaProgrammerDel("prog1");
  d->fpgaProgrammerIs("prog1", "progHam1", Fru::HamType::plain, d->ham(), 0x1007, 0x100, "fpga.bin");
  pump();
  EXPECT_TRUE(equal());
  EXPECT_TRUE(orphan(*b, "mox1", MoxConfig::_fwkType()) == nullptr);
}

// An entity taken out of its tree while something still refers to it is in no tree a new peer
// can be told of: a record names it as no entity (nothing is announced that the peer could not
// make, no error on either end).
TEST_F(Backlog, AReferenceToAnEntityOutOfItsTreeWaitsOnANewConnection) {
  Ptr<Hardware::RegisterGpo> other = dev("mox1").registerGpo("rg0");
  dev("mox0").modeControlBlock()->driveResetsGpoIs(other);
  pump();
  config->moxConfigDel("mox1");
  pump();
  auto [c, m] = AttrLogConnection::socketPair();
  c->mount(status);
  c->mount(config);
  KivTest::pump(*c, *m);
  EXPECT_EQ(m->recordErrors(), 0u) << m->lastRecordError().c_str();
  EXPECT_EQ(c->recordErrors(), 0u) << c->lastRecordError().c_str();
  Ptr<Config> fresh = mirrorOf<Config>(*m, "config");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(m->orphans().size(), 2u);
  ASSERT_TRUE(fresh->moxConfig("mox0"));
  EXPECT_FALSE(fresh->moxConfig("mox0")->modeControlBlock()->driveResetsGpo());
  EXPECT_EQ(fresh->moxConfig("mox0")->scratchRegisterOffset(), dev("mox0").scratchRegisterOffset());
  EXPECT_FALSE(fresh->moxConfig("mox1"));
}

// A device away on another connection that a member's constructor argument here names is
// announced here again, with whatever refers into it; every member it sends that way hears its
// entity's later changes, however far the log has backed up.
TEST_F(Backlog, ADeviceAwayThatAMemberHereNamesSendsItsLaterChangesHereToo) {
  auto flip = [](Fru::ActiveType t) {
    return t == Fru::ActiveType::activeHigh ? Fru::ActiveType::activeLow : Fru::ActiveType::activeHigh;
  };
  int round = 0;
  for (std::size_t limit : {std::size_t(0), std::size_t(300), Kiv::ByteConnection::kDefaultBufferLimit}) {
    SCOPED_TRACE(limit);
    auto [c, m] = AttrLogConnection::socketPair();
    Ptr<MoxConfig> d = config->moxConfig("mox1");
    ASSERT_TRUE(d->kivNboAttrLogSa(a->out()));
    d->kivNboAttrLogSa(a->out())->doRemountSelf(c->out());
    c->mount(d);
    KivTest::pump(*c, *m);
    std::string const name = "rgAway" + std::to_string(round++);
    backedUp([&] { dev("mox0").registerGpoIs(Kiv::Name(name), d->ham(), 0x80, 2); }, limit);
    backedUp(
        [&] {
          for (auto it = d->setClearGpoIter(); it; ++it) it->activeTypeIs(flip(it->activeType()));
          for (auto it = d->registerGpoIter(); it; ++it) it->activeTypeIs(flip(it->activeType()));
          d->scratchRegisterOffsetIs(d->scratchRegisterOffset() + 1);
        },
        limit);
    KivTest::pump(*c, *m);
    EXPECT_TRUE(equal());
    // Back to the first connection alone.
    d->kivNboAttrLogSa(c->out())->doRemountSelf(nullptr);
    pump();
  }
}

// A member deleted while its device is away on a second connection, before the deletion went out
// there, keeps no name on that log: when the device comes back there, what still holds the member
// names no entity, as the source's tree does (its adapter there kept an id the peer's old copy had).
TEST_F(Backlog, AMemberDeletedWhileItsDeviceIsAwayNamesNoEntityWhenTheDeviceComesBack) {
  auto [c, m] = AttrLogConnection::socketPair();
  Ptr<MoxConfig> d = config->moxConfig("mox1");
  ASSERT_TRUE(d->mboConfig("mbo0") && d->mboConfig("mbo0")->reset() == d->setClearGpo("sc0"));
  d->kivNboAttrLogSa(a->out())->doRemountSelf(c->out());
  c->mount(d);
  KivTest::pump(*c, *m);
  c->bufferLimitIs(0);
  d->setClearGpoDel("sc0");
  // Back onto the first connection before the deletion went out on the second.
  d->kivNboAttrLogSa(c->out())->doRemountSelf(a->out());
  a->mount(d);
  c->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  pump();
  KivTest::pump(*c, *m);
  // And onto the second again: its state there is sent whole.
  d->kivNboAttrLogSa(a->out())->doRemountSelf(c->out());
  c->mount(d);
  KivTest::pump(*c, *m);
  EXPECT_EQ(m->recordErrors(), 0u) << m->lastRecordError().c_str();
  Ptr<MoxConfig> md;
  for (auto const& e : m->orphans()) {
    if (auto x = Kiv::ptr_cast<MoxConfig>(e); x && x->name() == Kiv::Name("mox1")) md = x;
  }
  ASSERT_TRUE(md);
  EXPECT_FALSE(md->setClearGpo("sc0"));
  ASSERT_TRUE(md->mboConfig("mbo0"));
  Ptr<Fru::Gpo> const reset = md->mboConfig("mbo0")->reset();
  EXPECT_TRUE(!reset || !reset->parent()) << reset->fullName().c_str();
}

}  // namespace
