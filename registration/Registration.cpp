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

void definePlain(IntrospectionReactor& reactor, KivType* type, AttrDef const& row) {
  Ptr<KivType> const key = typeOf(row.keyType);
  Ptr<KivType> const value = typeOf(row.valueType);
  reactor.defNoninstantiatingAttr(Ptr<KivType>(type), Name(row.name), value, key, {row.w0, row.w1}, row.introspection,
                                  row.id);
}

// Single children, keyed collections and procedures: made through the type's attribute scope.
void defineThroughScope(IntrospectionReactor& reactor, KivType* type, AttrDef const& row) {
  Kiv::KivTypeAttr* scope = type->typeAttr();
  Name const name(row.name);
  scope->attrDel(name);
  bool const keyed = row.form == Form::keyed || row.form == Form::keyedNoArgs;
  Ptr<KivAttr const> keyAttr;
  if (keyed) keyAttr = scope->attr(Name(row.keyAttrName ? row.keyAttrName : "name"));
  Ptr<KivType> const value = typeOf(row.valueType);
  Ptr<KivAttr> attr = scope->attrIs(name, value, keyAttr.ptr(), nullptr, {row.w0, row.w1}, row.id);
  keyAttr = nullptr;
  if (keyed) attr->keyTypeIs(typeOf(row.keyType).ptr());
  for (ArgDef const& arg : row.args) {
    attr->constructorArgNameQEnq(Name(arg.name));
    attr->constructorArgTypeQEnq(Name(arg.type));
  }
  if (keyed) attr->keyAttrNameIs(Name(row.keyAttrName ? row.keyAttrName : "name"));
  if (row.form == Form::keyed) attr->keyOptionIs(false);
  switch (row.form) {
    case Form::single:
      attr->attrKindIs(KivAttr::kSingleChildKind);
      break;
    case Form::procedure:
      attr->attrKindIs(KivAttr::kProcedureKind);
      break;
    default:
      attr->attrKindIs(KivAttr::kKeyedCollectionKind);
      break;
  }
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

void registerType(IntrospectionReactor& reactor, OpenScopes& scopes, TypeDef const& def) {
  if (!def.type) Kiv::throwInternalException("schema type without a getter");
  KivType* type = Kiv::mutableType(def.type());
  KivType const* base = def.base ? def.base() : nullptr;
  reactor.handleType(Ptr<KivType const>(type), Ptr<KivType const>(base));
  scopes.opened();
  type->sizeIs(static_cast<uint32_t>(def.size));
  switch (def.kind) {
    case TypeKind::entity:
      type->isEntityIs(true);
      break;
    case TypeKind::value:
      type->isValueIs(true);
      break;
    case TypeKind::enumType:
      type->isValueIs(true);
      type->isEnumTypeIs(true);
      break;
    case TypeKind::reactor:
      break;
  }
  type->hasGenericIfSupportIs(true);
  for (ArgDef const& arg : def.ctorArgs) {
    type->constructorArgNameQEnq(Name(arg.name));
    type->constructorArgTypeQEnq(Name(arg.type));
  }
  if (base) copyInherited(reactor, type, base);
  for (AttrDef const& row : def.attrs) {
    switch (row.form) {
      case Form::plain:
        definePlain(reactor, type, row);
        break;
      case Form::nestedType:
        if (!row.nested) Kiv::throwInternalException(type->name() + ": nested type row without a type");
        registerType(reactor, scopes, *row.nested);
        break;
      case Form::single:
      case Form::keyed:
      case Form::keyedNoArgs:
      case Form::procedure:
        defineThroughScope(reactor, type, row);
        break;
    }
  }
  if (def.kind == TypeKind::enumType) giveEnumItsValue(type);
  if (def.kind == TypeKind::value || def.kind == TypeKind::enumType) {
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
    for (TypeDef const& type : source.types) registerType(*reactor, scopes, type);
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
