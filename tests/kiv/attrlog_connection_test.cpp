// The attribute-log runtime over real descriptors: hello and sides, mounting and mirroring,
// staging, backpressure and the drain, parking, pending aborts, and records a peer gets wrong.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Gauge.h"
#include "tests/support/WireBytes.h"

namespace {

using Kiv::AttrLogConnection;
using Kiv::Ptr;
using KivTest::Gauge;
using KivTest::pump;
namespace Log = Kiv::NboAttrLog;

class AttrLogConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gauge::_fwkType();
    std::tie(a, b) = AttrLogConnection::socketPair();
  }
  // The one entity b mirrors.
  Ptr<Gauge> mirror() const {
    auto o = b->orphans();
    return o.size() == 1 ? Kiv::ptr_cast<Gauge>(o[0]) : nullptr;
  }
  Ptr<Gauge> mirrorOf(std::string const& name) const {
    for (auto const& e : b->orphans()) {
      if (e->name().str() == name) return Kiv::ptr_cast<Gauge>(e);
    }
    return nullptr;
  }
  Ptr<AttrLogConnection> a, b;
};

TEST_F(AttrLogConnectionTest, AMountedEntityIsAnnouncedMirroredAndFollowed) {
  Ptr<Gauge> g = new Gauge("g1", 0x10);
  g->levelIs(7);
  a->mount(g);
  pump(*a, *b);
  ASSERT_TRUE(mirror());
  EXPECT_EQ(mirror()->name().str(), "g1");
  EXPECT_EQ(mirror()->offset(), 0x10u);
  EXPECT_EQ(mirror()->level(), 7u);
  uint64_t const fromB = b->out()->records();
  g->levelIs(8);
  pump(*a, *b);
  EXPECT_EQ(mirror()->level(), 8u);
  // Applied with the mirror's adapter active: nothing is written back.
  EXPECT_EQ(b->out()->records(), fromB);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  EXPECT_FALSE(a->closed());
  // Mounting again gives the same adapter and announces nothing new.
  uint64_t const fromA = a->out()->records();
  EXPECT_EQ(a->mount(g), g->kivNboAttrLogSa(a->out()));
  pump(*a, *b);
  EXPECT_EQ(b->orphans().size(), 1u);
  EXPECT_LE(a->out()->records() - fromA, 1u);
}

TEST_F(AttrLogConnectionTest, TheTwoEndsHandOutIdsThatNeverClash) {
  Ptr<Gauge> x = new Gauge("x", 1), y = new Gauge("y", 2);
  auto sx = a->mount(x);
  auto sy = b->mount(y);
  pump(*a, *b);
  EXPECT_EQ(sx->entityId() & 1, 1u);
  EXPECT_EQ(sy->entityId() & 1, 1u);
  EXPECT_NE(sx->entityId() & 2, sy->entityId() & 2);
  // Each end mirrors the other's entity under the other's id.
  ASSERT_EQ(a->orphans().size(), 1u);
  EXPECT_EQ(a->orphans()[0]->kivNboAttrLogSa(a->out())->entityId(), sy->entityId());
  EXPECT_EQ(b->orphans()[0]->kivNboAttrLogSa(b->out())->entityId(), sx->entityId());
}

TEST_F(AttrLogConnectionTest, APeerOnTheSameSideIsRefused) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  Ptr<AttrLogConnection> one = new AttrLogConnection(Kiv::ScopedDescriptor(sv[0]), AttrLogConnection::Side::kFirst);
  Ptr<AttrLogConnection> two = new AttrLogConnection(Kiv::ScopedDescriptor(sv[1]), AttrLogConnection::Side::kFirst);
  pump(*one, *two);
  EXPECT_TRUE(one->closed());
  EXPECT_TRUE(two->closed());
  // Whichever end read the other's hello first refused it; the other saw it go.
  std::string const reasons = one->closeReason().str() + " | " + two->closeReason().str();
  EXPECT_NE(reasons.find("took the same side"), std::string::npos) << reasons;
}

TEST_F(AttrLogConnectionTest, APipePairCarriesTheLogToo) {
  auto [p, q] = AttrLogConnection::pipePair();
  EXPECT_NE(p->readDescriptor(), p->writeDescriptor());
  Ptr<Gauge> g = new Gauge("piped", 3);
  g->levelIs(42);
  p->mount(g);
  pump(*p, *q);
  ASSERT_EQ(q->orphans().size(), 1u);
  EXPECT_EQ(Kiv::ptr_cast<Gauge>(q->orphans()[0])->level(), 42u);
}

TEST_F(AttrLogConnectionTest, ARestartedRecordReplacesTheStagedOneAndAWrongFixedLengthIsRefused) {
  Ptr<Log::Out> const& out = a->out();
  uint64_t const records = out->records();
  out->nextHeaderIs({5, 259, false, 4, 0, false});
  out << Log::TransactToken::kBegin << 1u;
  // The writer starts again: what it staged is gone.
  out->nextHeaderIs({5, 259, false, 4, 0, false});
  out << Log::TransactToken::kBegin << 2u << Log::TransactToken::kEnd;
  EXPECT_EQ(out->records(), records + 1);
  std::size_t const committed = a->kivCommitted();
  out->nextHeaderIs({5, 259, false, 4, 0, false});
  out << Log::TransactToken::kBegin << static_cast<unsigned short>(1);
  EXPECT_THROW(out << Log::TransactToken::kEnd, Kiv::InternalException);
  EXPECT_EQ(a->kivCommitted(), committed);
  EXPECT_FALSE(out->recordOpen());
  EXPECT_THROW(out << 1u, Kiv::InternalException);  // a value outside a record
}

TEST_F(AttrLogConnectionTest, BackpressureDefersChangesAndTheDrainSendsTheLatestValue) {
  Ptr<Gauge> g = new Gauge("busy", 0);
  auto sa = Kiv::static_ptr_cast<Gauge::KivNboAttrLogSa>(a->mount(g));
  pump(*a, *b);
  a->bufferLimitIs(0);  // nothing fits: every change is deferred
  for (uint32_t i = 1; i <= 1000; ++i) g->levelIs(i);
  ASSERT_TRUE(sa->flowOut());
  EXPECT_EQ(sa->flowOut()->dirty, 0x2u);
  EXPECT_TRUE(sa->flag(Kiv::StreamAdapter::kBacklog));
  pump(*a, *b);
  EXPECT_EQ(mirror()->level(), 0u);  // still held back
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  uint64_t const records = a->out()->records();
  pump(*a, *b);
  EXPECT_EQ(mirror()->level(), 1000u);
  EXPECT_EQ(a->out()->records() - records, 1u);  // one record for the thousand changes
  EXPECT_FALSE(sa->flowOut());                   // drained and released
  EXPECT_FALSE(sa->flag(Kiv::StreamAdapter::kBacklog));
}

TEST_F(AttrLogConnectionTest, ADrainThatCanMakeNoProgressIsParkedAndResumesWhenItCan) {
  Ptr<Gauge> g = new Gauge("g", 0), other = new Gauge("other", 1);
  auto sa = Kiv::static_ptr_cast<Gauge::KivNboAttrLogSa>(a->mount(g));
  pump(*a, *b);
  // other has no id on the log: the reference is held back, and the drain must not spin on it.
  g->partnerIs(other);
  ASSERT_TRUE(sa->flowOut());
  pump(*a, *b);
  EXPECT_EQ(a->demux()->parkedAdapters(), 1u);
  EXPECT_FALSE(a->wantsWrite());
  ASSERT_TRUE(mirror()) << b->orphans().size() << " " << b->lastRecordError() << " " << a->lastRecordError();
  EXPECT_FALSE(mirror()->partner());
  // Once other is on the log the parked adapter goes on.
  a->mount(other);
  pump(*a, *b);
  EXPECT_EQ(a->demux()->parkedAdapters(), 0u);
  ASSERT_TRUE(mirrorOf("g")->partner());
  EXPECT_EQ(mirrorOf("g")->partner(), mirrorOf("other"));
}

TEST_F(AttrLogConnectionTest, PendingAbortsGoOutBeforeAnythingElse) {
  Ptr<Gauge> g = new Gauge("g", 0);
  auto sa = Kiv::static_ptr_cast<Gauge::KivNboAttrLogSa>(a->mount(g));
  pump(*a, *b);
  std::vector<std::string> seen;
  b->recordErrorHandlerIs([&](Kiv::String8 const& e) { seen.push_back(e.str()); });
  a->bufferLimitIs(0);
  g->levelIs(5);
  sa->flowOut()->pendingAbortIs(259, true);
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  // Read the frames as they arrive: the first after the backlog is the abort marker.
  std::size_t const before = a->kivCommitted();
  a->demux()->drain();
  std::vector<uint8_t> const& staged = a->kivStage();
  ASSERT_GT(staged.size(), before + 5);
  EXPECT_EQ(staged[before + 4], static_cast<uint8_t>(Log::FrameKind::kMarker));
  EXPECT_EQ(staged[before + 4 + 13], 1u);  // type 1: abort
  pump(*a, *b);
  EXPECT_EQ(mirror()->level(), 5u);
  EXPECT_TRUE(seen.empty());
}

TEST_F(AttrLogConnectionTest, AnEntityThatGoesLeavesTheDemultiplexer) {
  Ptr<Gauge> g = new Gauge("short-lived", 0);
  Ptr<Gauge> holder = new Gauge("holder", 0);
  a->mount(holder);
  std::size_t const before = a->demux()->adapters();
  {
    auto sa = g->kivNboAttrLogSaIs(Kiv::StreamAdapter::kDefaultBits | Kiv::StreamAdapter::kWeak, 0, a->out(), nullptr);
    EXPECT_EQ(a->demux()->adapters(), before + 1);
  }
  g = nullptr;  // a weak adapter does not keep its entity
  a->demux()->kivReleaseRetired();
  EXPECT_EQ(a->demux()->adapters(), before);
}

TEST_F(AttrLogConnectionTest, AnEntityNamedWithoutAnIdIsAnnouncedAndTheRecordWrittenAgain) {
  Ptr<Gauge> g = new Gauge("named", 4);
  Ptr<Log::Out> const& out = a->out();
  out->nextHeaderIs({5, 259, true, 0, 0, false});
  out << Log::TransactToken::kBegin;
  std::size_t const committed = a->kivCommitted();
  // Without announce: no id, nothing changes.
  EXPECT_THROW(g->entityId(out, false, true, true), Kiv::EntityIdUnavailableException);
  EXPECT_TRUE(out->recordOpen());
  // With announce: the staged record goes, the entity is announced, and the writer must restart.
  EXPECT_THROW(g->entityId(out, true, true, true), Kiv::AttrLogRecordException);
  EXPECT_FALSE(out->recordOpen());
  EXPECT_GT(a->kivCommitted(), committed);  // the orphan record
  uint64_t const id = g->entityId(out, true, true, true);
  EXPECT_EQ(id, g->kivNboAttrLogSa(out)->entityId());
  pump(*a, *b);
  ASSERT_TRUE(mirror());
  EXPECT_EQ(mirror()->offset(), 4u);
}

TEST_F(AttrLogConnectionTest, WhetherALogKnowsAnEntityAndItsIdThereAreAnsweredForThatLogAlone) {
  // One entity on three logs: mounted on a's, with an adapter on c's that has not been announced,
  // and not on d's. Each adapter made later stands before the earlier ones in the entity's list, so
  // every log but the last one's is answered past the head of the list.
  auto [c, cPeer] = AttrLogConnection::socketPair();
  auto [d, dPeer] = AttrLogConnection::socketPair();
  Ptr<Gauge> g = new Gauge("known", 1);
  Ptr<Kiv::Entity::KivNboAttrLogSa> const onA = a->mount(g);
  Ptr<Kiv::Entity::KivNboAttrLogSa> const onC =
      g->kivNboAttrLogSaIs(Kiv::StreamAdapter::kDefaultBits, 0, c->out(), nullptr);
  ASSERT_TRUE(onA->announced());
  ASSERT_FALSE(onC->announced());
  struct Case {
    char const* log;
    Ptr<Log::Out> out;
    bool known;
    uint64_t id;  // 0: no id without an announcement
  } const cases[] = {
      {"mounted", a->out(), true, onA->entityId()},
      {"adapter not announced", c->out(), false, 0},
      {"no adapter", d->out(), false, 0},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.log);
    EXPECT_EQ(Kiv::kivKnownOn(*g, k.out.ptr()), k.known);
    if (k.id != 0) {
      EXPECT_EQ(g->entityId(k.out, false, true, true), k.id);
    } else {
      EXPECT_THROW(g->entityId(k.out, false, true, true), Kiv::EntityIdUnavailableException);
    }
  }
  EXPECT_EQ(g->kivNboAttrLogSa(c->out()), onC);
  EXPECT_FALSE(g->kivNboAttrLogSa(d->out()));
  EXPECT_FALSE(Kiv::kivKnownOn(*g, nullptr));
}

TEST_F(AttrLogConnectionTest, TheDrainTakesAdaptersInTheOrderTheyQueuedEachOnce) {
  // Two adapters with a backlog, queued once each however often their entities change.
  Ptr<Gauge> x = new Gauge("x", 1), y = new Gauge("y", 2);
  auto sx = a->mount(x);
  auto sy = a->mount(y);
  EXPECT_EQ(a->demux()->queuedAdapters(), 2u);
  a->bufferLimitIs(0);
  x->levelIs(1);
  y->levelIs(2);
  EXPECT_EQ(a->demux()->queuedAdapters(), 2u);  // queued once each, whatever changed
  a->bufferLimitIs(Kiv::ByteConnection::kDefaultBufferLimit);
  std::vector<uint64_t> order;
  std::size_t const start = a->kivStage().size();
  a->demux()->drain();
  std::vector<uint8_t> const& s = a->kivStage();
  for (std::size_t at = start; at + 13 < s.size();) {
    std::size_t const len = (std::size_t(s[at]) << 24) | (s[at + 1] << 16) | (s[at + 2] << 8) | s[at + 3];
    uint64_t id = 0;
    for (int i = 0; i < 8; ++i) id = (id << 8) | s[at + 5 + i];
    if (s[at + 4] == 2 && id != 1) order.push_back(id);
    at += 4 + len;
  }
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), sx->entityId());
  EXPECT_NE(std::find(order.begin(), order.end(), sy->entityId()), order.end());
  EXPECT_EQ(a->demux()->queuedAdapters(), 0u);
  pump(*a, *b);
  EXPECT_EQ(mirrorOf("x")->level(), 1u);
  EXPECT_EQ(mirrorOf("y")->level(), 2u);
}

// ---- records a peer gets wrong ----------------------------------------------------------------

// Frames written straight into the descriptor b reads, as a peer that gets them wrong would.
class MalformedFrames : public AttrLogConnectionTest {
 protected:
  void SetUp() override {
    AttrLogConnectionTest::SetUp();
    g = new Gauge("target", 9);
    g->levelIs(3);
    sa = a->mount(g);
    pump(*a, *b);
    ASSERT_TRUE(mirror());
    id = sa->entityId();
  }
  static std::vector<uint8_t> big(uint64_t v, int n) { return WireTest::be(v, n); }
  static std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) { return WireTest::cat(parts); }
  // A record frame's body: kind, header, payload. The flags byte is written as given, so that a
  // test can send bits the format does not have.
  static std::vector<uint8_t> record(uint64_t entity, int32_t attr, uint8_t flags, uint32_t fixed,
                                     std::vector<uint8_t> const& payload, uint32_t word = 0) {
    std::vector<uint8_t> body(Log::kRecordHeaderSize);
    Log::encodeRecordHeader(body.data(), Log::MsgHeader{entity, attr, false, fixed, word, false});
    body[Log::RecordField::kFlags] = flags;
    return cat({body, payload});
  }
  static std::vector<uint8_t> marker(uint64_t entity, int32_t attr, uint8_t type) {
    std::vector<uint8_t> body(Log::kMarkerSize);
    Log::encodeMarker(body.data(), Log::Marker{entity, attr, type, 0});
    return body;
  }
  static std::vector<uint8_t> section(uint8_t n, std::vector<uint8_t> const& bytes) {
    return cat({{n}, big(bytes.size(), 4), bytes});
  }
  static std::vector<uint8_t> text(std::string const& s) { return WireTest::text(s); }
  // Sends frames to b as a's end of the socket, then lets b read them.
  void deliver(std::vector<uint8_t> const& body) {
    std::vector<uint8_t> frame = Log::frameOf(body);
    ASSERT_EQ(::write(a->writeDescriptor(), frame.data(), frame.size()), ssize_t(frame.size()));
    b->readable();
  }
  // Writes bytes to b's socket as they stand (no frame around them), then lets b read them.
  void deliverRaw(std::vector<uint8_t> const& bytes) {
    ASSERT_EQ(::write(a->writeDescriptor(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    b->readable();
  }
  // The good record that must still apply after every bad one.
  void expectStillUsable(uint32_t level) {
    deliver(record(id, 259, 0, 4, big(level, 4)));
    EXPECT_EQ(mirrorOf("target")->level(), level);
    EXPECT_FALSE(b->closed()) << b->closeReason();
  }
  std::vector<uint8_t> orphan(std::string const& type, std::vector<uint8_t> const& args, uint64_t eid) {
    return record(1, 136, 1, 0, cat({section(1, text(type)), section(3, args), section(4, big(eid, 8))}));
  }

  Ptr<Gauge> g;
  Ptr<Kiv::Entity::KivNboAttrLogSa> sa;
  uint64_t id = 0;
};

TEST_F(MalformedFrames, EachGivesAClearErrorAppliesNothingAndTheConnectionGoesOn) {
  uint64_t const peerId = (50 << 2) | 1;  // a fresh id of a's side
  struct Case {
    char const* what;
    std::vector<uint8_t> body;
    char const* error;
  };
  std::vector<Case> const cases = {
      {"record shorter than its header", {2, 0, 0, 0}, "shorter than its header"},
      {"fixed length says 4, payload 2", record(id, 259, 0, 4, big(1, 2)), "fixed length 4"},
      {"fixed length says 2, payload 4", record(id, 259, 0, 2, big(1, 4)), "fixed length 2"},
      {"variable length with a fixed length", record(id, 259, 1, 4, big(1, 4)), "variable length 4"},
      {"unknown flag bits", record(id, 259, 0x80, 4, big(1, 4)), "flags 0x80"},
      {"variable-length value cut short", record(id, 259, 1, 0, big(1, 3)), "ends early"},
      {"unknown entity id", record(id + 400, 259, 0, 4, big(1, 4)), "does not know"},
      {"entity id without bit 0", record(id & ~1ull, 259, 0, 4, big(1, 4)), "does not know"},
      {"attribute the type does not take", record(id, 300, 0, 4, big(1, 4)), "does not take"},
      {"constructor parameter as a record", record(id, 258, 0, 4, big(1, 4)), "does not take"},
      {"marker of the wrong size", cat({marker(id, 259, 0), {0}}), "not 18"},
      {"marker of an unknown type", marker(id, 259, 7), "type 7"},
      {"marker for an unknown entity", marker(id + 400, 259, 0), "does not know"},
      {"frame of an unknown kind", {9, 1, 2, 3}, "kind 9"},
      {"orphan of an unknown type", orphan("No::Such", cat({text("n"), big(1, 4)}), peerId), "does not know"},
      {"orphan with arguments cut short", orphan("Test::Gauge", cat({text("n"), big(1, 2)}), peerId), "ends early"},
      {"orphan with bytes left over", orphan("Test::Gauge", cat({text("n"), big(1, 4), {0}}), peerId), "does not take"},
      {"orphan whose id is in use", orphan("Test::Gauge", cat({text("n"), big(1, 4)}), id), "in use"},
      {"orphan with this end's id", orphan("Test::Gauge", cat({text("n"), big(1, 4)}), (50 << 2) | 3), "cannot give"},
      {"orphan with an even id", orphan("Test::Gauge", cat({text("n"), big(1, 4)}), 50 << 2), "cannot give"},
      {"orphan not for entity 1", record(7, 136, 1, 0, {}), "not 1"},
      {"orphan without sections", record(1, 136, 1, 0, {}), "no section"},
      {"orphan section past the end", record(1, 136, 1, 0, cat({{1}, big(100, 4), {1, 2}})), "runs past"},
      {"orphan sections out of order", record(1, 136, 1, 0, cat({section(3, {}), section(1, {})})), "after section"},
      {"orphan id of 4 bytes",
       record(1, 136, 1, 0,
              cat({section(1, text("Test::Gauge")), section(3, cat({text("n"), big(1, 4)})), section(4, big(1, 4))})),
       "not 8"},
  };
  uint32_t level = 100;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t const errors = b->recordErrors();
    deliver(c.body);
    EXPECT_EQ(b->recordErrors(), errors + 1);
    EXPECT_NE(b->lastRecordError().view().find(c.error), std::string_view::npos) << b->lastRecordError();
    EXPECT_EQ(b->orphans().size(), 1u);
    expectStillUsable(++level);
  }
}

TEST_F(MalformedFrames, ARecordCutAtEveryLengthIsRefusedWhole) {
  Ptr<Gauge> p = new Gauge("partner", 1);
  a->mount(p);
  pump(*a, *b);
  uint64_t const pid = p->kivNboAttrLogSa(a->out())->entityId();
  std::vector<std::vector<uint8_t>> const records = {
      record(id, 259, 0, 4, big(77, 4)),
      record(id, 260, 1, 0, big(pid, 8)),
      orphan("Test::Gauge", cat({text("fresh"), big(5, 4)}), (60 << 2) | 1),
  };
  uint32_t level = 500;
  for (auto const& full : records) {
    for (std::size_t k = 1; k < full.size(); ++k) {
      SCOPED_TRACE(k);
      uint64_t const errors = b->recordErrors();
      deliver(std::vector<uint8_t>(full.begin(), full.begin() + k));
      EXPECT_EQ(b->recordErrors(), errors + 1);
      EXPECT_FALSE(mirrorOf("target")->partner());
      EXPECT_EQ(b->orphans().size(), 2u);
      expectStillUsable(++level);
    }
  }
}

TEST_F(MalformedFrames, BitFlipsNeverBreakTheMirrorOrTheConnection) {
  std::vector<uint8_t> const good = record(id, 259, 0, 4, big(0x01020304, 4));
  for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::vector<uint8_t> flipped = good;
    flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    deliver(flipped);
    // Either a clear error, or a well-formed record that applied (a flipped value).
    EXPECT_FALSE(b->closed()) << bit;
    EXPECT_EQ(b->orphans().size(), 1u);
  }
  expectStillUsable(7);
}

TEST_F(MalformedFrames, AFrameLengthOutOfRangeEndsTheConnection) {
  std::vector<uint8_t> const bad = big(Kiv::ByteConnection::kMaxFrame + 1, 4);
  ASSERT_EQ(::write(a->writeDescriptor(), bad.data(), bad.size()), 4);
  b->readable();
  EXPECT_TRUE(b->closed());
  EXPECT_NE(b->closeReason().view().find("out of step"), std::string_view::npos) << b->closeReason();
  EXPECT_EQ(mirror()->level(), 3u);
}

// Reads end anywhere in a frame: a frame begun in one read is completed from the next, and the
// frames behind it in that read go on from there, whole and in order.
TEST_F(MalformedFrames, FramesSplitAtEveryByteAcrossTwoReadsArriveWholeAndInOrder) {
  std::vector<uint8_t> stream;
  for (uint32_t level : {11u, 12u, 13u}) {
    std::vector<uint8_t> const body = record(id, 259, 0, 4, big(level, 4));
    stream = cat({stream, big(body.size(), 4), body});
  }
  std::size_t const frame = stream.size() / 3;
  for (std::size_t k = 1; k < stream.size(); ++k) {
    SCOPED_TRACE(k);
    deliverRaw(std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(k)));
    // Only the frames that have all arrived are applied.
    EXPECT_EQ(mirrorOf("target")->level(), k < frame ? 3u : 10u + static_cast<uint32_t>(k / frame));
    deliverRaw(std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(k), stream.end()));
    EXPECT_EQ(mirrorOf("target")->level(), 13u);
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
    ASSERT_FALSE(b->closed()) << b->closeReason();
    deliver(record(id, 259, 0, 4, big(3, 4)));
  }
  // A length out of step that arrives in two reads ends the connection as a whole one does.
  std::vector<uint8_t> const bad = big(Kiv::ByteConnection::kMaxFrame + 1, 4);
  deliverRaw({bad.begin(), bad.begin() + 2});
  EXPECT_FALSE(b->closed());
  deliverRaw({bad.begin() + 2, bad.end()});
  EXPECT_TRUE(b->closed());
  EXPECT_NE(b->closeReason().view().find("out of step"), std::string_view::npos) << b->closeReason();
}

// The frames of one read are handed over together: what ends the connection at one of them (a
// length out of step, a reactor of the record before it closing the connection) leaves the
// frames behind it in that read unapplied, and the frames before it applied.
TEST_F(MalformedFrames, WhatEndsTheConnectionInTheMiddleOfAReadLeavesTheFramesBehindIt) {
  struct Closer : Gauge::Notifiee {
    AttrLogConnection* c = nullptr;
    uint32_t at = 0;
    void onLevel() override {
      if (c && notifier()->level() == at) c->close("closed by a reactor");
    }
  };
  struct Case {
    char const* what;
    bool outOfStep;
    char const* reason;
  };
  for (Case const& c : {Case{"a length out of step", true, "out of step"},
                        Case{"a reactor closing the connection", false, "closed by a reactor"}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    Ptr<Gauge> m = mirror();
    Ptr<Closer> r = new Closer();
    r->notifierIs(m);
    r->isRegisteredNotifieeIs(true);
    if (!c.outOfStep) {
      r->c = b.ptr();
      r->at = 22;
    }
    std::vector<uint8_t> stream;
    auto add = [&](uint32_t level) {
      std::vector<uint8_t> const body = record(id, 259, 0, 4, big(level, 4));
      stream = cat({stream, big(body.size(), 4), body});
    };
    add(21);
    add(22);
    if (c.outOfStep) stream = cat({stream, big(Kiv::ByteConnection::kMaxFrame + 1, 4)});
    add(23);
    deliverRaw(stream);
    EXPECT_TRUE(b->closed());
    EXPECT_NE(b->closeReason().view().find(c.reason), std::string_view::npos) << b->closeReason();
    EXPECT_EQ(m->level(), 22u);
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
    r->notifierIs(nullptr);
  }
}

// A frame longer than a read takes is kept and completed over as many reads as it needs, up to
// the largest frame there may be; the frames on either side of it apply.
TEST_F(MalformedFrames, AFrameLongerThanAReadArrivesWhole) {
  for (std::size_t payload : {std::size_t(300000), Kiv::ByteConnection::kMaxFrame - Log::kRecordHeaderSize}) {
    SCOPED_TRACE(payload);
    uint64_t const errors = b->recordErrors();
    // Refused for its fixed length, and the error counts the payload: it arrived whole.
    std::vector<uint8_t> const stream = cat({Log::frameOf(record(id, 259, 0, 4, big(31, 4))),
                                             Log::frameOf(record(id, 259, 0, 4, std::vector<uint8_t>(payload, 7))),
                                             Log::frameOf(record(id, 259, 0, 4, big(32, 4)))});
    // Written as the socket takes it, b reading between.
    for (std::size_t at = 0; at < stream.size() && !b->closed();) {
      ssize_t const n = ::send(a->writeDescriptor(), stream.data() + at, stream.size() - at, MSG_NOSIGNAL);
      if (n > 0) at += static_cast<std::size_t>(n);
      b->readable();
    }
    ASSERT_FALSE(b->closed()) << b->closeReason();
    EXPECT_EQ(b->recordErrors(), errors + 1);
    EXPECT_NE(b->lastRecordError().view().find("has " + std::to_string(payload) + " payload bytes"),
              std::string_view::npos)
        << b->lastRecordError();
    EXPECT_EQ(mirrorOf("target")->level(), 32u);
  }
}

TEST_F(MalformedFrames, APeerThatClosesInTheMiddleOfARecordIsReportedAndNothingApplies) {
  std::vector<uint8_t> body = record(id, 259, 0, 4, big(999, 4));
  std::vector<uint8_t> frame = Log::frameOf(body);
  Ptr<Gauge> keep = mirror();
  ASSERT_EQ(::write(a->writeDescriptor(), frame.data(), frame.size() - 3), ssize_t(frame.size() - 3));
  ::shutdown(a->writeDescriptor(), SHUT_WR);
  b->readable();
  EXPECT_TRUE(b->closed());
  EXPECT_NE(b->closeReason().view().find("middle of a frame"), std::string_view::npos) << b->closeReason();
  EXPECT_EQ(keep->level(), 3u);
}

// ---- text pieces ------------------------------------------------------------------------------

TEST(TextPieces, ALongTextTravelsInPiecesAndIsCompleteOnlyAtTheLast) {
  auto [a, b] = AttrLogConnection::socketPair();
  std::string const long_(Log::kTextPiece * 2 + 5, 'x');
  Kiv::TextPosition p{Kiv::String8(long_), 0};
  Kiv::TextCollector c;
  int pieces = 0;
  do {
    Ptr<Log::Out> const& out = a->out();
    std::size_t const start = a->kivStage().size();
    out->nextHeaderIs({5, 258, true, 0, 0, false});
    out << Log::TransactToken::kBegin << p << Log::TransactToken::kEnd;
    std::vector<uint8_t> const& s = a->kivStage();
    Ptr<Log::In> in =
        new Log::In(s.data() + start + 4 + Log::kRecordHeaderSize, s.size() - start - 4 - Log::kRecordHeaderSize);
    in >> c;
    ++pieces;
    EXPECT_EQ(c.position == 0, p.atEnd());
  } while (!p.atEnd());
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(c.text, long_);
}

TEST(TextPieces, APieceThatDoesNotContinueTheTextOrRunsPastItIsRefused) {
  auto piece = [](uint32_t total, uint32_t offset, std::string const& bytes) {
    std::vector<uint8_t> v = WireTest::cat({WireTest::be(total, 4), WireTest::be(offset, 4)});
    v.insert(v.end(), bytes.begin(), bytes.end());
    return Ptr<Log::In>(new Log::In(v));
  };
  Kiv::TextCollector c;
  piece(6, 0, "abc") >> c;
  EXPECT_EQ(c.position, 3);
  struct Case {
    char const* what;
    Ptr<Log::In> in;
  };
  Case const cases[] = {
      {"a gap", piece(6, 4, "de")},
      {"another total", piece(7, 3, "de")},
      {"past the end", piece(6, 3, "defg")},
      {"longer than a text may be", piece(Log::kMaxText + 1, 0, "a")},
      {"a piece longer than a piece may be", piece(Log::kTextPiece + 4, 3, std::string(Log::kTextPiece + 1, 'p'))},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_THROW(k.in >> c, Kiv::RangeException);
    EXPECT_EQ(c.text, "abc");
    EXPECT_EQ(k.in->position(), 0u);
  }
  piece(6, 3, "def") >> c;
  EXPECT_EQ(c.position, 0);
  EXPECT_EQ(c.text, "abcdef");
  // A continuation with nothing collected is refused; a piece at 0 starts afresh.
  Kiv::TextCollector fresh;
  EXPECT_THROW(piece(6, 3, "def") >> fresh, Kiv::RangeException);
  piece(0, 0, "") >> fresh;
  EXPECT_EQ(fresh.position, 0);
  EXPECT_EQ(fresh.text, "");
}

// A reactor of an applied record that serves the connection again from inside the record:
// the inner call returns, the outer one hands over every frame once, in order.
TEST_F(AttrLogConnectionTest, ReadableCalledFromInsideARecordIsSafe) {
  Ptr<Gauge> g = new Gauge("g", 1);
  a->mount(g);
  pump(*a, *b);
  ASSERT_TRUE(mirror());
  struct Reenter : Gauge::Notifiee {
    AttrLogConnection* c = nullptr;
    std::vector<uint32_t> seen;
    void onLevel() override {
      seen.push_back(notifier()->level());
      c->readable();
    }
  };
  Ptr<Reenter> r = new Reenter();
  r->c = b.ptr();
  r->notifierIs(mirror());
  r->isRegisteredNotifieeIs(true);
  for (uint32_t v = 1; v <= 50; ++v) g->levelIs(v);
  a->flush();
  b->readable();
  pump(*a, *b);
  ASSERT_EQ(r->seen.size(), 50u);
  for (uint32_t v = 1; v <= 50; ++v) EXPECT_EQ(r->seen[v - 1], v);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  r->notifierIs(nullptr);
}

// A gauge mounted on one end of a connection (two pipes or a socket), its mirror on the other end
// with a reactor that keeps every level it is told of, in order.
struct MirroredGauge {
  struct Levels : Gauge::Notifiee {
    std::vector<uint32_t> seen;
    void onLevel() override { seen.push_back(notifier()->level()); }
  };
  Ptr<AttrLogConnection> a, b;
  Ptr<Gauge> g;
  Ptr<Levels> r;
  void start(bool pipes) {
    Gauge::_fwkType();
    std::tie(a, b) = pipes ? AttrLogConnection::pipePair() : AttrLogConnection::socketPair();
    g = new Gauge("g", 0);
    a->mount(g);
    pump(*a, *b);
    ASSERT_EQ(b->orphans().size(), 1u);
    r = new Levels();
    r->notifierIs(Kiv::ptr_cast<Gauge>(b->orphans()[0]));
    r->isRegisteredNotifieeIs(true);
  }
  ~MirroredGauge() {
    if (r) r->notifierIs(nullptr);
  }
};

std::vector<uint32_t> levelsUpTo(uint32_t n) {
  std::vector<uint32_t> all(n);
  for (uint32_t v = 1; v <= n; ++v) all[v - 1] = v;
  return all;
}

// A writer that flushes after every change while its peer does not read: the descriptor fills,
// the flushes that find it full again send nothing and leave the connection open, and once the
// peer reads, every change arrives once and in order.
TEST(ByteConnectionModes, FlushingAFullDescriptorAgainAndAgainLosesNothing) {
  constexpr uint32_t kChanges = 5000;  // more than a pipe or a socket of the default size holds
  for (bool pipes : {false, true}) {
    SCOPED_TRACE(pipes ? "pipes" : "socket");
    MirroredGauge m;
    ASSERT_NO_FATAL_FAILURE(m.start(pipes));
    auto const& [a, b, g, r] = m;
    uint64_t const records = a->out()->records();
    std::size_t sent = 0;
    for (uint32_t v = 1; v <= kChanges; ++v) {
      g->levelIs(v);
      sent = a->flush();
    }
    EXPECT_EQ(sent, 0u);
    EXPECT_GT(a->buffered(), 0u);
    EXPECT_FALSE(a->closed()) << a->closeReason();
    EXPECT_EQ(a->out()->records() - records, kChanges);  // all written, none held back
    pump(*a, *b);
    EXPECT_EQ(r->seen, levelsUpTo(kChanges));
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  }
}

// A writer that makes far more than a descriptor holds, and below the buffer's limit, without ever
// being asked to write: the first records are on their way while it makes the rest (the peer does
// not wait for the whole buffer), and the ones the full descriptor cannot take wait in the buffer.
// Once the peer has read, the writer's next mark sends again (the peer is not left idle while the
// records wait for the limit), and all of them arrive once in order when the writer is served.
TEST(ByteConnectionModes, CommittedRecordsLeaveBeforeTheBufferIsFullAndTheRestWaitsForRoom) {
  for (bool pipes : {false, true}) {
    SCOPED_TRACE(pipes ? "pipes" : "socket");
    MirroredGauge m;
    ASSERT_NO_FATAL_FAILURE(m.start(pipes));
    auto const& [a, b, g, r] = m;
    uint64_t const before = a->bytesCommitted();
    uint32_t v = 0;
    while (a->bytesCommitted() - before < a->bufferLimit() / 2) g->levelIs(++v);
    uint32_t const changes = v;
    // Half the limit made, more than the descriptor takes: some went out, the rest waits.
    EXPECT_GT(a->bytesCommitted() - before, a->buffered());
    EXPECT_GT(a->buffered(), 0u);
    EXPECT_EQ(r->seen.size(), 0u);
    b->readable();  // takes everything the descriptor holds
    std::size_t const heard = r->seen.size();
    ASSERT_GT(heard, 0u);
    EXPECT_LT(heard, changes);
    b->readable();
    ASSERT_EQ(r->seen.size(), heard);  // nothing more was sent meanwhile
    // Two marks' worth more, the buffer still below its limit: the first mark sends.
    uint64_t const sent = a->bytesCommitted() - a->buffered();
    uint64_t const more = a->bytesCommitted() + 2 * Kiv::ByteConnection::kFlushMark;
    while (a->bytesCommitted() < more) g->levelIs(++v);
    ASSERT_LT(a->buffered(), a->bufferLimit());
    EXPECT_GT(a->bytesCommitted() - a->buffered(), sent);
    b->readable();
    EXPECT_GT(r->seen.size(), heard);
    pump(*a, *b);
    EXPECT_EQ(r->seen, levelsUpTo(v));
    EXPECT_EQ(a->buffered(), 0u);
    EXPECT_FALSE(a->closed()) << a->closeReason();
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  }
}

// The peer goes away while the writer makes more than the mark: the send that finds it gone (from
// inside a record's commit) closes the connection with the reason, nothing is thrown at the
// writer, and the entities it was writing go on as before. Changes made once it is closed go
// nowhere, and serving the closed connection does nothing.
TEST(ByteConnectionModes, APeerGoneWhileRecordsAreCommittedClosesTheConnectionAndLeavesTheWriterWhole) {
  for (bool pipes : {false, true}) {
    SCOPED_TRACE(pipes ? "pipes" : "socket");
    MirroredGauge m;
    ASSERT_NO_FATAL_FAILURE(m.start(pipes));
    auto const& [a, b, g, r] = m;
    r->notifierIs(nullptr);
    b->close("gone");
    uint32_t v = 0;
    uint64_t const before = a->bytesCommitted();
    // Changes and new entities until the connection learns the peer is gone, then as many again.
    std::vector<Ptr<Gauge>> more;
    while (!a->closed() && a->bytesCommitted() - before < a->bufferLimit()) {
      ASSERT_NO_THROW(g->levelIs(++v));
      more.push_back(new Gauge(("m" + std::to_string(more.size())).c_str(), 1));
      ASSERT_NO_THROW(a->mount(more.back()));
    }
    ASSERT_TRUE(a->closed());
    EXPECT_NE(a->closeReason().str().find("writing to the peer failed"), std::string::npos) << a->closeReason().str();
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_NO_THROW(g->levelIs(++v));
    EXPECT_NO_THROW(a->writable());
    EXPECT_EQ(g->level(), v);
    EXPECT_EQ(a->buffered(), 0u);
  }
}

// Every committed byte is counted once, whether it is still buffered, sent whole, sent in part
// (the buffer moved up under it) or dropped by a close; staged bytes count once committed.
TEST(ByteConnectionModes, BytesCommittedCountsEveryCommittedByteOnce) {
  Gauge::_fwkType();
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Gauge> g = new Gauge("g", 0);
  a->mount(g);
  pump(*a, *b);
  uint64_t const start = a->bytesCommitted();
  EXPECT_EQ(a->buffered(), 0u);
  g->levelIs(1);
  uint64_t const frame = a->bytesCommitted() - start;
  ASSERT_GT(frame, 0u);
  EXPECT_EQ(a->buffered(), frame);
  // Staged bytes are not counted until committed, and not at all once discarded.
  uint8_t const bytes[3] = {1, 2, 3};
  a->kivStage().append(bytes, sizeof bytes);
  EXPECT_EQ(a->bytesCommitted(), start + frame);
  a->kivDiscardStaged();
  // Enough changes to fill the descriptor, flushed after each: sends whole and in part.
  constexpr uint32_t kChanges = 5000;
  for (uint32_t v = 2; v <= kChanges; ++v) {
    g->levelIs(v);
    a->flush();
  }
  EXPECT_EQ(a->bytesCommitted(), start + kChanges * frame);
  pump(*a, *b);
  EXPECT_EQ(a->buffered(), 0u);
  EXPECT_EQ(a->bytesCommitted(), start + kChanges * frame);
  // Committed but not sent, then dropped by a close: still counted.
  g->levelIs(kChanges + 1);
  a->kivStage().append(bytes, sizeof bytes);
  a->kivCommit();
  a->close("done");
  EXPECT_EQ(a->bytesCommitted(), start + (kChanges + 1) * frame + sizeof bytes);
}

// A descriptor replaced under the connection by one in blocking mode: reading and writing still
// never wait.
TEST(ByteConnectionModes, ADescriptorReplacedByABlockingOneNeverMakesACallWait) {
  for (int type : {int(SOCK_STREAM), -1}) {
    SCOPED_TRACE(type == SOCK_STREAM ? "socket" : "pipe");
    auto [a, b] = type == SOCK_STREAM ? AttrLogConnection::socketPair() : AttrLogConnection::pipePair();
    int fds[2];
    if (type == SOCK_STREAM) {
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    } else {
      ASSERT_EQ(::pipe(fds), 0);
    }
    // Blocking, empty, and never written: a read on it would wait for ever.
    ASSERT_GE(::dup2(fds[0], b->readDescriptor()), 0);
    ::alarm(20);  // a call that waits ends the test here
    b->readable();
    EXPECT_FALSE(b->closed()) << b->closeReason();
    ::alarm(0);
    ::close(fds[0]);
    ::close(fds[1]);
  }
}

}  // namespace
