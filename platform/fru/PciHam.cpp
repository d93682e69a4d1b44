// PCI and satellite HAMs.
#include <hwmox/platform/fru/PciHam.h>

#include <hwmox/platform/fru/TypeObject.h>

namespace Fru {

Kiv::KivType const* PciHam::_fwkType() { return reflectiveTypeOf<PciHam>(); }
Kiv::KivType const* SatelliteHam::_fwkType() { return reflectiveTypeOf<SatelliteHam>(); }

}  // namespace Fru
