// Records from the peer are outside input: every malformed record of the status tree's adapters
// is refused with a clear error, applies nothing, and the connection goes on. And the wrapper,
// which lets a reader skip what it does not know, is taken where it is well formed.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/StatusMirror.h"
#include "tests/support/TreeEquality.h"

namespace {

using Kiv::Ptr;
using namespace Hardware::Mox;
using HwTest::Bytes;
using HwTest::StatusPair;

class StatusInputTest : public ::testing::Test {
 public:
  void SetUp() override {
    p.start();
    ASSERT_TRUE(p.mirror());
    ASSERT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
  }
  uint64_t idOf(Kiv::Entity& e) { return StatusPair::adapterOn(e, *p.a)->entityId(); }
  MoxStatus& dev(char const* n) { return *p.source->moxStatus(n); }
  MoxStatus& mirrorDev(char const* n) { return *p.mirror()->moxStatus(n); }
  // An id the sending end could give and that names nothing yet.
  static uint64_t freshId(uint64_t n) { return (n << 2) | 1; }

  StatusPair p{2, 3};
};

TEST_F(StatusInputTest, MalformedRecordsAreRefusedWithAClearErrorAndApplyNothing) {
  uint64_t const d0 = idOf(dev("dev0"));
  uint64_t const d1 = idOf(dev("dev1"));
  uint64_t const root = idOf(*p.source);
  uint64_t const leaf = idOf(*dev("dev0").sfpPlusStatus("m0"));
  uint64_t const sensor = idOf(*p.refs.sensors[0]);
  uint64_t const sfpCtl = idOf(*p.refs.sfp[0]);
  struct Case {
    char const* what;
    uint64_t entity;
    int32_t attr;
    bool variable;
    uint32_t fixed;
    uint32_t word;
    Bytes payload;
    char const* error;  // a part of the error's text
  };
  Case const cases[] = {
      {"a reset cause above 7", d0, 260, true, 0, 0, Bytes().u32(8), "ResetCause::value > 0x7 not allowed"},
      {"a bool that is neither 0 nor 1", d0, 273, false, 1, 0, Bytes().u8(2), "not 0 or 1"},
      {"a value cut short", d0, 259, true, 0, 0, Bytes().u16(7), "ends early"},
      {"a value with bytes after it", d0, 259, true, 0, 0, Bytes().u32(7).u16(0), "does not take"},
      {"an attribute the type does not log (a bit of resetCause)", d0, 261, false, 1, 0, Bytes().u8(1),
       "which its type does not take"},
      {"an entity id the connection does not know", freshId(999), 259, false, 4, 0, Bytes().u32(1),
       "which this connection does not know"},
      {"a member whose id is not one that is looked up", d0, 267, true, 0, 151, Bytes().text("x").u64(8),
       "which the peer cannot give"},
      {"a member whose id is of the receiver's own side", d0, 267, true, 0, 151, Bytes().text("x").u64(0x13),
       "which the peer cannot give"},
      {"a member under an id another entity has", d0, 267, true, 0, 151, Bytes().text("x").u64(d1), "which is in use"},
      {"a member record without its id", d0, 270, true, 0, 151, Bytes().text("x"), "ends early"},
      {"a member name longer than the record", d0, 272, true, 0, 151, Bytes().u32(4000).u32(1), "ends early"},
      {"a deletion with bytes after the name", d0, -267, true, 0, 0, Bytes().text("m0").u8(0), "does not take"},
      {"a wrapper longer than its record", d0, 144, true, 0, 0, Bytes().u16(40).u16(0).u32(267), "does not fit"},
      {"a wrapper whose arguments end inside the name", d0, 144, true, 0, 0,
       Bytes().u16(8).u16(14).u32(267).u32(0).text("xyzw").u64(freshId(500)), "run past the wrapper's end"},
      {"a wrapper whose arguments end past the record", d0, 144, true, 0, 0,
       Bytes().u16(8).u16(200).u32(267).u32(0).text("x").u64(freshId(501)), "outside its record"},
      {"a wrapper that names no attribute it carries", d0, 144, true, 0, 0, Bytes().u16(8).u16(0).u32(999).u32(0),
       "which its type does not take"},
      {"a reference collection naming an entity of another type", d0, 268, true, 0, 0, Bytes().u64(sfpCtl),
       "Entity is the wrong type"},
      {"a reference collection naming an id the log does not know", d0, 268, true, 0, 0, Bytes().u64(freshId(777)),
       "names no entity"},
      {"a reference collection naming nothing", d0, 268, true, 0, 0, Bytes().u64(0), "names no entity"},
      {"a controller status naming a sensor", leaf, 258, true, 0, 0, Bytes().u64(sensor), "Entity is the wrong type"},
      {"a sync mode the runtime does not have", d0, 135, false, 4, 0, Bytes().u32(9), "SyncMode value 9"},
      {"an attribute id without a negation", d0, std::numeric_limits<int32_t>::min(), false, 4, 0, Bytes().u32(1),
       "which no attribute has"},
      {"a wrapper naming the id without a negation", d0, 144, true, 0, 0,
       Bytes().u16(8).u16(0).u32(0x80000000u).u32(0), "which no attribute has"},
      {"a device whose id is not one that is looked up", root, 258, true, 0, 151, Bytes().text("devX").u64(4),
       "which the peer cannot give"},
  };
  std::map<std::string, std::string> const before = HwTest::treeLines(*p.mirror());
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t const errors = p.b->recordErrors();
    uint64_t const back = p.b->out()->records();
    HwTest::writeRecord(*p.a, c.entity, c.attr, c.variable, c.fixed, c.word, c.payload);
    p.pump();
    EXPECT_EQ(p.b->recordErrors(), errors + 1);
    EXPECT_NE(p.b->lastRecordError().str().find(c.error), std::string::npos) << p.b->lastRecordError().str();
    EXPECT_TRUE(HwTest::treeLines(*p.mirror()) == before) << "something of the record was applied";
    EXPECT_EQ(p.b->out()->records(), back);
    EXPECT_FALSE(p.b->closed());
  }
  // The connection goes on: the next change arrives and applies.
  dev("dev1").userFpgaStatus("m2")->revisionIs(4242);
  dev("dev0").tempSensorEnvStatusDel("sensor2");
  p.pump();
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
}

// The mirror takes an id above every id of the peer's it has entered as free without looking it
// up: the id given last, at that edge, is still refused for another member, and the next is taken.
TEST_F(StatusInputTest, TheIdThePeerGaveLastIsRefusedForAnotherMemberAndTheNextTaken) {
  dev("dev0").mboStatusIs("late");
  p.pump();
  ASSERT_TRUE(mirrorDev("dev0").mboStatus("late"));
  uint64_t const late = idOf(*dev("dev0").mboStatus("late"));
  uint64_t const d1 = idOf(dev("dev1"));
  uint64_t const errors = p.b->recordErrors();
  HwTest::writeRecord(*p.a, d1, 267, true, 0, 151, Bytes().text("x").u64(late));
  p.pump();
  ASSERT_EQ(p.b->recordErrors(), errors + 1);
  EXPECT_NE(p.b->lastRecordError().str().find("which is in use"), std::string::npos) << p.b->lastRecordError();
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
  uint64_t const next = freshId((late >> 2) + 1);
  HwTest::writeRecord(*p.a, d1, 267, true, 0, 151, Bytes().text("x").u64(next));
  p.pump();
  EXPECT_EQ(p.b->recordErrors(), errors + 1) << p.b->lastRecordError();
  Ptr<SfpPlusStatus> const x = mirrorDev("dev1").sfpPlusStatus("x");
  ASSERT_TRUE(x);
  EXPECT_EQ(StatusPair::adapterOn(*x, *p.b)->entityId(), next);
  // And once taken, that one is refused in turn.
  HwTest::writeRecord(*p.a, d1, 267, true, 0, 151, Bytes().text("y").u64(next));
  p.pump();
  EXPECT_EQ(p.b->recordErrors(), errors + 2);
  EXPECT_NE(p.b->lastRecordError().str().find("which is in use"), std::string::npos) << p.b->lastRecordError();
}

// A wrapper's list names the attribute the record is for (the first the reader knows); a reader
// skips the rest of the list, and the constructor arguments it does not know up to P.
TEST_F(StatusInputTest, AWellFormedWrapperIsTakenAndWhatTheReaderDoesNotKnowSkipped) {
  uint64_t const d0 = idOf(dev("dev0"));
  uint64_t const member = freshId(4000);
  // L = 16: L, P, 999 (unknown), 267, 0x7fff (rest of the list); the word after a positive id;
  // the name "w" (5 bytes, ending at 25); two bytes of unknown arguments up to P = 27; the id.
  HwTest::writeRecord(*p.a, d0, 144, true, 0, 0,
                      Bytes().u16(16).u16(27).u32(999).u32(267).u32(0x7fff).u32(0).text("w").u16(0xabcd).u64(member));
  p.pump();
  EXPECT_EQ(p.b->recordErrors(), 0u) << p.b->lastRecordError();
  Ptr<SfpPlusStatus> w = mirrorDev("dev0").sfpPlusStatus("w");
  ASSERT_TRUE(w);
  EXPECT_EQ(StatusPair::adapterOn(*w, *p.b)->entityId(), member);
  // A negative id: no word follows the list, and the member goes.
  HwTest::writeRecord(*p.a, d0, -144, true, 0, 0, Bytes().u16(8).u16(0).u32(-267).text("w"));
  p.pump();
  EXPECT_EQ(p.b->recordErrors(), 0u) << p.b->lastRecordError();
  EXPECT_FALSE(mirrorDev("dev0").sfpPlusStatus("w"));
  EXPECT_TRUE(HwTest::treesEqual(*p.source, *p.mirror()));
}

}  // namespace
