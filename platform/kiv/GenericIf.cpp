// Reflective handles: the runtime's bases, boxes, argument lists and walks.
#include <hwmox/platform/kiv/GenericIf.h>

namespace Kiv {

// ---- throwers ---------------------------------------------------------------------------------

void GenericIf::throwConstException(char const* text) { throw ConstException(String8(text)); }
void GenericIf::throwBadIndexAttrException(char const* text) { throw BadIndexAttrException(String8(text)); }
void GenericIf::throwTypeException(char const* text) { throw TypeException(String8(text)); }
void GenericIf::throwOpNotSupportedException(char const* text, AttributeOp::OpId op, bool flag) {
  throw OpNotSupportedException(String8(text), op, flag);
}
void GenericIf::throwUnknownArgException(char const* text) { throw UnknownArgException(String8(text)); }
void GenericIf::throwUnknownAttrException(char const* text) { throw UnknownAttrException(String8(text)); }

char const* typeShortName(KivType const* t) {
  // The short name is the tail of the full name, so it ends where the name's text does.
  return t ? t->shortName().data() : "Kiv::GenericIf";
}

// ---- GenericIf ----------------------------------------------------------------------------------

GenericIf::~GenericIf() = default;

void* GenericIf::voidPtrIs(Ptr<KivType const> const&) const { throwTypeException(typeShortName(type())); }

String8 GenericIf::attributeString(AttributeId id) const {
  // An empty result covers both a handle without a type object and whatever the type answers with
  // empty text; GenericIfEntity takes it as the sign to ask the entity type instead.
  KivType const* t = type();
  return t ? t->attributeString(id) : String8();
}

AttributeId GenericIf::attributeId(String8 name) const { throwUnknownAttrException(name.c_str()); }

Ptr<GenericIf> GenericIf::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const&, Ptr<GenericIf> const&) {
  // This comes first so that a const handle answers code 128 or 129 with ConstException even for
  // an attribute nobody knows; codes below 128 go on to UnknownAttrException.
  constCheck(op);
  throwUnknownAttrException(typeShortName(type()));
}

void GenericIf::kivDoZombieReactors(bool marked) {
  if (marked == kivMarkedForDeletion()) return;
  kivMarkedForDeletionIs(marked);
}

GenericIf::AttributeIteratorConst GenericIf::attributeIteratorConst(AttributeId id) const {
  return AttributeIteratorConst(Ptr<GenericIf const>(this), id, nullptr);
}

GenericIf::AttributeIteratorConst GenericIf::attributeIteratorKeyConst(AttributeId id,
                                                                       Ptr<GenericIf const> const&) const {
  return AttributeIteratorConst(Ptr<GenericIf const>(this), id, nullptr);
}

Ptr<GenericIf> GenericIf::attributeIterator_iterObj(AttributeIteratorConst const&) { return nullptr; }

Ptr<GenericIf const> GenericIf::attributeIterator_iterObj(AttributeIteratorConst const& it) const {
  // The cast selects the overload that is not const. Without it this function would call itself
  // without end.
  return const_cast<GenericIf*>(this)->attributeIterator_iterObj(it);
}

void GenericIf::attributeIterator_iterInc(AttributeIteratorConst const&) const {}

Ptr<GenericIf const> GenericIf::attributeIterator_iterKey(AttributeIteratorConst const&) const { return nullptr; }

void* GenericIf::attributeIterator_iterClone(AttributeIteratorConst const&) const { return nullptr; }

bool GenericIf::attributeIterator_nonNull(AttributeIteratorConst const&) const { return false; }

// The base hands out null states, so clearing is enough here. A handle whose iterators carry an
// allocated state has to free it in its own override.
void GenericIf::attributeIterator_iterDel(AttributeIteratorConst const& it) const { it.stateIs(nullptr); }

GenericIf::AttributeIteratorConst GenericIf::attributeIterator(AttributeId id) { return attributeIteratorConst(id); }

GenericIf::AttributeIteratorConst GenericIf::attributeIteratorKey(AttributeId id, Ptr<GenericIf const> const& key) {
  return attributeIteratorKeyConst(id, key);
}

void GenericIf::onAttribute(AttributeId id) {
  if (reactors_.empty()) return;
  // Over a copy: a reactor may connect or disconnect reactors while it is told. The handle holds
  // itself meanwhile: a reactor may drop the last reference to it.
  Ptr<GenericIf> const self(this);
  // The copy also fixes who hears this change: a reactor disconnected during the round is still
  // told and stays alive until the copy goes, while one connected during the round waits for the
  // next change.
  std::vector<Ptr<AttributeReactor>> const told = reactors_;
  for (Ptr<AttributeReactor> const& r : told) r->onAttribute(*this, id, nullptr);
}

void GenericIf::onAttribute(AttributeId id, Ptr<GenericIf const>& key) {
  if (reactors_.empty()) return;
  Ptr<GenericIf> const self(this);
  std::vector<Ptr<AttributeReactor>> const told = reactors_;
  for (Ptr<AttributeReactor> const& r : told) r->onAttribute(*this, id, key.ptr());
}

void GenericIf::attributeReactorIs(Ptr<AttributeReactor> const& reactor) {
  if (!reactor) return;
  for (Ptr<AttributeReactor> const& r : reactors_) {
    // Connecting the same reactor twice keeps one entry, so it hears each change once and a single
    // attributeReactorDel disconnects it.
    if (r == reactor) return;
  }
  reactors_.push_back(reactor);
}

void GenericIf::attributeReactorDel(AttributeReactor const* reactor) {
  for (auto r = reactors_.begin(); r != reactors_.end(); ++r) {
    if (r->ptr() == reactor) {
      // Erasing invalidates the loop's iterator, so the search ends here; attributeReactorIs lets
      // no reactor in twice, so nothing further could match.
      reactors_.erase(r);
      return;
    }
  }
}

// ---- value boxes --------------------------------------------------------------------------------

Value_::Value_(KivType const* t, void const* value, bool isConst)
    : GenericIf(isConst), type_(t), codec_(*t->codec()), slot_(inline_) {
  // A value of at most 32 bytes with ordinary alignment stays in inline_, so a double needs no
  // second allocation, while a 40-byte value gets its own storage. Whether slot_ points at inline_
  // is the only record of that choice, and the destructor relies on it.
  if (codec_.size > kInline || codec_.align > alignof(std::max_align_t)) {
    slot_ = ::operator new(codec_.size, std::align_val_t(codec_.align));
  }
  try {
    codec_.construct(slot_);
    if (value) codec_.copy(slot_, value);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so separate storage has
    // to be released here.
    if (slot_ != inline_) ::operator delete(slot_, std::align_val_t(codec_.align));
    throw;
  }
}

Value_::~Value_() {
  codec_.destroy(slot_);
  if (slot_ != inline_) ::operator delete(slot_, std::align_val_t(codec_.align));
}

Ptr<GenericIf> Value_::box(KivType const* t, void const* value, bool isConst) {
  // The constructor dereferences the codec in its initializer list, so a missing type or codec has
  // to be refused before it is called.
  if (!t || !t->codec()) throwTypeException(typeShortName(t));
  Ptr<GenericIf> h(new Value_(t, value, isConst));
  h->hasNotificationActiveIs(true);
  return h;
}

void* Value_::voidPtrIs(Ptr<KivType const> const& t) const {
  // Callers such as unbox cast the returned pointer without a further check, so this comparison is
  // what keeps a value from being read as another type.
  if (!t || t.ptr() != type_) throwTypeException(typeShortName(type_));
  return slot_;
}

Ptr<GenericIf> Value_::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& key,
                                   Ptr<GenericIf> const& value) {
  constCheck(op);
  if (op.attributeId == 0 && op.opId == AttributeOp::kEqual) {
    if (!key) throwTypeException("kivOpArg");
    // The key is unboxed as this box's own type, so a key of another type raises TypeException
    // instead of comparing as unequal: a bool box given a double box as key throws.
    bool const equal = codec_.equal(key->voidPtrIs(type_), slot_);
    // The qualifier is needed: inside the class a plain box finds the static member Value_::box,
    // which takes the type first.
    return Kiv::box(equal, Builtin<bool>::_fwkType(), isConst());
  }
  return GenericIf::attributeOp(op, key, value);
}

String8 Value_::strRep() const { return codec_.text(slot_); }

void Value_::valIs(void const* value) { codec_.copy(slot_, value); }

// ---- argument lists -----------------------------------------------------------------------------

KivType const* GenericIf::List::_fwkType() {
  // The address of this object is the type's identity, which voidPtrIs compares, so it is made
  // once. It is never deleted and stays valid for handles that are used late in the process.
  static KivType const* const t = new KivType(Name("Kiv::GenericIf::List"), nullptr, nullptr, {});
  return t;
}

Ptr<GenericIf::List_> GenericIf::List_::listIs(std::initializer_list<Ptr<GenericIf>> items) {
  return listIs(List(items));
}

Ptr<GenericIf::List_> GenericIf::List_::listIs(List const& list) {
  Ptr<List_> h(new List_(list));
  h->hasNotificationActiveIs(true);
  return h;
}

void* GenericIf::List_::voidPtrIs(Ptr<KivType const> const& t) const {
  if (t.ptr() != List::_fwkType()) throwTypeException("Kiv::GenericIf::List_");
  return const_cast<List*>(&list_);
}

GenericIf::List GenericIf::List_::argumentsOf(GenericIf const* h) {
  if (!h || !dynamic_cast<List_ const*>(h)) throwTypeException("Kiv::GenericIf::List_");
  return *static_cast<List const*>(h->voidPtrIs(List::_fwkType()));
}

// ---- iterators ----------------------------------------------------------------------------------

GenericIf::AttributeIteratorConst::AttributeIteratorConst(AttributeIteratorConst const& o)
    : handle_(o.handle_), id_(o.id_), state_(nullptr) {
  // The handle is given the source iterator, since its state is the one to copy; this iterator's
  // is still null. Sharing the pointer instead would make both destructors free it.
  if (handle_ && o.state_) state_ = handle_->attributeIterator_iterClone(o);
}

GenericIf::AttributeIteratorConst::~AttributeIteratorConst() {
  // The handle does the freeing because only it knows what the state is. handle_ is destroyed
  // after this body, so the handle is still alive for the call.
  if (handle_ && state_) handle_->attributeIterator_iterDel(*this);
}

// ---- handles of counted objects and entities ----------------------------------------------------

void GenericIfPtrInterface::notifierIs(Ptr<PtrInterface const> const& object) {
  if (object.ptr() == object_.ptr()) return;
  object_ = Ptr<PtrInterface>(const_cast<PtrInterface*>(object.ptr()));
}

Ptr<GenericIf> GenericIfPtrInterface::baseGenericIf() const {
  KivType const* t = type();
  KivType const* base = t ? t->base() : nullptr;
  if (!base) return nullptr;
  return base->genericIf_(object_.ptr(), isConst());
}

void GenericIfEntity::notifierIs(Ptr<PtrInterface const> const& object) {
  // Anything that is not an entity counts as none.
  Entity const* e = dynamic_cast<Entity const*>(object.ptr());
  // kivEntity() casts the held object statically, so only an Entity or null may be stored; the
  // dynamic_cast above ensures that.
  GenericIfPtrInterface::notifierIs(Ptr<PtrInterface const>(e));
}

Entity& GenericIfEntity::requireEntity() const {
  Entity* e = kivEntity();
  if (!e) throwTypeException(typeShortName(type()));
  return *e;
}

String8 GenericIfEntity::attributeString(AttributeId id) const {
  String8 own = GenericIf::attributeString(id);
  // The handle's own type is asked first and the common entity attributes second, so text the own
  // type gives for a number wins.
  return own.empty() ? Entity::_fwkType()->attributeString(id) : own;
}

AttributeId GenericIfEntity::attributeId(String8 name) const {
  // Here the common entity names come first, the reverse of attributeString. A name found there
  // returns at once; any other reaches the base, which throws.
  if (KivAttr const* a = Entity::_fwkType()->attribute(name)) return a->id();
  return GenericIf::attributeId(std::move(name));
}

namespace {
constexpr AttributeId kName = 130;
constexpr AttributeId kParent = 131;
constexpr AttributeId kParentAttrId = 132;
constexpr AttributeId kHasAttrLogInterface = 154;

char const* entityAttrName(AttributeId id) {
  switch (id) {
    case kName:
      return "name";
    case kParent:
      return "parent";
    case kParentAttrId:
      return "parentAttrId";
    // The one caller lets only the four numbers above through, so the default stands for 154.
    default:
      return "kivHasAttrLogInterface";
  }
}
}  // namespace

Ptr<GenericIf> GenericIfEntity::attributeOp(AttributeOp const& op, Ptr<GenericIf const> const& key,
                                            Ptr<GenericIf> const& value) {
  constCheck(op);
  AttributeId const id = op.attributeId;
  if (id != kName && id != kParent && id != kParentAttrId && id != kHasAttrLogInterface) {
    return GenericIf::attributeOp(op, key, value);
  }
  char const* const name = entityAttrName(id);
  if (id == kHasAttrLogInterface) {
    // A procedure without arguments: code 0, an empty argument list in the key slot.
    if (op.opId != AttributeOp::kGet) throwOpNotSupportedException(name, op.opId, false);
    // The key must be a real argument list, even though an empty one: a null key raises
    // TypeException in argumentsOf, and a list with one argument raises UnknownArgException.
    if (!List_::argumentsOf(key.ptr()).empty()) throwUnknownArgException(name);
    bool const has = requireEntity().kivHasAttrLogInterface();
    return box(has, Builtin<bool>::_fwkType(), isConst());
  }
  // The request is judged before the entity is looked for, and the key before the code: code 1 on
  // name with a key raises BadIndexAttrException, without a key OpNotSupportedException, both even
  // when the handle holds no entity.
  if (key) throwBadIndexAttrException(name);
  if (op.opId != AttributeOp::kGet) throwOpNotSupportedException(name, op.opId, false);
  Entity& e = requireEntity();
  switch (id) {
    case kName:
      return box(e.kivName(), Name::_fwkType(), isConst());
    case kParent:
      // An entity without a parent gives a null handle, not an error.
      return KivType::genericIf(e.parent().ptr(), isConst());
    default:
      // box passes only the value's address, so the value must have exactly the type that the type
      // object describes; the cast makes it so.
      return box(static_cast<uint32_t>(e.parentAttrId()), Builtin<unsigned int>::_fwkType(), isConst());
  }
}

String8 GenericIfEntity::strRep() const {
  Entity const* e = kivEntity();
  return e ? e->fullName() : String8();
}

// ---- type objects -------------------------------------------------------------------------------

KivType const* PtrInterface::_fwkType() {
  static KivType const* const t = new KivType(Name("Kiv::PtrInterface"), nullptr, nullptr, {});
  return t;
}

KivType const* PtrInterface::NotifieeConst::_fwkType() {
  static KivType const* const t = new KivType(Name("Kiv::PtrInterface::NotifieeConst"), nullptr, nullptr, {});
  return t;
}

// A type with a codec boxes its values and reads them from text; the others hand out nothing.
Ptr<GenericIf> KivType::genericIf(void const* value, bool isConst) const {
  return codec_ ? Value_::box(this, value, isConst) : nullptr;
}
Ptr<GenericIf> KivType::genericIf(GenericIf const*, bool) const { return nullptr; }
Ptr<GenericIf> KivType::genericIf(String8 const& text, bool isConst) const {
  if (!codec_ || !codec_->read) return nullptr;
  ValueSlot slot(*codec_);
  // The text is converted in a temporary slot and then copied into a box, so a conversion that
  // throws does so before any box exists.
  codec_->read(text, slot.get());
  return Value_::box(this, slot.get(), isConst);
}
Ptr<GenericIf> KivType::genericIf_(PtrInterface*, bool) const { return nullptr; }

Ptr<GenericIf> KivType::genericIf(PtrInterface* object, bool isConst) {
  if (!object) return nullptr;
  // The object's virtual fwkType() picks the type, so an entity reached through a base pointer
  // still gets the handle of its actual class.
  KivType const* t = object->fwkType();
  return t ? t->genericIf_(object, isConst) : nullptr;
}

Ptr<GenericIf const> KivType::genericIf(PtrInterface const* object) {
  // The cast only fits the parameter: the handle is made const, and constCheck then refuses the
  // modifying codes.
  return genericIf(const_cast<PtrInterface*>(object), true);
}

// ---- walks --------------------------------------------------------------------------------------

void HashWalk::currentIs(HashLink const* l) {
  link_ = l;
  // The count keeps the link readable after its member leaves the map. The assignment may also
  // drop the last count on the previous member, so inc() finds the successor before calling this.
  held_ = l ? Ptr<PtrInterface const>(objectOf_(l)) : nullptr;
}

HashWalk* HashWalk::first(HashMapGeneric const* map, PtrInterface const* owner, ObjectOf objectOf) {
  auto* w = new HashWalk();
  // A null map still yields a state, never a null pointer; its link_ is null, so nonNull() is
  // false and inc() returns at once.
  if (!map) return w;
  w->map_ = map;
  w->objectOf_ = objectOf;
  w->owner_ = owner;
  w->stamp_ = map->version();
  int32_t bucket = -1;
  w->currentIs(map->findNextG(nullptr, &bucket));
  w->bucket_ = bucket;
  return w;
}

HashWalk* HashWalk::at(HashMapGeneric const* map, PtrInterface const* owner, ObjectOf objectOf, HashLink const* found,
                       int32_t bucket) {
  auto* w = new HashWalk();
  if (!map) return w;
  w->map_ = map;
  w->objectOf_ = objectOf;
  w->owner_ = owner;
  // An equal stamp makes inc() rely on bucket_, so the map's version is taken only with a bucket
  // the table has. With 8 buckets, 7 qualifies, while -1 and 8 leave the stamp 0.
  w->stamp_ = bucket >= 0 && static_cast<uint32_t>(bucket) < map->bucketCount() ? map->version() : 0;
  w->bucket_ = bucket;
  w->currentIs(found);
  return w;
}

void HashWalk::inc() {
  // An ended walk stays ended: stepping it neither dereferences nothing nor starts over.
  if (!link_) return;
  HashLink const* next;
  // Equal versions mean that the chain and bucket_ still describe the map, so the next link can be
  // followed directly. After a change the current member may have left its chain or the table may
  // differ, so the successor is searched for anew.
  if (stamp_ == map_->version()) {
    next = link_->kivNextInBucket;
    // At the end of a chain the search goes on in later buckets and moves bucket_ along with it.
    if (!next) next = map_->findNextBucket(&bucket_);
  } else {
    next = map_->findNextG(link_, &bucket_);
    // Catching up makes the following step cheap again: with stamp 5 and version 7 this step
    // searches, and the next follows the chain if the version is still 7.
    stamp_ = map_->version();
  }
  currentIs(next);
}

}  // namespace Kiv
