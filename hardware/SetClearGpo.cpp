// Hardware::SetClearGpo and Hardware::SetClearGpoImpl.
#include "hardware/SetClearGpo.h"

#include "platform/kiv/Text.h"

namespace Hardware {

using Kiv::AttrKind;

class SetClearGpoImpl::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::SetClearGpoImpl",
                {
                    {kSetOffset, "setOffset", AttrKind::kConstant},
                    {kClearOffset, "clearOffset", AttrKind::kConstant},
                    {kHam, "ham", AttrKind::kSingleChild},
                    {kBit, "bit", AttrKind::kSettable},
                    {kGpoHamImplPresentReactor, "gpoHamImplPresentReactor", AttrKind::kSingleChild},
                },
                Fru::GpoImpl::_fwkType()) {}
};

Kiv::KivType const* SetClearGpoImpl::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

uint32_t SetClearGpoImpl::driveOffset(bool asserted) const {
  if (activeType() == Fru::ActiveType::activeHigh) return asserted ? setOffset() : clearOffset();
  if (activeType() == Fru::activeLow()) return asserted ? clearOffset() : setOffset();
  Kiv::throwRangeException(kivName() + ": active type " +
                           Kiv::valueToStrep(static_cast<uint32_t>(activeType())) +
                           " is neither active high (0) nor active low (1)");
}

void SetClearGpoImpl::doSet() { writeRegister(driveOffset(true), mask()); }

void SetClearGpoImpl::doClear() { writeRegister(driveOffset(false), mask()); }

void SetClearGpoImpl::doRead() { lastReadStateIs((readRegister(clearOffset()) & mask()) != 0); }

class SetClearGpo::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::SetClearGpo",
                {
                    {kHam, "ham", AttrKind::kConstructor},
                    {kOffset, "offset", AttrKind::kConstructor},
                    {kBit, "bit", AttrKind::kConstructor},
                },
                Fru::Gpo::_fwkType()) {}
};

Kiv::KivType const* SetClearGpo::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware
