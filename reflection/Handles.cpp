// What the handles of the library add to the engine: the reset-cause bits of MoxStatus and the
// presence reactors' handles.
#include <hwmox/reflection/Handles.h>

namespace Hardware::Mox {

namespace {

// soft, watchdog and power: bits 0 to 2 of the stored reset-cause word, read and written in place.
bool resetCauseBits(Kiv::Reflect::EntityHandle& h, Kiv::GenericIf::AttributeOp const& op,
                    Kiv::Ptr<Kiv::GenericIf const> const& key, Kiv::Ptr<Kiv::GenericIf> const& value,
                    Kiv::Ptr<Kiv::GenericIf>& result) {
  Kiv::AttributeId const id = op.attributeId;
  // Ids outside kSoft to kPower return false, which hands the request back to the engine's
  // ordinary dispatch.
  if (id < MoxStatus::kSoft || id > MoxStatus::kPower) return false;
  static constexpr char const* kNames[] = {"soft", "watchdog", "power"};
  char const* const name = kNames[id - MoxStatus::kSoft];
  // Name and mask both come from the id's distance to kSoft, so the three ids must stay
  // consecutive and in the order of kNames. For kSoft + 2 the name is "power" and the mask is 1u
  // << 2 = 4.
  uint32_t const bit = 1u << (id - MoxStatus::kSoft);
  // These are single attributes, so a key is refused before the op code is looked at and before
  // the entity is asked for.
  if (key) Kiv::GenericIf::throwBadIndexAttrException(name);
  if (op.opId == Kiv::GenericIf::AttributeOp::kGet) {
    MoxStatus& s = static_cast<MoxStatus&>(h.requireEntity());
    // The masked word is compared with zero to give a plain bool: a stored word of 5 (binary 101)
    // reads true for soft and power and false for watchdog.
    result = Kiv::box((s.resetCause().value() & bit) != 0, Kiv::Builtin<bool>::_fwkType(), h.isConst());
    return true;
  }
  if (op.opId != Kiv::GenericIf::AttributeOp::kSet) Kiv::GenericIf::throwOpNotSupportedException(name, op.opId, false);
  // Unboxing comes before the write, so a value that fails to unbox raises its error under the
  // attribute's name and leaves the word unchanged.
  bool const b = Kiv::unbox<bool>(value.ptr(), Kiv::Builtin<bool>::_fwkType(), name);
  // The mutator takes the mask, not the bit's index: 4 for power, not 2.
  static_cast<MoxStatus&>(h.requireEntity()).kivResetCauseBitIs(bit, b);
  result = nullptr;
  return true;
}

Kiv::Reflect::TypeDesc const& moxStatusDesc() {
  // Built on the first call and kept for the life of the program, because each handle holds a
  // pointer to its descriptor. The hook is set on a local copy, x, before it becomes the shared
  // const one.
  static Kiv::Reflect::TypeDesc const d = [] {
    Kiv::Reflect::TypeDesc x = Kiv::Reflect::descOf<MoxStatus>();
    x.special = &resetCauseBits;
    return x;
  }();
  return d;
}

}  // namespace

MoxStatus::GenericIf_::GenericIf_(Kiv::Ptr<MoxStatus> const& entity, bool isConst)
    : Handle(moxStatusDesc(), entity, isConst) {}

}  // namespace Hardware::Mox

namespace Hardware {

namespace {

using Kiv::Reflect::Kind;

// An implementation's own values and children are read only through its handle.
void readOnlyState(Kiv::Reflect::TypeDesc& d) {
  for (Kiv::Reflect::Row& r : d.rows) {
    // Changing the kind is what withdraws set, instantiate and delete, since the kind decides
    // which codes an attribute takes. Collections, maps and actions keep their kinds.
    if (r.kind == Kind::kValue) r.kind = Kind::kCtorValue;
    if (r.kind == Kind::kReference || r.kind == Kind::kSingleChild) r.kind = Kind::kCtorReference;
  }
}

// The presence reactor of an implementation: read, made from (notifier, implementation) and
// removed; it is no entity, so the table has no hooks for it.
template <class Impl, class ImplBase, Kiv::AttributeId kId, auto kGet, auto kIs, auto kDel>
bool presenceReactor(Kiv::Reflect::EntityHandle& h, Kiv::GenericIf::AttributeOp const& op,
                     Kiv::Ptr<Kiv::GenericIf const> const& key, Kiv::Ptr<Kiv::GenericIf> const& value,
                     Kiv::Ptr<Kiv::GenericIf>& result) {
  using Op = Kiv::GenericIf::AttributeOp;
  if (op.attributeId != kId) return false;
  Kiv::AttrRow const* row = Kiv::tableOf<Impl>().row(kId);
  char const* const name = row->name;
  if (key) Kiv::GenericIf::throwBadIndexAttrException(name);
  switch (op.opId) {
    case Op::kGet: {
      Impl& e = static_cast<Impl&>(h.requireEntity());
      result = Kiv::KivType::genericIf((e.*kGet)().ptr(), h.isConst());
      return true;
    }
    case Op::kSet: {
      // The value slot carries the argument list. It stays in a named local because the unboxed
      // arguments point into its handles and are used until the reactor has been made.
      Kiv::GenericIf::List const list = Kiv::GenericIf::List_::argumentsOf(value.ptr());
      // The order here must match the indexes used below: 0 is the notifier, 1 the implementation.
      // Both are references, so a null argument becomes a null pointer, while a missing one raises
      // an error with the parameter's name. A third argument raises the unknown-argument error
      // with the attribute's name.
      Kiv::Reflect::Param const params[] = {
          {"notifier", &Fru::HamImpl::_fwkType, true},
          {row->ctorArgs.size() > 1 ? row->ctorArgs[1].name : "impl", &ImplBase::_fwkType, true}};
      Kiv::Reflect::Arguments const args = Kiv::Reflect::readArguments(list, params, name);
      Impl& e = static_cast<Impl&>(h.requireEntity());
      auto made = (e.*kIs)(args.reference<Fru::HamImpl>(0), args.reference<ImplBase>(1));
      result = Kiv::KivType::genericIf(made.ptr(), h.isConst());
      return true;
    }
    case Op::kDelete: {
      Impl& e = static_cast<Impl&>(h.requireEntity());
      // The result is kept in a local so that the removed reactor is still held while its handle
      // is built.
      auto removed = (e.*kDel)();
      result = Kiv::KivType::genericIf(removed.ptr(), h.isConst());
      return true;
    }
    default:
      Kiv::GenericIf::throwOpNotSupportedException(name, op.opId, false);
  }
}

template <class Impl, class Base, class Special>
Kiv::Reflect::TypeDesc const& implDesc(Special special) {
  // There is one descriptor per combination of template arguments, and the hook given on the first
  // call stays in it. Hooks of the same function pointer type share an instantiation, so an Impl
  // and Base pair must always be passed the same one.
  static Kiv::Reflect::TypeDesc const d = [&] {
    Kiv::Reflect::TypeDesc x = Kiv::Reflect::descOf<Impl, Base>();
    readOnlyState(x);
    // The hook chooses by op code and not by row kind, so the presence reactor can still be made
    // and removed although the rows were just made read-only.
    x.special = special;
    return x;
  }();
  return d;
}

template <class Impl>
bool gpoReactor(Kiv::Reflect::EntityHandle& h, Kiv::GenericIf::AttributeOp const& op,
                Kiv::Ptr<Kiv::GenericIf const> const& key, Kiv::Ptr<Kiv::GenericIf> const& value,
                Kiv::Ptr<Kiv::GenericIf>& result) {
  return presenceReactor<Impl, Fru::GpoImpl, Impl::kGpoHamImplPresentReactor, &Impl::gpoHamImplPresentReactor,
                         &Impl::gpoHamImplPresentReactorIs, &Impl::gpoHamImplPresentReactorDel>(h, op, key, value,
                                                                                                result);
}

}  // namespace

SetClearGpoImpl::GenericIf_::GenericIf_(Kiv::Ptr<SetClearGpoImpl> const& entity, bool isConst)
    : Handle(implDesc<SetClearGpoImpl, Fru::GpoImpl>(&gpoReactor<SetClearGpoImpl>), entity, isConst) {}
RegisterGpoImpl::GenericIf_::GenericIf_(Kiv::Ptr<RegisterGpoImpl> const& entity, bool isConst)
    : Handle(implDesc<RegisterGpoImpl, Fru::GpoImpl>(&gpoReactor<RegisterGpoImpl>), entity, isConst) {}

}  // namespace Hardware

namespace Hardware::Mox {

InterruptBlockBitImpl::GenericIf_::GenericIf_(Kiv::Ptr<InterruptBlockBitImpl> const& entity, bool isConst)
    : Handle(Hardware::implDesc<InterruptBlockBitImpl, Fru::IntCtrlImpl>(
                 &Hardware::presenceReactor<InterruptBlockBitImpl, Fru::IntCtrlImpl, kIrqHamImplPresentReactor,
                                            &InterruptBlockBitImpl::irqHamImplPresentReactor,
                                            &InterruptBlockBitImpl::irqHamImplPresentReactorIs,
                                            &InterruptBlockBitImpl::irqHamImplPresentReactorDel>),
             entity, isConst) {}

}  // namespace Hardware::Mox

namespace Hardware {

template <class R>
Kiv::Ptr<Kiv::GenericIf> PresenceReactorGenericIf<R>::make(Kiv::PtrInterface* object, bool isConst) {
  // An object that is not an R casts to null, which gives a handle on no reactor; attributeOp has
  // to allow for that.
  Kiv::Ptr<Kiv::GenericIf> h(new typename R::GenericIf_(dynamic_cast<R*>(object), isConst));
  h->hasNotificationActiveIs(true);
  return h;
}

template <class R>
void* PresenceReactorGenericIf<R>::voidPtrIs(Kiv::Ptr<Kiv::KivType const> const& t) const {
  for (Kiv::KivType const* accepted : {R::_fwkType(), Kiv::Entity::NotifieeConst::_fwkType(),
                                       Kiv::PtrInterface::NotifieeConst::_fwkType(), Kiv::PtrInterface::_fwkType()}) {
    // Types are matched by the identity of their type objects, and the same pointer is returned
    // whichever one matched. A null t matches nothing and ends in the type error.
    if (t && t.ptr() == accepted) return kivObject();
  }
  throwTypeException(R::_fwkType()->shortName().data());
}

template <class R>
Kiv::AttributeId PresenceReactorGenericIf<R>::attributeId(Kiv::String8 name) const {
  if (Kiv::KivAttr const* a = type()->attribute(name)) return a->id();
  return GenericIfPtrInterface::attributeId(std::move(name));
}

template <class R>
Kiv::Ptr<Kiv::GenericIf> PresenceReactorGenericIf<R>::attributeOp(AttributeOp const& op,
                                                                  Kiv::Ptr<Kiv::GenericIf const> const& key,
                                                                  Kiv::Ptr<Kiv::GenericIf> const& value) {
  // This runs before the range test, so requests passed on to the base are checked for constness
  // too.
  constCheck(op);
  Kiv::AttributeId const id = op.attributeId;
  if (id < R::kHamImplInput || id > R::kHandleHardwarePresent)
    return GenericIfPtrInterface::attributeOp(op, key, value);
  Kiv::AttrRow const* row = Kiv::tableOf<R>().row(id);
  // The notifier's name is spelled out, so its row is never dereferenced.
  char const* const name = id == R::kNotifier ? "notifier" : row->name;
  if (id == R::kHandleHardwarePresent) {
    if (op.opId != AttributeOp::kGet) throwOpNotSupportedException(name, op.opId, false);
    // For this procedure the key slot holds the argument list, which must be empty. That is why it
    // is handled ahead of the key check below.
    if (!List_::argumentsOf(key.ptr()).empty()) throwUnknownArgException(name);
    // A handle on no reactor, or a reactor without input, has nothing to copy.
    if (R* r = obj()) r->handleHardwarePresent();
    return nullptr;
  }
  if (key) throwBadIndexAttrException(name);
  R* const r = obj();
  if (op.opId == AttributeOp::kGet) {
    if (!r) throwTypeException(R::_fwkType()->shortName().data());
    if (id == R::kImpl) return Kiv::KivType::genericIf(r->kivImpl(), isConst());
    // The input and the notifier: always const.
    return Kiv::KivType::genericIf(const_cast<Fru::HamImpl*>(r->hamImplInput().ptr()), true);
  }
  // Past this line the request can only be a set of the notifier; setting the input or the
  // implementation is refused here.
  if (op.opId != AttributeOp::kSet || id != R::kNotifier) throwOpNotSupportedException(name, op.opId, false);
  // A null value gives a null target, which is passed on to notifierIs. The void pointer is cast
  // to PtrInterface, the common base, not directly to HamImpl.
  Kiv::PtrInterface* target =
      value ? static_cast<Kiv::PtrInterface*>(value->voidPtrIs(Fru::HamImpl::_fwkType())) : nullptr;
  if (!r) throwTypeException(R::_fwkType()->shortName().data());
  r->notifierIs(Kiv::Ptr<Kiv::PtrInterface const>(target));
  return nullptr;
}

// The member templates are defined in this source file, so a further reactor type needs its own
// instantiation here to link.
template class PresenceReactorGenericIf<IrqHamImplPresentReactor>;
template class PresenceReactorGenericIf<GpoHamImplPresentReactor>;

}  // namespace Hardware
