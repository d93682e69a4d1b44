// Value texts: the runtime's text form of values and the readers that turn it back into values.
//
// Text forms:
//   name, text        in single quotes; a ' or \ inside is written \' or \\     'a\'b'
//   bool              True or False                                            True
//   integer           decimal                                                  42, -7
//   double            shortest text that reads back to the same bits          0.1, 1e+300, inf, nan
//
// The readers sequenceToValue(it, end, T*) skip leading white space, read one token, move `it`
// behind it and return the value (also stored through the pointer unless it is null). They never
// look at `end` or beyond. On malformed input or a premature end they raise Kiv::RangeException and
// leave `it` where it was.
//
//   Kiv::String8 t = "'abc' , 12";
//   auto it = t.begin();
//   Kiv::String8 s = Kiv::sequenceToValue(it, t.end(), (Kiv::String8*)nullptr);  // abc
//   Kiv::needString(it, t.end(), " , ");
//   long long n = Kiv::sequenceToValue(it, t.end(), (long long*)nullptr);        // 12
//
// Whole texts go through strepToValue, which refuses anything left unread.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>

#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/String.h>

namespace Kiv {

// printf into a String8.
String8 format(char const* fmt, ...) __attribute__((format(printf, 1, 2)));

String8 valueToStrep(Name const& v);
String8 valueToStrep(String8 const& v);
String8 valueToStrep(unsigned long long v);
String8 valueToStrep(long long v);
String8 valueToStrep(bool v);
String8 valueToStrep(double v);
// A literal or std::string is text; without these a literal would pick the bool overload.
inline String8 valueToStrep(char const* v) { return valueToStrep(String8(v)); }
inline String8 valueToStrep(std::string const& v) { return valueToStrep(String8(v)); }
// Narrower integers would be ambiguous between the 64-bit, bool and double forms; widen them here.
template <class T>
requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, unsigned long long> &&
         !std::same_as<T, long long>) String8 valueToStrep(T v) {
  if constexpr (std::is_signed_v<T>) {
    return valueToStrep(static_cast<long long>(v));
  } else {
    return valueToStrep(static_cast<unsigned long long>(v));
  }
}

// Where the text being read starts, so that reader errors can name a column. strepToValue opens
// one; code that reads a text token by token may open its own. Scopes nest, per thread. Outside any
// scope (or for a position outside the scope's text) errors quote the text found instead.
class TextOrigin {
 public:
  TextOrigin(String8::IteratorConst begin, String8::IteratorConst end) noexcept;
  ~TextOrigin();
  TextOrigin(TextOrigin const&) = delete;
  TextOrigin& operator=(TextOrigin const&) = delete;

  // The 0-based column of `at` in the innermost scope's text, or -1 when unknown.
  static long long column(String8::IteratorConst at) noexcept;

 private:
  String8::IteratorConst outerBegin_;
  String8::IteratorConst outerEnd_;
};

String8 sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, String8* out);
Name sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, Name* out);
// Decimal, with an optional sign; a number that does not fit raises.
long long sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, long long* out);
unsigned long long sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end,
                                   unsigned long long* out);
// True or False; true and false are taken too.
bool sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, bool* out);
// Decimal or exponent form, inf, nan.
double sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, double* out);

// Matches `pattern` at `it`: a blank stands for any run of white space, none included; every other
// character must follow exactly. Moves `it` behind the match, or raises and leaves it.
void needString(String8::IteratorConst& it, String8::IteratorConst const& end, char const* pattern);

// Raises a RangeException naming the attribute, with the original text after it.
[[noreturn]] void rethrowFromDeserializeAttr(RangeException const& e, char const* attrName);

// Reads one value of an attribute into *scratch; a reader error is raised again naming the attribute.
template <class T>
void deserializeAttr(String8::IteratorConst& it, String8::IteratorConst const& end, T* scratch, char const* attrName) {
  try {
    *scratch = sequenceToValue(it, end, scratch);
  } catch (RangeException const& e) {
    rethrowFromDeserializeAttr(e, attrName);
  }
}

// How strepToValue reads a T: through sequenceToValue(it, end, T*) when there is one (found here or
// by argument-dependent lookup), otherwise through a text constructor T(it, end). A type that reads
// differently (a counted reference, say) gets its own StrepReader<T>.
template <class T>
struct StrepReader {
  static T read(String8::IteratorConst& it, String8::IteratorConst const& end) {
    if constexpr (requires {
                    { sequenceToValue(it, end, static_cast<T*>(nullptr)) } -> std::convertible_to<T>;
                  }) {
      return sequenceToValue(it, end, static_cast<T*>(nullptr));
    } else {
      static_assert(std::is_constructible_v<T, String8::IteratorConst&, String8::IteratorConst const&>,
                    "no text reader for this type: give it sequenceToValue(it, end, T*), a text "
                    "constructor T(it, end), or its own StrepReader<T>");
      return T(it, end);
    }
  }
};

// Makes a value from a whole text; text the reader leaves unread is an error. The pointer only
// selects the type.
template <class T>
T strepToValue(String8 const& text, T*) {
  String8::IteratorConst const begin = text.begin();
  String8::IteratorConst const end = text.end();
  String8::IteratorConst it = begin;
  TextOrigin origin(begin, end);
  T value = StrepReader<T>::read(it, end);
  if (it != end) {
    throwRangeException(
        format("junk at column %lld deserializing %s", static_cast<long long>(it - begin), text.c_str()));
  }
  return value;
}

}  // namespace Kiv
