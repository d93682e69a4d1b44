// What the handles of the library add to the engine: the reset-cause bits of MoxStatus and the
// presence reactors' handles.
#include "reflection/Handles.h"

namespace Hardware::Mox {

namespace {

// soft, watchdog and power: bits 0 to 2 of the stored reset-cause word, read and written in place.
bool resetCauseBits(Kiv::Reflect::EntityHandle& h, Kiv::GenericIf::AttributeOp const& op,
                    Kiv::Ptr<Kiv::GenericIf const> const& key, Kiv::Ptr<Kiv::GenericIf> const& value,
                    Kiv::Ptr<Kiv::GenericIf>& result) {
  Kiv::AttributeId const id = op.attributeId;
  if (id < MoxStatus::kSoft || id > MoxStatus::kPower) return false;
  static constexpr char const* kNames[] = {"soft", "watchdog", "power"};
  char const* const name = kNames[id - MoxStatus::kSoft];
  uint32_t const bit = 1u << (id - MoxStatus::kSoft);
  if (key) Kiv::GenericIf::throwBadIndexAttrException(name);
  if (op.opId == Kiv::GenericIf::AttributeOp::kGet) {
    MoxStatus& s = static_cast<MoxStatus&>(h.requireEntity());
    result = Kiv::box((s.resetCause().value() & bit) != 0, Kiv::Builtin<bool>::_fwkType(), h.isConst());
    return true;
  }
  if (op.opId != Kiv::GenericIf::AttributeOp::kSet) Kiv::GenericIf::throwOpNotSupportedException(name, op.opId, false);
  bool const b = Kiv::unbox<bool>(value.ptr(), Kiv::Builtin<bool>::_fwkType(), name);
  static_cast<MoxStatus&>(h.requireEntity()).kivResetCauseBitIs(bit, b);
  result = nullptr;
  return true;
}

Kiv::Reflect::TypeDesc const& moxStatusDesc() {
  static Kiv::Reflect::TypeDesc const d = [] {
    Kiv::Reflect::TypeDesc x = Kiv::Reflect::descOf<MoxStatus>();
    x.special = &resetCauseBits;
    return x;
  }();
  return d;
}

}  // namespace

MoxStatus::GenericIf_::GenericIf_(Kiv::Ptr<MoxStatus> const& entity, bool isConst) : Handle(moxStatusDesc(), entity, isConst) {}

}  // namespace Hardware::Mox

namespace Hardware {

template <class R>
Kiv::Ptr<Kiv::GenericIf> PresenceReactorGenericIf<R>::make(Kiv::PtrInterface* object, bool isConst) {
  Kiv::Ptr<Kiv::GenericIf> h(new typename R::GenericIf_(dynamic_cast<R*>(object), isConst));
  h->hasNotificationActiveIs(true);
  return h;
}

template <class R>
void* PresenceReactorGenericIf<R>::voidPtrIs(Kiv::Ptr<Kiv::KivType const> const& t) const {
  for (Kiv::KivType const* accepted : {R::_fwkType(), Kiv::Entity::NotifieeConst::_fwkType(),
                                       Kiv::PtrInterface::NotifieeConst::_fwkType(), Kiv::PtrInterface::_fwkType()}) {
    if (t && t.ptr() == accepted) return kivObject();
  }
  throwTypeException(R::_fwkType()->shortName().data());
}

template <class R>
Kiv::AttributeId PresenceReactorGenericIf<R>::attributeId(Kiv::String8 name) const {
  if (Kiv::KivAttr const* a = type()->attribute(Kiv::Name(name))) return a->id();
  return GenericIfPtrInterface::attributeId(std::move(name));
}

template <class R>
Kiv::Ptr<Kiv::GenericIf> PresenceReactorGenericIf<R>::attributeOp(AttributeOp const& op,
                                                                 Kiv::Ptr<Kiv::GenericIf const> const& key,
                                                                 Kiv::Ptr<Kiv::GenericIf> const& value) {
  constCheck(op);
  Kiv::AttributeId const id = op.attributeId;
  if (id < R::kHamImplInput || id > R::kHandleHardwarePresent) return GenericIfPtrInterface::attributeOp(op, key, value);
  Kiv::AttrRow const* row = Kiv::tableOf<R>().row(id);
  char const* const name = id == R::kNotifier ? "notifier" : row->name;
  if (id == R::kHandleHardwarePresent) {
    if (op.opId != AttributeOp::kGet) throwOpNotSupportedException(name, op.opId, false);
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
  if (op.opId != AttributeOp::kSet || id != R::kNotifier) throwOpNotSupportedException(name, op.opId, false);
  Kiv::PtrInterface* target = value ? static_cast<Kiv::PtrInterface*>(value->voidPtrIs(Fru::HamImpl::_fwkType())) : nullptr;
  if (!r) throwTypeException(R::_fwkType()->shortName().data());
  r->notifierIs(Kiv::Ptr<Kiv::PtrInterface const>(target));
  return nullptr;
}

template class PresenceReactorGenericIf<IrqHamImplPresentReactor>;
template class PresenceReactorGenericIf<GpoHamImplPresentReactor>;

}  // namespace Hardware
