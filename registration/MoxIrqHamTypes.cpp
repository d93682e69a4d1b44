// The type objects and lazy getters of the MoxIrqHam source: the two presence reactors.
#include "hardware/PresenceReactors.h"
#include "reflection/Handles.h"
#include "registration/Registration.h"

class IrqHamImplPresentReactor::_Type : public Kiv::Reflect::Reflective<IrqHamImplPresentReactor, IrqHamImplPresentReactor::GenericIf_, Kiv::KivType, false> {
 public:
  _Type() : Reflective(Kiv::Name("IrqHamImplPresentReactor"), nullptr, Kiv::Entity::NotifieeConst::_fwkType()) {}
};

class GpoHamImplPresentReactor::_Type : public Kiv::Reflect::Reflective<GpoHamImplPresentReactor, GpoHamImplPresentReactor::GenericIf_, Kiv::KivType, false> {
 public:
  _Type() : Reflective(Kiv::Name("GpoHamImplPresentReactor"), nullptr, Kiv::Entity::NotifieeConst::_fwkType()) {}
};

Kiv::KivType const* IrqHamImplPresentReactor::_fwkType() {
  static constinit Kiv::LazyType slot;
  return Kiv::lazyType<_Type>(slot, Hardware::Mox::moxIrqHamSource);
}

Kiv::KivType const* GpoHamImplPresentReactor::_fwkType() {
  static constinit Kiv::LazyType slot;
  return Kiv::lazyType<_Type>(slot, Hardware::Mox::moxIrqHamSource);
}
