// Hardware::Mox::VoltageRailBlock.
#include "model/blocks/VoltageRailBlock.h"

namespace Hardware::Mox {

// Registers the five settable attributes of a voltage rail with the runtime's type system, through
// one table built on the first _fwkType call.
class VoltageRailBlock::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::VoltageRailBlock",
                {
                    {kDescription, "description", Kiv::AttrKind::kSettable},
                    {kRegOffset, "regOffset", Kiv::AttrKind::kSettable},
                    {kControlBitOffset, "controlBitOffset", Kiv::AttrKind::kSettable},
                    {kVoltageMarginBitOffset, "voltageMarginBitOffset", Kiv::AttrKind::kSettable},
                    {kVoltageMarginValue, "voltageMarginValue", Kiv::AttrKind::kSettable},
                }) {}
};

Kiv::KivType const* VoltageRailBlock::_fwkType() {
  // The static makes construction happen once, even with concurrent first callers, and the object
  // is never deleted.
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
