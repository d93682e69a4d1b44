// Type objects and attribute descriptors.
#include <hwmox/platform/kiv/Type.h>

#include <algorithm>
#include <new>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/Text.h>

namespace Kiv {

// ---- KivAttr ------------------------------------------------------------------------------------

KivAttr::KivAttr(Name name, AttributeId id, KivType const* owner, KivType const* valueType, KivType const* keyType,
                 AttrFlags const& flags, KivAttrIntrospectionFlags introspectionFlags)
    : name_(std::move(name)),
      id_(id),
      owner_(owner),
      valueType_(valueType),
      keyType_(keyType),
      flags_(flags),
      introspectionFlags_(introspectionFlags) {}

// The attribute is built by placement new in storage from lastingAllocate, so a plain delete must
// not be run on it. The lasting reference is taken before the first Ptr exists, so no later Ptr
// release can be the one that ends the object.
Ptr<KivAttr> KivAttr::lasting(Name name, AttributeId id, KivType const* owner, KivType const* valueType,
                              KivType const* keyType, AttrFlags const& flags,
                              KivAttrIntrospectionFlags introspectionFlags) {
  void* mem = detail::lastingAllocate(sizeof(KivAttr), alignof(KivAttr));
  auto* a = ::new (mem) KivAttr(std::move(name), id, owner, valueType, keyType, flags, introspectionFlags);
  a->referencesLeak();
  return Ptr<KivAttr>(a);
}

KivAttr::AttrFlags KivAttr::flagsOf(AttrKind kind) {
  auto words = [](RegistryFlags const& f) { return AttrFlags{f.w0, f.w1}; };
  switch (kind) {
    case AttrKind::kConstructor:
      return words(flags::kCtorParam);
    case AttrKind::kSettable:
      return words(flags::kSettable);
    case AttrKind::kCtorSettable:
      return words(flags::kCtorSettable);
    case AttrKind::kSingleChild:
      return words(flags::kSingleChild);
    case AttrKind::kCollection:
      return words(flags::kCollection);
    case AttrKind::kValueMap:
      return words(flags::kValueMap);
    case AttrKind::kReferenceMap:
      return words(flags::kReferenceMap);
    case AttrKind::kAction:
      return words(flags::kAction);
    case AttrKind::kConstant:
      return words(flags::kConstant);
    case AttrKind::kReadOnly:
      return words(flags::kReadOnly);
    case AttrKind::kProcedure:
      return words(flags::kProcedure);
  }
  // Reached only with a value outside the cases above; the switch has no default, so compilers can
  // warn when a new kind is left out.
  return {};
}

// Name, number, types and flags pass through the constructor and only the owner changes. The
// fields below are set after construction, so a new field of that sort must be copied here too or
// inherited attributes lose it.
Ptr<KivAttr> KivAttr::cloneForType(Ptr<KivType> const& owner) const {
  Ptr<KivAttr> copy = lasting(name_, id_, owner.ptr(), valueType_, keyType_, flags_, introspectionFlags_);
  copy->argNames_ = argNames_;
  copy->argTypes_ = argTypes_;
  copy->keyAttr_ = keyAttr_;
  copy->keyAttrName_ = keyAttrName_;
  copy->keyOption_ = keyOption_;
  copy->attrKind_ = attrKind_;
  return copy;
}

// A plain attribute holds no other attributes, so lookup and deletion find nothing and definition
// raises. KivTypeAttr answers the same three calls for a type.
Ptr<KivAttr const> KivAttr::attr(Name const&) const { return nullptr; }

Ptr<KivAttr> KivAttr::attrDel(Name const&) { return nullptr; }

Ptr<KivAttr> KivAttr::attrIs(Name const& name, Ptr<KivType> const&, KivAttr const*, KivAttr const*, AttrFlags const&,
                             AttributeId) {
  throwInternalException("attribute " + name + " defined on " + name_ + ", which is no attribute scope");
}

// ---- the attribute index ----------------------------------------------------------------------

namespace detail {

namespace {
// The product wraps at 32 bits and callers mask it to the table size. The multiplier is odd, so
// numbers that differ in their low bits start at different slots: with 32 slots, 130 starts at 2
// and 131 at 19.
std::size_t idHash(AttributeId id) { return static_cast<uint32_t>(id) * 2654435761u; }
}  // namespace

// Linear probing: returns the slot holding an attribute with the same key, or the first free slot
// where it belongs. The table must be non-empty, have a power-of-two size for the mask to work,
// and keep a free slot, or the loop would not end.
std::size_t AttrIndex::slotOf(KivAttr const* attr) const {
  std::size_t const mask = slots_.size() - 1;
  std::size_t i = (key_ == Key::kName ? attr->name().hash() : idHash(attr->id())) & mask;
  while (KivAttr* held = slots_[i]) {
    bool const same = key_ == Key::kName ? held->name() == attr->name() : held->id() == attr->id();
    if (same) break;
    i = (i + 1) & mask;
  }
  return i;
}

// The new table is in place and the count is zero before the entries go back through put. Each
// must be placed afresh, because its starting slot depends on the table size.
void AttrIndex::grow(std::size_t size) {
  std::vector<KivAttr*> old(size, nullptr);
  old.swap(slots_);
  used_ = 0;
  for (KivAttr* a : old) {
    if (a) put(a);
  }
}

// Keeps the table at most half full. With 32 slots, the 17th entry gives (16 + 1) * 2 = 34 > 32
// and doubles the table to 64. An attribute with a key already present replaces the old pointer
// and leaves the count alone.
void AttrIndex::put(KivAttr* attr) {
  if ((used_ + 1) * 2 > slots_.size()) grow(slots_.empty() ? 32 : slots_.size() * 2);
  std::size_t const i = slotOf(attr);
  if (!slots_[i]) ++used_;
  slots_[i] = attr;
}

// Here n is the total expected, not an addition. For n = 100 the size goes 32, 64, 128, 256, the
// first that is not below 200. The table is not made smaller.
void AttrIndex::reserve(std::size_t n) {
  std::size_t size = slots_.empty() ? 32 : slots_.size();
  while (n * 2 > size) size *= 2;
  if (size != slots_.size()) grow(size);
}

// The size stays, so refilling needs no allocation. Entries are not removed singly: an emptied
// slot would end the probe early for keys placed behind it.
void AttrIndex::clear() {
  std::fill(slots_.begin(), slots_.end(), nullptr);
  used_ = 0;
}

// The hash must be the one Name::hash gives for the same text, since put placed the entry by it.
// Comparing hashes first spares most text comparisons.
KivAttr* AttrIndex::find(std::string_view name, uint32_t hash) const {
  if (slots_.empty()) return nullptr;
  std::size_t const mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    KivAttr* a = slots_[i];
    // A free slot ends the search and returns null; put leaves at least half the slots free, so
    // one is reached.
    if (!a || (a->name().hash() == hash && a->name().view() == name)) return a;
  }
}

KivAttr* AttrIndex::find(AttributeId id) const {
  if (slots_.empty()) return nullptr;
  std::size_t const mask = slots_.size() - 1;
  for (std::size_t i = idHash(id) & mask;; i = (i + 1) & mask) {
    KivAttr* a = slots_[i];
    if (!a || a->id() == id) return a;
  }
}

}  // namespace detail

// ---- KivTypeAttr --------------------------------------------------------------------------------

KivTypeAttr::KivTypeAttr(KivType* type) : KivAttr(type->name(), 0, type, type, nullptr, {}, 0), type_(type) {}

Ptr<KivAttr const> KivTypeAttr::attr(Name const& name) const { return Ptr<KivAttr const>(type_->attribute(name)); }

// The Ptr is taken before removal so that the attribute can still be handed back to the caller. An
// unknown name returns null and changes nothing.
Ptr<KivAttr> KivTypeAttr::attrDel(Name const& name) {
  KivAttr* found = type_->byName_.find(name.view(), name.hash());
  if (!found) return nullptr;
  Ptr<KivAttr> held(found);
  type_->remove(held.ptr());
  return held;
}

Ptr<KivAttr> KivTypeAttr::attrIs(Name const& name, Ptr<KivType> const& valueType, KivAttr const* keyAttr,
                                 KivAttr const*, AttrFlags const& flags, AttributeId id) {
  Ptr<KivAttr> a = lasting(name, id, type_, valueType.ptr(), nullptr, flags, 0);
  a->keyAttr_ = keyAttr;
  // The scope holds it from here on; the queue once the caller enqueues it.
  attrDel(name);
  // Indexing must follow attrDel. Done earlier, the lookup there would find the new attribute and
  // remove it in place of the old one.
  type_->index(a.ptr());
  type_->scopeOnly_.push_back(a);
  return a;
}

// ---- KivType ------------------------------------------------------------------------------------

KivType::KivType(Name const& name, KivType const* scope, KivType const* base, KivTypeFlags const& flags)
    : name_(name), scope_(scope), base_(base), flags_(flags) {
  // The KivTypeAttr constructor reads this type's name, so it can run only once name_ is set.
  typeAttr_ = new KivTypeAttr(this);
  // The constructors that delegate here go on to wrap `this` in temporary Ptrs; with the lasting
  // reference already taken, their release does not end a type still under construction.
  referencesLeak();
}

KivType::KivType(String8 const& name, std::initializer_list<AttributeDef> attributes, KivType const* base)
    : KivType(name, std::span<AttributeDef const>(attributes.begin(), attributes.size()), base) {}

KivType::KivType(String8 const& name, std::span<AttributeDef const> attributes, KivType const* base)
    : KivType(Name(name), nullptr, base) {
  // As a registration would: the base's attributes first, then the own ones.
  if (base) {
    // Cloning makes this type the owner and puts the inherited names in its own index, which
    // matters because lookup by name does not walk the bases.
    for (Ptr<KivAttr> const& a : base->attributeQ()) attributeQEnq(a->cloneForType(Ptr<KivType>(this)));
  }
  for (AttributeDef const& d : attributes) {
    Ptr<KivAttr> a = KivAttr::lasting(Name::lasting(d.name), d.id, this, nullptr, nullptr, KivAttr::flagsOf(d.kind),
                                      d.kind == AttrKind::kProcedure ? KivAttr::kProcedureKind : 0);
    // A definition with an inherited name replaces the clone and so moves to the end of the queue.
    attributeQEnq(a);
  }
}

// For "Kiv::Entity::NotifieeConst" the last "::" is at 11, so the text from 13 on,
// "NotifieeConst", is returned; a name without "::" comes back whole. The view points into name_
// and must not outlive the type.
std::string_view KivType::shortName() const {
  std::string_view const n = name_.view();
  std::size_t const at = n.rfind("::");
  return at == std::string_view::npos ? n : n.substr(at + 2);
}

KivAttr const* KivType::attribute(Name const& name) const { return byName_.find(name.view(), name.hash()); }

KivAttr const* KivType::attribute(String8 const& name) const { return byName_.find(name.view(), name.hash()); }

// Relies on textHash agreeing with Name::hash for equal text; if they differed, names that are
// present would be missed.
KivAttr const* KivType::attribute(std::string_view name) const { return byName_.find(name, textHash(name)); }

// Number 0 marks an attribute without a number, and index keeps those out of byId_. The nearest
// type wins, so a redeclared number hides the base's.
KivAttr const* KivType::attribute(AttributeId id) const {
  if (id == 0) return nullptr;
  for (KivType const* t = this; t; t = t->base_) {
    if (KivAttr const* a = t->byId_.find(id)) return a;
  }
  return nullptr;
}

// An unknown number and an action both give the empty string.
String8 KivType::attributeString(AttributeId id) const {
  KivAttr const* a = attribute(id);
  return a && a->kind() != AttrKind::kAction ? String8(a->name()) : String8();
}

void KivType::attributeQEnq(Ptr<KivAttr> const& attr) {
  if (!attr) throwInternalException("null attribute enqueued on " + name_);
  KivAttr* const same = byName_.find(attr->name().view(), attr->name().hash());
  if (same == attr.ptr()) {
    // Made by the scope for this queue: it moves over from the scope's own list; otherwise it is
    // enqueued already.
    for (auto s = scopeOnly_.begin(); s != scopeOnly_.end(); ++s) {
      if (s->ptr() == same) {
        // attrIs has indexed it already, so only the list that holds it changes. The erase
        // invalidates the iterator, hence the return straight after.
        scopeOnly_.erase(s);
        attributeQ_.push_back(attr);
        return;
      }
    }
    return;
  }
  // An attribute of the same name and number (an inherited one declared again) gives up both its
  // index slots to the new one, which takes them over as it is indexed: only a change of number
  // makes the indexes again.
  if (same) remove(same, same->id() != attr->id());
  attributeQ_.push_back(attr);
  // After a removal without reindexing, the slots still point at the old attribute, and slotOf
  // reads its name and number to match them. The old object must therefore still be alive here.
  index(attr.ptr());
}

void KivType::attributeQReserve(std::size_t n) {
  attributeQ_.reserve(n);
  byName_.reserve(n);
  byId_.reserve(n);
}

void KivType::index(KivAttr* attr) {
  byName_.put(attr);
  // Unnumbered attributes would otherwise share the one key 0 and displace each other.
  if (attr->id() != 0) byId_.put(attr);
}

// With reindex false the indexes keep pointing at the removed attribute, so the caller must at
// once index a replacement with the same name and number.
void KivType::remove(KivAttr const* attr, bool reindex) {
  auto drop = [attr](std::vector<Ptr<KivAttr>>& list) {
    for (auto q = list.begin(); q != list.end(); ++q) {
      if (q->ptr() == attr) {
        list.erase(q);
        return;
      }
    }
  };
  Ptr<KivAttr const> const keep(attr);  // the caller's attribute outlives its removal
  drop(attributeQ_);
  drop(scopeOnly_);
  if (!reindex) return;
  // Rare (a definition replacing another): the indexes are made again from what is held, in order,
  // so another attribute of the same number answers for it now.
  byName_.clear();
  byId_.clear();
  // A later put wins a shared key, so the order of the queue, then the scope's own list, decides
  // which attribute answers for a number.
  for (Ptr<KivAttr> const& a : attributeQ_) index(a.ptr());
  for (Ptr<KivAttr> const& a : scopeOnly_) index(a.ptr());
}

void KivType::childAttrLogIs(Ptr<KivAttr const> const&, Ptr<PtrInterface> const&, Ptr<NboAttrLog::Out> const&) const {}

Ptr<Entity> KivType::newEntity(Name const&, Dir*) const {
  throwInternalException(name_ + " entities cannot be created by name");
}

Ptr<Entity> KivType::newEntity(Ptr<NboAttrLog::In> const&, PtrInterface::NotifieeConst::Kiv_BitSet, unsigned int,
                               PtrInterface*) const {
  throwInternalException(name_ + " entities cannot be created from an attribute log");
}

// An entity whose fwkType is null gives the empty string.
String8 Entity::attributeString(AttributeId id) const {
  KivType const* t = fwkType();
  return t ? t->attributeString(id) : String8();
}

// ---- the runtime's own type objects ---------------------------------------------------------------

namespace {

// Makes a type with no scope, base or attributes. Each call allocates a new object, so callers
// keep the result in a function-local static to have one identity per type.
KivType const* plainType(char const* name, ValueCodec const* codec = nullptr) {
  KivType* t = new KivType(Name(name), nullptr, nullptr, {});
  t->codecIs(codec);
  return t;
}

}  // namespace

// The static is built on first use, once even with several threads, so other static initialisers
// can call this without depending on initialisation order across files.
template <>
KivType const* Builtin<bool>::_fwkType() {
  static KivType const* const t = plainType("bool", &codecOf<bool>);
  return t;
}
template <>
KivType const* Builtin<unsigned char>::_fwkType() {
  static KivType const* const t = plainType("U8", &codecOf<unsigned char>);
  return t;
}
template <>
KivType const* Builtin<unsigned short>::_fwkType() {
  static KivType const* const t = plainType("U16", &codecOf<unsigned short>);
  return t;
}
template <>
KivType const* Builtin<unsigned int>::_fwkType() {
  static KivType const* const t = plainType("U32", &codecOf<unsigned int>);
  return t;
}
template <>
KivType const* Builtin<unsigned long long>::_fwkType() {
  static KivType const* const t = plainType("U64", &codecOf<unsigned long long>);
  return t;
}
template <>
KivType const* Builtin<int>::_fwkType() {
  static KivType const* const t = plainType("I32", &codecOf<int>);
  return t;
}
template <>
KivType const* Builtin<double>::_fwkType() {
  static KivType const* const t = plainType("double", &codecOf<double>);
  return t;
}
template <>
KivType const* Builtin<void*>::_fwkType() {
  static KivType const* const t = plainType("void*");
  return t;
}
template <>
KivType const* Builtin<String8>::_fwkType() {
  // Forwards instead of making its own, so both routes give the same type object and comparing
  // pointers works.
  return String8::_fwkType();
}

KivType const* String8::_fwkType() {
  static KivType const* const t = plainType("Kiv::String", &codecOf<String8>);
  return t;
}

KivType const* Name::_fwkType() {
  static KivType const* const t = plainType("Kiv::Name", &codecOf<Name>);
  return t;
}

KivType const* U1::_fwkType() {
  // Shares the bool codec but is a type object distinct from that of Builtin<bool>.
  static KivType const* const t = plainType("Kiv::U1", &codecOf<bool>);
  return t;
}

KivType const* ActivityConfig::_fwkType() {
  static KivType const* const t = plainType("Kiv::ActivityConfig");
  return t;
}

// What every entity type inherits: its name, its place under its parent and the attribute-log
// hooks. Numbered by the runtime's own depth (1), 154 for the log-interface hook, which every type
// with an attribute-log facet declares again.
KivType const* Entity::_fwkType() {
  static KivType const* const t =
      new KivType("Kiv::Entity", {
                                     {130, "name", AttrKind::kConstructor},
                                     {131, "parent", AttrKind::kReadOnly},
                                     {132, "parentAttrId", AttrKind::kReadOnly},
                                     {154, "kivHasAttrLogInterface", AttrKind::kProcedure},
                                     {155, "kivNboAttrLogSaForMsgChannel", AttrKind::kProcedure},
                                 });
  return t;
}

// What every entity reactor inherits: the name of its notifier.
KivType const* Entity::NotifieeConst::_fwkType() {
  // No base is passed, so the attributes of Entity are not cloned in; this name is a separate
  // attribute with its own number.
  static KivType const* const t = new KivType("Kiv::Entity::NotifieeConst", {
                                                                                {133, "name", AttrKind::kReadOnly},
                                                                            });
  return t;
}

}  // namespace Kiv
