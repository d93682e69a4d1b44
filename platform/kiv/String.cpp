// Shared text buffers.
#include <hwmox/platform/kiv/String.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>

#include <hwmox/platform/kiv/Ptr.h>

namespace Kiv {

char const* String8::emptyChars() noexcept {
  static constexpr char kNone[1] = {};
  return kNone;
}

String8::String8(std::string_view s) : String8(s, textHash(s)) {}

String8::String8(std::string_view s, uint32_t hash) : rep_(nullptr) {
  if (s.empty()) return;
  void* mem = ::operator new(offsetof(Rep, chars) + s.size() + 1);
  rep_ = static_cast<Rep*>(mem);
  new (&rep_->count) std::atomic<uint32_t>(1);
  rep_->hash = hash;
  rep_->size = s.size();
  std::memcpy(rep_->chars, s.data(), s.size());
  rep_->chars[s.size()] = '\0';
}

TextMemo::~TextMemo() {
  clear();
  delete[] slots_;
}

void TextMemo::clear() noexcept {
  if (!slots_) return;
  for (std::size_t i = 0; i < kSlots; ++i) slots_[i] = String8();
  used_ = 0;
  found_ = 0;
}

String8 TextMemo::textAside(std::string_view s) {
  if (s.empty()) return String8();
  if (s.size() > kLongest) return String8(s);
  if (resting_ != 0) {
    --resting_;
    return String8(s);
  }
  slots_ = new String8[kSlots];
  return text(s);
}

String8 TextMemo::textKept(std::string_view s, std::size_t home, std::size_t i) {
  String8 made(s);
  if (used_ == kMost) {
    // Full: begun afresh, the texts still in use elsewhere held there; after a rest when fewer
    // texts came again than it kept (a text kept is not freed when it is dropped, and the memory
    // of what would have been freed does not serve the next text: more than a text found again
    // saves).
    bool const rest = found_ < kMost;
    clear();
    if (rest) {
      resting_ = kRest;
      return made;
    }
    i = home;
  }
  slots_[i] = made;
  ++used_;
  return made;
}

namespace detail {

namespace {
// Each block begins with the address of the one before, so every block stays reachable.
constexpr std::size_t kLastingBlock = 32 * 1024;
struct LastingArena {
  // Held for a few instructions at a time: a spin, not a sleep.
  std::atomic_flag busy;
  void** block = nullptr;
  char* next = nullptr;
  char* end = nullptr;
};
// Constant-initialised and trivially destroyed: there from the first registration to the last
// getter at exit.
constinit LastingArena arena;
class Held {
 public:
  Held() {
    while (arena.busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Held() { arena.busy.clear(std::memory_order_release); }
  Held(Held const&) = delete;
  Held& operator=(Held const&) = delete;
};
}  // namespace

void* lastingAllocate(std::size_t size, std::size_t align) {
  LastingArena& a = arena;
  Held const held;
  auto aligned = [align](char* p) {
    auto const at = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<char*>((at + align - 1) & ~(std::uintptr_t(align) - 1));
  };
  char* at = a.next ? aligned(a.next) : nullptr;
  if (!at || at + size > a.end) {
    std::size_t const bytes = std::max(kLastingBlock, size + align + sizeof(void*));
    auto** block = static_cast<void**>(::operator new(bytes));
    *block = a.block;
    a.block = block;
    a.next = reinterpret_cast<char*>(block + 1);
    a.end = reinterpret_cast<char*>(block) + bytes;
    at = aligned(a.next);
  }
  a.next = at + size;
  return at;
}

}  // namespace detail

String8 String8::lasting(std::string_view s) {
  String8 text;
  if (s.empty()) return text;
  void* mem = detail::lastingAllocate(offsetof(Rep, chars) + s.size() + 1, alignof(Rep));
  Rep* rep = static_cast<Rep*>(mem);
  // One count that is never dropped: the arena's.
  new (&rep->count) std::atomic<uint32_t>(2);
  rep->hash = textHash(s);
  rep->size = s.size();
  std::memcpy(rep->chars, s.data(), s.size());
  rep->chars[s.size()] = '\0';
  text.rep_ = rep;
  return text;
}

void String8::destroy(Rep* r) noexcept { ::operator delete(r); }

String8 operator+(String8 const& a, std::string_view b) {
  std::string s(a.view());
  s.append(b);
  return String8(std::string_view(s));
}

String8 operator+(char const* a, String8 const& b) {
  std::string s(a);
  s.append(b.view());
  return String8(std::string_view(s));
}

std::ostream& operator<<(std::ostream& os, String8 const& s) { return os << s.view(); }

}  // namespace Kiv
