// The type objects and lazy getters of the HwFpga source.
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/reflection/Handles.h>
#include <hwmox/registration/Creation.h>
#include <hwmox/registration/Registration.h>
#include <hwmox/platform/kiv/attrlog/ChildAdapters.h>

namespace Hardware {

using Mox::creation::DescribedType;
using Mox::creation::LoggedType;
using Mox::creation::Reflected;

// Gives the two outputs and their implementations their type objects, each reached through a
// getter that goes through one lazy slot. The outputs can be created from an attribute log, while
// the implementations are only described and add no such creation.
class SetClearGpo::_Type : public Reflected<SetClearGpo, LoggedType> {};
class SetClearGpoImpl::_Type : public Reflected<SetClearGpoImpl, DescribedType> {};
class RegisterGpo::_Type : public Reflected<RegisterGpo, LoggedType> {};
class RegisterGpoImpl::_Type : public Reflected<RegisterGpoImpl, DescribedType> {};

namespace {
template <class T>
Kiv::KivType const* hwFpgaType() {
  // Each T has its own slot. Constant initialisation makes it ready before any load-time
  // initialiser can call a getter.
  static constinit Kiv::LazyType slot;
  return Kiv::lazyType<T>(slot, Mox::hwFpgaSource);
}
}  // namespace

// The types written in schemas.
#include <hwmox/registration/HwFpgaTypeObjects.inc>

// _Type here is the class's own nested type, so the same-looking getters use different slots.
Kiv::KivType const* SetClearGpo::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* SetClearGpoImpl::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* RegisterGpo::_fwkType() { return hwFpgaType<_Type>(); }
Kiv::KivType const* RegisterGpoImpl::_fwkType() { return hwFpgaType<_Type>(); }

}  // namespace Hardware
