// The type objects and lazy getters of the MoxIrqHam source: the two presence reactors.
#include <hwmox/hardware/PresenceReactors.h>
#include <hwmox/reflection/Handles.h>
#include <hwmox/registration/Creation.h>
#include <hwmox/registration/Registration.h>

// Makes the two type objects on request: each getter hands its own slot and moxIrqHamSource to
// Kiv::lazyType, which ties the type to the registration that describes it.
class IrqHamImplPresentReactor::_Type
    : public Hardware::Mox::creation::Reflected<IrqHamImplPresentReactor, Hardware::Mox::creation::DescribedType> {};
class GpoHamImplPresentReactor::_Type
    : public Hardware::Mox::creation::Reflected<GpoHamImplPresentReactor, Hardware::Mox::creation::DescribedType> {};

Kiv::KivType const* IrqHamImplPresentReactor::_fwkType() {
  // Constant-initialised, so the load-time initialisers in another translation unit can call this
  // getter before any dynamic initialisation here has run.
  static constinit Kiv::LazyType slot;
  return Kiv::lazyType<_Type>(slot, Hardware::Mox::moxIrqHamSource);
}

Kiv::KivType const* GpoHamImplPresentReactor::_fwkType() {
  static constinit Kiv::LazyType slot;
  return Kiv::lazyType<_Type>(slot, Hardware::Mox::moxIrqHamSource);
}
