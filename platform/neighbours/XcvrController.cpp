// The transceiver-controller configuration and status types.
#include <hwmox/platform/neighbours/XcvrController.h>

namespace Hardware::XcvrController {

// Eight functions of one shape give each controller class its own type object. The object is a
// function-local static, so the first call builds it, even when threads race, and later calls
// return the same pointer. Building it also registers it under the name given here, the same text
// as the class's kivTypeName, so the two must change together.
Kiv::KivType const* SfpPlusControllerConfig::_fwkType() {
  static _Type const* const type = new _Type("Hardware::XcvrController::SfpPlusControllerConfig");
  return type;
}

Kiv::KivType const* QsfpPlusControllerConfig::_fwkType() {
  static _Type const* const type = new _Type("Hardware::XcvrController::QsfpPlusControllerConfig");
  return type;
}

Kiv::KivType const* MboControllerConfig::_fwkType() {
  static _Type const* const type = new _Type("Hardware::XcvrController::MboControllerConfig");
  return type;
}

Kiv::KivType const* Cfp2ControllerConfig::_fwkType() {
  static _Type const* const type = new _Type("Hardware::XcvrController::Cfp2ControllerConfig");
  return type;
}

// _Type is this class's own nested type, so its newEntity makes a SfpPlusControllerStatus, never
// the configuration of the same slot kind.
Kiv::KivType const* SfpPlusControllerStatus::_fwkType() {
  static _Type const* const type = new _Type("Hardware::XcvrController::SfpPlusControllerStatus");
  return type;
}

Kiv::KivType const* QsfpPlusControllerStatus::_fwkType() {
  static _Type const* const type = new _Type("Hardware::XcvrController::QsfpPlusControllerStatus");
  return type;
}

Kiv::KivType const* MboControllerStatus::_fwkType() {
  static _Type const* const type = new _Type("Hardware::XcvrController::MboControllerStatus");
  return type;
}

Kiv::KivType const* Cfp2ControllerStatus::_fwkType() {
  static _Type const* const type = new _Type("Hardware::XcvrController::Cfp2ControllerStatus");
  return type;
}

}  // namespace Hardware::XcvrController
