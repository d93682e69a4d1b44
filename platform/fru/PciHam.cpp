// PCI and satellite HAMs.
#include <hwmox/platform/fru/PciHam.h>

#include <hwmox/platform/kiv/Handle.h>

namespace Fru {

Kiv::KivType const* PciHam::_fwkType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<PciHam, Kiv::Reflect::ReflectiveType<PciHam>>();
  return type;
}

Kiv::KivType const* SatelliteHam::_fwkType() {
  static Kiv::KivType const* const type =
      Kiv::typeFromTable<SatelliteHam, Kiv::Reflect::ReflectiveType<SatelliteHam>>();
  return type;
}

}  // namespace Fru
