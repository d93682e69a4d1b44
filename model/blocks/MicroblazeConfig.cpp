// Hardware::Mox::MicroblazeConfig.
#include "model/blocks/MicroblazeConfig.h"

namespace Hardware::Mox {

// Builds the type object of MicroblazeConfig, with all three attributes registered as constructor
// attributes since the class has no setters.
class MicroblazeConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::MicroblazeConfig", {
                                                       {kControlBitOffset, "controlBitOffset", Kiv::AttrKind::kConstructor},
                                                       {kImemOffset, "imemOffset", Kiv::AttrKind::kConstructor},
                                                       {kDmemOffset, "dmemOffset", Kiv::AttrKind::kConstructor},
                                                   }) {}
};

Kiv::KivType const* MicroblazeConfig::_fwkType() {
  // Kept for the life of the process, so callers may hold the pointer and must not delete it.
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
