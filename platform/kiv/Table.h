// The description of a type: one constexpr table per class, written beside the class, built from
// member pointers. Each row is one attribute as the registry knows it (number, name, kind, value
// and key types, flag words, constructor arguments, key attribute) plus hooks that act on an
// entity of the class, so that one generic engine per facet (registration, reflective handles,
// stream adapters, the tests' walks) serves every type. MODEL.md ("Describing a type") shows the
// whole API; in short:
//
//   class FlashRate : ... {
//     ...
//     static constexpr auto kivDescription() {
//       return Kiv::describe<FlashRate>("Hardware::Mox::FlashRate", &Kiv::Entity::_fwkType,
//                                        Kiv::hasAttrLogInterfaceRow(),
//                                        Kiv::ctorParam<&FlashRate::offset>(kOffset, "offset"),
//                                        Kiv::settable<&FlashRate::rate, &FlashRate::rateIs>(kRate, "rate"),
//                                        Kiv::keyRow());
//     }
//   };
//
//   Kiv::TypeTable const& t = Kiv::tableOf<FlashRate>();
//   for (Kiv::AttrRow const& row : t.attrs) ...             // registration order
//   Kiv::AttrRow const* rate = t.row(FlashRate::kRate);
//   double v = 0.5;
//   rate->hooks->set(*fr, &v);                              // fr->rateIs(0.5)
//
// Hooks work on untyped slots (Codec.h): a value is an object of the value's C++ type (the row's
// valueCodec / keyCodec describe it); a reference, a child or a member is a Kiv::Ptr<Kiv::Entity>.
// A hook that a row's kind does not have is null.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/Entity.h>
#include <hwmox/platform/kiv/EntityCast.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Type.h>

namespace Kiv {

using TypeGetter = KivType const* (*)();

// What an attribute holds, as the engines go by it.
enum class AttrForm : uint8_t {
  kValue,      // a value (constructor parameter, settable, read-only state)
  kReference,  // a counted reference to an entity
  kConstant,   // a named constant (enumerators, value-type constants)
  kSingleChild,
  kCollection,  // keyed child collection
  kValueMap,
  kReferenceMap,
  kProcedure,   // an operation exposed as an attribute
  kAction,      // written, nothing stored
  kNestedType,  // not an attribute: a type registered inside this one
};

// How the registration defines the row.
enum class Definition : uint8_t {
  kPlain,        // a plain attribute definition
  kScope,        // through the type's attribute scope, with the member's constructor arguments
  kScopeNoArgs,  // through the scope, keyed, without argument pairs
  kScopeProcedure,
};

enum class TypeKind : uint8_t { kEntity, kEnum, kValue, kReactor };

// One constructor argument: its name, the name of its type as registered, its type object and,
// for a value, its codec (null for a reference).
struct CtorArg {
  char const* name;
  char const* typeName;
  TypeGetter type = nullptr;
  ValueCodec const* codec = nullptr;
};

// Where an iteration over a keyed attribute stands: the hash order position of the last member
// it gave. It stays valid while members come and go; the next call gives the first member after
// it in hash order, so an iteration can be left and resumed.
struct Bookmark {
  uint32_t hash = 0;
  uint64_t serial = 0;
  bool started = false;
};

struct AttrHooks {
  // Values, references and single children: the current value (counts one access).
  void (*get)(Entity const& e, void* out) = nullptr;
  // Settable values and references, through the type's setter. False when a reference is not of
  // the attribute's type (nothing changes then).
  bool (*set)(Entity& e, void const* value) = nullptr;
  // Keyed: the member (a Ptr<Entity>) or value under key; false when absent (counts one access).
  bool (*find)(Entity const& e, void const* key, void* out) = nullptr;
  // Keyed: the key of the next member in hash order after the bookmark, which moves to it; false
  // at the end.
  bool (*next)(Entity const& e, Bookmark& at, void* keyOut) = nullptr;
  // Keyed: the number of members.
  uint32_t (*count)(Entity const& e) = nullptr;
  // Collections and single children: the child named name, made from args (one slot per
  // constructor argument after the name, in order), or the one held already (the type's own rule).
  Ptr<Entity> (*instantiate)(Entity& e, Name const& name, void const* const* args) = nullptr;
  // Maps: files value under key through the type's own rule; false when the value is not of the
  // attribute's type or does not belong under key.
  bool (*setAt)(Entity& e, void const* key, void const* value) = nullptr;
  // Keyed: removes the member under key (nothing when absent); single children: the child.
  void (*del)(Entity& e, void const* key) = nullptr;
  // Actions: performs the action with the value given.
  void (*invoke)(Entity& e, void const* value) = nullptr;

  // ---- what reflective handles add ------------------------------------------------------------
  // Keyed: the version word, which every insertion and removal changes.
  uint32_t (*version)(Entity const& e) = nullptr;
  // Keyed: removes the member under key through the type's own delete and hands back what it held
  // (a Ptr<Entity>, or a value slot); false, changing nothing, when there was none. Single
  // children: the same for the child (key unused).
  bool (*take)(Entity& e, void const* key, void* out) = nullptr;
  // Keyed: the map itself, for a walk that follows its chains (HashWalk), and a member's key and
  // value by its chain link; startAt finds the member of a key with the bucket it falls in.
  HashMapGeneric const* (*hashMap)(Entity const& e) = nullptr;
  PtrInterface const* (*linkObject)(HashLink const* l) = nullptr;
  void (*linkKey)(HashLink const* l, void* keyOut) = nullptr;
  void (*linkValue)(HashLink const* l, void* out) = nullptr;
  HashLink const* (*startAt)(Entity const& e, void const* key, int32_t* bucket) = nullptr;
  // Procedures without arguments: runs the operation on the object (an entity or a reactor) and
  // stores its result in out when the row has a result type.
  void (*call)(PtrInterface& o, void* out) = nullptr;
  // Maps whose members are filed under a key the value carries: that key.
  void (*valueKey)(void const* value, void* keyOut) = nullptr;
  // Values: the current value written as its codec writes it, with no slot between the getter and
  // the codec (the attribute log's steady path; counts one access).
  void (*encode)(Entity const& e, NboAttrLog::Encoder& out) = nullptr;
  // Values whose every encoding takes encodedSize bytes (1 to 8): the same bytes written in place
  // at at, which has room for 8, with nothing asked of a buffer (counts one access).
  void (*encodeAt)(Entity const& e, uint8_t* at) = nullptr;
  uint32_t encodedSize = 0;
  // Settable values: the value read from in as its codec reads it and set through the setter, with
  // no slot between them (the attribute log's steady path). False, setting nothing, when in holds
  // more than the value: the record is refused whole.
  bool (*decodeSet)(Entity& e, NboAttrLog::In& in) = nullptr;
  // The same for a setter that is Kiv::setAttribute alone (plainSettable), its change told to no
  // reactor (Entity::KivUntold): for a caller that knows the entity's one reactor would drop it.
  bool (*decodeSetUntold)(Entity& e, NboAttrLog::In& in) = nullptr;
  // Collections: instantiate for a name the caller has just found absent (find) with nothing
  // changed since: the new member made without the name looked up again. Null where the
  // collection has no such step (instantiate serves then).
  Ptr<Entity> (*instantiateAbsent)(Entity& e, Name const& name, void const* const* args) = nullptr;
};

struct TypeTable;

struct AttrRow {
  AttributeId id = 0;
  char const* name = nullptr;
  AttrForm kind = AttrForm::kValue;
  Definition definition = Definition::kPlain;
  TypeGetter valueType = nullptr;          // the value, referenced, member or child type; null for a nested type
  TypeGetter keyType = nullptr;            // keyed rows; null otherwise
  ValueCodec const* valueCodec = nullptr;  // values and value maps; null for entities
  ValueCodec const* keyCodec = nullptr;    // keyed rows
  RegistryFlags flags = {0, 0, 0};
  std::span<CtorArg const> ctorArgs = {};  // children and members: the child type's, name first
  char const* keyAttrName = nullptr;       // keyed: the member's key attribute
  AttrHooks const* hooks = nullptr;        // null for rows that act on nothing
  TypeTable const* nested = nullptr;       // kNestedType rows
  bool constTarget = false;                // a reference to a const entity (reflection hands it out const)
  bool followed = false;                   // its changes are told to reactors: reflective handles follow it

  // The row with other flag words than its maker's (Kiv::flags names the words the tables use).
  constexpr AttrRow withFlags(RegistryFlags f) const {
    AttrRow r = *this;
    r.flags = f;
    return r;
  }
  constexpr AttrRow withKeyAttr(char const* keyAttr) const {
    AttrRow r = *this;
    r.keyAttrName = keyAttr;
    return r;
  }
  // A row whose changes nobody is told of, although its kind would be (an implementation's state).
  constexpr AttrRow withoutFollowing() const {
    AttrRow r = *this;
    r.followed = false;
    return r;
  }
  constexpr AttrRow withDefinition(Definition d) const {
    AttrRow r = *this;
    r.definition = d;
    if (d == Definition::kScopeNoArgs) r.ctorArgs = {};
    return r;
  }
  constexpr bool keyed() const {
    return kind == AttrForm::kCollection || kind == AttrForm::kValueMap || kind == AttrForm::kReferenceMap;
  }
};

// ---- what the engines make of a row ----------------------------------------------------------

// A row's kind as the engines that act on an entity through its table start from it: its form,
// where the row has the hook that form is reached by (the getter of a value, a reference, a
// constant or a single child; the call of a procedure; the invocation of an action; the hooks of a
// keyed row), and kInert for a row nothing acts on (a nested type, an unnumbered row, the
// runtime's own state that only the registry knows).
enum class RowKind : uint8_t {
  kInert,
  kValue,
  kReference,
  kConstant,
  kSingleChild,
  kCollection,
  kValueMap,
  kReferenceMap,
  kProcedure,
  kAction,
};

// How a keyed row's key is held in a slot of its key type (what the row's hooks take and give, and
// what its change notifications point at): a text (Kiv::String8, Kiv::Name), or an unsigned
// integer of 1, 2 or 4 bytes (every other key). A slot made from the key's codec holds any of them.
enum class KeyHold : uint8_t { kNone, kText, kU8, kU16, kU32 };
struct KeySlotForm {
  ValueCodec const* codec = nullptr;  // the key's codec; null for a row without keys
  KeyHold hold = KeyHold::kNone;
};

// One row as the engines see it, found once per row beside its table (TypeTable::view): the
// reflective handles and the attribute log read these facts here, and derive only their own
// distinctions from them.
struct RowView {
  AttrRow const* attr = nullptr;
  RowKind kind = RowKind::kInert;
  KeySlotForm key;  // keyed rows
  // A value or a reference with a setter that is no constructor parameter: a reflective handle
  // sets it. Every other value or reference a handle only reads.
  bool settable = false;
  // On the attribute log: a logged value or reference with a setter (also a constructor parameter
  // that is settable), a logged single child the type makes, a logged keyed row.
  bool logged = false;
  // A value of a text type: on the log it travels in pieces.
  bool text = false;
  // A single child the type makes from constructor arguments; without, a handle reaches it read
  // only and the log leaves it out.
  bool instantiates = false;
  // Its changes are told to reactors (AttrRow::followed).
  bool followed = false;
  // A value map whose members are filed under a key their value carries: the value goes alone.
  bool keyInValue = false;
  // A reference map whose members are filed under their targets' names: the target goes alone.
  bool keyIsTargetName = false;
  // A child collection keyed by Kiv::Name: a member's key is its name.
  bool nameKey = false;

  constexpr bool keyed() const {
    return kind == RowKind::kCollection || kind == RowKind::kValueMap || kind == RowKind::kReferenceMap;
  }
  // A map whose members carry the key they are filed under: a write of one names no key.
  constexpr bool filedUnderOwnKey() const { return keyInValue || keyIsTargetName; }
};

namespace detail {

constexpr RowKind rowKindOf(AttrRow const& r) {
  if (r.id == 0 || !r.hooks) return RowKind::kInert;
  AttrHooks const& h = *r.hooks;
  switch (r.kind) {
    case AttrForm::kValue:
      return h.get ? RowKind::kValue : RowKind::kInert;
    case AttrForm::kReference:
      return h.get ? RowKind::kReference : RowKind::kInert;
    case AttrForm::kConstant:
      return h.get ? RowKind::kConstant : RowKind::kInert;
    case AttrForm::kSingleChild:
      return h.get ? RowKind::kSingleChild : RowKind::kInert;
    case AttrForm::kCollection:
      return RowKind::kCollection;
    case AttrForm::kValueMap:
      return RowKind::kValueMap;
    case AttrForm::kReferenceMap:
      return RowKind::kReferenceMap;
    case AttrForm::kProcedure:
      return h.call ? RowKind::kProcedure : RowKind::kInert;
    case AttrForm::kAction:
      return h.invoke ? RowKind::kAction : RowKind::kInert;
    case AttrForm::kNestedType:
      break;
  }
  return RowKind::kInert;
}

constexpr KeyHold keyHoldOf(ValueCodec const& c) {
  if (c.isText) return KeyHold::kText;
  if (c.fixedLength == 1) return KeyHold::kU8;
  if (c.fixedLength == 2) return KeyHold::kU16;
  return KeyHold::kU32;
}

constexpr bool isText(ValueCodec const* c) { return c && c->isText; }
constexpr bool named(char const* text, std::string_view name) { return text && name == text; }

}  // namespace detail

// The view of row r, whose address it keeps.
constexpr RowView rowViewOf(AttrRow const& r) {
  RowView v;
  v.attr = &r;
  v.kind = detail::rowKindOf(r);
  v.followed = r.followed;
  bool const value = v.kind == RowKind::kValue || v.kind == RowKind::kReference;
  bool const setter = value && r.hooks->set;
  v.settable = setter && !(r.flags.w0 & KivAttr::kCtorParam);
  v.text = v.kind == RowKind::kValue && detail::isText(r.valueCodec);
  v.instantiates = v.kind == RowKind::kSingleChild && r.hooks->instantiate;
  v.logged = (r.flags.w1 & KivAttr::kLogged) && (setter || v.instantiates || v.keyed());
  if (v.keyed() && r.keyCodec) v.key = KeySlotForm{r.keyCodec, detail::keyHoldOf(*r.keyCodec)};
  v.keyInValue = v.kind == RowKind::kValueMap && r.keyAttrName;
  v.keyIsTargetName = v.kind == RowKind::kReferenceMap && r.keyAttrName;
  v.nameKey = v.kind == RowKind::kCollection && r.keyCodec && r.keyCodec->size == sizeof(Name) &&
              detail::named(r.keyCodec->typeName, ValueTraits<Name>::name);
  return v;
}

namespace detail {

// What a row's view takes for granted of its row: a keyed row has its key's codec; a value map
// filed under its value's key finds that key in the value (its hooks' valueKey), under a key
// attribute that is not the members' name and a key that is no text (the log reads it off the
// value's record); a reference map filed under its targets' names is keyed by Kiv::Name under
// "name". Asserted for every row when its table's views are made.
constexpr bool viewable(AttrRow const& r) {
  RowView const v = rowViewOf(r);
  if (r.keyed() != v.keyed()) return false;  // a keyed row without hooks
  if (v.keyed() && !r.keyCodec) return false;
  if (v.keyInValue) return r.hooks->valueKey && !named(r.keyAttrName, "name") && !isText(r.keyCodec) && r.valueCodec;
  if (v.keyIsTargetName) return named(r.keyAttrName, "name") && r.keyCodec == &codecOf<Name>;
  return true;
}

}  // namespace detail

struct TypeTable {
  char const* name;  // the full name
  TypeGetter type;
  TypeGetter base;  // null for enums and value types
  TypeKind kind;
  std::size_t size;
  std::span<CtorArg const> ctorArgs;
  std::span<AttrRow const> attrs;  // own rows in registration order
  ValueCodec const* codec;         // value and enum types
  // The views of attrs, one a row in their order, made once on first use (kTableOf's tables have
  // them; the address of a hook or a codec is not a constant every build can test).
  std::span<RowView const> (*rowViews)() = nullptr;

  // The view of one of the table's own rows.
  RowView const& view(AttrRow const& r) const {
    assert(rowViews && "a table made with its rows' views");
    std::span<RowView const> const views = rowViews();
    assert(views.size() == attrs.size() && "a view a row");
    assert(&r >= attrs.data() && &r < attrs.data() + attrs.size() && "a row of this table");
    RowView const& v = views[static_cast<std::size_t>(&r - attrs.data())];
    assert(v.attr == &r && "the view of the row asked for");
    assert((v.kind == RowKind::kInert || row(r.id) == &r) && "a row acted on is found by its number in its table");
    return v;
  }

  // The own row numbered id (nested types and rows numbered 0 are never found), or null.
  constexpr AttrRow const* row(AttributeId id) const {
    if (id == 0) return nullptr;
    for (AttrRow const& r : attrs) {
      if (r.id == id && r.kind != AttrForm::kNestedType) return &r;
    }
    return nullptr;
  }
  // Whether a row has that name; usable in constant expressions of every build.
  constexpr bool has(std::string_view attrName) const {
    for (AttrRow const& r : attrs) {
      if (r.kind != AttrForm::kNestedType && attrName == r.name) return true;
    }
    return false;
  }
  constexpr AttrRow const* row(std::string_view attrName) const {
    for (AttrRow const& r : attrs) {
      if (r.name && attrName == r.name) return &r;
    }
    return nullptr;
  }
};

// ---- what a class gives ---------------------------------------------------------------------

template <std::size_t N>
struct Description {
  char const* name;
  TypeGetter base;
  TypeKind kind;
  std::array<AttrRow, N> rows;
};

// A class's description: its full name, its base type's getter and its rows in registration order.
template <class E, class... R>
constexpr Description<sizeof...(R)> describe(char const* name, TypeGetter base, R const&... rows) {
  TypeKind kind = TypeKind::kEntity;
  if constexpr (!std::is_base_of_v<Entity, E>) kind = TypeKind::kReactor;
  return {name, base, kind, {AttrRow(rows)...}};
}
template <class T, class... R>
constexpr Description<sizeof...(R)> describeValue(char const* name, R const&... rows) {
  return {name, nullptr, std::is_enum_v<T> ? TypeKind::kEnum : TypeKind::kValue, {AttrRow(rows)...}};
}

// An explicit constructor signature, for a class whose constructor arguments are not all read
// back through accessors (kivCtorParams): Kiv::ctorSignature<Kiv::Name, uint32_t>("hamName", "offset").
template <class... T>
struct CtorSignature {
  std::array<char const*, sizeof...(T)> names;
};
template <class... T, class... S>
constexpr CtorSignature<T...> ctorSignature(S... names) {
  static_assert(sizeof...(T) == sizeof...(S));
  return {{names...}};
}

// ---- types and names --------------------------------------------------------------------------

template <class T>
struct IsPtrOf : std::false_type {};
template <class T>
struct IsPtrOf<Ptr<T>> : std::true_type {
  using Target = std::remove_const_t<T>;
};

// A reference to a target that may change (Ptr<T>, T not const).
template <class V>
struct IsPtrOfChanging : std::false_type {};
template <class T>
struct IsPtrOfChanging<Ptr<T>> : std::bool_constant<!std::is_const_v<T>> {};

template <class E>
constexpr auto descriptionOf();

// The registered name of a value or referenced type.
template <class T>
constexpr char const* typeNameOf() {
  if constexpr (IsPtrOf<T>::value) {
    using X = typename IsPtrOf<T>::Target;
    if constexpr (requires { X::kivTypeName; }) {
      return X::kivTypeName;
    } else {
      return descriptionOf<X>().name;
    }
  } else if constexpr (std::is_same_v<T, double>) {
    return "Kiv::Seconds";  // the one double constructor argument is a duration
  } else {
    return ValueTraits<T>::name;
  }
}

template <class T>
constexpr TypeGetter typeGetterOf() {
  if constexpr (IsPtrOf<T>::value) {
    return &IsPtrOf<T>::Target::_fwkType;
  } else if constexpr (requires { ValueTraits<T>::type; }) {
    return ValueTraits<T>::type;
  } else if constexpr (requires { T::_fwkType(); }) {
    return &T::_fwkType;
  } else {
    return &Builtin<T>::_fwkType;
  }
}

template <class T>
constexpr ValueCodec const* codecPtrOf() {
  if constexpr (IsPtrOf<T>::value) {
    return nullptr;
  } else {
    return &codecOf<T>;
  }
}

namespace detail {

template <class>
struct AccessorValue;
template <class C, class R>
struct AccessorValue<R (C::*)() const> {
  using Class = C;
  using Value = std::remove_cvref_t<R>;
};

template <class T>
constexpr CtorArg ctorArgOf(char const* name) {
  return {name, typeNameOf<T>(), typeGetterOf<T>(), codecPtrOf<T>()};
}

template <class E>
constexpr auto signatureOf() {
  if constexpr (requires { E::kivCtorSignature(); }) {
    return E::kivCtorSignature();
  } else if constexpr (!requires { E::kivCtorParams(); }) {
    return CtorSignature<>{};  // made from the name alone
  } else {
    return []<class... P>(std::tuple<P...> const& params) {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return CtorSignature<typename AccessorValue<decltype([]<auto kAcc>(CtorParam<kAcc> const*) {
          return kAcc;
        }(static_cast<P const*>(nullptr)))>::Value...>{{std::get<I>(params).name...}};
      }
      (std::index_sequence_for<P...>{});
    }(E::kivCtorParams());
  }
}

template <class E, class... T>
constexpr auto ctorArgsFrom(CtorSignature<T...> const& sig) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    if constexpr (std::is_base_of_v<Entity, E>) {
      return std::array<CtorArg, sizeof...(T) + 1>{ctorArgOf<Name>("name"), ctorArgOf<T>(sig.names[I])...};
    } else {
      return std::array<CtorArg, sizeof...(T)>{ctorArgOf<T>(sig.names[I])...};
    }
  }
  (std::index_sequence_for<T...>{});
}

}  // namespace detail

// The constructor arguments of E as registered: "name" first for an entity, then E's parameters.
template <class E>
inline constexpr auto kCtorArgsOf = detail::ctorArgsFrom<E>(detail::signatureOf<E>());

namespace detail {
// An enum is described by its enum table: one constant row per enumerator, numbered by its value.
template <class E>
constexpr auto enumDescription() {
  constexpr EnumTable const& table = *ValueTraits<E>::enums;
  Description<table.entries.size()> d{table.typeName, nullptr, TypeKind::kEnum, {}};
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    d.rows[i] = AttrRow{static_cast<AttributeId>(table.entries[i].value),
                        table.entries[i].name,
                        AttrForm::kConstant,
                        Definition::kPlain,
                        ValueTraits<E>::type,
                        nullptr,
                        &codecOf<E>,
                        nullptr,
                        flags::kEnumerator};
  }
  return d;
}
template <class E>
constexpr auto describedBy() {
  if constexpr (std::is_enum_v<E>) {
    return enumDescription<E>();
  } else {
    return E::kivDescription();
  }
}
}  // namespace detail

template <class E>
inline constexpr auto kDescriptionOf = detail::describedBy<E>();

template <class E>
constexpr auto descriptionOf() {
  return kDescriptionOf<E>;
}

template <class E>
constexpr ValueCodec const* typeCodecOf() {
  if constexpr (HasValueTraits<E>) {
    return &codecOf<E>;
  } else {
    return nullptr;
  }
}

template <class E>
constexpr TypeGetter selfGetterOf() {
  if constexpr (requires { ValueTraits<E>::type; }) {
    return ValueTraits<E>::type;
  } else {
    return &E::_fwkType;
  }
}

inline constexpr CtorArg kNameOnlyArgs[] = {{"name", "Kiv::Name", &Name::_fwkType, &codecOf<Name>}};

// An entity type without constructor parameters is made from its name alone.
template <class E>
constexpr std::span<CtorArg const> ctorArgSpanOf() {
  if constexpr (
      requires { E::kivCtorParams(); } || requires { E::kivCtorSignature(); }) {
    return kCtorArgsOf<E>;
  } else if constexpr (std::is_base_of_v<Entity, E>) {
    return kNameOnlyArgs;
  } else {
    return {};
  }
}

// The attrKind value the registration gives a row's descriptor.
constexpr uint32_t registryAttrKindOf(AttrRow const& r) {
  switch (r.definition) {
    case Definition::kPlain:
      return 0;
    case Definition::kScope:
      return r.kind == AttrForm::kSingleChild ? KivAttr::kSingleChildKind : KivAttr::kKeyedCollectionKind;
    case Definition::kScopeNoArgs:
      return KivAttr::kKeyedCollectionKind;
    case Definition::kScopeProcedure:
      return KivAttr::kProcedureKind;
  }
  return 0;
}
// What the registry will read the row's flag words as.
constexpr AttrKind registryKindOf(AttrRow const& r) {
  return KivAttr::kindOf({r.flags.w0, r.flags.w1}, r.definition == Definition::kPlain ? r.flags.introspection : 0,
                         registryAttrKindOf(r));
}

namespace detail {

// A row's kind and its flag words say the same; checked for every table when it is made.
constexpr bool agrees(AttrRow const& r) {
  AttrKind const k = registryKindOf(r);
  switch (r.kind) {
    case AttrForm::kValue:
    case AttrForm::kReference:
      return k == AttrKind::kConstructor || k == AttrKind::kSettable || k == AttrKind::kCtorSettable ||
             k == AttrKind::kReadOnly;
    case AttrForm::kConstant:
      return k == AttrKind::kConstant;
    case AttrForm::kSingleChild:
      return k == AttrKind::kSingleChild;
    case AttrForm::kCollection:
      return k == AttrKind::kCollection;
    case AttrForm::kValueMap:
      return k == AttrKind::kValueMap;
    case AttrForm::kReferenceMap:
      return k == AttrKind::kReferenceMap;
    case AttrForm::kProcedure:
      return k == AttrKind::kProcedure;
    case AttrForm::kAction:
      return k == AttrKind::kAction;
    case AttrForm::kNestedType:
      return true;  // nestedType<T>() gives the table
  }
  return false;
}

template <std::size_t N>
constexpr bool rowsAgree(std::array<AttrRow, N> const& rows) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!agrees(rows[i])) return false;
  }
  return true;
}

// No two rows of a type share a name or a number other than 0.
template <std::size_t N>
constexpr bool rowsDistinct(std::array<AttrRow, N> const& rows) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (rows[i].kind == AttrForm::kNestedType || rows[j].kind == AttrForm::kNestedType) continue;
      if (rows[i].id != 0 && rows[i].id == rows[j].id) return false;
      if (std::string_view(rows[i].name) == rows[j].name) return false;
    }
  }
  return true;
}

template <class E>
constexpr std::span<AttrRow const> checkedRows() {
  static_assert(rowsAgree(kDescriptionOf<E>.rows), "a row's kind disagrees with its registry flags");
  static_assert(rowsDistinct(kDescriptionOf<E>.rows), "two rows share a name or a number");
  return kDescriptionOf<E>.rows;
}

// The views of E's rows, one a row in the rows' order, each keeping its row's address: made once,
// on first use (where the build can, when the program is loaded, as constants).
template <class E>
std::span<RowView const> viewsOf() {
  static std::array<RowView, kDescriptionOf<E>.rows.size()> const views = [] {
    std::array<RowView, kDescriptionOf<E>.rows.size()> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
      assert(viewable(kDescriptionOf<E>.rows[i]) && "a keyed row's key is what its view takes it for");
      v[i] = rowViewOf(kDescriptionOf<E>.rows[i]);
    }
    return v;
  }();
  return views;
}

}  // namespace detail

template <class E>
inline constexpr TypeTable kTableOf{kDescriptionOf<E>.name,   selfGetterOf<E>(), kDescriptionOf<E>.base,
                                    kDescriptionOf<E>.kind,   sizeof(E),         ctorArgSpanOf<E>(),
                                    detail::checkedRows<E>(), typeCodecOf<E>(),  &detail::viewsOf<E>};

// The table of a described class or value type.
template <class E>
constexpr TypeTable const& tableOf() {
  return kTableOf<E>;
}

// ---- hooks ----------------------------------------------------------------------------------

namespace detail {

template <class T>
Ptr<T> entityAs(Ptr<Entity> const& e, bool& ok) {
  ok = true;
  if (!e) return nullptr;
  using X = std::remove_const_t<T>;
  X* x = entityCast<X>(e.ptr());
  if (!x) {
    ok = false;
    return nullptr;
  }
  return Ptr<T>(x);
}

template <class V>
void storeOut(void* out, V const& v) {
  if constexpr (IsPtrOf<V>::value) {
    using X = typename IsPtrOf<V>::Target;
    *static_cast<Ptr<Entity>*>(out) = Ptr<Entity>(const_cast<X*>(v.ptr()));
  } else {
    *static_cast<V*>(out) = v;
  }
}

// A constructor argument from its slot; a reference of another type raises.
template <class T>
T argFrom(void const* slot) {
  if constexpr (IsPtrOf<T>::value) {
    bool ok;
    T t = entityAs<typename IsPtrOf<T>::Target>(*static_cast<Ptr<Entity> const*>(slot), ok);
    if (!ok) throwRangeException(String8("constructor argument is not a ") + typeNameOf<T>());
    return t;
  } else {
    return *static_cast<T const*>(slot);
  }
}

template <auto kGet>
void getHook(Entity const& e, void* out) {
  using Info = AccessorValue<decltype(kGet)>;
  using C = typename Info::Class;
  using R = decltype((std::declval<C const&>().*kGet)());
  if constexpr (IsPtrOfChanging<R>::value) {
    // A reference the getter hands back by value: its count goes on to the slot as it is.
    *static_cast<Ptr<Entity>*>(out) = Ptr<Entity>((static_cast<C const&>(e).*kGet)());
  } else {
    storeOut(out, (static_cast<C const&>(e).*kGet)());
  }
}

template <auto kGet, auto kSet>
bool setHook(Entity& e, void const* in) {
  using Info = AccessorValue<decltype(kGet)>;
  using C = typename Info::Class;
  using V = typename Info::Value;
  if constexpr (IsPtrOf<V>::value) {
    bool ok;
    V v = entityAs<typename IsPtrOf<V>::Target>(*static_cast<Ptr<Entity> const*>(in), ok);
    if (!ok) return false;
    (static_cast<C&>(e).*kSet)(v);
  } else {
    (static_cast<C&>(e).*kSet)(*static_cast<V const*>(in));
  }
  return true;
}

template <auto kGet>
void encodeHook(Entity const& e, NboAttrLog::Encoder& out) {
  using Info = AccessorValue<decltype(kGet)>;
  ValueTraits<typename Info::Value>::encode(out, (static_cast<typename Info::Class const&>(e).*kGet)());
}
// A value's encode hook; none for a reference (it is written as the id the log knows it under).
template <class V>
constexpr bool kEncodesValue =
    !IsPtrOf<V>::value && requires(NboAttrLog::Encoder& out, V const& v) { ValueTraits<V>::encode(out, v); };
template <auto kGet>
constexpr auto encodeHookOf() -> void (*)(Entity const&, NboAttrLog::Encoder&) {
  using V = typename AccessorValue<decltype(kGet)>::Value;
  if constexpr (kEncodesValue<V>) {
    return &encodeHook<kGet>;
  } else {
    return nullptr;
  }
}

template <auto kGet>
void encodeAtHook(Entity const& e, uint8_t* at) {
  using Info = AccessorValue<decltype(kGet)>;
  NboAttrLog::Encoder out(at);
  ValueTraits<typename Info::Value>::encode(out, (static_cast<typename Info::Class const&>(e).*kGet)());
  assert(out.at() == at + encodedSizeOf<typename Info::Value>() && "an encoding of the size its traits give");
}
// The bytes of a value whose encoding has one size, at most a word; 0 for every other value.
template <auto kGet>
constexpr uint32_t encodedSizeAt() {
  using V = typename AccessorValue<decltype(kGet)>::Value;
  if constexpr (kEncodesValue<V>) {
    constexpr uint32_t n = encodedSizeOf<V>();
    return n <= sizeof(uint64_t) ? n : 0;
  } else {
    return 0;
  }
}
template <auto kGet>
constexpr auto encodeAtHookOf() -> void (*)(Entity const&, uint8_t*) {
  if constexpr (encodedSizeAt<kGet>() != 0) {
    return &encodeAtHook<kGet>;
  } else {
    return nullptr;
  }
}

template <auto kGet, auto kSet>
bool decodeSetHook(Entity& e, NboAttrLog::In& in) {
  using Info = AccessorValue<decltype(kGet)>;
  typename Info::Value const v = ValueTraits<typename Info::Value>::decode(in);
  if (in.remaining() != 0) return false;
  (static_cast<typename Info::Class&>(e).*kSet)(v);
  return true;
}
// The setter of a plain settable value told to nobody: the form put back is read before the change,
// so that the setter's own test of it sees none and its notification is left out altogether.
template <auto kGet, auto kSet>
bool decodeSetUntoldHook(Entity& e, NboAttrLog::In& in) {
  using Info = AccessorValue<decltype(kGet)>;
  typename Info::Value const v = ValueTraits<typename Info::Value>::decode(in);
  if (in.remaining() != 0) return false;
  Entity::KivUntold const untold(e);
  (static_cast<typename Info::Class&>(e).*kSet)(v);
  return true;
}
// A settable value's decode hooks; none for a reference (its id is resolved and its type checked).
template <auto kGet, auto kSet, bool kUntold = false>
constexpr auto decodeSetHookOf() -> bool (*)(Entity&, NboAttrLog::In&) {
  using V = typename AccessorValue<decltype(kGet)>::Value;
  if constexpr (!IsPtrOf<V>::value && requires(NboAttrLog::In& in) { ValueTraits<V>::decode(in); }) {
    return kUntold ? &decodeSetUntoldHook<kGet, kSet> : &decodeSetHook<kGet, kSet>;
  } else {
    return nullptr;
  }
}

template <auto kGet>
inline constexpr AttrHooks kGetHooks{.get = &getHook<kGet>,
                                     .encode = encodeHookOf<kGet>(),
                                     .encodeAt = encodeAtHookOf<kGet>(),
                                     .encodedSize = encodedSizeAt<kGet>()};
template <auto kGet, auto kSet>
inline constexpr AttrHooks kSetHooks{.get = &getHook<kGet>,
                                     .set = &setHook<kGet, kSet>,
                                     .encode = encodeHookOf<kGet>(),
                                     .encodeAt = encodeAtHookOf<kGet>(),
                                     .encodedSize = encodedSizeAt<kGet>(),
                                     .decodeSet = decodeSetHookOf<kGet, kSet>()};
template <auto kGet, auto kSet>
inline constexpr AttrHooks kPlainSetHooks{.get = &getHook<kGet>,
                                          .set = &setHook<kGet, kSet>,
                                          .encode = encodeHookOf<kGet>(),
                                          .encodeAt = encodeAtHookOf<kGet>(),
                                          .encodedSize = encodedSizeAt<kGet>(),
                                          .decodeSet = decodeSetHookOf<kGet, kSet>(),
                                          .decodeSetUntold = decodeSetHookOf<kGet, kSet, true>()};

template <class>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
  using Class = C;
  using Member = M;
};

template <class>
struct PatternOf;
template <class P, class C, AttributeId kId, auto kH, Match kM, ReactorCast kC>
struct PatternOf<ChildCollection<P, C, kId, kH, kM, kC>> {
  using Child = C;
  using Key = Name;
};
template <class P, class C, AttributeId kId, auto kH, ReactorCast kC, Match kM>
struct PatternOf<SingleChild<P, C, kId, kH, kC, kM>> {
  using Child = C;
};
template <class P, class M, AttributeId kId, auto kH, MapKind kK, ReactorCast kC>
struct PatternOf<ValueMap<P, M, kId, kH, kK, kC>> {
  using Key = typename M::KeyType;
  using Value = typename M::ValueType;
  static constexpr MapKind kKind = kK;
};

template <auto kMember>
decltype(auto) memberOf(Entity const& e) {
  using M = MemberOf<decltype(kMember)>;
  return (static_cast<typename M::Class const&>(e).*kMember);
}
template <auto kMember>
decltype(auto) memberOf(Entity& e) {
  using M = MemberOf<decltype(kMember)>;
  return (static_cast<typename M::Class&>(e).*kMember);
}
template <auto kMember>
using ClassOf = typename MemberOf<decltype(kMember)>::Class;
template <auto kMember>
using PatternFor = PatternOf<typename MemberOf<decltype(kMember)>::Member>;

template <auto kMember>
bool nextHook(Entity const& e, Bookmark& at, void* keyOut) {
  auto const& map = memberOf<kMember>(e).map();
  auto* m = at.started ? map.after(at.hash, at.serial) : map.first();
  if (!m) return false;
  HashLink const& link = *m;
  at = Bookmark{link.kivHash, link.kivSerial, true};
  using Key = typename PatternFor<kMember>::Key;
  *static_cast<Key*>(keyOut) = m->kivKey();
  return true;
}
template <auto kMember>
uint32_t countHook(Entity const& e) {
  return memberOf<kMember>(e).size();
}

template <class Child, class... T>
struct Instantiate {
  // kAbsent: through the collection's instantiateAbsent (the name known absent).
  template <auto kMember, bool kAbsent = false>
  static Ptr<Entity> run(Entity& e, Name const& name, void const* const* args) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      auto& member = memberOf<kMember>(e);
      auto& parent = static_cast<ClassOf<kMember>&>(e);
      if constexpr (kAbsent) {
        return Ptr<Entity>(member.instantiateAbsent(parent, name, argFrom<T>(args[I])...).ptr());
      } else {
        return Ptr<Entity>(member.instantiate(parent, name, argFrom<T>(args[I])...).ptr());
      }
    }
    (std::index_sequence_for<T...>{});
  }
};
template <class Child, class... T>
Instantiate<Child, T...> instantiateFor(CtorSignature<T...> const*);

template <auto kMember, bool kAbsent = false>
Ptr<Entity> instantiateHook(Entity& e, Name const& name, void const* const* args) {
  using Child = typename PatternFor<kMember>::Child;
  using Sig = decltype(signatureOf<Child>());
  using I = decltype(instantiateFor<Child>(static_cast<Sig const*>(nullptr)));
  return I::template run<kMember, kAbsent>(e, name, args);
}

// The collection's step for a name known absent, where it has one.
template <auto kMember>
constexpr auto instantiateAbsentHookOf() -> Ptr<Entity> (*)(Entity&, Name const&, void const* const*) {
  using Collection = std::remove_cvref_t<decltype(memberOf<kMember>(std::declval<Entity&>()))>;
  if constexpr (requires { Collection::kInstantiatesAbsent; }) {
    return &instantiateHook<kMember, true>;
  } else {
    return nullptr;
  }
}

template <auto kMember>
bool findChildHook(Entity const& e, void const* key, void* out) {
  auto const& c = memberOf<kMember>(e);
  auto child = c.lookup(static_cast<ClassOf<kMember> const&>(e), *static_cast<Name const*>(key));
  *static_cast<Ptr<Entity>*>(out) = Ptr<Entity>(child.ptr());
  return static_cast<bool>(child);
}
template <auto kMember>
void delChildHook(Entity& e, void const* key) {
  memberOf<kMember>(e).del(static_cast<ClassOf<kMember>&>(e), *static_cast<Name const*>(key));
}

template <auto kMember>
uint32_t versionHook(Entity const& e) {
  return memberOf<kMember>(e).map().version();
}
template <auto kMember>
using MapOf = std::remove_cvref_t<decltype(memberOf<kMember>(std::declval<Entity const&>()).map())>;
template <auto kMember>
HashMapGeneric const* hashMapHook(Entity const& e) {
  return &memberOf<kMember>(e).map().generic();
}
template <auto kMember>
PtrInterface const* linkObjectHook(HashLink const* l) {
  return MapOf<kMember>::memberOf(l);
}
template <auto kMember>
void linkKeyHook(HashLink const* l, void* keyOut) {
  using Key = typename PatternFor<kMember>::Key;
  *static_cast<Key*>(keyOut) = MapOf<kMember>::memberOf(l)->kivKey();
}
template <auto kMember>
HashLink const* startAtHook(Entity const& e, void const* key, int32_t* bucket) {
  using Key = typename PatternFor<kMember>::Key;
  auto const* m = memberOf<kMember>(e).map().startAtHash(*static_cast<Key const*>(key), bucket);
  return m ? MapOf<kMember>::linkOf(m) : nullptr;
}
template <auto kMember>
void linkChildHook(HashLink const* l, void* out) {
  *static_cast<Ptr<Entity>*>(out) = Ptr<Entity>(MapOf<kMember>::memberOf(l));
}
template <auto kMember>
void linkValueHook(HashLink const* l, void* out) {
  storeOut(out, MapOf<kMember>::memberOf(l)->value);
}
template <auto kMember>
bool takeChildHook(Entity& e, void const* key, void* out) {
  auto removed = memberOf<kMember>(e).del(static_cast<ClassOf<kMember>&>(e), *static_cast<Name const*>(key));
  *static_cast<Ptr<Entity>*>(out) = Ptr<Entity>(removed.ptr());
  return static_cast<bool>(removed);
}

template <auto kMember>
inline constexpr AttrHooks kCollectionHooksPlain{nullptr,
                                                 nullptr,
                                                 &findChildHook<kMember>,
                                                 &nextHook<kMember>,
                                                 &countHook<kMember>,
                                                 &instantiateHook<kMember>,
                                                 nullptr,
                                                 &delChildHook<kMember>,
                                                 nullptr,
                                                 &versionHook<kMember>,
                                                 &takeChildHook<kMember>,
                                                 &hashMapHook<kMember>,
                                                 &linkObjectHook<kMember>,
                                                 &linkKeyHook<kMember>,
                                                 &linkChildHook<kMember>,
                                                 &startAtHook<kMember>};
template <auto kMember>
inline constexpr AttrHooks kCollectionHooks = [] {
  AttrHooks h = kCollectionHooksPlain<kMember>;
  h.instantiateAbsent = instantiateAbsentHookOf<kMember>();
  return h;
}();

template <auto kMember>
void getChildHook(Entity const& e, void* out) {
  auto child = memberOf<kMember>(e).get(static_cast<ClassOf<kMember> const&>(e));
  *static_cast<Ptr<Entity>*>(out) = Ptr<Entity>(child.ptr());
}
template <auto kMember>
void delSingleHook(Entity& e, void const*) {
  memberOf<kMember>(e).del(static_cast<ClassOf<kMember>&>(e));
}
template <auto kMember>
bool takeSingleHook(Entity& e, void const*, void* out) {
  auto removed = memberOf<kMember>(e).del(static_cast<ClassOf<kMember>&>(e));
  *static_cast<Ptr<Entity>*>(out) = Ptr<Entity>(removed.ptr());
  return static_cast<bool>(removed);
}
template <auto kMember>
inline constexpr AttrHooks kSingleChildHooks{&getChildHook<kMember>,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             &instantiateHook<kMember>,
                                             nullptr,
                                             &delSingleHook<kMember>,
                                             nullptr,
                                             nullptr,
                                             &takeSingleHook<kMember>};

template <auto kMember>
bool findValueHook(Entity const& e, void const* key, void* out) {
  using P = PatternFor<kMember>;
  auto const& map = memberOf<kMember>(e);
  e.kivAccessCountInc();
  auto* m = map.map().find(*static_cast<typename P::Key const*>(key));
  if (!m) return false;
  storeOut(out, m->value);
  return true;
}

// kSet is null to file a value under the key given, or the type's own setter of a map whose
// members are filed under a key the value carries (the setter then takes the value alone).
template <auto kMember, auto kSet>
bool setAtHook(Entity& e, void const* key, void const* value) {
  using P = PatternFor<kMember>;
  using V = typename P::Value;
  using K = typename P::Key;
  K const& k = *static_cast<K const*>(key);
  if constexpr (IsPtrOf<V>::value) {
    bool ok;
    V v = entityAs<typename IsPtrOf<V>::Target>(*static_cast<Ptr<Entity> const*>(value), ok);
    if (!ok) return false;
    memberOf<kMember>(e).set(static_cast<ClassOf<kMember>&>(e), k, v);
  } else if constexpr (!std::is_null_pointer_v<decltype(kSet)>) {
    V const& v = *static_cast<V const*>(value);
    if (!(kivKeyOf(v) == k)) return false;  // the key the value is filed under, found beside V
    (static_cast<ClassOf<kMember>&>(e).*kSet)(v);
  } else {
    memberOf<kMember>(e).set(static_cast<ClassOf<kMember>&>(e), k, *static_cast<V const*>(value));
  }
  return true;
}
template <auto kMember>
void delValueHook(Entity& e, void const* key) {
  using P = PatternFor<kMember>;
  memberOf<kMember>(e).del(static_cast<ClassOf<kMember>&>(e), *static_cast<typename P::Key const*>(key));
}
template <auto kMember>
bool takeValueHook(Entity& e, void const* key, void* out) {
  using P = PatternFor<kMember>;
  auto const& k = *static_cast<typename P::Key const*>(key);
  bool const present = memberOf<kMember>(e).map().find(k) != nullptr;
  storeOut(out, memberOf<kMember>(e).del(static_cast<ClassOf<kMember>&>(e), k));
  return present;
}
template <auto kMember>
void valueKeyHook(void const* value, void* keyOut) {
  using P = PatternFor<kMember>;
  *static_cast<typename P::Key*>(keyOut) = kivKeyOf(*static_cast<typename P::Value const*>(value));
}
template <auto kMember, auto kSet>
constexpr auto valueKeyOf() -> void (*)(void const*, void*) {
  if constexpr (std::is_null_pointer_v<decltype(kSet)> || IsPtrOf<typename PatternFor<kMember>::Value>::value) {
    return nullptr;
  } else {
    return &valueKeyHook<kMember>;
  }
}
template <auto kMember, auto kSet>
inline constexpr AttrHooks kMapHooks{nullptr,
                                     nullptr,
                                     &findValueHook<kMember>,
                                     &nextHook<kMember>,
                                     &countHook<kMember>,
                                     nullptr,
                                     &setAtHook<kMember, kSet>,
                                     &delValueHook<kMember>,
                                     nullptr,
                                     &versionHook<kMember>,
                                     &takeValueHook<kMember>,
                                     &hashMapHook<kMember>,
                                     &linkObjectHook<kMember>,
                                     &linkKeyHook<kMember>,
                                     &linkValueHook<kMember>,
                                     &startAtHook<kMember>,
                                     nullptr,
                                     valueKeyOf<kMember, kSet>()};

template <class>
struct ActionOf;
template <class C, class A>
struct ActionOf<void (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
};

template <auto kAct>
void invokeHook(Entity& e, void const* value) {
  using Info = ActionOf<decltype(kAct)>;
  (static_cast<typename Info::Class&>(e).*kAct)(*static_cast<typename Info::Arg const*>(value));
}
template <auto kAct>
inline constexpr AttrHooks kActionHooks{nullptr, nullptr, nullptr, nullptr,          nullptr,
                                        nullptr, nullptr, nullptr, &invokeHook<kAct>};

template <auto kValue>
void staticGetHook(Entity const&, void* out) {
  if constexpr (std::is_function_v<std::remove_pointer_t<decltype(kValue)>>) {
    storeOut(out, kValue());
  } else {
    storeOut(out, *kValue);
  }
}
template <auto kValue>
inline constexpr AttrHooks kStaticHooks{
    &staticGetHook<kValue>, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

template <class V>
constexpr RegistryFlags refFlags(RegistryFlags f) {
  if constexpr (IsPtrOf<V>::value) f.w0 |= flags::kEntityPointer;
  return f;
}

template <class V>
constexpr bool constTargetOf() {
  if constexpr (IsPtrOf<V>::value) {
    return std::is_const_v<typename V::element_type>;
  } else {
    return false;
  }
}

template <class V>
constexpr AttrForm valueForm() {
  return IsPtrOf<V>::value ? AttrForm::kReference : AttrForm::kValue;
}

}  // namespace detail

// ---- rows -----------------------------------------------------------------------------------

// A read-only constructor parameter.
template <auto kGet>
constexpr AttrRow ctorParam(AttributeId id, char const* name) {
  using V = typename detail::AccessorValue<decltype(kGet)>::Value;
  return {id,
          name,
          detail::valueForm<V>(),
          Definition::kPlain,
          typeGetterOf<V>(),
          nullptr,
          codecPtrOf<V>(),
          nullptr,
          detail::refFlags<V>(flags::kCtorParam),
          {},
          nullptr,
          &detail::kGetHooks<kGet>,
          nullptr,
          detail::constTargetOf<V>()};
}

// A settable value or reference.
template <auto kGet, auto kSet>
constexpr AttrRow settable(AttributeId id, char const* name) {
  using V = typename detail::AccessorValue<decltype(kGet)>::Value;
  AttrRow r = ctorParam<kGet>(id, name).withFlags(detail::refFlags<V>(flags::kSettable));
  r.hooks = &detail::kSetHooks<kGet, kSet>;
  r.followed = true;
  return r;
}
// The same, whose setter is Kiv::setAttribute alone (a generated one that no subclass overrides):
// stores the value, counts the change, tells the reactors, and runs no code of its own.
template <auto kGet, auto kSet>
constexpr AttrRow plainSettable(AttributeId id, char const* name) {
  AttrRow r = settable<kGet, kSet>(id, name);
  r.hooks = &detail::kPlainSetHooks<kGet, kSet>;
  return r;
}
// A constructor parameter that is settable too.
template <auto kGet, auto kSet>
constexpr AttrRow ctorSettable(AttributeId id, char const* name) {
  using V = typename detail::AccessorValue<decltype(kGet)>::Value;
  return settable<kGet, kSet>(id, name).withFlags(detail::refFlags<V>(flags::kCtorSettable));
}
// Read-only state of the entity (an implementation's).
template <auto kGet>
constexpr AttrRow readOnly(AttributeId id, char const* name) {
  using V = typename detail::AccessorValue<decltype(kGet)>::Value;
  return ctorParam<kGet>(id, name).withFlags(detail::refFlags<V>(flags::kReadOnly));
}
// A named constant with its reader.
template <auto kGet>
constexpr AttrRow constant(AttributeId id, char const* name) {
  AttrRow r = ctorParam<kGet>(id, name).withFlags(flags::kConstant);
  r.kind = AttrForm::kConstant;
  return r;
}
// A constant held in a static member, *kValue, or returned by a static member function kValue().
template <auto kValue>
constexpr AttrRow staticConstant(AttributeId id, char const* name) {
  using V = std::remove_cvref_t<decltype([] {
    if constexpr (std::is_function_v<std::remove_pointer_t<decltype(kValue)>>) {
      return kValue();
    } else {
      return *kValue;
    }
  }())>;
  return {id,
          name,
          AttrForm::kConstant,
          Definition::kPlain,
          typeGetterOf<V>(),
          nullptr,
          codecPtrOf<V>(),
          nullptr,
          flags::kConstant,
          {},
          nullptr,
          &detail::kStaticHooks<kValue>};
}
// A row the registry knows and no hook acts on (the runtime's own state, say).
constexpr AttrRow plain(AttributeId id, char const* name, AttrForm kind, TypeGetter valueType, RegistryFlags f) {
  return {id, name, kind, Definition::kPlain, valueType, nullptr, nullptr, nullptr, f};
}
// An operation defined through the type's attribute scope with its parameters.
constexpr AttrRow scopeProcedure(AttributeId id, char const* name, TypeGetter result, RegistryFlags f,
                                 std::span<CtorArg const> params) {
  return {id, name, AttrForm::kProcedure, Definition::kScopeProcedure, result, nullptr, nullptr, nullptr, f, params};
}
// A constant of type T read by nothing (an enumerator, a value type's constant).
template <class T>
constexpr AttrRow constantOf(AttributeId id, char const* name, RegistryFlags f) {
  return {id, name, AttrForm::kConstant, Definition::kPlain, typeGetterOf<T>(), nullptr, codecPtrOf<T>(), nullptr, f};
}

// The single child held by kMember (a Kiv::SingleChild).
template <auto kMember>
constexpr AttrRow singleChild(AttributeId id, char const* name) {
  using Child = typename detail::PatternFor<kMember>::Child;
  AttrRow r{id,
            name,
            AttrForm::kSingleChild,
            Definition::kScope,
            &Child::_fwkType,
            nullptr,
            nullptr,
            nullptr,
            flags::kSingleChild,
            ctorArgSpanOf<Child>(),
            nullptr,
            &detail::kSingleChildHooks<kMember>};
  r.followed = true;
  return r;
}

// A single child that the class holds in its own way, read through its accessor kGet (a child
// that is not an entity, a presence reactor, gets no hooks).
template <auto kGet>
constexpr AttrRow singleChildOf(AttributeId id, char const* name) {
  using V = typename detail::AccessorValue<decltype(kGet)>::Value;
  using Child = typename IsPtrOf<V>::Target;
  AttrHooks const* hooks = nullptr;
  if constexpr (std::is_base_of_v<Entity, Child>) hooks = &detail::kGetHooks<kGet>;
  AttrRow r{id,      name,    AttrForm::kSingleChild, Definition::kScope,     &Child::_fwkType, nullptr,
            nullptr, nullptr, flags::kSingleChild,    ctorArgSpanOf<Child>(), nullptr,          hooks};
  r.followed = true;
  return r;
}

// The keyed child collection held by kMember (a Kiv::ChildCollection), keyed by "name".
template <auto kMember>
constexpr AttrRow collection(AttributeId id, char const* name) {
  using Child = typename detail::PatternFor<kMember>::Child;
  AttrRow r{id,
            name,
            AttrForm::kCollection,
            Definition::kScope,
            &Child::_fwkType,
            &Name::_fwkType,
            nullptr,
            &codecOf<Name>,
            flags::kCollection,
            ctorArgSpanOf<Child>(),
            "name",
            &detail::kCollectionHooks<kMember>};
  r.followed = true;
  return r;
}

// The value map or reference map held by kMember (a Kiv::ValueMap). kSet: see setAtHook.
template <auto kMember, auto kSet = nullptr>
constexpr AttrRow map(AttributeId id, char const* name) {
  using P = detail::PatternFor<kMember>;
  using V = typename P::Value;
  using K = typename P::Key;
  bool const refs = P::kKind == MapKind::kReferences;
  AttrRow r{id,
            name,
            refs ? AttrForm::kReferenceMap : AttrForm::kValueMap,
            Definition::kPlain,
            typeGetterOf<V>(),
            typeGetterOf<K>(),
            codecPtrOf<V>(),
            codecPtrOf<K>(),
            refs ? flags::kReferenceMap : flags::kValueMap,
            {},
            nullptr,
            &detail::kMapHooks<kMember, kSet>};
  r.followed = true;
  return r;
}

// An operation exposed as an attribute, with the type of its result.
template <class T = void*>
constexpr AttrRow procedure(AttributeId id, char const* name, TypeGetter result = typeGetterOf<T>()) {
  return {id, name, AttrForm::kProcedure, Definition::kPlain, result, nullptr, nullptr, nullptr, flags::kProcedure};
}
namespace detail {
template <class>
struct ProcedureOf;
template <class C, class R>
struct ProcedureOf<R (C::*)()> {
  using Class = C;
  using Result = R;
};
template <auto kProc>
void callHook(PtrInterface& o, void* out) {
  using Info = ProcedureOf<decltype(kProc)>;
  auto& c = dynamic_cast<typename Info::Class&>(o);
  if constexpr (std::is_void_v<typename Info::Result>) {
    (c.*kProc)();
  } else {
    typename Info::Result r = (c.*kProc)();
    if (out) *static_cast<typename Info::Result*>(out) = r;
  }
}
template <auto kProc>
inline constexpr AttrHooks kCallHooks{nullptr, nullptr, nullptr, nullptr, nullptr,         nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr,         nullptr,
                                      nullptr, nullptr, nullptr, nullptr, &callHook<kProc>};
}  // namespace detail

// An operation exposed as an attribute that kProc, a member function without arguments, performs;
// result is the type of what it returns (U1, say), void* for nothing.
template <auto kProc>
constexpr AttrRow procedureOf(AttributeId id, char const* name, TypeGetter result = &Builtin<void*>::_fwkType) {
  AttrRow r = procedure(id, name, result);
  r.hooks = &detail::kCallHooks<kProc>;
  return r;
}

// An action: written, nothing stored; kAct performs it.
template <auto kAct>
constexpr AttrRow action(AttributeId id, char const* name) {
  using A = typename detail::ActionOf<decltype(kAct)>::Arg;
  return {id,
          name,
          AttrForm::kAction,
          Definition::kPlain,
          typeGetterOf<A>(),
          nullptr,
          codecPtrOf<A>(),
          nullptr,
          flags::kAction,
          {},
          nullptr,
          &detail::kActionHooks<kAct>};
}

// The standard rows every type with an attribute-log facet, or with a key, registers.
constexpr AttrRow hasAttrLogInterfaceRow() {
  return {154,
          "kivHasAttrLogInterface",
          AttrForm::kProcedure,
          Definition::kPlain,
          &Builtin<bool>::_fwkType,
          nullptr,
          nullptr,
          nullptr,
          flags::kHasAttrLogInterface};
}
constexpr AttrRow keyRow() {
  return {0,       "fwkKey",       AttrForm::kValue, Definition::kPlain, &Name::_fwkType,
          nullptr, &codecOf<Name>, nullptr,          flags::kKey};
}
// A nested type, registered where the row stands.
template <class T>
constexpr AttrRow nestedType() {
  return {
      0,       nullptr, AttrForm::kNestedType, Definition::kPlain, nullptr, nullptr, nullptr, nullptr, {0, 0, 0}, {},
      nullptr, nullptr, &kTableOf<T>};
}

// ---- type objects listing their own attributes ----------------------------------------------

namespace detail {
template <class E>
constexpr auto attributeDefs() {
  constexpr auto& rows = kDescriptionOf<E>.rows;
  constexpr std::size_t n = [] {
    std::size_t k = 0;
    for (AttrRow const& r : kDescriptionOf<E>.rows) k += r.kind != AttrForm::kNestedType;
    return k;
  }();
  std::array<AttributeDef, n> out{};
  std::size_t i = 0;
  for (AttrRow const& r : rows) {
    if (r.kind != AttrForm::kNestedType) out[i++] = AttributeDef{r.id, r.name, registryKindOf(r)};
  }
  return out;
}
}  // namespace detail

// The attributes of E as a type object made by its own library lists them (KivType's list
// constructor): number, name and the kind the row's flag words read as.
template <class E>
inline constexpr auto kAttributeDefsOf = detail::attributeDefs<E>();

// A type object of such a type (of class T, a KivType), named and based as its table says.
namespace detail {
inline KivType const* typeOrNull(TypeGetter getter) { return getter ? getter() : nullptr; }
}  // namespace detail

template <class E, class T = KivType>
T* typeFromTable() {
  TypeTable const& t = tableOf<E>();
  T* type = new T(t.name, std::span<AttributeDef const>(kAttributeDefsOf<E>), detail::typeOrNull(t.base));
  type->codecIs(t.codec);
  type->tableIs(&t);
  return type;
}

// ---- the common entity base ------------------------------------------------------------------

namespace detail {
constexpr bool hasRow(std::span<AttrRow const> rows, AttributeId id) {
  for (AttrRow const& r : rows) {
    if (r.id == id && r.kind != AttrForm::kNestedType) return true;
  }
  return false;
}
}  // namespace detail

// What every described entity type repeats, written once: its type object, the zero-references
// notification of its reactors, whether it has an attribute-log facet (its table has the row
// "kivHasAttrLogInterface") and its key in a parent's collection (its name).
//
//   class FlashRate : public Kiv::EntityOf<FlashRate>, public Kiv::HashLink { ... };
template <class Self, class Base = Entity>
class EntityOf : public Base {
 public:
  using Base::Base;
  KivType const* fwkType() const override { return Self::_fwkType(); }
  void zeroReferencesIs(bool) override {
    notifyZeroReferences<typename Self::NotifieeConst>(static_cast<Self const&>(*this));
  }
  bool kivHasAttrLogInterface() const override {
    constexpr bool kHas = detail::hasRow(tableOf<Self>().attrs, 154);
    return kHas;
  }
  Name const& kivKey() const { return this->kivName(); }
};

}  // namespace Kiv
