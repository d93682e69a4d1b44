// The reflective-handle engine.
#include <hwmox/platform/kiv/HandleEngine.h>

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

namespace Kiv::Reflect {

// ---- the description ------------------------------------------------------------------------------

namespace {

constexpr AttributeId kUnnumbered = 0;              // a row listed without an attribute number
constexpr std::string_view kScopeSeparator = "::";  // between a type's scopes in its full name
constexpr int16_t kNoRow = -1;                      // the index's entry for a number no row has

// The rows that are attributes of the type: numbered, and no nested type.
bool isAttribute(AttrRow const& r) { return r.id != kUnnumbered && r.kind != AttrForm::kNestedType; }

KivType const* valueTypeOrNull(AttrRow const& r) { return r.valueType ? r.valueType() : nullptr; }
KivType const* keyTypeOrNull(AttrRow const& r) { return r.keyType ? r.keyType() : nullptr; }

// The view's kinds that are the handle's as they are.
constexpr std::pair<RowKind, Kind> kSameKinds[] = {
    {RowKind::kConstant, Kind::kConstant},   {RowKind::kCollection, Kind::kCollection},
    {RowKind::kValueMap, Kind::kValueMap},   {RowKind::kReferenceMap, Kind::kReferenceMap},
    {RowKind::kProcedure, Kind::kProcedure}, {RowKind::kAction, Kind::kAction},
};

// The handle's kind of a row its view says is acted on: a value or reference reads only unless the
// view calls it settable, a single child the type does not make is reached read only.
Kind kindOf(RowView const& v) {
  if (v.kind == RowKind::kValue) return v.settable ? Kind::kValue : Kind::kCtorValue;
  if (v.kind == RowKind::kReference) return v.settable ? Kind::kReference : Kind::kCtorReference;
  if (v.kind == RowKind::kSingleChild) return v.instantiates ? Kind::kSingleChild : Kind::kCtorReference;
  for (auto const& [from, to] : kSameKinds) {
    if (from == v.kind) return to;
  }
  assert(false && "a row its view says nothing acts on");
  return Kind::kFollowedOnly;
}

// The row as reflection serves it, from its table's view; false for a row nothing acts on (left
// to the base).
bool handleRowOf(RowView const& v, Row& out) {
  AttrRow const& r = *v.attr;
  if (!isAttribute(r) || v.kind == RowKind::kInert) return false;
  out.view = &v;
  out.attr = &r;
  out.id = r.id;
  out.name = r.name;
  out.kind = kindOf(v);
  if (v.keyed()) out.nullKeyText = r.keyAttrName ? r.keyAttrName : "kiv_index";
  if (v.kind == RowKind::kValue || v.kind == RowKind::kConstant || v.kind == RowKind::kValueMap ||
      v.kind == RowKind::kProcedure) {
    KivType const* t = valueTypeOrNull(r);
    out.ownValueHandle = t && t->codec() && t->hasOwnValueHandle();
  }
  return true;
}

}  // namespace

TypeDesc::TypeDesc(TypeTable const& table, std::initializer_list<TypeTable const*> baseTables,
                   std::initializer_list<KivType const* (*)()> acceptedTypes)
    : shortName(nullptr), type(table.type) {
  for (auto const getter : acceptedTypes) accepted.push_back(getter());
  std::string_view const full(table.name);
  std::size_t const at = full.rfind(kScopeSeparator);
  shortName = at == std::string_view::npos ? table.name : table.name + at + kScopeSeparator.size();
  auto held = [&](AttributeId id) {
    return std::any_of(rows.begin(), rows.end(), [&](Row const& x) { return x.id == id; });
  };
  // A followed row is followed only: served by whoever serves it (the type's special, else the base).
  auto followedOnly = [](RowView const& v) {
    Row row;
    row.view = &v;
    row.attr = v.attr;
    row.id = v.attr->id;
    row.name = v.attr->name;
    row.kind = Kind::kFollowedOnly;
    return row;
  };
  for (AttrRow const& r : table.attrs) {
    Row row;
    if (!isAttribute(r) || held(r.id)) continue;
    RowView const& v = table.view(r);
    if (handleRowOf(v, row)) {
      rows.push_back(row);
    } else if (v.followed) {
      rows.push_back(followedOnly(v));  // a child without hooks, say
    }
  }
  // What a base type's table has that this type's handle follows: served by the base handle.
  for (TypeTable const* base : baseTables) {
    for (AttrRow const& r : base->attrs) {
      if (!isAttribute(r) || held(r.id)) continue;
      if (RowView const& v = base->view(r); v.followed) rows.push_back(followedOnly(v));
    }
  }
  std::sort(rows.begin(), rows.end(), [](Row const& a, Row const& b) { return a.id < b.id; });
  indexRows();
  for (Row& r : rows) {
    if (r.notified() && r.view->keyed()) r.slot = keySlots++;
  }
  if (table.base && table.base() != Entity::_fwkType() && table.base() != Entity::NotifieeConst::_fwkType()) {
    fallback = Fallback::kBaseHandle;
  }
}

Row const* TypeDesc::row(AttributeId id) const {
  // Numbers are dense within a type: one index lookup (built on first use of the rows' span).
  if (!rows.empty() && id >= rows.front().id && id <= rows.back().id) {
    int16_t const i = index_[static_cast<std::size_t>(id - rows.front().id)];
    return i == kNoRow ? nullptr : &rows[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

void TypeDesc::indexRows() {
  index_.clear();
  if (rows.empty()) return;
  // row() finds a number by its distance from the first row's: the rows must ascend, and the
  // index must hold every row's position.
  assert(std::is_sorted(rows.begin(), rows.end(), [](Row const& a, Row const& b) { return a.id < b.id; }) &&
         "a handle's rows in ascending numbers");
  assert(rows.size() <= static_cast<std::size_t>(std::numeric_limits<int16_t>::max()) && "rows past the index");
  index_.assign(static_cast<std::size_t>(rows.back().id - rows.front().id + 1), kNoRow);
  for (std::size_t i = 0; i < rows.size(); ++i)
    index_[static_cast<std::size_t>(rows[i].id - rows.front().id)] = static_cast<int16_t>(i);
}

std::vector<KivType const*> acceptedTypesOf(KivType const* t) {
  std::vector<KivType const*> out;
  bool reactor = false;
  for (KivType const* x = t; x; x = x->base()) {
    out.push_back(x);
    reactor = reactor || x == Entity::NotifieeConst::_fwkType();
  }
  if (reactor) out.push_back(PtrInterface::NotifieeConst::_fwkType());
  out.push_back(PtrInterface::_fwkType());
  return out;
}

// ---- arguments --------------------------------------------------------------------------------------

Arguments readArguments(GenericIf::List const& list, std::span<Param const> params, char const* surplusText) {
  if (params.size() > Arguments::kMax) throwInternalException("too many constructor parameters");
  Arguments args;
  for (std::size_t i = 0; i < params.size(); ++i) {
    Param const& p = params[i];
    if (i >= list.size()) GenericIf::throwTypeException(p.name);
    GenericIf const* a = list[i].ptr();
    if (p.reference) {
      if (a) args.refs[i] = Ptr<Entity>(dynamic_cast<Entity*>(static_cast<PtrInterface*>(a->voidPtrIs(p.type()))));
      args.at[i] = &args.refs[i];
    } else {
      if (!a) GenericIf::throwTypeException(p.name);
      args.at[i] = a->voidPtrIs(p.type());
    }
  }
  args.size = params.size();
  if (list.size() > params.size()) GenericIf::throwUnknownArgException(surplusText);
  return args;
}

Arguments readArguments(GenericIf::List const& list, std::span<CtorArg const> ctorArgs, char const* surplusText) {
  Param params[Arguments::kMax];
  if (ctorArgs.size() > Arguments::kMax) throwInternalException("too many constructor parameters");
  for (std::size_t i = 0; i < ctorArgs.size(); ++i) {
    params[i] = Param{ctorArgs[i].name, ctorArgs[i].type, ctorArgs[i].codec == nullptr};
  }
  return readArguments(list, std::span<Param const>(params, ctorArgs.size()), surplusText);
}

namespace {
// A constructor's argument list names the new entity first and gives its own arguments after it.
constexpr std::size_t kNameArg = 0;      // the slot of the name
constexpr std::size_t kFirstOwnArg = 1;  // the slot of the constructor's first own argument
}  // namespace

Ptr<Entity> constructFrom(TypeTable const& table, GenericIf const* args, char const* surplusText,
                          Ptr<Entity> (*make)(Name const& name, void const* const* args)) {
  GenericIf::List const list = GenericIf::List_::argumentsOf(args);
  Arguments const a = readArguments(list, table.ctorArgs, surplusText);
  return make(a.value<Name>(kNameArg), a.slots() + kFirstOwnArg);
}

// ---- construction, binding, activation ------------------------------------------------------------

EntityHandle::EntityHandle(TypeDesc const& desc, Ptr<Entity> const& entity, bool isConst)
    : GenericIfEntity(entity, isConst), desc_(&desc) {}

EntityHandle::~EntityHandle() {
  isWeakReferenceIs(false);
  if (adapter_) {
    adapter_->reactor().isRegisteredNotifieeIs(false);
    static_cast<Entity::NotifieeConst&>(adapter_->reactor()).notifierIs(nullptr);
    adapter_->handleIs(nullptr);
    adapter_ = nullptr;
    adapterRef_ = nullptr;
  }
}

void EntityHandle::adapterIs(Ptr<PtrInterface::NotifieeConst> const& reactor, HandleAdapterBase* adapter) {
  adapterRef_ = reactor;
  adapter_ = adapter;
  adapter_->slotsIs(*desc_);
  isRegisteredNotifieeIs(false);  // the handle itself joins no list; its adapter does
}

void HandleAdapterBase::slotsIs(TypeDesc const& desc) {
  slots_.reset(desc.keySlots ? new KeySlot[desc.keySlots] : nullptr);
  slotCount_ = desc.keySlots;
  for (Row const& r : desc.rows) {
    if (!r.notified() || !r.view->keyed()) continue;
    assert(r.slot < slotCount_ && "a followed keyed row's slot within the adapter's slots");
    slots_[r.slot].key.reset(new ValueSlot(*r.view->key.codec));
  }
}

void EntityHandle::notifierIs(Ptr<PtrInterface const> const& object) {
  PtrInterface const* const mine = object && holdsType(object.ptr()) ? object.ptr() : nullptr;
  if (adapter_) static_cast<Entity::NotifieeConst&>(adapter_->reactor()).notifierIs(Ptr<PtrInterface const>(mine));
  GenericIfEntity::notifierIs(Ptr<PtrInterface const>(mine));
  isRegisteredNotifieeIs(false);
}

void EntityHandle::hasNotificationActiveIs(bool active) {
  if (active == notificationActive()) return;
  NotifieeConst::hasNotificationActiveIs(active);
  if (adapter_) adapter_->activeIs(active);
}

void EntityHandle::kivDoZombieReactors(bool marked) {
  if (marked == kivMarkedForDeletion()) return;
  if (adapter_) adapter_->zombieIs(marked);
  kivMarkedForDeletionIs(marked);
}

void HandleAdapterBase::activeIs(bool active) {
  PtrInterface::NotifieeConst& r = reactor();
  if (active == r.notificationActive()) return;
  r.NotifieeConst::hasNotificationActiveIs(active);
  if (handle_ && !r.kivMarkedForDeletion()) handle_->hasNotificationActiveIs(active);
}

void HandleAdapterBase::zombieIs(bool marked) {
  PtrInterface::NotifieeConst& r = reactor();
  if (marked == r.kivMarkedForDeletion()) return;
  if (r.kivNotifier()) activeIs(!marked);
  r.kivMarkedForDeletionIs(marked);
}

void HandleAdapterBase::kivAttributeChanged(AttributeId id, void const* key) {
  if (!handle_) return;
  Row const* row = handle_->desc().row(id);
  if (!row || !row->notified()) return;
  handle_->forward(*row, key);
}

// ---- what the handle holds ------------------------------------------------------------------------

void* acceptedAs(TypeDesc const& desc, PtrInterface* object, KivType const* t) {
  for (KivType const* accepted : desc.accepted) {
    // Every accepted type gets the same address: the object as a counted object.
    if (t && accepted == t) return object;
  }
  GenericIf::throwTypeException(desc.shortName);
}

void* EntityHandle::voidPtrIs(Ptr<KivType const> const& t) const { return acceptedAs(*desc_, kivObject(), t.ptr()); }

AttributeId EntityHandle::attributeId(String8 name) const {
  if (KivAttr const* a = type()->attribute(name)) return a->id();
  if (desc_->fallback == Fallback::kBaseHandle) {
    if (Ptr<GenericIf> base = baseGenericIf()) return base->attributeId(std::move(name));
  }
  return GenericIfEntity::attributeId(std::move(name));
}

Ptr<GenericIf> EntityHandle::fallback(Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) {
  if (desc_->fallback == Fallback::kBaseHandle) {
    if (Ptr<GenericIf> base = baseGenericIf()) return base->attributeOp(op, key, value);
  }
  return GenericIfEntity::attributeOp(op, key, value);
}

Ptr<GenericIf> EntityHandle::attributeOp(Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) {
  constCheck(op);
  if (desc_->special) {
    Ptr<GenericIf> result;
    if (desc_->special(*this, op, key, value, result)) return result;
  }
  Row const* row = desc_->row(op.attributeId);
  if (!row || row->kind == Kind::kFollowedOnly) return fallback(op, key, value);
  return dispatch(*row, op, key, value);
}

// ---- attribute operations -------------------------------------------------------------------------

namespace {

KivType const* valueTypeOf(Row const& row) {
  KivType const* t = valueTypeOrNull(*row.attr);
  if (!t) GenericIf::throwTypeException(row.name);
  return t;
}

void const* unboxValue(Row const& row, GenericIf const* value) { return value->voidPtrIs(valueTypeOf(row)); }

void const* unboxKey(Row const& row, GenericIf const* key) {
  if (!key) GenericIf::throwTypeException(row.nullKeyText);
  KivType const* t = keyTypeOrNull(*row.attr);
  if (!t) GenericIf::throwTypeException(row.name);
  return key->voidPtrIs(t);
}

// A reference's target as the entity it is; null stands for none.
Ptr<Entity> targetOf(Row const& row, GenericIf const* value) {
  if (!value) return nullptr;
  return Ptr<Entity>(dynamic_cast<Entity*>(static_cast<PtrInterface*>(const_cast<void*>(unboxValue(row, value)))));
}

[[noreturn]] void notSupported(Row const& row, Op const& op) {
  GenericIf::throwOpNotSupportedException(row.name, op.opId, false);
}

Ptr<GenericIf> u32Box(uint32_t v, bool isConst) { return box(v, Builtin<unsigned int>::_fwkType(), isConst); }

// The value a hook writes (fill(slot)) as a handle of the row's value type: the type's own value
// handle where it makes one, otherwise a box the hook fills in place, the box being the one
// allocation.
template <class Fill>
Ptr<GenericIf> valueOf(Row const& row, bool isConst, Fill&& fill) {
  KivType const* t = valueTypeOf(row);
  if (row.ownValueHandle) {
    ValueSlot v(*t->codec());
    fill(v.get());
    return t->genericIf(static_cast<void const*>(v.get()), isConst);
  }
  Ptr<GenericIf> b = Value_::box(t, nullptr, isConst);
  fill(const_cast<void*>(static_cast<Value_ const*>(b.ptr())->slot()));
  return b;
}

Ptr<GenericIf> handleOf(Ptr<Entity> const& e, bool isConst) { return KivType::genericIf(e.ptr(), isConst); }

// The entity a hook writes (fill(slot), a Ptr<Entity>) as its handle.
template <class Fill>
Ptr<GenericIf> entityOf(bool isConst, Fill&& fill) {
  Ptr<Entity> e;
  fill(static_cast<void*>(&e));
  return handleOf(e, isConst);
}

// A member a hook writes: a value map's value, any other keyed row's entity.
template <class Fill>
Ptr<GenericIf> memberOf(Row const& row, bool isConst, Fill&& fill) {
  if (row.kind == Kind::kValueMap) return valueOf(row, isConst, fill);
  return entityOf(isConst, fill);
}

// One request on one row, as each kind's ops read it.
struct Request {
  Row const& row;
  PtrInterface* object;
  char const* shortName;
  bool isConst;
  Op const& op;
  Ptr<GenericIf const> const& key;
  Ptr<GenericIf> const& value;

  AttrHooks const& hooks() const { return *row.attr->hooks; }
  // Reached only once every check has passed: a handle on nothing raises instead of reaching through.
  PtrInterface& target() const {
    if (!object) GenericIf::throwTypeException(shortName);
    return *object;
  }
  // Entity handles hold entities only (their binding refuses anything else).
  Entity& entity() const { return static_cast<Entity&>(target()); }
};

// A single attribute takes no key.
void refuseKey(Request const& r) {
  if (r.key) GenericIf::throwBadIndexAttrException(r.row.name);
}

// The value a write needs: given, and of the row's value type.
void const* valueArg(Request const& r) {
  if (!r.value) GenericIf::throwTypeException(r.row.name);
  return unboxValue(r.row, r.value.ptr());
}

// A setter that refuses what it is given raises the row's type error.
void mustAccept(bool accepted, Row const& row) {
  if (!accepted) GenericIf::throwTypeException(row.name);
}

// A new child made from the argument list in the value.
Ptr<GenericIf> instantiate(Request const& r) {
  Entity& e = r.entity();
  GenericIf::List const list = GenericIf::List_::argumentsOf(r.value.ptr());
  Arguments const args = readArguments(list, r.row.attr->ctorArgs, r.row.name);
  return handleOf(r.hooks().instantiate(e, args.value<Name>(kNameArg), args.slots() + kFirstOwnArg), r.isConst);
}

// Procedures: get runs the call, with an empty argument list in the key.
Ptr<GenericIf> callProcedure(Request const& r) {
  if (r.op.opId != Op::kGet) notSupported(r.row, r.op);
  GenericIf::List const args = GenericIf::List_::argumentsOf(r.key.ptr());
  if (!args.empty()) GenericIf::throwUnknownArgException(r.row.name);
  PtrInterface& o = r.target();
  KivType const* result = valueTypeOrNull(*r.row.attr);
  if (!result || !result->codec()) {
    r.hooks().call(o, nullptr);
    return nullptr;
  }
  return valueOf(r.row, r.isConst, [&](void* slot) { r.hooks().call(o, slot); });
}

// Values and constants: get; a settable value also set.
Ptr<GenericIf> valueOp(Request const& r) {
  refuseKey(r);
  if (r.op.opId == Op::kGet) {
    return valueOf(r.row, r.isConst, [&](void* slot) { r.hooks().get(r.entity(), slot); });
  }
  if (r.op.opId != Op::kSet || r.row.kind != Kind::kValue) notSupported(r.row, r.op);
  void const* v = valueArg(r);
  mustAccept(r.hooks().set(r.entity(), v), r.row);
  return nullptr;
}

// References: get; a settable reference also set.
Ptr<GenericIf> referenceOp(Request const& r) {
  refuseKey(r);
  if (r.op.opId == Op::kGet) {
    return entityOf(r.row.attr->constTarget || r.isConst, [&](void* slot) { r.hooks().get(r.entity(), slot); });
  }
  if (r.op.opId != Op::kSet || r.row.kind != Kind::kReference) notSupported(r.row, r.op);
  Ptr<Entity> target = targetOf(r.row, r.value.ptr());
  mustAccept(r.hooks().set(r.entity(), &target), r.row);
  return nullptr;
}

// Actions: set performs.
Ptr<GenericIf> performAction(Request const& r) {
  refuseKey(r);
  if (r.op.opId != Op::kSet) notSupported(r.row, r.op);
  void const* v = valueArg(r);
  r.hooks().invoke(r.entity(), v);
  return nullptr;
}

Ptr<GenericIf> singleChildOp(Request const& r) {
  refuseKey(r);
  switch (r.op.opId) {
    case Op::kGet:
      return entityOf(r.isConst, [&](void* slot) { r.hooks().get(r.entity(), slot); });
    case Op::kSet:
      return instantiate(r);
    case Op::kDelete:
      return entityOf(r.isConst, [&](void* slot) { r.hooks().take(r.entity(), nullptr, slot); });
    default:
      notSupported(r.row, r.op);
  }
}

Ptr<GenericIf> findMember(Request const& r) {
  void const* k = unboxKey(r.row, r.key.ptr());
  // An absent key leaves the empty value.
  return memberOf(r.row, r.isConst, [&](void* slot) { r.hooks().find(r.entity(), k, slot); });
}

Ptr<GenericIf> memberExists(Request const& r) {
  void const* k = unboxKey(r.row, r.key.ptr());
  int32_t bucket;
  return box(r.hooks().startAt(r.entity(), k, &bucket) != nullptr, Builtin<bool>::_fwkType(), r.isConst);
}

// A map that files each value under the key the value carries, taking no key of its own: a value
// under its valueKey, an entity under its name.
Ptr<GenericIf> fileUnderOwnKey(Request const& r) {
  refuseKey(r);
  ValueSlot k(*r.row.view->key.codec);
  if (r.row.kind == Kind::kValueMap) {
    void const* v = valueArg(r);
    r.hooks().valueKey(v, k.get());
    mustAccept(r.hooks().setAt(r.entity(), k.get(), v), r.row);
    return nullptr;
  }
  // A reference map keyed so takes no null.
  Ptr<Entity> target = targetOf(r.row, r.value.ptr());
  if (!target) {
    throwRangeException(String8("null _") + r.row.name + " parameter to mutator for " +
                        r.entity().fwkType()->fullName() + "::" + r.row.name + " not allowed\"");
  }
  *static_cast<Name*>(k.get()) = target->name();
  mustAccept(r.hooks().setAt(r.entity(), k.get(), &target), r.row);
  return nullptr;
}

// Set: a collection makes a member, a map files one.
Ptr<GenericIf> setMember(Request const& r) {
  if (r.row.kind == Kind::kCollection) {
    refuseKey(r);
    return instantiate(r);
  }
  if (r.row.view->filedUnderOwnKey()) return fileUnderOwnKey(r);
  void const* k = unboxKey(r.row, r.key.ptr());
  if (r.row.kind == Kind::kValueMap) {
    void const* v = valueArg(r);
    mustAccept(r.hooks().setAt(r.entity(), k, v), r.row);
  } else {
    Ptr<Entity> target = targetOf(r.row, r.value.ptr());
    mustAccept(r.hooks().setAt(r.entity(), k, &target), r.row);
  }
  return nullptr;
}

Ptr<GenericIf> takeMember(Request const& r) {
  void const* k = unboxKey(r.row, r.key.ptr());
  return memberOf(r.row, r.isConst, [&](void* slot) { r.hooks().take(r.entity(), k, slot); });
}

// Collections and maps.
Ptr<GenericIf> keyedOp(Request const& r) {
  switch (r.op.opId) {
    case Op::kGet:
      return findMember(r);
    case Op::kCount:
      return u32Box(r.hooks().count(r.entity()), r.isConst);
    case Op::kVersion:
      return u32Box(r.hooks().version(r.entity()), r.isConst);
    case Op::kExists:
      return memberExists(r);
    case Op::kSet:
      return setMember(r);
    case Op::kDelete:
      return takeMember(r);
    default:
      notSupported(r.row, r.op);
  }
}

}  // namespace

Ptr<GenericIf> dispatch(Row const& row, PtrInterface* object, char const* shortName, bool isConst, Op const& op,
                        Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) {
  Request const r{row, object, shortName, isConst, op, key, value};
  switch (row.kind) {
    case Kind::kProcedure:
      return callProcedure(r);
    case Kind::kCtorValue:
    case Kind::kValue:
    case Kind::kConstant:
      return valueOp(r);
    case Kind::kCtorReference:
    case Kind::kReference:
      return referenceOp(r);
    case Kind::kAction:
      return performAction(r);
    case Kind::kSingleChild:
      return singleChildOp(r);
    case Kind::kCollection:
    case Kind::kValueMap:
    case Kind::kReferenceMap:
      return keyedOp(r);
    case Kind::kFollowedOnly:
      break;
  }
  notSupported(row, op);
}

// ---- walks ------------------------------------------------------------------------------------------

namespace {
HashWalk* walkOf(GenericIf::AttributeIteratorConst const& it) { return static_cast<HashWalk*>(it.state()); }

Row const* walkedRow(TypeDesc const& d, AttributeId id) {
  Row const* r = d.row(id);
  return r && r->keyed() && r->attr->hooks->hashMap ? r : nullptr;
}
}  // namespace

GenericIf::AttributeIteratorConst EntityHandle::attributeIteratorConst(AttributeId id) const {
  Row const* row = walkedRow(*desc_, id);
  if (!row) return GenericIf::attributeIteratorConst(id);
  Entity const* e = kivEntity();
  AttrHooks const& h = *row->attr->hooks;
  // A handle on nothing has nothing to walk: an empty state, at its end.
  HashWalk* w = e ? HashWalk::first(h.hashMap(*e), e, h.linkObject) : HashWalk::first(nullptr, nullptr, nullptr);
  return AttributeIteratorConst(Ptr<GenericIf const>(this), id, w);
}

GenericIf::AttributeIteratorConst EntityHandle::attributeIteratorKeyConst(AttributeId id,
                                                                          Ptr<GenericIf const> const& key) const {
  Row const* row = walkedRow(*desc_, id);
  if (!row) return GenericIf::attributeIteratorKeyConst(id, key);
  void const* k = unboxKey(*row, key.ptr());
  Entity const* e = kivEntity();
  if (!e) return AttributeIteratorConst(Ptr<GenericIf const>(this), id, HashWalk::first(nullptr, nullptr, nullptr));
  AttrHooks const& h = *row->attr->hooks;
  int32_t bucket = -1;
  HashLink const* found = h.startAt(*e, k, &bucket);
  return AttributeIteratorConst(Ptr<GenericIf const>(this), id,
                                HashWalk::at(h.hashMap(*e), e, h.linkObject, found, bucket));
}

bool EntityHandle::attributeIterator_nonNull(AttributeIteratorConst const& it) const {
  if (!walkedRow(*desc_, it.attributeId())) return GenericIfEntity::attributeIterator_nonNull(it);
  return walkOf(it) && walkOf(it)->nonNull();
}

void EntityHandle::attributeIterator_iterInc(AttributeIteratorConst const& it) const {
  if (!walkedRow(*desc_, it.attributeId())) return GenericIfEntity::attributeIterator_iterInc(it);
  if (walkOf(it)) walkOf(it)->inc();  // at its end a step does nothing
}

Ptr<GenericIf const> EntityHandle::attributeIterator_iterKey(AttributeIteratorConst const& it) const {
  Row const* row = walkedRow(*desc_, it.attributeId());
  if (!row) return GenericIfEntity::attributeIterator_iterKey(it);
  HashWalk const* w = walkOf(it);
  if (!w || !w->nonNull()) return nullptr;
  KivType const* t = keyTypeOrNull(*row->attr);
  if (!t) throwTypeException(row->name);
  Ptr<GenericIf> k = Value_::box(t, nullptr, true);  // keys are always const
  row->attr->hooks->linkKey(w->current(), const_cast<void*>(static_cast<Value_ const*>(k.ptr())->slot()));
  return k;
}

Ptr<GenericIf> EntityHandle::attributeIterator_iterObj(AttributeIteratorConst const& it) {
  Row const* row = walkedRow(*desc_, it.attributeId());
  if (!row) return GenericIfEntity::attributeIterator_iterObj(it);
  HashWalk const* w = walkOf(it);
  if (!w || !w->nonNull()) return nullptr;
  return memberOf(*row, isConst(), [&](void* slot) { row->attr->hooks->linkValue(w->current(), slot); });
}

void* EntityHandle::attributeIterator_iterClone(AttributeIteratorConst const& it) const {
  if (!walkedRow(*desc_, it.attributeId())) return GenericIfEntity::attributeIterator_iterClone(it);
  return walkOf(it) ? walkOf(it)->clone() : nullptr;
}

void EntityHandle::attributeIterator_iterDel(AttributeIteratorConst const& it) const {
  if (!walkedRow(*desc_, it.attributeId())) return GenericIfEntity::attributeIterator_iterDel(it);
  delete walkOf(it);
  it.stateIs(nullptr);
}

// ---- changes ------------------------------------------------------------------------------------------

namespace {
// The reactor's pending attribute id, where it is not the one attribute that changed:
constexpr AttributeId kNonePending = 0;         // nothing to replay
constexpr AttributeId kSeveralPending = -1;     // several attributes: each replayed as it stands
constexpr AttributeId kAllPendingKeyless = -2;  // all of them, collections told without a key
}  // namespace

void EntityHandle::forward(Row const& row, void const* key) {
  if (!row.view->keyed()) return deliver(row);
  if (!adapter_) return;
  if (!key) return onAttribute(row.id);  // a keyless notice: told at once
  KeySlot& s = adapter_->slot(row.slot);
  if (s.key) s.key->codec().copy(s.key->get(), key);
  deliverKeyed(row);
}

void EntityHandle::deliver(Row const& row) {
  if (kivOnAttribute(row.id, nullptr)) return;
  actsm();  // no effect of its own, but virtual: a handle class that overrides it is asked on every delivery
  onAttribute(row.id);
}

void EntityHandle::deliverKeyed(Row const& row) {
  KeySlot& s = adapter_->slot(row.slot);
  if (kivOnAttribute(row.id, &s.counter)) return;
  actsm();  // virtual, as in deliver()
  KivType const* t = keyTypeOrNull(*row.attr);
  Ptr<GenericIf const> boxed = t && s.key ? Value_::box(t, s.key->get(), isConst()) : nullptr;
  onAttribute(row.id, boxed);
}

void EntityHandle::replayKeyed(Row const& row) {
  KeySlot& s = adapter_->slot(row.slot);
  uint8_t const c = s.counter;
  s.counter = 0;
  if (c == 1) {
    deliverKeyed(row);
  } else if (c >= 2) {
    onAttribute(row.id);  // only the latest key is kept: several changes are told without one
  }
}

void EntityHandle::handleNotification(ActivityConfig* config) {
  AttributeId const p = kivPendingAttr();
  kivPendingAttrIs(kNonePending);
  ActivitySm* const sm = actsm();
  if (p > kNonePending) {
    Row const* row = desc_->row(p);
    if (row && row->notified()) {
      if (!row->view->keyed()) {
        deliver(*row);
      } else if (adapter_) {
        replayKeyed(*row);
      }
      return;
    }
  }
  kivPendingAttrIs(p);
  NotifieeConst::handleNotification(config);
  if (p != kSeveralPending && p != kAllPendingKeyless) return;
  for (Row const& row : desc_->rows) {
    if (!row.notified()) continue;
    redispatch(sm);
    if (!row.view->keyed()) {
      deliver(row);
    } else if (adapter_) {
      if (p == kAllPendingKeyless) {
        adapter_->slot(row.slot).counter = 0;
        onAttribute(row.id);
      } else {
        replayKeyed(row);
      }
    }
  }
}

}  // namespace Kiv::Reflect
