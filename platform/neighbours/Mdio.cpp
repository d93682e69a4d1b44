// MDIO addressing values and MoxMdio::AhamDesc.
#include <hwmox/platform/neighbours/Mdio.h>

#include <hwmox/platform/kiv/Handle.h>

#include <ostream>

#include <hwmox/platform/kiv/Exception.h>
#include <hwmox/platform/kiv/Text.h>

namespace Hardware::Mdio {

// Gives the MDIO address values their text, stream output and type objects, range-checks
// accelerator ids and builds the type of AhamDesc. The stream operators go through valueToStrep,
// so both forms of output agree. Each type object is built on the first call of its _fwkType and
// kept from then on.
Kiv::String8 valueToStrep(BusId v) { return Kiv::valueToStrep(v.value()); }
Kiv::String8 valueToStrep(PortAddr v) { return Kiv::valueToStrep(v.value()); }
std::ostream& operator<<(std::ostream& os, BusId v) { return os << valueToStrep(v); }
std::ostream& operator<<(std::ostream& os, PortAddr v) { return os << valueToStrep(v); }

Kiv::KivType const* BusId::_fwkType() {
  static Kiv::KivType const* const type =
      Kiv::withCodec(new Kiv::KivType("Hardware::Mdio::BusId", {}), &Kiv::codecOf<BusId>);
  return type;
}
Kiv::KivType const* PortAddr::_fwkType() {
  static Kiv::KivType const* const type =
      Kiv::withCodec(new Kiv::KivType("Hardware::Mdio::PortAddr", {}), &Kiv::codecOf<PortAddr>);
  return type;
}

}  // namespace Hardware::Mdio

namespace Hardware {

TolbusAccelId TolbusAccelId::checked(uint8_t v) {
  // 0x7f passes and 0x80 raises before an id is made; the log's encode and decode both rely on
  // this test for their exception.
  if (v > kMax) Kiv::throwRangeException("TolbusAccelId::value > 0x7f not allowed");
  return TolbusAccelId(v);
}

Kiv::String8 valueToStrep(TolbusAccelId v) { return Kiv::valueToStrep(v.value()); }
std::ostream& operator<<(std::ostream& os, TolbusAccelId v) { return os << valueToStrep(v); }

Kiv::KivType const* TolbusAccelId::_fwkType() {
  static Kiv::KivType const* const type =
      Kiv::withCodec(new Kiv::KivType("Hardware::TolbusAccelId", {}), &Kiv::codecOf<TolbusAccelId>);
  return type;
}

}  // namespace Hardware

namespace MoxMdio {

class AhamDesc::_Type : public Kiv::Reflect::ReflectiveType<AhamDesc> {
 public:
  // The name and the attribute definitions come from the class's table instead of being repeated
  // here; Entity's type object is the base.
  _Type()
      : ReflectiveType(Kiv::tableOf<AhamDesc>().name, std::span(Kiv::kAttributeDefsOf<AhamDesc>),
                       Kiv::Entity::_fwkType()) {}
};

Kiv::KivType const* AhamDesc::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace MoxMdio
