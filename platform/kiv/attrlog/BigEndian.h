// Numbers in network byte order, most significant byte first: the one place the attribute log,
// its framing and its value codecs turn words into bytes and back.
//
//   uint8_t b[4];
//   Kiv::BigEndian::store<uint32_t>(b, 0x10);           // 00 00 00 10
//   uint32_t v = Kiv::BigEndian::load<uint32_t>(b);     // 0x10
//   Kiv::BigEndian::append(bytes, 3, 2);                // 00 03 onto a byte vector
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Kiv::BigEndian {

// v with its bytes in network order (a no-op on a big-endian machine).
template <class T>
constexpr T toNetwork(T v) {
  static_assert(std::is_unsigned_v<T>, "big-endian words are unsigned");
  if constexpr (std::endian::native == std::endian::little && sizeof(T) > 1) {
    if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(v));
    if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(v));
    if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(v));
  }
  return v;
}

// Stores v whole at p; returns the byte after it.
template <class T>
inline uint8_t* store(uint8_t* p, T v) {
  T const w = toNetwork(v);
  std::memcpy(p, &w, sizeof w);
  return p + sizeof w;
}

template <class T>
inline T load(uint8_t const* p) {
  T w;
  std::memcpy(&w, p, sizeof w);
  return toNetwork(w);
}

// The number held in the n bytes at p (n from 1 to 8).
inline uint64_t loadN(uint8_t const* p, std::size_t n) {
  assert(n >= 1 && n <= 8 && "a big-endian number takes 1 to 8 bytes");
  if (n == 8) return load<uint64_t>(p);
  if (n == 4) return load<uint32_t>(p);
  uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Appends the n low bytes of v, composed in one word and inserted in one go.
inline void append(std::vector<uint8_t>& bytes, uint64_t v, std::size_t n) {
  assert(n >= 1 && n <= 8 && "a big-endian number takes 1 to 8 bytes");
  uint8_t b[8];
  store<uint64_t>(b, v << (8 * (8 - n)));
  bytes.insert(bytes.end(), b, b + n);
}

}  // namespace Kiv::BigEndian
