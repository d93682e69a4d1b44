// Value texts and their readers.
#include <hwmox/platform/kiv/Text.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace Kiv {

namespace {

using It = String8::IteratorConst;

// Bounds of the text that error columns are counted from, set by TextOrigin. They are per thread,
// so parsing on one thread does not shift the columns reported on another; null means no origin is
// set and messages carry no column.
thread_local It originBegin = nullptr;
thread_local It originEnd = nullptr;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Characters that may not directly follow a number or a bool word: they would make it a different
// token.
bool isWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
}

// Stops at `end` without reading it, so an empty or all-blank range simply yields `end`.
It skipBlanks(It p, It end) {
  while (p < end && isBlank(*p)) ++p;
  return p;
}

// " at column N, found 'xyz'": where a reader stopped and what stands there, for error texts.
std::string where(It p, It end) {
  std::string s;
  // column() counts from 0 and gives -1 when `p` lies outside the current origin; the position is
  // then left out and only the found text is reported. With origin "a=12x", a failure at the '1'
  // reads: at column 2, found "12x".
  long long col = TextOrigin::column(p);
  if (col >= 0) s += " at column " + std::to_string(col);
  if (p >= end) {
    s += ", found the end of the text";
  } else {
    constexpr std::ptrdiff_t kShown = 16;
    std::ptrdiff_t n = end - p < kShown ? end - p : kShown;
    s += ", found \"";
    s.append(p, static_cast<std::size_t>(n));
    // Dots appear only when something was cut: 16 remaining characters are shown whole, 17 are
    // shown as 16 plus dots.
    if (n < end - p) s += "...";
    s += "\"";
  }
  return s;
}

// Being [[noreturn]] lets the readers go on after a failed check as if it had held, and lets `v`
// in the bool reader stay unset on the failing branch.
[[noreturn]] void fail(std::string const& what, It p, It end) { throwRangeException(String8(what + where(p, end))); }

// Escapes just the quote and the backslash, the same two that the String8 reader accepts after a
// backslash, so written texts read back unchanged: it's becomes 'it\'s'. Other characters, line
// breaks included, pass through as they are.
String8 quoted(std::string_view v) {
  std::string s;
  s.reserve(v.size() + 2);
  s += '\'';
  for (char c : v) {
    if (c == '\'' || c == '\\') s += '\\';
    s += c;
  }
  s += '\'';
  return String8(std::string_view(s));
}

// Shared by the signed and unsigned readers. `it` moves only after every check has passed, so a
// throw leaves the caller's position where it was.
template <class T>
T readInteger(It& it, It const& end, char const* kind) {
  It p = skipBlanks(it, end);
  It const start = p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  It digits = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  if (p == digits) fail(std::string("expected ") + kind, start, end);
  // Rejects 12abc as a whole instead of reading 12 and leaving abc behind. Since '.' counts as a
  // word character, 1.5 is malformed here too, while "12," reads 12 and stops at the comma.
  if (p < end && isWordChar(*p)) fail(std::string("malformed ") + kind, start, end);
  T v{};
  // std::from_chars takes a leading '-' but not a '+', so the plus is stepped over. Reading *start
  // is fine here, because at least one digit was found above.
  It from = (*start == '+') ? start + 1 : start;
  auto r = std::from_chars(from, p, v);
  if (r.ec == std::errc::result_out_of_range) fail(std::string(kind) + " out of range", start, end);
  if (r.ec != std::errc() || r.ptr != p) fail(std::string("malformed ") + kind, start, end);
  it = p;
  return v;
}

}  // namespace

String8 format(char const* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  // The first vsnprintf uses up `ap`, so a second pass needs its own copy; each path out must end
  // that copy with va_end.
  va_copy(again, ap);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) {
    va_end(again);
    throwRangeException(String8("bad format text: ") + std::string_view(fmt));
  }
  // `n` leaves out the terminating zero, so 255 characters still fit in the buffer and 256 take
  // the second pass.
  if (static_cast<std::size_t>(n) < sizeof buf) {
    va_end(again);
    return String8(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  // One extra byte for the zero that vsnprintf writes; the resize below drops it again.
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), fmt, again);
  va_end(again);
  big.resize(static_cast<std::size_t>(n));
  return String8(std::string_view(big));
}

String8 valueToStrep(Name const& v) { return quoted(v.view()); }
String8 valueToStrep(String8 const& v) { return quoted(v.view()); }
String8 valueToStrep(unsigned long long v) { return String8(std::to_string(v)); }
String8 valueToStrep(long long v) { return String8(std::to_string(v)); }
String8 valueToStrep(bool v) { return v ? String8("True") : String8("False"); }

String8 valueToStrep(double v) {
  // The shortest form that reads back to the same double.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return String8(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// Saves the bounds in force and installs its own, so origins nest like a stack. Objects must be
// destroyed in reverse order of creation, on the thread that made them, for the outer bounds to
// come back correctly.
TextOrigin::TextOrigin(String8::IteratorConst begin, String8::IteratorConst end) noexcept
    : outerBegin_(originBegin), outerEnd_(originEnd) {
  originBegin = begin;
  originEnd = end;
}

TextOrigin::~TextOrigin() {
  originBegin = outerBegin_;
  originEnd = outerEnd_;
}

long long TextOrigin::column(String8::IteratorConst at) noexcept {
  // std::less_equal orders unrelated pointers too, so a position in some other text is told apart.
  std::less_equal<It> le;
  // The end itself is accepted, so a failure at the end of the text still gets a column.
  if (!originBegin || !at || !le(originBegin, at) || !le(at, originEnd)) return -1;
  return static_cast<long long>(at - originBegin);
}

String8 sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, String8* out) {
  It p = skipBlanks(it, end);
  It const start = p;
  if (p >= end || *p != '\'') fail("expected a text in single quotes", p, end);
  ++p;
  std::string s;
  for (;;) {
    // Reports the opening quote rather than the end, since that shows which text was never closed.
    if (p >= end) fail("unterminated text in single quotes", start, end);
    char c = *p++;
    if (c == '\'') break;
    if (c == '\\') {
      if (p >= end) fail("unterminated text in single quotes", start, end);
      if (*p != '\'' && *p != '\\') fail("unknown escape in text", p - 1, end);
      c = *p++;
    }
    s += c;
  }
  String8 v{std::string_view(s)};
  it = p;
  if (out) *out = v;
  return v;
}

Name sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, Name* out) {
  // The typed null pointer picks the String8 overload, so names share its quoting and escapes.
  Name v(sequenceToValue(it, end, static_cast<String8*>(nullptr)));
  if (out) *out = v;
  return v;
}

long long sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, long long* out) {
  long long v = readInteger<long long>(it, end, "integer");
  if (out) *out = v;
  return v;
}

unsigned long long sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end,
                                   unsigned long long* out) {
  It p = skipBlanks(it, end);
  // Catches the minus before readInteger, which would step over it as a sign. Thus -5 is reported
  // as not being unsigned rather than as malformed.
  if (p < end && *p == '-') fail("expected an unsigned integer", p, end);
  unsigned long long v = readInteger<unsigned long long>(it, end, "unsigned integer");
  if (out) *out = v;
  return v;
}

bool sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, bool* out) {
  It p = skipBlanks(it, end);
  // Takes the whole run of word characters before comparing, so Truex fails instead of reading as
  // True with an x left over. An empty run fails as well.
  It q = p;
  while (q < end && isWordChar(*q)) ++q;
  std::string_view word(p, static_cast<std::size_t>(q - p));
  bool v;
  if (word == "True" || word == "true") {
    v = true;
  } else if (word == "False" || word == "false") {
    v = false;
  } else {
    fail("expected True or False", p, end);
  }
  it = q;
  if (out) *out = v;
  return v;
}

double sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, double* out) {
  It p = skipBlanks(it, end);
  It const start = p;
  It from = (p < end && *p == '+') ? p + 1 : p;
  // With the plus stepped over, from_chars would accept a following minus and read +-5 as -5; this
  // check refuses a second sign.
  if (from < end && (*from == '+' || *from == '-') && from != p) fail("malformed number", start, end);
  double v = 0;
  auto r = std::from_chars(from, end, v);
  if (r.ec == std::errc::invalid_argument) fail("expected a number", start, end);
  if (r.ec == std::errc::result_out_of_range) fail("number out of range", start, end);
  // from_chars stops at the first character it cannot use: 1.5.2 gives 1.5 and stops at the second
  // '.', which is refused here.
  if (r.ptr < end && isWordChar(*r.ptr)) fail("malformed number", start, end);
  it = r.ptr;
  if (out) *out = v;
  return v;
}

void needString(String8::IteratorConst& it, String8::IteratorConst const& end, char const* pattern) {
  It p = it;
  for (char const* c = pattern; *c; ++c) {
    // A blank in the pattern matches any run of blanks, even none; other characters must match
    // exactly. Pattern " ( " on "  (3" therefore leaves `it` at the 3, while blanks the pattern
    // does not allow for are an error.
    if (*c == ' ') {
      p = skipBlanks(p, end);
    } else if (p < end && *p == *c) {
      ++p;
    } else {
      std::string what = "expected \"";
      what += pattern;
      what += "\"";
      // Name the place where the pattern started to go wrong, not where it began.
      fail(what, p, end);
    }
  }
  it = p;
}

// Throws a new exception with the attribute name put before the old text, so calls at several
// nesting levels build up a path from the outermost attribute inwards. A null name is treated as
// empty.
void rethrowFromDeserializeAttr(RangeException const& e, char const* attrName) {
  std::string s = "error deserializing attribute ";
  s += attrName ? attrName : "";
  s += ": ";
  s += e.text().view();
  throwRangeException(String8(std::string_view(s)));
}

}  // namespace Kiv
