// The value handles of the model's value types: the reset cause (a bit set in one word, whose bits
// are attributes) and the two enumerations (one attribute, 1, a copy of the handle). A value handle
// holds its own copy of the value; it is bound to no entity and tells nobody of a change.
#pragma once

#include <hwmox/model/ValueTypes.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/platform/kiv/GenericIf.h>

namespace Hardware::Mox {

class MoxStatusResetCause::GenericIf_ : public Kiv::GenericIf {
 public:
  static constexpr Kiv::AttributeId kSoft = 2;
  static constexpr Kiv::AttributeId kWatchdog = 3;
  static constexpr Kiv::AttributeId kPower = 4;
  static constexpr Kiv::AttributeId kValue = 5;
  static constexpr Kiv::AttributeId kSoftConst = 6;
  static constexpr Kiv::AttributeId kKivEmpty = 10;

  GenericIf_(MoxStatusResetCause value, bool isConst);
  static Kiv::Ptr<Kiv::GenericIf> GenericIf_Is(MoxStatusResetCause value, bool isConst);
  // A reset cause from the list (value: u32); a word above 7 is refused.
  static Kiv::Ptr<Kiv::GenericIf> genericIfListConstructor(Kiv::Ptr<Kiv::GenericIf const> const& args);

  MoxStatusResetCause const& val() const { return value_; }
  void valIs(MoxStatusResetCause v) { value_ = v; }

  Kiv::KivType const* type() const override { return MoxStatusResetCause::_fwkType(); }
  void* voidPtrIs(Kiv::Ptr<Kiv::KivType const> const& t) const override;
  Kiv::AttributeId attributeId(Kiv::String8 name) const override;
  Kiv::Ptr<Kiv::GenericIf> attributeOp(AttributeOp const& op, Kiv::Ptr<Kiv::GenericIf const> const& key,
                                       Kiv::Ptr<Kiv::GenericIf> const& value) override;
  Kiv::String8 strRep() const override { return valueToStrep(value_); }
  Kiv::Ptr<Kiv::GenericIf> clone() override { return GenericIf_Is(value_, isConst()); }
  using GenericIf::clone;

 private:
  MoxStatusResetCause value_;
};

// The twins: attribute 1 is a new, changeable handle on the same number, asked with any code, on a
// const handle too; every other attribute is unknown.
template <class E>
class EnumGenericIf : public Kiv::GenericIf {
 public:
  EnumGenericIf(E value, bool isConst, Kiv::KivType const* (*type)(), char const* shortName)
      : GenericIf(isConst), value_(value), type_(type), shortName_(shortName) {
    isRegisteredNotifieeIs(true);
  }
  E val() const { return value_; }
  void valIs(E v) { value_ = v; }
  Kiv::KivType const* type() const override { return type_(); }
  void* voidPtrIs(Kiv::Ptr<Kiv::KivType const> const& t) const override {
    if (!t || t.ptr() != type_()) throwTypeException(shortName_);
    return const_cast<E*>(&value_);
  }
  Kiv::AttributeId attributeId(Kiv::String8 name) const override {
    if (name.view() == "value") return 1;
    return GenericIf::attributeId(std::move(name));
  }
  Kiv::Ptr<Kiv::GenericIf> attributeOp(AttributeOp const& op, Kiv::Ptr<Kiv::GenericIf const> const&,
                                       Kiv::Ptr<Kiv::GenericIf> const&) override {
    if (op.attributeId != 1) throwUnknownAttrException(shortName_);
    return copy(false);
  }
  Kiv::String8 strRep() const override { return valueToStrep(value_); }
  Kiv::Ptr<Kiv::GenericIf> clone() override { return copy(isConst()); }
  using GenericIf::clone;

 protected:
  virtual Kiv::Ptr<Kiv::GenericIf> copy(bool isConst) const = 0;

 private:
  E value_;
  Kiv::KivType const* (*type_)();
  char const* shortName_;
};

class SystemReset::ResetType_GenericIf_ : public EnumGenericIf<SystemResetType> {
 public:
  ResetType_GenericIf_(SystemResetType value, bool isConst)
      : EnumGenericIf(value, isConst, &SystemReset::_fwkType_ResetType, "ResetType") {}
  static Kiv::Ptr<Kiv::GenericIf> GenericIf_Is(SystemResetType value, bool isConst);

 protected:
  Kiv::Ptr<Kiv::GenericIf> copy(bool isConst) const override { return GenericIf_Is(val(), isConst); }
};

class NmiHandlerType_GenericIf_ : public EnumGenericIf<NmiHandlerType> {
 public:
  NmiHandlerType_GenericIf_(NmiHandlerType value, bool isConst)
      : EnumGenericIf(value, isConst, &_fwkType_NmiHandlerType, "NmiHandlerType") {}
  static Kiv::Ptr<Kiv::GenericIf> GenericIf_Is(NmiHandlerType value, bool isConst);

 protected:
  Kiv::Ptr<Kiv::GenericIf> copy(bool isConst) const override { return GenericIf_Is(val(), isConst); }
};

}  // namespace Hardware::Mox
