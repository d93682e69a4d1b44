// Bytes as a peer puts them on the wire, for the tests that compose payloads and frames by hand:
// numbers go through the library's one big-endian helper, frames and headers through its wire
// format (platform/kiv/attrlog/WireFormat.h), so a test says what it sends and not how bytes are laid out.
//
//   auto const body = WireTest::cat({WireTest::be(id, 8), WireTest::text("fr1")});
//   auto const frame = Kiv::NboAttrLog::recordFrame({id, 259, true, 0, 0, false}, body);
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include <hwmox/platform/kiv/attrlog/BigEndian.h>
#include <hwmox/platform/kiv/attrlog/WireFormat.h>

namespace WireTest {

using Bytes = std::vector<uint8_t>;

// The n low bytes of v, most significant first.
inline Bytes be(uint64_t v, int n) {
  Bytes r;
  Kiv::BigEndian::append(r, v, static_cast<std::size_t>(n));
  return r;
}
inline uint64_t beAt(uint8_t const* p, int n) { return Kiv::BigEndian::loadN(p, static_cast<std::size_t>(n)); }

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (Bytes const& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// A text as the log writes it: a u32 length, then the bytes.
inline Bytes text(std::string_view s) { return cat({be(s.size(), 4), Bytes(s.begin(), s.end())}); }

}  // namespace WireTest
