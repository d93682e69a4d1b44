// The interrupt-bit bases.
#include <hwmox/platform/fru/IntCtrl.h>

#include <hwmox/platform/kiv/Handle.h>

namespace Fru {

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
  static Kiv::KivType const* const type = Kiv::typeFromTable<IntCtrl, Kiv::Reflect::ReflectiveType<IntCtrl>>();
  return type;
}

IntCtrlImpl::~IntCtrlImpl() { fileDescriptorDel(); }

Kiv::KivType const* IntCtrlImpl::_fwkType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<IntCtrlImpl, Kiv::Reflect::ReflectiveType<IntCtrlImpl>>();
  return type;
}

}  // namespace Fru
