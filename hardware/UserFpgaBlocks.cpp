// The user-FPGA block entities.
#include "hardware/UserFpgaBlocks.h"

namespace Hardware {

using Kiv::AttrKind;

class UserFpgaStatusBlock::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::UserFpgaStatusBlock", {
                                                     {kOffset, "offset", AttrKind::kConstructor},
                                                     {kStatusGpo, "statusGpo", AttrKind::kReferenceMap},
                                                 }) {}
};

Kiv::KivType const* UserFpgaStatusBlock::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

// The map refers to outputs it does not own: its members go without telling anyone.
UserFpgaStatusBlock::~UserFpgaStatusBlock() { kivNotifieesEmpty(); }

class UserFpgaProgrammingBlock::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::UserFpgaProgrammingBlock", {
                                                          {kCtrlRegAddr, "ctrlRegAddr", AttrKind::kConstructor},
                                                          {kProgrammingDone, "programmingDone", AttrKind::kSettable},
                                                      }) {}
};

Kiv::KivType const* UserFpgaProgrammingBlock::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

UserFpgaProgrammingBlock::~UserFpgaProgrammingBlock() { kivNotifieesEmpty(); }

class HwFpgaBogon::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::HwFpgaBogon", {
                                             {kDummySetClearGpo, "dummySetClearGpo", AttrKind::kCollection},
                                             {kDummyRegisterGpo, "dummyRegisterGpo", AttrKind::kCollection},
                                         }) {}
};

Kiv::KivType const* HwFpgaBogon::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

// Children leave in attribute order, each counted and told, before the reactor list is emptied.
HwFpgaBogon::~HwFpgaBogon() {
  dummySetClearGpoDelAll();
  dummyRegisterGpoDelAll();
  kivNotifieesEmpty();
}

}  // namespace Hardware
