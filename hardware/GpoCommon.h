// What the two kinds of general-purpose output share. HamGpo is the configured output: its HAM,
// the offset of its register block in that HAM and its bit, and the making of its implementation.
// HamGpoImpl is the implementation's own part: a child HAM at the output's register block, the bit
// and the presence reactor. The implementation's attributes count their changes but tell no
// reactor. SetClearGpo and RegisterGpo are these two plus their register operations.
#pragma once

#include <cstdint>

#include <hwmox/hardware/ChildHam.h>
#include <hwmox/hardware/PresenceReactors.h>
#include <hwmox/platform/fru/Gpo.h>
#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>

namespace Hardware {

// The implementation type Self of an output: its reactor interfaces, its type object, the child
// HAM, the bit and the presence reactor under the numbers Self gives them, and its table.
template <class Self, Kiv::AttributeId kHamId, Kiv::AttributeId kBitId, Kiv::AttributeId kReactorId>
class HamGpoImpl : public ChildHamOf<HamGpoImpl<Self, kHamId, kBitId, kReactorId>, Fru::GpoImpl> {
  friend ChildHamOf<HamGpoImpl, Fru::GpoImpl>;

 public:
  static constexpr Kiv::AttributeId kHam = kHamId;
  static constexpr Kiv::AttributeId kBit = kBitId;
  static constexpr Kiv::AttributeId kGpoHamImplPresentReactor = kReactorId;

  class NotifieeConst : public Kiv::NotifieeConstOf<Self, Fru::GpoImpl::NotifieeConst> {};
  class Notifiee : public Kiv::NotifieeOf<Self, NotifieeConst> {};

 private:
  using ReactorSlot = PresenceReactorSlot<HamGpoImpl, GpoHamImplPresentReactor, kReactorId, nullptr>;

 public:
  explicit HamGpoImpl(Kiv::Name const& name) : ChildHamOf<HamGpoImpl, Fru::GpoImpl>(name) {}

  uint8_t bit() const { return this->kivAccessCountInc(), bit_; }
  // Stored and counted also when equal.
  void bitIs(uint8_t bit) {
    bit_ = bit;
    this->kivChangeCountInc();
  }

  Kiv::Ptr<GpoHamImplPresentReactor> gpoHamImplPresentReactor() const { return gpoHamImplPresentReactor_.get(*this); }
  Kiv::Ptr<GpoHamImplPresentReactor> gpoHamImplPresentReactorIs(Kiv::Ptr<Fru::HamImpl const> const& hamImpl,
                                                                Kiv::Ptr<Fru::GpoImpl> const& gpoImpl) {
    return gpoHamImplPresentReactor_.instantiate(*this, hamImpl, gpoImpl);
  }
  Kiv::Ptr<GpoHamImplPresentReactor> newGpoHamImplPresentReactor(Kiv::Ptr<Fru::HamImpl const> const& hamImpl,
                                                                 Kiv::Ptr<Fru::GpoImpl> const& gpoImpl) {
    return ReactorSlot::create(hamImpl, gpoImpl);
  }
  Kiv::Ptr<GpoHamImplPresentReactor> gpoHamImplPresentReactorDel() { return gpoHamImplPresentReactor_.del(*this); }

  Kiv::KivType const* fwkType() const override { return Self::_fwkType(); }

  // Self's table, in registration order (platform/kiv/Table.h): the three operations, the type's
  // own rows (own), then ham, bit and the presence reactor, which change without telling anyone,
  // so that no handle follows them.
  template <class... Own>
  static constexpr auto describeAs(char const* name, Own... own) {
    return Kiv::describe<Self>(
        name, &Fru::GpoImpl::_fwkType, Kiv::procedureOf<&Fru::GpoImpl::doSet>(Fru::GpoImpl::kDoSet, "doSet"),
        Kiv::procedureOf<&Fru::GpoImpl::doClear>(Fru::GpoImpl::kDoClear, "doClear"),
        Kiv::procedureOf<&Fru::GpoImpl::doRead>(Fru::GpoImpl::kDoRead, "doRead"), own...,
        Kiv::singleChildOf<&HamGpoImpl::ham>(kHam, "ham").withFlags(Kiv::flags::kGpoImplChild).withoutFollowing(),
        Kiv::settable<&HamGpoImpl::bit, &HamGpoImpl::bitIs>(kBit, "bit")
            .withFlags(Kiv::flags::kGpoImplValue)
            .withoutFollowing(),
        Kiv::singleChildOf<&HamGpoImpl::gpoHamImplPresentReactor>(kGpoHamImplPresentReactor,
                                                                  "gpoHamImplPresentReactor")
            .withFlags(Kiv::flags::kGpoImplReactorChild)
            .withoutFollowing());
  }

 protected:
  ~HamGpoImpl() override {
    this->hamDel();
    gpoHamImplPresentReactorDel();
  }

  // Only the low five bits count: bit 37 is bit 5.
  uint32_t mask() const { return 1u << (bit_ % 32); }

 private:
  // Its changes are counted, never told.
  Kiv::SingleChild<HamGpoImpl, Fru::Ham, kHamId, nullptr> ham_;
  uint8_t bit_ = 0;
  ReactorSlot gpoHamImplPresentReactor_;
};

// An output type Self whose implementation is an Impl: its reactor interfaces, its type object, its
// three constructor parameters, the making of its implementation and its table.
template <class Self, class Impl>
class HamGpo : public Fru::Gpo {
 public:
  static constexpr Kiv::AttributeId kHam = 386;
  static constexpr Kiv::AttributeId kOffset = 387;
  static constexpr Kiv::AttributeId kBit = 388;

  class NotifieeConst : public Kiv::NotifieeConstOf<Self, Fru::Gpo::NotifieeConst> {};
  class Notifiee : public Kiv::NotifieeOf<Self, NotifieeConst> {};

  HamGpo(Kiv::Name const& name, Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset, uint8_t bit)
      : Gpo(name), ham_(ham), offset_(offset), bit_(bit) {}

  Kiv::Ptr<Fru::Ham> ham() const { return kivAccessCountInc(), ham_; }
  uint32_t offset() const { return kivAccessCountInc(), offset_; }
  uint8_t bit() const { return kivAccessCountInc(), bit_; }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&HamGpo::ham>("ham"), Kiv::ctorParam<&HamGpo::offset>("offset"),
                           Kiv::ctorParam<&HamGpo::bit>("bit"));
  }
  Kiv::KivType const* fwkType() const override { return Self::_fwkType(); }
  bool kivHasAttrLogInterface() const override { return true; }

  // Self's table, in registration order (platform/kiv/Table.h): the procedure that makes its
  // implementation and its three constructor parameters.
  static constexpr auto describeAs(char const* name) {
    return Kiv::describe<Self>(name, &Fru::Gpo::_fwkType, Kiv::hasAttrLogInterfaceRow(),
                               Kiv::procedureOf<&Fru::Gpo::doMakeImpl>(Fru::Gpo::kDoMakeImpl, "doMakeImpl"),
                               Kiv::ctorParam<&HamGpo::ham>(kHam, "ham"),
                               Kiv::ctorParam<&HamGpo::offset>(kOffset, "offset"),
                               Kiv::ctorParam<&HamGpo::bit>(kBit, "bit"));
  }

  // Makes a new implementation named Impl::kImplName, with the output's active type and bit and a
  // child HAM at the output's offset, hands it over through implIs and then starts its presence
  // reactor on the output's HAM. A null ham raises Kiv::RangeException before anything is made.
  void doMakeImpl() override {
    // A reactor told of the new implementation may drop the last reference to this output.
    Kiv::Ptr<HamGpo> const self(this);
    if (!ham_) Kiv::throwRangeException(kivName() + ": no hardware-access method");
    Kiv::Ptr<Impl> const impl = new Impl(Kiv::Name(Impl::kImplName));
    impl->activeTypeIs(activeType());
    impl->hamIs(Kiv::Name(kivName() + "GpoImpl"), Fru::HamType::plain, ham_, offset_, 0, Kiv::String8());
    impl->bitIs(bit_);
    implIs(impl);
    impl->gpoHamImplPresentReactorIs(ham_->hamImpl(), impl);
  }

 private:
  Kiv::Ptr<Fru::Ham> const ham_;
  uint32_t const offset_;
  uint8_t const bit_;
};

}  // namespace Hardware
