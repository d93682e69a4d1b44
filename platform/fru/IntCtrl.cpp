// The interrupt-bit bases.
#include "platform/fru/IntCtrl.h"

#include "platform/kiv/Handle.h"

namespace Fru {

using Kiv::AttrKind;

Kiv::Ptr<IntCtrlImpl> IntCtrl::impl() const { return kivAccessCountInc(), impl_; }

IntCtrlImpl& IntCtrl::requireImpl() const {
  if (!impl_) Kiv::throwRangeException(kivName() + ": no implementation");
  return *impl_;
}

void IntCtrl::doWait() { requireImpl().doWait(); }

void IntCtrl::maskedIs(bool masked) {
  if (masked) {
    requireImpl().doMask();
  } else {
    requireImpl().doUnmask();
  }
}

void IntCtrl::clearedIs(bool cleared) {
  if (cleared) requireImpl().doClear();
}

void IntCtrl::implIs(Kiv::Ptr<IntCtrlImpl> const& impl) const {
  if (impl_ == impl) return;
  impl_ = impl;
  auto* self = const_cast<IntCtrl*>(this);
  self->kivChangeCountInc();
  Kiv::notifyChange<NotifieeConst>(*this, kImpl, nullptr, [](NotifieeConst& r) { r.onImpl(); });
}

IntCtrl::~IntCtrl() = default;

Kiv::KivType const* IntCtrl::_fwkType() {
  static Kiv::KivType const* const type = new Kiv::Reflect::ReflectiveType<IntCtrl>("Fru::IntCtrl", {
                                                                               {kMasked, "masked", AttrKind::kAction},
                                                                               {kCleared, "cleared", AttrKind::kAction},
                                                                               {kImpl, "impl", AttrKind::kSettable},
                                                                               {kDoWait, "doWait", AttrKind::kProcedure},
                                                                               {kDoMakeImpl, "doMakeImpl", AttrKind::kProcedure},
                                                                           }, Kiv::Entity::_fwkType());
  return type;
}

IntCtrlImpl::~IntCtrlImpl() { fileDescriptorDel(); }

Kiv::KivType const* IntCtrlImpl::_fwkType() {
  static Kiv::KivType const* const type = new Kiv::Reflect::ReflectiveType<IntCtrlImpl>(
      "Fru::IntCtrlImpl", {
                              {kDoMask, "doMask", AttrKind::kProcedure},
                              {kDoUnmask, "doUnmask", AttrKind::kProcedure},
                              {kDoClear, "doClear", AttrKind::kProcedure},
                              {kReadStatus, "readStatus", AttrKind::kProcedure},
                              {kDoWait, "doWait", AttrKind::kProcedure},
                              {kDoOpenFile, "doOpenFile", AttrKind::kProcedure},
                              {kHardwarePresent, "hardwarePresent", AttrKind::kSettable},
                              {kFileDescriptor, "fileDescriptor", AttrKind::kSingleChild},
                          }, Kiv::Entity::_fwkType());
  return type;
}

}  // namespace Fru
