// The HAMs a device configuration holds: Fru::PciHam, a PCI resource of the device, and
// Fru::SatelliteHam, a paged window that works through another HAM.
#pragma once

#include <tuple>
#include <hwmox/platform/kiv/Table.h>

#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/neighbours/Inventory.h>

namespace Fru {

class PciHam : public Ham {
 public:
  static constexpr Kiv::AttributeId kDeviceName = 386;
  static constexpr Kiv::AttributeId kPciDeviceStatusDirName = 387;
  static constexpr Kiv::AttributeId kAddress = 388;
  static constexpr Kiv::AttributeId kPciId = 389;
  static constexpr Kiv::AttributeId kTerminateOnHardwareRemoval = 390;

  class NotifieeConst : public Kiv::NotifieeConstOf<PciHam, Ham::NotifieeConst> {};
  class Notifiee : public Kiv::NotifieeOf<PciHam, NotifieeConst> {};

  PciHam(Kiv::Name const& name, uint32_t offset, uint32_t size, Kiv::String8 filename, Kiv::Name deviceName,
         Kiv::String8 pciDeviceStatusDirName, Inventory::PciAddress const& address, Inventory::PciId pciId,
         bool terminateOnHardwareRemoval)
      : Ham(name, HamType::pci, nullptr, offset, size, std::move(filename)),
        deviceName_(std::move(deviceName)),
        pciDeviceStatusDirName_(std::move(pciDeviceStatusDirName)),
        address_(address),
        pciId_(pciId),
        terminateOnHardwareRemoval_(terminateOnHardwareRemoval) {}

  Kiv::Name deviceName() const { return kivAccessCountInc(), deviceName_; }
  Kiv::String8 pciDeviceStatusDirName() const { return kivAccessCountInc(), pciDeviceStatusDirName_; }
  Inventory::PciAddress address() const { return kivAccessCountInc(), address_; }
  Inventory::PciId pciId() const { return kivAccessCountInc(), pciId_; }
  bool terminateOnHardwareRemoval() const { return kivAccessCountInc(), terminateOnHardwareRemoval_; }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&PciHam::offset>("offset"), Kiv::ctorParam<&PciHam::size>("size"),
                           Kiv::ctorParam<&PciHam::filename>("filename"),
                           Kiv::ctorParam<&PciHam::deviceName>("deviceName"),
                           Kiv::ctorParam<&PciHam::pciDeviceStatusDirName>("pciDeviceStatusDirName"),
                           Kiv::ctorParam<&PciHam::address>("address"), Kiv::ctorParam<&PciHam::pciId>("pciId"),
                           Kiv::ctorParam<&PciHam::terminateOnHardwareRemoval>("terminateOnHardwareRemoval"));
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<PciHam>(
        "Fru::PciHam", &Ham::_fwkType, Kiv::ctorParam<&PciHam::deviceName>(kDeviceName, "deviceName"),
        Kiv::ctorParam<&PciHam::pciDeviceStatusDirName>(kPciDeviceStatusDirName, "pciDeviceStatusDirName"),
        Kiv::ctorParam<&PciHam::address>(kAddress, "address"), Kiv::ctorParam<&PciHam::pciId>(kPciId, "pciId"),
        Kiv::ctorParam<&PciHam::terminateOnHardwareRemoval>(kTerminateOnHardwareRemoval, "terminateOnHardwareRemoval"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }

 private:
  Kiv::Name const deviceName_;
  Kiv::String8 const pciDeviceStatusDirName_;
  Inventory::PciAddress const address_;
  Inventory::PciId const pciId_;
  bool const terminateOnHardwareRemoval_;
};

class SatelliteHam : public Ham {
 public:
  static constexpr Kiv::AttributeId kPageReg = 386;
  static constexpr Kiv::AttributeId kPageOffsetReg = 387;
  static constexpr Kiv::AttributeId kPageMask = 388;
  static constexpr Kiv::AttributeId kUnderlyingHam = 389;

  class NotifieeConst : public Kiv::NotifieeConstOf<SatelliteHam, Ham::NotifieeConst> {};
  class Notifiee : public Kiv::NotifieeOf<SatelliteHam, NotifieeConst> {};

  SatelliteHam(Kiv::Name const& name, uint32_t offset, uint32_t size, uint32_t pageReg, uint32_t pageOffsetReg,
               uint32_t pageMask, Kiv::Ptr<Ham> const& underlyingHam)
      : Ham(name, HamType::satellite, nullptr, offset, size, Kiv::String8()),
        pageReg_(pageReg),
        pageOffsetReg_(pageOffsetReg),
        pageMask_(pageMask),
        underlyingHam_(underlyingHam) {}

  uint32_t pageReg() const { return kivAccessCountInc(), pageReg_; }
  uint32_t pageOffsetReg() const { return kivAccessCountInc(), pageOffsetReg_; }
  uint32_t pageMask() const { return kivAccessCountInc(), pageMask_; }
  Kiv::Ptr<Ham> underlyingHam() const { return kivAccessCountInc(), underlyingHam_; }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&SatelliteHam::offset>("offset"), Kiv::ctorParam<&SatelliteHam::size>("size"),
                           Kiv::ctorParam<&SatelliteHam::pageReg>("pageReg"),
                           Kiv::ctorParam<&SatelliteHam::pageOffsetReg>("pageOffsetReg"),
                           Kiv::ctorParam<&SatelliteHam::pageMask>("pageMask"),
                           Kiv::ctorParam<&SatelliteHam::underlyingHam>("underlyingHam"));
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<SatelliteHam>("Fru::SatelliteHam", &Ham::_fwkType,
                                       Kiv::ctorParam<&SatelliteHam::pageReg>(kPageReg, "pageReg"),
                                       Kiv::ctorParam<&SatelliteHam::pageOffsetReg>(kPageOffsetReg, "pageOffsetReg"),
                                       Kiv::ctorParam<&SatelliteHam::pageMask>(kPageMask, "pageMask"),
                                       Kiv::ctorParam<&SatelliteHam::underlyingHam>(kUnderlyingHam, "underlyingHam"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }

 private:
  uint32_t const pageReg_;
  uint32_t const pageOffsetReg_;
  uint32_t const pageMask_;
  Kiv::Ptr<Ham> const underlyingHam_;
};

}  // namespace Fru
