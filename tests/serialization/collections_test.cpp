// Collections on the log: backpressure and a walk that resumes where it stopped, whole collections
// between begin and end markers, the receiver's transaction, and the faults the engine guards
// against (a deferred member lost by a walk, a drain that stops short, a wrapper that runs past its
// record, a sync-mode record that forgets a suppression).
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <map>

#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"

namespace {

using Kiv::AttrLog::Adapter;
using Hardware::Mox::DriverConfig;
using Hardware::Mox::NmiHandlerType;
using Hardware::Mox::VoltageRailBlock;
using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Ptr;
using Kiv::StreamAdapter;
namespace Log = Kiv::NboAttrLog;

Ptr<DriverConfig> driverConfig(std::string const& name) {
  return new DriverConfig(Kiv::Name(name), false, 0, false, 0, false, false, 0, 0, false, 0, false, false, 0, false,
                          NmiHandlerType::pchGpio, 0);
}

// The frames of kind record or marker that a's end staged from byte `from` on: (kind, attribute,
// marker type).
struct Frame {
  int kind;
  int32_t attr;
  int type;
};
std::vector<Frame> framesFrom(AttrLogConnection& c, std::size_t from) {
  std::vector<Frame> v;
  std::vector<uint8_t> const& s = c.kivStage();
  auto be = [&](std::size_t at, int n) {
    uint64_t x = 0;
    for (int i = 0; i < n; ++i) x = (x << 8) | s[at + i];
    return x;
  };
  for (std::size_t at = from; at + 5 <= c.kivCommitted();) {
    std::size_t const len = be(at, 4);
    int const kind = s[at + 4];
    int32_t const attr = static_cast<int32_t>(be(at + 13, 4));
    v.push_back({kind, attr, kind == 3 ? s[at + 17] : -1});
    at += 4 + len;
  }
  return v;
}

class Collections : public ::testing::Test {
 protected:
  void SetUp() override { std::tie(a, b) = AttrLogConnection::socketPair(); }
  Ptr<AttrLogConnection> a, b;
};

TEST(CollectionWalk, AWalkStoppedByBackpressureResumesAtItsBookmarkWithOneBeginAndOneEnd) {
  // The sender's bytes are captured as they leave, counted, and then given to a receiver.
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  Kiv::ScopedDescriptor raw(sv[1]);
  Ptr<AttrLogConnection> a = new AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), AttrLogConnection::Side::kFirst);
  Ptr<DriverConfig> d = driverConfig("dc");
  for (uint32_t k = 0; k < 300; ++k) d->interruptMaskIs(k, k * 3);
  // A buffer that takes a few records at a time: the walk stops, the descriptor takes the bytes,
  // the drain goes on from the bookmark.
  a->bufferLimitIs(256);
  a->mount(d);
  std::vector<uint8_t> captured;
  uint8_t chunk[4096];
  int rounds = 0;
  while (a->wantsWrite() && ++rounds < 100000) {
    a->writable();
    for (ssize_t n; (n = ::recv(raw.get(), chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
      captured.insert(captured.end(), chunk, chunk + n);
  }
  // Forty times the buffer's limit went out: the walk stopped (its share used up) and resumed many
  // times over.
  EXPECT_GT(captured.size(), 256u * 40);
  int begins = 0, ends = 0, members = 0;
  for (std::size_t at = 0; at + 18 <= captured.size();) {
    std::size_t const len =
        (std::size_t(captured[at]) << 24) | (captured[at + 1] << 16) | (captured[at + 2] << 8) | captured[at + 3];
    int const kind = captured[at + 4];
    int32_t const attr =
        (captured[at + 13] << 24) | (captured[at + 14] << 16) | (captured[at + 15] << 8) | captured[at + 16];
    if (attr == DriverConfig::kInterruptMask && kind == 3 && captured[at + 17] == 0) ++begins;
    if (attr == DriverConfig::kInterruptMask && kind == 3 && captured[at + 17] == 2) ++ends;
    if (attr == DriverConfig::kInterruptMask && kind == 2) ++members;
    at += 4 + len;
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(members, 300);  // each member once: none sent twice, none lost
  // What was sent builds the whole map on a receiver.
  int tv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, tv), 0);
  Kiv::ScopedDescriptor feed(tv[0]);
  Ptr<AttrLogConnection> c = new AttrLogConnection(Kiv::ScopedDescriptor(tv[1]), AttrLogConnection::Side::kSecond);
  for (std::size_t at = 0; at < captured.size();) {
    ssize_t const n = ::send(feed.get(), captured.data() + at, std::min<std::size_t>(4096, captured.size() - at), 0);
    ASSERT_GT(n, 0);
    at += static_cast<std::size_t>(n);
    c->readable();
  }
  Ptr<DriverConfig> m = mirrorOf<DriverConfig>(*c, "dc");
  ASSERT_TRUE(m) << c->lastRecordError();
  for (uint32_t k = 0; k < 300; ++k) ASSERT_EQ(m->interruptMask(k), k * 3) << k;
  EXPECT_EQ(c->recordErrors(), 0u) << c->lastRecordError();
}

TEST(CollectionWalk, MembersWhoseNamesShareAHashGoInKeyOrderEachOnce) {
  // Two pairs of names with one text hash each (FNV-1a), made in the order opposite to key order:
  // the collection's chains hold each pair by when it was made, the walk sends by key.
  std::vector<std::string> const made = {"m763399", "m1109514", "m763398", "m1109515", "a", "b", "c", "d"};
  ASSERT_EQ(Kiv::textHash("m763399"), Kiv::textHash("m1109514"));
  ASSERT_EQ(Kiv::textHash("m763398"), Kiv::textHash("m1109515"));
  std::vector<Kiv::AttrLog::Key> order;
  for (std::string const& n : made) order.push_back(Kiv::AttrLog::Key::of(Kiv::String8(n)));
  std::sort(order.begin(), order.end());
  // The whole buffer, and one that stops the walk after every few records.
  for (std::size_t const limit : {std::size_t(0), std::size_t(200)}) {
    SCOPED_TRACE(limit);
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    Kiv::ScopedDescriptor raw(sv[1]);
    Ptr<AttrLogConnection> a = new AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), AttrLogConnection::Side::kFirst);
    Ptr<Hardware::Mox::MoxStatus> d = new Hardware::Mox::MoxStatus("dev");
    for (std::string const& n : made) d->userFpgaStatusIs(Kiv::Name(n))->revisionIs(uint32_t(n.size()));
    if (limit) a->bufferLimitIs(limit);
    a->mount(d);
    std::vector<uint8_t> captured;
    uint8_t chunk[4096];
    for (int rounds = 0; a->wantsWrite() && rounds < 100000; ++rounds) {
      a->writable();
      for (ssize_t n; (n = ::recv(raw.get(), chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
        captured.insert(captured.end(), chunk, chunk + n);
    }
    // The members' instantiation records, by the name each begins with.
    std::vector<std::string> sent;
    for (std::size_t at = 0; at + 4 <= captured.size();) {
      auto const be = [&](std::size_t i) {
        return (uint32_t(captured[i]) << 24) | (captured[i + 1] << 16) | (captured[i + 2] << 8) | captured[i + 3];
      };
      std::size_t const len = be(at);
      ASSERT_LE(at + 4 + len, captured.size());
      if (captured[at + 4] == 2 && int32_t(be(at + 13)) == Hardware::Mox::MoxStatus::kUserFpgaStatus &&
          be(at + 22) == StreamAdapter::kInstantiationWord) {
        sent.emplace_back(reinterpret_cast<char const*>(&captured[at + 30]), be(at + 26));
      }
      at += 4 + len;
    }
    ASSERT_EQ(sent.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(sent[i], order[i].text.str()) << i;
  }
}

TEST_F(Collections, AWholeCollectionBetweenMarkersDeletesWhatTheSenderNoLongerHas) {
  Ptr<DriverConfig> d = driverConfig("dc");
  d->interruptBlockOffsetIs(1, 10);
  d->interruptBlockOffsetIs(2, 20);
  auto sa = a->mount(d);
  KivTest::pump(*a, *b);
  Ptr<DriverConfig> m = mirrorOf<DriverConfig>(*b, "dc");
  ASSERT_TRUE(m);
  // The mirror holds a key the sender never had (made without telling anyone); the sender lost one
  // while the log was full.
  m->newInterruptBlockOffset(3, 30);
  a->bufferLimitIs(0);
  d->interruptBlockOffsetDel(2);
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  KivTest::pump(*a, *b);
  EXPECT_EQ(m->interruptBlockOffset(2), 0u);
  // The sender sends the whole collection again: begin, members, end. The receiver keeps what it
  // got and deletes the rest, without writing the deletions back.
  a->demux()->kivFlowOutRelease(sa.ptr());
  a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, DriverConfig::kInterruptBlockOffset);
  uint64_t const back = b->out()->records();
  KivTest::pump(*a, *b);
  EXPECT_EQ(m->interruptBlockOffset(1), 10u);
  EXPECT_EQ(m->interruptBlockOffset(3), 0u);
  EXPECT_EQ(b->out()->records(), back);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
}

TEST_F(Collections, AResendIntoMembersWhoseNamesShareAHashKeepsEveryOneItNames) {
  // Two pairs of names with one text hash each, made one by one in the order opposite to key
  // order: the mirror makes them as they come, so its chains hold each pair so, while the resend
  // names them in key order.
  std::vector<std::string> const made = {"m763399", "m1109514", "m763398", "m1109515", "a"};
  ASSERT_EQ(Kiv::textHash("m763399"), Kiv::textHash("m1109514"));
  ASSERT_EQ(Kiv::textHash("m763398"), Kiv::textHash("m1109515"));
  Ptr<Hardware::Mox::MoxStatus> d = new Hardware::Mox::MoxStatus("dev");
  auto sa = a->mount(d);
  KivTest::pump(*a, *b);
  Ptr<Hardware::Mox::MoxStatus> m = mirrorOf<Hardware::Mox::MoxStatus>(*b, "dev");
  ASSERT_TRUE(m);
  for (std::string const& n : made) {
    d->userFpgaStatusIs(Kiv::Name(n))->revisionIs(uint32_t(n.size()));
    KivTest::pump(*a, *b);
  }
  // The sender sends the whole collection again: the end finds every member named since.
  a->demux()->kivFlowOutRelease(sa.ptr());
  a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, Hardware::Mox::MoxStatus::kUserFpgaStatus);
  KivTest::pump(*a, *b);
  std::vector<std::string> held;
  for (auto it = m->userFpgaStatusIter(); it; ++it) held.push_back(it->kivName().str());
  std::sort(held.begin(), held.end());
  std::vector<std::string> want = made;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(held, want);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
}

// A resend into a mirror that holds the collection: each member the resend names is the one the
// mirror holds under that name (kept, with the values sent), whatever the mirror held besides at
// the begin marker; what the sender lost meanwhile goes at the end. Names that differ from a held
// one by a byte at the end, or stand between held ones, are members of their own.
TEST_F(Collections, AResendKeepsEachHeldMemberItNamesWhateverElseTheMirrorHeld) {
  struct Case {
    char const* what;
    std::vector<std::string> held;    // sent before the log fills
    std::vector<std::string> lost;    // deleted by the sender while the log is full
    std::vector<std::string> added;   // made by the sender while the log is full
  };
  Case const cases[] = {
      {"the same members", {"a", "b", "c", "d"}, {}, {}},
      {"held members the sender lost", {"a", "b", "c", "d", "e"}, {"b", "d"}, {}},
      {"names a byte longer or shorter than held ones", {"m1", "m12", "m1234"}, {"m12"}, {"m123", "m", "m12345"}},
      {"every held member lost, others in their place", {"x", "y"}, {"x", "y"}, {"x0", "y0", "z"}},
      {"members new between held ones", {"p0", "p2", "p4"}, {}, {"p1", "p3", "p5"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Ptr<Hardware::Mox::MoxStatus> d = new Hardware::Mox::MoxStatus("dev");
    auto sa = a->mount(d);
    for (std::string const& n : c.held) d->userFpgaStatusIs(Kiv::Name(n))->revisionIs(1);
    KivTest::pump(*a, *b);
    Ptr<Hardware::Mox::MoxStatus> m = mirrorOf<Hardware::Mox::MoxStatus>(*b, "dev");
    ASSERT_TRUE(m);
    std::map<std::string, Kiv::Entity const*> before;
    for (auto it = m->userFpgaStatusIter(); it; ++it) before[it->kivName().str()] = &*it;
    ASSERT_EQ(before.size(), c.held.size());
    // The sender's changes while its log is full reach the mirror through the resend alone: its
    // begin marker finds the mirror holding what the sender lost, and none of what it made.
    a->bufferLimitIs(0);
    for (std::string const& n : c.lost) d->userFpgaStatusDel(Kiv::Name(n));
    for (std::string const& n : c.added) d->userFpgaStatusIs(Kiv::Name(n))->revisionIs(2);
    for (auto it = d->userFpgaStatusIter(); it; ++it) it->revisionIs(uint32_t(it->kivName().size()) + 10);
    a->demux()->kivFlowOutRelease(sa.ptr());
    a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, Hardware::Mox::MoxStatus::kUserFpgaStatus);
    a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
    KivTest::pump(*a, *b);
    std::map<std::string, uint32_t> want, held;
    for (auto it = d->userFpgaStatusIter(); it; ++it) want[it->kivName().str()] = it->revision();
    for (auto it = m->userFpgaStatusIter(); it; ++it) {
      held[it->kivName().str()] = it->revision();
      auto const was = before.find(it->kivName().str());
      if (was != before.end()) {
        EXPECT_EQ(static_cast<Kiv::Entity const*>(&*it), was->second) << it->kivName() << " made again";
      }
    }
    EXPECT_EQ(held, want);
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  }
}

TEST_F(Collections, AnAbortLeavesTheMarksAndAnEndAfterItDeletes) {
  Ptr<DriverConfig> d = driverConfig("dc");
  d->interruptMaskIs(7, 70);
  auto sa = Kiv::static_ptr_cast<Adapter>(a->mount(d));
  KivTest::pump(*a, *b);
  Ptr<DriverConfig> m = mirrorOf<DriverConfig>(*b, "dc");
  Ptr<Kiv::Entity::KivNboAttrLogSa> msa = m->kivNboAttrLogSa(b->out());
  msa->handleAttrTransaction(DriverConfig::kInterruptMask, StreamAdapter::kBegin, 0);
  msa->handleAttrTransaction(DriverConfig::kInterruptMask, StreamAdapter::kAbort, 0);
  EXPECT_EQ(m->interruptMask(7), 70u);
  msa->handleAttrTransaction(DriverConfig::kInterruptMask, StreamAdapter::kEnd, 0);
  EXPECT_EQ(m->interruptMask(7), 0u);
}

// A transaction on a collection the mirror holds nothing of at its begin removes nothing at its
// end, also a member made here meanwhile under a key an earlier, aborted transaction had marked.
TEST_F(Collections, ATransactionBegunOnAnEmptyCollectionRemovesNothingMadeMeanwhile) {
  struct Case {
    char const* what;
    bool markedBefore;  // a transaction begun while key 7 was held, aborted, 7 removed here since
  };
  Case const cases[] = {{"fresh", false}, {"after an aborted one", true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Ptr<DriverConfig> d = driverConfig("dc");
    if (c.markedBefore) d->interruptMaskIs(7, 70);
    a->mount(d);
    KivTest::pump(*a, *b);
    Ptr<DriverConfig> m = mirrorOf<DriverConfig>(*b, "dc");
    ASSERT_TRUE(m);
    Ptr<Kiv::Entity::KivNboAttrLogSa> msa = m->kivNboAttrLogSa(b->out());
    ASSERT_TRUE(msa);
    if (c.markedBefore) {
      msa->handleAttrTransaction(DriverConfig::kInterruptMask, StreamAdapter::kBegin, 0);
      msa->handleAttrTransaction(DriverConfig::kInterruptMask, StreamAdapter::kAbort, 0);
      m->interruptMaskDel(7);
    }
    msa->handleAttrTransaction(DriverConfig::kInterruptMask, StreamAdapter::kBegin, 0);
    m->interruptMaskIs(7, 71);
    m->interruptMaskIs(8, 80);
    msa->handleAttrTransaction(DriverConfig::kInterruptMask, StreamAdapter::kEnd, 0);
    EXPECT_EQ(m->interruptMask(7), 71u);
    EXPECT_EQ(m->interruptMask(8), 80u);
  }
}

TEST_F(Collections, AMemberDeferredDuringAWalkIsStillSent) {
  // An adapter that leaves every send to the runtime (not direct): a walk whose first member finds
  // the buffer full defers it. The member keeps its dirty entry and goes after the end marker.
  Ptr<DriverConfig> d = driverConfig("dc");
  d->interruptMaskWatchdogIs(5, 50);
  auto sa = d->kivNboAttrLogSaIs(StreamAdapter::kWantsNotifications, 0, a->out(), nullptr);
  sa->doSerializeOrphan();
  KivTest::pump(*a, *b);
  a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, DriverConfig::kInterruptMaskWatchdog);
  a->bufferLimitIs(10);  // room for the drain to start; the begin marker fills it
  a->demux()->drain();
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  KivTest::pump(*a, *b);
  Ptr<DriverConfig> m = mirrorOf<DriverConfig>(*b, "dc");
  ASSERT_TRUE(m) << b->lastRecordError();
  EXPECT_EQ(m->interruptMaskWatchdog(5), 50u);
}

TEST_F(Collections, ADrainResumedBetweenTheMapsAndTheSettingsSendsTheSettings) {
  Ptr<DriverConfig> d = driverConfig("dc");
  auto sa = a->mount(d);
  KivTest::pump(*a, *b);
  a->bufferLimitIs(0);
  d->toldmaRxInterruptBitIs(9);  // deferred: the only dirty attribute
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  // 266 lies between the last map (263) and the first setting (275): the drain goes on at 275.
  std::size_t const from = a->kivCommitted();
  EXPECT_EQ(sa->handleAttrFlowOut(266), 0);
  auto frames = framesFrom(*a, from);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].attr, DriverConfig::kToldmaRxInterruptBit);
}

TEST_F(Collections, ASyncModeRecordKeepsASuppressionSetForAnotherReason) {
  Ptr<DriverConfig> d = driverConfig("dc");
  a->mount(d);
  KivTest::pump(*a, *b);
  Ptr<DriverConfig> m = mirrorOf<DriverConfig>(*b, "dc");
  auto msa = m->kivNboAttrLogSa(b->out());
  msa->flagIs(StreamAdapter::kSuppressed, true);
  std::vector<uint8_t> mode = {0, 0, 0, 1};
  b->in()->kivRecordIs(mode.data(), mode.size());
  msa->handleAttrDeserialization(StreamAdapter::kSyncModeRecord, 0, 4, nullptr);
  EXPECT_EQ(msa->syncMode(), 1u);
  EXPECT_TRUE(msa->flag(StreamAdapter::kSuppressed));
}

}  // namespace
