// ReloadCause::ExtResetReason: one reason the device can give for an external reset, filed by the
// device configuration under its own causeId. The empty value (cause 0, empty description) stands
// for a cause that is not filed.
//
// Text form:
//   Value('ReloadCause::ExtResetReason', ** {'causeId': 3, 'description': 'front-panel reset'})
#pragma once

#include <cstdint>
#include <iosfwd>

#include "platform/kiv/String.h"

namespace Kiv {
class KivType;
}

namespace ReloadCause {

struct ExtResetReason {
  uint8_t causeId = 0;
  Kiv::String8 description;

  // By every field: a reason filed again under its cause changes something only when it differs.
  friend bool operator==(ExtResetReason const&, ExtResetReason const&) = default;
  static Kiv::KivType const* _fwkType();
};

Kiv::String8 valueToStrep(ExtResetReason const& r);
// Writes exactly the text of valueToStrep.
std::ostream& operator<<(std::ostream& os, ExtResetReason const& r);

}  // namespace ReloadCause
