// Hardware::Mox::ExtResetCauseConfig.
#include "model/blocks/ExtResetCauseConfig.h"

namespace Hardware::Mox {

// Builds the type object of ExtResetCauseConfig, whose table registers regOffset as a constructor
// attribute and reasons as a value map.
class ExtResetCauseConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::ExtResetCauseConfig", {
                                                          {kRegOffset, "regOffset", Kiv::AttrKind::kConstructor},
                                                          {kReasons, "reasons", Kiv::AttrKind::kValueMap},
                                                      }) {}
};

Kiv::KivType const* ExtResetCauseConfig::_fwkType() {
  // Made on the first call and never deleted, so the pointer outlives static destruction.
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
