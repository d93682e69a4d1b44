// The presence reactors: they keep an implementation's hardwarePresent equal to that of the
// Fru::HamImpl through which its hardware is reached. IrqHamImplPresentReactor informs an
// interrupt-bit implementation, GpoHamImplPresentReactor an output implementation; both are
// HamImplPresentReactorOf, which holds the whole behaviour once.
//
//   Kiv::Ptr<IrqHamImplPresentReactor> r =
//       IrqHamImplPresentReactor::IrqHamImplPresentReactorIs(hamImpl, impl);  // impl now follows hamImpl
//   r->notifierIs(otherHamImpl);                                               // copied again at once
//
// An implementation owns its reactor through a PresenceReactorSlot (irqHamImplPresentReactor,
// gpoHamImplPresentReactor). A reactor informing its own owner holds it uncounted, so the two do
// not keep each other alive; the slot tells the reactor when it takes it and when it lets it go.
#pragma once

#include <type_traits>
#include <utility>

#include <hwmox/platform/fru/Gpo.h>
#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/fru/IntCtrl.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware {

inline constexpr Kiv::CtorArg kHasNotificationActiveIsParams[] = {
    {"hasNotificationActiveIs", "bool", &Kiv::Builtin<bool>::_fwkType, &Kiv::codecOf<bool>}};
inline constexpr Kiv::CtorArg kDoZombieReactorsParams[] = {
    {"on", "bool", &Kiv::Builtin<bool>::_fwkType, &Kiv::codecOf<bool>}};

template <class Impl>
class HamImplPresentReactorOf : public Fru::HamImpl::NotifieeConst {
 public:
  static constexpr Kiv::AttributeId kHamImplInput = 262;
  static constexpr Kiv::AttributeId kNotifier = 263;
  static constexpr Kiv::AttributeId kImpl = 264;
  static constexpr Kiv::AttributeId kHandleHardwarePresent = 265;

  // The HAM implementation watched; setting it is notifierIs.
  Kiv::Ptr<Fru::HamImpl const> hamImplInput() const { return notifier(); }
  void hamImplInputIs(Kiv::Ptr<Fru::HamImpl const> const& hamImpl) { notifierIs(hamImpl); }

  // Watches another HAM implementation (null, or an object that is none, watches nothing) and
  // copies its flag at once.
  void notifierIs(Kiv::Ptr<Kiv::PtrInterface const> const& notifier) override;
  // Copies the watched flag into the implementation once.
  void handleHardwarePresent();
  // Asks the runtime first: an activity that defers takes the change over and replays it through
  // handleNotification.
  void onHardwarePresent() override;
  // Replays what was deferred: the pending number, cleared, goes to the default dispatch, with
  // every attribute for -1.
  void handleNotification(Kiv::ActivityConfig* config) override;
  // Ends (true) or resumes (false) the notifications and sets the marked-for-deletion state.
  void kivDoZombieReactors(bool marked);

  // The implementation informed, uncounted; null once the owner it informed has let it go.
  Impl* kivImpl() const { return impl_; }
  // Called by the owning implementation's slot: with the owner when it takes this reactor (a reactor
  // informing its owner then drops its count on it), with null when it lets it go (a reactor that
  // informed its owner informs nobody from then on).
  void kivOwnerIs(Impl const* owner);

  // The rows of a presence reactor in registration order (platform/kiv/Table.h); implName names
  // its implementation attribute.
  template <class Self, Kiv::TypeGetter kImplType>
  static constexpr auto kivDescriptionOf(char const* name, char const* implName) {
    using Kiv::AttrForm;
    return Kiv::describe<Self>(
        name, &Kiv::Entity::NotifieeConst::_fwkType,
        Kiv::plain(0, "kivFwkActivity", AttrForm::kValue, &Kiv::ActivityConfig::_fwkType, Kiv::flags::kReactorActivity),
        Kiv::plain(kHamImplInput, "hamImplInput", AttrForm::kReference, &Fru::HamImpl::_fwkType,
                   Kiv::flags::kReactorInput),
        Kiv::plain(133, "name", AttrForm::kValue, &Kiv::Name::_fwkType, Kiv::flags::kReactorName),
        Kiv::plain(kImpl, implName, AttrForm::kReference, kImplType, Kiv::flags::kReactorImpl),
        Kiv::procedureOf<&HamImplPresentReactorOf::handleHardwarePresent>(kHandleHardwarePresent,
                                                                          "handleHardwarePresent"),
        Kiv::scopeProcedure(0, "hasNotificationActiveIs", &Kiv::Builtin<bool>::_fwkType, Kiv::flags::kScopeProcedure,
                            kHasNotificationActiveIsParams),
        Kiv::scopeProcedure(0, "kivDoZombieReactors", &Kiv::Builtin<void*>::_fwkType, Kiv::flags::kScopeProcedure,
                            kDoZombieReactorsParams));
  }

 protected:
  HamImplPresentReactorOf(Kiv::Ptr<Fru::HamImpl const> const& hamImplInput, Kiv::Ptr<Impl> const& impl);
  ~HamImplPresentReactorOf() override;

 private:
  Impl* impl_;
  Kiv::Ptr<Impl> held_;  // impl_ counted, unless impl_ owns this reactor
};

}  // namespace Hardware

class IrqHamImplPresentReactor : public Hardware::HamImplPresentReactorOf<Fru::IntCtrlImpl> {
 public:
  class _Type;
  class GenericIf_;
  static constexpr Kiv::AttributeId kIrqImpl = kImpl;

  static Kiv::Ptr<IrqHamImplPresentReactor> IrqHamImplPresentReactorIs(Kiv::Ptr<Fru::HamImpl const> const& hamImplInput,
                                                                       Kiv::Ptr<Fru::IntCtrlImpl> const& irqImpl);
  IrqHamImplPresentReactor(Kiv::Ptr<Fru::HamImpl const> const& hamImplInput, Kiv::Ptr<Fru::IntCtrlImpl> const& irqImpl)
      : HamImplPresentReactorOf(hamImplInput, irqImpl) {}

  Kiv::Ptr<Fru::IntCtrlImpl> irqImpl() const { return Kiv::Ptr<Fru::IntCtrlImpl>(kivImpl()); }

  static constexpr auto kivCtorSignature() {
    return Kiv::ctorSignature<Kiv::Ptr<Fru::HamImpl>, Kiv::Ptr<Fru::IntCtrlImpl>>("notifier", "irqImpl");
  }
  static constexpr auto kivDescription() {
    return kivDescriptionOf<IrqHamImplPresentReactor, &Fru::IntCtrlImpl::_fwkType>("IrqHamImplPresentReactor",
                                                                                   "irqImpl");
  }

  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
};

class GpoHamImplPresentReactor : public Hardware::HamImplPresentReactorOf<Fru::GpoImpl> {
 public:
  class _Type;
  class GenericIf_;
  static constexpr Kiv::AttributeId kGpoImpl = kImpl;

  static Kiv::Ptr<GpoHamImplPresentReactor> GpoHamImplPresentReactorIs(Kiv::Ptr<Fru::HamImpl const> const& hamImplInput,
                                                                       Kiv::Ptr<Fru::GpoImpl> const& gpoImpl);
  GpoHamImplPresentReactor(Kiv::Ptr<Fru::HamImpl const> const& hamImplInput, Kiv::Ptr<Fru::GpoImpl> const& gpoImpl)
      : HamImplPresentReactorOf(hamImplInput, gpoImpl) {}

  Kiv::Ptr<Fru::GpoImpl> gpoImpl() const { return Kiv::Ptr<Fru::GpoImpl>(kivImpl()); }

  static constexpr auto kivCtorSignature() {
    return Kiv::ctorSignature<Kiv::Ptr<Fru::HamImpl>, Kiv::Ptr<Fru::GpoImpl>>("notifier", "gpoImpl");
  }
  static constexpr auto kivDescription() {
    return kivDescriptionOf<GpoHamImplPresentReactor, &Fru::GpoImpl::_fwkType>("GpoHamImplPresentReactor", "gpoImpl");
  }

  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
};

namespace Hardware {

// How a reactor class is made by its factory.
inline Kiv::Ptr<IrqHamImplPresentReactor> newPresenceReactor(IrqHamImplPresentReactor*,
                                                             Kiv::Ptr<Fru::HamImpl const> const& h,
                                                             Kiv::Ptr<Fru::IntCtrlImpl> const& impl) {
  return IrqHamImplPresentReactor::IrqHamImplPresentReactorIs(h, impl);
}
inline Kiv::Ptr<GpoHamImplPresentReactor> newPresenceReactor(GpoHamImplPresentReactor*,
                                                             Kiv::Ptr<Fru::HamImpl const> const& h,
                                                             Kiv::Ptr<Fru::GpoImpl> const& impl) {
  return GpoHamImplPresentReactor::GpoHamImplPresentReactorIs(h, impl);
}

// The single-reactor attribute kId of an implementation. kHandler is the owner's reactor handler
// to call on a change, or nullptr for an attribute that only counts its changes.
template <class Owner, class Reactor, Kiv::AttributeId kId, auto kHandler,
          Kiv::ReactorCast kCast = Kiv::ReactorCast::kDirect>
class PresenceReactorSlot {
 public:
  using Impl = std::remove_pointer_t<decltype(std::declval<Reactor const&>().kivImpl())>;

  ~PresenceReactorSlot() {
    if (reactor_) reactor_->kivOwnerIs(nullptr);
  }

  Kiv::Ptr<Reactor> get(Owner const& o) const {
    o.kivAccessCountInc();
    return reactor_;
  }
  Reactor* raw() const { return reactor_.ptr(); }

  // Rebinds a present reactor to hamImpl and keeps it when it informs impl (one change, nobody
  // told); otherwise a new reactor takes its place (two changes when one was there, one otherwise).
  Kiv::Ptr<Reactor> instantiate(Owner& o, Kiv::Ptr<Fru::HamImpl const> const& hamImpl, Kiv::Ptr<Impl> const& impl) {
    if (reactor_) {
      reactor_->notifierIs(hamImpl);
      o.kivChangeCountInc();
      if (reactor_->kivImpl() == impl.ptr()) return reactor_;
    }
    Kiv::Ptr<Reactor> fresh = create(hamImpl, impl);
    if (!fresh) Kiv::throwRangeException("null ValidPtr");
    if (reactor_) reactor_->kivOwnerIs(nullptr);
    reactor_ = fresh;
    fresh->kivOwnerIs(&o);
    o.kivChangeCountInc();
    notify(o);
    fresh->hasNotificationActiveIs(true);
    return fresh;
  }
  // A new reactor, not stored.
  static Kiv::Ptr<Reactor> create(Kiv::Ptr<Fru::HamImpl const> const& hamImpl, Kiv::Ptr<Impl> const& impl) {
    return newPresenceReactor(static_cast<Reactor*>(nullptr), hamImpl, impl);
  }
  Kiv::Ptr<Reactor> del(Owner& o) {
    if (!reactor_) return nullptr;
    Kiv::Ptr<Reactor> held = std::move(reactor_);
    held->kivOwnerIs(nullptr);
    o.kivChangeCountInc();
    notify(o);
    held->hasNotificationActiveIs(false);
    return held;
  }

 private:
  void notify(Owner const& o) const {
    if constexpr (!std::is_null_pointer_v<decltype(kHandler)>) {
      using R = typename Owner::NotifieeConst;
      if (o.kivNotifieeCount() != 0) Kiv::notifyChange<R, kCast>(o, kId, nullptr, [](R& r) { (r.*kHandler)(); });
    }
  }
  Kiv::Ptr<Reactor> reactor_;
};

}  // namespace Hardware
