// Hardware::Mox::FlashRate.
#include "model/blocks/FlashRate.h"

namespace Hardware::Mox {

// Builds the type object of FlashRate; the kinds in its table match the class, where offset has no
// setter and rate has one.
class FlashRate::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::FlashRate", {
                                                {kOffset, "offset", Kiv::AttrKind::kConstructor},
                                                {kRate, "rate", Kiv::AttrKind::kSettable},
                                            }) {}
};

Kiv::KivType const* FlashRate::_fwkType() {
  // Later calls return this same object.
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
