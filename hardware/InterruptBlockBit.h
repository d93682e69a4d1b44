// Interrupt bits: Hardware::Mox::InterruptBlockBit, one configured bit of an interrupt block (a
// member of MoxConfig's collection interruptBlockBit), and Hardware::Mox::InterruptBlockBitImpl,
// the implementation its doMakeImpl builds for the hardware-access layer.
//
// The block is three 32-bit registers at the bit's offset inside its HAM: mask set (0x00), mask
// clear (0x10) and status (0x20). Each operation is one plain access of the word 1 << bit. Waiting
// is one 4-byte read of the interrupt device, with the activity lock released around it:
//
//   Kiv::Ptr<InterruptBlockBit> irq = config->interruptBlockBitIs("irq7", bar, 0x400, 7, 0);
//   irq->doMakeImpl();                  // irq7Impl, with its child HAM irq7IntCtrlHam at 0x400
//   Kiv::ActivityLockAnchor held;
//   irq->impl()->doWait();              // opens the device and unmasks once, then waits
#pragma once

#include <tuple>

#include <hwmox/hardware/ChildHam.h>
#include <hwmox/hardware/PresenceReactors.h>
#include <hwmox/platform/fru/IntCtrl.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

class InterruptBlockBitImpl : public Hardware::ChildHamOf<InterruptBlockBitImpl, Fru::IntCtrlImpl> {
  friend ChildHamOf;

 public:
  static constexpr Kiv::AttributeId kMaskSetOffset = 386;
  static constexpr Kiv::AttributeId kMaskClearOffset = 387;
  static constexpr Kiv::AttributeId kStatusOffset = 388;
  static constexpr Kiv::AttributeId kHam = 389;
  static constexpr Kiv::AttributeId kBit = 390;
  static constexpr Kiv::AttributeId kRegisterIndex = 391;
  static constexpr Kiv::AttributeId kIrqHamImplPresentReactor = 392;

  static constexpr uint32_t maskSetOffset() { return 0x00; }
  static constexpr uint32_t maskClearOffset() { return 0x10; }
  static constexpr uint32_t statusOffset() { return 0x20; }

  class NotifieeConst : public Kiv::NotifieeConstOf<InterruptBlockBitImpl, Fru::IntCtrlImpl::NotifieeConst> {
   public:
    virtual void onHam() {}
    virtual void onBit() {}
    virtual void onRegisterIndex() {}
    virtual void onIrqHamImplPresentReactor() {}
  };
  class Notifiee : public Kiv::NotifieeOf<InterruptBlockBitImpl, NotifieeConst> {};
  class _Type;
  class GenericIf_;

 private:
  static constexpr auto kCast = Kiv::ReactorCast::kFiltered;  // the reactor list is Fru::IntCtrlImpl's
  using HamChild = Kiv::SingleChild<InterruptBlockBitImpl, Fru::Ham, kHam, &NotifieeConst::onHam, kCast>;
  using ReactorSlot =
      Hardware::PresenceReactorSlot<InterruptBlockBitImpl, IrqHamImplPresentReactor, kIrqHamImplPresentReactor,
                                    &NotifieeConst::onIrqHamImplPresentReactor, kCast>;

 public:
  using ChildHamOf::ChildHamOf;

  uint32_t bit() const { return kivAccessCountInc(), bit_; }
  void bitIs(uint32_t bit) { Kiv::setAttribute<&NotifieeConst::onBit, kCast>(*this, bit_, bit, kBit); }
  uint32_t registerIndex() const { return kivAccessCountInc(), registerIndex_; }
  void registerIndexIs(uint32_t index) {
    Kiv::setAttribute<&NotifieeConst::onRegisterIndex, kCast>(*this, registerIndex_, index, kRegisterIndex);
  }

  Kiv::Ptr<IrqHamImplPresentReactor> irqHamImplPresentReactor() const { return irqHamImplPresentReactor_.get(*this); }
  Kiv::Ptr<IrqHamImplPresentReactor> irqHamImplPresentReactorIs(Kiv::Ptr<Fru::HamImpl const> const& hamImpl,
                                                                Kiv::Ptr<Fru::IntCtrlImpl> const& irqImpl) {
    return irqHamImplPresentReactor_.instantiate(*this, hamImpl, irqImpl);
  }
  Kiv::Ptr<IrqHamImplPresentReactor> newIrqHamImplPresentReactor(Kiv::Ptr<Fru::HamImpl const> const& hamImpl,
                                                                 Kiv::Ptr<Fru::IntCtrlImpl> const& irqImpl) {
    return ReactorSlot::create(hamImpl, irqImpl);
  }
  Kiv::Ptr<IrqHamImplPresentReactor> irqHamImplPresentReactorDel() { return irqHamImplPresentReactor_.del(*this); }

  // One register write of 1 << bit each. A HAM without implementation, or a bit above 31, raises
  // Kiv::RangeException and nothing is written.
  void doMask() override;
  void doUnmask() override;
  void doClear() override;
  // The bit in the status register.
  bool readStatus() override;
  // Opens the interrupt device at first use and unmasks the bit once after it was opened, then
  // waits for one interrupt with the activity lock released. A failed wait leaves one trace record,
  // sends the process SIGBUS and then raises Kiv::ErrnoException.
  void doWait() override;
  // Opens the interrupt device, retrying every 100 ms (lock released) while it is not there yet.
  void doOpenFile() override;

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<InterruptBlockBitImpl>(
        "Hardware::Mox::InterruptBlockBitImpl", &Fru::IntCtrlImpl::_fwkType,
        Kiv::procedureOf<&Fru::IntCtrlImpl::doMask>(Fru::IntCtrlImpl::kDoMask, "doMask"),
        Kiv::procedureOf<&Fru::IntCtrlImpl::doUnmask>(Fru::IntCtrlImpl::kDoUnmask, "doUnmask"),
        Kiv::procedureOf<&Fru::IntCtrlImpl::doClear>(Fru::IntCtrlImpl::kDoClear, "doClear"),
        Kiv::procedureOf<&Fru::IntCtrlImpl::readStatus>(Fru::IntCtrlImpl::kReadStatus, "readStatus",
                                                        &Kiv::U1::_fwkType),
        Kiv::procedureOf<&Fru::IntCtrlImpl::doWait>(Fru::IntCtrlImpl::kDoWait, "doWait"),
        Kiv::procedureOf<&Fru::IntCtrlImpl::doOpenFile>(Fru::IntCtrlImpl::kDoOpenFile, "doOpenFile"),
        Kiv::staticConstant<&InterruptBlockBitImpl::maskSetOffset>(kMaskSetOffset, "maskSetOffset"),
        Kiv::staticConstant<&InterruptBlockBitImpl::maskClearOffset>(kMaskClearOffset, "maskClearOffset"),
        Kiv::staticConstant<&InterruptBlockBitImpl::statusOffset>(kStatusOffset, "statusOffset"),
        Kiv::singleChild<&InterruptBlockBitImpl::ham_>(kHam, "ham").withFlags(Kiv::flags::kImplChild),
        Kiv::settable<&InterruptBlockBitImpl::bit, &InterruptBlockBitImpl::bitIs>(kBit, "bit")
            .withFlags(Kiv::flags::kReadOnly),
        Kiv::settable<&InterruptBlockBitImpl::registerIndex, &InterruptBlockBitImpl::registerIndexIs>(kRegisterIndex,
                                                                                                      "registerIndex")
            .withFlags(Kiv::flags::kReadOnly),
        Kiv::singleChildOf<&InterruptBlockBitImpl::irqHamImplPresentReactor>(kIrqHamImplPresentReactor,
                                                                             "irqHamImplPresentReactor")
            .withFlags(Kiv::flags::kImplReactorChild));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }

 protected:
  ~InterruptBlockBitImpl() override;

 private:
  uint32_t mask() const {
    if (bit_ > 31) [[unlikely]]
      refuseBit();
    return 1u << bit_;
  }
  [[noreturn, gnu::noinline]] void refuseBit() const;
  Kiv::Ptr<Kiv::FileDescriptor> requireDescriptor() const;

  HamChild ham_;  // the child HAM at the interrupt block, told to the reactors
  uint32_t bit_ = 0;
  uint32_t registerIndex_ = 0;
  ReactorSlot irqHamImplPresentReactor_;
  bool unmaskPending_ = false;  // opened, and doWait has not unmasked since
};

class InterruptBlockBit : public Fru::IntCtrl {
 public:
  static constexpr Kiv::AttributeId kHam = 386;
  static constexpr Kiv::AttributeId kOffset = 387;
  static constexpr Kiv::AttributeId kBit = 388;
  static constexpr Kiv::AttributeId kRegisterIndex = 389;

  class NotifieeConst : public Kiv::NotifieeConstOf<InterruptBlockBit, Fru::IntCtrl::NotifieeConst> {};
  class Notifiee : public Kiv::NotifieeOf<InterruptBlockBit, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  InterruptBlockBit(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset, uint8_t bit,
                    uint32_t registerIndex)
      : IntCtrl(name), ham_(ham), offset_(offset), bit_(bit), registerIndex_(registerIndex) {}

  Kiv::Ptr<Fru::Ham> ham() const { return kivAccessCountInc(), ham_; }
  uint32_t offset() const { return kivAccessCountInc(), offset_; }
  uint8_t bit() const { return kivAccessCountInc(), bit_; }
  uint32_t registerIndex() const { return kivAccessCountInc(), registerIndex_; }

  // Builds an InterruptBlockBitImpl and hands it over through implIs. A null ham or a bit above 31
  // raises Kiv::RangeException before anything is handed over.
  void doMakeImpl() override;

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&InterruptBlockBit::ham>("ham"),
                           Kiv::ctorParam<&InterruptBlockBit::offset>("offset"),
                           Kiv::ctorParam<&InterruptBlockBit::bit>("bit"),
                           Kiv::ctorParam<&InterruptBlockBit::registerIndex>("registerIndex"));
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<InterruptBlockBit>(
        "Hardware::Mox::InterruptBlockBit", &Fru::IntCtrl::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::procedureOf<&Fru::IntCtrl::doMakeImpl>(Fru::IntCtrl::kDoMakeImpl, "doMakeImpl"),
        Kiv::ctorParam<&InterruptBlockBit::ham>(kHam, "ham"),
        Kiv::ctorParam<&InterruptBlockBit::offset>(kOffset, "offset"),
        Kiv::ctorParam<&InterruptBlockBit::bit>(kBit, "bit"),
        Kiv::ctorParam<&InterruptBlockBit::registerIndex>(kRegisterIndex, "registerIndex"), Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  bool kivHasAttrLogInterface() const override { return true; }

 private:
  Kiv::Ptr<Fru::Ham> const ham_;
  uint32_t const offset_;
  uint8_t const bit_;
  uint32_t const registerIndex_;
};

}  // namespace Hardware::Mox
