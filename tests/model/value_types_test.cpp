// The value types: reset type, NMI handler type and reset cause.
#include <hwmox/model/ValueTypes.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

using Hardware::Mox::MoxStatusResetCause;
using Hardware::Mox::NmiHandlerType;
using Hardware::Mox::SystemResetType;
using It = Kiv::String8::IteratorConst;

// Checks the conversions of two enumerations and of the reset cause bit word to and from numbers,
// quoted text and streams. The tests are mostly tables: each row gives an input and the exact
// result or error text. The helper rangeError turns a throwing call into its message and returns
// an empty string when nothing is thrown, so a call that wrongly succeeds fails the comparison
// with a non-empty text. An exception of another type passes through it and fails the test.
// parseCause and kHead serve the parser tests of the reset cause.
std::string rangeError(std::function<void()> const& f) {
  try {
    f();
  } catch (Kiv::RangeException const& e) {
    return e.what();
  }
  return "";
}

template <class T>
std::string streamed(T const& v) {
  // The result is read from a fresh stream, so it holds the output of this one value and default
  // formatting applies.
  std::ostringstream os;
  os << v;
  return os.str();
}

MoxStatusResetCause parseCause(std::string const& text) {
  // The null pointer carries a type, not an object: it selects the overload that parses a reset
  // cause.
  return Kiv::strepToValue(Kiv::String8(text), static_cast<MoxStatusResetCause*>(nullptr));
}

// Ends right after the opening brace, so a row adds its members and the closing "})" itself. Rows
// that leave the ending out test premature ends.
std::string const kHead = "Value('Hardware::Mox::MoxStatus::ResetCause', ** {";

TEST(ValueTypesEnums, NamesTextFormsAndStreamOutput) {
  struct Case {
    Kiv::String8 name;
    Kiv::String8 strep;
    std::string streamed;
    char const* want;
  };
  // The cast lets a row hold a word that is no enumerator, which is needed to reach the fallback
  // names.
  auto resetCase = [](uint32_t w, char const* want) {
    auto v = static_cast<SystemResetType>(w);
    return Case{Hardware::Mox::stringValue(v), Hardware::Mox::valueToStrep(v), streamed(v), want};
  };
  // Valid words start at 1 here, so 0 takes the fallback, unlike the reset type, where 0 is soft.
  auto nmiCase = [](uint32_t w, char const* want) {
    auto v = static_cast<NmiHandlerType>(w);
    return Case{Hardware::Mox::stringValue(v), Hardware::Mox::valueToStrep(v), streamed(v), want};
  };
  Case const cases[] = {
      resetCase(0, "soft"),
      resetCase(1, "hard"),
      resetCase(2, "SystemReset::ResetType(2)"),
      // The fallback prints the word signed.
      resetCase(0xFFFFFFFFu, "SystemReset::ResetType(-1)"),
      nmiCase(1, "pchGpio"),
      nmiCase(2, "kabiniGpio"),
      nmiCase(3, "sb800Gpio"),
      nmiCase(4, "broadwellPchGpio"),
      nmiCase(0, "NmiHandlerType(0)"),
      nmiCase(5, "NmiHandlerType(5)"),
  };
  for (Case const& c : cases) {
    EXPECT_EQ(c.name.str(), c.want);
    // The text form is the name in single quotes, for fallback names too, while the stream output
    // has no quotes.
    EXPECT_EQ(c.strep.str(), std::string("'") + c.want + "'");
    EXPECT_EQ(c.streamed, c.want);
  }
}

TEST(ValueTypesEnums, InstanceFunctionsTakeExactlyTheEnumerators) {
  EXPECT_EQ(Hardware::Mox::resetTypeInstance(0u), SystemResetType::soft);
  EXPECT_EQ(Hardware::Mox::resetTypeInstance(1u), SystemResetType::hard);
  EXPECT_EQ(Hardware::Mox::resetTypeInstance(Kiv::String8("hard")), SystemResetType::hard);
  // Goes over the four enumerators and finds each by its number and by its name.
  for (uint32_t w = 1; w <= 4; ++w) {
    auto v = static_cast<NmiHandlerType>(w);
    EXPECT_EQ(Hardware::Mox::NmiHandlerTypeInstance(w), v);
    EXPECT_EQ(Hardware::Mox::NmiHandlerTypeInstance(Hardware::Mox::stringValue(v)), v);
  }

  struct Bad {
    std::function<void()> call;
    char const* want;
  };
  // Names must match exactly, including case and trailing blanks, and the word next to either end
  // of the range is refused. For the reset type the error text depends on the argument: a number
  // gives "SystemReset::ResetType", a name gives "ResetType".
  Bad const cases[] = {
      {[] { Hardware::Mox::NmiHandlerTypeInstance(0u); }, "NmiHandlerType"},
      {[] { Hardware::Mox::NmiHandlerTypeInstance(5u); }, "NmiHandlerType"},
      {[] { Hardware::Mox::NmiHandlerTypeInstance(Kiv::String8("PchGpio")); }, "NmiHandlerType"},
      {[] { Hardware::Mox::NmiHandlerTypeInstance(Kiv::String8("NmiHandlerType(0)")); }, "NmiHandlerType"},
      {[] { Hardware::Mox::resetTypeInstance(2u); }, "SystemReset::ResetType"},
      {[] { Hardware::Mox::resetTypeInstance(0xFFFFFFFFu); }, "SystemReset::ResetType"},
      {[] { Hardware::Mox::resetTypeInstance(Kiv::String8("Soft")); }, "ResetType"},
      {[] { Hardware::Mox::resetTypeInstance(Kiv::String8("soft ")); }, "ResetType"},
      {[] { Hardware::Mox::resetTypeInstance(Kiv::String8()); }, "ResetType"},
  };
  for (Bad const& c : cases) EXPECT_EQ(rangeError(c.call), c.want);
}

TEST(ValueTypesEnums, ParsersReadTheQuotedName) {
  // The blank before the opening quote is skipped.
  EXPECT_EQ(Kiv::strepToValue(Kiv::String8(" 'hard'"), static_cast<SystemResetType*>(nullptr)), SystemResetType::hard);
  for (uint32_t w = 1; w <= 4; ++w) {
    auto v = static_cast<NmiHandlerType>(w);
    EXPECT_EQ(Kiv::strepToValue(Hardware::Mox::valueToStrep(v), static_cast<NmiHandlerType*>(nullptr)), v);
  }
  // The parser leaves `it` right after the token.
  std::string s = "'soft', 'hard'";
  // A named variable, because the parser moves it forward as it reads.
  It it = s.data();
  EXPECT_EQ(Hardware::Mox::sequenceToValue(it, s.data() + s.size(), static_cast<SystemResetType*>(nullptr)),
            SystemResetType::soft);
  // Four letters and two quotes make six, so the iterator rests on the comma and a caller can go
  // on with the next element.
  EXPECT_EQ(it - s.data(), 6);

  struct Bad {
    std::function<void()> call;
    char const* want;
  };
  // Columns count from zero: in 'hard'x the quoted token fills columns 0 to 5 and the x is at 6.
  Bad const cases[] = {
      // A fallback name is no enumerator and does not read back.
      {[] { Kiv::strepToValue(Kiv::String8("'SystemReset::ResetType(2)'"), static_cast<SystemResetType*>(nullptr)); },
       "ResetType"},
      {[] { Kiv::strepToValue(Kiv::String8("'kabinigpio'"), static_cast<NmiHandlerType*>(nullptr)); },
       "NmiHandlerType"},
      {[] { Kiv::strepToValue(Kiv::String8("'hard'x"), static_cast<SystemResetType*>(nullptr)); },
       "junk at column 6 deserializing 'hard'x"},
  };
  for (Bad const& c : cases) EXPECT_EQ(rangeError(c.call), c.want);
  // Without quotes the name is refused; the test fixes the exception type but not its text.
  EXPECT_THROW(Kiv::strepToValue(Kiv::String8("hard"), static_cast<SystemResetType*>(nullptr)), Kiv::RangeException);
}

TEST(ValueTypesResetCause, BitsConstantsAndUncheckedWord) {
  // 5 is soft (1) plus power (4), with watchdog (2) clear.
  MoxStatusResetCause c(5);
  EXPECT_TRUE(c.soft());
  EXPECT_FALSE(c.watchdog());
  EXPECT_TRUE(c.power());
  c.softIs(false);
  c.watchdogIs(true);
  // Clearing 1 and setting 2 turns 5 into 6; the power bit is untouched.
  EXPECT_EQ(c.value(), MoxStatusResetCause::watchdog_ | MoxStatusResetCause::power_);
  EXPECT_EQ(MoxStatusResetCause().value(), MoxStatusResetCause::kivEmpty);
  EXPECT_EQ(MoxStatusResetCause::soft_ | MoxStatusResetCause::watchdog_ | MoxStatusResetCause::power_,
            MoxStatusResetCause::kivUniversal);
  // Made from a word, a reset cause is not checked; bit setters leave the unnamed bits alone.
  MoxStatusResetCause nine(9);
  nine.softIs(false);
  EXPECT_EQ(nine.value(), 8u);
}

TEST(ValueTypesResetCause, ComparesByTheUnsignedWord) {
  // Read as signed, the word with just the top bit set would be negative and sort below 7.
  MoxStatusResetCause const one(1), seven(7), top(0x80000000u);
  EXPECT_TRUE(seven > one);
  EXPECT_TRUE(one <= MoxStatusResetCause(1));
  EXPECT_TRUE(one >= MoxStatusResetCause(1));
  EXPECT_FALSE(one > MoxStatusResetCause(1));
  EXPECT_TRUE(one == MoxStatusResetCause(1));
  EXPECT_TRUE(one != seven);
  EXPECT_TRUE(top > seven);
}

TEST(ValueTypesResetCause, TextFormAndStreamOutput) {
  // The bits come first and the whole word last. As value replaces the earlier bits on reading,
  // the word decides the result.
  std::string const want =
      "Value('Hardware::Mox::MoxStatus::ResetCause', ** {'soft': True, 'watchdog': False, 'power': True, 'value': 5})";
  EXPECT_EQ(Hardware::Mox::valueToStrep(MoxStatusResetCause(5)).str(), want);
  EXPECT_EQ(streamed(MoxStatusResetCause(5)), want);
  // The word is written zero-extended.
  EXPECT_NE(Hardware::Mox::valueToStrep(MoxStatusResetCause(0xFFFFFFFFu)).str().find("'value': 4294967295}"),
            std::string::npos);
}

TEST(ValueTypesResetCause, EveryWordReadsBack) {
  // Stops at 7, the largest word the parser accepts. Larger words can be written as text but are
  // refused when read.
  for (uint32_t w = 0; w <= 7; ++w) {
    Kiv::String8 text = Hardware::Mox::valueToStrep(MoxStatusResetCause(w));
    EXPECT_EQ(parseCause(text.str()).value(), w) << text;
  }
}

TEST(ValueTypesResetCause, ParserMembers) {
  struct Case {
    std::string text;
    uint32_t want;
  };
  // Members are applied from left to right, starting from zero. For example, 'value': 7 followed
  // by 'soft': False gives 7 - 1 = 6, and 'power': True followed by 'value': 3 drops the 4 and
  // gives 3. Duplicates are allowed and the last one wins. The bare word true is accepted as well
  // as True.
  Case const cases[] = {
      {kHead + "})", 0},
      {"  Value ( 'Hardware::Mox::MoxStatus::ResetCause' ,\t** {\n } )  \n", 0},
      {"Value('Hardware::Mox::MoxStatus::ResetCause',**{})", 0},
      {kHead + "'value': 0, 'watchdog': True})", 2},
      {kHead + "'soft': True, 'soft': False})", 0},
      {kHead + "'soft': False, 'soft': True})", 1},
      // `value` replaces the bits set before it; a bit after it changes that word.
      {kHead + "'power': True, 'value': 3})", 3},
      {kHead + "'value': 7, 'soft': False})", 6},
      // The limit applies to the word after the last member.
      {kHead + "'value': 8, 'power': False, 'value': 1})", 1},
      {kHead + " 'power' : true ,'watchdog':True } ) ", 6},
  };
  for (Case const& c : cases) EXPECT_EQ(parseCause(c.text).value(), c.want) << c.text;
}

TEST(ValueTypesResetCause, ParserErrors) {
  struct Case {
    std::string text;
    std::string want;  // the whole error text, or its start when the text ends in "..."
  };
  // The range check must see the full number before it is cut to 32 bits: 4294967297 would be cut
  // to 1, and -9223372036854775808 to 0, which would then pass with soft set.
  Case const cases[] = {
      {kHead + "'value': 8, 'power': False})", "ResetCause::value > 0x7 not allowed"},
      {kHead + "'value': 4294967295})", "ResetCause::value > 0x7 not allowed"},
      // Numbers whose low 32 bits alone would pass.
      {kHead + "'value': 4294967296})", "ResetCause::value > 0x7 not allowed"},
      {kHead + "'value': 4294967297})", "ResetCause::value > 0x7 not allowed"},
      {kHead + "'value': -1})", "ResetCause::value > 0x7 not allowed"},
      {kHead + "'value': -9223372036854775808, 'soft': True})", "ResetCause::value > 0x7 not allowed"},
      {kHead + "'kivUniversal': 7})", "ResetCause has no such attribute: kivUniversal"},
      {kHead + "'Soft': True})", "ResetCause has no such attribute: Soft"},
      {kHead, "premature end of value type ResetCause"},
      {kHead + "  ", "premature end of value type ResetCause"},
      {kHead + "'soft': True", "premature end of value type ResetCause"},
      {kHead + "'soft': True, 'value': 1 ", "premature end of value type ResetCause"},
      {kHead + "'soft': maybe})", "error deserializing attribute soft: ..."},
      {kHead + "'value': x})", "error deserializing attribute value: ..."},
      {kHead + "'value': 99999999999999999999})", "error deserializing attribute value: ..."},
  };
  for (Case const& c : cases) {
    // Assigned inside the loop through a lambda that refers to the current row; it is called at
    // once, so the reference stays valid.
    std::string err = rangeError([&] { parseCause(c.text); });
    if (c.want.ends_with("...")) {
      // Removes the three dots and compares the rest as a prefix, since the end of these messages
      // comes from reading the attribute's value and is not fixed here.
      EXPECT_TRUE(err.starts_with(c.want.substr(0, c.want.size() - 3))) << c.text << " -> " << err;
    } else {
      EXPECT_EQ(err, c.want) << c.text;
    }
  }
}

TEST(ValueTypesResetCause, PatternMismatchesAreRangeErrors) {
  std::string const bad[] = {
      "",
      "Value",
      "value('Hardware::Mox::MoxStatus::ResetCause', ** {})",
      "Value('Hardware::Mox::MoxStatus::Other', ** {})",
      "Value('Hardware::Mox::MoxStatus::ResetCause' ** {})",
      "Value('Hardware::Mox::MoxStatus::ResetCause', * {})",
      kHead + "'soft': True 'power': True})",
      kHead + "'soft' True})",
      kHead + ", 'soft': True})",
      kHead + "}",
      kHead + "soft: True})",
  };
  // The wording of these errors is left open. They must be range errors and must not start with
  // "junk", the report for text left over after a complete value.
  for (std::string const& text : bad) {
    std::string err = rangeError([&] { parseCause(text); });
    EXPECT_FALSE(err.empty()) << text;
    EXPECT_FALSE(err.starts_with("junk")) << text;
  }
}

TEST(ValueTypesResetCause, TextConstructorStopsAfterTrailingWhiteSpaceOrLeavesItOnFailure) {
  // Two blanks and a tab follow the value. The constructor consumes them and stops at the comma,
  // unlike parseCause, which reports leftover text.
  std::string s = Hardware::Mox::valueToStrep(MoxStatusResetCause(3)).str() + "  \t, next";
  It const begin = s.data();
  It it = begin;
  MoxStatusResetCause c(it, begin + s.size());
  EXPECT_EQ(c.value(), 3u);
  EXPECT_EQ(*it, ',');

  std::string bad = kHead + "'value': 9})";
  It b = bad.data();
  EXPECT_THROW(MoxStatusResetCause(b, bad.data() + bad.size()), Kiv::RangeException);
  // 9 exceeds 7, which is known only after the members are read, yet the iterator must still be at
  // the start. A caller may therefore rely on its position after a failure.
  EXPECT_EQ(b, bad.data());
}

TEST(ValueTypesResetCause, JunkAfterTheParenthesisNamesItsColumn) {
  std::string text = Hardware::Mox::valueToStrep(MoxStatusResetCause(5)).str() + "  x";
  // The x is the last character, so its zero-based column is size - 1. The two blanks before it
  // are skipped and do not count as junk.
  std::string want = "junk at column " + std::to_string(text.size() - 1) + " deserializing " + text;
  EXPECT_EQ(rangeError([&] { parseCause(text); }), want);
}

}  // namespace
