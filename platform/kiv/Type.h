// Type objects and attribute descriptors: one type object per entity, reactor and value type, made
// on first use and kept for the life of the process, and one descriptor per attribute of a type.
//
// A type object knows its full name, its base type, its kind flags, its size, its constructor
// parameters and, once its schema has been registered (Registry.h), its attribute queue: copies of
// every attribute of its base type first, then its own attributes in registration order. The same
// attributes are found by name through the type's attribute scope (typeAttr()) and by number
// through attribute(id), which also asks the base types.
//
//   Kiv::KivType const* t = Hardware::Mox::FlashRate::_fwkType();
//   Kiv::KivAttr const* rate = t->attribute("rate");      // by name, null when none
//   rate->id();                                            // 259
//   rate->valueType() == Kiv::Builtin<double>::_fwkType(); // true
//   t->attributeString(259);                               // "rate"
//
// Type objects made by the runtime and the neighbouring layers may list their attributes right in
// their constructor (AttributeDef); the library's own types get theirs from their registration.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <hwmox/platform/kiv/Deferral.h>
#include <hwmox/platform/kiv/Entity.h>
#include <hwmox/platform/kiv/String.h>

namespace Kiv {

class Dir;
class GenericIf;
struct ValueCodec;
namespace NboAttrLog {
class In;
class Out;
}  // namespace NboAttrLog

// What an attribute is, as the registry reads it from the attribute's flag words; the generic
// facets go by it.
enum class AttrKind : uint8_t {
  kConstructor,   // read-only constructor parameter
  kSettable,      // settable value or reference
  kCtorSettable,  // constructor parameter that is also settable
  kSingleChild,
  kCollection,  // keyed child collection
  kValueMap,
  kReferenceMap,
  kAction,  // written, nothing stored
  kConstant,
  kReadOnly,   // read-only state (an implementation's, a key)
  kProcedure,  // an operation exposed as an attribute
};

// The flag words of an attribute as the registry takes them, with its introspection flags, and
// the words of each kind of attribute (the bits the registry reads are named on KivAttr).
struct RegistryFlags {
  uint32_t w0;
  uint32_t w1;
  uint32_t introspection;
};
namespace flags {
inline constexpr RegistryFlags kCtorParam{0x00220109, 0x40000400, 0x2};
inline constexpr RegistryFlags kSettable{0x00220143, 0x01000400, 0x2};
inline constexpr RegistryFlags kCtorSettable{0x00220149, 0x01000400, 0x2};
inline constexpr RegistryFlags kReadOnly{0x00220141, 0x00000400, 0x2};
inline constexpr RegistryFlags kConstant{0x00220001, 0x40000410, 0x0};
inline constexpr RegistryFlags kEnumerator{0x00020001, 0x40200400, 0x0};
inline constexpr RegistryFlags kSingleChild{0x08220143, 0x11000400, 0x0};
inline constexpr RegistryFlags kCollection{0x09a20143, 0x11000400, 0x0};
inline constexpr RegistryFlags kValueMap{0x01a20143, 0x01000400, 0x2};
inline constexpr RegistryFlags kReferenceMap{0x09a20143, 0x01000400, 0x2};
inline constexpr RegistryFlags kProcedure{0x00020001, 0x00000400, 0x8};
inline constexpr RegistryFlags kAction{0x00020002, 0x00000000, 0x0};
inline constexpr RegistryFlags kHasAttrLogInterface{0x00022001, 0x00000400, 0x8};
inline constexpr RegistryFlags kKey{0x00200001, 0x00000400, 0x0};
// The bit that marks a reference (or a map or child of entities) in the first word.
inline constexpr uint32_t kEntityPointer = 0x08000000;

// Words that a few rows carry instead of their maker's (AttrRow::withFlags), each told by how it
// differs from a maker's words. The bits KivAttr names: w0 0x1 readable, 0x8 constructor
// parameter, 0x40 settable, 0x800000 keyed, 0x8000000 entity pointer; w1 0x1000000 logged,
// 0x10000000 instantiating. The others are carried as given.
//
// The transceiver configuration's settable references: a settable reference's words (kSettable
// with kEntityPointer) with 0x2000 added to w0.
inline constexpr RegistryFlags kXcvrReference{0x08222143, 0x01000400, 0x2};
// Keyed collections whose members take no constructor arguments, without introspection flags:
// of values (kValueMap's words) and of entities (kReferenceMap's words).
inline constexpr RegistryFlags kNoArgsValueCollection{0x01a20143, 0x01000400, 0x0};
inline constexpr RegistryFlags kNoArgsEntityCollection{0x09a20143, 0x01000400, 0x0};
// The single children of an implementation type, instantiating and not logged (an implementation
// has no attribute log): its ham, a read-only reference's w0 (kReadOnly with kEntityPointer), and
// its presence reactor, a settable reference's w0 (0x2 added).
inline constexpr RegistryFlags kImplChild{0x08220141, 0x10000400, 0x0};
inline constexpr RegistryFlags kImplReactorChild{0x08220143, 0x10000400, 0x0};
// The same for a GPO implementation, whose rows lack the settable bit 0x40: its ham, its presence
// reactor (0x2 added), and its bit (kReadOnly's words less 0x40).
inline constexpr RegistryFlags kGpoImplChild{0x08220101, 0x10000400, 0x0};
inline constexpr RegistryFlags kGpoImplReactorChild{0x08220103, 0x10000400, 0x0};
inline constexpr RegistryFlags kGpoImplValue{0x00220101, 0x00000400, 0x2};
// A bit of a stored word that its owner reads and writes in place (MoxStatus's soft, watchdog and
// power in its reset cause): readable and writable (0x2, 0x4), never logged on its own.
inline constexpr RegistryFlags kStoredBit{0x00220007, 0x00000400, 0x0};
// The rows of a value type made of a word (the reset cause): its bits (kStoredBit's words, with
// 0x400000 in w1 and the introspection flags), its whole word (a readable constructor value,
// 0x0022010d), the hash, and its constants, named (0x40000000 in w1) or the runtime's own.
inline constexpr RegistryFlags kValueBit{0x00220007, 0x00400400, 0x2};
inline constexpr RegistryFlags kValueWord{0x0022010d, 0x00000400, 0x2};
inline constexpr RegistryFlags kValueHash{0x00200001, 0x00000400, 0x0};
inline constexpr RegistryFlags kValueNamedConstant{0x00000001, 0x40400010, 0x0};
inline constexpr RegistryFlags kValueConstant{0x00000001, 0x00400010, 0x0};
// The rows of a presence reactor (a reactor, not an entity): its activity (an entity pointer read
// alone), its input (a readable reference), its name, its implementation (kCtorParam's words with
// kEntityPointer) and its scope procedures (readable only).
inline constexpr RegistryFlags kReactorActivity{0x08000001, 0x00000400, 0x0};
inline constexpr RegistryFlags kReactorInput{0x08220001, 0x00000400, 0x0};
inline constexpr RegistryFlags kReactorName{0x00220001, 0x00000400, 0x0};
inline constexpr RegistryFlags kReactorImpl{0x08220109, 0x40000400, 0x2};
inline constexpr RegistryFlags kScopeProcedure{0x00000001, 0x00000400, 0x0};
}  // namespace flags

// An attribute listed in a type object's constructor.
struct AttributeDef {
  AttributeId id;
  char const* name;
  AttrKind kind;
};

// The registration state of one schema source, shared by its registration function and by the type
// objects of its types. done is the run-at-most-once flag; failed marks a run that raised after it
// had set done, so that its types can tell they were never (fully) registered.
struct SchemaSource {
  char const* name;
  void (*registration)();
  bool done = false;
  bool failed = false;
};

class KivType;
class KivTypeAttr;
struct TypeTable;

// The descriptor of one attribute of one type.
class KivAttr : public PtrInterface {
 public:
  struct AttrFlags {
    uint32_t w0 = 0;
    uint32_t w1 = 0;
    friend bool operator==(AttrFlags const&, AttrFlags const&) = default;
  };
  using KivAttrIntrospectionFlags = uint32_t;

  // Values of attrKind() set on the attributes defined through a scope; 0 for the others.
  static constexpr uint32_t kSingleChildKind = 0x2;
  static constexpr uint32_t kProcedureKind = 0x8;
  static constexpr uint32_t kKeyedCollectionKind = 0x22;

  // Bits of the first flag word that the registry reads; the rest are carried as given.
  static constexpr uint32_t kReadable = 0x1;  // clear on actions
  static constexpr uint32_t kCtorParam = 0x8;
  static constexpr uint32_t kSettableBit = 0x40;
  static constexpr uint32_t kKeyed = 0x800000;
  static constexpr uint32_t kEntityPointer = 0x8000000;
  // Bits of the second word.
  static constexpr uint32_t kConstantBit = 0x10;
  static constexpr uint32_t kLogged = 0x1000000;
  static constexpr uint32_t kInstantiating = 0x10000000;
  static constexpr uint32_t kFixed = 0x40000000;  // constructor parameters and constants

  KivAttr(Name name, AttributeId id, KivType const* owner, KivType const* valueType, KivType const* keyType,
          AttrFlags const& flags, KivAttrIntrospectionFlags introspectionFlags);
  KivAttr(KivAttr const&) = delete;
  KivAttr& operator=(KivAttr const&) = delete;
  // The same descriptor kept until the process ends, in the lasting arena (detail::lastingAllocate):
  // what a registration makes costs no allocation of its own, and its last reference never goes.
  static Ptr<KivAttr> lasting(Name name, AttributeId id, KivType const* owner, KivType const* valueType,
                              KivType const* keyType, AttrFlags const& flags,
                              KivAttrIntrospectionFlags introspectionFlags);

  Name const& name() const { return name_; }
  AttributeId id() const { return id_; }
  KivType const* owner() const { return owner_; }
  KivType const* valueType() const { return valueType_; }
  KivType const* keyType() const { return keyType_; }
  AttrFlags const& flags() const { return flags_; }
  KivAttrIntrospectionFlags introspectionFlags() const { return introspectionFlags_; }
  std::vector<Name> const& constructorArgNames() const { return argNames_; }
  std::vector<Name> const& constructorArgTypes() const { return argTypes_; }
  // The key attribute given when the attribute was defined (a keyed collection's), or null.
  KivAttr const* keyAttr() const { return keyAttr_.ptr(); }
  Name const& keyAttrName() const { return keyAttrName_; }
  bool keyOption() const { return keyOption_; }
  uint32_t attrKind() const { return attrKind_; }
  // What the flags and the kind say the attribute is.
  AttrKind kind() const { return kindOf(flags_, introspectionFlags_, attrKind_); }
  // The same for any flag words, introspection flags and attrKind value.
  static constexpr AttrKind kindOf(AttrFlags const& flags, KivAttrIntrospectionFlags introspection, uint32_t attrKind) {
    uint32_t const w0 = flags.w0;
    uint32_t const w1 = flags.w1;
    if (!(w0 & kReadable)) return AttrKind::kAction;
    if (attrKind == kProcedureKind || (introspection & kProcedureKind)) return AttrKind::kProcedure;
    if (attrKind == kSingleChildKind) return AttrKind::kSingleChild;
    if (attrKind == kKeyedCollectionKind || (w0 & kKeyed)) {
      // Members made by the owner are a collection; held references a reference map.
      if (w1 & kInstantiating) return AttrKind::kCollection;
      return (w0 & kEntityPointer) ? AttrKind::kReferenceMap : AttrKind::kValueMap;
    }
    if (w1 & kInstantiating) return AttrKind::kSingleChild;
    if ((w1 & kConstantBit) || ((w1 & kFixed) && !(w0 & kCtorParam))) return AttrKind::kConstant;
    if (w0 & kCtorParam) return (w0 & kSettableBit) ? AttrKind::kCtorSettable : AttrKind::kConstructor;
    if (w1 & kLogged) return AttrKind::kSettable;
    return AttrKind::kReadOnly;
  }

  virtual void keyTypeIs(KivType const* keyType) { keyType_ = keyType; }
  // Room for n constructor parameters, so that a registration grows the lists once.
  void constructorArgQReserve(std::size_t n) {
    argNames_.reserve(n);
    argTypes_.reserve(n);
  }
  virtual void constructorArgNameQEnq(Name const& name) { argNames_.push_back(name); }
  virtual void constructorArgTypeQEnq(Name const& typeName) { argTypes_.push_back(typeName); }
  virtual void keyAttrNameIs(Name const& name) { keyAttrName_ = name; }
  virtual void keyOptionIs(bool option) { keyOption_ = option; }
  virtual void attrKindIs(uint32_t kind) { attrKind_ = kind; }
  // A copy of this attribute that belongs to owner (the copy of an inherited attribute).
  virtual Ptr<KivAttr> cloneForType(Ptr<KivType> const& owner) const;

  // Scope operations. A scope (KivTypeAttr) holds the attributes of one type by name; a plain
  // descriptor holds none: attr finds nothing, attrDel removes nothing, attrIs raises.
  virtual Ptr<KivAttr const> attr(Name const& name) const;
  virtual Ptr<KivAttr> attrDel(Name const& name);
  virtual Ptr<KivAttr> attrIs(Name const& name, Ptr<KivType> const& valueType, KivAttr const* keyAttr,
                              KivAttr const* reserved, AttrFlags const& flags, AttributeId id);

  // The canonical flag words of an attribute listed by kind (AttributeDef): kind() reads them back
  // as that kind.
  static AttrFlags flagsOf(AttrKind kind);

 private:
  Name name_;
  AttributeId id_;
  KivType const* owner_;
  KivType const* valueType_;
  KivType const* keyType_;
  AttrFlags flags_;
  KivAttrIntrospectionFlags introspectionFlags_;
  std::vector<Name> argNames_;
  std::vector<Name> argTypes_;
  Ptr<KivAttr const> keyAttr_;
  Name keyAttrName_;
  bool keyOption_ = false;
  uint32_t attrKind_ = 0;

  friend class KivTypeAttr;
};

namespace detail {

// The attributes of one type by name or by number: open addressing over a power-of-two table of
// plain pointers (the type's queue holds the attributes), so a lookup is a hash, a probe or two and
// no allocation. An attribute given under a key held already takes its place.
class AttrIndex {
 public:
  enum class Key { kName, kId };
  explicit AttrIndex(Key key) : key_(key) {}
  void put(KivAttr* attr);
  // Room for n attributes without growing again.
  void reserve(std::size_t n);
  void clear();
  KivAttr* find(std::string_view name, uint32_t hash) const;
  KivAttr* find(AttributeId id) const;

 private:
  std::size_t slotOf(KivAttr const* attr) const;
  void grow(std::size_t size);
  Key key_;
  std::vector<KivAttr*> slots_;
  std::size_t used_ = 0;
};

}  // namespace detail

// Type flags, all clear when a type object is made.
struct KivTypeFlags {
  bool isEntity = false;
  bool isValue = false;
  bool isEnumType = false;
  bool hasGenericIfSupport = false;
};

class KivType : public PtrInterface {
 public:
  // name is the type's full name ("Hardware::Mox::FlashRate"); its last component is the short name
  // the registry nests in the open scopes. A type object holds one reference that is never dropped:
  // it lives until the process ends.
  KivType(Name const& name, KivType const* scope, KivType const* base, KivTypeFlags const& flags = {});
  // A type object that lists its attributes itself, after copies of its base type's.
  KivType(String8 const& name, std::initializer_list<AttributeDef> attributes, KivType const* base = nullptr);
  KivType(String8 const& name, std::span<AttributeDef const> attributes, KivType const* base = nullptr);
  KivType(KivType const&) = delete;
  KivType& operator=(KivType const&) = delete;

  Name const& name() const { return name_; }
  std::string_view shortName() const;
  // The name the registry gave the type when its schema was registered; name() until then.
  Name const& fullName() const { return registeredName_.empty() ? name_ : registeredName_; }
  KivType const* scope() const { return scope_; }
  KivType const* base() const { return base_; }
  KivTypeFlags const& flags() const { return flags_; }
  bool isEntity() const { return flags_.isEntity; }
  bool isValue() const { return flags_.isValue; }
  bool isEnumType() const { return flags_.isEnumType; }
  bool hasGenericIfSupport() const { return flags_.hasGenericIfSupport; }
  uint32_t size() const { return size_; }
  std::vector<Name> const& constructorArgNames() const { return argNames_; }
  std::vector<Name> const& constructorArgTypes() const { return argTypes_; }
  KivAttr const* valAttr() const { return valAttr_.ptr(); }
  // How a value of this type is encoded, decoded, written and read as text and compared
  // (Codec.h); null for entity and reactor types.
  ValueCodec const* codec() const { return codec_; }
  // The type's own table (Table.h), the one description of its attributes that registration,
  // creation, handles and stream adapters are driven by; null for the runtime's own types.
  TypeTable const* table() const { return table_; }
  std::vector<Ptr<KivType>> const& derivedTypes() const { return derivedTypeQ_; }
  // The source whose registration describes this type, or null for the runtime's own types.
  SchemaSource const* source() const { return source_; }
  // True when that registration ran and failed: the type's description is missing or partial.
  bool registrationFailed() const { return source_ && source_->failed; }
  // True once the registry has closed the type's scope in a registration.
  bool registered() const { return registered_; }

  // The attribute queue in order: the copies of the base type's attributes, then the own ones.
  std::vector<Ptr<KivAttr>> const& attributeQ() const { return attributeQ_; }
  // The attribute scope, which holds the same attributes by name.
  KivTypeAttr* typeAttr() const { return typeAttr_.ptr(); }
  // By name in this type's scope, null when none.
  KivAttr const* attribute(Name const& name) const;
  // The same for a text that is not a name (a reflective lookup), with the hash it holds already.
  KivAttr const* attribute(String8 const& name) const;
  KivAttr const* attribute(std::string_view name) const;
  KivAttr const* attribute(char const* name) const { return attribute(std::string_view(name)); }
  KivAttr const* attribute(std::string const& name) const { return attribute(std::string_view(name)); }
  // By number, here or in a base type; null when none. 0 numbers no attribute.
  KivAttr const* attribute(AttributeId id) const;
  // The attribute's name, or "" for a number no type of the chain has, for 0, and for an action.
  String8 attributeString(AttributeId id) const;

  // ---- the description, written by the registration --------------------------------------
  void sizeIs(uint32_t size) { size_ = size; }
  void isEntityIs(bool b) { flags_.isEntity = b; }
  void isValueIs(bool b) { flags_.isValue = b; }
  void isEnumTypeIs(bool b) { flags_.isEnumType = b; }
  void hasGenericIfSupportIs(bool b) { flags_.hasGenericIfSupport = b; }
  void constructorArgQReserve(std::size_t n) {
    argNames_.reserve(n);
    argTypes_.reserve(n);
  }
  void constructorArgNameQEnq(Name const& name) { argNames_.push_back(name); }
  void constructorArgTypeQEnq(Name const& typeName) { argTypes_.push_back(typeName); }
  void valAttrIs(KivAttr const* attr) { valAttr_ = attr; }
  void codecIs(ValueCodec const* codec) { codec_ = codec; }
  void tableIs(TypeTable const* table) { table_ = table; }
  // Appends to the attribute queue and enters the attribute in the scope. An attribute of the same
  // name that the type holds already (a copy of an inherited one, say) is taken out first, so each
  // name stands once, where it was defined last.
  void attributeQEnq(Ptr<KivAttr> const& attr);
  // Room for n attributes in the queue and the scope, so that a registration grows them once.
  void attributeQReserve(std::size_t n);
  void derivedTypeQEnq(Ptr<KivType> const& derived) { derivedTypeQ_.push_back(derived); }
  void sourceIs(SchemaSource const* source) { source_ = source; }
  void registeredNameIs(Name const& name) { registeredName_ = name; }
  void registeredIs(bool b) { registered_ = b; }

  // ---- creation by type ------------------------------------------------------------------
  // A new entity of this type from a name alone; the directory is not used. Types that cannot be
  // made so raise InternalException.
  virtual Ptr<Entity> newEntity(Name const& name, Dir* dir = nullptr) const;
  // A new entity of this type from its name and constructor arguments read from the log. Types
  // that cannot be made so raise InternalException. The other arguments are the log reader's.
  virtual Ptr<Entity> newEntity(Ptr<NboAttrLog::In> const& in, PtrInterface::NotifieeConst::Kiv_BitSet bits = 0,
                                unsigned int number = 0, PtrInterface* context = nullptr) const;
  // Has the stream adapter of child's parent on out make (or refresh) the child's adapter there, for
  // the child attribute attr. The runtime's own answer, for a type without children that have an
  // adapter, does nothing.
  virtual void childAttrLogIs(Ptr<KivAttr const> const& attr, Ptr<PtrInterface> const& child,
                              Ptr<NboAttrLog::Out> const& out) const;

  // ---- reflective handles (GenericIf.h) ---------------------------------------------------
  // A box holding a copy of the value at `value` (value types; null: the type's zero value).
  virtual Ptr<GenericIf> genericIf(void const* value, bool isConst) const;
  // True for a value type whose genericIf(void const*, bool) makes a handle of its own, with
  // attributes of its own, rather than the runtime's plain box: an entity's handle hands out its
  // values of that type so.
  virtual bool hasOwnValueHandle() const { return false; }
  // A new object or value built from a reflective argument list (types with a list constructor).
  virtual Ptr<GenericIf> genericIf(GenericIf const* args, bool isConst) const;
  // A handle on the object or value a text denotes.
  virtual Ptr<GenericIf> genericIf(String8 const& text, bool isConst) const;
  // A handle on an existing object of this type (entity, implementation and reactor types).
  virtual Ptr<GenericIf> genericIf_(PtrInterface* object, bool isConst) const;
  // The runtime's own answer to all four: null, no handle of that kind for this type.
  // The handle of an object, made by the object's own type object; null for null.
  static Ptr<GenericIf> genericIf(PtrInterface* object, bool isConst);
  static Ptr<GenericIf const> genericIf(PtrInterface const* object);

  // The runtime's node for a full type name (Registry.h).
  static void typeNodeIs(KivType const* type, Name const& fullName);
  static KivType const* typeNode(std::string_view fullName);

 protected:
  ~KivType() override = default;

 private:
  friend class KivTypeAttr;
  void remove(KivAttr const* attr, bool reindex = true);
  void index(KivAttr* attr);

  Name name_;
  Name registeredName_;
  KivType const* scope_;
  KivType const* base_;
  KivTypeFlags flags_;
  uint32_t size_ = 0;
  std::vector<Name> argNames_;
  std::vector<Name> argTypes_;
  std::vector<Ptr<KivAttr>> attributeQ_;
  std::vector<Ptr<KivAttr>> scopeOnly_;  // made by the scope, not enqueued yet
  detail::AttrIndex byName_{detail::AttrIndex::Key::kName};
  detail::AttrIndex byId_{detail::AttrIndex::Key::kId};
  std::vector<Ptr<KivType>> derivedTypeQ_;
  Ptr<KivAttr const> valAttr_;
  Ptr<KivTypeAttr> typeAttr_;
  SchemaSource const* source_ = nullptr;
  ValueCodec const* codec_ = nullptr;
  TypeTable const* table_ = nullptr;
  bool registered_ = false;
};

// The attribute scope of one type: its attributes by name.
class KivTypeAttr : public KivAttr {
 public:
  explicit KivTypeAttr(KivType* type);
  KivType* type() const { return type_; }

  Ptr<KivAttr const> attr(Name const& name) const override;
  Ptr<KivAttr> attrDel(Name const& name) override;
  // A new attribute of the scope's type under name, in the scope (not yet in the type's queue: the
  // caller completes it and enqueues it). An attribute of that name held so far leaves the scope.
  Ptr<KivAttr> attrIs(Name const& name, Ptr<KivType> const& valueType, KivAttr const* keyAttr, KivAttr const* reserved,
                      AttrFlags const& flags, AttributeId id) override;

 private:
  KivType* type_;
};

// The type objects of the plain values: bool, unsigned char, unsigned short, unsigned int,
// unsigned long long, int, double, void* and Kiv::String8.
template <class T>
struct Builtin {
  static KivType const* _fwkType();
};
template <>
KivType const* Builtin<bool>::_fwkType();
template <>
KivType const* Builtin<unsigned char>::_fwkType();
template <>
KivType const* Builtin<unsigned short>::_fwkType();
template <>
KivType const* Builtin<unsigned int>::_fwkType();
template <>
KivType const* Builtin<unsigned long long>::_fwkType();
template <>
KivType const* Builtin<int>::_fwkType();
template <>
KivType const* Builtin<double>::_fwkType();
template <>
KivType const* Builtin<void*>::_fwkType();
template <>
KivType const* Builtin<String8>::_fwkType();

// A one-bit value (the result of reading one status bit).
struct U1 {
  static KivType const* _fwkType();
};

// A new type object's codec, set as it is made: static KivType const* t = withCodec(new KivType(...), &codecOf<X>).
inline KivType* withCodec(KivType* type, ValueCodec const* codec) {
  type->codecIs(codec);
  return type;
}

// Type objects are written only by their registration, which reaches them through the getters'
// const pointers; no type object is ever made const.
inline KivType* mutableType(KivType const* t) { return const_cast<KivType*>(t); }

}  // namespace Kiv
