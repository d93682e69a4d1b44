// Shared immutable text: Kiv::String8 (any text) and Kiv::Name (an entity's name).
//
// A text is one counted buffer shared by every copy; copying costs one count. Texts are equal by
// content. Each buffer keeps its 32-bit hash (FNV-1a over the bytes), computed once when the text
// is made, so keyed collections never hash a name twice.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include <hwmox/platform/kiv/Ptr.h>

namespace Kiv {

class KivType;

namespace detail {
// Memory that lives until the process ends, taken from large blocks one after another: what the
// registry keeps for good (descriptors, their names) costs no allocation of its own. Safe to call
// from any thread; nothing taken is ever given back.
void* lastingAllocate(std::size_t size, std::size_t align);
}  // namespace detail

// FNV-1a, the hash of every text in the runtime.
constexpr uint32_t textHash(std::string_view s) noexcept {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

class String8 {
 public:
  using IteratorConst = char const*;

  String8() noexcept : rep_(nullptr) {}
  String8(char const* s) : String8(std::string_view(s ? s : "")) {}
  String8(std::string const& s) : String8(std::string_view(s)) {}
  String8(std::string_view s);
  // A text kept until the process ends, made in the lasting arena (detail::lastingAllocate): no
  // allocation of its own, and copies count as usual; for the names the registry keeps for good.
  static String8 lasting(std::string_view s);
  String8(String8 const& o) noexcept : rep_(o.rep_) { inc(); }
  String8(String8&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  ~String8() { dec(); }
  String8& operator=(String8 const& o) noexcept {
    Rep* old = rep_;
    rep_ = o.rep_;
    inc();
    release(old);
    return *this;
  }
  String8& operator=(String8&& o) noexcept {
    if (this != &o) {
      Rep* old = rep_;
      rep_ = o.rep_;
      o.rep_ = nullptr;
      release(old);
    }
    return *this;
  }

  std::size_t size() const noexcept { return rep_ ? rep_->size : 0; }
  bool empty() const noexcept { return size() == 0; }
  char const* data() const noexcept { return rep_ ? rep_->chars : emptyChars(); }
  char const* c_str() const noexcept { return data(); }
  IteratorConst begin() const noexcept { return data(); }
  IteratorConst end() const noexcept { return data() + size(); }
  std::string_view view() const noexcept { return std::string_view(data(), size()); }
  std::string str() const { return std::string(view()); }
  uint32_t hash() const noexcept { return rep_ ? rep_->hash : textHash({}); }
  // The type object of texts ("Kiv::String"), defined with the type objects.
  static KivType const* _fwkType();

  friend bool operator==(String8 const& a, String8 const& b) noexcept {
    return a.rep_ == b.rep_ || (a.hash() == b.hash() && a.view() == b.view());
  }
  friend bool operator<(String8 const& a, String8 const& b) noexcept { return a.view() < b.view(); }
  friend String8 operator+(String8 const& a, std::string_view b);
  friend String8 operator+(String8 const& a, String8 const& b) { return a + b.view(); }
  friend String8 operator+(String8 const& a, char const* b) { return a + std::string_view(b); }
  friend String8 operator+(String8 const& a, std::string const& b) { return a + std::string_view(b); }
  friend String8 operator+(char const* a, String8 const& b);

 private:
  struct Rep {
    std::atomic<uint32_t> count;
    uint32_t hash;
    std::size_t size;
    char chars[1];
  };
  // Inline: a copy or a release is a count on the shared buffer, freed by the last.
  void inc() const noexcept {
    if (rep_) detail::countInc(rep_->count, VFPtrInterface::enableThreadSafePointers);
  }
  static void release(Rep* r) noexcept {
    if (r && detail::countDec(r->count, VFPtrInterface::enableThreadSafePointers) == 0) destroy(r);
  }
  static void destroy(Rep* r) noexcept;
  void dec() const noexcept { release(rep_); }
  // The characters of every empty text, at one address in the whole process (a "" literal may
  // stand at another address in each library and each translation unit), so that begin() and end()
  // of an empty text make one pair wherever each is taken.
  static char const* emptyChars() noexcept;
  // A text of s whose hash (textHash(s)) the caller has found already.
  String8(std::string_view s, uint32_t hash);
  friend class TextMemo;
  Rep* rep_;
};

std::ostream& operator<<(std::ostream& os, String8 const& s);

// Hash and equality of texts for unordered containers keyed by String8 or Name, which also find a
// key from a plain std::string_view without making a text of it.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(String8 const& s) const noexcept { return s.hash(); }
  std::size_t operator()(std::string_view s) const noexcept { return textHash(s); }
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(String8 const& a, String8 const& b) const noexcept { return a == b; }
  bool operator()(String8 const& a, std::string_view b) const noexcept { return a.view() == b; }
  bool operator()(std::string_view a, String8 const& b) const noexcept { return a == b.view(); }
};

namespace detail {
// Whether the n bytes at a and at b are the same, for the short texts a memo keeps (a call of
// memcmp costs more than the compare): a word or two at each end, overlapping where n is not a
// multiple of their size.
inline bool sameShortBytes(char const* a, char const* b, std::size_t n) noexcept {
  auto const word = [](char const* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  auto const half = [](char const* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  if (n >= 8) {
    for (; n > 16; a += 8, b += 8, n -= 8) {
      if (word(a) != word(b)) return false;
    }
    return word(a) == word(b) && word(a + n - 8) == word(b + n - 8);
  }
  if (n >= 4) return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Where the memo looks for the n bytes at s (n from 1 to TextMemo::kLongest), as the top bits of
// a 64-bit multiplicative hash of every byte taken a word at a time. Only the slots use it: a text
// found again keeps the FNV-1a hash it was made with, so that is taken only for a text made.
inline uint64_t memoSlotHash(char const* s, std::size_t n) noexcept {
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15u;
  auto const word = [](char const* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  uint64_t h = n;
  if (n >= 8) {
    for (; n > 8; s += 8, n -= 8) h = (h ^ word(s)) * kMix;
    // The last word ends where the text ends, overlapping the one before.
    return (h ^ word(s + n - 8)) * kMix;
  }
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, s, sizeof first);
    std::memcpy(&last, s + n - 4, sizeof last);
    return (h ^ (uint64_t(first) << 32 | last)) * kMix;
  }
  auto const byte = [](char c) { return uint64_t(static_cast<unsigned char>(c)); };
  return (h ^ (byte(s[0]) << 24 | byte(s[n / 2]) << 16 | byte(s[n - 1]) << 8)) * kMix;
}
}  // namespace detail

// The texts made lately from bytes, by content: a text made again from the same bytes shares the
// buffer made before (a copy is a count) instead of allocating its own. What a reader of many
// records meets again and again (the names of the members of one collection, the same in every
// device of a tree) is then allocated once. Texts up to kLongest bytes are kept, at most kMost of
// them: the table is emptied when it is full, and so holds on to a bounded set of texts (those
// nothing else holds go then). A table that filled with texts fewer of which came again than it
// kept rests for kRest texts, which are made as they would be without it (a text that is not kept is freed
// as soon as it is dropped, and its memory serves the next). The table is made at the first text.
// For one thread at a time.
class TextMemo {
 public:
  static constexpr std::size_t kLongest = 48;
  static constexpr std::size_t kMost = 4096;
  static constexpr std::size_t kRest = 4 * kMost;
  TextMemo() = default;
  TextMemo(TextMemo const&) = delete;
  TextMemo& operator=(TextMemo const&) = delete;
  ~TextMemo();
  // A text of s: the one kept for the same bytes, or a new one (kept when it is short enough).
  // (Inline: a reader of many records finds most of its texts again, with no call for it.)
  String8 text(std::string_view s) {
    // (An empty text, one too long and a table resting or not made yet take textAside.)
    if (s.size() - 1 >= kLongest || resting_ != 0 || !slots_) [[unlikely]]
      return textAside(s);
    std::size_t const home = detail::memoSlotHash(s.data(), s.size()) >> (64 - kSlotBits);
    for (std::size_t i = home;; i = (i + 1) & (kSlots - 1)) {
      String8::Rep const* const r = slots_[i].rep_;
      if (!r) return textKept(s, home, i);
      if (r->size == s.size() && detail::sameShortBytes(r->chars, s.data(), s.size())) {
        ++found_;
        return slots_[i];
      }
    }
  }
  std::size_t size() const noexcept { return used_; }

 private:
  // Open addressing, at most half full: kMost texts in twice as many slots.
  static constexpr std::size_t kSlots = 2 * kMost;
  static constexpr int kSlotBits = std::countr_zero(kSlots);
  static_assert(kSlots == std::size_t(1) << kSlotBits, "a power of two of slots");
  // text() of an empty text, one too long to keep, or while the table rests or is not made yet.
  String8 textAside(std::string_view s);
  // text() of s not found in the table: made, and kept in slot i (free, the probe from home ended
  // there) unless the table is full.
  String8 textKept(std::string_view s, std::size_t home, std::size_t i);
  String8* slots_ = nullptr;
  std::size_t used_ = 0;
  // Texts found again since the table was last emptied, and those still to make without it.
  std::size_t found_ = 0;
  std::size_t resting_ = 0;
  void clear() noexcept;
};

// The name of an entity: a text with its own type, so names and other texts do not mix by accident.
class Name : public String8 {
 public:
  using String8::String8;
  Name() noexcept = default;
  explicit Name(String8 const& s) noexcept : String8(s) {}
  explicit Name(String8&& s) noexcept : String8(std::move(s)) {}
  static Name lasting(std::string_view s) { return Name(String8::lasting(s)); }
  static KivType const* _fwkType();
};

}  // namespace Kiv
