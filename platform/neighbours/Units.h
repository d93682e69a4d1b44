// Units::Celsius: a temperature in degrees Celsius, one 64-bit floating-point number.
#pragma once

#include <iosfwd>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/String.h>

namespace Kiv {
class KivType;
}

namespace Units {

class Celsius {
 public:
  constexpr Celsius() noexcept = default;
  constexpr explicit Celsius(double degrees) noexcept : value_(degrees) {}
  constexpr double value() const noexcept { return value_; }
  // IEEE equality: +0.0 equals -0.0, a NaN equals nothing.
  friend constexpr bool operator==(Celsius a, Celsius b) noexcept { return a.value_ == b.value_; }
  static Kiv::KivType const* _fwkType();

 private:
  double value_ = 0.0;
};

Kiv::String8 valueToStrep(Celsius const& c);
std::ostream& operator<<(std::ostream& os, Celsius const& c);

}  // namespace Units

// On the log: the number of degrees, as a double.
template <>
struct Kiv::ValueTraits<Units::Celsius> {
  static constexpr char const* name = "Units::Celsius";
  static void encode(NboAttrLog::Encoder& out, Units::Celsius v) { out.real(v.value()); }
  static Units::Celsius decode(NboAttrLog::In& in) { return Units::Celsius(in.nextDouble()); }
};
