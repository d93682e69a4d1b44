// PCI and satellite HAMs.
#include "platform/fru/PciHam.h"

#include "platform/kiv/Handle.h"

namespace Fru {

using Kiv::AttrKind;

Kiv::KivType const* PciHam::_fwkType() {
  static Kiv::KivType const* const type =
      new Kiv::Reflect::ReflectiveType<PciHam>("Fru::PciHam",
                       {
                           {kDeviceName, "deviceName", AttrKind::kConstructor},
                           {kPciDeviceStatusDirName, "pciDeviceStatusDirName", AttrKind::kConstructor},
                           {kAddress, "address", AttrKind::kConstructor},
                           {kPciId, "pciId", AttrKind::kConstructor},
                           {kTerminateOnHardwareRemoval, "terminateOnHardwareRemoval", AttrKind::kConstructor},
                       },
                       Ham::_fwkType());
  return type;
}

Kiv::KivType const* SatelliteHam::_fwkType() {
  static Kiv::KivType const* const type = new Kiv::Reflect::ReflectiveType<SatelliteHam>("Fru::SatelliteHam",
                                                           {
                                                               {kPageReg, "pageReg", AttrKind::kConstructor},
                                                               {kPageOffsetReg, "pageOffsetReg", AttrKind::kConstructor},
                                                               {kPageMask, "pageMask", AttrKind::kConstructor},
                                                               {kUnderlyingHam, "underlyingHam", AttrKind::kConstructor},
                                                           },
                                                           Ham::_fwkType());
  return type;
}

}  // namespace Fru
