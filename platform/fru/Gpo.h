// The bases of a general-purpose output: Fru::Gpo, the configured output, and Fru::GpoImpl, the
// implementation that drives and reads it.
#pragma once

#include <hwmox/platform/fru/Configured.h>
#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/kiv/Table.h>

namespace Fru {

// 0: the output is asserted high; 1: asserted low.
enum class ActiveType : uint32_t { activeHigh = 0, activeLow = 1 };
constexpr ActiveType activeLow() { return ActiveType::activeLow; }
// Raises Kiv::RangeException "Fru::ActiveType" for a number that is neither.
ActiveType ActiveTypeInstance(uint32_t v);
Kiv::String8 stringValue(ActiveType v);
Kiv::String8 valueToStrep(ActiveType const& v);
Kiv::KivType const* _fwkType_ActiveType();

// The numbers and names repeat those of ActiveType and stringValue. Nothing ties the three
// together at compile time, so a new enumerator has to be added to each, and to the bound in
// ActiveTypeInstance.
inline constexpr Kiv::EnumEntry kActiveTypeEnumerators[] = {{0, "activeHigh"}, {1, "activeLow"}};
inline constexpr Kiv::EnumTable kActiveTypeEnum{"Fru::ActiveType", kActiveTypeEnumerators};

}  // namespace Fru

// Stands outside namespace Fru because a template of Kiv can't be specialized from inside a
// namespace that does not enclose it.
template <>
struct Kiv::ValueTraits<Fru::ActiveType> : Kiv::EnumValueTraits<Fru::ActiveType, Fru::kActiveTypeEnum> {
  // Holds the function's address, not its result: the type object is built at run time on the
  // first call, while this member has to be a constant expression.
  static constexpr KivType const* (*type)() = &Fru::_fwkType_ActiveType;
};

namespace Fru {

class GpoImpl;

class Gpo : public ConfiguredOf<Gpo, GpoImpl, ImplChange::kCounted> {
 public:
  // Ids are numbered per class, so the same number means different things in Gpo and GpoImpl: 258
  // is asserted here but activeType there, and activeType is 259 here.
  static constexpr Kiv::AttributeId kAsserted = 258;
  static constexpr Kiv::AttributeId kActiveType = 259;
  static constexpr Kiv::AttributeId kImpl = 260;
  static constexpr Kiv::AttributeId kDoMakeImpl = 261;

  class NotifieeConst : public Kiv::NotifieeConstOf<Gpo> {
   public:
    // Does nothing by default, so an observer overrides it only if it cares about the polarity.
    virtual void onActiveType() {}
  };
  class Notifiee : public Kiv::NotifieeOf<Gpo, NotifieeConst> {};

  using ConfiguredOf::ConfiguredOf;

  // The comma operator counts the access first and then yields the field, so the count is kept
  // even though the result is a plain member read.
  ActiveType activeType() const { return kivAccessCountInc(), activeType_; }
  virtual void activeTypeIs(ActiveType t) {
    // The handler, the field and the id must all belong to the same attribute. The compiler would
    // accept the id of another one, since ids are plain numbers.
    Kiv::setAttribute<&NotifieeConst::onActiveType>(*this, activeType_, t, kActiveType);
  }
  // Drives the output through its implementation: set when asserted, cleared otherwise.
  virtual void assertedIs(bool asserted);

  // The attributes in registration order (platform/kiv/Table.h), defined below GpoImpl.
  static constexpr auto kivDescription();
  static Kiv::KivType const* _fwkType();

 protected:
  // Protected, so outside code can neither delete a Gpo directly nor make one as a local variable.
  ~Gpo() override = default;

 private:
  ActiveType activeType_ = ActiveType::activeHigh;
};

class GpoImpl : public Kiv::EntityOf<GpoImpl> {
 public:
  // The ids jump from 260 to 263. They are written out one by one, so adding or removing an
  // attribute must not renumber the others.
  static constexpr Kiv::AttributeId kActiveType = 258;
  static constexpr Kiv::AttributeId kDoSet = 259;
  static constexpr Kiv::AttributeId kDoClear = 260;
  static constexpr Kiv::AttributeId kLastReadState = 263;
  static constexpr Kiv::AttributeId kDoRead = 264;
  static constexpr Kiv::AttributeId kHardwarePresent = 265;

  class NotifieeConst : public Kiv::NotifieeConstOf<GpoImpl> {
   public:
    virtual void onActiveType() {}
    virtual void onLastReadState() {}
    virtual void onHardwarePresent() {}
  };
  class Notifiee : public Kiv::NotifieeOf<GpoImpl, NotifieeConst> {};

  using EntityOf::EntityOf;

  // None of the three returns a result. What a read found is kept apart, in lastReadState_, which
  // changes only through lastReadStateIs.
  virtual void doSet() = 0;
  virtual void doClear() = 0;
  virtual void doRead() = 0;

  ActiveType activeType() const { return kivAccessCountInc(), activeType_; }
  // This polarity is a field of its own, separate from Gpo::activeType_; neither setter writes the
  // other object's field.
  virtual void activeTypeIs(ActiveType t) {
    Kiv::setAttribute<&NotifieeConst::onActiveType>(*this, activeType_, t, kActiveType);
  }
  bool lastReadState() const { return kivAccessCountInc(), lastReadState_; }
  virtual void lastReadStateIs(bool b) {
    Kiv::setAttribute<&NotifieeConst::onLastReadState>(*this, lastReadState_, b, kLastReadState);
  }
  bool hardwarePresent() const { return kivAccessCountInc(), hardwarePresent_; }
  virtual void hardwarePresentIs(bool b) {
    Kiv::setAttribute<&NotifieeConst::onHardwarePresent>(*this, hardwarePresent_, b, kHardwarePresent);
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    // Each entry pairs an id with a name and the members that serve it, in ascending order of id.
    // A new attribute needs its entry here as well as its constant and accessors.
    return Kiv::describe<GpoImpl>(
        "Fru::GpoImpl", &Kiv::Entity::_fwkType,
        Kiv::settable<&GpoImpl::activeType, &GpoImpl::activeTypeIs>(kActiveType, "activeType"),
        Kiv::procedureOf<&GpoImpl::doSet>(kDoSet, "doSet"), Kiv::procedureOf<&GpoImpl::doClear>(kDoClear, "doClear"),
        Kiv::settable<&GpoImpl::lastReadState, &GpoImpl::lastReadStateIs>(kLastReadState, "lastReadState"),
        Kiv::procedureOf<&GpoImpl::doRead>(kDoRead, "doRead"),
        Kiv::settable<&GpoImpl::hardwarePresent, &GpoImpl::hardwarePresentIs>(kHardwarePresent, "hardwarePresent"));
  }
  static Kiv::KivType const* _fwkType();

 protected:
  ~GpoImpl() override = default;

 private:
  ActiveType activeType_ = ActiveType::activeHigh;
  // Starts false, so false alone does not tell a low reading from no reading yet.
  bool lastReadState_ = false;
  bool hardwarePresent_ = false;
};

// The return type is deduced, so the function can't be used above this point. The asserted entry
// has a setter and no getter: Gpo keeps no record of the last value driven.
constexpr auto Gpo::kivDescription() {
  return Kiv::describe<Gpo>("Fru::Gpo", &Kiv::Entity::_fwkType, Kiv::action<&Gpo::assertedIs>(kAsserted, "asserted"),
                            Kiv::settable<&Gpo::activeType, &Gpo::activeTypeIs>(kActiveType, "activeType"),
                            // Handed over by doMakeImpl, and told to nobody.
                            Kiv::settable<&Gpo::impl, &Gpo::implIs>(kImpl, "impl").withoutFollowing(),
                            Kiv::procedureOf<&Gpo::doMakeImpl>(kDoMakeImpl, "doMakeImpl"));
}
}  // namespace Fru
