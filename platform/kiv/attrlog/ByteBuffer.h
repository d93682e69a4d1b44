// Kiv::ByteBuffer: the output buffer of a connection, bytes appended at its end and dropped from
// its front. An append is inline: the room is asked, the bytes copied and the size moved, so a
// record of a few words costs a few instructions (a std::vector goes through a general insert
// and a call to copy them for each append).
//
//   Kiv::ByteBuffer b;
//   b.append("ab", 2);
//   uint8_t* p = b.reserveMore(4);   // room for 4 more bytes, not yet part of the buffer
//   Kiv::BigEndian::store<uint32_t>(p, 7);
//   b.grownBy(4);                    // now they are: 61 62 00 00 00 07
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiv {

class ByteBuffer {
 public:
  ByteBuffer() noexcept = default;
  ~ByteBuffer();
  ByteBuffer(ByteBuffer const&) = delete;
  ByteBuffer& operator=(ByteBuffer const&) = delete;

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::size_t capacity() const noexcept { return capacity_; }
  uint8_t* data() noexcept { return data_; }
  uint8_t const* data() const noexcept { return data_; }
  uint8_t* begin() noexcept { return data_; }
  uint8_t* end() noexcept { return data_ + size_; }
  uint8_t const* begin() const noexcept { return data_; }
  uint8_t const* end() const noexcept { return data_ + size_; }
  uint8_t& operator[](std::size_t i) noexcept {
    assert(i < size_ && "a byte past the buffer's end");
    return data_[i];
  }
  uint8_t operator[](std::size_t i) const noexcept {
    assert(i < size_ && "a byte past the buffer's end");
    return data_[i];
  }
  // A copy of the bytes, for whoever wants them as a vector.
  operator std::vector<uint8_t>() const { return std::vector<uint8_t>(begin(), end()); }

  // Room for n more bytes after the end, where they start; the buffer grows when it has less.
  // The bytes become part of the buffer with grownBy(n).
  uint8_t* reserveMore(std::size_t n) {
    if (capacity_ - size_ < n) [[unlikely]]
      grow(n);
    return data_ + size_;
  }
  void grownBy(std::size_t n) noexcept {
    assert(capacity_ - size_ >= n && "grown past the room reserved");
    size_ += n;
  }
  void append(void const* p, std::size_t n) {
    uint8_t* const at = reserveMore(n);
    if (n != 0) std::memcpy(at, p, n);
    size_ += n;
  }
  void push_back(uint8_t b) {
    *reserveMore(1) = b;
    ++size_;
  }
  // Shorter: the bytes past n go; longer: zero bytes follow.
  void resize(std::size_t n) {
    if (n > size_) std::memset(reserveMore(n - size_), 0, n - size_);
    size_ = n;
  }
  void clear() noexcept { size_ = 0; }
  // Drops the first n bytes (at most all of them); the rest moves to the front.
  void eraseFront(std::size_t n) noexcept;

 private:
  void grow(std::size_t n);

  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace Kiv
