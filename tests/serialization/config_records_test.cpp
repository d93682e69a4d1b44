// The records of the Config and MoxConfig adapters as a peer may send them: what is applied and how
// (an unknown enum kept, a member with other arguments made again, a wrapped record), and a table
// of malformed records, each refused with a clear error, applying nothing, the connection going on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <hwmox/model/HwMox.h>
#include <hwmox/serialization/device/MoxConfigAttrLog.h>
#include <hwmox/serialization/roots/ConfigAttrLog.h>
#include "tests/support/DeviceTree.h"
#include "tests/support/Gauge.h"
#include "tests/support/TreeEquality.h"
#include "tests/support/WireBytes.h"

namespace {

using Kiv::AttrLogConnection;
using Kiv::Ptr;
using namespace Hardware::Mox;
using Bytes = std::vector<uint8_t>;

using WireTest::cat;
using WireTest::text;
Bytes big(uint64_t v, int n) { return WireTest::be(v, n); }

class ConfigRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    std::tie(a, b) = AttrLogConnection::socketPair();
    config = new Config("config");
    device = config->moxConfigIs("mox0", nullptr);
    HwMoxTest::populateDevice(*device, 2);
    a->mount(sensor);  // an outside entity on the log, for the records that name one
    a->mount(config);
    KivTest::pump(*a, *b);
    for (auto const& e : b->orphans()) {
      if (auto* c = dynamic_cast<Config*>(e.ptr())) mirror = c;
    }
    ASSERT_TRUE(mirror);
    mirrorDevice = mirror->moxConfig("mox0");
    ASSERT_TRUE(mirrorDevice);
    id = device->kivNboAttrLogSa(a->out())->entityId();
    rootId = config->kivNboAttrLogSa(a->out())->entityId();
    hamId = device->ham()->kivNboAttrLogSa(a->out())->entityId();
    frId = device->flashRate("fr0")->kivNboAttrLogSa(a->out())->entityId();
    sensorId = sensor->kivNboAttrLogSa(a->out())->entityId();
  }

  // A record frame from a's end, as the peer of b, then b reads it.
  void deliver(uint64_t entity, int32_t attr, Bytes const& payload, uint32_t word = 0, bool variable = true,
               uint32_t fixed = 0) {
    Bytes body = cat({{2},
                      big(entity, 8),
                      big(uint32_t(attr), 4),
                      {uint8_t(variable ? 1 : 0)},
                      big(fixed, 4),
                      big(word, 4),
                      payload});
    Bytes frame = cat({big(body.size(), 4), body});
    ASSERT_EQ(::write(a->writeDescriptor(), frame.data(), frame.size()), ssize_t(frame.size()));
    b->readable();
  }
  // A new entity id of a's side (one the peer of b may give).
  uint64_t freshId() { return (uint64_t(0x7000 + next++) << 2) | 1; }
  Bytes flashRate(std::string const& name, uint32_t offset, uint64_t child) {
    return cat({text(name), big(offset, 4), big(child, 8)});
  }

  Ptr<AttrLogConnection> a, b;
  Ptr<Config> config, mirror;
  Ptr<MoxConfig> device, mirrorDevice;
  Ptr<Environment::Temperature::TempSensorConfig> sensor = new Environment::Temperature::TempSensorConfig("inlet");
  uint64_t id = 0, rootId = 0, hamId = 0, frId = 0, sensorId = 0;
  int next = 0;
};

TEST_F(ConfigRecords, ThePeersRecordsAreAppliedWithoutBeingSentBack) {
  uint64_t const sent = b->out()->records();
  deliver(id, MoxConfig::kScratchRegisterOffset, big(0x77, 4), 0, false, 4);
  EXPECT_EQ(mirrorDevice->scratchRegisterOffset(), 0x77u);
  uint64_t const child = freshId();
  deliver(id, MoxConfig::kFlashRate, flashRate("frNew", 0x300, child), 151);
  ASSERT_TRUE(mirrorDevice->flashRate("frNew"));
  EXPECT_EQ(mirrorDevice->flashRate("frNew")->kivNboAttrLogSa(b->out())->entityId(), child);
  // A member that exists with another offset is made again with the received one.
  uint64_t const again = freshId();
  deliver(id, MoxConfig::kFlashRate, flashRate("frNew", 0x310, again), 151);
  EXPECT_EQ(mirrorDevice->flashRate("frNew")->offset(), 0x310u);
  EXPECT_EQ(mirrorDevice->flashRate("frNew")->kivNboAttrLogSa(b->out())->entityId(), again);
  // A reset type the enum does not know is kept as its number and counted.
  uint32_t const unknown = b->demux()->unknownEnums();
  deliver(id, MoxConfig::kSystemSoftReset,
          cat({text("soft2"), big(hamId, 8), big(0xf10, 4), big(5, 4), big(freshId(), 8)}), 151);
  ASSERT_TRUE(mirrorDevice->systemSoftReset());
  EXPECT_EQ(static_cast<uint32_t>(mirrorDevice->systemSoftReset()->resetType()), 5u);
  EXPECT_EQ(b->demux()->unknownEnums(), unknown + 1);
  // A programmer of a name that exists under another of the peer's ids is a new entity the peer
  // made in its place: made again here too, with the received values.
  Ptr<Hardware::FpgaProgrammerConfig> prog = mirrorDevice->fpgaProgrammer("prog0");
  deliver(id, MoxConfig::kFpgaProgrammer,
          cat({text("prog0"), text("other"), big(0, 4), big(0, 8), big(1, 4), big(2, 4), text("x"), big(freshId(), 8),
               big(freshId(), 8)}),
          151);
  ASSERT_TRUE(mirrorDevice->fpgaProgrammer("prog0"));
  EXPECT_NE(mirrorDevice->fpgaProgrammer("prog0"), prog);
  EXPECT_EQ(mirrorDevice->fpgaProgrammer("prog0")->ham()->name(), Kiv::Name("other"));
  // The same programmer sent again (its ids kept) with its method made on other arguments, as when
  // its base is a copy the mirror made anew: made again with the received ones.
  {
    Ptr<Hardware::FpgaProgrammerConfig> const kept = mirrorDevice->fpgaProgrammer("prog0");
    uint64_t const progId = kept->kivNboAttrLogSa(b->out())->entityId();
    uint64_t const methodId = kept->ham()->kivNboAttrLogSa(b->out())->entityId();
    for (uint64_t base : {uint64_t(0), hamId}) {
      deliver(id, MoxConfig::kFpgaProgrammer,
              cat({text("prog0"), text("other"), big(0, 4), big(base, 8), big(1, 4), big(2, 4), text("x"),
                   big(progId, 8), big(methodId, 8)}),
              151);
    }
    Ptr<Hardware::FpgaProgrammerConfig> const remade = mirrorDevice->fpgaProgrammer("prog0");
    ASSERT_TRUE(remade);
    EXPECT_NE(remade, kept);
    EXPECT_EQ(remade->ham()->base(), mirrorDevice->ham());
    EXPECT_EQ(remade->kivNboAttrLogSa(b->out())->entityId(), progId);
    EXPECT_EQ(remade->ham()->kivNboAttrLogSa(b->out())->entityId(), methodId);
    // Sent once more with equal arguments, it is kept.
    deliver(id, MoxConfig::kFpgaProgrammer,
            cat({text("prog0"), text("other"), big(0, 4), big(hamId, 8), big(1, 4), big(2, 4), text("x"),
                 big(progId, 8), big(methodId, 8)}),
            151);
    EXPECT_EQ(mirrorDevice->fpgaProgrammer("prog0"), remade);
    EXPECT_EQ(b->recordErrors(), 0u);
  }
  // A wrapper choosing microblazeBlock whose arguments end past the three offsets: what lies
  // between is passed over and the child's id is read where the wrapper says.
  uint64_t const mb = freshId();
  Bytes const wrapped = cat({text("mb2"), big(1, 4), big(2, 4), big(3, 4), big(0xdead, 4)});
  uint16_t const l = 4 + 8, p = static_cast<uint16_t>(l + 4 + wrapped.size());
  deliver(
      id, 144,
      cat({big(l, 2), big(p, 2), big(9999, 4), big(MoxConfig::kMicroblazeBlock, 4), big(0, 4), wrapped, big(mb, 8)}));
  ASSERT_TRUE(mirrorDevice->microblazeBlock());
  EXPECT_EQ(mirrorDevice->microblazeBlock()->name(), Kiv::Name("mb2"));
  EXPECT_EQ(mirrorDevice->microblazeBlock()->kivNboAttrLogSa(b->out())->entityId(), mb);
  // Deletions of a member and of a single child.
  deliver(id, -MoxConfig::kFlashRate, text("frNew"));
  EXPECT_FALSE(mirrorDevice->flashRate("frNew"));
  deliver(id, -MoxConfig::kDriverConfig, {}, 0, false, 0);
  EXPECT_FALSE(mirrorDevice->driverConfig());
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
  KivTest::pump(*a, *b);
  EXPECT_EQ(b->out()->records(), sent);
}

struct Bad {
  char const* what;
  int32_t attr;
  // The payload, given the fixture (for the ids it needs).
  Bytes (*payload)(ConfigRecords&);
  uint32_t word;
  bool variable;
  uint32_t fixed;
};

class MalformedConfigRecords : public ConfigRecords, public ::testing::WithParamInterface<Bad> {
 public:
  // Exposed to the table's payload makers.
  using ConfigRecords::flashRate;
  using ConfigRecords::freshId;
  uint64_t ham() const { return hamId; }
  uint64_t fr() const { return frId; }
  uint64_t outsideSensor() const { return sensorId; }
  uint64_t own() const { return id; }
};

Bytes fr(ConfigRecords& f, std::string const& name, uint32_t off, uint64_t child) {
  return static_cast<MalformedConfigRecords&>(f).flashRate(name, off, child);
}
MalformedConfigRecords& m(ConfigRecords& f) { return static_cast<MalformedConfigRecords&>(f); }

Bad const kBad[] = {
    {"u32 value one byte short", MoxConfig::kScratchRegisterOffset, [](ConfigRecords&) { return big(1, 3); }, 0, true,
     0},
    {"u32 value with a byte too many", MoxConfig::kScratchRegisterOffset, [](ConfigRecords&) { return big(1, 5); }, 0,
     true, 0},
    {"bool value that is neither 0 nor 1", MoxConfig::kConfigReady, [](ConfigRecords&) { return big(2, 1); }, 0, false,
     1},
    {"member name longer than the record", MoxConfig::kFlashRate,
     [](ConfigRecords&) {
       return cat({big(50, 4), text("x")});
     },
     151, true, 0},
    {"member without its child id", MoxConfig::kFlashRate,
     [](ConfigRecords&) {
       return cat({text("frX"), big(1, 4)});
     },
     151, true, 0},
    {"member with bytes after its child id", MoxConfig::kFlashRate,
     [](ConfigRecords& f) {
       return cat({fr(f, "frX", 1, m(f).freshId()), big(0, 1)});
     },
     151, true, 0},
    {"member whose child id is the receiver's own side", MoxConfig::kFlashRate,
     [](ConfigRecords& f) { return fr(f, "frX", 1, (uint64_t(0x7777) << 2) | 2 | 1); }, 151, true, 0},
    {"member whose child id is not one a log looks up", MoxConfig::kFlashRate,
     [](ConfigRecords& f) { return fr(f, "frX", 1, uint64_t(0x7777) << 2); }, 151, true, 0},
    {"member whose child id names another entity", MoxConfig::kFlashRate,
     [](ConfigRecords& f) { return fr(f, "frX", 1, m(f).own()); }, 151, true, 0},
    {"reference of the wrong type", MoxConfig::kSetClearGpo,
     [](ConfigRecords& f) {
       return cat({text("scX"), big(m(f).fr(), 8), big(1, 4), big(1, 1), big(m(f).freshId(), 8)});
     },
     151, true, 0},
    {"constructor reference naming an outside entity of the wrong type", MoxConfig::kLedBlock,
     [](ConfigRecords& f) {
       return cat({text("ledX"), big(1, 4), big(m(f).outsideSensor(), 8), big(m(f).freshId(), 8)});
     },
     151, true, 0},
    {"constructor reference naming an in-tree entity where an outside one belongs", MoxConfig::kTempSensor,
     [](ConfigRecords& f) {
       return cat({text("tempX"), big(1, 4), big(m(f).fr(), 8), big(m(f).freshId(), 8)});
     },
     151, true, 0},
    {"single child cut short", MoxConfig::kMicroblazeBlock,
     [](ConfigRecords&) {
       return cat({text("mbX"), big(1, 4)});
     },
     151, true, 0},
    {"programmer without its second id", MoxConfig::kFpgaProgrammer,
     [](ConfigRecords& f) {
       return cat(
           {text("progX"), text("h"), big(0, 4), big(0, 8), big(1, 4), big(2, 4), text(""), big(m(f).freshId(), 8)});
     },
     151, true, 0},
    {"programmer that names one id for itself and its method", MoxConfig::kFpgaProgrammer,
     [](ConfigRecords& f) {
       uint64_t const same = m(f).freshId();
       return cat({text("progX"), text("h"), big(0, 4), big(0, 8), big(1, 4), big(2, 4), text(""), big(same, 8),
                   big(same, 8)});
     },
     151, true, 0},
    {"programmer already made, named with one id twice", MoxConfig::kFpgaProgrammer,
     [](ConfigRecords& f) {
       uint64_t const same = m(f).freshId();
       return cat({text("prog0"), text("progHam0"), big(0, 4), big(0, 8), big(1, 4), big(2, 4), text(""), big(same, 8),
                   big(same, 8)});
     },
     151, true, 0},
    {"member deletion with bytes after the name", -MoxConfig::kFlashRate,
     [](ConfigRecords&) {
       return cat({text("fr0"), big(0, 2)});
     },
     0, true, 0},
    {"single-child deletion with a payload", -MoxConfig::kMicroblazeBlock, [](ConfigRecords&) { return big(0, 4); }, 0,
     true, 0},
    {"wrapper longer than its record", 144,
     [](ConfigRecords&) {
       return cat({big(200, 2), big(0, 2), big(265, 4)});
     },
     0, true, 0},
    {"wrapper whose arguments end before they do", 144,
     [](ConfigRecords& f) {
       return cat({big(8, 2), big(9, 2), big(265, 4), big(0, 4), fr(f, "frX", 1, m(f).freshId())});
     },
     0, true, 0},
    {"wrapper whose arguments end past the record", 144,
     [](ConfigRecords& f) {
       return cat({big(8, 2), big(900, 2), big(265, 4), big(0, 4), fr(f, "frX", 1, m(f).freshId())});
     },
     0, true, 0},
    {"attribute the type does not log", 300, [](ConfigRecords&) { return big(1, 4); }, 0, true, 0},
    {"sync mode out of range", 135, [](ConfigRecords&) { return big(9, 4); }, 0, true, 0},
};

TEST_P(MalformedConfigRecords, IsRefusedAppliesNothingAndTheConnectionGoesOn) {
  Bad const& bad = GetParam();
  auto const before = HwTest::treeLines(*mirror);
  uint64_t const errors = b->recordErrors();
  deliver(own(), bad.attr, bad.payload(*this), bad.word, bad.variable, bad.fixed);
  EXPECT_EQ(b->recordErrors(), errors + 1) << bad.what;
  EXPECT_FALSE(b->lastRecordError().empty());
  EXPECT_EQ(HwTest::treeLines(*mirror), before) << bad.what << ": " << b->lastRecordError().c_str();
  // The connection goes on.
  EXPECT_FALSE(b->closed()) << b->closeReason().c_str();
  deliver(own(), MoxConfig::kPhyTxEnableOffset, big(0x4321, 4), 0, false, 4);
  EXPECT_EQ(mirrorDevice->phyTxEnableOffset(), 0x4321u);
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedConfigRecords, ::testing::ValuesIn(kBad),
                         [](auto const& info) { return "case" + std::to_string(info.index); });

// A single child made in place of another under the replaced child's id, while the application
// still holds the old child: the new child takes the id, the old one is off the log.
TEST_F(ConfigRecords, ASingleChildReplacedUnderTheOldChildsIdTakesTheId) {
  Ptr<MicroblazeConfig> old = mirrorDevice->microblazeBlock();
  ASSERT_TRUE(old);
  uint64_t const oldId = old->kivNboAttrLogSa(b->out())->entityId();
  deliver(id, MoxConfig::kMicroblazeBlock, cat({text("mbOther"), big(7, 4), big(8, 4), big(9, 4), big(oldId, 8)}), 151);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
  ASSERT_TRUE(mirrorDevice->microblazeBlock());
  EXPECT_EQ(mirrorDevice->microblazeBlock()->name(), Kiv::Name("mbOther"));
  EXPECT_EQ(mirrorDevice->microblazeBlock()->kivNboAttrLogSa(b->out())->entityId(), oldId);
  EXPECT_FALSE(old->kivNboAttrLogSa(b->out()));
  EXPECT_EQ(b->demux()->adapter(oldId)->kivNotifierEntity(), mirrorDevice->microblazeBlock().ptr());
}

// A member and a programmer that the mirror made itself reach the source under ids the mirror gave,
// and the source names them back by those ids. A record naming one so with its own arguments names
// the entity the mirror holds; with other arguments it is refused and the entity kept, as the peer
// holds that very entity, whose arguments cannot have changed. The same whether the entity is held
// quiet on the mirror or has its adapter.
TEST_F(ConfigRecords, ARecordNamingAnEntityThisEndMadeByItsIdTakesItOnlyWithItsOwnArguments) {
  Ptr<FlashRate> const mine = mirrorDevice->flashRateIs("mine", 0x400);
  Ptr<Hardware::FpgaProgrammerConfig> const prog =
      mirrorDevice->fpgaProgrammerIs("myProg", "myHam", Fru::HamType::plain, nullptr, 0x10, 0x20, "p");
  KivTest::pump(*a, *b);
  ASSERT_TRUE(device->flashRate("mine") && device->fpgaProgrammer("myProg"));
  auto const idOn = [&](Kiv::Entity& e, bool woken) -> uint64_t {
    if (!woken) {
      if (auto const* q = b->demux()->quiet(&e)) return q->id;
    }
    return e.kivNboAttrLogSa(b->out())->entityId();
  };
  for (bool const woken : {false, true}) {
    SCOPED_TRACE(woken ? "with its adapter" : "as it is held");
    uint64_t const mineId = idOn(*mine, woken);
    uint64_t const progId = idOn(*prog, woken);
    uint64_t const methodId = idOn(*prog->ham(), woken);
    ASSERT_EQ(mineId & 1, 1u);
    ASSERT_FALSE(b->demux()->isPeerEntityId(mineId)) << "not an id of this end's";
    auto const programmer = [&](std::string const& method, uint32_t offset) {
      return cat({text("myProg"), text(method), big(0, 4), big(0, 8), big(offset, 4), big(0x20, 4), text("p"),
                  big(progId, 8), big(methodId, 8)});
    };
    struct Case {
      char const* what;
      int32_t attr;
      Bytes payload;
      bool refused;
    };
    std::vector<Case> const cases = {
        {"the member with its own offset", MoxConfig::kFlashRate, flashRate("mine", 0x400, mineId), false},
        {"the member with another offset", MoxConfig::kFlashRate, flashRate("mine", 0x410, mineId), true},
        {"the programmer with its own method", MoxConfig::kFpgaProgrammer, programmer("myHam", 0x10), false},
        {"the programmer with its method at another offset", MoxConfig::kFpgaProgrammer, programmer("myHam", 0x11),
         true},
        {"the programmer with another method", MoxConfig::kFpgaProgrammer, programmer("otherHam", 0x10), true},
    };
    for (Case const& c : cases) {
      SCOPED_TRACE(c.what);
      uint64_t const errors = b->recordErrors();
      deliver(id, c.attr, c.payload, 151);
      EXPECT_EQ(b->recordErrors(), errors + (c.refused ? 1 : 0)) << b->lastRecordError().c_str();
      EXPECT_EQ(mirrorDevice->flashRate("mine"), mine);
      EXPECT_EQ(mine->offset(), 0x400u);
      EXPECT_EQ(mirrorDevice->fpgaProgrammer("myProg"), prog);
      EXPECT_EQ(prog->ham()->name(), Kiv::Name("myHam"));
      EXPECT_EQ(prog->ham()->offset(), 0x10u);
    }
  }
  // Nothing was lost on either end: the mirror's own changes still reach the source.
  mine->rateIs(2.5);
  KivTest::pump(*a, *b);
  EXPECT_EQ(device->flashRate("mine")->rate(), 2.5);
  EXPECT_EQ(device->fpgaProgrammer("myProg")->ham()->offset(), 0x10u);
  EXPECT_EQ(HwTest::treeLines(*mirror), HwTest::treeLines(*config));
}

TEST_F(ConfigRecords, TheSourceIsNotChangedByItsPeersBadRecords) {
  auto const before = HwTest::treeLines(*config);
  uint64_t const errors = a->recordErrors();
  // From b's end towards the source's adapters: a root member record without its id, a device
  // member cut short.
  auto toSource = [&](uint64_t entity, int32_t attr, Bytes const& payload) {
    Bytes body = cat({{2}, big(entity, 8), big(uint32_t(attr), 4), {1}, big(0, 4), big(151, 4), payload});
    Bytes frame = cat({big(body.size(), 4), body});
    ASSERT_EQ(::write(b->writeDescriptor(), frame.data(), frame.size()), ssize_t(frame.size()));
    a->readable();
  };
  toSource(rootId, Config::kMoxConfig, cat({text("mox9"), big(0, 8)}));
  toSource(id, MoxConfig::kFlashRate, cat({text("fr0"), big(7, 2)}));
  toSource(id, MoxConfig::kSatelliteHam, cat({text("satX"), big(1, 4)}));
  EXPECT_EQ(a->recordErrors(), errors + 3);
  EXPECT_EQ(HwTest::treeLines(*config), before);
}

TEST_F(ConfigRecords, ARootMemberRecordMakesAnEmptyDeviceAndItsDeletionRemovesIt) {
  uint64_t const child = freshId();
  Bytes body = cat({text("mox7"), big(0, 8), big(child, 8)});
  deliver(rootId, Config::kMoxConfig, body, 151);
  ASSERT_TRUE(mirror->moxConfig("mox7")) << b->lastRecordError().c_str();
  EXPECT_EQ(mirror->moxConfig("mox7")->kivNboAttrLogSa(b->out())->entityId(), child);
  deliver(child, MoxConfig::kRevisionRegisterOffset, big(9, 4), 0, false, 4);
  EXPECT_EQ(mirror->moxConfig("mox7")->revisionRegisterOffset(), 9u);
  deliver(rootId, -Config::kMoxConfig, text("mox7"));
  EXPECT_FALSE(mirror->moxConfig("mox7"));
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
}

TEST_F(ConfigRecords, ARootTransactionKeepsTheDevicesThePeerSentAgainAndDeletesTheOthers) {
  auto marker = [&](uint64_t entity, int32_t attr, uint8_t type) {
    Bytes body = cat({{3}, big(entity, 8), big(uint32_t(attr), 4), {type}, big(0, 4)});
    Bytes frame = cat({big(body.size(), 4), body});
    ASSERT_EQ(::write(a->writeDescriptor(), frame.data(), frame.size()), ssize_t(frame.size()));
    b->readable();
  };
  uint64_t const extra = freshId();
  deliver(rootId, Config::kMoxConfig, cat({text("mox7"), big(0, 8), big(extra, 8)}), 151);
  ASSERT_TRUE(mirror->moxConfig("mox7"));
  uint64_t const sent = b->out()->records();
  // Begin, the record of mox0 only (under the id it has), abort: nothing goes.
  marker(rootId, Config::kMoxConfig, 0);
  deliver(rootId, Config::kMoxConfig, cat({text("mox0"), big(0, 8), big(id, 8)}), 151);
  marker(rootId, Config::kMoxConfig, 1);
  EXPECT_TRUE(mirror->moxConfig("mox7"));
  // Begin, mox0 again, end: mox7, which the peer did not send, goes; mox0 stays with its state.
  marker(rootId, Config::kMoxConfig, 0);
  deliver(rootId, Config::kMoxConfig, cat({text("mox0"), big(0, 8), big(id, 8)}), 151);
  marker(rootId, Config::kMoxConfig, 2);
  EXPECT_FALSE(mirror->moxConfig("mox7"));
  ASSERT_TRUE(mirror->moxConfig("mox0"));
  EXPECT_EQ(mirror->moxConfig("mox0"), mirrorDevice);
  EXPECT_EQ(mirrorDevice->revisionRegisterOffset(), 0x40u);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
  // The deletion is the peer's: it is not written back.
  KivTest::pump(*a, *b);
  EXPECT_EQ(b->out()->records(), sent);
  EXPECT_TRUE(config->moxConfig("mox0"));
}

TEST_F(ConfigRecords, ADeviceTransactionAndASyncModeChangeDeleteWhatThePeerDidNotSendAgain) {
  auto marker = [&](uint64_t entity, int32_t attr, uint8_t type) {
    Bytes body = cat({{3}, big(entity, 8), big(uint32_t(attr), 4), {type}, big(0, 4)});
    Bytes frame = cat({big(body.size(), 4), body});
    ASSERT_EQ(::write(a->writeDescriptor(), frame.data(), frame.size()), ssize_t(frame.size()));
    b->readable();
  };
  ASSERT_TRUE(mirrorDevice->flashRate("fr1"));
  // A collection transaction of flashRate in which only fr0 comes again.
  marker(id, MoxConfig::kFlashRate, 0);
  deliver(id, MoxConfig::kFlashRate, flashRate("fr0", 0x1000, frId), 151);
  marker(id, MoxConfig::kFlashRate, 2);
  EXPECT_TRUE(mirrorDevice->flashRate("fr0"));
  EXPECT_FALSE(mirrorDevice->flashRate("fr1"));
  EXPECT_TRUE(mirrorDevice->ledBlock("led1"));  // another collection is not touched
  // Sync mode 2 begins a transaction over every child attribute, any other mode ends it: what the
  // peer did not send in between goes, single children excepted.
  deliver(id, 135, big(2, 4));
  deliver(id, MoxConfig::kFlashRate, flashRate("fr0", 0x1000, frId), 151);
  deliver(id, 135, big(0, 4));
  EXPECT_TRUE(mirrorDevice->flashRate("fr0"));
  EXPECT_FALSE(mirrorDevice->ledBlock("led1"));
  EXPECT_FALSE(mirrorDevice->setClearGpo("sc0"));
  EXPECT_TRUE(mirrorDevice->ham());
  EXPECT_TRUE(mirrorDevice->driverConfig());
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError().c_str();
}

}  // namespace
