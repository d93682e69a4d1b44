// The output bases.
#include <hwmox/platform/fru/Gpo.h>

#include <hwmox/platform/fru/TypeObject.h>
#include <hwmox/platform/kiv/Text.h>

namespace Fru {

// Both this bound and the switch in stringValue follow the enumerators by hand: v is unsigned, so
// one comparison covers it, and 2 is the first number refused.
ActiveType ActiveTypeInstance(uint32_t v) {
  if (v > 1) Kiv::throwRangeException("Fru::ActiveType");
  return static_cast<ActiveType>(v);
}

Kiv::String8 stringValue(ActiveType v) {
  switch (v) {
    case ActiveType::activeHigh:
      return "activeHigh";
    case ActiveType::activeLow:
      return "activeLow";
  }
  // Reached only by a value cast from outside the enumerators: 7 gives "Fru::ActiveType(7)".
  return Kiv::format("Fru::ActiveType(%d)", static_cast<int>(v));
}

Kiv::String8 valueToStrep(ActiveType const& v) { return "'" + stringValue(v) + "'"; }

Kiv::KivType const* _fwkType_ActiveType() {
  static Kiv::KivType const* const type = Kiv::typeFromTable<ActiveType>();
  return type;
}

void Gpo::assertedIs(bool asserted) {
  // The polarity plays no part here: doSet means asserted, not high, whatever activeType_ holds.
  if (asserted) {
    requireImpl().doSet();
  } else {
    requireImpl().doClear();
  }
}

Kiv::KivType const* Gpo::_fwkType() { return reflectiveTypeOf<Gpo>(); }
Kiv::KivType const* GpoImpl::_fwkType() { return reflectiveTypeOf<GpoImpl>(); }

}  // namespace Fru
