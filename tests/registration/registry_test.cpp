// The runtime's type registry: descriptors and what their flags say, a type's attribute queue and
// scope, lookups by name and number, the introspection reactor's scopes and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLog.h>
#include <hwmox/platform/kiv/Registry.h>

namespace {

using Kiv::AttrKind;
using Kiv::KivAttr;
using Kiv::KivType;
using Kiv::Name;
using Kiv::Ptr;

// A new type object, kept as the node of its name: type objects are never freed.
KivType* freshType(char const* name, KivType const* base = nullptr) {
  // The name is kept as given until a reactor scope renames the type. The node table is shared by
  // the whole program, so every test passes a name of its own.
  KivType* t = new KivType(Name(name), nullptr, base);
  KivType::typeNodeIs(t, t->name());
  return t;
}

// Makes a descriptor that knows its owner but is not yet in the owner's queue; only attributeQEnq
// puts it there. Value type and key type stay null, as the tests using it look at names, numbers
// and flags.
Ptr<KivAttr> attrOf(KivType* owner, char const* name, Kiv::AttributeId id, KivAttr::AttrFlags flags,
                    uint32_t introspection = 2) {
  return new KivAttr(Name(name), id, owner, nullptr, nullptr, flags, introspection);
}

std::vector<std::string> namesOf(KivType const* t) {
  std::vector<std::string> names;
  for (auto const& a : t->attributeQ()) names.push_back(a->name().str());
  return names;
}

TEST(KivAttr, KindFollowsTheFlagWordsOfTheSchema) {
  // The kind is derived from all four numbers, not stored, so a row gives the complete input for
  // one answer.
  struct Case {
    uint32_t w0, w1, introspection, attrKind;
    AttrKind kind;
  };
  // Small differences decide. With 0x01000400 as second word, 0x00220143 is settable, 0x01a20143 a
  // value map and 0x09a20143 a reference map; the last becomes a collection when the second word
  // is 0x11000400. Likewise 0x00020001 is a procedure with 0x00000400 and introspection 8, but a
  // constant with 0x40200400 and 0.
  Case const cases[] = {
      {0x00022001, 0x00000400, 8, 0, AttrKind::kProcedure},    // kivHasAttrLogInterface
      {0x00020001, 0x00000400, 8, 0, AttrKind::kProcedure},    // doMakeImpl
      {0x08220109, 0x40000400, 2, 0, AttrKind::kConstructor},  // a referencing constructor parameter
      {0x00220109, 0x40000400, 2, 0, AttrKind::kConstructor},
      {0x00200001, 0x00000400, 0, 0, AttrKind::kReadOnly},  // fwkKey
      {0x00220001, 0x40000410, 0, 0, AttrKind::kConstant},
      {0x00220141, 0x00000400, 2, 0, AttrKind::kReadOnly},  // an implementation's stored bit
      {0x00020002, 0x00000000, 0, 0, AttrKind::kAction},    // reset
      {0x00020001, 0x40200400, 0, 0, AttrKind::kConstant},  // an enumerator
      {0x01a20143, 0x01000400, 2, 0, AttrKind::kValueMap},
      {0x00220143, 0x01000400, 2, 0, AttrKind::kSettable},
      {0x08220149, 0x01000400, 2, 0, AttrKind::kCtorSettable},  // ledConfig
      {0x09a20143, 0x01000400, 2, 0, AttrKind::kReferenceMap},  // resetGpo
      {0x08220141, 0x10000400, 0, 2, AttrKind::kSingleChild},
      {0x09a20143, 0x11000400, 0, 0x22, AttrKind::kCollection},
      {0x01a20143, 0x01000400, 0, 0x22, AttrKind::kValueMap},      // reasons
      {0x09a20143, 0x01000400, 0, 0x22, AttrKind::kReferenceMap},  // tempSensorEnvStatus
      {0x00000001, 0x00000400, 0, 8, AttrKind::kProcedure},        // hasNotificationActiveIs
  };
  KivType* owner = freshType("Test::Kinds");
  for (Case const& c : cases) {
    // None of these is enqueued, so the repeated name and number on one owner do not collide.
    Ptr<KivAttr> a = attrOf(owner, "a", 300, {c.w0, c.w1}, c.introspection);
    // The constructor does not take this number, so it has to be set before kind() is asked.
    a->attrKindIs(c.attrKind);
    EXPECT_EQ(a->kind(), c.kind) << std::hex << c.w0 << " " << c.w1;
  }
  // The canonical words of a listed kind read back as that kind.
  for (AttrKind k : {AttrKind::kConstructor, AttrKind::kSettable, AttrKind::kCtorSettable, AttrKind::kSingleChild,
                     AttrKind::kCollection, AttrKind::kValueMap, AttrKind::kReferenceMap, AttrKind::kAction,
                     AttrKind::kConstant, AttrKind::kReadOnly}) {
    // flagsOf and kind() must stay inverse to each other for these kinds, even with no
    // introspection flags and no attrKind set. A change to one of them needs the matching change
    // in the other.
    EXPECT_EQ(attrOf(owner, "a", 300, KivAttr::flagsOf(k), 0)->kind(), k) << static_cast<int>(k);
  }
}

TEST(KivType, EnqueuingANameAgainMovesItToTheEndOnce) {
  // Traced through: the queue is a, b after two calls; the new "a" with number 260 drops the old
  // one and goes to the end, giving b, a. Enqueuing the same object once more changes nothing.
  KivType* t = freshType("Test::Queue");
  t->attributeQEnq(attrOf(t, "a", 258, KivAttr::flagsOf(AttrKind::kSettable)));
  t->attributeQEnq(attrOf(t, "b", 259, KivAttr::flagsOf(AttrKind::kSettable)));
  Ptr<KivAttr> again = attrOf(t, "a", 260, KivAttr::flagsOf(AttrKind::kSettable));
  t->attributeQEnq(again);
  t->attributeQEnq(again);
  EXPECT_EQ(namesOf(t), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(t->attribute("a"), again.ptr());
  EXPECT_EQ(t->attribute(260), again.ptr());
  // The lookup by number has to follow the queue, otherwise 258 would still lead to an attribute
  // the type no longer has.
  EXPECT_EQ(t->attribute(258), nullptr) << "the replaced attribute's number goes with it";
  EXPECT_THROW(t->attributeQEnq(nullptr), Kiv::InternalException);
}

TEST(KivType, ScopeDefinesFindsAndRemovesByName) {
  KivType* t = freshType("Test::Scope");
  // A type's scope is itself reached as an attribute object, which is why attr, attrIs and attrDel
  // can also be called on a plain descriptor further down.
  Kiv::KivTypeAttr* scope = t->typeAttr();
  EXPECT_EQ(scope->attrDel(Name("none")), nullptr) << "an absent name is no error";
  // attrIs makes the attribute and enters it in the scope under its name, but not in the queue.
  // That second step is the caller's, through attributeQEnq.
  Ptr<KivAttr> made = scope->attrIs(Name("child"), nullptr, nullptr, nullptr, {0x08220143, 0x11000400}, 258);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->owner(), t);
  EXPECT_EQ(scope->attr(Name("child")).ptr(), made.ptr()) << "in the scope before it is enqueued";
  EXPECT_TRUE(t->attributeQ().empty());
  t->attributeQEnq(made);
  EXPECT_EQ(namesOf(t), (std::vector<std::string>{"child"}));
  // One call takes the attribute out of the scope, the queue and the lookup by number, and hands
  // it back, so that a caller may go on using it.
  Ptr<KivAttr> removed = scope->attrDel(Name("child"));
  EXPECT_EQ(removed, made);
  EXPECT_TRUE(t->attributeQ().empty());
  EXPECT_EQ(t->attribute("child"), nullptr);
  EXPECT_EQ(t->attribute(258), nullptr);
  // A plain descriptor is no scope.
  EXPECT_EQ(made->attr(Name("x")), nullptr);
  EXPECT_EQ(made->attrDel(Name("x")), nullptr);
  // Looking up or removing in a plain descriptor gives null, but defining in one raises, since
  // there is no place to keep the result.
  EXPECT_THROW(made->attrIs(Name("x"), nullptr, nullptr, nullptr, {}, 1), Kiv::InternalException);
}

TEST(KivType, AttributeStringAsksTheBasesAndLeavesOutActionsAndZero) {
  KivType const* base =
      new KivType("Test::StringBase", {{258, "inherited", AttrKind::kSettable}, {259, "trigger", AttrKind::kAction}});
  // A type built with its attribute list is not a node by that alone; this enters it, as freshType
  // does for the others.
  KivType::typeNodeIs(base, base->name());
  KivType* t = freshType("Test::StringDerived", base);
  t->attributeQEnq(attrOf(t, "own", 386, KivAttr::flagsOf(AttrKind::kConstant)));
  t->attributeQEnq(attrOf(t, "key", 0, KivAttr::flagsOf(AttrKind::kReadOnly)));
  struct Case {
    Kiv::AttributeId id;
    char const* name;
  };
  // 386 is the type's own and 258 is found in the base. 259 exists there but is an action, 0 is
  // held by "key" but never answered, and 387 belongs to nothing; these three give an empty name
  // and no exception.
  Case const cases[] = {{386, "own"}, {258, "inherited"}, {259, ""}, {0, ""}, {387, ""}};
  for (Case const& c : cases) EXPECT_EQ(t->attributeString(c.id).str(), c.name) << c.id;
  EXPECT_EQ(t->attribute("key")->id(), 0) << "found by name all the same";
  // The part after the last "::".
  EXPECT_EQ(t->shortName(), "StringDerived");
  // The action itself is there and can be looked up on the base; only attributeString passes over
  // it.
  EXPECT_EQ(base->attribute(259)->kind(), AttrKind::kAction);
}

TEST(KivType, CopyBelongsToItsNewOwnerWithEverythingElseKept) {
  KivType* from = freshType("Test::From");
  KivType* to = freshType("Test::To");
  // The value type is deliberately the first owner itself. Copying must change the owner alone, so
  // the copy still has "from" as its value type although it now belongs to "to".
  Ptr<KivAttr> a =
      from->typeAttr()->attrIs(Name("m"), Ptr<KivType>(from), nullptr, nullptr, {0x9a20143, 0x11000400}, 300);
  a->keyTypeIs(Kiv::Name::_fwkType());
  a->constructorArgNameQEnq(Name("name"));
  a->constructorArgTypeQEnq(Name("Kiv::Name"));
  a->keyAttrNameIs(Name("name"));
  a->attrKindIs(0x22);
  // Returns a new descriptor and does not enqueue it; everything set on the original after its
  // creation has to be carried over too, such as key type, arguments, key name and attrKind.
  Ptr<KivAttr> copy = a->cloneForType(Ptr<KivType>(to));
  EXPECT_EQ(copy->owner(), to);
  EXPECT_EQ(copy->id(), 300);
  EXPECT_EQ(copy->valueType(), from);
  EXPECT_EQ(copy->keyType(), Kiv::Name::_fwkType());
  EXPECT_EQ(copy->constructorArgNames().size(), 1u);
  EXPECT_EQ(copy->keyAttrName().str(), "name");
  EXPECT_EQ(copy->attrKind(), 0x22u);
  EXPECT_EQ(copy->flags(), a->flags());
}

TEST(TypeObjects, BuiltinsAreOneObjectEachAndNeverFreed) {
  KivType const* all[] = {Kiv::Builtin<bool>::_fwkType(),
                          Kiv::Builtin<unsigned char>::_fwkType(),
                          Kiv::Builtin<unsigned short>::_fwkType(),
                          Kiv::Builtin<unsigned int>::_fwkType(),
                          Kiv::Builtin<unsigned long long>::_fwkType(),
                          Kiv::Builtin<double>::_fwkType(),
                          Kiv::Builtin<void*>::_fwkType(),
                          Kiv::String8::_fwkType(),
                          Kiv::Name::_fwkType(),
                          Kiv::U1::_fwkType(),
                          Kiv::ActivityConfig::_fwkType(),
                          Kiv::Entity::_fwkType(),
                          Kiv::Entity::NotifieeConst::_fwkType()};
  for (std::size_t i = 0; i < std::size(all); ++i) {
    ASSERT_TRUE(all[i]);
    // Compares each type with those before it, so every pair is checked once and no two getters
    // may share an object.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(all[i], all[j]) << all[i]->name();
    // Read before the pointer is taken. The count must be at least 1 with nobody holding the type;
    // from 0, dropping the temporary pointer would bring it back to 0 and free an object that the
    // getter still returns.
    uint32_t const refs = all[i]->references();
    { Ptr<KivType const> held(all[i]); }
    EXPECT_EQ(all[i]->references(), refs) << "a counted pointer taken and dropped frees nothing";
    EXPECT_GE(refs, 1u);
  }
  // Two ways to the same type must give one object, since types are compared by address.
  EXPECT_EQ(Kiv::Builtin<Kiv::String8>::_fwkType(), Kiv::String8::_fwkType());
  EXPECT_EQ(Kiv::Entity::_fwkType()->attribute(154)->name().str(), "kivHasAttrLogInterface");
  EXPECT_EQ(Kiv::Entity::NotifieeConst::_fwkType()->attribute(133)->name().str(), "name");
}

TEST(TypeObjects, CreationThatATypeDoesNotOfferIsRefused) {
  KivType* t = freshType("Test::NotCreatable");
  // Both ways of creating an entity, by name and from a log, raise in a type that does not
  // override them, instead of returning null.
  EXPECT_THROW(t->newEntity(Name("x")), Kiv::InternalException);
  EXPECT_THROW(t->newEntity(Ptr<Kiv::NboAttrLog::In>()), Kiv::InternalException);
}

TEST(IntrospectionReactor, NamesTypesByTheirScopesAndKeepsTheirNodes) {
  auto r = Kiv::IntrospectionReactor::global();
  std::size_t const depth = r->scopeDepth();
  KivType* outer = freshType("Test::Nodes::Outer");
  // Made with its short name only, to show that the full name comes from the scopes open around
  // it.
  KivType* inner = freshType("Inner");
  r->handleNameSpace("Test");
  r->handleNameSpace("Nodes");
  // Opens a scope for Outer that stays open, so the next type handled is nested in it.
  r->handleType(Ptr<KivType const>(outer), nullptr);
  r->handleType(Ptr<KivType const>(inner), nullptr);
  EXPECT_EQ(r->currentType(), inner);
  // Two namespaces and two types, one level each. The four exits below have to match them, as
  // every scope must be closed by its own call.
  EXPECT_EQ(r->scopeDepth(), depth + 4);
  r->handleScopeExit();
  r->handleScopeExit();
  r->handleScopeExit();
  r->handleScopeExit();
  EXPECT_EQ(outer->fullName().str(), "Test::Nodes::Outer");
  EXPECT_EQ(inner->fullName().str(), "Test::Nodes::Outer::Inner");
  EXPECT_EQ(r->type("Test::Nodes::Outer::Inner"), inner);
  // The static node table and the reactor's lookup must agree on the object.
  EXPECT_EQ(KivType::typeNode("Test::Nodes::Outer"), outer);
  EXPECT_TRUE(outer->registered() && inner->registered());
  EXPECT_EQ(r->type("Test::Nodes::Missing"), nullptr);
  // A node given by name: the type is found under it too, once in the order.
  KivType::typeNodeIs(outer, Name("Test::Nodes::Alias"));
  EXPECT_EQ(r->type("Test::Nodes::Alias"), outer);
  std::size_t seen = 0;
  // Adds 1 for each entry that is this type. An alias adds a second name but must not add a second
  // entry to the list.
  for (KivType const* t : r->types()) seen += t == outer;
  EXPECT_EQ(seen, 1u);
}

TEST(IntrospectionReactor, RefusesCallsOutOfTheirNesting) {
  auto r = Kiv::IntrospectionReactor::global();
  std::size_t const depth = r->scopeDepth();
  // Has to be 0 and not just any starting depth: with a scope left open by another test, the first
  // handleScopeExit below would close it and not raise.
  ASSERT_EQ(depth, 0u);
  KivType* t = freshType("Test::Refused");
  Ptr<KivAttr> a = attrOf(t, "a", 258, KivAttr::flagsOf(AttrKind::kSettable));
  EXPECT_THROW(r->handleScopeExit(), Kiv::InternalException);
  EXPECT_THROW(r->handleAttr(a), Kiv::InternalException) << "outside a type scope";
  EXPECT_THROW(r->handleAttrContextExit(), Kiv::InternalException);
  EXPECT_THROW(r->handleNameSpace(""), Kiv::InternalException);
  EXPECT_THROW(r->handleType(nullptr, nullptr), Kiv::InternalException);
  // From here on the calls are in order: the type opens a scope, and the attribute opens a context
  // within it. Only one such context may be open at a time.
  r->handleType(Ptr<KivType const>(t), nullptr);
  r->handleAttr(a);
  EXPECT_THROW(r->handleAttr(a), Kiv::InternalException) << "inside another's context";
  EXPECT_TRUE(r->attrContextOpen());
  r->handleScopeExit();  // closes the context with the scope
  EXPECT_FALSE(r->attrContextOpen());
  // Refused with no owner given and no type scope open, as the definition would have nowhere to
  // go.
  EXPECT_THROW(r->defNoninstantiatingAttr(nullptr, Name("x"), nullptr, nullptr, {}, 0, 1), Kiv::InternalException);
  // The refused calls must not have left anything open behind them.
  EXPECT_EQ(r->scopeDepth(), 0u);
}

TEST(IntrospectionReactor, PlainDefinitionIsEnqueuedAndAnnounced) {
  auto r = Kiv::IntrospectionReactor::global();
  KivType* t = freshType("Test::Plain");
  r->handleType(Ptr<KivType const>(t), nullptr);
  // Read after handleType, so the difference covers the definition alone.
  uint64_t const announced = r->attrsAnnounced();
  // Makes the attribute, enqueues it in the type and announces it in one call. Value type comes
  // before key type, and the two last numbers are introspection flags, then attribute number; the
  // KivAttr constructor orders them otherwise, and swapped integers would still compile.
  // mutableType is needed because the getters return pointers to const.
  Ptr<KivAttr> a = r->defNoninstantiatingAttr(
      Ptr<KivType>(t), Name("rate"), Ptr<KivType>(Kiv::mutableType(Kiv::Builtin<double>::_fwkType())),
      Ptr<KivType>(Kiv::mutableType(Kiv::Builtin<unsigned int>::_fwkType())), {0x220143, 0x1000400}, 2, 259);
  r->handleScopeExit();
  EXPECT_EQ(r->attrsAnnounced(), announced + 1);
  EXPECT_FALSE(r->attrContextOpen());
  ASSERT_EQ(t->attributeQ().size(), 1u);
  // The returned pointer is the enqueued object itself and not a copy, so changes made through it
  // reach the type.
  EXPECT_EQ(t->attributeQ()[0], a);
  EXPECT_EQ(a->valueType(), Kiv::Builtin<double>::_fwkType());
  EXPECT_EQ(a->keyType(), Kiv::Builtin<unsigned int>::_fwkType());
  EXPECT_EQ(t->attribute(259), a.ptr());
}

}  // namespace
