// The reflective-handle engine.
#include "platform/kiv/HandleEngine.h"

#include <algorithm>

namespace Kiv::Reflect {

// ---- the description ------------------------------------------------------------------------------

namespace {

bool settableRow(AttrRow const& r) { return r.hooks && r.hooks->set && !(r.flags.w0 & KivAttr::kCtorParam); }

// The row as reflection serves it; false for a row nothing acts on (left to the base).
bool viewOf(AttrRow const& r, Row& out) {
  if (r.id == 0 || r.kind == AttrForm::kNestedType) return false;
  AttrHooks const* h = r.hooks;
  out.attr = &r;
  out.id = r.id;
  out.name = r.name;
  out.constTarget = r.constTarget;
  out.notified = r.followed;
  if (r.kind == AttrForm::kValue || r.kind == AttrForm::kConstant || r.kind == AttrForm::kValueMap ||
      r.kind == AttrForm::kProcedure) {
    KivType const* t = r.valueType ? r.valueType() : nullptr;
    out.ownValueHandle = t && t->codec() && t->hasOwnValueHandle();
  }
  switch (r.kind) {
    case AttrForm::kValue:
      if (!h || !h->get) return false;
      out.kind = settableRow(r) ? Kind::kValue : Kind::kCtorValue;
      return true;
    case AttrForm::kReference:
      if (!h || !h->get) return false;
      out.kind = settableRow(r) ? Kind::kReference : Kind::kCtorReference;
      return true;
    case AttrForm::kConstant:
      if (!h || !h->get) return false;
      out.kind = Kind::kConstant;
      return true;
    case AttrForm::kSingleChild:
      if (!h || !h->get) return false;
      out.kind = h->instantiate ? Kind::kSingleChild : Kind::kCtorReference;
      return true;
    case AttrForm::kCollection:
    case AttrForm::kValueMap:
    case AttrForm::kReferenceMap:
      if (!h) return false;
      out.kind = r.kind == AttrForm::kCollection ? Kind::kCollection
                 : r.kind == AttrForm::kValueMap ? Kind::kValueMap
                                                 : Kind::kReferenceMap;
      out.nullKeyText = r.keyAttrName ? r.keyAttrName : "kiv_index";
      out.keyInValue = r.kind != AttrForm::kCollection && r.keyAttrName != nullptr;
      return true;
    case AttrForm::kProcedure:
      if (!h || !h->call) return false;
      out.kind = Kind::kProcedure;
      return true;
    case AttrForm::kAction:
      if (!h || !h->invoke) return false;
      out.kind = Kind::kAction;
      return true;
    case AttrForm::kNestedType:
      break;
  }
  return false;
}

}  // namespace

TypeDesc::TypeDesc(TypeTable const& table, std::initializer_list<TypeTable const*> baseTables,
                   std::initializer_list<KivType const* (*)()> acceptedTypes)
    : shortName(nullptr), type(table.type) {
  for (auto const getter : acceptedTypes) accepted.push_back(getter());
  std::string_view const full(table.name);
  std::size_t const at = full.rfind("::");
  shortName = at == std::string_view::npos ? table.name : table.name + at + 2;
  auto held = [&](AttributeId id) {
    return std::any_of(rows.begin(), rows.end(), [&](Row const& x) { return x.id == id; });
  };
  // A followed row is followed only: served by whoever serves it (the type's special, else the base).
  auto followedOnly = [](AttrRow const& r) {
    Row row;
    row.attr = &r;
    row.id = r.id;
    row.name = r.name;
    row.kind = Kind::kFollowedOnly;
    row.notified = true;
    return row;
  };
  for (AttrRow const& r : table.attrs) {
    Row row;
    if (r.id == 0 || r.kind == AttrForm::kNestedType || held(r.id)) continue;
    if (viewOf(r, row)) {
      rows.push_back(row);
    } else if (r.followed) {
      rows.push_back(followedOnly(r));  // a child without hooks, say
    }
  }
  // What a base type's table has that this type's handle follows: served by the base handle.
  for (TypeTable const* base : baseTables) {
    for (AttrRow const& r : base->attrs) {
      if (!r.followed || r.id == 0 || r.kind == AttrForm::kNestedType || held(r.id)) continue;
      rows.push_back(followedOnly(r));
    }
  }
  std::sort(rows.begin(), rows.end(), [](Row const& a, Row const& b) { return a.id < b.id; });
  indexRows();
  for (Row& r : rows) {
    if (r.notified && r.attr->keyed()) r.slot = keySlots++;
  }
  if (table.base && table.base() != Entity::_fwkType() && table.base() != Entity::NotifieeConst::_fwkType()) {
    fallback = Fallback::kBaseHandle;
  }
}

Row const* TypeDesc::row(AttributeId id) const {
  // Numbers are dense within a type: one index lookup (built on first use of the rows' span).
  if (!rows.empty() && id >= rows.front().id && id <= rows.back().id) {
    int16_t const i = index_[static_cast<std::size_t>(id - rows.front().id)];
    return i < 0 ? nullptr : &rows[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

void TypeDesc::indexRows() {
  index_.clear();
  if (rows.empty()) return;
  index_.assign(static_cast<std::size_t>(rows.back().id - rows.front().id + 1), -1);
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

Ptr<Entity> constructFrom(TypeTable const& table, GenericIf const* args, char const* surplusText,
                          Ptr<Entity> (*make)(Name const& name, void const* const* args)) {
  GenericIf::List const list = GenericIf::List_::argumentsOf(args);
  Arguments const a = readArguments(list, table.ctorArgs, surplusText);
  return make(a.value<Name>(0), a.slots() + 1);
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
  for (Row const& r : desc.rows) {
    if (r.notified && r.attr->keyed() && r.attr->keyCodec) slots_[r.slot].key.reset(new ValueSlot(*r.attr->keyCodec));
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
  if (!row || !row->notified) return;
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
  KivType const* t = row.attr->valueType ? row.attr->valueType() : nullptr;
  if (!t) GenericIf::throwTypeException(row.name);
  return t;
}

void const* unboxValue(Row const& row, GenericIf const* value) { return value->voidPtrIs(valueTypeOf(row)); }

void const* unboxKey(Row const& row, GenericIf const* key) {
  if (!key) GenericIf::throwTypeException(row.nullKeyText);
  KivType const* t = row.attr->keyType ? row.attr->keyType() : nullptr;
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

Ptr<GenericIf> instantiate(Row const& row, Entity& e, GenericIf const* value, bool isConst) {
  GenericIf::List const list = GenericIf::List_::argumentsOf(value);
  Arguments const args = readArguments(list, row.attr->ctorArgs, row.name);
  return handleOf(row.attr->hooks->instantiate(e, args.value<Name>(0), args.slots() + 1), isConst);
}

}  // namespace

Ptr<GenericIf> dispatch(Row const& row, PtrInterface* object, char const* shortName, bool isConst, Op const& op,
                        Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) {
  bool const c = isConst;
  AttrHooks const& h = *row.attr->hooks;
  // Reached only once every check has passed: a handle on nothing raises instead of reaching through.
  // Entity handles hold entities only (their binding refuses anything else).
  auto entity = [&]() -> Entity& {
    if (!object) GenericIf::throwTypeException(shortName);
    return *static_cast<Entity*>(object);
  };
  switch (row.kind) {
    case Kind::kProcedure: {
      if (op.opId != Op::kGet) notSupported(row, op);
      GenericIf::List const args = GenericIf::List_::argumentsOf(key.ptr());
      if (!args.empty()) GenericIf::throwUnknownArgException(row.name);
      if (!object) GenericIf::throwTypeException(shortName);
      KivType const* result = row.attr->valueType ? row.attr->valueType() : nullptr;
      if (!result || !result->codec()) {
        h.call(*object, nullptr);
        return nullptr;
      }
      return valueOf(row, c, [&](void* slot) { h.call(*object, slot); });
    }
    case Kind::kCtorValue:
    case Kind::kValue:
    case Kind::kConstant: {
      if (key) GenericIf::throwBadIndexAttrException(row.name);
      if (op.opId == Op::kGet) {
        return valueOf(row, c, [&](void* slot) { h.get(entity(), slot); });
      }
      if (op.opId != Op::kSet || row.kind != Kind::kValue) notSupported(row, op);
      if (!value) GenericIf::throwTypeException(row.name);
      void const* v = unboxValue(row, value.ptr());
      if (!h.set(entity(), v)) GenericIf::throwTypeException(row.name);
      return nullptr;
    }
    case Kind::kCtorReference:
    case Kind::kReference: {
      if (key) GenericIf::throwBadIndexAttrException(row.name);
      if (op.opId == Op::kGet) {
        Ptr<Entity> target;
        h.get(entity(), &target);
        return handleOf(target, row.constTarget || c);
      }
      if (op.opId != Op::kSet || row.kind != Kind::kReference) notSupported(row, op);
      Ptr<Entity> target = targetOf(row, value.ptr());
      if (!h.set(entity(), &target)) GenericIf::throwTypeException(row.name);
      return nullptr;
    }
    case Kind::kAction: {
      if (key) GenericIf::throwBadIndexAttrException(row.name);
      if (op.opId != Op::kSet) notSupported(row, op);
      if (!value) GenericIf::throwTypeException(row.name);
      void const* v = unboxValue(row, value.ptr());
      h.invoke(entity(), v);
      return nullptr;
    }
    case Kind::kSingleChild:
      if (key) GenericIf::throwBadIndexAttrException(row.name);
      switch (op.opId) {
        case Op::kGet: {
          Ptr<Entity> child;
          h.get(entity(), &child);
          return handleOf(child, c);
        }
        case Op::kSet:
          return instantiate(row, entity(), value.ptr(), c);
        case Op::kDelete: {
          Ptr<Entity> removed;
          h.take(entity(), nullptr, &removed);
          return handleOf(removed, c);
        }
        default:
          notSupported(row, op);
      }
    case Kind::kCollection:
    case Kind::kValueMap:
    case Kind::kReferenceMap: {
      bool const values = row.kind == Kind::kValueMap;
      switch (op.opId) {
        case Op::kGet: {
          void const* k = unboxKey(row, key.ptr());
          if (values) {
            // An absent key leaves the empty value.
            return valueOf(row, c, [&](void* slot) { h.find(entity(), k, slot); });
          }
          Ptr<Entity> member;
          h.find(entity(), k, &member);
          return handleOf(member, c);
        }
        case Op::kCount:
          return u32Box(h.count(entity()), c);
        case Op::kVersion:
          return u32Box(h.version(entity()), c);
        case Op::kExists: {
          void const* k = unboxKey(row, key.ptr());
          int32_t bucket;
          return box(h.startAt(entity(), k, &bucket) != nullptr, Builtin<bool>::_fwkType(), c);
        }
        case Op::kSet: {
          if (row.kind == Kind::kCollection) {
            if (key) GenericIf::throwBadIndexAttrException(row.name);
            return instantiate(row, entity(), value.ptr(), c);
          }
          if (row.keyInValue) {
            if (key) GenericIf::throwBadIndexAttrException(row.name);
            ValueSlot k(*row.attr->keyCodec);
            if (values) {
              if (!value) GenericIf::throwTypeException(row.name);
              void const* v = unboxValue(row, value.ptr());
              h.valueKey(v, k.get());
              if (!h.setAt(entity(), k.get(), v)) GenericIf::throwTypeException(row.name);
              return nullptr;
            }
            // Filed under the target's own name; a reference map keyed so takes no null.
            Ptr<Entity> target = targetOf(row, value.ptr());
            if (!target) {
              throwRangeException(String8("null _") + row.name + " parameter to mutator for " +
                                  entity().fwkType()->fullName() + "::" + row.name + " not allowed\"");
            }
            *static_cast<Name*>(k.get()) = target->name();
            if (!h.setAt(entity(), k.get(), &target)) GenericIf::throwTypeException(row.name);
            return nullptr;
          }
          void const* k = unboxKey(row, key.ptr());
          if (values) {
            if (!value) GenericIf::throwTypeException(row.name);
            void const* v = unboxValue(row, value.ptr());
            if (!h.setAt(entity(), k, v)) GenericIf::throwTypeException(row.name);
          } else {
            Ptr<Entity> target = targetOf(row, value.ptr());
            if (!h.setAt(entity(), k, &target)) GenericIf::throwTypeException(row.name);
          }
          return nullptr;
        }
        case Op::kDelete: {
          void const* k = unboxKey(row, key.ptr());
          if (values) {
            return valueOf(row, c, [&](void* slot) { h.take(entity(), k, slot); });
          }
          Ptr<Entity> removed;
          h.take(entity(), k, &removed);
          return handleOf(removed, c);
        }
        default:
          notSupported(row, op);
      }
    }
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
  KivType const* t = row->attr->keyType ? row->attr->keyType() : nullptr;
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
  if (row->kind == Kind::kValueMap) {
    return valueOf(*row, isConst(), [&](void* slot) { row->attr->hooks->linkValue(w->current(), slot); });
  }
  Ptr<Entity> member;
  row->attr->hooks->linkValue(w->current(), &member);
  return handleOf(member, isConst());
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

void EntityHandle::forward(Row const& row, void const* key) {
  if (!row.attr->keyed()) return deliver(row);
  if (!adapter_) return;
  if (!key) return onAttribute(row.id);  // a keyless notice: told at once
  KeySlot& s = adapter_->slot(row.slot);
  if (s.key) s.key->codec().copy(s.key->get(), key);
  deliverKeyed(row);
}

void EntityHandle::deliver(Row const& row) {
  if (kivOnAttribute(row.id, nullptr)) return;
  actsm();
  onAttribute(row.id);
}

void EntityHandle::deliverKeyed(Row const& row) {
  KeySlot& s = adapter_->slot(row.slot);
  if (kivOnAttribute(row.id, &s.counter)) return;
  actsm();
  KivType const* t = row.attr->keyType ? row.attr->keyType() : nullptr;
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
  kivPendingAttrIs(0);
  ActivitySm* const sm = actsm();
  if (p > 0) {
    Row const* row = desc_->row(p);
    if (row && row->notified) {
      if (!row->attr->keyed()) {
        deliver(*row);
      } else if (adapter_) {
        replayKeyed(*row);
      }
      return;
    }
  }
  kivPendingAttrIs(p);
  NotifieeConst::handleNotification(config);
  if (p != -1 && p != -2) return;
  for (Row const& row : desc_->rows) {
    if (!row.notified) continue;
    redispatch(sm);
    if (!row.attr->keyed()) {
      deliver(row);
    } else if (adapter_) {
      if (p == -2) {
        adapter_->slot(row.slot).counter = 0;
        onAttribute(row.id);
      } else {
        replayKeyed(row);
      }
    }
  }
}

}  // namespace Kiv::Reflect
