// The HAMs a device configuration holds: Fru::PciHam, a PCI resource of the device, and
// Fru::SatelliteHam, a paged window that works through another HAM.
#pragma once

#include <tuple>
#include <hwmox/platform/kiv/Table.h>

#include <hwmox/platform/fru/Ham.h>
#include <hwmox/platform/neighbours/Inventory.h>

namespace Fru {

// What each kind of HAM Self adds to Fru::Ham by the same pattern: its reactor interfaces, its
// type object, and its constructor parameters, which begin with the HAM's offset and size.
template <class Self>
class HamOf : public Ham {
 public:
  // Names Ham::NotifieeConst as its base, so that an observer of Self keeps the onHamImpl handler.
  class NotifieeConst : public Kiv::NotifieeConstOf<Self, Ham::NotifieeConst> {};
  class Notifiee : public Kiv::NotifieeOf<Self, NotifieeConst> {};

  // Self must declare its own static _fwkType. Without one the name would still be found in Ham,
  // and the object would quietly report itself as a plain Fru::Ham.
  Kiv::KivType const* fwkType() const override { return Self::_fwkType(); }

 protected:
  using Ham::Ham;
  // Leaves out kind and base, which Ham's own list has: the derived constructors fix both and do
  // not take them as arguments.
  template <class... Own>
  static constexpr auto ctorParamsAfterSize(Own... own) {
    // Offset and size come first, then the entries of Self in the order given, so the result lines
    // up with a constructor that takes name, offset, size and the rest.
    return std::make_tuple(Kiv::ctorParam<&Ham::offset>("offset"), Kiv::ctorParam<&Ham::size>("size"), own...);
  }
};

// A HAM without a base, so it has no window to fall back on: until hamImplIs binds an
// implementation, hamImpl() is null and requireHamImpl raises Kiv::RangeException.
class PciHam : public HamOf<PciHam> {
 public:
  // Starts above the ids inherited from Ham, 258 to 263, so the two sets do not collide in one
  // object. SatelliteHam also starts at 386, which is harmless because neither class derives from
  // the other.
  static constexpr Kiv::AttributeId kDeviceName = 386;
  static constexpr Kiv::AttributeId kPciDeviceStatusDirName = 387;
  static constexpr Kiv::AttributeId kAddress = 388;
  static constexpr Kiv::AttributeId kPciId = 389;
  static constexpr Kiv::AttributeId kTerminateOnHardwareRemoval = 390;

  // The kind is always pci and the base always null; callers can't choose either. The file name is
  // handed on to Ham, which stores it, and the other values stay here.
  PciHam(Kiv::Name const& name, uint32_t offset, uint32_t size, Kiv::String8 filename, Kiv::Name deviceName,
         Kiv::String8 pciDeviceStatusDirName, Inventory::PciAddress const& address, Inventory::PciId pciId,
         bool terminateOnHardwareRemoval)
      : HamOf(name, HamType::pci, nullptr, offset, size, std::move(filename)),
        deviceName_(std::move(deviceName)),
        pciDeviceStatusDirName_(std::move(pciDeviceStatusDirName)),
        address_(address),
        pciId_(pciId),
        terminateOnHardwareRemoval_(terminateOnHardwareRemoval) {}

  // These accessors return copies and have no setters: the fields are const, so no change is ever
  // told and the observer interface needs no handler for them.
  Kiv::Name deviceName() const { return kivAccessCountInc(), deviceName_; }
  Kiv::String8 pciDeviceStatusDirName() const { return kivAccessCountInc(), pciDeviceStatusDirName_; }
  Inventory::PciAddress address() const { return kivAccessCountInc(), address_; }
  Inventory::PciId pciId() const { return kivAccessCountInc(), pciId_; }
  bool terminateOnHardwareRemoval() const { return kivAccessCountInc(), terminateOnHardwareRemoval_; }

  static constexpr auto kivCtorParams() {
    // The order must match the constructor after name: offset, size, filename, deviceName and so
    // on. The filename getter is the one inherited from Ham.
    return ctorParamsAfterSize(Kiv::ctorParam<&PciHam::filename>("filename"),
                               Kiv::ctorParam<&PciHam::deviceName>("deviceName"),
                               Kiv::ctorParam<&PciHam::pciDeviceStatusDirName>("pciDeviceStatusDirName"),
                               Kiv::ctorParam<&PciHam::address>("address"), Kiv::ctorParam<&PciHam::pciId>("pciId"),
                               Kiv::ctorParam<&PciHam::terminateOnHardwareRemoval>("terminateOnHardwareRemoval"));
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    // With Ham's type as the parent, only the attributes added here are listed; kind, base,
    // offset, size, filename and hamImpl are described by Ham.
    return Kiv::describe<PciHam>(
        "Fru::PciHam", &Ham::_fwkType, Kiv::ctorParam<&PciHam::deviceName>(kDeviceName, "deviceName"),
        Kiv::ctorParam<&PciHam::pciDeviceStatusDirName>(kPciDeviceStatusDirName, "pciDeviceStatusDirName"),
        Kiv::ctorParam<&PciHam::address>(kAddress, "address"), Kiv::ctorParam<&PciHam::pciId>(kPciId, "pciId"),
        Kiv::ctorParam<&PciHam::terminateOnHardwareRemoval>(kTerminateOnHardwareRemoval, "terminateOnHardwareRemoval"));
  }
  static Kiv::KivType const* _fwkType();

 private:
  Kiv::Name const deviceName_;
  Kiv::String8 const pciDeviceStatusDirName_;
  Inventory::PciAddress const address_;
  Inventory::PciId const pciId_;
  bool const terminateOnHardwareRemoval_;
};

// The underlying HAM is kept beside Ham's base, not as the base, which stays null. Ham's window
// lookup therefore never reaches it: even if the underlying HAM has an implementation, hamImpl()
// here is null until one is bound with hamImplIs.
class SatelliteHam : public HamOf<SatelliteHam> {
 public:
  static constexpr Kiv::AttributeId kPageReg = 386;
  static constexpr Kiv::AttributeId kPageOffsetReg = 387;
  static constexpr Kiv::AttributeId kPageMask = 388;
  static constexpr Kiv::AttributeId kUnderlyingHam = 389;

  // Passes an empty file name to Ham, which is why filename is missing from kivCtorParams below.
  // The paging values are stored as given, with no check on their range.
  SatelliteHam(Kiv::Name const& name, uint32_t offset, uint32_t size, uint32_t pageReg, uint32_t pageOffsetReg,
               uint32_t pageMask, Kiv::Ptr<Ham> const& underlyingHam)
      : HamOf(name, HamType::satellite, nullptr, offset, size, Kiv::String8()),
        pageReg_(pageReg),
        pageOffsetReg_(pageOffsetReg),
        pageMask_(pageMask),
        underlyingHam_(underlyingHam) {}

  uint32_t pageReg() const { return kivAccessCountInc(), pageReg_; }
  uint32_t pageOffsetReg() const { return kivAccessCountInc(), pageOffsetReg_; }
  uint32_t pageMask() const { return kivAccessCountInc(), pageMask_; }
  Kiv::Ptr<Ham> underlyingHam() const { return kivAccessCountInc(), underlyingHam_; }

  static constexpr auto kivCtorParams() {
    // Offset, size and the three paging values are all uint32_t, so two entries swapped here would
    // still compile and only mislabel the values. Keep the order of the constructor.
    return ctorParamsAfterSize(Kiv::ctorParam<&SatelliteHam::pageReg>("pageReg"),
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

 private:
  uint32_t const pageReg_;
  uint32_t const pageOffsetReg_;
  uint32_t const pageMask_;
  // A counted reference: the underlying HAM lives at least as long as this one.
  Kiv::Ptr<Ham> const underlyingHam_;
};

}  // namespace Fru
