// The reflective handles of the library's entity, implementation and reactor types. Each is the
// one engine (platform/kiv/HandleEngine.h) over its type's table, under the name its type gives it;
// a type below a base whose attributes it reaches through the base's handle names that base, so
// its handle follows the base's changes too. The presence reactors' handles, which are no entity
// handles, are written out below.
#pragma once

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/PresenceReactors.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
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
#include <hwmox/platform/kiv/Handle.h>
#include <hwmox/reflection/SchemaHandles.h>
#include <hwmox/reflection/ValueHandles.h>

namespace Hardware::Mox {

using Kiv::Reflect::Handle;

class InterruptBlockBit::GenericIf_ final
    : public Handle<InterruptBlockBit, InterruptBlockBit::GenericIf_, Fru::IntCtrl> {
  using Handle::Handle;
};
// An implementation's state is read only through its handle, but its presence reactor is made and
// removed there.
class InterruptBlockBitImpl::GenericIf_ final
    : public Handle<InterruptBlockBitImpl, InterruptBlockBitImpl::GenericIf_, Fru::IntCtrlImpl> {
 public:
  GenericIf_(Kiv::Ptr<InterruptBlockBitImpl> const& entity, bool isConst);
};

}  // namespace Hardware::Mox

namespace Hardware {

using Kiv::Reflect::Handle;

class SetClearGpo::GenericIf_ final : public Handle<SetClearGpo, SetClearGpo::GenericIf_, Fru::Gpo> {
  using Handle::Handle;
};
class RegisterGpo::GenericIf_ final : public Handle<RegisterGpo, RegisterGpo::GenericIf_, Fru::Gpo> {
  using Handle::Handle;
};
class SetClearGpoImpl::GenericIf_ final : public Handle<SetClearGpoImpl, SetClearGpoImpl::GenericIf_, Fru::GpoImpl> {
 public:
  GenericIf_(Kiv::Ptr<SetClearGpoImpl> const& entity, bool isConst);
};
class RegisterGpoImpl::GenericIf_ final : public Handle<RegisterGpoImpl, RegisterGpoImpl::GenericIf_, Fru::GpoImpl> {
 public:
  GenericIf_(Kiv::Ptr<RegisterGpoImpl> const& entity, bool isConst);
};

// A presence reactor's handle: no entity, no adapter, no change heard (the reactor pattern). It
// holds its reactor counted and serves the reactor's four attributes: its input and its notifier
// (always const handles; the notifier rebinds), its implementation, and the procedure
// handleHardwarePresent.
template <class R>
class PresenceReactorGenericIf : public Kiv::GenericIfPtrInterface {
 public:
  PresenceReactorGenericIf(R* reactor, bool isConst)
      : GenericIfPtrInterface(Kiv::Ptr<Kiv::PtrInterface>(reactor), isConst) {}
  static Kiv::Ptr<Kiv::GenericIf> make(Kiv::PtrInterface* object, bool isConst);
  // The handle binds to nothing but an R, so what it holds is one.
  R* obj() const { return static_cast<R*>(kivObject()); }
  // Rebinds the handle to another reactor (null: none); the same one changes nothing.
  void objIs(R* reactor) { notifierIs(Kiv::Ptr<Kiv::PtrInterface const>(reactor)); }
  // Binds the handle to object when it is an R; anything else counts as none.
  void notifierIs(Kiv::Ptr<Kiv::PtrInterface const> const& object) override {
    GenericIfPtrInterface::notifierIs(Kiv::Ptr<Kiv::PtrInterface const>(dynamic_cast<R const*>(object.ptr())));
  }

  Kiv::KivType const* type() const override { return R::_fwkType(); }
  void* voidPtrIs(Kiv::Ptr<Kiv::KivType const> const& t) const override;
  Kiv::AttributeId attributeId(Kiv::String8 name) const override;
  Kiv::Ptr<Kiv::GenericIf> attributeOp(AttributeOp const& op, Kiv::Ptr<Kiv::GenericIf const> const& key,
                                       Kiv::Ptr<Kiv::GenericIf> const& value) override;
  Kiv::Ptr<Kiv::GenericIf> clone() override { return make(obj(), isConst()); }
  using GenericIf::clone;
};

}  // namespace Hardware

class IrqHamImplPresentReactor::GenericIf_ final : public Hardware::PresenceReactorGenericIf<IrqHamImplPresentReactor> {
  using PresenceReactorGenericIf::PresenceReactorGenericIf;
};
class GpoHamImplPresentReactor::GenericIf_ final : public Hardware::PresenceReactorGenericIf<GpoHamImplPresentReactor> {
  using PresenceReactorGenericIf::PresenceReactorGenericIf;
};
