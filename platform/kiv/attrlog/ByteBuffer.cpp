// The connection's output buffer: growth and the drop of what was sent.
#include <hwmox/platform/kiv/attrlog/ByteBuffer.h>

#include <cstdlib>
#include <new>

namespace Kiv {

ByteBuffer::~ByteBuffer() { std::free(data_); }

void ByteBuffer::grow(std::size_t n) {
  if (n > SIZE_MAX / 2 - size_) throw std::bad_alloc();
  // Doubling, so that a stream of appends copies each byte a bounded number of times.
  std::size_t capacity = capacity_ < 256 ? 256 : capacity_;
  while (capacity - size_ < n) capacity *= 2;
  void* const p = std::realloc(data_, capacity);
  if (!p) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(p);
  capacity_ = capacity;
}

void ByteBuffer::eraseFront(std::size_t n) noexcept {
  if (n >= size_) {
    size_ = 0;
    return;
  }
  std::memmove(data_, data_ + n, size_ - n);
  size_ -= n;
}

}  // namespace Kiv
