// The registration procedure over schema tables of its own: what a run describes, the
// run-at-most-once rule, readiness, nested registrations of other sources, and what a failed run
// leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <hwmox/platform/kiv/Registry.h>
#include <hwmox/registration/Registration.h>

namespace {

using Hardware::Mox::schema::Getter;
using Hardware::Mox::schema::SourceDef;
using Kiv::KivAttr;
using Kiv::KivType;

// The test schemas' rows, written in the form the registration reads (platform/kiv/Table.h) from
// how each is registered.
using ArgDef = Kiv::CtorArg;  // {name, type name}
// attrDef turns each form into a pair of Kiv::AttrForm and Kiv::Definition. A new form needs a
// case there, or it silently comes out as a plain value.
enum class Form { plain, single, keyed, keyedNoArgs, nestedType, procedure };
// typeDef maps these one to one to Kiv::TypeKind, with reactor as the last branch, so a kind added
// here without a test of its own there would become kReactor.
enum class TypeKind { entity, enumType, value, reactor };

// Builds one attribute row as a compile-time constant. Types are given by their getters, not by
// type objects, so building the row creates no type; the objects appear when a run calls the
// getters. The row only refers to args, key name and nested table, so these need static storage,
// as the schemas' constexpr members have.
constexpr Kiv::AttrRow attrDef(char const* name, Kiv::AttributeId id, Form form, Getter valueType, Getter keyType,
                               uint32_t w0, uint32_t w1, uint32_t introspection, std::span<ArgDef const> args = {},
                               char const* keyAttrName = nullptr, Kiv::TypeTable const* nested = nullptr) {
  Kiv::AttrForm kind = Kiv::AttrForm::kValue;
  // The plain defaults stand for two forms: Form::plain changes neither value, and
  // Form::nestedType changes only the kind, because its content comes through the nested table.
  Kiv::Definition definition = Kiv::Definition::kPlain;
  switch (form) {
    case Form::plain:
      break;
    case Form::single:
      kind = Kiv::AttrForm::kSingleChild;
      definition = Kiv::Definition::kScope;
      break;
    case Form::keyed:
      kind = Kiv::AttrForm::kCollection;
      definition = Kiv::Definition::kScope;
      break;
    case Form::keyedNoArgs:
      kind = Kiv::AttrForm::kValueMap;
      definition = Kiv::Definition::kScopeNoArgs;
      break;
    case Form::nestedType:
      kind = Kiv::AttrForm::kNestedType;
      break;
    case Form::procedure:
      kind = Kiv::AttrForm::kProcedure;
      definition = Kiv::Definition::kScopeProcedure;
      break;
  }
  // The three numbers end up together in one braced group, the two flag words first and the
  // introspection flags last, which is what the tests read back through flags() and
  // introspectionFlags().
  return {id,   name,        kind,    definition, valueType, keyType, nullptr, nullptr, {w0, w1, introspection},
          args, keyAttrName, nullptr, nested};
}

// Makes a type's table from its rows. As with attrDef, type and base are getters, and the base may
// be null for a type that derives from nothing. ctorArgs and rows are spans over arrays that must
// outlive the table.
constexpr Kiv::TypeTable typeDef(Getter type, TypeKind kind, Getter base, std::size_t size,
                                 std::span<ArgDef const> ctorArgs, std::span<Kiv::AttrRow const> rows) {
  Kiv::TypeKind const k = kind == TypeKind::entity     ? Kiv::TypeKind::kEntity
                          : kind == TypeKind::enumType ? Kiv::TypeKind::kEnum
                          : kind == TypeKind::value    ? Kiv::TypeKind::kValue
                                                       : Kiv::TypeKind::kReactor;
  return {"", type, base, k, size, ctorArgs, rows, nullptr};
}

// The one global reactor, shared by every test in the program. Its counters therefore carry over
// from test to test, and the tests compare them with values read beforehand instead of fixed
// numbers.
Kiv::Ptr<Kiv::IntrospectionReactor> reactor() { return Kiv::IntrospectionReactor::global(); }

// Makes the introspection reactor not ready for the life of the guard.
class NotReady {
 public:
  // Needs a subject to be set, both here and when the guard ends, since both ends write through
  // subject().
  NotReady() : saved_(reactor()->subject()->ready) { reactor()->subject()->ready = 0; }
  // Puts back the value found, not 1, so that guards may nest and a reactor that was not ready
  // before stays so.
  ~NotReady() { reactor()->subject()->ready = saved_; }

 private:
  uint8_t saved_;
};

// Keeps the order and any duplicates, so comparing the result checks the sequence of the queue and
// not just its content.
std::vector<std::string> namesOf(std::vector<Kiv::Ptr<KivAttr>> const& queue) {
  std::vector<std::string> names;
  for (auto const& a : queue) names.push_back(a->name().str());
  return names;
}

std::vector<std::string> strings(std::vector<Kiv::Name> const& names) {
  std::vector<std::string> out;
  for (auto const& n : names) out.push_back(n.str());
  return out;
}

// Has the signature of a getter, so it can take any getter's place in a table. It raises only when
// a run calls it; naming it in a constexpr row is harmless. The text is compared in the failed-run
// test.
KivType const* failingGetter() { throw Kiv::RangeException("boom"); }

// The base every test schema's Widget derives from, described by the runtime (its own list).
KivType const* testBase() {
  // A function-local static, made on the first call and never deleted. It has no schema source, so
  // calling testBase() starts no registration. Its "beta" has number 259, the same as the row with
  // which Widget defines it again.
  static KivType const* const t = new KivType("Test::Base", {
                                                                {130, "name", Kiv::AttrKind::kConstructor},
                                                                {258, "alpha", Kiv::AttrKind::kSettable},
                                                                {259, "beta", Kiv::AttrKind::kProcedure},
                                                            });
  return t;
}

// A member type that the schemas only refer to.
KivType const* gizmo() {
  // Made directly and not through Kiv::lazyType, so there is no source behind it and fetching it
  // during a run registers nothing.
  static KivType const* const t = new KivType(Kiv::Name("Test::Gizmo"), nullptr, nullptr);
  return t;
}

// Indexed by the schema's number, so N must lie in 0 to 9. A larger N reads past the array in a
// constant expression and does not compile until a name is added here.
constexpr char const* kSpaces[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9"};

// One source "Test::S<N>": Widget (entity, base Test::Base, with the nested enum Mode) and Cause
// (value type). Where fails is Fail::inNestedType a row of Mode raises; Fail::inPrefetch the first
// getter fetched raises.
enum class Fail { never, inNestedType, inPrefetch };

// Every distinct argument list is a class of its own, with its own state, type objects and slots.
// A source registers only once per program, so each test takes a number no other test uses;
// sharing one would make the result depend on the order of the tests.
template <int N, Fail kFail = Fail::never, Getter kFirstPrefetch = nullptr>
struct Schema {
  // The same function serves both ways in: state holds its address for the getters, and the tests
  // call it directly to go round them.
  static void run() { Hardware::Mox::schema::registerSource(kSource, state); }
  static inline Kiv::SchemaSource state{"Test", &run};

  struct WidgetType : KivType {
    // The name given here leaves out the S<N> part. Registration replaces it by the name the open
    // scopes make, which is how the tests can tell the two apart. Calling testBase() here also
    // makes the base before the derived type.
    WidgetType() : KivType(Kiv::Name("Test::Widget"), nullptr, testBase()) {}
  };
  struct ModeType : KivType {
    ModeType() : KivType(Kiv::Name("Test::Widget::Mode"), nullptr, nullptr) {}
  };
  struct CauseType : KivType {
    CauseType() : KivType(Kiv::Name("Test::Cause"), nullptr, nullptr) {}
  };
  // The getter makes the type object on its first call and returns the same one ever after. While
  // the source is not done it also tries to run the registration, so an early call yields an
  // object without attributes if the reactor is not ready. The slot is constinit, so it is valid
  // even for calls made during static initialization.
  static KivType const* widget() {
    static constinit Kiv::LazyType slot;
    return Kiv::lazyType<WidgetType>(slot, state);
  }
  static KivType const* mode() {
    static constinit Kiv::LazyType slot;
    return Kiv::lazyType<ModeType>(slot, state);
  }
  static KivType const* cause() {
    static constinit Kiv::LazyType slot;
    return Kiv::lazyType<CauseType>(slot, state);
  }

  // The names must come out in this order from constructorArgNames(), paired by position with the
  // type names. Types are given as text, so a type that exists nowhere, as in the row for
  // kGizmoArgs, needs no object.
  static constexpr ArgDef kWidgetArgs[] = {{"name", "Kiv::Name"}, {"offset", "U32"}};
  static constexpr ArgDef kGizmoArgs[] = {{"name", "Kiv::Name"}, {"ham", "Fru::Ham"}};
  static constexpr ArgDef kPokeArgs[] = {{"on", "bool"}};
  static constexpr ArgDef kCauseArgs[] = {{"value", "U32"}};

  // The enumerators' numbers are 0, 1 and 2, and their value type is the enum itself. "broken"
  // stands last so that, when its getter raises, "on" and "off" have already been described and
  // the test can see that they stay.
  static constexpr Kiv::AttrRow kModeRows[] = {
      attrDef("on", 0, Form::plain, &mode, nullptr, 0x20001, 0x40200400, 0),
      attrDef("off", 1, Form::plain, &mode, nullptr, 0x20001, 0x40200400, 0),
      attrDef("broken", 2, Form::plain, kFail == Fail::inNestedType ? &failingGetter : &mode, nullptr, 0x20001,
              0x40200400, 0),
  };
  // Not listed in kTables: it is reached only through the nested row of Widget, and so is
  // described while Widget's scope is open, which gives it the name Widget::Mode.
  static constexpr Kiv::TypeTable kMode = typeDef(&mode, TypeKind::enumType, nullptr, 4, {}, kModeRows);

  // The order of the rows is the order of the finished queue. The base gives 3 copies and the rows
  // 7 attributes, as the nested type adds none; "beta" replaces its copy, so 3 + 7 - 1 = 9, the
  // count the tests expect. Mode comes before "child", so a failure inside it also cuts off the
  // rows behind it.
  static constexpr Kiv::AttrRow kWidgetRows[] = {
      attrDef("beta", 259, Form::plain, &Kiv::Builtin<void*>::_fwkType, nullptr, 0x20001, 0x400, 8),
      attrDef("offset", 386, Form::plain, &Kiv::Builtin<unsigned int>::_fwkType, nullptr, 0x220109, 0x40000400, 2),
      attrDef("Mode", 0, Form::nestedType, nullptr, nullptr, 0, 0, 0, {}, nullptr, &kMode),
      attrDef("child", 387, Form::single, &gizmo, nullptr, 0x08220143, 0x11000400, 0, kGizmoArgs),
      attrDef("members", 388, Form::keyed, &gizmo, &Kiv::Name::_fwkType, 0x09a20143, 0x11000400, 0, kGizmoArgs, "name"),
      attrDef("reasons", 389, Form::keyedNoArgs, &cause, &Kiv::Builtin<unsigned char>::_fwkType, 0x01a20143, 0x01000400,
              0, {}, "causeId"),
      attrDef("poke", 0, Form::procedure, &Kiv::Builtin<bool>::_fwkType, nullptr, 0x1, 0x400, 0, kPokeArgs),
      attrDef("fwkKey", 0, Form::plain, &Kiv::Name::_fwkType, nullptr, 0x00200001, 0x400, 0),
  };
  // The name "value" matters, as valAttr() is expected to return the attribute so called. "hash"
  // has number 0 and is looked up by name.
  static constexpr Kiv::AttrRow kCauseRows[] = {
      attrDef("value", 2, Form::plain, &Kiv::Builtin<unsigned int>::_fwkType, nullptr, 0x0022010d, 0x400, 2),
      attrDef("hash", 0, Form::plain, &Kiv::Builtin<unsigned int>::_fwkType, nullptr, 0x00200001, 0x400, 0),
  };
  // Widget stands before Cause, so a failure in Widget's nested type leaves Cause undescribed,
  // which the failed-run test relies on.
  static constexpr Kiv::TypeTable kTables[] = {
      typeDef(&widget, TypeKind::entity, &testBase, 48, kWidgetArgs, kWidgetRows),
      typeDef(&cause, TypeKind::value, nullptr, 4, kCauseArgs, kCauseRows)};
  static constexpr Kiv::TypeTable const* kTypes[] = {&kTables[0], &kTables[1]};
  // The getters a run fetches before it opens any namespace. A given kFirstPrefetch wins over the
  // kFail choice, and either one takes the place of &cause. The source's own getters are called
  // here from inside its own run, and they must return their objects without starting a second
  // one.
  static constexpr Getter kPrefetch[] = {kFirstPrefetch != nullptr   ? kFirstPrefetch
                                         : kFail == Fail::inPrefetch ? &failingGetter
                                                                     : &cause,
                                         &widget, &mode};
  // Each entry becomes one open scope, outermost first. For N = 1 a type's name begins with
  // "Test::S1::", and closing the namespaces accounts for two scope exits.
  static constexpr char const* kNamespaces[] = {"Test", kSpaces[N]};
  static constexpr SourceDef kSource{"Test", kNamespaces, kPrefetch, kTypes};

  // The name a type has once registered: for N = 1 and "Widget::Mode" it is
  // "Test::S1::Widget::Mode".
  static std::string spaceName(char const* type) { return std::string("Test::") + kSpaces[N] + "::" + type; }
};

TEST(Registration, DescribesEveryTypeOfItsTablesInOrderAndNesting) {
  using S = Schema<1>;
  auto const r = reactor();
  // Read before the first getter call, since that call already does all the work measured below.
  std::size_t const depth = r->scopeDepth();
  uint64_t const handled = r->typesHandled();
  uint64_t const exits = r->scopeExits();

  KivType const* widget = S::widget();  // the first getter runs the registration
  EXPECT_TRUE(S::state.done);
  EXPECT_FALSE(S::state.failed);
  EXPECT_EQ(r->scopeDepth(), depth);
  // Widget, its nested Mode, and Cause: the nested type counts like the others.
  EXPECT_EQ(r->typesHandled() - handled, 3u);
  EXPECT_EQ(r->scopeExits() - exits, 5u);  // three types, two namespaces

  // Lookups go by the name made from the scopes, and must lead to the very objects the getters
  // return.
  EXPECT_EQ(r->type(S::spaceName("Widget")), widget);
  EXPECT_EQ(r->type(S::spaceName("Widget::Mode")), S::mode());
  EXPECT_EQ(r->type(S::spaceName("Cause")), S::cause());
  EXPECT_EQ(widget->fullName().str(), S::spaceName("Widget"));
  // The getter was called for Widget alone, yet the one run must have completed all types of the
  // source.
  for (KivType const* t : {widget, S::mode(), S::cause()}) {
    EXPECT_TRUE(t->registered()) << t->name();
    EXPECT_FALSE(t->registrationFailed()) << t->name();
    EXPECT_EQ(t->source(), &S::state);
  }

  EXPECT_TRUE(widget->isEntity());
  EXPECT_FALSE(widget->isValue());
  EXPECT_TRUE(widget->hasGenericIfSupport());
  EXPECT_EQ(widget->size(), 48u);
  EXPECT_EQ(strings(widget->constructorArgNames()), (std::vector<std::string>{"name", "offset"}));
  EXPECT_EQ(strings(widget->constructorArgTypes()), (std::vector<std::string>{"Kiv::Name", "U32"}));
  EXPECT_TRUE(S::mode()->isValue() && S::mode()->isEnumType());
  EXPECT_TRUE(S::cause()->isValue() && !S::cause()->isEnumType());

  // Copies of the base first; "beta", defined again, stands once, where it was defined.
  EXPECT_EQ(namesOf(widget->attributeQ()), (std::vector<std::string>{"name", "alpha", "beta", "offset", "child",
                                                                     "members", "reasons", "poke", "fwkKey"}));
  KivAttr const* alpha = widget->attribute("alpha");
  ASSERT_TRUE(alpha);
  // An inherited attribute is a copy owned by the derived type, with number and flags unchanged.
  // The check that the pointers differ matters because a shared object could name only one owner.
  EXPECT_EQ(alpha->owner(), widget);
  EXPECT_EQ(alpha->id(), 258);
  EXPECT_EQ(alpha->flags(), testBase()->attribute("alpha")->flags());
  EXPECT_NE(alpha, testBase()->attribute("alpha"));
  // Looked up by number: 259 must lead to Widget's own "beta", whose row gives 8 as introspection
  // flags, and no longer to the copy it replaced.
  EXPECT_EQ(widget->attribute(259)->introspectionFlags(), 8u);
  EXPECT_EQ(widget->attribute(259)->kind(), Kiv::AttrKind::kProcedure);
  EXPECT_EQ(widget->attributeQ().size(), 9u);
  EXPECT_EQ(testBase()->attributeQ().size(), 3u) << "the base is not touched";

  KivAttr const* offset = widget->attribute("offset");
  EXPECT_EQ(offset->valueType(), Kiv::Builtin<unsigned int>::_fwkType());
  EXPECT_EQ(offset->flags(), (KivAttr::AttrFlags{0x220109, 0x40000400}));
  EXPECT_EQ(offset->introspectionFlags(), 2u);
  // No row states a kind. It is worked out from the flag words, here 0x220109 and 0x40000400.
  EXPECT_EQ(offset->kind(), Kiv::AttrKind::kConstructor);
}

TEST(Registration, GivesEachFormOfDefinitionItsDescriptorCalls) {
  using S = Schema<2>;
  KivType const* widget = S::widget();
  // Mind the two kinds: kind is the number attrKind() returns, such as 2, 0x22 or 8, while
  // attrKind is the enumerator kind() returns.
  struct Case {
    char const* name;
    KivType const* valueType;
    KivType const* keyType;
    uint32_t kind;
    std::vector<std::string> argNames;
    char const* keyAttrName;
    KivAttr const* keyAttr;
    Kiv::AttrKind attrKind;
  };
  // The key attribute is looked up by name in the owner's scope. For "members" this finds Widget's
  // own copy of "name", not the one in Test::Base, hence the expected pointer comes from widget.
  Case const cases[] = {
      {"child", gizmo(), nullptr, 2, {"name", "ham"}, "", nullptr, Kiv::AttrKind::kSingleChild},
      {"members",
       gizmo(),
       Kiv::Name::_fwkType(),
       0x22,
       {"name", "ham"},
       "name",
       widget->attribute("name"),
       Kiv::AttrKind::kCollection},
      // No attribute "causeId" in the owner's scope: no key attribute, the name all the same.
      {"reasons",
       S::cause(),
       Kiv::Builtin<unsigned char>::_fwkType(),
       0x22,
       {},
       "causeId",
       nullptr,
       Kiv::AttrKind::kValueMap},
      {"poke", Kiv::Builtin<bool>::_fwkType(), nullptr, 8, {"on"}, "", nullptr, Kiv::AttrKind::kProcedure},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    KivAttr const* a = widget->attribute(c.name);
    // Leaves the whole test, not just this case, since the lines below would go through a null
    // pointer.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->owner(), widget);
    EXPECT_EQ(a->valueType(), c.valueType);
    EXPECT_EQ(a->keyType(), c.keyType);
    EXPECT_EQ(a->attrKind(), c.kind);
    EXPECT_EQ(strings(a->constructorArgNames()), c.argNames);
    // Only the count is compared: each argument must have brought a type name along with its name.
    EXPECT_EQ(a->constructorArgTypes().size(), c.argNames.size());
    EXPECT_EQ(a->keyAttrName().str(), c.keyAttrName);
    EXPECT_EQ(a->keyAttr(), c.keyAttr);
    EXPECT_FALSE(a->keyOption());
    EXPECT_EQ(a->kind(), c.attrKind);
    EXPECT_EQ(a->introspectionFlags(), 0u);
  }
  // Value and enum types: the attribute named "value", or none.
  EXPECT_EQ(S::cause()->valAttr(), S::cause()->attribute("value"));
  // For an enum the value attribute stands apart from the enumerators: it is typed as the enum
  // itself, and the queue checked below does not contain it.
  ASSERT_NE(S::mode()->valAttr(), nullptr);
  EXPECT_EQ(S::mode()->valAttr()->name().str(), "value");
  EXPECT_EQ(S::mode()->valAttr()->valueType(), S::mode());
  EXPECT_EQ(namesOf(S::mode()->attributeQ()), (std::vector<std::string>{"on", "off", "broken"}));
  // Enumerators are found by their number as well as by name, so 1 leads to "off".
  EXPECT_EQ(S::mode()->attribute(1)->name().str(), "off");
  EXPECT_EQ(S::mode()->attribute("on")->valueType(), S::mode());
  EXPECT_EQ(S::cause()->attribute("hash")->id(), 0);
}

TEST(Registration, RunsAtMostOnce) {
  using S = Schema<3>;
  S::widget();
  ASSERT_TRUE(S::state.done);
  auto const r = reactor();
  uint64_t const handled = r->typesHandled();
  std::size_t const attrs = S::widget()->attributeQ().size();
  // These calls bypass the getters, so it is registerSource itself that has to see that the source
  // is done. A second pass would show in typesHandled().
  S::run();
  S::run();
  EXPECT_EQ(r->typesHandled(), handled);
  EXPECT_EQ(S::widget()->attributeQ().size(), attrs);
}

TEST(Registration, WaitsForAReadyReactorAndTheNextGetterCallRegisters) {
  using S = Schema<4>;
  auto const r = reactor();
  uint64_t const handled = r->typesHandled();
  // Declared outside the block so that the object made before readiness can be compared with the
  // one returned afterwards.
  KivType const* widget;
  {
    NotReady notReady;
    // The getter still returns an object when it cannot register: callers may keep the pointer,
    // and it becomes complete later without changing.
    widget = S::widget();
    ASSERT_TRUE(widget);
    EXPECT_FALSE(S::state.done);
    EXPECT_TRUE(widget->attributeQ().empty());
    EXPECT_FALSE(widget->registered());
    // A refused attempt must not count as the one run. If it set done here, the source could never
    // be registered.
    S::run();
    EXPECT_FALSE(S::state.done);
    EXPECT_EQ(widget, S::widget()) << "the same type object on every call";
  }
  {
    // No subject at all is not ready either.
    Kiv::IntrospectionReactor::Subject* const subject = r->subject();
    // The guard above has to be gone by now, since its destructor writes through the subject.
    r->subjectIs(nullptr);
    EXPECT_FALSE(r->ready());
    S::widget();
    EXPECT_FALSE(S::state.done);
    // The reactor is global, so the subject must be back before the test ends. The block uses only
    // EXPECT checks, which do not return early and so cannot skip this line.
    r->subjectIs(subject);
  }
  EXPECT_EQ(r->typesHandled(), handled);
  EXPECT_EQ(S::widget(), widget);  // ready now: this call registers
  EXPECT_TRUE(S::state.done);
  EXPECT_TRUE(widget->registered());
  EXPECT_EQ(widget->attributeQ().size(), 9u);
  EXPECT_EQ(r->type(S::spaceName("Widget")), widget);
}

TEST(Registration, LazyGetterMakesTheBaseFirstAndEntersEachTypeOnceInItsBase) {
  using S = Schema<5>;
  // Every schema's Widget derives from the same base, so the list already holds entries from other
  // tests and only its growth can be checked.
  std::size_t const before = testBase()->derivedTypes().size();
  KivType const* widget;
  {
    // Holding registration back separates making the type from describing it: the entry in the
    // base must come from the first alone.
    NotReady notReady;
    widget = S::widget();
    S::widget();
  }
  EXPECT_EQ(widget->base(), testBase());
  ASSERT_EQ(testBase()->derivedTypes().size(), before + 1);
  EXPECT_EQ(testBase()->derivedTypes().back().ptr(), widget);
  S::widget();  // registers now
  // Still one more than at the start: neither the second getter call nor the registration enters
  // the type again.
  EXPECT_EQ(testBase()->derivedTypes().size(), before + 1);
  EXPECT_EQ(S::cause()->base(), nullptr);
}

TEST(Registration, AFailedRunClosesItsScopesAndMarksItsTypesFailed) {
  using S = Schema<6, Fail::inNestedType>;
  auto const r = reactor();
  std::size_t const depth = r->scopeDepth();
  // A try block instead of EXPECT_THROW, so that the message can be checked too: the exception
  // must arrive as the getter raised it.
  try {
    S::widget();
    FAIL() << "the failing getter's exception passes to the caller";
  } catch (Kiv::RangeException const& e) {
    EXPECT_STREQ(e.what(), "boom");
  }
  // "Test", "S6", Widget and Mode were open when it failed: all closed again.
  EXPECT_EQ(r->scopeDepth(), depth);
  EXPECT_FALSE(r->attrContextOpen());
  // A failed run is done as well as failed. That is what keeps later getter calls from starting it
  // again.
  EXPECT_TRUE(S::state.done);
  EXPECT_TRUE(S::state.failed);
  EXPECT_TRUE(Hardware::Mox::registrationFailed(S::state));
  // Cause was never reached, yet it is marked failed with the others, because the mark goes to all
  // types of the source. The getters called here return their objects and do not raise again.
  for (KivType const* t : {S::widget(), S::mode(), S::cause()}) {
    EXPECT_TRUE(t->registrationFailed()) << t->name();
    EXPECT_FALSE(t->registered()) << t->name();
  }
  // What came before the failure stays; nothing after it is described, and nothing is tried again.
  EXPECT_EQ(namesOf(S::mode()->attributeQ()), (std::vector<std::string>{"on", "off"}));
  EXPECT_TRUE(S::cause()->attributeQ().empty());
  uint64_t const handled = r->typesHandled();
  // The error is reported once, to the caller that set off the run; later calls return quietly and
  // do nothing.
  EXPECT_NO_THROW(S::run());
  EXPECT_EQ(r->typesHandled(), handled);

  // A later registration is not nested under what the failed one had opened.
  using Later = Schema<7>;
  // Scopes left open by the failed run would show up in front of this name, since a type is named
  // from the scopes around it.
  Later::widget();
  EXPECT_EQ(Later::widget()->fullName().str(), "Test::S7::Widget");
  EXPECT_EQ(r->type("Test::S7::Widget"), Later::widget());
  EXPECT_FALSE(Later::widget()->registrationFailed());
  EXPECT_EQ(r->scopeDepth(), depth);
}

TEST(Registration, AFailureBeforeTheNamespacesLeavesNoScope) {
  using S = Schema<8, Fail::inPrefetch>;
  auto const r = reactor();
  std::size_t const depth = r->scopeDepth();
  uint64_t const handled = r->typesHandled();
  // The first prefetched getter raises before a namespace is opened or a type handled, so the
  // counters must stand still, while the source still ends as done and failed.
  EXPECT_THROW(S::run(), Kiv::RangeException);
  EXPECT_EQ(r->scopeDepth(), depth);
  EXPECT_EQ(r->typesHandled(), handled);
  EXPECT_TRUE(S::state.done && S::state.failed);
}

// A source whose type is the value type of another source's row: the inner source registers in
// the middle of the outer run, with the outer's scopes open, and names its types from its own.
struct Inner {
  static void run();
  static inline Kiv::SchemaSource state{"Inner", &run};
  struct GadgetType : KivType {
    GadgetType() : KivType(Kiv::Name("Test::Inner::Gadget"), nullptr, Kiv::Entity::_fwkType()) {}
  };
  static KivType const* gadget() {
    static constinit Kiv::LazyType slot;
    return Kiv::lazyType<GadgetType>(slot, state);
  }
  // Overwritten on each call of level(), so it holds the scopes of the latest one.
  static inline std::vector<Kiv::Name> scopesSeen;
  // A getter used as a probe: the run calls it for the value type of the row "level", and at that
  // moment it records which scopes are open, outermost first. It then returns an ordinary type so
  // that the row is completed normally.
  static KivType const* level() {
    scopesSeen = reactor()->openScopes();
    return Kiv::Builtin<unsigned int>::_fwkType();
  }
  static constexpr Kiv::AttrRow kRows[] = {
      attrDef("level", 258, Form::plain, &level, nullptr, 0x220143, 0x01000400, 2)};
  static constexpr ArgDef kArgs[] = {{"name", "Kiv::Name"}};
  // The base is a type of the runtime, so Gadget's queue begins with copies of what Kiv::Entity
  // holds and its single row comes last.
  static constexpr Kiv::TypeTable kTables[] = {
      typeDef(&gadget, TypeKind::entity, &Kiv::Entity::_fwkType, 16, kArgs, kRows)};
  static constexpr Kiv::TypeTable const* kTypes[] = {&kTables[0]};
  static constexpr Getter kPrefetch[] = {&gadget};
  static constexpr char const* kNamespaces[] = {"Test", "Inner"};
  static constexpr SourceDef kSource{"Inner", kNamespaces, kPrefetch, kTypes};
};
void Inner::run() { Hardware::Mox::schema::registerSource(kSource, state); }

// The same without a namespace: its type is named by its short name alone.
struct Bare {
  static void run();
  static inline Kiv::SchemaSource state{"Bare", &run};
  struct KnobType : KivType {
    KnobType() : KivType(Kiv::Name("Knob"), nullptr, nullptr) {}
  };
  static KivType const* knob() {
    static constinit Kiv::LazyType slot;
    return Kiv::lazyType<KnobType>(slot, state);
  }
  static constexpr Kiv::TypeTable kTables[] = {typeDef(&knob, TypeKind::reactor, nullptr, 8, {}, {})};
  static constexpr Kiv::TypeTable const* kTypes[] = {&kTables[0]};
  static constexpr Getter kPrefetch[] = {&knob};
  // With no namespaces the run opens no scope before its type, and what an outer run has open must
  // not creep into the name.
  static constexpr SourceDef kSource{"Bare", {}, kPrefetch, kTypes};
};
void Bare::run() { Hardware::Mox::schema::registerSource(kSource, state); }

struct Outer {
  static void run();
  static inline Kiv::SchemaSource state{"Outer", &run};
  struct HolderType : KivType {
    HolderType() : KivType(Kiv::Name("Test::Outer::Holder"), nullptr, nullptr) {}
  };
  static KivType const* holder() {
    static constinit Kiv::LazyType slot;
    return Kiv::lazyType<HolderType>(slot, state);
  }
  // Both value types belong to other sources. Neither is in kPrefetch, so their getters are first
  // called while Holder is being described, and that is what nests the other two runs inside this
  // one.
  static constexpr Kiv::AttrRow kRows[] = {
      attrDef("gadget", 258, Form::single, &Inner::gadget, nullptr, 0x08220143, 0x11000400, 0, Inner::kArgs),
      attrDef("knob", 259, Form::plain, &Bare::knob, nullptr, 0x08220143, 0x01000400, 2),
  };
  static constexpr Kiv::TypeTable kTables[] = {typeDef(&holder, TypeKind::entity, nullptr, 16, {}, kRows)};
  static constexpr Kiv::TypeTable const* kTypes[] = {&kTables[0]};
  static constexpr Getter kPrefetch[] = {&holder};
  static constexpr char const* kNamespaces[] = {"Test", "Outer"};
  static constexpr SourceDef kSource{"Outer", kNamespaces, kPrefetch, kTypes};
};
void Outer::run() { Hardware::Mox::schema::registerSource(kSource, state); }

TEST(Registration, AnotherSourcesGetterRegistersThatSourceNestedAndNamedByItsOwnScopes) {
  // This one call sets off three runs: Outer's, then Inner's at the row "gadget" and Bare's at the
  // row "knob". It works only while no other test has fetched Gadget or Knob before, as an earlier
  // registration would have recorded scopes without Outer's.
  KivType const* holder = Outer::holder();
  ASSERT_TRUE(Outer::state.done && Inner::state.done && Bare::state.done);
  // While Inner described Gadget, Outer's scopes were still open around it.
  EXPECT_EQ(strings(Inner::scopesSeen),
            (std::vector<std::string>{"Test", "Outer", "Holder", "Test", "Inner", "Gadget"}));
  // Six scopes were open, but the name is built from the last three, those that Inner's own run
  // opened.
  EXPECT_EQ(Inner::gadget()->fullName().str(), "Test::Inner::Gadget");
  EXPECT_EQ(Bare::knob()->fullName().str(), "Knob");
  EXPECT_EQ(reactor()->type("Knob"), Bare::knob());
  EXPECT_TRUE(Inner::gadget()->registered());
  EXPECT_EQ(holder->attribute("gadget")->valueType(), Inner::gadget());
  EXPECT_EQ(holder->attribute("knob")->valueType(), Bare::knob());
  EXPECT_EQ(holder->fullName().str(), "Test::Outer::Holder");
  // Gadget got copies of what Kiv::Entity holds, then its own.
  EXPECT_EQ(Inner::gadget()->attributeQ().size(), Kiv::Entity::_fwkType()->attributeQ().size() + 1);
  EXPECT_EQ(Inner::gadget()->attributeQ().back()->name().str(), "level");
}

// A run that takes its time: how many runs are inside it at once, and how often it ran.
std::atomic<int> slowRunsInside{0};
// The highest value slowRunsInside has reached; it stays at 1 if runs never overlap.
std::atomic<int> slowRunsMost{0};
// Counts calls of slowGetter, which is one for each run of the source that prefetches it.
std::atomic<int> slowRuns{0};
// Stands first in the prefetch list of Schema<9>, so its delay falls early in the run, when the
// types are made but not yet described.
KivType const* slowGetter() {
  int const inside = ++slowRunsInside;
  ++slowRuns;
  int most = slowRunsMost.load();
  // Raises the maximum without a lock. A failed exchange reloads most, so the loop ends once this
  // value is stored or another thread has stored one at least as high. With inside 1 and most 1
  // nothing is written; with inside 2 and most 1 it becomes 2.
  while (inside > most && !slowRunsMost.compare_exchange_weak(most, inside)) {
  }
  // Long enough for the other thread to reach its getter while this run is still going.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  --slowRunsInside;
  return gizmo();
}

// The reactor becomes ready after load; then two threads call getters of the source at once. One
// of them runs the registration, the other waits for it: neither sees a type half described.
TEST(Registration, TwoThreadsCallingGettersAfterALateReadyRegisterOnceAndSeeItWhole) {
  using S = Schema<9, Fail::never, &slowGetter>;
  {
    NotReady notReady;
    S::widget();  // made, not registered
  }
  // The flag is global. It is set before the threads start and put back only after both have been
  // joined, so neither of them ever sees it change.
  bool const threadSafe = Kiv::VFPtrInterface::enableThreadSafePointers;
  Kiv::VFPtrInterface::enableThreadSafePointers = true;
  std::atomic<int> started{0};
  KivType const* got[2] = {nullptr, nullptr};
  bool registered[2] = {false, false};
  std::size_t attrs[2] = {0, 0};
  // Captures the locals by reference, which holds because both threads are joined before the
  // function goes on. Each thread writes only the elements at its own index, and separate array
  // elements may be written at once without a lock.
  auto call = [&](int i, KivType const* (*getter)()) {
    ++started;
    // Each thread spins until both have arrived, so that the two getter calls start as close
    // together as possible.
    while (started.load() < 2) {
    }
    got[i] = getter();
    // Read right after the getter returns and before any join: a thread let through while the
    // other was still registering would see false here, or a short queue.
    registered[i] = got[i]->registered();
    attrs[i] = got[i]->attributeQ().size();
  };
  std::thread a(call, 0, &S::widget);
  std::thread b(call, 1, &S::widget);
  a.join();
  b.join();
  Kiv::VFPtrInterface::enableThreadSafePointers = threadSafe;

  EXPECT_EQ(slowRuns.load(), 1);
  EXPECT_EQ(slowRunsMost.load(), 1);
  EXPECT_EQ(got[0], got[1]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(registered[i]) << i;
    // The full count of a Widget. Fewer would mean that the getter had returned in the middle of
    // the description.
    EXPECT_EQ(attrs[i], 9u) << i;
  }
  EXPECT_TRUE(S::state.done);
  EXPECT_FALSE(S::state.failed);
  EXPECT_EQ(reactor()->type(S::spaceName("Widget")), got[0]);
}

}  // namespace
