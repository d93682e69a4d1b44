// ReloadCause::ExtResetReason: one reason the device can give for an external reset, filed by the
// device configuration under its own causeId. The empty value (cause 0, empty description) stands
// for a cause that is not filed.
//
// Text form:
//   Value('ReloadCause::ExtResetReason', ** {'causeId': 3, 'description': 'front-panel reset'})
#pragma once

#include <cstdint>
#include <iosfwd>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/String.h>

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

// The key a reason is filed under by its configuration.
inline uint8_t kivKeyOf(ExtResetReason const& r) { return r.causeId; }

}  // namespace ReloadCause

// On the log: the cause as a u8, then the description as text.
template <>
struct Kiv::ValueTraits<ReloadCause::ExtResetReason> {
  static constexpr char const* name = "ReloadCause::ExtResetReason";
  static void encode(NboAttrLog::Encoder& out, ReloadCause::ExtResetReason const& v) {
    out.u8(v.causeId);
    out.string(std::string_view(v.description.data(), v.description.size()));
  }
  static ReloadCause::ExtResetReason decode(NboAttrLog::In& in) {
    std::size_t const start = in.position();
    ReloadCause::ExtResetReason r;
    r.causeId = in.nextU8();
    try {
      r.description = in.nextString();
    } catch (...) {
      in.rewind(start);
      throw;
    }
    return r;
  }
};
