// Reading attribute-log records: the big-endian encoding, and every read bounded by the record.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <hwmox/platform/neighbours/Led.h>
#include "tests/registration/LogBytes.h"

namespace {

using Kiv::NboAttrLog::In;

TEST(AttrLogIn, ReadsEachValueBigEndian) {
  TestLog::Bytes b;
  b.u8(0xab).u16(0x1234).u32(0xdeadbeef).u64(0x0102030405060708ull).boolean(true).boolean(false);
  b.f64(0.1).f64(-std::numeric_limits<double>::infinity()).text("fr1").text("");
  // The encoding as the format describes it, not just what the builder makes.
  std::vector<uint8_t> const& raw = b.bytes();
  EXPECT_EQ(raw[1], 0x12);
  EXPECT_EQ(raw[3], 0xde);
  EXPECT_EQ(raw[7], 0x01);
  Kiv::Ptr<In> in = b.in();
  EXPECT_EQ(in->nextU8(), 0xab);
  EXPECT_EQ(in->nextU16(), 0x1234);
  EXPECT_EQ(in->nextU32(), 0xdeadbeefu);
  EXPECT_EQ(in->nextU64(), 0x0102030405060708ull);
  EXPECT_TRUE(in->nextbool());
  EXPECT_FALSE(in->nextbool());
  EXPECT_EQ(in->nextSeconds(), 0.1);
  EXPECT_EQ(in->nextDouble(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(in->nextString().str(), "fr1");
  EXPECT_EQ(in->nextString().str(), "");
  EXPECT_EQ(in->remaining(), 0u);
}

TEST(AttrLogIn, ARecordThatEndsEarlyRaisesAndLeavesThePosition) {
  struct Case {
    char const* what;
    TestLog::Bytes bytes;
    std::function<void(In&)> read;
  };
  Case const cases[] = {
      {"u8", TestLog::Bytes(), [](In& in) { in.nextU8(); }},
      {"u16", TestLog::Bytes().u8(1), [](In& in) { in.nextU16(); }},
      {"u32", TestLog::Bytes().u16(1).u8(1), [](In& in) { in.nextU32(); }},
      {"u64", TestLog::Bytes().u32(1), [](In& in) { in.nextU64(); }},
      {"double", TestLog::Bytes().u32(7), [](In& in) { in.nextDouble(); }},
      {"bool", TestLog::Bytes(), [](In& in) { in.nextbool(); }},
      {"text length", TestLog::Bytes().u16(0), [](In& in) { in.nextString(); }},
      // A length that claims more than the record has: believed only as far as the bytes go.
      {"text body", TestLog::Bytes().u32(0xffffffffu).u8('a'), [](In& in) { in.nextString(); }},
      {"text body by one", TestLog::Bytes().u32(4).u8('a').u8('b').u8('c'), [](In& in) { in.nextString(); }},
      {"entity", TestLog::Bytes().u32(1).u16(1), [](In& in) { in.nextEntity(); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Kiv::Ptr<In> in = c.bytes.in();
    try {
      c.read(*in);
      ADD_FAILURE() << "no exception";
    } catch (Kiv::RangeException const& e) {
      EXPECT_EQ(std::string(e.what()).rfind("attribute log record ends early", 0), 0u) << e.what();
    }
    EXPECT_EQ(in->position(), 0u);
  }
}

TEST(AttrLogIn, AReadAfterTheLastValueRaisesToo) {
  Kiv::Ptr<In> in = TestLog::Bytes().u32(5).in();
  EXPECT_EQ(in->nextU32(), 5u);
  EXPECT_THROW(in->nextU8(), Kiv::RangeException);
  EXPECT_EQ(in->position(), 4u);
}

TEST(AttrLogIn, ABoolByteOtherThanZeroOrOneIsMalformed) {
  Kiv::Ptr<In> in = TestLog::Bytes().u8(2).in();
  EXPECT_THROW(in->nextbool(), Kiv::RangeException);
  EXPECT_EQ(in->position(), 0u);
}

TEST(AttrLogIn, EntityReferencesResolveThroughTheTable) {
  Kiv::Ptr<Hardware::Led::LedConfig> led = new Hardware::Led::LedConfig("led");
  Kiv::Ptr<In> in = TestLog::Bytes().entity(0).entity(42).entity(43).entity(42).in();
  in->entityIs(42, led);
  EXPECT_EQ(in->nextEntity(), nullptr) << "0 is a null reference";
  EXPECT_EQ(in->nextEntity().ptr(), led.ptr());
  EXPECT_THROW(in->nextEntity(), Kiv::AttrLogEntityException) << "43 is not known";
  EXPECT_EQ(in->position(), 16u);
  in->nextU64();
  in->entityDel(42);
  Kiv::Ptr<In> again = TestLog::Bytes().entity(42).in();
  EXPECT_THROW(again->nextEntity(), Kiv::AttrLogEntityException);
  EXPECT_THROW(in->entityIs(0, led), Kiv::RangeException);
}

TEST(AttrLogIn, CountsUnknownEnumValues) {
  Kiv::Ptr<In> in = TestLog::Bytes().in();
  EXPECT_EQ(in->unknownEnums(), 0u);
  in->unknownEnumsInc(1);
  in->unknownEnumsInc(2);
  EXPECT_EQ(in->unknownEnums(), 3u);
}

}  // namespace
