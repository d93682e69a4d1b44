// The interrupt-bit bases.
#include <hwmox/platform/fru/IntCtrl.h>

#include <hwmox/platform/fru/TypeObject.h>

namespace Fru {

void IntCtrl::doWait() { requireImpl().doWait(); }

void IntCtrl::maskedIs(bool masked) {
  if (masked) {
    requireImpl().doMask();
  } else {
    requireImpl().doUnmask();
  }
}

void IntCtrl::clearedIs(bool cleared) {
  // False does nothing at all, so it does not even ask for an implementation.
  if (cleared) requireImpl().doClear();
}

Kiv::KivType const* IntCtrl::_fwkType() { return reflectiveTypeOf<IntCtrl>(); }

// The child goes while the members are still whole. In a destructor the virtual call runs this
// class's fileDescriptorDel, never a derived override.
IntCtrlImpl::~IntCtrlImpl() { fileDescriptorDel(); }

Kiv::KivType const* IntCtrlImpl::_fwkType() { return reflectiveTypeOf<IntCtrlImpl>(); }

}  // namespace Fru
