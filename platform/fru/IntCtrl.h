// The bases of an interrupt bit: Fru::IntCtrl, the configured bit, and Fru::IntCtrlImpl, the
// implementation that does the register accesses and waits on the interrupt device.
//
// The hardware-access layer asks a configured bit for its implementation (doMakeImpl), which the
// bit hands back through implIs; the layer then masks, unmasks, clears, reads and waits through it.
#pragma once

#include <hwmox/platform/fru/Configured.h>
#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/kiv/Table.h>

namespace Fru {

class IntCtrlImpl;

class IntCtrl : public ConfiguredOf<IntCtrl, IntCtrlImpl, ImplChange::kTold> {
 public:
  static constexpr Kiv::AttributeId kMasked = 258;
  static constexpr Kiv::AttributeId kCleared = 259;
  static constexpr Kiv::AttributeId kImpl = 260;
  static constexpr Kiv::AttributeId kDoWait = 261;
  static constexpr Kiv::AttributeId kDoMakeImpl = 262;

  class NotifieeConst : public Kiv::NotifieeConstOf<IntCtrl> {
   public:
    virtual void onImpl() {}
  };
  class Notifiee : public Kiv::NotifieeOf<IntCtrl, NotifieeConst> {};

  using ConfiguredOf::ConfiguredOf;

  // Waits for the next interrupt through the implementation.
  virtual void doWait();
  // Masks or unmasks the bit; clears it when given true.
  virtual void maskedIs(bool masked);
  virtual void clearedIs(bool cleared);

  // The attributes in registration order (platform/kiv/Table.h), defined below IntCtrlImpl.
  static constexpr auto kivDescription();
  static Kiv::KivType const* _fwkType();

 protected:
  ~IntCtrl() override = default;
};

class IntCtrlImpl : public Kiv::EntityOf<IntCtrlImpl> {
 public:
  static constexpr Kiv::AttributeId kDoMask = 258;
  static constexpr Kiv::AttributeId kDoUnmask = 259;
  static constexpr Kiv::AttributeId kDoClear = 260;
  static constexpr Kiv::AttributeId kReadStatus = 261;
  static constexpr Kiv::AttributeId kDoWait = 262;
  static constexpr Kiv::AttributeId kDoOpenFile = 263;
  static constexpr Kiv::AttributeId kHardwarePresent = 264;
  static constexpr Kiv::AttributeId kFileDescriptor = 265;

  class NotifieeConst : public Kiv::NotifieeConstOf<IntCtrlImpl> {
   public:
    virtual void onHardwarePresent() {}
    virtual void onFileDescriptor() {}
  };
  class Notifiee : public Kiv::NotifieeOf<IntCtrlImpl, NotifieeConst> {};

  using EntityOf::EntityOf;

  virtual void doMask() = 0;
  virtual void doUnmask() = 0;
  virtual void doClear() = 0;
  virtual bool readStatus() = 0;
  virtual void doWait() = 0;
  virtual void doOpenFile() = 0;

  bool hardwarePresent() const { return kivAccessCountInc(), hardwarePresent_; }
  virtual void hardwarePresentIs(bool b) {
    Kiv::setAttribute<&NotifieeConst::onHardwarePresent>(*this, hardwarePresent_, b, kHardwarePresent);
  }
  Kiv::Ptr<Kiv::FileDescriptor> fileDescriptor() const { return fileDescriptor_.get(*this); }
  virtual Kiv::Ptr<Kiv::FileDescriptor> fileDescriptorIs(Kiv::Name const& name) {
    return fileDescriptor_.instantiate(*this, name);
  }
  virtual void fileDescriptorDel() { fileDescriptor_.del(*this); }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<IntCtrlImpl>(
        "Fru::IntCtrlImpl", &Kiv::Entity::_fwkType, Kiv::procedureOf<&IntCtrlImpl::doMask>(kDoMask, "doMask"),
        Kiv::procedureOf<&IntCtrlImpl::doUnmask>(kDoUnmask, "doUnmask"),
        Kiv::procedureOf<&IntCtrlImpl::doClear>(kDoClear, "doClear"),
        Kiv::procedureOf<&IntCtrlImpl::readStatus>(kReadStatus, "readStatus", &Kiv::U1::_fwkType),
        Kiv::procedureOf<&IntCtrlImpl::doWait>(kDoWait, "doWait"),
        Kiv::procedureOf<&IntCtrlImpl::doOpenFile>(kDoOpenFile, "doOpenFile"),
        Kiv::settable<&IntCtrlImpl::hardwarePresent, &IntCtrlImpl::hardwarePresentIs>(kHardwarePresent,
                                                                                      "hardwarePresent"),
        Kiv::singleChild<&IntCtrlImpl::fileDescriptor_>(kFileDescriptor, "fileDescriptor"));
  }
  static Kiv::KivType const* _fwkType();

 protected:
  ~IntCtrlImpl() override;

 private:
  bool hardwarePresent_ = false;
  Kiv::SingleChild<IntCtrlImpl, Kiv::FileDescriptor, kFileDescriptor, &NotifieeConst::onFileDescriptor> fileDescriptor_;
};

constexpr auto IntCtrl::kivDescription() {
  return Kiv::describe<IntCtrl>("Fru::IntCtrl", &Kiv::Entity::_fwkType,
                                Kiv::action<&IntCtrl::maskedIs>(kMasked, "masked"),
                                Kiv::action<&IntCtrl::clearedIs>(kCleared, "cleared"),
                                // Told to the layer's own reactors only: no handle follows it.
                                Kiv::settable<&IntCtrl::impl, &IntCtrl::implIs>(kImpl, "impl").withoutFollowing(),
                                Kiv::procedureOf<&IntCtrl::doWait>(kDoWait, "doWait"),
                                Kiv::procedureOf<&IntCtrl::doMakeImpl>(kDoMakeImpl, "doMakeImpl"));
}
}  // namespace Fru
