// Hardware::Mox::ModeControlBlock.
#include "model/blocks/ModeControlBlock.h"

namespace Hardware::Mox {

// Builds the type object of ModeControlBlock; both attributes are kSettable, as the constructor
// takes only a name and each pointer is set afterwards.
class ModeControlBlock::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::ModeControlBlock", {
                                                       {kDriveResetsGpo, "driveResetsGpo", Kiv::AttrKind::kSettable},
                                                       {kPortLogicQsfpGpo, "portLogicQsfpGpo", Kiv::AttrKind::kSettable},
                                                   }) {}
};

Kiv::KivType const* ModeControlBlock::_fwkType() {
  // Created on first use, not at program start.
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
