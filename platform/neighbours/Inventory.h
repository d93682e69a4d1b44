// Inventory::PciAddress and Inventory::PciId: where a PCI function sits and what it is.
//
// Header-only: the hardware-access layer holds both in its PCI HAMs and does not link this library.
//
//   Inventory::PciAddress a{0, 0x03, 0x00, 0};   // valueToStrep(a) == "0000:03:00.0"
//   Inventory::PciId id{0x10ee, 0x7021};         // valueToStrep(id) == "10ee:7021"
#pragma once

#include <cstdint>
#include <ostream>

#include "platform/kiv/String.h"
#include "platform/kiv/Text.h"

namespace Inventory {

// domain:bus:device.function, as the kernel names the function under /sys/bus/pci/devices.
struct PciAddress {
  uint32_t domain = 0;
  uint8_t bus = 0;
  uint8_t device = 0;
  uint8_t function = 0;

  friend constexpr bool operator==(PciAddress const&, PciAddress const&) noexcept = default;
};

// The vendor and device numbers of a function's configuration space.
struct PciId {
  uint16_t vendor = 0;
  uint16_t device = 0;

  friend constexpr bool operator==(PciId const&, PciId const&) noexcept = default;
};

// Lower-case hexadecimal, as lspci and sysfs write them.
inline Kiv::String8 valueToStrep(PciAddress const& a) {
  return Kiv::format("%04x:%02x:%02x.%x", a.domain, a.bus, a.device, a.function);
}
inline Kiv::String8 valueToStrep(PciId const& id) { return Kiv::format("%04x:%04x", id.vendor, id.device); }

inline std::ostream& operator<<(std::ostream& os, PciAddress const& a) { return os << valueToStrep(a); }
inline std::ostream& operator<<(std::ostream& os, PciId const& id) { return os << valueToStrep(id); }

}  // namespace Inventory
