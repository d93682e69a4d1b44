// The presence reactors.
#include <hwmox/hardware/PresenceReactors.h>

namespace Hardware {

template <class Impl>
HamImplPresentReactorOf<Impl>::HamImplPresentReactorOf(Kiv::Ptr<Fru::HamImpl const> const& hamImplInput,
                                                       Kiv::Ptr<Impl> const& impl)
    : impl_(impl.ptr()), held_(impl) {
  // A null implementation (handed on from a reflective argument list) makes a reactor that
  // informs nobody: handleHardwarePresent then copies nothing.
  Kiv::Entity::NotifieeConst::notifierIs(hamImplInput);
  if (kivNotifier()) handleHardwarePresent();
  isRegisteredNotifieeIs(true);
}

template <class Impl>
HamImplPresentReactorOf<Impl>::~HamImplPresentReactorOf() {
  kivDoZombieReactors(true);
}

template <class Impl>
void HamImplPresentReactorOf<Impl>::notifierIs(Kiv::Ptr<Kiv::PtrInterface const> const& notifier) {
  Kiv::Entity const* next = notifier ? kivNotifierOfType(notifier.ptr()) : nullptr;
  if (next == kivNotifier()) return;
  Kiv::Entity::NotifieeConst::notifierIs(notifier);
  if (kivNotifier() && !kivMarkedForDeletion()) handleHardwarePresent();
  isRegisteredNotifieeIs(true);
}

template <class Impl>
void HamImplPresentReactorOf<Impl>::handleHardwarePresent() {
  Kiv::Ptr<Fru::HamImpl const> const watched = notifier();
  if (!watched || !impl_) return;
  impl_->hardwarePresentIs(watched->hardwarePresent());
}

template <class Impl>
void HamImplPresentReactorOf<Impl>::onHardwarePresent() {
  if (kivMarkedForDeletion()) return;
  if (kivOnAttribute(Fru::HamImpl::kHardwarePresent, nullptr)) return;
  handleHardwarePresent();
}

template <class Impl>
void HamImplPresentReactorOf<Impl>::handleNotification(Kiv::ActivityConfig* config) {
  Kiv::AttributeId const pending = kivPendingAttr();
  kivPendingAttrIs(0);
  handleDefault(config, pending, pending == -1);
}

template <class Impl>
void HamImplPresentReactorOf<Impl>::kivDoZombieReactors(bool marked) {
  if (marked == kivMarkedForDeletion()) return;
  if (kivNotifier()) hasNotificationActiveIs(!marked);
  kivMarkedForDeletionIs(marked);
}

template <class Impl>
void HamImplPresentReactorOf<Impl>::kivOwnerIs(Impl const* owner) {
  if (owner) {
    if (owner == impl_) held_ = nullptr;
    return;
  }
  if (!held_) impl_ = nullptr;
}

template class HamImplPresentReactorOf<Fru::IntCtrlImpl>;
template class HamImplPresentReactorOf<Fru::GpoImpl>;

}  // namespace Hardware

Kiv::Ptr<IrqHamImplPresentReactor> IrqHamImplPresentReactor::IrqHamImplPresentReactorIs(
    Kiv::Ptr<Fru::HamImpl const> const& hamImplInput, Kiv::Ptr<Fru::IntCtrlImpl> const& irqImpl) {
  Kiv::Ptr<IrqHamImplPresentReactor> r = new IrqHamImplPresentReactor(hamImplInput, irqImpl);
  r->hasNotificationActiveIs(true);
  return r;
}

Kiv::Ptr<GpoHamImplPresentReactor> GpoHamImplPresentReactor::GpoHamImplPresentReactorIs(
    Kiv::Ptr<Fru::HamImpl const> const& hamImplInput, Kiv::Ptr<Fru::GpoImpl> const& gpoImpl) {
  Kiv::Ptr<GpoHamImplPresentReactor> r = new GpoHamImplPresentReactor(hamImplInput, gpoImpl);
  r->hasNotificationActiveIs(true);
  return r;
}
