// The runtime's reflection interface: boxes and strict unboxing, throwers, argument lists, the
// entity base's fallback, iterators over keyed maps, and deferred delivery with its replay.
#include <hwmox/platform/kiv/GenericIf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kiv::GenericIf;
using Kiv::Ptr;
using Op = Kiv::GenericIf::AttributeOp;

// Returns the text of the E that f raises. An exception of another class isn't caught here and
// fails the test, so a comparison of texts also checks the class.
template <class E, class F>
std::string textOf(F&& f) {
  try {
    f();
  } catch (E const& e) {
    return e.what();
  }
  return "<nothing raised>";
}

// ---- boxes ------------------------------------------------------------------------------------

template <class T>
void expectRoundTrip(Kiv::KivType const* t, T const& v, char const* shortName) {
  // The second argument becomes the box's constness: false here, true for the zero box below.
  Ptr<GenericIf> b = t->genericIf(static_cast<void const*>(&v), false);
  ASSERT_TRUE(b) << shortName;
  EXPECT_EQ(b->type(), t);
  EXPECT_EQ(*static_cast<T*>(b->voidPtrIs(t)), v) << shortName;
  EXPECT_FALSE(b->isConst());
  // Strict: no other type object unboxes it, however close.
  for (Kiv::KivType const* other : {Kiv::Builtin<unsigned char>::_fwkType(), Kiv::Builtin<unsigned int>::_fwkType(),
                                    Kiv::Name::_fwkType(), Kiv::String8::_fwkType(), Kiv::U1::_fwkType()}) {
    // The box's own type is skipped, since unboxing as that must work. For the others the
    // exception names the type the box holds, not the one asked for: a U8 box asked for a Name
    // says "U8".
    if (other == t) continue;
    EXPECT_EQ(textOf<GenericIf::TypeException>([&] { b->voidPtrIs(other); }), shortName);
  }
  EXPECT_EQ(textOf<GenericIf::TypeException>([&] { b->voidPtrIs(nullptr); }), shortName);
  // A box of nothing holds the zero value.
  Ptr<GenericIf> zero = t->genericIf(static_cast<void const*>(nullptr), true);
  EXPECT_EQ(*static_cast<T*>(zero->voidPtrIs(t)), T());
  EXPECT_TRUE(zero->isConst());
}

// bool and U1 both hold a C++ bool but have separate type objects, so a bool box refuses to unbox
// as U1 even though the bytes would fit.
TEST(GenericIfBox, EveryBuiltinRoundTripsAndUnboxesOnlyAsItsOwnType) {
  expectRoundTrip<bool>(Kiv::Builtin<bool>::_fwkType(), true, "bool");
  expectRoundTrip<uint8_t>(Kiv::Builtin<unsigned char>::_fwkType(), 0xa5, "U8");
  expectRoundTrip<uint16_t>(Kiv::Builtin<unsigned short>::_fwkType(), 0xbeef, "U16");
  expectRoundTrip<uint32_t>(Kiv::Builtin<unsigned int>::_fwkType(), 0xdeadbeef, "U32");
  expectRoundTrip<unsigned long long>(Kiv::Builtin<unsigned long long>::_fwkType(), 1ull << 40, "U64");
  expectRoundTrip<double>(Kiv::Builtin<double>::_fwkType(), 0.25, "double");
  expectRoundTrip<Kiv::String8>(Kiv::Builtin<Kiv::String8>::_fwkType(), Kiv::String8("text"), "String");
  expectRoundTrip<Kiv::Name>(Kiv::Name::_fwkType(), Kiv::Name("led0"), "Name");
  expectRoundTrip<bool>(Kiv::U1::_fwkType(), true, "U1");
}

TEST(GenericIfBox, EqualityTakesTheOtherValueInTheKeySlot) {
  auto* u32 = Kiv::Builtin<unsigned int>::_fwkType();
  auto* u8 = Kiv::Builtin<unsigned char>::_fwkType();
  Ptr<GenericIf> three = Kiv::box(3u, u32, true);
  auto equal = [&](Ptr<GenericIf const> const& other) {
    // Equality is an operation on attribute id 0, with the other box in the slot that normally
    // carries a key. The result is itself a box and has to be unboxed as bool.
    Ptr<GenericIf> r = three->attributeOp({0, Op::kEqual}, other, nullptr);
    EXPECT_TRUE(r->isConst());  // boxed with the asking handle's constness
    return *static_cast<bool*>(r->voidPtrIs(Kiv::Builtin<bool>::_fwkType()));
  };
  EXPECT_TRUE(equal(Kiv::box(3u, u32, false)));
  EXPECT_FALSE(equal(Kiv::box(4u, u32, false)));
  // A missing operand and one of another type are errors, not "unequal". The U8 box holds 3 as
  // well, yet it raises with its own type name, so values aren't converted before they are
  // compared.
  EXPECT_EQ(textOf<GenericIf::TypeException>([&] { equal(nullptr); }), "kivOpArg");
  EXPECT_EQ(textOf<GenericIf::TypeException>([&] { equal(Kiv::box(uint8_t(3), u8, false)); }), "U8");
}

// Attribute 7 is unknown to both boxes, which shows the order of the checks: with codes 128, 129
// and 200 the const box complains of constness, while the other gets as far as the lookup and
// raises UnknownAttrException.
TEST(GenericIfBox, ConstRefusesModifyingCodesFirstAndTheBaseKnowsNoAttribute) {
  auto* u32 = Kiv::Builtin<unsigned int>::_fwkType();
  Ptr<GenericIf> c = Kiv::box(1u, u32, true);
  Ptr<GenericIf> m = Kiv::box(1u, u32, false);
  for (int code : {128, 129, 200}) {
    EXPECT_EQ(textOf<GenericIf::ConstException>([&] {
                c->attributeOp({7, code}, nullptr, nullptr);
              }),
              "attempting to modify a const instance");
    EXPECT_EQ(textOf<GenericIf::UnknownAttrException>([&] { m->attributeOp({7, code}, nullptr, nullptr); }), "U32");
  }
  // Code 0 doesn't modify, so the const box passes the first check and fails at the lookup like
  // the other one.
  EXPECT_EQ(textOf<GenericIf::UnknownAttrException>([&] { c->attributeOp({7, 0}, nullptr, nullptr); }), "U32");
  EXPECT_EQ(textOf<GenericIf::UnknownAttrException>([&] { c->attributeId("value"); }), "value");
  // A clone is a new box with the same value and constness.
  Ptr<GenericIf> copy = c->clone();
  // Ptr compares addresses here, so this shows that the clone is a second object.
  EXPECT_NE(copy, c);
  EXPECT_TRUE(copy->isConst());
  EXPECT_EQ(*static_cast<uint32_t*>(copy->voidPtrIs(u32)), 1u);
  EXPECT_EQ(copy->strRep(), "1");
}

TEST(GenericIfThrowers, EachRaisesItsOwnClassWithExactlyTheTextGiven) {
  EXPECT_EQ(textOf<GenericIf::ConstException>([] { GenericIf::throwConstException("c"); }), "c");
  EXPECT_EQ(textOf<GenericIf::BadIndexAttrException>([] { GenericIf::throwBadIndexAttrException("rate"); }), "rate");
  EXPECT_EQ(textOf<GenericIf::TypeException>([] { GenericIf::throwTypeException("FlashRate"); }), "FlashRate");
  EXPECT_EQ(textOf<GenericIf::UnknownArgException>([] { GenericIf::throwUnknownArgException("LedBlock"); }),
            "LedBlock");
  EXPECT_EQ(textOf<GenericIf::UnknownAttrException>([] { GenericIf::throwUnknownAttrException("x"); }), "x");
  try {
    // This class carries an operation id and a flag besides its text, so it is caught by hand
    // instead of through textOf.
    GenericIf::throwOpNotSupportedException("offset", 128, false);
    FAIL();
  } catch (GenericIf::OpNotSupportedException const& e) {
    EXPECT_STREQ(e.what(), "offset");
    EXPECT_EQ(e.opId(), 128);
    EXPECT_FALSE(e.flag());
  }
  // All are the runtime's exceptions, so a caller can catch them together.
  EXPECT_THROW(GenericIf::throwTypeException("t"), Kiv::Exception);
}

// ---- argument lists -----------------------------------------------------------------------------

TEST(GenericIfList, ArgumentsOfCopiesAListAndRefusesAnythingElse) {
  auto* u32 = Kiv::Builtin<unsigned int>::_fwkType();
  Ptr<GenericIf> a = Kiv::box(1u, u32, false);
  // A null entry is allowed in an argument list and keeps its place, so the copy has size 2.
  Ptr<GenericIf::List_> list = GenericIf::List_::listIs({a, nullptr});
  EXPECT_FALSE(list->isConst());
  GenericIf::List copy = GenericIf::List_::argumentsOf(list.ptr());
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0], a);
  EXPECT_EQ(copy[1], nullptr);
  copy.push(a);
  EXPECT_EQ(list->list().size(), 2u);  // the caller's list is untouched
  // Both a null key and a box of another type are refused with the name of the list type that was
  // expected. An ordinary box differs: it names what it holds.
  EXPECT_EQ(textOf<GenericIf::TypeException>([] { GenericIf::List_::argumentsOf(nullptr); }), "Kiv::GenericIf::List_");
  EXPECT_EQ(textOf<GenericIf::TypeException>([&] { GenericIf::List_::argumentsOf(a.ptr()); }), "Kiv::GenericIf::List_");
  EXPECT_EQ(textOf<GenericIf::TypeException>([&] { list->voidPtrIs(u32); }), "Kiv::GenericIf::List_");
  // Unboxing gives the address of the list inside the object, not a copy as argumentsOf does, so a
  // change made through it would be seen by its other holders.
  EXPECT_EQ(list->voidPtrIs(GenericIf::List::_fwkType()), &list->list());
}

// ---- the entity base ------------------------------------------------------------------------------

class Thing : public Kiv::Entity {
 public:
  using Entity::Entity;
  // Gives attribute 154 a true answer to report, which the test below reads back through a handle.
  bool kivHasAttrLogInterface() const override { return true; }
};

class ThingHandle : public Kiv::GenericIfEntity {
 public:
  using GenericIfEntity::GenericIfEntity;
  // The clone is a new handle on the same entity with the same constness; the entity itself isn't
  // copied.
  Ptr<GenericIf> clone() override { return new ThingHandle(Ptr<Kiv::Entity>(kivEntity()), isConst()); }
};

// The ids pair up with names: 130 is name, 131 parent and 154 kivHasAttrLogInterface, while 132
// reads back the value set by parentAttrIdIs.
TEST(GenericIfEntity, AnswersTheAttributesEveryEntityHas) {
  Ptr<Thing> t = new Thing(Kiv::Name("t"));
  t->parentAttrIdIs(265);
  Ptr<GenericIf> h = new ThingHandle(t, false);
  Ptr<GenericIf> name = h->attributeOp({130, 0}, nullptr, nullptr);
  EXPECT_EQ(*static_cast<Kiv::Name*>(name->voidPtrIs(Kiv::Name::_fwkType())), Kiv::Name("t"));
  // An entity without a parent answers with a null pointer, not with a box around null, so a
  // caller must test the result before unboxing it.
  EXPECT_EQ(h->attributeOp({131, 0}, nullptr, nullptr), nullptr);  // no parent
  Ptr<GenericIf> at = h->attributeOp({132, 0}, nullptr, nullptr);
  EXPECT_EQ(*static_cast<uint32_t*>(at->voidPtrIs(Kiv::Builtin<unsigned int>::_fwkType())), 265u);
  // Attribute 154 is read like a call: its arguments travel as a list in the key slot, and a call
  // without arguments still needs an empty list there.
  Ptr<GenericIf> has = h->attributeOp({154, 0}, GenericIf::List_::listIs({}), nullptr);
  EXPECT_TRUE(*static_cast<bool*>(has->voidPtrIs(Kiv::Builtin<bool>::_fwkType())));
  EXPECT_EQ(h->attributeId("name"), 130);
  EXPECT_EQ(h->attributeId("kivHasAttrLogInterface"), 154);
  EXPECT_EQ(h->attributeString(131), "parent");
  EXPECT_EQ(h->strRep(), "/t");
}

// The cases follow the order of the checks. Constness comes first, so even the unknown id 999 gets
// the const text from c with code 129. On h, 154 with no list names the list type, and with one
// argument too many it names the attribute.
TEST(GenericIfEntity, RefusesBadRequestsWithTheirTexts) {
  Ptr<Thing> t = new Thing(Kiv::Name("t"));
  Ptr<GenericIf> h = new ThingHandle(t, false);
  Ptr<GenericIf> c = new ThingHandle(t, true);
  Ptr<GenericIf> one = Kiv::box(1u, Kiv::Builtin<unsigned int>::_fwkType(), false);
  struct Case {
    GenericIf* handle;
    Op op;
    Ptr<GenericIf const> key;
    std::string text;
  } const cases[] = {
      {c.ptr(), {130, 128}, nullptr, "attempting to modify a const instance"},
      {c.ptr(), {999, 129}, nullptr, "attempting to modify a const instance"},
      {h.ptr(), {130, 0}, one, "name"},        // a key on a single attribute
      {h.ptr(), {130, 128}, nullptr, "name"},  // not supported
      {h.ptr(), {154, 0}, nullptr, "Kiv::GenericIf::List_"},
      {h.ptr(), {154, 0}, GenericIf::List_::listIs({one}), "kivHasAttrLogInterface"},
      {h.ptr(), {154, 128}, nullptr, "kivHasAttrLogInterface"},
      {h.ptr(), {999, 0}, nullptr, "Kiv::GenericIf"},  // unknown to the runtime
  };
  for (Case const& k : cases) {
    try {
      k.handle->attributeOp(k.op, k.key, nullptr);
      // Reached only if nothing was raised. ADD_FAILURE notes it and lets the remaining cases run.
      ADD_FAILURE() << k.text;
    } catch (GenericIf::Exception const& e) {
      // Catching the common base lets one table cover several exception classes. Only the text is
      // compared, so a wrong class with the right text would pass here.
      EXPECT_EQ(e.what(), k.text);
    }
  }
  // Names are looked up with their case: "name" is 130, "Name" is unknown.
  EXPECT_EQ(textOf<GenericIf::UnknownAttrException>([&] { h->attributeId("Name"); }), "Name");
}

TEST(GenericIfEntity, AHandleOnNothingRaisesInsteadOfReadingThroughIt) {
  Ptr<GenericIf> none = new ThingHandle(nullptr, false);
  EXPECT_EQ(textOf<GenericIf::TypeException>([&] { none->attributeOp({130, 0}, nullptr, nullptr); }), "Kiv::GenericIf");
  EXPECT_THROW(none->attributeOp({154, 0}, GenericIf::List_::listIs({}), nullptr), GenericIf::TypeException);
  // Rebinding to null after holding an entity is the same.
  Ptr<Thing> t = new Thing(Kiv::Name("t"));
  Ptr<ThingHandle> h = new ThingHandle(t, false);
  h->notifierIs(nullptr);
  EXPECT_EQ(h->kivEntity(), nullptr);
  // Rebinding gave back the handle's count on the old entity, which leaves just the one that t
  // holds.
  EXPECT_EQ(t->references(), 1u);
  EXPECT_THROW(h->attributeOp({130, 0}, nullptr, nullptr), GenericIf::TypeException);
  // Anything that is not an entity binds as none.
  h->notifierIs(Kiv::box(1u, Kiv::Builtin<unsigned int>::_fwkType(), false));
  EXPECT_EQ(h->kivEntity(), nullptr);
}

// Entity's type object answers null to each way of asking for a handle, so callers must be ready
// for null instead of an exception.
TEST(GenericIfType, TheRuntimesTypeObjectsHandOutNoHandleOfTheirOwn) {
  Kiv::KivType const* t = Kiv::Entity::_fwkType();
  EXPECT_EQ(t->genericIf(static_cast<void const*>(nullptr), false), nullptr);
  EXPECT_EQ(t->genericIf(Kiv::String8("x"), false), nullptr);
  EXPECT_EQ(t->genericIf_(nullptr, false), nullptr);
  EXPECT_EQ(Kiv::KivType::genericIf(static_cast<Kiv::PtrInterface*>(nullptr), false), nullptr);
  // A value type reads its boxes from text too.
  Ptr<GenericIf> n = Kiv::Name::_fwkType()->genericIf(Kiv::String8("'led0'"), false);
  EXPECT_EQ(*static_cast<Kiv::Name*>(n->voidPtrIs(Kiv::Name::_fwkType())), Kiv::Name("led0"));
  // Text left over after the quoted name is an error: the box isn't made from the part that could
  // be read.
  EXPECT_THROW(Kiv::Name::_fwkType()->genericIf(Kiv::String8("'led0' x"), false), Kiv::RangeException);
}

// ---- the handle's own reactors ------------------------------------------------------------------

struct Heard : GenericIf::AttributeReactor {
  std::vector<std::string> events;
  // Writes a keyless change as "259" and a keyed one as "260:7", so one comparison covers ids,
  // keys and order.
  void onAttribute(GenericIf&, Kiv::AttributeId id, GenericIf const* key) override {
    std::string e = std::to_string(id);
    if (key) e += ":" + std::string(key->strRep().view());
    events.push_back(e);
  }
};

TEST(GenericIfReactors, HearEveryChangeWithItsKey) {
  // The reactor list belongs to the handle, not to an entity, so a handle on nothing will do here.
  Ptr<GenericIf> h = new ThingHandle(nullptr, false);
  Ptr<Heard> r = new Heard();
  h->attributeReactorIs(r);
  h->attributeReactorIs(r);  // once only
  h->onAttribute(259);
  Ptr<GenericIf const> key = Kiv::box(7u, Kiv::Builtin<unsigned int>::_fwkType(), true);
  h->onAttribute(260, key);
  // The change to 261 comes after this removal and so must be missing from the recorded events.
  h->attributeReactorDel(r.ptr());
  h->onAttribute(261);
  EXPECT_EQ(r->events, (std::vector<std::string>{"259", "260:7"}));
}

// The first reactor lets go of the last reference to the handle: the others are still told by a
// live handle, keyed or not, which goes once the telling ends.
TEST(GenericIfReactors, AReactorDroppingTheLastReferenceToTheHandleLeavesItToTheOthers) {
  struct Dropper : GenericIf::AttributeReactor {
    Ptr<GenericIf> held;
    void onAttribute(GenericIf&, Kiv::AttributeId, GenericIf const*) override { held = nullptr; }
  };
  struct Reader : GenericIf::AttributeReactor {
    std::vector<std::string> seen;
    void onAttribute(GenericIf& h, Kiv::AttributeId id, GenericIf const*) override {
      seen.push_back(std::to_string(id) + " " + h.strRep().str());
    }
  };
  Ptr<Thing> t = new Thing(Kiv::Name("t"));
  Ptr<GenericIf const> key = Kiv::box(7u, Kiv::Builtin<unsigned int>::_fwkType(), true);
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed);
    Ptr<Dropper> dropper = new Dropper();
    Ptr<Reader> reader = new Reader();
    // A raw pointer on purpose: a Ptr here would hold a count of its own, and the dropper's
    // reference would no longer be the last. From the next line on, dropper->held keeps the handle
    // alive.
    GenericIf* h = new ThingHandle(t, false);
    dropper->held = h;
    // The dropper must be registered before the reader, so that the reference is gone by the time
    // the reader calls strRep() on the handle.
    h->attributeReactorIs(dropper);
    h->attributeReactorIs(reader);
    Ptr<GenericIf const> k = key;
    // The keyed and the keyless onAttribute are separate overloads, and each has to keep the
    // handle alive through its own loop, so both are run.
    if (keyed) {
      h->onAttribute(260, k);
    } else {
      h->onAttribute(259);
    }
    EXPECT_EQ(reader->seen, std::vector<std::string>{keyed ? "260 /t" : "259 /t"});
    // A count of 1 is t's own. The handle held another, so its absence shows that the handle was
    // destroyed and didn't leak.
    EXPECT_EQ(t->references(), 1u) << "the handle went once it had told everyone";
  }
}

// ---- walks over keyed maps ----------------------------------------------------------------------

struct Member : Kiv::PtrInterface, Kiv::HashLink {
  explicit Member(uint32_t k) : key(k) {}
  uint32_t kivKey() const { return key; }
  uint32_t key;
};
using Map = Kiv::HashMap<Member, uint32_t>;
using Keys = std::vector<uint32_t>;

// The owner of a map, as an entity owns its collections.
struct Holder : Kiv::PtrInterface {
  Map map;
};

// Takes over the walk and deletes it, so a caller must not touch the pointer afterwards. The keys
// come out from the walk's present position, not from the start of the map.
std::vector<uint32_t> walk(Kiv::HashWalk* w) {
  std::vector<uint32_t> out;
  for (; w->nonNull(); w->inc()) out.push_back(w->member<Map>()->key);
  delete w;
  return out;
}

TEST(HashWalk, VisitsInHashOrderFromTheFirstMemberOrFromAKey) {
  Ptr<Holder> h = new Holder();
  for (uint32_t k : {1u, 2u, 3u}) h->map.insert(new Member(k));
  // Members are ordered by their key with its 32 bits reversed: 2 becomes 0x40000000, 1 becomes
  // 0x80000000 and 3 becomes 0xC0000000, hence 2, 1, 3.
  EXPECT_EQ(walk(Kiv::HashWalk::first(&h->map, h.ptr())), (Keys{2, 1, 3}));
  EXPECT_EQ(walk(Kiv::HashWalk::at(&h->map, h.ptr(), 1u)), (Keys{1, 3}));
  // A key that isn't in the map gives a walk already at its end, not one that starts at the
  // nearest member.
  EXPECT_EQ(walk(Kiv::HashWalk::at(&h->map, h.ptr(), 9u)), (Keys{}));

  Ptr<Holder> reasons = new Holder();
  for (uint32_t k : {4u, 5u, 6u}) reasons->map.insert(new Member(k));
  // Reversed, 4 is 0x20000000, 6 is 0x60000000 and 5 is 0xA0000000. The full order is 4, 6, 5, and
  // a walk from 6 leaves out 4.
  EXPECT_EQ(walk(Kiv::HashWalk::at(&reasons->map, reasons.ptr(), 6u)), (Keys{6, 5}));

  Ptr<Holder> empty = new Holder();
  Kiv::HashWalk* e = Kiv::HashWalk::first(&empty->map, empty.ptr());
  EXPECT_EQ(e->bucket(), -1);
  EXPECT_FALSE(e->nonNull());
  delete e;
  // A null map without an owner is accepted too: the walk is at its end and inc() does nothing.
  Kiv::HashWalk* none = Kiv::HashWalk::first(static_cast<Map const*>(nullptr), nullptr);
  EXPECT_FALSE(none->nonNull());
  none->inc();
  delete none;
}

TEST(HashWalk, ReportsTheBucketAndAStampOnlyWhenTheBucketLiesInTheTable) {
  Ptr<Holder> h = new Holder();
  Kiv::HashWalk* w = Kiv::HashWalk::at(&h->map, h.ptr(), 5u);  // no bucket array yet
  EXPECT_EQ(w->stamp(), 0u);
  delete w;
  h->map.insert(new Member(1));  // 8 buckets: 1 reverses to the top bit, bucket 4
  w = Kiv::HashWalk::first(&h->map, h.ptr());
  // The top three bits of the reversed key choose among 8 buckets: 1 reversed is 0x80000000, whose
  // top bits are 100, so 4.
  EXPECT_EQ(w->bucket(), 4);
  EXPECT_EQ(w->stamp(), h->map.version());
  delete w;
}

TEST(HashWalk, SurvivesRemovalOfItsMemberAndInsertionsAndStaysAtItsEnd) {
  Ptr<Holder> h = new Holder();
  for (uint32_t k = 0; k < 20; ++k) h->map.insert(new Member(k));
  // The order is taken from a full walk instead of being written out, so the checks below compare
  // one walk with another.
  std::vector<uint32_t> order = walk(Kiv::HashWalk::first(&h->map, h.ptr()));
  ASSERT_EQ(order.size(), 20u);

  Kiv::HashWalk* w = Kiv::HashWalk::first(&h->map, h.ptr());
  w->inc();
  // A raw pointer, so that the test itself doesn't keep the member alive once it is removed.
  Member* current = w->member<Map>();
  ASSERT_EQ(current->key, order[1]);
  uint32_t const versionBefore = h->map.version();
  Ptr<Member> removed = h->map.remove(current);
  EXPECT_NE(h->map.version(), versionBefore);
  // Drops the count that remove() handed back. The read on the next line is valid only because the
  // walk still holds the member it stands on.
  removed = nullptr;
  EXPECT_EQ(current->key, order[1]);  // still held by the walk
  w->inc();
  // Stepping from a member no longer in the map still finds its successor: none is skipped and the
  // walk doesn't start over.
  EXPECT_EQ((w->member<Map>()->key), order[2]);
  // A member inserted ahead of the walk is met; one behind it is not.
  h->map.insert(new Member(100));
  std::vector<uint32_t> rest;
  for (; w->nonNull(); w->inc()) rest.push_back(w->member<Map>()->key);
  std::vector<uint32_t> expected(order.begin() + 2, order.end());
  uint32_t const rev100 = Kiv::bitReverse(100);
  // The new key belongs in the rest only if it sorts after the walk's present place. Here 100
  // reverses to 0x26000000 and order[2], which is 8, to 0x10000000, so it is met, between 4
  // (0x20000000) and 12 (0x30000000).
  if (rev100 > Kiv::bitReverse(order[2])) {
    auto at = std::find_if(expected.begin(), expected.end(), [&](uint32_t k) { return Kiv::bitReverse(k) > rev100; });
    expected.insert(at, 100);
  }
  EXPECT_EQ(rest, expected);
  // Stepping an ended walk does nothing: no restart, no crash.
  w->inc();
  w->inc();
  EXPECT_FALSE(w->nonNull());
  delete w;
}

TEST(HashWalk, AClonedWalkMovesOnItsOwnAndKeepsTheOwnerAlive) {
  Ptr<Holder> h = new Holder();
  for (uint32_t k : {1u, 2u, 3u}) h->map.insert(new Member(k));
  Kiv::HashWalk* a = Kiv::HashWalk::first(&h->map, h.ptr());
  Kiv::HashWalk* b = a->clone();
  a->inc();
  EXPECT_EQ((a->member<Map>()->key), 1u);
  EXPECT_EQ((b->member<Map>()->key), 2u);
  // Deleted before b is walked, so b would fail here if the two shared their position or its
  // ownership.
  delete a;
  EXPECT_EQ(walk(b), (Keys{2, 1, 3}));
  // The walk holds the owner: the map outlives every other reference to it.
  Kiv::HashWalk* w = Kiv::HashWalk::first(&h->map, h.ptr());
  // Kept only to read the count while the walk holds the holder. The call to walk(w) below deletes
  // the walk and with it the last reference, so raw must not be used after that.
  Holder* raw = h.ptr();
  h = nullptr;
  EXPECT_EQ(raw->references(), 1u);
  EXPECT_EQ(walk(w), (Keys{2, 1, 3}));
}

// A handle that walks its holder's map, to show the iterator's copy and end of life.
class MapHandle : public Kiv::GenericIfPtrInterface {
 public:
  MapHandle(Ptr<Holder> const& h) : GenericIfPtrInterface(h, false) {}
  Ptr<GenericIf> clone() override { return nullptr; }
  // The cast relies on the constructor taking nothing but a Holder. A handle rebound to another
  // kind of object would make it wrong.
  Holder* holder() const { return static_cast<Holder*>(kivObject()); }
  AttributeIteratorConst attributeIteratorConst(Kiv::AttributeId id) const override {
    // The iterator carries a reference to this handle, the attribute id and the walk as its
    // untyped state. It calls back into the hooks below to step, read, copy and free that state.
    return AttributeIteratorConst(Ptr<GenericIf const>(this), id, Kiv::HashWalk::first(&holder()->map, holder()));
  }
  bool attributeIterator_nonNull(AttributeIteratorConst const& it) const override { return walk(it)->nonNull(); }
  void attributeIterator_iterInc(AttributeIteratorConst const& it) const override { walk(it)->inc(); }
  // Past the end there is no member, so the key is null instead of a box. The box is const because
  // a key must not be changed through an iterator.
  Ptr<GenericIf const> attributeIterator_iterKey(AttributeIteratorConst const& it) const override {
    Member* m = walk(it)->member<Map>();
    return m ? Kiv::box(m->key, Kiv::Builtin<unsigned int>::_fwkType(), true) : nullptr;
  }
  void* attributeIterator_iterClone(AttributeIteratorConst const& it) const override {
    ++clones;
    return walk(it)->clone();
  }
  // Clears the state after deleting it, so the iterator doesn't keep a pointer to a freed walk.
  void attributeIterator_iterDel(AttributeIteratorConst const& it) const override {
    ++deletes;
    delete walk(it);
    it.stateIs(nullptr);
  }
  // Mutable because the hooks that count are const.
  mutable int clones = 0;
  mutable int deletes = 0;

 private:
  // The state is a void pointer, so this cast is right only for iterators made by this class's
  // attributeIteratorConst.
  static Kiv::HashWalk* walk(AttributeIteratorConst const& it) { return static_cast<Kiv::HashWalk*>(it.state()); }
};

TEST(AttributeIteratorConst, CopiesCloneTheStateAndEachEndFreesItsOwn) {
  Ptr<Holder> holder = new Holder();
  for (uint32_t k : {1u, 2u, 3u}) holder->map.insert(new Member(k));
  Ptr<MapHandle> h = new MapHandle(holder);
  {
    GenericIf::AttributeIteratorConst it = h->attributeIteratorConst(1);
    GenericIf::AttributeIteratorConst copy = it;
    // The count is 1 for the one real copy, so returning the iterator from attributeIteratorConst
    // cloned nothing.
    EXPECT_EQ(h->clones, 1);
    it.inc();
    auto keyOf = [](GenericIf::AttributeIteratorConst const& i) {
      return *static_cast<uint32_t*>(i.key()->voidPtrIs(Kiv::Builtin<unsigned int>::_fwkType()));
    };
    EXPECT_EQ(keyOf(it), 1u);
    EXPECT_EQ(keyOf(copy), 2u);
    EXPECT_TRUE(it.key()->isConst());
    // A move hands the walk over without a clone and leaves the source's state null. Three
    // iterators end with this block, but just two own a walk, hence the two deletes below.
    GenericIf::AttributeIteratorConst moved = std::move(copy);
    EXPECT_EQ(copy.state(), nullptr);
    EXPECT_EQ(keyOf(moved), 2u);
  }
  EXPECT_EQ(h->deletes, 2);
  // The base serves no collection: its iterator is at its end and steps as a no-op.
  Ptr<GenericIf> box = Kiv::box(1u, Kiv::Builtin<unsigned int>::_fwkType(), false);
  GenericIf::AttributeIteratorConst none = box->attributeIteratorConst(5);
  EXPECT_FALSE(none.nonNull());
  none.inc();
  EXPECT_EQ(none.key(), nullptr);
  EXPECT_EQ(none.obj(), nullptr);
}

// ---- deferred delivery ----------------------------------------------------------------------------

struct Deferrable : Kiv::PtrInterface::NotifieeConst {
  // Not owned: the vector must outlive the reactor, including a reactor still queued in an
  // activity.
  std::vector<std::string>* log;
  explicit Deferrable(std::vector<std::string>* l) : log(l) {}
  uint8_t counter = 0;
  // A keyed change of collection 7 and a plain change of 8, each asking the runtime first.
  void changed(Kiv::AttributeId id) {
    // A true answer means that the runtime has taken the change over for later, so nothing may be
    // done about it now. The counter is passed for the keyed collection 7 alone; null marks a
    // plain attribute.
    if (kivOnAttribute(id, id == 7 ? &counter : nullptr)) return;
    log->push_back("now " + std::to_string(id));
  }
  // Called when a deferred change is replayed. A positive id names the one attribute that changed
  // and goes through changed() again. Negative ids stand for all attributes and are just logged
  // here, which is why they have no "now" line.
  void handleDefault(Kiv::ActivityConfig*, Kiv::AttributeId id, bool all) override {
    log->push_back("replay " + std::to_string(id) + (all ? " all" : ""));
    if (id > 0) changed(id);  // delivered now: the runtime lets a reactor being delivered through
  }
};

TEST(Deferral, WithoutADeferringActivityChangesGoThroughAtOnce) {
  std::vector<std::string> log;
  Ptr<Deferrable> r = new Deferrable(&log);
  r->changed(8);
  Kiv::ActivityConfig now;  // delivering at once
  // Makes the activity the current one until the end of the scope. The first change ran with none
  // at all, the second runs with one that doesn't defer, and both go through.
  Kiv::ActivityConfig::Use use(&now);
  r->changed(8);
  EXPECT_EQ(log, (std::vector<std::string>{"now 8", "now 8"}));
  EXPECT_EQ(r->kivPendingAttr(), 0);
  EXPECT_EQ(r->actsm(), &now.sm());
}

TEST(Deferral, TakesChangesOverAndReplaysThemOncePerReactorInQueueOrder) {
  std::vector<std::string> log;
  Ptr<Deferrable> a = new Deferrable(&log);
  Ptr<Deferrable> b = new Deferrable(&log);
  Kiv::ActivityConfig later;
  later.deferringIs(true);
  {
    Kiv::ActivityConfig::Use use(&later);
    // b changes first and so is queued first. That is why its replay leads the log, although a was
    // made before it.
    b->changed(8);
    a->changed(7);
    a->changed(7);
    EXPECT_EQ(a->kivPendingAttr(), 7);
    // Two changes of one attribute leave its id pending and are counted, so a gets a single replay
    // and a single "now 7" for both.
    EXPECT_EQ(a->counter, 2);
    b->changed(7);  // a second attribute: every one is to be replayed
    EXPECT_EQ(b->kivPendingAttr(), -1);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(later.pendingReactors(), 2u);
  // Runs after the Use has ended: delivery works on the activity's own queue and doesn't need the
  // activity to be current.
  later.deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"replay -1 all", "replay 7", "now 7"}));
  EXPECT_EQ(later.pendingReactors(), 0u);
  EXPECT_EQ(a->kivPendingAttr(), 0);
  EXPECT_EQ(b->kivPendingAttr(), 0);
}

TEST(Deferral, TheKeyedCounterSaturatesInsteadOfWrappingToNone) {
  std::vector<std::string> log;
  Ptr<Deferrable> r = new Deferrable(&log);
  Kiv::ActivityConfig later;
  later.deferringIs(true);
  Kiv::ActivityConfig::Use use(&later);
  // The counter has 8 bits, so a plain increment would wrap on the 256th change: 255 + 1 gives 0,
  // which would look like no change at all.
  for (int i = 0; i < 256; ++i) r->changed(7);
  EXPECT_EQ(r->counter, 255);  // 256 changes must never read as 0
  for (int i = 0; i < 1000; ++i) r->changed(7);
  EXPECT_EQ(r->counter, 255);
  // However many changes came in, the reactor sits in the queue once.
  EXPECT_EQ(later.pendingReactors(), 1u);
}

// The pending value -1 asks for all attributes and -2 for all without keys. Once -2 is set, a
// later request with false doesn't bring it back to -1, and the three requests together end in one
// replay.
TEST(Deferral, RedeliverAllAsksForEveryAttributeKeylessOrNot) {
  std::vector<std::string> log;
  Ptr<Deferrable> r = new Deferrable(&log);
  Kiv::ActivityConfig later;
  later.deferringIs(true);
  later.redeliverAll(*r, false);
  EXPECT_EQ(r->kivPendingAttr(), -1);
  later.redeliverAll(*r, true);
  EXPECT_EQ(r->kivPendingAttr(), -2);
  later.redeliverAll(*r, false);  // keyless stays keyless until delivered
  EXPECT_EQ(r->kivPendingAttr(), -2);
  EXPECT_EQ(later.pendingReactors(), 1u);
  later.deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"replay -2 all"}));
}

TEST(Deferral, RedispatchTellsTheActivitysStateMachine) {
  std::vector<std::string> log;
  Ptr<Deferrable> r = new Deferrable(&log);
  EXPECT_EQ(r->actsm(), nullptr);
  // Must do nothing: actsm() is null while no activity is in use, and callers pass its result
  // straight on.
  r->redispatch(nullptr);  // no activity: nothing to tell
  Kiv::ActivityConfig later;
  Kiv::ActivityConfig::Use use(&later);
  // actsm() now gives the state machine of the activity in use, although r has had no change yet.
  r->redispatch(r->actsm());
  r->redispatch(r->actsm());
  EXPECT_EQ(later.sm().redispatches(), 2u);
  EXPECT_EQ(later.sm().lastRedispatched(), r.ptr());
}

TEST(Deferral, AReactorOutlivesItsOtherOwnersWhileQueued) {
  // Declared before the activity, so it is destroyed after it. The queued reactor writes into this
  // log through a plain pointer.
  std::vector<std::string> log;
  Kiv::ActivityConfig later;
  later.deferringIs(true);
  {
    Ptr<Deferrable> r = new Deferrable(&log);
    Kiv::ActivityConfig::Use use(&later);
    r->changed(8);
  }
  // The Ptr in the block above is gone by now, so the queue's own reference is what keeps the
  // reactor alive until its replay.
  later.deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"replay 8", "now 8"}));
}

}  // namespace
