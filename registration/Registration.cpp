// The registration procedure, written once and driven by the schema tables.
#include "registration/Registration.h"

#include "registration/Schemas.h"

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

Ptr<KivType> typeOf(Getter getter) { return getter ? Ptr<KivType>(Kiv::mutableType(getter())) : nullptr; }

void announce(IntrospectionReactor& reactor, Ptr<KivAttr> const& attr) {
  reactor.handleAttr(attr);
  reactor.handleAttrContextExit();
}

void copyInherited(IntrospectionReactor& reactor, KivType* type, KivType const* base) {
  // A snapshot: the base's queue is not ours to hold still while copies are made.
  std::vector<Ptr<KivAttr>> const inherited = base->attributeQ();
  Ptr<KivType> const owner(type);
  for (Ptr<KivAttr> const& a : inherited) {
    Ptr<KivAttr> copy = a->cloneForType(owner);
    type->attributeQEnq(copy);
    announce(reactor, copy);
  }
}

void definePlain(IntrospectionReactor& reactor, KivType* type, Kiv::AttrRow const& row) {
  Ptr<KivType> const key = typeOf(row.keyType);
  Ptr<KivType> const value = typeOf(row.valueType);
  reactor.defNoninstantiatingAttr(Ptr<KivType>(type), Name(row.name), value, key, {row.flags.w0, row.flags.w1},
                                  row.flags.introspection, row.id);
}

// Single children, keyed collections and procedures: made through the type's attribute scope.
void defineThroughScope(IntrospectionReactor& reactor, KivType* type, Kiv::AttrRow const& row) {
  Kiv::KivTypeAttr* scope = type->typeAttr();
  Name const name(row.name);
  scope->attrDel(name);
  bool const keyed = row.keyed();
  Name const keyAttrName(row.keyAttrName ? row.keyAttrName : "name");
  Ptr<KivAttr const> keyAttr;
  if (keyed) keyAttr = scope->attr(keyAttrName);
  Ptr<KivType> const value = typeOf(row.valueType);
  Ptr<KivAttr> attr = scope->attrIs(name, value, keyAttr.ptr(), nullptr, {row.flags.w0, row.flags.w1}, row.id);
  keyAttr = nullptr;
  if (keyed) attr->keyTypeIs(typeOf(row.keyType).ptr());
  for (Kiv::CtorArg const& arg : row.ctorArgs) {
    attr->constructorArgNameQEnq(Name(arg.name));
    attr->constructorArgTypeQEnq(Name(arg.typeName));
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
  Name const value("value");
  if (type->typeAttr()->attr(value)) return;
  type->typeAttr()->attrIs(value, Ptr<KivType>(type), nullptr, nullptr, KivAttr::flagsOf(Kiv::AttrKind::kReadOnly), 0);
}

void registerType(IntrospectionReactor& reactor, OpenScopes& scopes, Kiv::TypeTable const& def) {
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
  for (Kiv::CtorArg const& arg : def.ctorArgs) {
    type->constructorArgNameQEnq(Name(arg.name));
    type->constructorArgTypeQEnq(Name(arg.typeName));
  }
  if (base) copyInherited(reactor, type, base);
  for (Kiv::AttrRow const& row : def.attrs) {
    if (row.kind == Kiv::AttrForm::kNestedType) {
      if (!row.nested) Kiv::throwInternalException(type->name() + ": nested type row without a type");
      registerType(reactor, scopes, *row.nested);
    } else if (row.definition == Kiv::Definition::kPlain) {
      definePlain(reactor, type, row);
    } else {
      defineThroughScope(reactor, type, row);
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
  try {
    for (Getter getter : source.prefetch) getter();
    for (char const* ns : source.namespaces) {
      reactor->handleNameSpace(ns);
      scopes.opened();
    }
    for (Kiv::TypeTable const* type : source.types) registerType(*reactor, scopes, *type);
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
