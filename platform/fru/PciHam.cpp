// PCI and satellite HAMs.
#include "platform/fru/PciHam.h"

namespace Fru {


Kiv::KivType const* PciHam::_fwkType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<PciHam>();
  return type;
}

Kiv::KivType const* SatelliteHam::_fwkType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<SatelliteHam>();
  return type;
}

}  // namespace Fru
