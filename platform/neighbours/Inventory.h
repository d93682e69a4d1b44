// Inventory::PciAddress and Inventory::PciId: where a PCI function sits and what it is.
//
// Header-only: the hardware-access layer holds both in its PCI HAMs and does not link this library.
//
//   Inventory::PciAddress a{0, 0x03, 0x00, 0};   // valueToStrep(a) == "0000:03:00.0"
//   Inventory::PciId id{0x10ee, 0x7021};         // valueToStrep(id) == "10ee:7021"
#pragma once

#include <cstdint>
#include <ostream>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/String.h>
#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/Type.h>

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

Kiv::KivType const* pciAddressType();
Kiv::KivType const* pciIdType();
inline std::ostream& operator<<(std::ostream& os, PciId const& id) { return os << valueToStrep(id); }

}  // namespace Inventory

// On the log: the domain as a u32 and bus, device and function as a u8 each; the vendor and the
// device number as a u16 each.
template <>
struct Kiv::ValueTraits<Inventory::PciAddress> {
  static constexpr char const* name = "Inventory::PciAddress";
  static constexpr KivType const* (*type)() = &Inventory::pciAddressType;
  static void encode(NboAttrLog::Encoder& out, Inventory::PciAddress const& v) {
    out.u32(v.domain);
    out.u8(v.bus);
    out.u8(v.device);
    out.u8(v.function);
  }
  static Inventory::PciAddress decode(NboAttrLog::In& in) {
    in.require(7, "PCI address");
    Inventory::PciAddress a;
    a.domain = in.nextU32();
    a.bus = in.nextU8();
    a.device = in.nextU8();
    a.function = in.nextU8();
    return a;
  }
};
template <>
struct Kiv::ValueTraits<Inventory::PciId> {
  static constexpr char const* name = "Inventory::PciId";
  static constexpr KivType const* (*type)() = &Inventory::pciIdType;
  static void encode(NboAttrLog::Encoder& out, Inventory::PciId const& v) {
    out.u16(v.vendor);
    out.u16(v.device);
  }
  static Inventory::PciId decode(NboAttrLog::In& in) {
    uint32_t const word = in.nextU32();  // both halves at once, so a short record moves nothing
    Inventory::PciId id;
    id.vendor = static_cast<uint16_t>(word >> 16);
    id.device = static_cast<uint16_t>(word & 0xffff);
    return id;
  }
};

namespace Inventory {
inline Kiv::KivType const* pciAddressType() {
  static Kiv::KivType const* const type =
      Kiv::withCodec(new Kiv::KivType("Inventory::PciAddress", {}), &Kiv::codecOf<PciAddress>);
  return type;
}
inline Kiv::KivType const* pciIdType() {
  static Kiv::KivType const* const type =
      Kiv::withCodec(new Kiv::KivType("Inventory::PciId", {}), &Kiv::codecOf<PciId>);
  return type;
}
}  // namespace Inventory
