// The attribute-log writer and the value codecs on the type objects: bytes as ATTRLOG.md gives
// them, round trips, refusals of malformed records that move nothing, enums the table does not
// know, and the text forms and readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/fru/Gpo.h>
#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/neighbours/Inventory.h>
#include <hwmox/platform/neighbours/Mdio.h>
#include <hwmox/platform/neighbours/ReloadCause.h>
#include <hwmox/platform/neighbours/Units.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Kiv::NboAttrLog::Encoder;
using Kiv::NboAttrLog::In;

TEST(Encoder, WritesEveryValueBigEndianAsTheFormatSays) {
  Bytes b;
  Encoder out(b);
  out.u8(0xab);
  out.u16(0x1234);
  out.u32(0x10);
  out.u64(0x0102030405060708ull);
  out.boolean(true);
  out.boolean(false);
  out.real(1.0);
  out.string("fr1");
  out.entityId(0);
  EXPECT_EQ(b, (Bytes{0xab, 0x12, 0x34, 0, 0, 0, 0x10, 1, 2, 3,   4,   5,   6, 7, 8, 1, 0, 0x3f, 0xf0, 0,
                      0,    0,    0,    0, 0, 0, 0,    0, 3, 'f', 'r', '1', 0, 0, 0, 0, 0, 0,    0,    0}));
  // Appends to what the buffer holds; the reader gives every value back.
  In in(b);
  EXPECT_EQ(in.nextU8(), 0xab);
  EXPECT_EQ(in.nextU16(), 0x1234);
  EXPECT_EQ(in.nextU32(), 0x10u);
  EXPECT_EQ(in.nextU64(), 0x0102030405060708ull);
  EXPECT_TRUE(in.nextbool());
  EXPECT_FALSE(in.nextbool());
  EXPECT_EQ(in.nextDouble(), 1.0);
  EXPECT_EQ(in.nextString().str(), "fr1");
  EXPECT_EQ(in.nextEntity(), nullptr);
  EXPECT_EQ(in.remaining(), 0u);
}

// One value of a type, given through its type object's codec.
struct Case {
  char const* what;
  Kiv::KivType const* type;
  std::function<void(void*)> make;  // writes the value into a slot
  Bytes bytes;                      // its encoding
  char const* text;                 // its text form
};

template <class T>
std::function<void(void*)> value(T v) {
  return [v](void* slot) { *static_cast<T*>(slot) = v; };
}

std::vector<Case> cases() {
  using namespace Hardware::Mox;
  return {
      {"bool", Kiv::Builtin<bool>::_fwkType(), value(true), {1}, "True"},
      {"u8", Kiv::Builtin<unsigned char>::_fwkType(), value<uint8_t>(200), {200}, "200"},
      {"u16", Kiv::Builtin<unsigned short>::_fwkType(), value<uint16_t>(0x1234), {0x12, 0x34}, "4660"},
      {"u32", Kiv::Builtin<unsigned int>::_fwkType(), value<uint32_t>(0x10), {0, 0, 0, 0x10}, "16"},
      {"i32", Kiv::Builtin<int>::_fwkType(), value(-2), {0xff, 0xff, 0xff, 0xfe}, "-2"},
      {"double", Kiv::Builtin<double>::_fwkType(), value(0.5), {0x3f, 0xe0, 0, 0, 0, 0, 0, 0}, "0.5"},
      {"text", Kiv::String8::_fwkType(), value(Kiv::String8("a'b")), {0, 0, 0, 3, 'a', '\'', 'b'}, "'a\\'b'"},
      {"name", Kiv::Name::_fwkType(), value(Kiv::Name("fr1")), {0, 0, 0, 3, 'f', 'r', '1'}, "'fr1'"},
      {"celsius", Units::Celsius::_fwkType(), value(Units::Celsius(-1.5)), {0xbf, 0xf8, 0, 0, 0, 0, 0, 0}, "-1.5"},
      {"reason",
       ReloadCause::ExtResetReason::_fwkType(),
       value(ReloadCause::ExtResetReason{3, "fp"}),
       {3, 0, 0, 0, 2, 'f', 'p'},
       "Value('ReloadCause::ExtResetReason', ** {'causeId': 3, 'description': 'fp'})"},
      {"bus", Hardware::Mdio::BusId::_fwkType(), value(Hardware::Mdio::BusId(7)), {7}, "7"},
      {"accel", Hardware::TolbusAccelId::_fwkType(), value(Hardware::TolbusAccelId(0x7f)), {0x7f}, "127"},
      {"pci address",
       Inventory::pciAddressType(),
       value(Inventory::PciAddress{1, 3, 0, 2}),
       {0, 0, 0, 1, 3, 0, 2},
       "0001:03:00.2"},
      {"pci id",
       Inventory::pciIdType(),
       value(Inventory::PciId{0x10ee, 0x7021}),
       {0x10, 0xee, 0x70, 0x21},
       "10ee:7021"},
      {"ham type", Fru::_fwkType_HamType(), value(Fru::HamType::pci), {0, 0, 0, 1}, "'pci'"},
      {"active type", Fru::_fwkType_ActiveType(), value(Fru::ActiveType::activeLow), {0, 0, 0, 1}, "'activeLow'"},
      {"reset type", SystemReset::_fwkType_ResetType(), value(SystemResetType::hard), {0, 0, 0, 1}, "'hard'"},
      {"nmi type", _fwkType_NmiHandlerType(), value(NmiHandlerType::sb800Gpio), {0, 0, 0, 3}, "'sb800Gpio'"},
      {"reset cause",
       MoxStatusResetCause::_fwkType(),
       value(MoxStatusResetCause(5)),
       {0, 0, 0, 5},
       "Value('Hardware::Mox::MoxStatus::ResetCause', ** {'soft': True, 'watchdog': False, 'power': True, 'value': "
       "5})"},
  };
}

TEST(ValueCodec, EveryValueTypeEncodesDecodesWritesAndReadsThroughItsTypeObject) {
  for (Case const& c : cases()) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.type->codec(), nullptr);
    Kiv::ValueCodec const& codec = *c.type->codec();
    Kiv::ValueSlot v(codec), back(codec), empty(codec);
    c.make(v.get());
    EXPECT_FALSE(codec.equal(v.get(), empty.get())) << "the case's value is not the empty value";

    Bytes bytes;
    Encoder out(bytes);
    codec.encode(out, v.get());
    EXPECT_EQ(bytes, c.bytes);
    In in(bytes);
    codec.decode(in, back.get());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(codec.equal(back.get(), v.get()));
    EXPECT_EQ(in.unknownEnums(), 0u);

    EXPECT_EQ(codec.text(v.get()).str(), c.text);
    if (codec.read) {
      Kiv::ValueSlot read(codec);
      codec.read(Kiv::String8(c.text), read.get());
      EXPECT_TRUE(codec.equal(read.get(), v.get()));
    }
    // A record one byte short is refused and the input stays where the value starts.
    if (bytes.size() > 1) {
      Bytes shortRecord(bytes.begin(), bytes.end() - 1);
      In cut(shortRecord);
      EXPECT_THROW(codec.decode(cut, back.get()), Kiv::RangeException);
      EXPECT_EQ(cut.position(), 0u);
    }
  }
}

// An encoder onto a connection's buffer gives the bytes an encoder onto a vector appends, after
// what the buffer held, whatever room the buffer had when it began (it grows as it goes).
TEST(Encoder, OntoABufferGivesTheBytesAVectorGetsWhereverTheBufferGrows) {
  auto writeAll = [](Encoder& out) {
    out.u8(0xab);
    out.u16(0x1234);
    out.string("fr1");
    out.u32(0x10);
    out.u64(0x0102030405060708ull);
    out.boolean(true);
    out.real(-2.5);
    out.string(std::string(300, 'x'));
    out.string("");
    // Texts of every short length, each byte its own (a copy that drops or repeats one shows).
    for (std::size_t n = 1; n <= 40; ++n) {
      std::string t;
      for (std::size_t i = 0; i < n; ++i) t.push_back(static_cast<char>('!' + (i * 7 + n) % 90));
      out.string(t);
    }
    out.entityId(7);
  };
  for (std::size_t held = 0; held <= 600; held += 7) {
    SCOPED_TRACE(held);
    Bytes expected(held, 0x5a);
    Encoder plain(expected);
    writeAll(plain);
    Kiv::ByteBuffer b;
    for (std::size_t i = 0; i < held; ++i) b.push_back(0x5a);
    Encoder out(b);
    writeAll(out);
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(b), expected);
  }
}

// The buffer itself: appends, room asked and taken, sizes, the drop of its front.
TEST(ByteBuffer, AppendsGrowsResizesAndDropsItsFront) {
  Kiv::ByteBuffer b;
  EXPECT_TRUE(b.empty());
  Bytes model;
  for (int i = 0; i < 2000; ++i) {
    uint8_t const v = static_cast<uint8_t>(i * 7);
    if (i % 3 == 0) {
      b.push_back(v);
      model.push_back(v);
    } else {
      uint8_t const two[2] = {v, static_cast<uint8_t>(v + 1)};
      b.append(two, 2);
      model.insert(model.end(), two, two + 2);
    }
  }
  EXPECT_EQ(std::vector<uint8_t>(b), model);
  uint8_t* p = b.reserveMore(4);
  EXPECT_GE(b.capacity() - b.size(), 4u);
  std::memcpy(p, "wxyz", 4);
  EXPECT_EQ(b.size(), model.size()) << "reserved room is not part of the buffer";
  b.grownBy(4);
  model.insert(model.end(), {'w', 'x', 'y', 'z'});
  EXPECT_EQ(std::vector<uint8_t>(b), model);
  b.resize(model.size() + 3);
  model.resize(model.size() + 3);
  EXPECT_EQ(std::vector<uint8_t>(b), model) << "a longer buffer ends in zero bytes";
  b.eraseFront(1001);
  model.erase(model.begin(), model.begin() + 1001);
  EXPECT_EQ(std::vector<uint8_t>(b), model);
  EXPECT_EQ(b[0], model[0]);
  b.resize(10);
  model.resize(10);
  EXPECT_EQ(std::vector<uint8_t>(b), model);
  b.eraseFront(50);
  EXPECT_TRUE(b.empty());
  b.append(nullptr, 0);
  EXPECT_EQ(b.size(), 0u);
}

// An input that reads the caller's bytes where they lie reads what a copy would, and a writer
// of an id into the record never changes the caller's bytes.
TEST(In, AViewOfTheCallersBytesReadsAsACopyAndTakesItsOwnCopyToBeWritten) {
  Bytes const record{0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 5, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0};
  Bytes caller = record;
  In in(Bytes{});
  in.kivRecordViewIs(caller.data(), caller.size());
  EXPECT_EQ(in.size(), record.size());
  EXPECT_EQ(in.kivData(), caller.data());
  EXPECT_EQ(in.nextU32(), 7u);
  in.kivEntityIdOverwriteAt(4, 0x1122334455667788ull);
  EXPECT_EQ(caller, record) << "the overwrite went into the caller's bytes";
  EXPECT_NE(in.kivData(), caller.data());
  EXPECT_EQ(in.nextU64(), 0x1122334455667788ull);
  EXPECT_EQ(in.nextDouble(), 1.0);
  EXPECT_THROW(in.nextU8(), Kiv::RangeException);
  EXPECT_EQ(in.remaining(), 0u);
  // A read past the end refuses and moves nothing, in a view as in a copy.
  in.kivRecordViewIs(caller.data(), 3);
  EXPECT_THROW(in.nextU32(), Kiv::RangeException);
  EXPECT_EQ(in.position(), 0u);
  // Done with the record: the input holds nothing of it.
  in.kivRecordDone();
  EXPECT_EQ(in.size(), 0u);
  EXPECT_THROW(in.nextU8(), Kiv::RangeException);
}

TEST(ValueCodec, MalformedValuesAreRefusedAndMoveNothing) {
  struct Bad {
    char const* what;
    Kiv::KivType const* type;
    Bytes bytes;
  };
  Bad const bad[] = {
      {"bool 2", Kiv::Builtin<bool>::_fwkType(), {2}},
      {"reset cause above 7", Hardware::Mox::MoxStatusResetCause::_fwkType(), {0, 0, 0, 8}},
      {"accelerator above 0x7f", Hardware::TolbusAccelId::_fwkType(), {0x80}},
      {"reason whose text runs past the record", ReloadCause::ExtResetReason::_fwkType(), {3, 0, 0, 0, 9, 'x'}},
      {"text longer than the record", Kiv::String8::_fwkType(), {0xff, 0xff, 0xff, 0xff, 'x'}},
  };
  for (Bad const& b : bad) {
    SCOPED_TRACE(b.what);
    Kiv::ValueCodec const& codec = *b.type->codec();
    Kiv::ValueSlot slot(codec);
    In in(b.bytes);
    EXPECT_THROW(codec.decode(in, slot.get()), Kiv::RangeException);
    EXPECT_EQ(in.position(), 0u);
  }
}

TEST(ValueCodec, AnEnumNumberTheTableDoesNotKnowIsKeptAndCounted) {
  Kiv::ValueCodec const& codec = *Hardware::Mox::_fwkType_NmiHandlerType()->codec();
  ASSERT_NE(codec.enums, nullptr);
  EXPECT_EQ(codec.enums, &Hardware::Mox::kNmiHandlerTypeEnum);
  EXPECT_FALSE(codec.enums->contains(0));
  EXPECT_STREQ(codec.enums->find(4)->name, "broadwellPchGpio");
  EXPECT_EQ(codec.enums->find("kabiniGpio")->value, 2u);
  Bytes bytes{0, 0, 0, 9, 0, 0, 0, 1};
  In in(bytes);
  Kiv::ValueSlot slot(codec);
  codec.decode(in, slot.get());
  EXPECT_EQ(static_cast<uint32_t>(*static_cast<Hardware::Mox::NmiHandlerType*>(slot.get())), 9u);
  codec.decode(in, slot.get());
  EXPECT_EQ(in.unknownEnums(), 1u);
  // The range check and the text reader refuse what the log reader keeps.
  EXPECT_THROW(codec.enums->checked(9), Kiv::RangeException);
  EXPECT_THROW(codec.read("'nmiSomething'", slot.get()), Kiv::RangeException);
  // An enum without a reader of its own reads its enumerators through its table.
  Kiv::ValueCodec const& ham = *Fru::_fwkType_HamType()->codec();
  Kiv::ValueSlot h(ham);
  ham.read("'satellite'", h.get());
  EXPECT_EQ(*static_cast<Fru::HamType*>(h.get()), Fru::HamType::satellite);
  EXPECT_THROW(ham.read("'bogus'", h.get()), Kiv::RangeException);
}

TEST(ValueCodec, NumbersReadFromTextMustFitTheirType) {
  Kiv::ValueCodec const& u8 = *Kiv::Builtin<unsigned char>::_fwkType()->codec();
  Kiv::ValueSlot slot(u8);
  u8.read("255", slot.get());
  EXPECT_EQ(*static_cast<uint8_t*>(slot.get()), 255);
  EXPECT_THROW(u8.read("256", slot.get()), Kiv::RangeException);
  EXPECT_EQ(*static_cast<uint8_t*>(slot.get()), 255) << "a refused text leaves the slot alone";
  Kiv::ValueCodec const& i32 = *Kiv::Builtin<int>::_fwkType()->codec();
  Kiv::ValueSlot n(i32);
  EXPECT_THROW(i32.read("-2147483649", n.get()), Kiv::RangeException);
  // A NaN equals nothing, not even itself, as the setters compare.
  Kiv::ValueCodec const& d = *Kiv::Builtin<double>::_fwkType()->codec();
  Kiv::ValueSlot x(d);
  *static_cast<double*>(x.get()) = std::nan("");
  EXPECT_FALSE(d.equal(x.get(), x.get()));
}

}  // namespace
