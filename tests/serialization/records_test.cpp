// What a peer's record may get wrong, on the library's own adapters, and the gate of a change.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <unistd.h>

#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/status/UserFpgaStatus.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>
#include <hwmox/platform/kiv/attrlog/ByteBuffer.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/RecordingRateReactor.h"
#include "tests/support/WireBytes.h"

namespace {

using namespace Hardware::Mox;
using Kiv::AttrLogConnection;
using Kiv::Ptr;
using Kiv::StreamAdapter;

using WireTest::be;
using WireTest::cat;

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    std::tie(a, b) = AttrLogConnection::socketPair();
    outputs->dummyRegisterGpoIs("gpo", nullptr, 1, 2);
    rail->regOffsetIs(5);
    mode->driveResetsGpoIs(outputs->dummyRegisterGpo("gpo"));
    for (Ptr<Kiv::Entity> e : std::initializer_list<Ptr<Kiv::Entity>>{outputs, rail, mode, sfp, driver}) a->mount(e);
    KivTest::pump(*a, *b);
    ASSERT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  }
  template <class T>
  Ptr<T> mirror(std::string const& name) {
    return HwMoxTest::mirrorOf<T>(*b, name);
  }
  // Hands one record to the mirror's adapter as the receive path does; returns the error, if any.
  std::string apply(Kiv::Entity& e, Kiv::AttributeId id, std::vector<uint8_t> const& payload) {
    auto sa = e.kivNboAttrLogSa(b->out());
    b->in()->kivRecordIs(payload.data(), payload.size());
    try {
      sa->handleAttrDeserialization(id, 0, uint32_t(payload.size()), nullptr);
    } catch (std::exception const& x) {
      EXPECT_FALSE(sa->flag(StreamAdapter::kActive));  // cleared on the way out
      return x.what();
    }
    return "";
  }
  uint64_t idOn(Kiv::Entity& e) { return e.kivNboAttrLogSa(a->out())->entityId(); }

  Ptr<AttrLogConnection> a, b;
  Ptr<Hardware::HwFpgaBogon> outputs = new Hardware::HwFpgaBogon("outputs");
  Ptr<VoltageRailBlock> rail = new VoltageRailBlock("rail");
  Ptr<ModeControlBlock> mode = new ModeControlBlock("mode");
  Ptr<SfpPlusConfig> sfp = new SfpPlusConfig("sfp", 1);
  Ptr<DriverConfig> driver = new DriverConfig("dc", false, 0, false, 0, false, false, 0, 0, false, 0, false, false, 0,
                                              false, NmiHandlerType::pchGpio, 0);
};

TEST_F(Records, EachBadRecordIsRefusedWithAClearErrorAndChangesNothing) {
  Ptr<VoltageRailBlock> mrail = mirror<VoltageRailBlock>("rail");
  Ptr<ModeControlBlock> mmode = mirror<ModeControlBlock>("mode");
  Ptr<SfpPlusConfig> msfp = mirror<SfpPlusConfig>("sfp");
  Ptr<DriverConfig> mdriver = mirror<DriverConfig>("dc");
  ASSERT_TRUE(mrail && mmode && msfp && mdriver);
  std::string const before = std::to_string(mrail->regOffset()) + "/" + std::to_string(mdriver->interruptMask(1));
  struct Case {
    char const* what;
    Kiv::Entity* e;
    Kiv::AttributeId id;
    std::vector<uint8_t> payload;
    char const* error;
  };
  uint64_t const railId = idOn(*rail);
  std::vector<Case> const cases = {
      {"u32 cut short", mrail.ptr(), VoltageRailBlock::kRegOffset, be(9, 2), "ends early"},
      {"u32 with a byte too many", mrail.ptr(), VoltageRailBlock::kRegOffset, be(9, 5), "does not take"},
      {"map member without its value", mdriver.ptr(), DriverConfig::kInterruptMask, be(1, 4), "ends early"},
      {"a reference to an entity of the wrong type", mmode.ptr(), ModeControlBlock::kDriveResetsGpo, be(railId, 8),
       "wrong type"},
      {"an interrupt bit that is an output", msfp.ptr(), MoxXcvrConfig::kInterruptBlockBit,
       be(idOn(*outputs->dummyRegisterGpo("gpo")), 8), "wrong type"},
      {"a constructor parameter", mdriver.ptr(), DriverConfig::kInterruptIrq, be(1, 4), "does not take"},
      {"an attribute no one has", mrail.ptr(), 300, be(1, 4), "does not take"},
      {"a sync mode out of range", mrail.ptr(), StreamAdapter::kSyncModeRecord, be(9, 4), "SyncMode"},
      {"a text piece past its text", mrail.ptr(), VoltageRailBlock::kDescription,
       cat({be(2, 4), be(0, 4), be(0x616263, 3)}), "runs past"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    std::string const error = apply(*c.e, c.id, c.payload);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  EXPECT_EQ(std::to_string(mrail->regOffset()) + "/" + std::to_string(mdriver->interruptMask(1)), before);
  EXPECT_EQ(mmode->driveResetsGpo(), mirror<Hardware::HwFpgaBogon>("outputs")->dummyRegisterGpo("gpo"));
  EXPECT_EQ(mrail->description().str(), "");
}

TEST_F(Records, AnActiveTypeTheTypeDoesNotKnowIsCountedAndKept) {
  Ptr<Hardware::RegisterGpo> gpo = mirror<Hardware::HwFpgaBogon>("outputs")->dummyRegisterGpo("gpo");
  ASSERT_TRUE(gpo);
  uint32_t const unknown = b->demux()->unknownEnums();
  EXPECT_EQ(apply(*gpo, Fru::Gpo::kActiveType, be(7, 4)), "");
  EXPECT_EQ(static_cast<uint32_t>(gpo->activeType()), 7u);
  EXPECT_EQ(b->demux()->unknownEnums(), unknown + 1);
}

// A plain value's direct hooks (the steady path on both ends) write the bytes its codec writes,
// and read them into the setter, refusing bytes left over before anything is set.
TEST_F(Records, APlainValuesDirectHooksWriteAndReadWhatItsRowDoes) {
  using Kiv::AttrLog::Adapter;
  using Kiv::AttrLog::Row;
  std::size_t checked = 0, applied = 0;
  for (Kiv::Entity* source : std::initializer_list<Kiv::Entity*>{rail.ptr(), mode.ptr(), sfp.ptr(), driver.ptr()}) {
    Ptr<Kiv::Entity> const m = HwMoxTest::mirrorOf<Kiv::Entity>(*b, source->name().str());
    ASSERT_TRUE(m) << source->name().str();
    auto const* sa = dynamic_cast<Adapter const*>(source->kivNboAttrLogSa(a->out()).ptr());
    ASSERT_NE(sa, nullptr);
    auto const encoded = [](Row const& row, Kiv::Entity const& e, bool direct) {
      Kiv::ByteBuffer buf;
      Kiv::NboAttrLog::Encoder enc(buf);
      if (direct) {
        row.directEncode()(e, enc);
      } else {
        EXPECT_TRUE(row.encodeValue(e, enc));
      }
      return std::vector<uint8_t>(buf);
    };
    for (Row const* row : sa->plan().rows) {
      if (!row->directEncode()) continue;
      SCOPED_TRACE(source->name().str() + " attribute " + std::to_string(row->id()));
      ++checked;
      EXPECT_EQ(row->directForm().variable, row->form().variable);
      EXPECT_EQ(row->directForm().fixed, row->form().fixed);
      std::vector<uint8_t> const bytes = encoded(*row, *source, true);
      EXPECT_EQ(bytes, encoded(*row, *source, false));
      if (!row->directApply() || bytes.empty() || (row->directForm().variable && bytes.size() != 8)) continue;
      // Another value of the same size, so that a change shows.
      std::vector<uint8_t> other = bytes;
      other.back() ^= 1;
      std::vector<uint8_t> longer = other;
      longer.push_back(0);
      Kiv::NboAttrLog::In tooLong(longer.data(), longer.size());
      EXPECT_FALSE(row->directApply()(*m, tooLong));
      EXPECT_EQ(encoded(*row, *m, false), bytes);
      Kiv::NboAttrLog::In exact(other.data(), other.size());
      EXPECT_TRUE(row->directApply()(*m, exact));
      EXPECT_EQ(exact.remaining(), 0u);
      EXPECT_EQ(encoded(*row, *m, false), other);
      ++applied;
    }
  }
  EXPECT_GE(checked, 6u);
  EXPECT_GE(applied, 4u);
}

// The echo a plain value's record arms is gone once the record is through, applied or refused:
// the record's own change does not go back, the mirror's next change of the same value does.
TEST_F(Records, APlainValuesRecordLeavesNoEchoArmedBehindIt) {
  Ptr<VoltageRailBlock> mrail = mirror<VoltageRailBlock>("rail");
  ASSERT_TRUE(mrail);
  uint32_t expected = mrail->regOffset();
  struct Step {
    char const* what;
    std::vector<uint8_t> payload;  // empty: the mirror's own change
    uint32_t value;
    bool refused;
  };
  Step const steps[] = {
      {"a record with a byte too many", be(21, 5), 21, true},
      {"the mirror's own change after it", {}, 22, false},
      {"a record cut short", be(23, 2), 23, true},
      {"an applied record", be(24, 4), 24, false},
      {"the mirror's own change after that", {}, 25, false},
      {"the same value again from the peer", be(25, 4), 25, false},
      {"and the mirror's own change", {}, 26, false},
  };
  for (Step const& s : steps) {
    SCOPED_TRACE(s.what);
    uint64_t const sent = b->out()->records();
    if (s.payload.empty()) {
      mrail->regOffsetIs(s.value);
      expected = s.value;
      EXPECT_EQ(b->out()->records(), sent + 1);
      KivTest::pump(*a, *b);
      EXPECT_EQ(rail->regOffset(), s.value);
      continue;
    }
    std::string const error = apply(*mrail, VoltageRailBlock::kRegOffset, s.payload);
    EXPECT_EQ(error.empty(), !s.refused) << error;
    if (!s.refused) expected = s.value;
    EXPECT_EQ(mrail->regOffset(), expected);
    EXPECT_EQ(b->out()->records(), sent);  // neither the echo nor anything of a refusal goes back
    EXPECT_FALSE(mrail->kivNboAttrLogSa(b->out())->flag(StreamAdapter::kActive));
  }
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
}

// The peer's records for an entity whose adapter here has left the log since are no fault of the
// peer's: dropped and counted, also right after a record for that entity was applied.
TEST_F(Records, ARecordForAnEntityGoneHereSinceIsDroppedAndCounted) {
  Ptr<VoltageRailBlock> mrail = mirror<VoltageRailBlock>("rail");
  Ptr<ModeControlBlock> mmode = mirror<ModeControlBlock>("mode");
  ASSERT_TRUE(mrail && mmode);
  rail->regOffsetIs(31);
  KivTest::pump(*a, *b);
  ASSERT_EQ(mrail->regOffset(), 31u);
  uint64_t const stale = b->staleRecords(), errors = b->recordErrors();
  auto sa = mrail->kivNboAttrLogSa(b->out());
  Kiv::EntityId const id = sa->entityId();
  sa->doRemountSelf(nullptr);
  ASSERT_FALSE(b->demux()->adapter(id));
  rail->regOffsetIs(32);
  rail->regOffsetIs(33);
  mode->driveResetsGpoIs(nullptr);
  KivTest::pump(*a, *b);
  EXPECT_EQ(mrail->regOffset(), 31u);
  EXPECT_EQ(b->staleRecords(), stale + 2);
  EXPECT_EQ(b->recordErrors(), errors) << b->lastRecordError();
  // The records of the entities still here apply as before.
  EXPECT_FALSE(mmode->driveResetsGpo());
}

// A reactor of the mirror that, hearing a plain value's record applied, drops what the apply path
// was using: the entity and its adapter, the adapter alone, or the connection. Nothing is used
// after it is freed (the sanitizer build), the records behind it in the same read go on as the
// adapters that still stand take them, and nothing is refused.
TEST_F(Records, AReactorThatDropsTheEntityItsAdapterOrTheConnectionDuringARecordFreesNothingInUse) {
  struct Dropper : VoltageRailBlock::Notifiee {
    std::function<void()> drop;
    std::vector<uint32_t> heard;
    void onRegOffset() override {
      heard.push_back(notifier()->regOffset());
      if (auto d = std::move(drop)) d();
    }
  };
  enum class What { kEntityAndAdapter, kAdapter, kConnection };
  struct Case {
    char const* what;
    What drop;
  };
  for (Case const c : {Case{"the entity and its adapter", What::kEntityAndAdapter},
                       Case{"the adapter, remounted off the log", What::kAdapter},
                       Case{"the connection's last outside reference", What::kConnection}}) {
    SCOPED_TRACE(c.what);
    Ptr<AttrLogConnection> a2, b2;
    std::tie(a2, b2) = AttrLogConnection::socketPair();
    Ptr<VoltageRailBlock> source = new VoltageRailBlock("rail2");
    Ptr<VoltageRailBlock> other = new VoltageRailBlock("rail3");
    a2->mount(source);
    a2->mount(other);
    KivTest::pump(*a2, *b2);
    Ptr<VoltageRailBlock> mrail = HwMoxTest::mirrorOf<VoltageRailBlock>(*b2, "rail2");
    Ptr<VoltageRailBlock> mother = HwMoxTest::mirrorOf<VoltageRailBlock>(*b2, "rail3");
    ASSERT_TRUE(mrail && mother);
    Kiv::StreamAdapter* const sa = mrail->kivNboAttrLogSa(b2->out()).ptr();
    Kiv::EntityId const id = sa->entityId();
    Ptr<Dropper> r = new Dropper();
    r->notifierIs(mrail);
    r->isRegisteredNotifieeIs(true);
    Kiv::AttrLogConnection* const reader = b2.ptr();
    switch (c.drop) {
      case What::kEntityAndAdapter:
        r->drop = [&] {
          mrail = nullptr;
          r->notifierIs(nullptr);
          reader->demux()->reactorDel(id);
        };
        break;
      case What::kAdapter:
        r->drop = [sa] { sa->doRemountSelf(nullptr); };
        break;
      case What::kConnection:
        r->drop = [&] { b2 = nullptr; };
        break;
    }
    // Three records in one read: the one whose reactor drops, one more of the same entity, and
    // one of another.
    source->regOffsetIs(41);
    source->regOffsetIs(42);
    other->regOffsetIs(5);
    a2->flush();
    uint64_t const stale = reader->staleRecords();
    if (c.drop == What::kConnection) {
      // The connection stands until the read returns, and applies every record of it.
      reader->readable();
      EXPECT_EQ(mrail->regOffset(), 42u);
      EXPECT_EQ(r->heard, (std::vector<uint32_t>{41, 42}));
      EXPECT_EQ(mother->regOffset(), 5u);
      r->notifierIs(nullptr);
      continue;
    }
    reader->readable();
    EXPECT_EQ(r->heard, std::vector<uint32_t>{41});
    EXPECT_FALSE(b2->demux()->adapter(id));
    EXPECT_EQ(b2->staleRecords(), stale + 1);
    EXPECT_EQ(b2->recordErrors(), 0u) << b2->lastRecordError();
    EXPECT_FALSE(b2->closed()) << b2->closeReason();
    if (mrail) {
      EXPECT_EQ(mrail->regOffset(), 41u);
    }
    EXPECT_EQ(mother->regOffset(), 5u);
    r->notifierIs(nullptr);
    // The connection goes on with what still has its adapter.
    other->regOffsetIs(7);
    KivTest::pump(*a2, *b2);
    EXPECT_EQ(mother->regOffset(), 7u);
    EXPECT_EQ(b2->recordErrors(), 0u) << b2->lastRecordError();
  }
}

TEST_F(Records, TheGateSendsNothingWhileApplyingOrWithoutWantOrLog) {
  auto sa = rail->kivNboAttrLogSa(a->out());
  uint64_t const records = a->out()->records();
  // Applying a peer's record: the adapter's own change is not written back.
  sa->flagIs(StreamAdapter::kActive, true);
  rail->regOffsetIs(6);
  sa->flagIs(StreamAdapter::kActive, false);
  // Suppressed, or not wanting notifications: nothing either.
  sa->flagIs(StreamAdapter::kSuppressed, true);
  rail->regOffsetIs(7);
  sa->flagIs(StreamAdapter::kSuppressed, false);
  sa->flagIs(StreamAdapter::kWantsNotifications, false);
  rail->regOffsetIs(8);
  sa->flagIs(StreamAdapter::kWantsNotifications, true);
  EXPECT_EQ(a->out()->records(), records);
  // A read-only adapter refuses to write; the notification loop hands the error to the reactor.
  sa->flagIs(StreamAdapter::kReadOnly, true);
  rail->regOffsetIs(9);
  EXPECT_EQ(a->out()->records(), records);
  sa->flagIs(StreamAdapter::kReadOnly, false);
  rail->regOffsetIs(10);
  EXPECT_EQ(a->out()->records(), records + 1);
}

// A change the log takes at once goes out by the adapter's short path; the same change owed and
// sent later by the drain goes by the general one. Both write the one record the format says, and
// the mirror applies either.
TEST_F(Records, AChangeTheLogTakesAtOnceIsTheRecordTheDrainWritesLater) {
  Ptr<FlashRate> rate = new FlashRate("rate", 0);
  a->mount(rate);
  KivTest::pump(*a, *b);
  Ptr<FlashRate> mrate = mirror<FlashRate>("rate");
  ASSERT_TRUE(mrate);
  std::size_t const limit = a->bufferLimit();
  // The bytes one change adds to the connection's output: at once, or owed while the log is full
  // and written by the drain once it has room.
  auto recordOf = [&](auto change, bool owed) {
    std::size_t const at = a->kivStage().size();
    if (owed) a->bufferLimitIs(0);
    change();
    if (owed) {
      EXPECT_EQ(a->kivStage().size(), at) << "written although the log was full";
      a->bufferLimitIs(limit);
      a->demux()->drain();
    }
    return std::vector<uint8_t>(a->kivStage().begin() + static_cast<std::ptrdiff_t>(at), a->kivStage().end());
  };
  double const half = 2.5;
  uint64_t bits;
  std::memcpy(&bits, &half, sizeof bits);
  struct Case {
    char const* what;
    std::function<void(bool)> change;  // true: the value below, false: another one
    std::vector<uint8_t> record;
  };
  std::vector<Case> const cases{
      {"a double (variable length)", [&](bool v) { rate->rateIs(v ? half : 1.0); },
       cat({be(22 + 8, 4), {2}, be(idOn(*rate), 8), be(FlashRate::kRate, 4), {1}, be(0, 4), be(0, 4), be(bits, 8)})},
      {"a u32 (fixed length)", [&](bool v) { rail->regOffsetIs(v ? 77 : 5); },
       cat({be(22 + 4, 4), {2}, be(idOn(*rail), 8), be(VoltageRailBlock::kRegOffset, 4), {0}, be(4, 4), be(0, 4),
            be(77, 4)})},
  };
  for (Case const& c : cases) {
    std::vector<uint8_t> const now = recordOf([&] { c.change(true); }, false);
    recordOf([&] { c.change(false); }, false);
    // Written from the steady state the changes before left the adapter in.
    std::vector<uint8_t> const steady = recordOf([&] { c.change(true); }, false);
    recordOf([&] { c.change(false); }, false);
    std::vector<uint8_t> const later = recordOf([&] { c.change(true); }, true);
    EXPECT_EQ(now, later) << c.what;
    EXPECT_EQ(steady, c.record) << c.what;
    EXPECT_EQ(now, c.record) << c.what;
  }
  KivTest::pump(*a, *b);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  EXPECT_EQ(mrate->rate(), half);
  EXPECT_EQ(mirror<VoltageRailBlock>("rail")->regOffset(), 77u);
}

TEST_F(Records, AZombieAdapterHearsNothingUntilItIsBroughtBack) {
  auto sa = rail->kivNboAttrLogSa(a->out());
  uint32_t const reactors = rail->kivNotifieeCount();
  uint64_t const records = a->out()->records();
  sa->kivDoZombieReactors(true);
  sa->kivDoZombieReactors(true);  // twice is once
  EXPECT_TRUE(sa->kivMarkedForDeletion());
  EXPECT_EQ(rail->kivNotifieeCount(), reactors - 1);
  rail->regOffsetIs(11);
  EXPECT_EQ(a->out()->records(), records);
  sa->kivDoZombieReactors(false);
  EXPECT_FALSE(sa->kivMarkedForDeletion());
  EXPECT_EQ(rail->kivNotifieeCount(), reactors);
  rail->regOffsetIs(12);
  EXPECT_EQ(a->out()->records(), records + 1);
}

// The peer's plain values of one entity, one attribute after another, as they come off the
// connection: each is set, none goes back, a refused one sets nothing and leaves no echo armed (the
// mirror's own change of that value after it goes to the peer), and the adapter is idle after each.
TEST_F(Records, ThePeersValuesOfOneEntityInTurnAreSetWithoutEchoAndARefusalArmsNone) {
  Ptr<VoltageRailBlock> mrail = mirror<VoltageRailBlock>("rail");
  ASSERT_TRUE(mrail);
  auto msa = mrail->kivNboAttrLogSa(b->out());
  Kiv::EntityId const id = msa->entityId();
  struct Step {
    char const* what;
    std::function<void()> act;
    uint32_t regOffset, controlBit;  // what the mirror holds after it
    uint32_t peersControlBit;        // and the peer (a frame written by hand changes nothing there)
    uint64_t refused, sentBack;      // record errors on the mirror, records it sends
  };
  auto rawControlBit = [&](uint8_t v, bool byteOver) {
    WireTest::Bytes const body = byteOver ? WireTest::Bytes{v, 0} : WireTest::Bytes{v};
    auto const frame = Kiv::NboAttrLog::recordFrame({id, VoltageRailBlock::kControlBitOffset, true, 0, 0, false}, body);
    ASSERT_EQ(::write(a->writeDescriptor(), frame.data(), frame.size()), ssize_t(frame.size()));
  };
  Step const steps[] = {
      {"a value", [&] { rail->regOffsetIs(40); }, 40, 0, 0, 0, 0},
      {"another value of the entity", [&] { rail->controlBitOffsetIs(3); }, 40, 3, 3, 0, 0},
      {"the first again", [&] { rail->regOffsetIs(41); }, 41, 3, 3, 0, 0},
      {"both in one read", [&] { rail->controlBitOffsetIs(4), rail->regOffsetIs(42); }, 42, 4, 4, 0, 0},
      {"the other with a byte over", [&] { rawControlBit(5, true); }, 42, 4, 4, 1, 0},
      {"the mirror's own change of it", [&] { mrail->controlBitOffsetIs(6); }, 42, 6, 6, 0, 1},
      {"the other as the peer writes it", [&] { rawControlBit(7, false); }, 42, 7, 6, 0, 0},
  };
  for (Step const& s : steps) {
    SCOPED_TRACE(s.what);
    uint64_t const errors = b->recordErrors(), sent = b->out()->records();
    s.act();
    KivTest::pump(*a, *b);
    EXPECT_EQ(mrail->regOffset(), s.regOffset);
    EXPECT_EQ(mrail->controlBitOffset(), s.controlBit);
    EXPECT_EQ(b->recordErrors(), errors + s.refused) << b->lastRecordError();
    EXPECT_EQ(b->out()->records(), sent + s.sentBack);
    EXPECT_EQ(rail->controlBitOffset(), s.peersControlBit);
    EXPECT_FALSE(msa->flag(StreamAdapter::kActive));
  }
}

// A mirror whose entity only its adapter hears applies the peer's value telling nobody (its echo is
// all the adapter would hear); the entity's reactors as they stand afterwards are told as before: a
// reactor linked there hears the peer's value, and the mirror's own change goes to the peer, also
// after a refused record.
TEST_F(Records, APeersValueIsToldToTheMirrorsReactorsAndOnlyItsEchoIsDropped) {
  Ptr<FlashRate> fr = new FlashRate("fr", 0);
  a->mount(fr);
  KivTest::pump(*a, *b);
  Ptr<FlashRate> mfr = mirror<FlashRate>("fr");
  ASSERT_TRUE(mfr);
  ASSERT_EQ(mfr->kivNotifyForm(), Kiv::Entity::kOneGeneric) << "only its adapter hears the mirror";
  Kiv::EntityId const id = mfr->kivNboAttrLogSa(b->out())->entityId();
  HwMoxTest::EventLog log;
  Ptr<HwMoxTest::RecordingRateReactor> const reactor = new HwMoxTest::RecordingRateReactor(&log, "r");
  reactor->isRegisteredNotifieeIs(true);
  auto rateWithAByteOver = [&] {
    WireTest::Bytes const body = cat({be(0x4000000000000000u, 8), be(0, 1)});  // 2.0, and a byte too many
    auto const frame = Kiv::NboAttrLog::recordFrame({id, FlashRate::kRate, true, 0, 0, false}, body);
    ASSERT_EQ(::write(a->writeDescriptor(), frame.data(), frame.size()), ssize_t(frame.size()));
  };
  struct Step {
    char const* what;
    std::function<void()> act;
    double rate, peersRate;  // what the mirror and the peer hold after it
    uint64_t refused, sentBack;
    std::vector<std::string> heard;  // by the mirror's reactor
  };
  Step const steps[] = {
      {"the peer's value", [&] { fr->rateIs(1.0); }, 1.0, 1.0, 0, 0, {}},
      {"a value with a byte over", rateWithAByteOver, 1.0, 1.0, 1, 0, {}},
      {"the mirror's own change", [&] { mfr->rateIs(3.0); }, 3.0, 3.0, 0, 1, {}},
      {"a reactor linked on the mirror", [&] { reactor->notifierIs(mfr), fr->rateIs(4.0); }, 4.0, 4.0, 0, 0, {"r.rate"}},
      {"its own change with the reactor", [&] { mfr->rateIs(5.0); }, 5.0, 5.0, 0, 1, {"r.rate"}},
      {"the reactor gone again", [&] { reactor->notifierIs(nullptr), fr->rateIs(6.0); }, 6.0, 6.0, 0, 0, {}},
      {"and the mirror's own change", [&] { mfr->rateIs(7.0); }, 7.0, 7.0, 0, 1, {}},
  };
  for (Step const& s : steps) {
    SCOPED_TRACE(s.what);
    log.clear();
    uint64_t const errors = b->recordErrors(), sent = b->out()->records();
    s.act();
    KivTest::pump(*a, *b);
    EXPECT_EQ(mfr->rate(), s.rate);
    EXPECT_EQ(fr->rate(), s.peersRate);
    EXPECT_EQ(b->recordErrors(), errors + s.refused) << b->lastRecordError();
    EXPECT_EQ(b->out()->records(), sent + s.sentBack);
    EXPECT_EQ(log.events, s.heard);
  }
  EXPECT_EQ(a->recordErrors(), 0u) << a->lastRecordError();
}

// Frames that arrive in one read go in turn, whether they continue the last one's run of values
// (one attribute of one entity, its header the same) or break it: each is applied, or refused, as
// it would be alone, and the runs of two entities or two attributes never mix.
TEST_F(Records, ThePeersValuesInOneReadAreAppliedAsEachAloneWouldBe) {
  Ptr<FlashRate> fr1 = new FlashRate("fr1", 0), fr2 = new FlashRate("fr2", 0);
  Ptr<UserFpgaStatus> st = new UserFpgaStatus("st");
  for (Ptr<Kiv::Entity> e : std::initializer_list<Ptr<Kiv::Entity>>{fr1, fr2, st}) a->mount(e);
  KivTest::pump(*a, *b);
  Ptr<FlashRate> m1 = mirror<FlashRate>("fr1"), m2 = mirror<FlashRate>("fr2");
  Ptr<UserFpgaStatus> mst = mirror<UserFpgaStatus>("st");
  Ptr<VoltageRailBlock> mrail = mirror<VoltageRailBlock>("rail");
  ASSERT_TRUE(m1 && m2 && mst && mrail);
  for (Kiv::Entity* e : {static_cast<Kiv::Entity*>(m1.ptr()), static_cast<Kiv::Entity*>(mst.ptr()),
                         static_cast<Kiv::Entity*>(mrail.ptr())}) {
    ASSERT_EQ(e->kivNotifyForm(), Kiv::Entity::kOneGeneric) << "only its adapter hears " << e->name().str();
  }
  Kiv::EntityId const id1 = idOn(*fr1), id2 = idOn(*fr2), idSt = idOn(*st), idRail = idOn(*rail);
  // Records as the sender writes a value's (its fixed form), or with the word or the length given.
  auto rate = [](Kiv::EntityId id, double v, uint32_t word = 0) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Kiv::NboAttrLog::recordFrame({id, FlashRate::kRate, false, 8, word, false}, be(bits, 8));
  };
  auto rateByteOver = [](Kiv::EntityId id) {
    return Kiv::NboAttrLog::recordFrame({id, FlashRate::kRate, false, 9, 0, false},
                                        cat({be(0x4000000000000000u, 8), be(0, 1)}));
  };
  auto valid = [](Kiv::EntityId id, uint8_t byte) {
    return Kiv::NboAttrLog::recordFrame({id, UserFpgaStatus::kValid, false, 1, 0, false}, be(byte, 1));
  };
  auto u8 = [](Kiv::EntityId id, Kiv::AttributeId attr, uint8_t v) {
    return Kiv::NboAttrLog::recordFrame({id, attr, false, 1, 0, false}, be(v, 1));
  };
  Kiv::AttributeId const kBit = VoltageRailBlock::kControlBitOffset,
                         kMargin = VoltageRailBlock::kVoltageMarginBitOffset;
  // fr1's rate, fr2's, st's valid, the rail's controlBitOffset and voltageMarginBitOffset.
  auto state = [&] {
    return std::to_string(int(m1->rate())) + " " + std::to_string(int(m2->rate())) + " " +
           std::to_string(mst->valid()) + " " + std::to_string(mrail->controlBitOffset()) + " " +
           std::to_string(mrail->voltageMarginBitOffset());
  };
  struct Case {
    char const* what;
    std::vector<WireTest::Bytes> frames;
    char const* state;
    uint64_t refused, applied;
  };
  Case const cases[] = {
      {"a run of one value", {rate(id1, 1), rate(id1, 2), rate(id1, 3)}, "3 0 0 0 0", 0, 3},
      {"a record of the run with another word", {rate(id1, 4), rate(id1, 5, 7), rate(id1, 6)}, "6 0 0 0 0", 0, 3},
      {"two entities in turn", {rate(id1, 7), rate(id2, 8), rate(id1, 9), rate(id2, 10)}, "9 10 0 0 0", 0, 4},
      {"two attributes of one size in turn",
       {u8(idRail, kBit, 20), u8(idRail, kBit, 21), u8(idRail, kMargin, 2), u8(idRail, kBit, 22)},
       "9 10 0 22 2",
       0,
       4},
      {"a byte over inside a run", {rate(id1, 11), rateByteOver(id1), rate(id1, 12)}, "12 10 0 22 2", 1, 2},
      {"a byte over at a run's start", {rateByteOver(id2), rate(id2, 13), rate(id2, 14)}, "12 14 0 22 2", 1, 2},
      {"another entity's record between", {rate(id1, 15), valid(idSt, 1), rate(id1, 16)}, "16 14 1 22 2", 0, 3},
      {"a value its reader refuses inside a run",
       {valid(idSt, 0), valid(idSt, 1), valid(idSt, 2)},
       "16 14 1 22 2",
       1,
       2},
      {"the values after it", {valid(idSt, 0), valid(idSt, 2), valid(idSt, 1), valid(idSt, 0)}, "16 14 0 22 2", 1, 3},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t const errors = b->recordErrors(), applied = b->recordsApplied(), sent = b->out()->records();
    WireTest::Bytes all;
    for (WireTest::Bytes const& f : c.frames) all.insert(all.end(), f.begin(), f.end());
    ASSERT_EQ(::write(a->writeDescriptor(), all.data(), all.size()), ssize_t(all.size()));
    b->readable();
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(b->recordErrors(), errors + c.refused) << b->lastRecordError();
    EXPECT_EQ(b->recordsApplied(), applied + c.applied);
    EXPECT_EQ(b->out()->records(), sent) << "a peer's value is not sent back";
  }
  // The mirror's own changes afterwards still go to the peer.
  m1->rateIs(30);
  mst->validIs(true);
  KivTest::pump(*a, *b);
  EXPECT_EQ(fr1->rate(), 30);
  EXPECT_TRUE(st->valid());
  EXPECT_EQ(a->recordErrors(), 0u) << a->lastRecordError();
}

TEST_F(Records, AReadOnlyProxyRefusesAWriteFromItsPeer) {
  Ptr<VoltageRailBlock> mrail = mirror<VoltageRailBlock>("rail");
  auto msa = mrail->kivNboAttrLogSa(b->out());
  msa->flagIs(StreamAdapter::kReadOnlyProxy, true);
  std::string const error = apply(*mrail, VoltageRailBlock::kRegOffset, be(42, 4));
  EXPECT_EQ(error, "write-update from readonly proxy: /rail peerName: first");
  EXPECT_EQ(mrail->regOffset(), 5u);
}

}  // namespace
