// The registration procedure, written once and driven by the schema tables.
#include <hwmox/registration/Registration.h>

#include <cstdint>

#include <hwmox/registration/Schemas.h>

namespace Hardware::Mox {

constinit Kiv::SchemaSource hwMoxSource{"HwMox", &kivInitHwMox};
constinit Kiv::SchemaSource moxIrqHamSource{"MoxIrqHam", &kivInitMoxIrqHam};
constinit Kiv::SchemaSource hwFpgaSource{"HwFpga", &kivInitHwFpga};

void kivInitHwMox() { schema::registerSource(schema::hwMoxSchema, hwMoxSource); }
void kivInitMoxIrqHam() { schema::registerSource(schema::moxIrqHamSchema, moxIrqHamSource); }
void kivInitHwFpga() { schema::registerSource(schema::hwFpgaSchema, hwFpgaSource); }

namespace schema {
namespace {

using Kiv::IntrospectionReactor;
using Kiv::KivAttr;
using Kiv::KivType;
using Kiv::Name;
using Kiv::Ptr;

// The scopes one run has opened on the reactor. A run that fails closes them on its way out: left
// open, they would give every later registration of the process wrong full names.
class OpenScopes {
 public:
  explicit OpenScopes(IntrospectionReactor& reactor) : reactor_(reactor) {}
  OpenScopes(OpenScopes const&) = delete;
  OpenScopes& operator=(OpenScopes const&) = delete;

  void opened() { ++count_; }
  void exit() {
    reactor_.handleScopeExit();
    --count_;
  }
  // On the failure path: nothing may hide the exception that is passing.
  void closeAll() noexcept {
    while (count_ > 0) {
      --count_;
      try {
        reactor_.handleScopeExit();
      } catch (...) {
      }
    }
  }

 private:
  IntrospectionReactor& reactor_;
  int count_ = 0;
};

// The names one run makes from the tables' literals, found again by the literal's address: the
// constructor parameters of children and members repeat their types', and key names repeat, so a
// literal seen again costs one comparison instead of a new text and its hash.
class LiteralNames {
 public:
  Name of(char const* literal) {
    Entry& e = entries_[(reinterpret_cast<std::uintptr_t>(literal) >> 3) % kSize];
    if (e.literal != literal) {
      e.name = Name::lasting(literal);
      e.literal = literal;
    }
    return e.name;
  }

 private:
  static constexpr std::size_t kSize = 64;
  struct Entry {
    char const* literal = nullptr;
    Name name;
  };
  Entry entries_[kSize];
};

Ptr<KivType> typeOf(Getter getter) { return getter ? Ptr<KivType>(Kiv::mutableType(getter())) : nullptr; }

void announce(IntrospectionReactor& reactor, Ptr<KivAttr> const& attr) {
  reactor.handleAttr(attr);
  reactor.handleAttrContextExit();
}

void copyInherited(IntrospectionReactor& reactor, KivType* type, KivType const* base) {
  // By position, each attribute held while it is copied: the base's queue may move as copies are made.
  std::vector<Ptr<KivAttr>> const& inherited = base->attributeQ();
  Ptr<KivType> const owner(type);
  for (std::size_t i = 0; i < inherited.size(); ++i) {
    Ptr<KivAttr> const a = inherited[i];
    Ptr<KivAttr> copy = a->cloneForType(owner);
    type->attributeQEnq(copy);
    announce(reactor, copy);
  }
}

void definePlain(IntrospectionReactor& reactor, LiteralNames& names, KivType* type, Kiv::AttrRow const& row) {
  Ptr<KivType> const key = typeOf(row.keyType);
  Ptr<KivType> const value = typeOf(row.valueType);
  reactor.defNoninstantiatingAttr(Ptr<KivType>(type), names.of(row.name), value, key, {row.flags.w0, row.flags.w1},
                                  row.flags.introspection, row.id);
}

// Single children, keyed collections and procedures: made through the type's attribute scope.
void defineThroughScope(IntrospectionReactor& reactor, LiteralNames& names, KivType* type, Kiv::AttrRow const& row) {
  Kiv::KivTypeAttr* scope = type->typeAttr();
  Name const name = names.of(row.name);
  scope->attrDel(name);
  bool const keyed = row.keyed();
  Name const keyAttrName = keyed ? names.of(row.keyAttrName ? row.keyAttrName : "name") : Name();
  Ptr<KivAttr const> keyAttr;
  if (keyed) keyAttr = scope->attr(keyAttrName);
  Ptr<KivType> const value = typeOf(row.valueType);
  Ptr<KivAttr> attr = scope->attrIs(name, value, keyAttr.ptr(), nullptr, {row.flags.w0, row.flags.w1}, row.id);
  keyAttr = nullptr;
  if (keyed) attr->keyTypeIs(typeOf(row.keyType).ptr());
  attr->constructorArgQReserve(row.ctorArgs.size());
  for (Kiv::CtorArg const& arg : row.ctorArgs) {
    attr->constructorArgNameQEnq(names.of(arg.name));
    attr->constructorArgTypeQEnq(names.of(arg.typeName));
  }
  if (keyed) attr->keyAttrNameIs(keyAttrName);
  // A collection whose members the owner makes from their arguments takes no key option.
  if (keyed && row.definition == Kiv::Definition::kScope) attr->keyOptionIs(false);
  attr->attrKindIs(Kiv::registryAttrKindOf(row));
  type->attributeQEnq(attr);
  announce(reactor, attr);
}

// An enum's value attribute: the enumerator's number, read-only, of the enum's own type. It lives in
// the type's scope only, so the attribute queue keeps the enumerators alone.
void giveEnumItsValue(KivType* type) {
  Name const value = Name::lasting("value");
  if (type->typeAttr()->attr(value)) return;
  type->typeAttr()->attrIs(value, Ptr<KivType>(type), nullptr, nullptr, KivAttr::flagsOf(Kiv::AttrKind::kReadOnly), 0);
}

void registerType(IntrospectionReactor& reactor, OpenScopes& scopes, LiteralNames& names, Kiv::TypeTable const& def) {
  if (!def.type) Kiv::throwInternalException("schema type without a getter");
  KivType* type = Kiv::mutableType(def.type());
  KivType const* base = def.base ? def.base() : nullptr;
  reactor.handleType(Ptr<KivType const>(type), Ptr<KivType const>(base));
  scopes.opened();
  type->sizeIs(static_cast<uint32_t>(def.size));
  switch (def.kind) {
    case Kiv::TypeKind::kEntity:
      type->isEntityIs(true);
      break;
    case Kiv::TypeKind::kValue:
      type->isValueIs(true);
      break;
    case Kiv::TypeKind::kEnum:
      type->isValueIs(true);
      type->isEnumTypeIs(true);
      break;
    case Kiv::TypeKind::kReactor:
      break;
  }
  type->hasGenericIfSupportIs(true);
  type->constructorArgQReserve(def.ctorArgs.size());
  for (Kiv::CtorArg const& arg : def.ctorArgs) {
    type->constructorArgNameQEnq(names.of(arg.name));
    type->constructorArgTypeQEnq(names.of(arg.typeName));
  }
  type->attributeQReserve((base ? base->attributeQ().size() : 0) + def.attrs.size());
  if (base) copyInherited(reactor, type, base);
  for (Kiv::AttrRow const& row : def.attrs) {
    if (row.kind == Kiv::AttrForm::kNestedType) {
      if (!row.nested) Kiv::throwInternalException(type->name() + ": nested type row without a type");
      registerType(reactor, scopes, names, *row.nested);
    } else if (row.definition == Kiv::Definition::kPlain) {
      definePlain(reactor, names, type, row);
    } else {
      defineThroughScope(reactor, names, type, row);
    }
  }
  if (def.kind == Kiv::TypeKind::kEnum) giveEnumItsValue(type);
  if (def.kind == Kiv::TypeKind::kValue || def.kind == Kiv::TypeKind::kEnum) {
    type->valAttrIs(type->typeAttr()->attr(Name("value")).ptr());
  }
  scopes.exit();
}

}  // namespace

void registerSource(SourceDef const& source, Kiv::SchemaSource& state) {
  // One run at a time in the process: a getter on another thread waits for this run to finish.
  Kiv::RegistrationRun const run;
  if (state.done) return;
  Ptr<IntrospectionReactor> const reactor = IntrospectionReactor::global();
  if (!reactor->ready()) return;
  state.done = true;
  OpenScopes scopes(*reactor);
  LiteralNames names;
  try {
    for (Getter getter : source.prefetch) getter();
    for (char const* ns : source.namespaces) {
      reactor->handleNameSpace(ns);
      scopes.opened();
    }
    for (Kiv::TypeTable const* type : source.types) registerType(*reactor, scopes, names, *type);
    for (std::size_t i = 0; i < source.namespaces.size(); ++i) scopes.exit();
  } catch (...) {
    // Failed before the types' scopes are closed, so that closing them marks none registered.
    state.failed = true;
    scopes.closeAll();
    throw;
  }
}

}  // namespace schema
}  // namespace Hardware::Mox
