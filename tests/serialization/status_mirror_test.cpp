// The status tree between the two ends of a connection in one process: mirroring and following,
// the records as they travel, backlog, collection transactions and sync modes, re-sending, and
// remounting.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <hwmox/platform/kiv/attrlog/Register.h>
#include <hwmox/serialization/roots/StatusAttrLog.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/StatusMirror.h"
#include "tests/support/TreeEquality.h"

namespace {

using Kiv::Ptr;
using Kiv::StreamAdapter;
using namespace Hardware::Mox;
using HwTest::Bytes;
using HwTest::Frame;
using HwTest::StatusPair;

Ptr<Kiv::AttrLog::Adapter> engineAdapter(Kiv::Entity& e, Kiv::AttrLogConnection& c) {
  return Kiv::ptr_cast<Kiv::AttrLog::Adapter>(e.kivNboAttrLogSa(c.out()));
}

class StatusMirrorTest : public ::testing::Test {
 public:
  StatusPair p{2, 3};
  MoxStatus& dev(char const* name) { return *p.source->moxStatus(name); }
  MoxStatus& mirrorDev(char const* name) { return *p.mirror()->moxStatus(name); }
};

TEST_F(StatusMirrorTest, AWholeTreeIsMirroredThenFollowedWithoutEcho) {
  p.start();
  ASSERT_TRUE(p.mirror()) << p.b->lastRecordError();
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
  // Each entity of the tree has its type's own adapter, on both ends.
  for (Kiv::AttrLogConnection* c : {p.a.ptr(), p.b.ptr()}) {
    Status& root = c == p.a.ptr() ? *p.source : *p.mirror();
    MoxStatus& d = *root.moxStatus("dev1");
    EXPECT_TRUE(Kiv::ptr_cast<Status::KivNboAttrLogSa>(root.kivNboAttrLogSa(c->out())));
    EXPECT_TRUE(Kiv::ptr_cast<MoxStatus::KivNboAttrLogSa>(d.kivNboAttrLogSa(c->out())));
    EXPECT_TRUE(Kiv::ptr_cast<UserFpgaStatus::KivNboAttrLogSa>(d.userFpgaStatus("m0")->kivNboAttrLogSa(c->out())));
    EXPECT_TRUE(Kiv::ptr_cast<SfpPlusStatus::KivNboAttrLogSa>(d.sfpPlusStatus("m0")->kivNboAttrLogSa(c->out())));
    EXPECT_TRUE(Kiv::ptr_cast<QsfpPlusStatus::KivNboAttrLogSa>(d.qsfpPlusStatus("m0")->kivNboAttrLogSa(c->out())));
    EXPECT_TRUE(Kiv::ptr_cast<MboStatus::KivNboAttrLogSa>(d.mboStatus("m0")->kivNboAttrLogSa(c->out())));
    EXPECT_TRUE(Kiv::ptr_cast<Cfp2Status::KivNboAttrLogSa>(d.cfp2Status("m0")->kivNboAttrLogSa(c->out())));
  }
  struct Change {
    char const* what;
    std::function<void(StatusMirrorTest&)> make;
  };
  Change const changes[] = {
      {"scalars",
       [](auto& t) {
         t.dev("dev0").hardwareMajorRevIs(41);
         t.dev("dev0").firmwareRevIs(42);
         t.dev("dev0").extResetCauseIs(43);
         t.dev("dev0").initErrorCodeIs(44);
         t.dev("dev1").nmiDisabledIs(true);
       }},
      {"the reset cause", [](auto& t) { t.dev("dev1").resetCauseIs(MoxStatus::ResetCause(6)); }},
      {"a member added to every collection",
       [](auto& t) {
         MoxStatus& d = t.dev("dev1");
         d.fpgaProgrammerIs("new");
         d.sfpPlusStatusIs("new")->controllerStatusIs(t.p.refs.sfp[1]);
         d.qsfpPlusStatusIs("new")->controllerStatusIs(t.p.refs.qsfp[1]);
         d.mboStatusIs("new");
         d.cfp2StatusIs("new")->controllerStatusIs(t.p.refs.cfp2[0]);
         d.userFpgaStatusIs("new")->revisionIs(77);
       }},
      {"members removed",
       [](auto& t) {
         MoxStatus& d = t.dev("dev0");
         d.fpgaProgrammerDel("m0");
         d.sfpPlusStatusDel("m1");
         d.qsfpPlusStatusDel("m2");
         d.mboStatusDel("m0");
         d.cfp2StatusDel("m1");
         d.userFpgaStatusDel("m2");
         d.tempSensorEnvStatusDel("sensor1");
       }},
      {"a leaf's values and references",
       [](auto& t) {
         t.dev("dev0").userFpgaStatus("m0")->validIs(false);
         t.dev("dev0").sfpPlusStatus("m0")->controllerStatusIs(t.p.refs.sfp[2]);
         t.dev("dev1").mboStatus("m1")->controllerStatusIs(nullptr);
       }},
      {"a reference replaced under its name",
       [](auto& t) {
         t.dev("dev0").tempSensorEnvStatusDelAll();
         t.dev("dev0").tempSensorEnvStatusIs(t.p.refs.sensors[2]);
       }},
      {"a device added, one removed",
       [](auto& t) {
         HwTest::fillDevice(*t.p.source->moxStatusIs("dev9"), 2, t.p.refs, 9);
         t.p.source->moxStatusDel("dev1");
       }},
  };
  for (Change const& c : changes) {
    SCOPED_TRACE(c.what);
    uint64_t const back = p.b->out()->records();
    c.make(*this);
    p.pump();
    EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
    // Applied with the mirror's adapters active: nothing goes back.
    EXPECT_EQ(p.b->out()->records(), back);
    EXPECT_EQ(p.b->recordErrors(), 0u) << p.b->lastRecordError();
  }
}

// A reactor that notes how many records the log had when it heard of a change.
struct RecordsSeen : MoxStatus::Notifiee {
  explicit RecordsSeen(Kiv::AttrLogConnection* c) : c(c) {}
  void onFirmwareRev() override { seen = c->out()->records(); }
  Kiv::AttrLogConnection* c;
  uint64_t seen = 0;
};

TEST_F(StatusMirrorTest, TheLogHearsOfAChangeBeforeAnyOtherReactor) {
  Ptr<RecordsSeen> r = new RecordsSeen(p.a.ptr());
  r->notifierIs(Ptr<MoxStatus>(&dev("dev0")));
  r->isRegisteredNotifieeIs(true);  // registered before the tree is mounted
  p.start();
  // (The device may be mirrored without an adapter until its change makes one.)
  uint64_t const before = p.a->out()->records();
  dev("dev0").firmwareRevIs(321);
  EXPECT_EQ(r->seen, before + 1);
  Kiv::NotifieeConstBase const* head = dev("dev0").kivNotifiees().head;
  ASSERT_TRUE(head);
  EXPECT_EQ(head->kivReactor().ptr(), dev("dev0").kivNboAttrLogSa(p.a->out()).ptr());
  r->isRegisteredNotifieeIs(false);
}

// The type objects have the parent's adapter announce a member on the log (here, members that
// were added while the parents' adapters said nothing).
TEST_F(StatusMirrorTest, TheTypeObjectsHaveTheParentsAdapterAnnounceAMember) {
  p.start();
  auto root = engineAdapter(*p.source, *p.a);
  auto d0 = engineAdapter(dev("dev0"), *p.a);
  root->flagIs(StreamAdapter::kSuppressed, true);
  d0->flagIs(StreamAdapter::kSuppressed, true);
  Ptr<MoxStatus> late = p.source->moxStatusIs("late");
  late->firmwareRevIs(77);
  Ptr<SfpPlusStatus> slot = dev("dev0").sfpPlusStatusIs("late");
  root->flagIs(StreamAdapter::kSuppressed, false);
  d0->flagIs(StreamAdapter::kSuppressed, false);
  p.pump();
  ASSERT_FALSE(p.mirror()->moxStatus("late"));
  Kiv::KivType const* statusType = Status::_fwkType();
  statusType->childAttrLogIs(statusType->attribute("moxStatus"), late, p.a->out());
  Kiv::KivType const* moxStatusType = MoxStatus::_fwkType();
  moxStatusType->childAttrLogIs(moxStatusType->attribute("sfpPlusStatus"), slot, p.a->out());
  p.pump();
  EXPECT_EQ(p.b->recordErrors(), 0u) << p.b->lastRecordError();
  ASSERT_TRUE(p.mirror()->moxStatus("late"));
  EXPECT_EQ(p.mirror()->moxStatus("late")->firmwareRev(), 77u);
  EXPECT_TRUE(mirrorDev("dev0").sfpPlusStatus("late"));
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
}

// ---- the records as they travel ----------------------------------------------------------------

std::vector<uint8_t> bytesOf(Bytes const& b) { return b.v; }

TEST(StatusRecords, TheDeviceStatusWritesItsRecordsInTheirForms) {
  HwTest::RecordTap tap;
  HwTest::StatusReferences refs(2);
  tap.end->mount(refs.sensors[0]);
  Ptr<MoxStatus> d = new MoxStatus("dev");
  tap.end->mount(d);
  // The orphan records (entity id 1, attribute 136): the sensor's, then the device's, whose
  // section 1 is its type's name alone and section 3 its name alone.
  std::vector<Frame> orphans;
  for (Frame const& f : tap.frames()) {
    if (f.kind == 2 && f.attr == 136) orphans.push_back(f);
  }
  ASSERT_EQ(orphans.size(), 2u);
  EXPECT_EQ(orphans[1].entity, 1u);
  std::vector<uint8_t> const sections =
      bytesOf(Bytes().u8(1).u32(28).text("Hardware::Mox::MoxStatus").u8(3).u32(7).text("dev"));
  ASSERT_GE(orphans[1].payload.size(), sections.size());
  EXPECT_EQ(std::vector<uint8_t>(orphans[1].payload.begin(), orphans[1].payload.begin() + sections.size()), sections);

  uint64_t const id = HwTest::StatusPair::adapterOn(*d, *tap.end)->entityId();
  uint64_t const sensorId = HwTest::StatusPair::adapterOn(*refs.sensors[0], *tap.end)->entityId();
  tap.frames();
  d->resetCauseIs(MoxStatus::ResetCause(5));
  d->nmiDisabledIs(true);
  d->initErrorCodeIs(0x01020304);
  d->sfpPlusStatusIs("p0");
  d->tempSensorEnvStatusIs(refs.sensors[0]);
  d->sfpPlusStatusDel("p0");
  d->tempSensorEnvStatusDel("sensor0");
  std::vector<Frame> const f = tap.frames();
  auto record = [&](int32_t attr) -> Frame const* {
    for (Frame const& x : f) {
      if (x.kind == 2 && x.entity == id && x.attr == attr) return &x;
    }
    return nullptr;
  };
  struct Expected {
    int32_t attr;
    bool variable;
    uint32_t fixed;
    uint32_t word;
    std::vector<uint8_t> payload;  // empty: checked apart
  };
  Expected const expected[] = {
      {260, true, 0, 0, bytesOf(Bytes().u32(5))},           {273, false, 1, 0, bytesOf(Bytes().u8(1))},
      {265, false, 4, 0, bytesOf(Bytes().u32(0x01020304))}, {267, true, 0, 151, {}},
      {-267, true, 0, 0, bytesOf(Bytes().text("p0"))},      {268, true, 0, 0, bytesOf(Bytes().u64(sensorId))},
      {-268, true, 0, 0, bytesOf(Bytes().text("sensor0"))},
  };
  for (Expected const& e : expected) {
    SCOPED_TRACE(e.attr);
    Frame const* r = record(e.attr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->variable, e.variable);
    EXPECT_EQ(r->fixed, e.fixed);
    EXPECT_EQ(r->word, e.word);
    if (!e.payload.empty()) {
      EXPECT_EQ(r->payload, e.payload);
    }
  }
  // The element record: the name, then the id of the member's own adapter, made on the same log.
  Frame const* element = record(267);
  ASSERT_TRUE(element);
  std::vector<uint8_t> const name = bytesOf(Bytes().text("p0"));
  ASSERT_EQ(element->payload.size(), name.size() + 8);
  EXPECT_TRUE(std::equal(name.begin(), name.end(), element->payload.begin()));
  uint64_t memberId = 0;
  for (std::size_t i = name.size(); i < element->payload.size(); ++i) memberId = (memberId << 8) | element->payload[i];
  EXPECT_EQ(memberId & 1, 1u);
  EXPECT_NE(memberId, id);
}

// A record that names an entity without an id on the log is not sent in part: it waits, whole,
// until the entity has one.
TEST(StatusRecords, AReferenceToAnEntityWithoutAnIdWaitsWhole) {
  HwTest::RecordTap tap;
  Ptr<Hardware::XcvrController::SfpPlusControllerStatus> ctl =
      new Hardware::XcvrController::SfpPlusControllerStatus("c");
  Ptr<SfpPlusStatus> leaf = new SfpPlusStatus("p");
  tap.end->mount(leaf);
  tap.frames();
  uint64_t const id = HwTest::StatusPair::adapterOn(*leaf, *tap.end)->entityId();
  leaf->controllerStatusIs(ctl);
  EXPECT_FALSE(tap.end->out()->recordOpen());
  for (Frame const& f : tap.frames()) EXPECT_FALSE(f.entity == id && f.attr == 258) << "sent before its target";
  tap.end->mount(ctl);
  tap.end->demux()->drain();
  uint64_t const ctlId = HwTest::StatusPair::adapterOn(*ctl, *tap.end)->entityId();
  int sent = 0;
  for (Frame const& f : tap.frames()) {
    if (f.entity == id && f.attr == 258) {
      ++sent;
      EXPECT_EQ(f.payload, bytesOf(Bytes().u64(ctlId)));
    }
  }
  EXPECT_EQ(sent, 1);
}

// ---- backlog ---------------------------------------------------------------------------------

// In both modes: direct (the adapters decide by the room there is) and the runtime's (every change
// asks the runtime whether it may go now).
TEST(StatusBacklog, ChangesMadeWhileTheLogIsFullAreSentOnceAndTheStateIsReleased) {
  for (Kiv::PtrInterface::NotifieeConst::Kiv_BitSet const bits :
       {StreamAdapter::kDefaultBits, StreamAdapter::kWantsNotifications}) {
    SCOPED_TRACE(bits);
    StatusPair p(2, 3);
    p.mountReferences(*p.a);
    Ptr<Kiv::Entity::KivNboAttrLogSa> root = p.source->kivNboAttrLogSaIs(bits, 0, p.a->out(), nullptr);
    root->doSerializeOrphan();
    p.a->demux()->createFlowOut(root, Kiv::ConnectDesc(), false, 0);
    p.pump();
    ASSERT_TRUE(p.mirror());
    p.narrow(256);
    MoxStatus& d0 = *p.source->moxStatus("dev0");
    MoxStatus& d1 = *p.source->moxStatus("dev1");
    for (int round = 0; round < 20; ++round) {
      d0.firmwareRevIs(1000 + round);
      d1.userFpgaStatus("m1")->revisionIs(round);
      d0.sfpPlusStatusIs("burst" + std::to_string(round % 4));
      if (round % 3 == 0) d0.sfpPlusStatusDel("burst" + std::to_string((round + 1) % 4));
      d1.nmiDisabledIs(round % 2 == 0);
      d1.tempSensorEnvStatusDel("sensor" + std::to_string(round % 3));
      d1.tempSensorEnvStatusIs(p.refs.sensors[(round + 1) % 3]);
    }
    // A member that changed many times while deferred is owed once.
    auto sa = engineAdapter(d0, *p.a);
    ASSERT_TRUE(sa && sa->flowOut());
    EXPECT_EQ(sa->kiv_bitSet() & StreamAdapter::kDirect, bits & StreamAdapter::kDirect);
    std::size_t const sfp = sa->plan().index(sa->plan().row(MoxStatus::kSfpPlusStatus));
    EXPECT_LE(sa->flowOut()->dirtyKeys(sfp).size(), 4u);
    p.pump();
    EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
    // Nothing is left owed: a written scalar loses its dirty bit, so the drain ends.
    EXPECT_FALSE(sa->flowOut());
    EXPECT_EQ(p.a->demux()->queuedAdapters(), 0u);
    EXPECT_EQ(p.a->demux()->parkedAdapters(), 0u);
  }
}

// ---- collection transactions and sync modes -------------------------------------------------

TEST_F(StatusMirrorTest, AResentCollectionLeavesTheMirrorWithExactlyTheSendersMembers) {
  p.start();
  // The mirror misses a deletion (the sender's adapter says nothing of it)...
  auto sa = engineAdapter(dev("dev0"), *p.a);
  sa->flagIs(StreamAdapter::kSuppressed, true);
  dev("dev0").sfpPlusStatusDel("m2");
  dev("dev0").tempSensorEnvStatusDel("sensor2");
  sa->flagIs(StreamAdapter::kSuppressed, false);
  ASSERT_TRUE(mirrorDev("dev0").sfpPlusStatus("m2"));
  // ...until the sender resends the device whole: every collection between begin and end markers.
  uint64_t const back = p.b->out()->records();
  p.a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, 0);
  p.pump();
  EXPECT_FALSE(mirrorDev("dev0").sfpPlusStatus("m2"));
  EXPECT_FALSE(mirrorDev("dev0").tempSensorEnvStatus("sensor2"));
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
  // The deletions made for the end markers do not go back.
  EXPECT_EQ(p.b->out()->records(), back);
  // The same for the root's devices.
  auto root = engineAdapter(*p.source, *p.a);
  root->flagIs(StreamAdapter::kSuppressed, true);
  p.source->moxStatusDel("dev1");
  root->flagIs(StreamAdapter::kSuppressed, false);
  ASSERT_TRUE(p.mirror()->moxStatus("dev1"));
  p.a->demux()->createFlowOut(root, Kiv::ConnectDesc(), false, 0);
  p.pump();
  EXPECT_FALSE(p.mirror()->moxStatus("dev1"));
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
  EXPECT_EQ(p.b->out()->records(), back);
}

// The marks of a begin are the parent adapter's list of keys to confirm, not a flag on the
// members' adapters: a marked member left by an abort (or a begin with no end yet) still sends its
// own changes, and an abort deletes nothing.
TEST_F(StatusMirrorTest, MembersMarkedByAnAbortedResendKeepSendingTheirChanges) {
  p.start();
  auto m = engineAdapter(mirrorDev("dev0"), *p.b);
  for (int attr = MoxStatus::kFpgaProgrammer; attr <= MoxStatus::kUserFpgaStatus; ++attr) {
    m->handleAttrTransaction(attr, StreamAdapter::kBegin, 0);
    m->handleAttrTransaction(attr, StreamAdapter::kAbort, 0);
  }
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
  // A change made at the mirror's end goes to the other end, as any.
  mirrorDev("dev0").userFpgaStatus("m1")->revisionIs(900);
  mirrorDev("dev0").sfpPlusStatus("m2")->controllerStatusIs(nullptr);
  p.pump();
  EXPECT_EQ(dev("dev0").userFpgaStatus("m1")->revision(), 900u);
  EXPECT_FALSE(dev("dev0").sfpPlusStatus("m2")->controllerStatus());
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
}

TEST_F(StatusMirrorTest, SyncModeTwoMarksEveryCollectionAndTheNextModeSweepsWhatWasNotResent) {
  p.start();
  auto sa = engineAdapter(dev("dev1"), *p.a);
  sa->flagIs(StreamAdapter::kSuppressed, true);
  dev("dev1").userFpgaStatusDel("m0");
  dev("dev1").fpgaProgrammerDel("m1");
  dev("dev1").tempSensorEnvStatusDel("sensor0");
  sa->flagIs(StreamAdapter::kSuppressed, false);
  uint64_t const id = sa->entityId();
  // The sender says: sync mode 2 (every collection is marked), the members again, then mode 0.
  HwTest::writeRecord(*p.a, id, StreamAdapter::kSyncModeRecord, false, 4, 0, Bytes().u32(2));
  p.pump();
  // Each member again, one by one, without markers.
  auto resend = [&](auto it, int attr, auto key) {
    for (; it; ++it) {
      Kiv::Name k(key(*it));
      sa->doNotification(attr, &k);
    }
  };
  auto byName = [](auto const& m) { return m.name(); };
  resend(dev("dev1").fpgaProgrammerIter(), MoxStatus::kFpgaProgrammer, byName);
  resend(dev("dev1").tempSensorEnvStatusIter(), MoxStatus::kTempSensorEnvStatus, [](auto const& r) { return r.key; });
  resend(dev("dev1").userFpgaStatusIter(), MoxStatus::kUserFpgaStatus, byName);
  resend(dev("dev1").sfpPlusStatusIter(), MoxStatus::kSfpPlusStatus, byName);
  resend(dev("dev1").qsfpPlusStatusIter(), MoxStatus::kQsfpPlusStatus, byName);
  resend(dev("dev1").mboStatusIter(), MoxStatus::kMboStatus, byName);
  resend(dev("dev1").cfp2StatusIter(), MoxStatus::kCfp2Status, byName);
  HwTest::writeRecord(*p.a, id, StreamAdapter::kSyncModeRecord, false, 4, 0, Bytes().u32(0));
  p.pump();
  EXPECT_EQ(p.b->recordErrors(), 0u) << p.b->lastRecordError();
  EXPECT_FALSE(mirrorDev("dev1").userFpgaStatus("m0"));
  EXPECT_FALSE(mirrorDev("dev1").fpgaProgrammer("m1"));
  EXPECT_FALSE(mirrorDev("dev1").tempSensorEnvStatus("sensor0"));
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
}

// A walk stopped inside one collection keeps its place as a bookmark; another collection that is
// still owed whole starts from its first member, never at that bookmark's place.
TEST_F(StatusMirrorTest, ABookmarkResumesOnlyTheCollectionThatLeftIt) {
  p.start();
  auto sa = engineAdapter(dev("dev0"), *p.a);
  sa->flagIs(StreamAdapter::kSuppressed, true);
  dev("dev0").fpgaProgrammerIs("x");  // the mirror misses it
  sa->flagIs(StreamAdapter::kSuppressed, false);
  Kiv::AttrLog::Plan const& plan = sa->plan();
  Kiv::AttrLog::Row const* fpga = plan.row(MoxStatus::kFpgaProgrammer);
  Kiv::AttrLog::Row const* sfp = plan.row(MoxStatus::kSfpPlusStatus);
  // A place in sfpPlusStatus that comes after "x" in hash order.
  Kiv::AttrLog::Key const x = Kiv::AttrLog::Key::of(Kiv::String8("x"));
  Kiv::AttrLog::Key at;
  for (int i = 0; i < 1000 && !(x < at); ++i) at = Kiv::AttrLog::Key::of(Kiv::String8("k" + std::to_string(i)));
  ASSERT_TRUE(x < at);
  // Both collections owed, the walk of sfpPlusStatus stopped at that place.
  Ptr<Kiv::NboAttrLog::FlowOut> st =
      p.a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, StreamAdapter::kNoStart);
  auto* f = static_cast<Kiv::AttrLog::FlowOut*>(st.ptr());
  f->syncedIs(plan.index(fpga), false);
  f->syncedIs(plan.index(sfp), false);
  f->bookmarkAtIs(plan.index(sfp), at);
  p.pump();
  EXPECT_TRUE(mirrorDev("dev0").fpgaProgrammer("x"));
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
}

// ---- re-send mode ----------------------------------------------------------------------------

TEST_F(StatusMirrorTest, ARecordHandedWithItsInputIsAnsweredWithTheLocalValue) {
  p.start();
  auto sa = engineAdapter(dev("dev0"), *p.a);
  uint64_t const before = p.a->out()->records();
  sa->handleAttrDeserialization(MoxStatus::kFirmwareRev, 0, 4, new Kiv::NboAttrLog::In(Bytes().u32(99).str()));
  EXPECT_EQ(dev("dev0").firmwareRev(), 2u);  // the value read is dropped
  EXPECT_EQ(p.a->out()->records(), before + 1);
  // A reset cause above 7 is refused in this mode too, and nothing is sent.
  EXPECT_THROW(
      {
        try {
          sa->handleAttrDeserialization(MoxStatus::kResetCause, 0, 4, new Kiv::NboAttrLog::In(Bytes().u32(8).str()));
        } catch (Kiv::RangeException const& e) {
          EXPECT_STREQ(e.what(), "ResetCause::value > 0x7 not allowed");
          throw;
        }
      },
      Kiv::RangeException);
  EXPECT_EQ(p.a->out()->records(), before + 1);
  p.pump();
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
}

// ---- remounting and finding adapters by log ---------------------------------------------------

namespace remount {

std::size_t outsideEntities(StatusPair const& p) { return 5 * p.refs.sensors.size(); }

TEST_F(StatusMirrorTest, ARootRemountedOntoNoLogTakesTheWholeTreeOffIt) {
  p.start();
  ASSERT_GT(p.a->demux()->adapters(), outsideEntities(p));
  std::map<std::string, std::string> const before = HwTest::treeLines(*p.source);
  std::map<std::string, std::string> const mirrored = HwTest::treeLines(*p.mirror());
  Ptr<Kiv::Entity::KivNboAttrLogSa> root = p.source->kivNboAttrLogSa(p.a->out());
  root->doRemountSelf(nullptr);
  // Every adapter of the tree has left the log, down to the leaves; no entity came or went.
  EXPECT_EQ(p.a->demux()->adapters(), outsideEntities(p));
  EXPECT_FALSE(root->nboAttrLogOut());
  EXPECT_FALSE(dev("dev1").kivNboAttrLogSa(p.a->out()));
  EXPECT_FALSE(dev("dev1").userFpgaStatus("m0")->kivNboAttrLogSa(p.a->out()));
  EXPECT_EQ(HwTest::treeLines(*p.source), before);
  // So nothing of the tree is written there any more.
  uint64_t const records = p.a->out()->records();
  dev("dev0").firmwareRevIs(5000);
  dev("dev1").userFpgaStatus("m0")->revisionIs(5001);
  dev("dev1").sfpPlusStatusIs("late");
  p.source->moxStatusIs("dev7");
  p.pump();
  EXPECT_EQ(p.a->out()->records(), records);
  EXPECT_EQ(HwTest::treeLines(*p.mirror()), mirrored);
}

TEST_F(StatusMirrorTest, ARootRemountedOntoAnotherLogHasItsMembersMadeAgainThere) {
  p.start();
  auto [c, d] = Kiv::AttrLogConnection::socketPair();
  p.mountReferences(*c);
  Ptr<Kiv::Entity::KivNboAttrLogSa> root = p.source->kivNboAttrLogSa(p.a->out());
  root->doRemountSelf(c->out());
  EXPECT_EQ(root->nboAttrLogOut(), c->out());
  // No member follows it: the devices have adapters on neither log until they are sent.
  EXPECT_FALSE(dev("dev0").kivNboAttrLogSa(p.a->out()));
  EXPECT_FALSE(dev("dev0").kivNboAttrLogSa(c->out()));
  // Announced and sent whole on the new log, the tree is mirrored there.
  root->doSerializeOrphan();
  c->demux()->createFlowOut(root, Kiv::ConnectDesc(), false, 0);
  KivTest::pump(*c, *d);
  Ptr<Status> there = HwMoxTest::mirrorOf<Status>(*d, "status");
  ASSERT_TRUE(there) << d->lastRecordError();
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *there));
  EXPECT_TRUE(dev("dev0").kivNboAttrLogSa(c->out()));
  EXPECT_EQ(p.a->demux()->adapters(), outsideEntities(p));
}

// An entity mirrored on two logs has one adapter on each; each change is written once on each,
// and an adapter remounted onto no log (still held) neither hides the other nor writes.
TEST_F(StatusMirrorTest, EachLogFindsItsOwnAdapterAndEachChangeIsWrittenOncePerLog) {
  p.start();
  auto [c, d] = Kiv::AttrLogConnection::socketPair();
  p.mountReferences(*c);
  c->mount(p.source);
  KivTest::pump(*c, *d);
  MoxStatus& d0 = dev("dev0");
  Ptr<Kiv::Entity::KivNboAttrLogSa> onA = d0.kivNboAttrLogSa(p.a->out());
  Ptr<Kiv::Entity::KivNboAttrLogSa> onC = d0.kivNboAttrLogSa(c->out());
  ASSERT_TRUE(onA && onC);
  EXPECT_NE(onA, onC);
  EXPECT_EQ(d0.kivNboAttrLogSaIs(onC->kiv_bitSet(), 1, c->out(), nullptr), onC);
  EXPECT_EQ(d0.kivNboAttrLogSaIs(onA->kiv_bitSet(), 1, p.a->out(), nullptr), onA);
  // Nor can an adapter be moved onto a log where its entity has one.
  EXPECT_THROW(onA->doRemountSelf(c->out()), Kiv::InternalException);
  EXPECT_EQ(onA->nboAttrLogOut(), p.a->out());
  uint64_t const ra = p.a->out()->records(), rc = c->out()->records();
  d0.firmwareRevIs(6000);
  EXPECT_EQ(p.a->out()->records(), ra + 1);
  EXPECT_EQ(c->out()->records(), rc + 1);
  onA->doRemountSelf(nullptr);
  EXPECT_EQ(d0.kivNboAttrLogSa(c->out()), onC);
  EXPECT_EQ(d0.kivNboAttrLogSa(nullptr), onA);
  EXPECT_FALSE(d0.kivNboAttrLogSa(p.a->out()));
  d0.firmwareRevIs(6001);
  EXPECT_EQ(p.a->out()->records(), ra + 1);
  EXPECT_EQ(c->out()->records(), rc + 2);
}

}  // namespace remount

}  // namespace
