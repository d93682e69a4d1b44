// The output bases.
#include "platform/fru/Gpo.h"

#include "platform/kiv/Handle.h"

#include "platform/kiv/Text.h"

namespace Fru {

using Kiv::AttrKind;

ActiveType ActiveTypeInstance(uint32_t v) {
  if (v > 1) Kiv::throwRangeException("Fru::ActiveType");
  return static_cast<ActiveType>(v);
}

Kiv::String8 stringValue(ActiveType v) {
  switch (v) {
    case ActiveType::activeHigh:
      return "activeHigh";
    case ActiveType::activeLow:
      return "activeLow";
  }
  return Kiv::format("Fru::ActiveType(%d)", static_cast<int>(v));
}

Kiv::String8 valueToStrep(ActiveType const& v) { return "'" + stringValue(v) + "'"; }

Kiv::KivType const* _fwkType_ActiveType() {
  static Kiv::KivType const* const type =
      Kiv::withCodec(new Kiv::KivType("Fru::ActiveType", {{0, "activeHigh", AttrKind::kConstant},
                                                          {1, "activeLow", AttrKind::kConstant}}),
                     &Kiv::codecOf<ActiveType>);
  return type;
}

Kiv::Ptr<GpoImpl> Gpo::impl() const { return kivAccessCountInc(), impl_; }

void Gpo::assertedIs(bool asserted) {
  if (!impl_) Kiv::throwRangeException(kivName() + ": no implementation");
  if (asserted) {
    impl_->doSet();
  } else {
    impl_->doClear();
  }
}

void Gpo::implIs(Kiv::Ptr<GpoImpl> const& impl) const {
  if (impl_ == impl) return;
  impl_ = impl;
  const_cast<Gpo*>(this)->kivChangeCountInc();
}

Gpo::~Gpo() = default;

Kiv::KivType const* Gpo::_fwkType() {
  static Kiv::KivType const* const type = new Kiv::Reflect::ReflectiveType<Gpo>("Fru::Gpo", {
                                                                           {kAsserted, "asserted", AttrKind::kAction},
                                                                           {kActiveType, "activeType", AttrKind::kSettable},
                                                                           {kImpl, "impl", AttrKind::kSettable},
                                                                           {kDoMakeImpl, "doMakeImpl", AttrKind::kProcedure},
                                                                       }, Kiv::Entity::_fwkType());
  return type;
}

Kiv::KivType const* GpoImpl::_fwkType() {
  static Kiv::KivType const* const type = new Kiv::Reflect::ReflectiveType<GpoImpl>("Fru::GpoImpl", {
                                                                               {kActiveType, "activeType", AttrKind::kSettable},
                                                                               {kDoSet, "doSet", AttrKind::kProcedure},
                                                                               {kDoClear, "doClear", AttrKind::kProcedure},
                                                                               {kLastReadState, "lastReadState", AttrKind::kSettable},
                                                                               {kHardwarePresent, "hardwarePresent", AttrKind::kSettable},
                                                                               {kDoRead, "doRead", AttrKind::kProcedure},
                                                                           }, Kiv::Entity::_fwkType());
  return type;
}

}  // namespace Fru
