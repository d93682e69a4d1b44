// The reflective-handle engine.
#include "reflection/Engine.h"

#include <algorithm>

namespace Hardware::Reflection {

using Kiv::HashWalk;

// Carries out generic attribute operations on an entity: a row of its TypeDesc is looked up, and
// the row's kind decides which checks and which callback apply. An id without a row goes on to the
// base handle or to GenericIfEntity. Changes travel the other way: the adapter, registered in the
// handle's place, receives them and forwards them to the handle, which delivers them or replays
// them later from handleNotification. Each keyed, notified row has a slot holding its latest key
// and a counter for that replay.
Row const* TypeDesc::row(AttributeId id) const {
  // The binary search needs rows in ascending id order. With ids 258, 259 and 260, 259 stops at
  // its own row, while 300 reaches the end and gives null.
  auto const at = std::lower_bound(rows.begin(), rows.end(), id, [](Row const& r, AttributeId i) { return r.id < i; });
  return at != rows.end() && at->id == id ? &*at : nullptr;
}

// Turns the list into one plain pointer per parameter, by position. With two parameters, a list of
// one raises a TypeException naming the second, and a list of three raises for the surplus after
// the first two were read.
Arguments readArguments(GenericIf::List const& list, std::span<Param const> params, char const* surplusText) {
  if (params.size() > Arguments::kMax) Kiv::throwInternalException("too many constructor parameters");
  Arguments args;
  for (std::size_t i = 0; i < params.size(); ++i) {
    Param const& p = params[i];
    if (i >= list.size()) GenericIf::throwTypeException(p.name);
    GenericIf const* a = list[i].ptr();
    if (!a) {
      // Only a reference parameter may be null; it is passed on as a null pointer.
      if (!p.reference) GenericIf::throwTypeException(p.name);
      args.at[i] = nullptr;
    } else {
      args.at[i] = a->voidPtrIs(p.type());
    }
  }
  args.size = params.size();
  // Tested last, so a missing or mistyped argument is reported before a surplus one.
  if (list.size() > params.size()) GenericIf::throwUnknownArgException(surplusText);
  return args;
}

// ---- construction, binding, activation ------------------------------------------------------------

EntityHandle::EntityHandle(TypeDesc const& desc, Ptr<Entity> const& entity, bool isConst)
    : GenericIfEntity(entity, isConst), desc_(&desc) {}

// The adapter may outlive the handle if something else still refers to it. It is therefore taken
// off the notifier and loses its back pointer first; with handle_ null it drops later changes. The
// plain pointer is cleared before the reference that keeps the adapter alive.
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

void EntityHandle::adapterIs(Ptr<Kiv::PtrInterface::NotifieeConst> const& reactor, HandleAdapterBase* adapter) {
  adapterRef_ = reactor;
  adapter_ = adapter;
  // One slot for each row that is both keyed and notified. slotOf and the walk in
  // handleNotification count by the same rule, so the three must change together.
  std::size_t keyed = 0;
  for (Row const& r : desc_->rows) keyed += r.keyed() && r.notified;
  adapter_->slotsIs(keyed);
  isRegisteredNotifieeIs(false);  // the handle itself joins no list; its adapter does
}

void EntityHandle::notifierIs(Ptr<Kiv::PtrInterface const> const& object) {
  // An object of a type this handle does not hold is treated like null: adapter and handle both
  // end up without a notifier.
  Kiv::PtrInterface const* const mine = object && holdsType(object.ptr()) ? object.ptr() : nullptr;
  if (adapter_) static_cast<Entity::NotifieeConst&>(adapter_->reactor()).notifierIs(Ptr<Kiv::PtrInterface const>(mine));
  GenericIfEntity::notifierIs(Ptr<Kiv::PtrInterface const>(mine));
  isRegisteredNotifieeIs(false);
}

void EntityHandle::hasNotificationActiveIs(bool active) {
  // This method and HandleAdapterBase::activeIs call each other, and the equality test in each
  // ends the round. Switching on here sets the handle, then the adapter, whose call back finds the
  // handle already active and returns.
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
  Kiv::PtrInterface::NotifieeConst& r = reactor();
  if (active == r.notificationActive()) return;
  r.NotifieeConst::hasNotificationActiveIs(active);
  // An adapter marked for deletion changes its own state but no longer passes it to the handle.
  if (handle_ && !r.kivMarkedForDeletion()) handle_->hasNotificationActiveIs(active);
}

void HandleAdapterBase::kivAttributeChanged(AttributeId id, void const* key) {
  if (!handle_) return;
  // Changes to attributes without a row, or whose row is not notified, stop here.
  Row const* row = handle_->desc().row(id);
  if (!row || !row->notified) return;
  // A keyed attribute can change without naming a key; there is then nothing to store in a slot,
  // so it takes the keyless path.
  if (row->keyed() && !key) {
    handle_->forwardKeyless(*row);
  } else {
    handle_->forward(*row, key);
  }
}

void HandleAdapterBase::zombieIs(bool marked) {
  Kiv::PtrInterface::NotifieeConst& r = reactor();
  if (marked == r.kivMarkedForDeletion()) return;
  // Done before the mark changes, because activeIs reaches the handle only while the mark is
  // unset; marking first would leave the handle active.
  if (r.kivNotifier()) activeIs(!marked);
  r.kivMarkedForDeletionIs(marked);
}

// ---- what the handle holds ------------------------------------------------------------------------

void* acceptedAs(TypeDesc const& desc, Obj* object, KivType const* t) {
  // The accepted list ends with a null entry. A null t skips the loop and raises below, whereas a
  // null object asked for as an accepted type simply gives null.
  for (auto const* accepted = desc.accepted; *accepted && t; ++accepted) {
    // Every accepted type gets the same address: the object as a counted object.
    if ((*accepted)() == t) return object;
  }
  GenericIf::throwTypeException(desc.shortName);
}

void* EntityHandle::voidPtrIs(Ptr<KivType const> const& t) const { return acceptedAs(*desc_, kivObject(), t.ptr()); }

AttributeId EntityHandle::attributeId(Kiv::String8 name) const {
  if (Kiv::KivAttr const* a = type()->attribute(Kiv::Name(name))) return a->id();
  if (desc_->fallback == Fallback::kBaseHandle) {
    // name is moved from only in a branch that returns, so it is still whole for the last resort
    // when there is no base handle.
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

// ---- attribute operations -------------------------------------------------------------------------

namespace {

// The value's own pointer as the row's type: the value handle refuses another type itself.
void const* unboxValue(Row const& row, GenericIf const* value) {
  // The type is asked for when it is used, and a row may have none; the exception then carries the
  // row's own text or else its name. value must not be null here, which the callers check.
  KivType const* t = row.valueType ? row.valueType() : nullptr;
  if (!t) GenericIf::throwTypeException(row.missingTypeText ? row.missingTypeText : row.name);
  return value->voidPtrIs(t);
}

void const* unboxKey(Row const& row, GenericIf const* key) {
  if (!key) GenericIf::throwTypeException(row.nullKeyText);
  KivType const* t = row.keyType ? row.keyType() : nullptr;
  if (!t) GenericIf::throwTypeException(row.missingTypeText ? row.missingTypeText : row.name);
  return key->voidPtrIs(t);
}

// A reference's target: null stands for none.
void const* unboxTarget(Row const& row, GenericIf const* value) { return value ? unboxValue(row, value) : nullptr; }

[[noreturn]] void notSupported(Row const& row, Op const& op) {
  GenericIf::throwOpNotSupportedException(row.name, op.opId, false);
}

Ptr<GenericIf> u32Box(uint32_t v, bool isConst) { return Kiv::box(v, Kiv::Builtin<unsigned int>::_fwkType(), isConst); }

}  // namespace

Ptr<GenericIf> EntityHandle::attributeOp(Op const& op, Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) {
  // Comes before the special hook, so the hook cannot get past the const check.
  constCheck(op);
  if (desc_->special) {
    Ptr<GenericIf> result;
    // True means the hook has dealt with the operation, even if result is null; false continues
    // with the rows.
    if (desc_->special(*this, op, key, value, result)) return result;
  }
  Row const* row = desc_->row(op.attributeId);
  if (!row) return fallback(op, key, value);
  return dispatch(*row, op, key, value);
}

// Each case checks key, operation and value first and asks for the entity last, so on an empty
// handle a wrong argument is still reported as such. Setting returns null, except where it creates
// a child, whose handle comes from instantiate.
Ptr<GenericIf> dispatch(Row const& row, Obj* object, char const* shortName, bool isConst, Op const& op,
                        Ptr<GenericIf const> const& key, Ptr<GenericIf> const& value) {
  bool const c = isConst;
  // Reached only once every check has passed: a handle on nothing raises instead of reaching through.
  auto requireEntity = [&]() -> Obj& {
    if (!object) GenericIf::throwTypeException(shortName);
    return *object;
  };
  switch (row.kind) {
    case Kind::kProcedure: {
      if (op.opId != Op::kGet) notSupported(row, op);
      // A procedure is called by a get, with its arguments in the place of the key.
      GenericIf::List const args = GenericIf::List_::argumentsOf(key.ptr());
      return row.invoke(requireEntity(), args, c);
    }
    case Kind::kCtorValue:
    case Kind::kCtorReference:
    case Kind::kConstant:
      if (key) GenericIf::throwBadIndexAttrException(row.name);
      if (op.opId != Op::kGet) notSupported(row, op);
      // A constant can be read on a handle without an entity; the constructor values need one.
      // constTarget makes the result const even when this handle is not.
      return row.get(row.kind == Kind::kConstant ? object : &requireEntity(), row.constTarget || c);
    case Kind::kValue:
    case Kind::kReference:
      if (key) GenericIf::throwBadIndexAttrException(row.name);
      if (op.opId == Op::kGet) return row.get(&requireEntity(), row.constTarget || c);
      if (op.opId != Op::kSet) notSupported(row, op);
      if (row.kind == Kind::kValue) {
        if (!value) GenericIf::throwTypeException(row.name);
        void const* v = unboxValue(row, value.ptr());
        row.set(requireEntity(), v);
      } else {
        // Unlike a value, a reference may be set to null, which clears it.
        void const* v = unboxTarget(row, value.ptr());
        row.set(requireEntity(), v);
      }
      return nullptr;
    case Kind::kAction: {
      if (key) GenericIf::throwBadIndexAttrException(row.name);
      if (op.opId != Op::kSet) notSupported(row, op);
      if (!value) GenericIf::throwTypeException(row.name);
      void const* v = unboxValue(row, value.ptr());
      row.set(requireEntity(), v);
      return nullptr;
    }
    case Kind::kSingleChild:
      if (key) GenericIf::throwBadIndexAttrException(row.name);
      switch (op.opId) {
        case Op::kGet:
          return row.get(&requireEntity(), c);
        case Op::kSet: {
          // Setting a child means constructing it: value holds the constructor arguments, not a
          // finished child.
          GenericIf::List const args = GenericIf::List_::argumentsOf(value.ptr());
          return row.instantiate(requireEntity(), args, c);
        }
        case Op::kDelete:
          return row.del(requireEntity(), nullptr, c);
        default:
          // notSupported does not return, so control cannot run on into the collection cases.
          notSupported(row, op);
      }
    case Kind::kCollection:
    case Kind::kValueMap:
    case Kind::kReferenceMap:
      switch (op.opId) {
        case Op::kGet: {
          void const* k = unboxKey(row, key.ptr());
          return row.find(requireEntity(), k, c);
        }
        case Op::kCount:
          return u32Box(row.count(requireEntity()), c);
        case Op::kVersion:
          return u32Box(row.version(requireEntity()), c);
        case Op::kExists: {
          void const* k = unboxKey(row, key.ptr());
          return Kiv::box(row.exists(requireEntity(), k), Kiv::Builtin<bool>::_fwkType(), c);
        }
        case Op::kSet: {
          if (row.kind == Kind::kCollection) {
            // A new member is described wholly by its constructor arguments, so a separate key is
            // refused.
            if (key) GenericIf::throwBadIndexAttrException(row.name);
            GenericIf::List const args = GenericIf::List_::argumentsOf(value.ptr());
            return row.instantiate(requireEntity(), args, c);
          }
          void const* k = nullptr;
          // When the value contains its own key, a separate one is refused and k stays null for
          // insert; otherwise the key is required and must be of the row's key type.
          if (row.keyInValue) {
            if (key) GenericIf::throwBadIndexAttrException(row.name);
          } else {
            k = unboxKey(row, key.ptr());
          }
          void const* v;
          if (row.kind == Kind::kValueMap) {
            if (!value) GenericIf::throwTypeException(row.name);
            v = unboxValue(row, value.ptr());
          } else {
            v = unboxTarget(row, value.ptr());
          }
          row.insert(requireEntity(), k, v);
          return nullptr;
        }
        case Op::kDelete: {
          void const* k = unboxKey(row, key.ptr());
          return row.del(requireEntity(), k, c);
        }
        default:
          notSupported(row, op);
      }
  }
  notSupported(row, op);
}

// ---- walks ------------------------------------------------------------------------------------------

namespace {
// The cast holds only for a state made by a row's walk, so the iterator methods below first test
// for a keyed row and otherwise hand over to the base class.
HashWalk* walkOf(GenericIf::AttributeIteratorConst const& it) { return static_cast<HashWalk*>(it.state()); }
}  // namespace

GenericIf::AttributeIteratorConst EntityHandle::attributeIteratorConst(AttributeId id) const {
  Row const* row = desc_->row(id);
  if (!row || !row->keyed() || !row->walkFirst) return GenericIf::attributeIteratorConst(id);
  // A handle on nothing has nothing to walk: an empty state, at its end.
  return AttributeIteratorConst(Ptr<GenericIf const>(this), id, row->walkFirst(kivObject()));
}

GenericIf::AttributeIteratorConst EntityHandle::attributeIteratorKeyConst(AttributeId id,
                                                                          Ptr<GenericIf const> const& key) const {
  Row const* row = desc_->row(id);
  if (!row || !row->keyed() || !row->walkAt) return GenericIf::attributeIteratorKeyConst(id, key);
  // A null key raises here, before the walk is made.
  void const* k = unboxKey(*row, key.ptr());
  return AttributeIteratorConst(Ptr<GenericIf const>(this), id, row->walkAt(kivObject(), k));
}

bool EntityHandle::attributeIterator_nonNull(AttributeIteratorConst const& it) const {
  Row const* row = desc_->row(it.attributeId());
  if (!row || !row->keyed()) return GenericIfEntity::attributeIterator_nonNull(it);
  // A null state counts as a walk at its end, so the loop over an empty handle does not start.
  return walkOf(it) && walkOf(it)->nonNull();
}

void EntityHandle::attributeIterator_iterInc(AttributeIteratorConst const& it) const {
  Row const* row = desc_->row(it.attributeId());
  if (!row || !row->keyed()) return GenericIfEntity::attributeIterator_iterInc(it);
  if (walkOf(it)) walkOf(it)->inc();  // at its end a step does nothing
}

Ptr<GenericIf const> EntityHandle::attributeIterator_iterKey(AttributeIteratorConst const& it) const {
  Row const* row = desc_->row(it.attributeId());
  if (!row || !row->keyed()) return GenericIfEntity::attributeIterator_iterKey(it);
  HashWalk const* w = walkOf(it);
  if (!w || !w->nonNull()) return nullptr;
  if (!row->keyType || !row->keyType()) throwTypeException(row->missingTypeText ? row->missingTypeText : row->name);
  return row->walkKey(*w);
}

Ptr<GenericIf> EntityHandle::attributeIterator_iterObj(AttributeIteratorConst const& it) {
  Row const* row = desc_->row(it.attributeId());
  if (!row || !row->keyed()) return GenericIfEntity::attributeIterator_iterObj(it);
  HashWalk const* w = walkOf(it);
  if (!w || !w->nonNull()) return nullptr;
  return row->walkValue(*w, isConst());
}

void* EntityHandle::attributeIterator_iterClone(AttributeIteratorConst const& it) const {
  Row const* row = desc_->row(it.attributeId());
  if (!row || !row->keyed()) return GenericIfEntity::attributeIterator_iterClone(it);
  // A copied iterator gets a walk of its own, since each state is deleted by iterDel; sharing one
  // would delete it twice.
  return walkOf(it) ? walkOf(it)->clone() : nullptr;
}

void EntityHandle::attributeIterator_iterDel(AttributeIteratorConst const& it) const {
  Row const* row = desc_->row(it.attributeId());
  if (!row || !row->keyed()) return GenericIfEntity::attributeIterator_iterDel(it);
  delete walkOf(it);
  // Cleared so that a second call deletes null, which does nothing.
  it.stateIs(nullptr);
}

// ---- changes ------------------------------------------------------------------------------------------

std::size_t EntityHandle::slotOf(Row const& row) const {
  // Rows are compared by address, so row must be an element of desc_->rows and not a copy. For a
  // plain row, a keyed notified one, a keyed silent one and another keyed notified one, the second
  // has slot 0 and the fourth slot 1.
  std::size_t i = 0;
  for (Row const& r : desc_->rows) {
    if (&r == &row) return i;
    i += r.keyed() && r.notified;
  }
  return i;
}

namespace {
Ptr<GenericIf const> boxKey(Row const& row, KeySlot const& s, bool isConst) {
  KivType const* t = row.keyType ? row.keyType() : nullptr;
  // Without a key type the observer is told with a null key.
  if (!t) return nullptr;
  switch (row.keyForm) {
    case KeyForm::kU8: {
      // The number is kept wider than the key, so it is narrowed into a real byte before its
      // address is passed as that of a u8.
      uint8_t const k = static_cast<uint8_t>(s.number);
      return t->genericIf(static_cast<void const*>(&k), isConst);
    }
    case KeyForm::kU32:
      return t->genericIf(static_cast<void const*>(&s.number), isConst);
    case KeyForm::kName: {
      Kiv::Name const k(s.text);
      return t->genericIf(static_cast<void const*>(&k), isConst);
    }
    case KeyForm::kString:
      return t->genericIf(static_cast<void const*>(&s.text), isConst);
    case KeyForm::kNone:
      break;
  }
  return nullptr;
}

void storeKey(Row const& row, KeySlot& s, void const* key) {
  switch (row.keyForm) {
    case KeyForm::kU8:
      s.number = *static_cast<uint8_t const*>(key);
      break;
    case KeyForm::kU32:
      s.number = *static_cast<uint32_t const*>(key);
      break;
    case KeyForm::kName:
    case KeyForm::kString:
      // Names and strings are both kept as text; boxKey makes the Name again when it is needed.
      s.text = *static_cast<Kiv::String8 const*>(key);
      break;
    case KeyForm::kNone:
      break;
  }
}
}  // namespace

void EntityHandle::forward(Row const& row, void const* key) {
  if (!row.keyed()) return deliver(row);
  if (!adapter_) return;
  std::size_t const slot = slotOf(row);
  // Stored before delivery, because deliverKeyed takes the key from the slot, as does a later
  // replay when delivery is put off. A newer change overwrites the older key.
  storeKey(row, adapter_->slot(slot), key);
  deliverKeyed(row, slot);
}

void EntityHandle::deliver(Row const& row) {
  // A true answer ends the delivery here, without calling onAttribute.
  if (kivOnAttribute(row.id, nullptr)) return;
  actsm();
  onAttribute(row.id);
}

void EntityHandle::deliverKeyed(Row const& row, std::size_t slot) {
  KeySlot& s = adapter_->slot(slot);
  // The slot's counter goes along so that replayKeyed can later tell one change from several.
  if (kivOnAttribute(row.id, &s.counter)) return;
  actsm();
  Ptr<GenericIf const> boxed = boxKey(row, s, isConst());
  onAttribute(row.id, boxed);
}

void EntityHandle::replayKeyed(Row const& row, std::size_t slot) {
  KeySlot& s = adapter_->slot(slot);
  uint8_t const c = s.counter;
  // Cleared before delivering, since deliverKeyed passes the same counter to kivOnAttribute again.
  // A count of 0 tells nothing, 1 tells the stored key, and 3 gives a single call without a key.
  s.counter = 0;
  if (c == 1) {
    deliverKeyed(row, slot);
  } else if (c >= 2) {
    onAttribute(row.id);  // only the latest key is kept: several changes are told without one
  }
}

void EntityHandle::handleNotification(Kiv::ActivityConfig* config) {
  AttributeId const p = kivPendingAttr();
  // Taken and cleared before any delivery, so that an attribute left pending during the calls
  // below is not wiped out afterwards.
  kivPendingAttrIs(0);
  Kiv::ActivitySm* const sm = actsm();
  if (p > 0) {
    Row const* row = desc_->row(p);
    if (row && row->notified) {
      if (row->keyed()) {
        if (adapter_) replayKeyed(*row, slotOf(*row));
      } else {
        deliver(*row);
      }
      return;
    }
  }
  // No row answered for p, so it is put back for the base class to see as it was.
  kivPendingAttrIs(p);
  NotifieeConst::handleNotification(config);
  // Only -1 and -2 go on to walk the rows; both tell every notified plain row, but differ for
  // keyed ones.
  if (p != -1 && p != -2) return;
  std::size_t slot = 0;
  for (Row const& row : desc_->rows) {
    if (!row.notified) continue;
    redispatch(sm);
    if (!row.keyed()) {
      deliver(row);
      continue;
    }
    if (adapter_) {
      if (p == -2) {
        // For -2 the counted changes are dropped and the row is told once without a key, even if
        // its counter was 0; for -1 the counter decides.
        adapter_->slot(slot).counter = 0;
        onAttribute(row.id);
      } else {
        replayKeyed(row, slot);
      }
    }
    // Advances for keyed rows even without an adapter, keeping step with slotOf; plain rows have
    // left the loop body by then.
    ++slot;
  }
}

}  // namespace Hardware::Reflection
