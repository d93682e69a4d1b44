// Hardware::Mox::MoxTempSensorConfig.
#include "model/blocks/MoxTempSensorConfig.h"

namespace Hardware::Mox {

// Builds the type object of MoxTempSensorConfig, keeping the settable offset apart from
// defaultOffset, which is registered as a constant.
class MoxTempSensorConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::MoxTempSensorConfig",
                {
                    {kRegOffset, "regOffset", Kiv::AttrKind::kConstructor},
                    {kTempSensorEnvConfig, "tempSensorEnvConfig", Kiv::AttrKind::kConstructor},
                    {kOffset, "offset", Kiv::AttrKind::kSettable},
                    {kDefaultOffset, "defaultOffset", Kiv::AttrKind::kConstant},
                }) {}
};

Kiv::KivType const* MoxTempSensorConfig::_fwkType() {
  // The one instance is shared by all callers and never freed, so its address can be kept.
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
