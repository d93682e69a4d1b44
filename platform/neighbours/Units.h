// Units::Celsius: a temperature in degrees Celsius, one 64-bit floating-point number.
#pragma once

#include <iosfwd>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/String.h>
#include <hwmox/platform/neighbours/NumberValue.h>

namespace Kiv {
class KivType;
}

namespace Units {

// Made from the number of degrees (0.0 by default); IEEE equality: +0.0 equals -0.0, a NaN equals
// nothing.
class Celsius : public Neighbours::NumberValue<Celsius, double> {
 public:
  using NumberValue::NumberValue;
  static Kiv::KivType const* _fwkType();
};

Kiv::String8 valueToStrep(Celsius const& c);
std::ostream& operator<<(std::ostream& os, Celsius const& c);

}  // namespace Units

// On the log: the number of degrees, as a double.
template <>
struct Kiv::ValueTraits<Units::Celsius> {
  static constexpr char const* name = "Units::Celsius";
  static constexpr uint32_t kEncodedSize = 8;
  static void encode(NboAttrLog::Encoder& out, Units::Celsius v) { out.real(v.value()); }
  static Units::Celsius decode(NboAttrLog::In& in) { return Units::Celsius(in.nextDouble()); }
};
