// Units::Celsius text forms.
#include <hwmox/platform/neighbours/Units.h>

#include <ostream>

#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/Type.h>

namespace Units {

// The text of a Celsius is that of its bare number, with no unit added; the stream operator
// repeats it, and the type object carries the log codec.
Kiv::String8 valueToStrep(Celsius const& c) { return Kiv::valueToStrep(c.value()); }

std::ostream& operator<<(std::ostream& os, Celsius const& c) { return os << valueToStrep(c); }

Kiv::KivType const* Celsius::_fwkType() {
  static Kiv::KivType const* const type =
      Kiv::withCodec(new Kiv::KivType("Units::Celsius", {}), &Kiv::codecOf<Celsius>);
  return type;
}

}  // namespace Units
