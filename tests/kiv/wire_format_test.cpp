// The wire format's fixed parts: the bytes each encoder writes, as ATTRLOG.md lays them out, and
// the decoders giving back what was encoded and refusing what is out of form.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/attrlog/WireFormat.h>

namespace {

namespace Log = Kiv::NboAttrLog;
using Bytes = std::vector<uint8_t>;

TEST(WireFormat, EachFrameIsLaidOutAsDocumented) {
  Bytes const record = Log::recordFrame(Log::MsgHeader{0x0102030405060709ull, -259, false, 2, 151, true}, {0xaa, 0xbb});
  // Numbers go out with the highest byte first, and negative ids in two's complement, so -259 is
  // 0xfffffefd. The frame length leaves out its own four bytes: 1 + 8 + 4 + 1 + 4 + 4 for the
  // header and 2 for the payload make 24.
  Bytes const recordBytes = {0,    0,    0,    24,                // frame length
                             2,                                   // kind
                             1,    2,    3,    4,    5, 6, 7, 9,  // entity id
                             0xff, 0xff, 0xfe, 0xfd,              // attribute -259
                             0x2,                                 // flags: header flag
                             0,    0,    0,    2,                 // fixed length
                             0,    0,    0,    151,               // word
                             0xaa, 0xbb};                         // payload
  EXPECT_EQ(record, recordBytes);

  Bytes const marker = Log::markerFrame(Log::Marker{5, 300, 2, 7});
  // The length is 18, for 1 + 8 + 4 + 1 + 4 bytes behind it, and attribute 300 is 0x012c.
  EXPECT_EQ(marker, (Bytes{0, 0, 0, 18, 3, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0x01, 0x2c, 2, 0, 0, 0, 7}));

  // encodeHello writes into the caller's memory, which must have kHelloSize bytes. These seven
  // bytes have no frame length in front.
  Bytes hello(Log::kHelloSize);
  Log::Hello h;
  h.side = 1;
  Log::encodeHello(hello.data(), h);
  EXPECT_EQ(hello, (Bytes{1, 'K', 'A', 'T', 'L', 1, 1}));
}

TEST(WireFormat, DecodersGiveBackWhatWasEncoded) {
  // The headers cover both kinds of length, a negative attribute id and the largest value of each
  // number, so a field cut short or given the wrong sign would show.
  for (Log::MsgHeader const& h :
       {Log::MsgHeader{1, 136, true, 0, 0, false}, Log::MsgHeader{(77u << 2) | 1, -400, false, 8, 151, true},
        Log::MsgHeader{~0ull, std::numeric_limits<int32_t>::max(), false, 0, ~0u, false}}) {
    // The decoder checks the fixed length against the bytes it is given, so the body needs as much
    // payload as the header states. A variable length states none, and any size will do, here 3.
    Bytes body(Log::kRecordHeaderSize + (h.variableLength ? 3 : h.fixedLength));
    Log::encodeRecordHeader(body.data(), h);
    Log::MsgHeader const back = Log::decodeRecordHeader(body.data(), body.size());
    EXPECT_EQ(back.entityId, h.entityId);
    EXPECT_EQ(back.attrId, h.attrId);
    EXPECT_EQ(back.variableLength, h.variableLength);
    EXPECT_EQ(back.fixedLength, h.fixedLength);
    EXPECT_EQ(back.word, h.word);
    EXPECT_EQ(back.flag, h.flag);
  }
  Bytes m(Log::kMarkerSize);
  Log::encodeMarker(m.data(), Log::Marker{9, -3, 1, 0xffffffffu});
  Log::Marker const back = Log::decodeMarker(m.data(), m.size());
  EXPECT_EQ(back.entityId, 9u);
  EXPECT_EQ(back.attrId, -3);
  EXPECT_EQ(back.type, 1);
  EXPECT_EQ(back.n, 0xffffffffu);
  Log::Hello hello;
  // Six bytes are one short of a hello. This decoder answers false, where the others throw.
  EXPECT_FALSE(Log::decodeHello(m.data(), 6, hello));
}

TEST(WireFormat, HeadersOutOfFormAreRefusedNamingTheFault) {
  // Encodes a well-formed header and then overwrites its flags byte, because a MsgHeader has no
  // way to express an unknown flag.
  auto body = [](uint8_t flags, int32_t attr, uint32_t fixed, std::size_t payload) {
    Bytes b(Log::kRecordHeaderSize + payload);
    Log::encodeRecordHeader(b.data(), Log::MsgHeader{3, attr, false, fixed, 0, false});
    b[Log::RecordField::kFlags] = flags;
    return b;
  };
  struct Case {
    char const* what;
    Bytes bytes;
    char const* says;
  };
  // Each row breaks one rule. A variable-length record must state a fixed length of 0: the last
  // row is refused although its 4 does match the payload.
  Case const cases[] = {
      {"shorter than a header", Bytes(Log::kRecordHeaderSize - 1), "shorter than its header"},
      {"unknown flag", body(0x4, 259, 0, 0), "flags 0x4"},
      {"no attribute has the id", body(0, std::numeric_limits<int32_t>::min(), 0, 0), "which no attribute has"},
      {"fixed length past the payload", body(0, 259, 4, 2), "record 259 says fixed length 4 and has 2 payload bytes"},
      {"variable length with a fixed length", body(Log::kVariableLengthFlag, 259, 4, 4),
       "record 259 says variable length 4 and has 4 payload bytes"},
  };
  for (Case const& c : cases) {
    try {
      Log::decodeRecordHeader(c.bytes.data(), c.bytes.size());
      // Reached when nothing was thrown. It records the failure and lets the loop go on to the
      // next case.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (Kiv::RangeException const& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
  Bytes m(Log::kMarkerSize);
  // kMarkerTypes is the first number past the valid types, so it is the smallest one to be
  // refused.
  Log::encodeMarker(m.data(), Log::Marker{3, 259, Log::kMarkerTypes, 0});
  EXPECT_THROW(Log::decodeMarker(m.data(), m.size()), Kiv::RangeException);
  EXPECT_THROW(Log::decodeMarker(m.data(), m.size() - 1), Kiv::RangeException);
}

}  // namespace
