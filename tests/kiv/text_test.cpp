// Value texts: text forms, the token readers, needString, deserializeAttr and strepToValue; the
// memo of texts made again (TextMemo).
#include <hwmox/platform/kiv/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <hwmox/platform/kiv/Type.h>

namespace {

using It = Kiv::String8::IteratorConst;

// The text of the RangeException `f` raises, or "" when it raises none.
std::string rangeError(std::function<void()> const& f) {
  try {
    f();
  } catch (Kiv::RangeException const& e) {
    return e.what();
  }
  return "";
}

// Reads one T from the start of `text`; `used` gets how many characters the reader took.
template <class T>
T readOne(std::string const& text, std::size_t* used = nullptr) {
  It const begin = text.data();
  It it = begin;
  // The null pointer carries the type T alone: it picks the reader, and the value comes back as
  // the result.
  T v = Kiv::sequenceToValue(it, begin + text.size(), static_cast<T*>(nullptr));
  if (used) *used = static_cast<std::size_t>(it - begin);
  return v;
}

TEST(TextFormat, PrintsIntoAStringOfAnyLength) {
  EXPECT_EQ(Kiv::format("%s(%d)", "x", -3), Kiv::String8("x(-3)"));
  std::string longText(1000, 'a');
  EXPECT_EQ(Kiv::format("<%s>", longText.c_str()).str(), "<" + longText + ">");
}

TEST(TextValueToStrep, WritesEachKind) {
  struct Case {
    Kiv::String8 got;
    char const* want;
  };
  // Texts come out in single quotes with a backslash before each quote and backslash, numbers and
  // bools bare. The number rows sit where a wrong type would show: 4000000000 is past a signed
  // 32-bit int, and a uint8_t of 200 must print as a number, not as a character.
  Case const cases[] = {
      {Kiv::valueToStrep(Kiv::Name("abc")), "'abc'"},
      {Kiv::valueToStrep(Kiv::String8("it's a\\b")), R"('it\'s a\\b')"},
      {Kiv::valueToStrep(Kiv::String8()), "''"},
      // A literal is text, not a pointer turned bool.
      {Kiv::valueToStrep("lit"), "'lit'"},
      {Kiv::valueToStrep(std::numeric_limits<unsigned long long>::max()), "18446744073709551615"},
      {Kiv::valueToStrep(static_cast<uint32_t>(4000000000u)), "4000000000"},
      {Kiv::valueToStrep(static_cast<uint8_t>(200)), "200"},
      {Kiv::valueToStrep(-5), "-5"},
      {Kiv::valueToStrep(true), "True"},
      {Kiv::valueToStrep(false), "False"},
      {Kiv::valueToStrep(0.1), "0.1"},
      {Kiv::valueToStrep(-std::numeric_limits<double>::infinity()), "-inf"},
  };
  for (Case const& c : cases) EXPECT_EQ(c.got.str(), c.want);
}

TEST(TextStringReader, ReadsOneQuotedToken) {
  struct Case {
    char const* text;
    char const* want;
    // Counts leading blanks, both quotes and the escaping backslashes, so it can exceed the length
    // of the value: three blanks and the five characters of 'abc' make 8.
    std::size_t used;
  };
  Case const cases[] = {
      {"'abc'", "abc", 5},     {" \t\n'abc' rest", "abc", 8}, {"''", "", 2}, {R"('a\'b\\c')", R"(a'b\c)", 9},
      {"'a b,c'", "a b,c", 7},
  };
  for (Case const& c : cases) {
    std::size_t used = 0;
    EXPECT_EQ(readOne<Kiv::String8>(c.text, &used).str(), c.want) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
}

TEST(TextStringReader, RefusesMalformedTokensAndLeavesThePosition) {
  char const* const bad[] = {"", "   ", "abc", "'abc", R"('ab\)", R"('a\nb')", "\"abc\""};
  for (char const* text : bad) {
    std::string s = text;
    It const begin = s.data();
    It it = begin;
    EXPECT_THROW(Kiv::sequenceToValue(it, begin + s.size(), static_cast<Kiv::String8*>(nullptr)), Kiv::RangeException)
        << text;
    // Some of these fail after several characters were read, yet the caller's position must not
    // have moved.
    EXPECT_EQ(it, begin) << text;
  }
}

TEST(TextStringReader, StoresThroughTheOutPointerOnlyOnSuccess) {
  Kiv::String8 out("old");
  std::string s = "'new'";
  It it = s.data();
  Kiv::sequenceToValue(it, s.data() + s.size(), &out);
  EXPECT_EQ(out, Kiv::String8("new"));
  // The closing quote is missing, so the fault shows after x was read. The value out had before
  // must survive that.
  std::string bad = "'x";
  it = bad.data();
  EXPECT_THROW(Kiv::sequenceToValue(it, bad.data() + bad.size(), &out), Kiv::RangeException);
  EXPECT_EQ(out, Kiv::String8("new"));
}

// Each reader stops at `end` even when the text goes on behind it.
TEST(TextReaders, NeverReadPastEnd) {
  std::string s = "'abc'";
  It it = s.data();
  // The end lies before the closing quote, which is there in memory but must not be seen.
  EXPECT_THROW(Kiv::sequenceToValue(it, s.data() + 4, static_cast<Kiv::String8*>(nullptr)), Kiv::RangeException);

  std::string n = "1234";
  it = n.data();
  // The end of the range ends the number as a comma would: 12 is read and the digits 34 are left
  // alone.
  EXPECT_EQ(Kiv::sequenceToValue(it, n.data() + 2, static_cast<long long*>(nullptr)), 12);
  EXPECT_EQ(it, n.data() + 2);

  std::string d = "1.25e3";
  it = d.data();
  // A reader that ran on to the terminating zero, as strtod does, would take the exponent too and
  // give 1250.
  EXPECT_EQ(Kiv::sequenceToValue(it, d.data() + 4, static_cast<double*>(nullptr)), 1.25);

  std::string b = "Truest";
  it = b.data();
  // The letters behind the end do not count against the whole-word rule, though "Truex" is refused
  // when it lies wholly inside the range.
  EXPECT_TRUE(Kiv::sequenceToValue(it, b.data() + 4, static_cast<bool*>(nullptr)));

  std::string p = "  (";
  it = p.data();
  // The pattern's blank takes both spaces and then the range is used up, so the bracket behind it
  // must not match.
  EXPECT_THROW(Kiv::needString(it, p.data() + 2, " ("), Kiv::RangeException);
}

TEST(TextIntegerReaders, ReadSignedAndUnsigned) {
  struct Case {
    char const* text;
    long long want;
    std::size_t used;
  };
  // The count takes in leading blanks and the sign, and stops at the comma or brace that follows.
  // The last two rows are the ends of the range: the lowest value has the magnitude
  // 9223372036854775808, one more than a positive long long can hold, so it cannot be read as a
  // positive number and then negated.
  Case const cases[] = {
      {"42", 42, 2},
      {"  -7", -7, 4},
      {"+5", 5, 2},
      {"12, 13", 12, 2},
      {"0}", 0, 1},
      {"9223372036854775807", std::numeric_limits<long long>::max(), 19},
      {"-9223372036854775808", std::numeric_limits<long long>::min(), 20},
  };
  for (Case const& c : cases) {
    std::size_t used = 0;
    EXPECT_EQ(readOne<long long>(c.text, &used), c.want) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
  EXPECT_EQ(readOne<unsigned long long>("18446744073709551615"), std::numeric_limits<unsigned long long>::max());
  // A blank behind the digits ends the number and does not spoil it.
  EXPECT_EQ(readOne<unsigned long long>(" 7 "), 7u);
}

TEST(TextIntegerReaders, RefuseMalformedAndOutOfRange) {
  // "12abc" and "1.5" start with good digits, but a letter or a point directly behind them makes
  // the whole number malformed, where a comma or brace would just end it. The last entry is one
  // above the largest long long.
  char const* const badSigned[] = {"", "-", "+", "x1", "12abc", "1.5", "--1", "9223372036854775808"};
  for (char const* text : badSigned) {
    EXPECT_THROW(readOne<long long>(text), Kiv::RangeException) << text;
  }
  // strtoull would take "-1" and wrap it to the largest value, so the sign has to be refused
  // separately. 18446744073709551616 is 2 to the power 64, one too many for 64 bits, and "0x10"
  // shows that hexadecimal is not read.
  char const* const badUnsigned[] = {"-1", "18446744073709551616", "0x10"};
  for (char const* text : badUnsigned) {
    EXPECT_THROW(readOne<unsigned long long>(text), Kiv::RangeException) << text;
  }
}

TEST(TextBoolReader, ReadsBothSpellingsAsWholeWords) {
  struct Case {
    char const* text;
    bool want;
    std::size_t used;
  };
  // valueToStrep writes the capitalised spelling; the lower-case one is accepted on reading alone.
  // As with numbers, a comma or brace may follow directly.
  Case const cases[] = {{"True", true, 4}, {" False,", false, 6}, {"true}", true, 4}, {"false", false, 5}};
  for (Case const& c : cases) {
    std::size_t used = 0;
    EXPECT_EQ(readOne<bool>(c.text, &used), c.want) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
  // No other case, no number and no quoted word stands for a bool, and a letter directly behind
  // the word spoils it.
  char const* const bad[] = {"", "T", "TRUE", "Truex", "1", "'True'"};
  for (char const* text : bad) EXPECT_THROW(readOne<bool>(text), Kiv::RangeException) << text;
}

TEST(TextDoubleReader, ReadsBackEveryWrittenDouble) {
  // These are the hard cases for a text form: fractions with no exact binary value, the smallest
  // and largest magnitudes, and the infinities. Each must come back as the same double, not merely
  // a near one.
  double const values[] = {0.0,
                           -0.0,
                           0.1,
                           -2.5,
                           1.0 / 3.0,
                           1e300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    Kiv::String8 text = Kiv::valueToStrep(v);
    double back = Kiv::strepToValue(text, static_cast<double*>(nullptr));
    EXPECT_EQ(back, v) << text;
    // -0.0 and 0.0 compare equal, so the check above would miss a lost sign.
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
  }
  // NaN is unequal even to itself and so cannot go through the table's comparison.
  EXPECT_TRUE(std::isnan(Kiv::strepToValue(Kiv::valueToStrep(std::nan("")), static_cast<double*>(nullptr))));
}

TEST(TextDoubleReader, ReadsOtherFormsAndRefusesMalformed) {
  EXPECT_EQ(readOne<double>(" 1.5e3"), 1500.0);
  EXPECT_EQ(readOne<double>("+2"), 2.0);
  std::size_t used = 0;
  EXPECT_EQ(readOne<double>("-0.5, 1", &used), -0.5);
  EXPECT_EQ(used, 4u);
  // "1e999" is well formed but too large for a double. It is refused, not turned into infinity,
  // although infinity has a text form that can be read.
  char const* const bad[] = {"", "abc", "1.5x", "+-1", "--1", "1e999"};
  for (char const* text : bad) EXPECT_THROW(readOne<double>(text), Kiv::RangeException) << text;
}

TEST(TextNeedString, BlanksMatchAnyWhiteSpaceOtherCharactersExactly) {
  struct Case {
    char const* text;
    char const* pattern;
    int used;  // -1: no match
  };
  // A blank in the pattern stands for any run of white space, none included: "a : b" takes 3
  // characters of "a:b" and all 7 of "a  :  b". It does not work the other way round, so the text
  // " a" fails against the pattern "a". "Valu" fails because the text ends before the pattern
  // does.
  Case const cases[] = {
      {"(", " (", 1},         {" \t\n (x", " (", 5},   {"} )", "} ", 2}, {"}", "} ", 1},
      {"a:b", "a : b", 3},    {"a  :  b", "a : b", 7}, {"", " ", 0},     {"x", " (", -1},
      {"Valu", " Value", -1}, {"value", " Value", -1}, {" a", "a", -1},
  };
  for (Case const& c : cases) {
    std::string s = c.text;
    It const begin = s.data();
    It it = begin;
    if (c.used < 0) {
      EXPECT_THROW(Kiv::needString(it, begin + s.size(), c.pattern), Kiv::RangeException) << c.text;
      // The leading blanks that may already have matched are given back on failure.
      EXPECT_EQ(it, begin) << c.text;
    } else {
      Kiv::needString(it, begin + s.size(), c.pattern);
      EXPECT_EQ(it - begin, c.used) << c.text;
    }
  }
}

TEST(TextNeedString, ErrorNamesThePatternAndTheColumn) {
  std::string s = "ab  (c x";
  It const begin = s.data();
  It it = begin + 5;
  // needString gets just the current position and the end, so it cannot tell by itself where the
  // text began. This object supplies the beginning, and must be alive when the error is made.
  Kiv::TextOrigin origin(begin, begin + s.size());
  // Matching starts at offset 5: c matches there, the pattern's blank takes offset 6, and the
  // comma meets the x at offset 7. Columns count from 0 and from the start of the whole text, not
  // from where matching began.
  std::string err = rangeError([&] { Kiv::needString(it, begin + s.size(), "c ,"); });
  EXPECT_NE(err.find("\"c ,\""), std::string::npos) << err;
  EXPECT_NE(err.find("column 7"), std::string::npos) << err;
}

TEST(TextDeserializeAttr, StoresTheValueOrNamesTheAttribute) {
  std::string s = " True";
  It it = s.data();
  bool scratch = false;
  Kiv::deserializeAttr(it, s.data() + s.size(), &scratch, "soft");
  EXPECT_TRUE(scratch);
  // The blank before the word was taken as well, so nothing is left over.
  EXPECT_EQ(it, s.data() + s.size());

  std::string bad = "maybe";
  It b = bad.data();
  // The reader's own message for the same text, which deserializeAttr has to keep inside its
  // longer one.
  std::string inner = rangeError([&] { readOne<bool>(bad); });
  std::string err = rangeError([&] { Kiv::deserializeAttr(b, bad.data() + bad.size(), &scratch, "soft"); });
  EXPECT_NE(err.find("soft"), std::string::npos) << err;
  EXPECT_NE(err.find(inner), std::string::npos) << err;
  // The wrapper leaves the position alone on failure, as the readers do.
  EXPECT_EQ(b, bad.data());
}

// An empty text is one pointer pair wherever each end is taken: here, or inside the runtime's
// library (a type's short name is a view the runtime takes of the type's name).
TEST(TextEmpty, BeginAndEndPairWhereverEachIsTaken) {
  Kiv::String8 const empty;
  EXPECT_EQ(empty.begin(), empty.end());
  EXPECT_STREQ(empty.c_str(), "");
  static Kiv::KivType const* const unnamed = new Kiv::KivType(Kiv::Name(), nullptr, nullptr);
  // Comparing addresses is the point here: were begin and end taken from two different empty
  // buffers, a loop from one to the other would not stop at once.
  EXPECT_EQ(unnamed->shortName().data(), empty.end());
  EXPECT_EQ(unnamed->shortName().data(), Kiv::String8("").begin());
}

TEST(TextStrepToValue, RoundTripsTextsNamesAndNumbers) {
  // The last text has quotes and backslashes, single and doubled, so it comes back whole only if
  // the reader undoes exactly the escapes the writer put in.
  Kiv::String8 const texts[] = {Kiv::String8(), Kiv::String8("plain"), Kiv::String8(R"(q'uo\te '' \\)")};
  for (Kiv::String8 const& t : texts) {
    EXPECT_EQ(Kiv::strepToValue(Kiv::valueToStrep(t), static_cast<Kiv::String8*>(nullptr)), t) << t;
  }
  Kiv::Name n = Kiv::strepToValue(Kiv::valueToStrep(Kiv::Name("port1")), static_cast<Kiv::Name*>(nullptr));
  EXPECT_EQ(n, Kiv::Name("port1"));
  unsigned long long const big = std::numeric_limits<unsigned long long>::max();
  EXPECT_EQ(Kiv::strepToValue(Kiv::valueToStrep(big), static_cast<unsigned long long*>(nullptr)), big);
  EXPECT_EQ(Kiv::strepToValue(Kiv::valueToStrep(-12), static_cast<long long*>(nullptr)), -12);
  EXPECT_FALSE(Kiv::strepToValue(Kiv::valueToStrep(false), static_cast<bool*>(nullptr)));
}

TEST(TextStrepToValue, UnreadTextIsJunkAtItsColumn) {
  struct Case {
    char const* text;
    std::function<void(Kiv::String8 const&)> read;
    char const* want;
  };
  // strepToValue demands that the whole text is used, where the readers above may stop early. The
  // column, counted from 0, is that of the first character left over: in "12 x" the blank at 2,
  // not the x. Even a single trailing blank counts as junk.
  Case const cases[] = {
      {"12 x", [](Kiv::String8 const& t) { Kiv::strepToValue(t, static_cast<long long*>(nullptr)); },
       "junk at column 2 deserializing 12 x"},
      {"'a'b", [](Kiv::String8 const& t) { Kiv::strepToValue(t, static_cast<Kiv::String8*>(nullptr)); },
       "junk at column 3 deserializing 'a'b"},
      {"True ", [](Kiv::String8 const& t) { Kiv::strepToValue(t, static_cast<bool*>(nullptr)); },
       "junk at column 4 deserializing True "},
  };
  for (Case const& c : cases) {
    Kiv::String8 text(c.text);
    EXPECT_EQ(rangeError([&] { c.read(text); }), c.want);
  }
}

// A type read through a text constructor, as value types with a structured text form are.
struct Pair {
  long long a = 0, b = 0;
  // Advances the caller's iterator through the reference, which is how strepToValue learns where
  // the value ended and whether junk follows. The blanks in the patterns allow white space around
  // each mark, and the one behind the closing mark also takes trailing blanks. The steps must run
  // in the order of the text.
  Pair(It& it, It const& end) {
    Kiv::needString(it, end, " <");
    a = Kiv::sequenceToValue(it, end, static_cast<long long*>(nullptr));
    Kiv::needString(it, end, " , ");
    b = Kiv::sequenceToValue(it, end, static_cast<long long*>(nullptr));
    Kiv::needString(it, end, " > ");
  }
};

TEST(TextStrepToValue, UsesATextConstructorAndNamesColumnsInReaderErrors) {
  // The two blanks at the end are no junk here: the constructor's last pattern takes them.
  Pair p = Kiv::strepToValue(Kiv::String8(" < 3 , -4 >  "), static_cast<Pair*>(nullptr));
  EXPECT_EQ(p.a, 3);
  EXPECT_EQ(p.b, -4);
  // The blank at column 5 goes to the last pattern, so the junk begins with the semicolon at 6.
  EXPECT_EQ(rangeError([] { Kiv::strepToValue(Kiv::String8("<1,2> ;"), static_cast<Pair*>(nullptr)); }),
            "junk at column 6 deserializing <1,2> ;");
  // The semicolon stands at column 2, where the constructor wants a comma. The test sets up no
  // TextOrigin, so strepToValue itself must make the start of the text known to the readers.
  std::string err = rangeError([] { Kiv::strepToValue(Kiv::String8("<1;2>"), static_cast<Pair*>(nullptr)); });
  EXPECT_NE(err.find("column 2"), std::string::npos) << err;
}

}  // namespace

namespace {

// A text of n bytes numbered i, unlike every other i.
std::string numbered(std::size_t i, std::size_t n = 8) {
  std::string s = "t" + std::to_string(i);
  // Pads with dots and never shortens: 12 gives "t12.....". The dots end the number, so 1 and 10
  // stay different, and taking the larger size keeps all the digits of a large i.
  s.resize(std::max(n, s.size()), '.');
  return s;
}

}  // namespace

TEST(TextHash, IsFnv1aOfEveryByteAtEveryLength) {
  // Keyed collections chain by this value: it must be FNV-1a whichever way it is taken, at
  // compile time or at run time, and whatever makes the text (a memo's slots use a hash of their own).
  static_assert(Kiv::textHash("") == 0x811c9dc5u);
  static_assert(Kiv::textHash("a") == 0xe40c292cu);
  static_assert(Kiv::textHash("foobar") == 0xbf9cf968u);
  struct Case {
    std::string_view text;
    uint32_t hash;
  };
  // Being constexpr, the table has its hashes worked out at compile time. The loop below takes
  // them again from a copy on the heap or in a string's own buffer.
  constexpr Case kKnown[] = {
      {"", Kiv::textHash("")},
      {"a", Kiv::textHash("a")},
      {"foobar", Kiv::textHash("foobar")},
      {"member07", Kiv::textHash("member07")},
      {"interruptBlockBit", Kiv::textHash("interruptBlockBit")},
      {"\xff\x80 bytes above 127", Kiv::textHash("\xff\x80 bytes above 127")},
  };
  for (Case const& c : kKnown) {
    std::string const copy(c.text);  // (read at run time)
    EXPECT_EQ(Kiv::textHash(copy), c.hash) << c.text;
  }
  std::string text;
  for (std::size_t n = 0; n <= 40; ++n) {
    // The plain definition, one byte at a time, to hold against any faster way of taking the hash.
    // The start value is 0x811c9dc5 in decimal, which is also the hash of the empty text.
    uint32_t byByte = 2166136261u;
    // The bytes must be unsigned: a signed char above 127 would be widened with its sign and
    // change the upper 24 bits too.
    for (unsigned char c : text) byByte = (byByte ^ c) * 16777619u;
    EXPECT_EQ(Kiv::textHash(text), byByte) << n;
    EXPECT_EQ(Kiv::String8(text).hash(), byByte) << n;
    // Added after the checks, so n is the length just tested. The bytes pass 127 from n = 9 on,
    // where 0x41 + 63 is 128, and wrap round at n = 28, where 261 becomes 5.
    text.push_back(static_cast<char>(0x41 + n * 7));
  }
}

TEST(TextMemo, SharesTheBufferOfTheSameBytesAndOnlyOfThem) {
  Kiv::TextMemo memo;
  struct Case {
    std::string a, b;
    bool shared;
  };
  // The last two rows fix the limit: a text of kLongest bytes is kept, and one byte more gets a
  // buffer of its own at each call. "lb00" checks that a kept text which is merely a prefix is not
  // taken for a match.
  Case const cases[] = {
      {"lb0", "lb0", true},
      {"lb0", "lb1", false},
      {"lb0", "lb00", false},
      {"", "", true},  // (no buffer: every empty text has the same characters)
      {std::string(Kiv::TextMemo::kLongest, 'x'), std::string(Kiv::TextMemo::kLongest, 'x'), true},
      {std::string(Kiv::TextMemo::kLongest + 1, 'x'), std::string(Kiv::TextMemo::kLongest + 1, 'x'), false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    // Both results stay alive until their addresses are compared, so a freed buffer used again
    // cannot pass for a shared one.
    Kiv::String8 const a = memo.text(c.a);
    Kiv::String8 const b = memo.text(c.b);
    EXPECT_EQ(a.view(), c.a);
    EXPECT_EQ(b.view(), c.b);
    // The text must carry its FNV-1a hash whether the memo made it, found it or did not keep it.
    EXPECT_EQ(a.hash(), Kiv::textHash(c.a));
    EXPECT_EQ(b.hash(), Kiv::textHash(c.b));
    EXPECT_EQ(a.data() == b.data(), c.shared);
  }
}

TEST(TextMemo, TextsOfOneHashAndLengthAreToldApartByEveryByte) {
  // Pairs of one length and one hash that differ in a few bytes only, at the start, in the middle
  // and at the end, for lengths up to the longest kept: the memo's compare of the bytes alone tells
  // them apart.
  struct Case {
    char const* a;
    char const* b;
  };
  // FNV-1a carries nothing but its 32-bit state from byte to byte, so two texts that collide go on
  // colliding when the same bytes follow both: alCxh and ap2la still share a hash with a run of q
  // behind each. A common beginning changes the state the differing bytes start from, so those
  // rows need different middles.
  Case const cases[] = {
      {"alCxh", "ap2la"},
      {"alCxhqqqqqqq", "ap2laqqqqqqq"},
      {"abam2lhqqqqqqqqq", "abaqCxaqqqqqqqqq"},
      {"lb-0123-ajM8fqqqqqqqqqqq", "lb-0123-av2Laqqqqqqqqqqq"},
      {"yyyyyyyyyyyyyyyyyyyyah2Ghqqqqq", "yyyyyyyyyyyyyyyyyyyyatAaaqqqqq"},
      {"xxxxxxxxxxad2Ghqqqqqqqqqqqqqqqqqqqqqqqqq", "xxxxxxxxxxaxAaaqqqqqqqqqqqqqqqqqqqqqqqqq"},
      {"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzajM8f", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzav2La"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.a);
    std::string_view const a = c.a, b = c.b;
    ASSERT_EQ(a.size(), b.size());
    ASSERT_LE(a.size(), Kiv::TextMemo::kLongest);
    // Guards the table itself: a pair whose hashes differed would show nothing about the compare
    // of bytes.
    ASSERT_EQ(Kiv::textHash(a), Kiv::textHash(b));
    Kiv::TextMemo memo;
    Kiv::String8 const ta = memo.text(a);
    Kiv::String8 const tb = memo.text(b);
    EXPECT_EQ(ta.view(), a);
    EXPECT_EQ(tb.view(), b);
    EXPECT_NE(ta.data(), tb.data());
    // Asked again with both texts in the table, so neither may have replaced the other or be found
    // in its place.
    EXPECT_EQ(memo.text(a).data(), ta.data());
    EXPECT_EQ(memo.text(b).data(), tb.data());
  }
}

TEST(TextMemo, TextsOfOneHashSlotKeepTheirOwnBytes) {
  // Many more texts than slots of any one probe run: every one is found again as itself.
  Kiv::TextMemo memo;
  // Holds on to the first results, so the addresses compared in the second round still belong to
  // living buffers.
  std::vector<Kiv::String8> first;
  for (std::size_t i = 0; i < 3000; ++i) first.push_back(memo.text(numbered(i)));
  for (std::size_t i = 0; i < 3000; ++i) {
    Kiv::String8 const again = memo.text(numbered(i));
    ASSERT_EQ(again.view(), numbered(i));
    EXPECT_EQ(again.data(), first[i].data()) << i;
  }
  // The second round added nothing. The size also shows that the table did not begin afresh on the
  // way, so kMost must be at least 3000 for this test to hold.
  EXPECT_EQ(memo.size(), 3000u);
}

TEST(TextMemo, BeginsAfreshWhenFullAndTheTextsGivenOutStay) {
  // (Each text asked twice: the table, which finds them again, does not rest.)
  Kiv::TextMemo memo;
  // Keeps the buffers alive past the emptying of the table. The last check depends on it: with
  // given[0] gone, a new buffer could land on the same address.
  std::vector<Kiv::String8> given;
  for (std::size_t i = 0; i < Kiv::TextMemo::kMost; ++i) {
    given.push_back(memo.text(numbered(i)));
    ASSERT_EQ(memo.text(numbered(i)).data(), given.back().data());
  }
  EXPECT_EQ(memo.size(), Kiv::TextMemo::kMost);
  // One more empties the table: it holds the newest alone.
  Kiv::String8 const next = memo.text(numbered(Kiv::TextMemo::kMost));
  // Reaching kMost does not empty the table; the next new text does, and is then the first one
  // kept.
  EXPECT_EQ(memo.size(), 1u);
  EXPECT_EQ(memo.text(numbered(Kiv::TextMemo::kMost)).data(), next.data());
  // What was given out before is whole, and the same bytes now make a new buffer.
  for (std::size_t i = 0; i < given.size(); i += 97) ASSERT_EQ(given[i].view(), numbered(i));
  EXPECT_NE(memo.text(numbered(0)).data(), given[0].data());
}

TEST(TextMemo, RestsAfterFillingWithTextsFewerOfWhichCameAgainThanItKept) {
  struct Case {
    char const* what;
    std::size_t again;  // texts of the first fill asked once more before it is full
    bool rests;
  };
  // The last two rows differ by a single text and so fix the limit: the memo rests when fewer
  // texts came again than it kept, and kMost out of kMost is just enough to go on.
  Case const cases[] = {
      {"none came again", 0, true},
      {"fewer came again than were kept", Kiv::TextMemo::kMost - 1, true},
      {"as many came again as were kept", Kiv::TextMemo::kMost, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Kiv::TextMemo memo;
    for (std::size_t i = 0; i < Kiv::TextMemo::kMost; ++i) {
      memo.text(numbered(i));
      if (i < c.again) memo.text(numbered(i));
    }
    // The text that finds the table full.
    memo.text(numbered(Kiv::TextMemo::kMost));
    Kiv::String8 const a = memo.text("again");
    Kiv::String8 const b = memo.text("again");
    EXPECT_EQ(a.view(), "again");
    // A resting memo still gives right texts, but a new buffer at each call.
    EXPECT_EQ(a.data() == b.data(), !c.rests);
    // Nothing is kept during a rest. Otherwise the table holds two texts: the one that found it
    // full and "again".
    EXPECT_EQ(memo.size(), c.rests ? 0u : 2u);
  }
  // A rest ends after kRest texts: the memo keeps texts again.
  Kiv::TextMemo memo;
  // The first kMost texts fill the table, the next one finds it full with none having come again,
  // and kRest more follow. The rest is therefore over, whether or not the text that began it
  // counts towards it.
  for (std::size_t i = 0; i <= Kiv::TextMemo::kMost + Kiv::TextMemo::kRest; ++i) memo.text(numbered(i));
  Kiv::String8 const a = memo.text("again");
  EXPECT_EQ(memo.text("again").data(), a.data());
}
