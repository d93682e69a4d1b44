// Hardware::Mox::MoxXcvrConfig and its four slot types.
#include "model/xcvr/MoxXcvrConfig.h"

namespace Hardware::Mox {

using Kiv::AttrKind;

class MoxXcvrConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::MoxXcvrConfig", {
                                                    {kOffset, "offset", AttrKind::kConstructor},
                                                    {kInterruptBlockBit, "interruptBlockBit", AttrKind::kSettable},
                                                    {kPortLogicEnable, "portLogicEnable", AttrKind::kSettable},
                                                }) {}
};

Kiv::KivType const* MoxXcvrConfig::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

// The reactor list is emptied before the references go.
MoxXcvrConfig::~MoxXcvrConfig() { kivNotifieesEmpty(); }

class SfpPlusConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::SfpPlusConfig", {{kControllerConfig, "controllerConfig", AttrKind::kSettable}},
                MoxXcvrConfig::_fwkType()) {}
};

Kiv::KivType const* SfpPlusConfig::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

class QsfpPlusConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::QsfpPlusConfig", {{kControllerConfig, "controllerConfig", AttrKind::kSettable}},
                MoxXcvrConfig::_fwkType()) {}
};

Kiv::KivType const* QsfpPlusConfig::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

class MboConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::MboConfig",
                {
                    {kReset, "reset", AttrKind::kConstructor},
                    {kControllerConfig, "controllerConfig", AttrKind::kSettable},
                },
                MoxXcvrConfig::_fwkType()) {}
};

Kiv::KivType const* MboConfig::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

class Cfp2Config::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::Cfp2Config",
                {
                    {kControllerConfig, "controllerConfig", AttrKind::kSettable},
                    {kMdioAhamDesc, "mdioAhamDesc", AttrKind::kSingleChild},
                },
                MoxXcvrConfig::_fwkType()) {}
};

Kiv::KivType const* Cfp2Config::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

// The descriptor leaves first, counted and told, while the reactors are still linked.
Cfp2Config::~Cfp2Config() { mdioAhamDescDel(); }

}  // namespace Hardware::Mox
