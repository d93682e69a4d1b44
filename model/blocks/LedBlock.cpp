// Hardware::Mox::LedBlock.
#include "model/blocks/LedBlock.h"

namespace Hardware::Mox {

// Builds the type object of LedBlock; ledConfig is registered as kCtorSettable because the
// constructor takes it and ledConfigIs can replace it later.
class LedBlock::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::LedBlock", {
                                               {kOffset, "offset", Kiv::AttrKind::kConstructor},
                                               {kLedConfig, "ledConfig", Kiv::AttrKind::kCtorSettable},
                                               {kBlueLedOffset, "blueLedOffset", Kiv::AttrKind::kSettable},
                                           }) {}
};

Kiv::KivType const* LedBlock::_fwkType() {
  // Initialization of a local static is thread-safe, so concurrent first calls still make one
  // object.
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
