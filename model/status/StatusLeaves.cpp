// The status leaves of a device.
#include "model/status/StatusLeaves.h"

namespace Hardware::Mox {

using Kiv::AttrKind;

// Builds the runtime type objects of the five status entities, each pairing a type name with rows
// of attribute id, name and kind. UserFpgaStatus lists its own two rows, while the transceiver
// leaves share one table through a common base. The first call of a leaf's _fwkType() creates its
// type object, and later calls return the same pointer.
class UserFpgaStatus::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::UserFpgaStatus", {
                                                     {kRevision, "revision", AttrKind::kSettable},
                                                     {kValid, "valid", AttrKind::kSettable},
                                                 }) {}
};

// The local static is initialised once even if threads race here, and the object is never deleted,
// so the pointer stays usable during static destruction.
Kiv::KivType const* UserFpgaStatus::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

namespace {

// The one attribute table of the four transceiver leaves, under each type's own name.
class XcvrStatusType : public Kiv::KivType {
 public:
  // SfpPlusStatus's id serves all four leaves because XcvrStatusLeaf declares kControllerStatus
  // once, as 258.
  explicit XcvrStatusType(char const* name)
      : KivType(name, {{SfpPlusStatus::kControllerStatus, "controllerStatus", AttrKind::kSettable}}) {}
};

}  // namespace

class SfpPlusStatus::_Type : public XcvrStatusType {
 public:
  _Type() : XcvrStatusType("Hardware::Mox::SfpPlusStatus") {}
};
class QsfpPlusStatus::_Type : public XcvrStatusType {
 public:
  _Type() : XcvrStatusType("Hardware::Mox::QsfpPlusStatus") {}
};
class MboStatus::_Type : public XcvrStatusType {
 public:
  _Type() : XcvrStatusType("Hardware::Mox::MboStatus") {}
};
class Cfp2Status::_Type : public XcvrStatusType {
 public:
  _Type() : XcvrStatusType("Hardware::Mox::Cfp2Status") {}
};

Kiv::KivType const* SfpPlusStatus::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}
Kiv::KivType const* QsfpPlusStatus::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}
Kiv::KivType const* MboStatus::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}
Kiv::KivType const* Cfp2Status::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
