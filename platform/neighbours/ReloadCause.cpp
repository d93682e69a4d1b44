// ReloadCause::ExtResetReason text form.
#include <hwmox/platform/neighbours/ReloadCause.h>

#include <ostream>
#include <string>

#include <hwmox/platform/kiv/Text.h>
#include <hwmox/platform/kiv/Type.h>

namespace ReloadCause {

// Assembles the text of an ExtResetReason and gives the type its log codec. The literals hold only
// the wrapper, keys and separators; each field's own text comes from Kiv::valueToStrep, and the
// stream operator writes the same finished string.
Kiv::String8 valueToStrep(ExtResetReason const& r) {
  std::string s = "Value('ReloadCause::ExtResetReason', ** {'causeId': ";
  s += Kiv::valueToStrep(r.causeId).view();
  s += ", 'description': ";
  s += Kiv::valueToStrep(r.description).view();
  s += "})";
  return Kiv::String8(s);
}

std::ostream& operator<<(std::ostream& os, ExtResetReason const& r) { return os << valueToStrep(r); }

Kiv::KivType const* ExtResetReason::_fwkType() {
  static Kiv::KivType const* const type =
      Kiv::withCodec(new Kiv::KivType("ReloadCause::ExtResetReason", {}), &Kiv::codecOf<ExtResetReason>);
  return type;
}

}  // namespace ReloadCause
