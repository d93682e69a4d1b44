// The value handles: the reset cause, whose bits are attributes, and the two enumerations.
#include <hwmox/reflection/ValueHandles.h>

#include <gtest/gtest.h>

#include <string>

#include <hwmox/model/status/MoxStatus.h>
#include "tests/reflection/Requests.h"

namespace {

using Hardware::Mox::MoxStatus;
using Hardware::Mox::NmiHandlerType;
using Hardware::Mox::SystemReset;
using Kiv::GenericIf;
using Kiv::Ptr;
using ResetCause = MoxStatus::ResetCause;

Kiv::KivType const* causeType() { return ResetCause::_fwkType(); }
// The word lives in a local that ends with this function, so the tests can read the handle
// afterwards only because the handle holds its own copy.
Ptr<GenericIf> cause(uint32_t word, bool isConst = false) {
  ResetCause const v(word);
  return causeType()->genericIf(static_cast<void const*>(&v), isConst);
}
// The untyped pointer must be cast to the same type whose type object was passed. A handle asked
// for a type it does not hold throws, as the last check of the refusals test shows.
uint32_t wordOf(Ptr<GenericIf> const& h) { return static_cast<ResetCause*>(h->voidPtrIs(causeType()))->value(); }
bool boolOf(Ptr<GenericIf> const& h) { return *static_cast<bool*>(h->voidPtrIs(Kiv::Builtin<bool>::_fwkType())); }
using ReflectTest::boolBox;
using ReflectTest::raised;
using ReflectTest::u32Box;

// The word 5 is binary 101, so soft (1) and power (4) are set and watchdog (2) is clear. Setting
// attribute 3 adds 2 and gives 7; clearing attribute 2 takes 1 away and leaves 6. Attribute 5 then
// reads the whole word and must agree with the bits.
TEST(ResetCauseHandle, BitsReadAndWriteTheCopyOnly) {
  Ptr<GenericIf> h = cause(5);
  EXPECT_EQ(h->attributeId("soft"), 2);
  EXPECT_EQ(h->attributeId("kivEmpty"), 10);
  EXPECT_EQ(h->attributeId("hash"), 0);
  struct {
    char const* name;
    bool expected;
  } const bits[] = {{"soft", true}, {"watchdog", false}, {"power", true}};
  for (auto const& b : bits)
    EXPECT_EQ(boolOf(h->attributeOp({h->attributeId(b.name), 0}, nullptr, nullptr)), b.expected);
  h->attributeOp({3, 128}, nullptr, boolBox(true));
  EXPECT_EQ(wordOf(h), 7u);
  h->attributeOp({2, 128}, nullptr, boolBox(false));
  EXPECT_EQ(wordOf(h), 6u);
  Ptr<GenericIf> v = h->attributeOp({5, 0}, nullptr, nullptr);
  EXPECT_EQ(*static_cast<uint32_t*>(v->voidPtrIs(Kiv::Builtin<unsigned int>::_fwkType())), 6u);
}

// 12 is binary 1100. Only its 4 falls on a bit with an attribute, so power reads true, soft and
// watchdog read false, and the 8 is visible in the whole word alone. This way in does not check
// the range, unlike the list constructor, which refuses 8.
TEST(ResetCauseHandle, AStoredWordAboveSevenIsKeptAndItsBitsRead) {
  Ptr<GenericIf> h = cause(12);
  Ptr<GenericIf> word = h->attributeOp({5, 0}, nullptr, nullptr);
  EXPECT_EQ(*static_cast<uint32_t*>(word->voidPtrIs(Kiv::Builtin<unsigned int>::_fwkType())), 12u);
  EXPECT_FALSE(boolOf(h->attributeOp({2, 0}, nullptr, nullptr)));
  EXPECT_FALSE(boolOf(h->attributeOp({3, 0}, nullptr, nullptr)));
  EXPECT_TRUE(boolOf(h->attributeOp({4, 0}, nullptr, nullptr)));
}

TEST(ResetCauseHandle, ConstantsAreResetCausesWithTheAskingConstness) {
  Ptr<GenericIf> c = cause(0, true);
  // Indexed by id - 6, so the order here is the order of attributes 6 to 10: the three single
  // bits, all of them together as 7, and last kivEmpty as 0.
  uint32_t const expected[] = {1, 2, 4, 7, 0};
  for (int id = 6; id <= 10; ++id) {
    Ptr<GenericIf> k = c->attributeOp({id, 0}, nullptr, nullptr);
    EXPECT_EQ(wordOf(k), expected[id - 6]) << id;
    EXPECT_TRUE(k->isConst());
  }
  EXPECT_FALSE(cause(0)->attributeOp({6, 0}, nullptr, nullptr)->isConst());
}

// For code 100 the other operand travels in the key position, not as the value. 3 and 1 share the
// soft bit and differ in watchdog, so a comparison of one bit would wrongly pass the second check.
TEST(ResetCauseHandle, EqualityComparesTheWholeWord) {
  EXPECT_TRUE(boolOf(cause(3)->attributeOp({0, 100}, cause(3), nullptr)));
  EXPECT_FALSE(boolOf(cause(3)->attributeOp({0, 100}, cause(1), nullptr)));
}

TEST(ResetCauseHandle, RefusalsCarryTheirTextsAndChangeNothing) {
  Ptr<GenericIf> h = cause(5);
  Ptr<GenericIf> c = cause(5, true);
  // Key and value stand in the order attributeOp takes them. The text shows who refuses: the
  // attribute's name for a bad request on it, the type's name for an unknown number, and the
  // operand's own type, such as U32, when the box cannot be read as what is needed.
  struct Case {
    GenericIf* handle;
    GenericIf::AttributeOp op;
    Ptr<GenericIf const> key;
    Ptr<GenericIf> value;
    char const* text;
  } const cases[] = {
      {c.ptr(), {3, 128}, nullptr, boolBox(true), "attempting to modify a const instance"},
      {c.ptr(), {5, 128}, nullptr, u32Box(1), "attempting to modify a const instance"},
      {h.ptr(), {2, 0}, boolBox(true), nullptr, "soft"},  // a key on a single attribute
      {h.ptr(), {5, 128}, nullptr, u32Box(1), "value"},   // not settable
      {h.ptr(), {6, 128}, nullptr, u32Box(1), "soft_"},   // a constant
      {h.ptr(), {3, 1}, nullptr, nullptr, "watchdog"},    // no such code
      {h.ptr(), {4, 128}, nullptr, nullptr, "power"},     // a bit needs a value
      {h.ptr(), {2, 128}, nullptr, u32Box(1), "U32"},     // the value's own type refuses
      {h.ptr(), {0, 100}, nullptr, nullptr, "kivOpArg"},
      {h.ptr(), {0, 100}, u32Box(5), nullptr, "U32"},
      {h.ptr(), {11, 0}, nullptr, nullptr, "ResetCause"},  // the runtime knows no attribute 11
      {h.ptr(), {1, 0}, nullptr, nullptr, "ResetCause"},
  };
  for (Case const& k : cases) {
    EXPECT_EQ(raised([&] { k.handle->attributeOp(k.op, k.key, k.value); }), k.text) << k.op.attributeId;
  }
  // Both words are read after the whole table has run, so a refusal that had already written part
  // of its change would show here.
  EXPECT_EQ(wordOf(h), 5u);
  EXPECT_EQ(wordOf(c), 5u);
  EXPECT_EQ(raised([&] { h->voidPtrIs(Kiv::Builtin<unsigned int>::_fwkType()); }), "ResetCause");
}

TEST(ResetCauseHandle, ListConstructorChecksTheWord) {
  // Constness is asked for as true on purpose: a list builds a new value, and the handle on it
  // comes back changeable all the same.
  auto make = [](std::initializer_list<Ptr<GenericIf>> items) {
    Ptr<GenericIf> list = GenericIf::List_::listIs(items);
    return causeType()->genericIf(list.ptr(), true);
  };
  Ptr<GenericIf> empty = make({});
  EXPECT_EQ(wordOf(empty), 0u);
  EXPECT_FALSE(empty->isConst());
  EXPECT_EQ(wordOf(make({u32Box(7)})), 7u);
  EXPECT_EQ(raised([&] { make({u32Box(8)}); }), "ResetCause::value > 0x7 not allowed");
  EXPECT_THROW(make({u32Box(8)}), Kiv::RangeException);
  // A null element is refused under the parameter's name, one element too many under the type's
  // name, and an element of the wrong type under the name of the type it has.
  EXPECT_EQ(raised([&] { make({nullptr}); }), "value");
  EXPECT_EQ(raised([&] { make({u32Box(1), u32Box(1)}); }), "ResetCause");
  EXPECT_EQ(raised([&] { make({boolBox(true)}); }), "bool");
  // The cast selects the overload that takes a list. The overload for a plain value accepts a null
  // pointer and gives the word 0, while this one refuses it.
  EXPECT_EQ(raised([&] { causeType()->genericIf(static_cast<GenericIf const*>(nullptr), false); }),
            "Kiv::GenericIf::List_");
  EXPECT_EQ(raised([&] { causeType()->genericIf(u32Box(1).ptr(), false); }), "Kiv::GenericIf::List_");
}

TEST(ResetCauseHandle, TextFormAndReadingBack) {
  Ptr<GenericIf> h = cause(5);
  // The text is copied into a string because the view may not outlive the temporary that strRep
  // returns.
  std::string const text(h->strRep().view());
  EXPECT_EQ(
      text,
      "Value('Hardware::Mox::MoxStatus::ResetCause', ** {'soft': True, 'watchdog': False, 'power': True, 'value': 5})");
  EXPECT_EQ(wordOf(causeType()->genericIf(Kiv::String8(text), false)), 5u);
  EXPECT_EQ(wordOf(causeType()->genericIf(static_cast<void const*>(nullptr), false)), 0u);
}

TEST(EnumHandles, AttributeOneIsAChangeableCopyWhateverIsAsked) {
  SystemReset::ResetType const hard = SystemReset::ResetType::hard;
  Ptr<GenericIf> h = SystemReset::_fwkType_ResetType()->genericIf(static_cast<void const*>(&hard), true);
  // One code of each sort: a get, a set, a delete and a number with no meaning here. The handle is
  // const, yet 128 and 129 are not refused, and the key and value passed along are ignored too.
  for (int code : {0, 128, 129, -4}) {
    Ptr<GenericIf> copy = h->attributeOp({1, code}, u32Box(1), u32Box(2));
    EXPECT_FALSE(copy->isConst());
    EXPECT_EQ(*static_cast<SystemReset::ResetType*>(copy->voidPtrIs(SystemReset::_fwkType_ResetType())), hard);
  }
  EXPECT_EQ(h->attributeId("value"), 1);
  EXPECT_EQ(raised([&] { h->attributeOp({2, 0}, nullptr, nullptr); }), "ResetType");
  EXPECT_EQ(raised([&] { h->attributeId("Value"); }), "Value");
  EXPECT_EQ(raised([&] { h->voidPtrIs(Hardware::Mox::_fwkType_NmiHandlerType()); }), "ResetType");
  EXPECT_EQ(h->strRep(), "'hard'");

  Kiv::KivType const* nmi = Hardware::Mox::_fwkType_NmiHandlerType();
  // A number without an enumerator can still be held. It prints as the type's name with the
  // number, where a known one prints its name.
  auto const five = static_cast<NmiHandlerType>(5);
  Ptr<GenericIf> n = nmi->genericIf(static_cast<void const*>(&five), false);
  EXPECT_EQ(n->strRep(), "'NmiHandlerType(5)'");
  EXPECT_EQ(raised([&] { n->attributeOp({0, 100}, n, nullptr); }), "NmiHandlerType");  // no equality
  EXPECT_EQ(*static_cast<NmiHandlerType*>(nmi->genericIf(static_cast<void const*>(nullptr), false)->voidPtrIs(nmi)),
            static_cast<NmiHandlerType>(0));
}

TEST(EnumHandles, FromTextByName) {
  Kiv::KivType const* t = SystemReset::_fwkType_ResetType();
  Ptr<GenericIf> h = t->genericIf(Kiv::String8("'hard'"), false);
  // Read through the underlying integer, which pins the number of hard to 1 as well as its name.
  EXPECT_EQ(*static_cast<uint32_t*>(h->voidPtrIs(t)), 1u);
  EXPECT_THROW(t->genericIf(Kiv::String8("'medium'"), false), Kiv::RangeException);
  Ptr<GenericIf> soft = t->genericIf(static_cast<void const*>(nullptr), false);
  EXPECT_EQ(soft->strRep(), "'soft'");
}

}  // namespace
