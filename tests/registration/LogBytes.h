// Builds attribute-log bytes for tests, in the encoding of platform/kiv/attrlog/ATTRLOG.md.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLog.h>

namespace TestLog {

class Bytes {
 public:
  Bytes& u8(uint8_t v) { return big(v, 1); }
  Bytes& u16(uint16_t v) { return big(v, 2); }
  Bytes& u32(uint32_t v) { return big(v, 4); }
  Bytes& u64(uint64_t v) { return big(v, 8); }
  Bytes& boolean(bool v) { return u8(v ? 1 : 0); }
  Bytes& f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u64(bits);
  }
  Bytes& text(std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& entity(Kiv::EntityId id) { return u64(id); }
  std::vector<uint8_t> const& bytes() const { return bytes_; }
  Kiv::Ptr<Kiv::NboAttrLog::In> in() const { return new Kiv::NboAttrLog::In(bytes_); }
  // The first n bytes only.
  Kiv::Ptr<Kiv::NboAttrLog::In> truncated(std::size_t n) const {
    return new Kiv::NboAttrLog::In(std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + n));
  }

 private:
  Bytes& big(uint64_t v, int n) {
    Kiv::BigEndian::append(bytes_, v, static_cast<std::size_t>(n));
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace TestLog
