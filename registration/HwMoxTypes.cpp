// The type objects and lazy getters of the HwMox source. Each type object takes its name and base
// from its type's table and says how the runtime creates the type's entities (creation::LoggedType
// reads the constructor arguments the table gives from an attribute log); its attributes come from
// the registration, which reads the same table.
#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/model/ValueTypes.h>
#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/device/MoxConfig.h>
#include <hwmox/model/roots/Config.h>
#include <hwmox/model/roots/Status.h>
#include <hwmox/model/status/MoxStatus.h>
#include <hwmox/model/status/Cfp2Status.h>
#include <hwmox/model/status/MboStatus.h>
#include <hwmox/model/status/QsfpPlusStatus.h>
#include <hwmox/model/status/SfpPlusStatus.h>
#include <hwmox/model/status/UserFpgaStatus.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/reflection/Handles.h>
#include <hwmox/reflection/ValueHandles.h>
#include <hwmox/registration/Creation.h>
#include <hwmox/registration/Registration.h>
#include <hwmox/platform/kiv/attrlog/ChildAdapters.h>

namespace Hardware::Mox {

using creation::DescribedType;
using creation::LoggedType;
using creation::NamedLoggedType;
using creation::Reflected;

// ---- the value types: no base, no creation by type ----------------------------------------------

// Each boxes a stored 32-bit value (0 for none) into its value handle, unchecked, and reads one from
// text through the type's own reader; the reset cause also builds one from an argument list.
template <class V, class Handle>
class ValueTypeOf : public DescribedType<V> {
 public:
  Kiv::Ptr<Kiv::GenericIf> genericIf(void const* value, bool isConst) const override {
    return Handle::GenericIf_Is(value ? *static_cast<V const*>(value) : V(), isConst);
  }
  bool hasOwnValueHandle() const override { return true; }
  Kiv::Ptr<Kiv::GenericIf> genericIf(Kiv::String8 const& text, bool isConst) const override {
    return Handle::GenericIf_Is(Kiv::strepToValue(text, static_cast<V*>(nullptr)), isConst);
  }
  using Kiv::KivType::genericIf;
};

class SystemReset_ResetType__Type : public ValueTypeOf<SystemResetType, SystemReset::ResetType_GenericIf_> {};
class NmiHandlerType__Type : public ValueTypeOf<NmiHandlerType, NmiHandlerType_GenericIf_> {};
class MoxStatusResetCause::_Type : public ValueTypeOf<MoxStatusResetCause, MoxStatusResetCause::GenericIf_> {
 public:
  Kiv::Ptr<Kiv::GenericIf> genericIf(Kiv::GenericIf const* args, bool) const override {
    return GenericIf_::genericIfListConstructor(Kiv::Ptr<Kiv::GenericIf const>(args));
  }
  using ValueTypeOf::genericIf;
};

// ---- the entity types: created from an attribute log, some also from a name alone ----------------

class InterruptBlockBit::_Type : public Reflected<InterruptBlockBit, LoggedType> {};
class InterruptBlockBitImpl::_Type : public Reflected<InterruptBlockBitImpl, DescribedType> {};

// ---- the lazy getters -------------------------------------------------------------------------

namespace {
template <class T>
Kiv::KivType const* hwMoxType() {
  static constinit Kiv::LazyType slot;
  return Kiv::lazyType<T>(slot, hwMoxSource);
}
}  // namespace

// The types written in schemas.
#include <hwmox/registration/SchemaTypeObjects.inc>

Kiv::KivType const* SystemReset::_fwkType_ResetType() { return hwMoxType<SystemReset_ResetType__Type>(); }
Kiv::KivType const* _fwkType_NmiHandlerType() { return hwMoxType<NmiHandlerType__Type>(); }
Kiv::KivType const* _fwkType_SystemResetType() { return SystemReset::_fwkType_ResetType(); }
Kiv::KivType const* MoxStatusResetCause::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* InterruptBlockBit::_fwkType() { return hwMoxType<_Type>(); }
Kiv::KivType const* InterruptBlockBitImpl::_fwkType() { return hwMoxType<_Type>(); }

}  // namespace Hardware::Mox
