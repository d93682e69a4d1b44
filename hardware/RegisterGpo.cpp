// Hardware::RegisterGpo and Hardware::RegisterGpoImpl.
#include "hardware/RegisterGpo.h"

namespace Hardware {

using Kiv::AttrKind;

class RegisterGpoImpl::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::RegisterGpoImpl",
                {
                    {kHam, "ham", AttrKind::kSingleChild},
                    {kBit, "bit", AttrKind::kSettable},
                    {kGpoHamImplPresentReactor, "gpoHamImplPresentReactor", AttrKind::kSingleChild},
                },
                Fru::GpoImpl::_fwkType()) {}
};

Kiv::KivType const* RegisterGpoImpl::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

void RegisterGpoImpl::doSet() {
  uint32_t const value = readRegister(kRegister);
  writeRegister(kRegister, value | mask());
}

void RegisterGpoImpl::doClear() {
  uint32_t const value = readRegister(kRegister);
  writeRegister(kRegister, value & ~mask());
}

void RegisterGpoImpl::doRead() { lastReadStateIs((readRegister(kRegister) & mask()) != 0); }

class RegisterGpo::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::RegisterGpo",
                {
                    {kHam, "ham", AttrKind::kConstructor},
                    {kOffset, "offset", AttrKind::kConstructor},
                    {kBit, "bit", AttrKind::kConstructor},
                },
                Fru::Gpo::_fwkType()) {}
};

Kiv::KivType const* RegisterGpo::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware
