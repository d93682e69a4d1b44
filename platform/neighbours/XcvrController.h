// Hardware::XcvrController: the configuration and the status of a transceiver controller, one
// pair of types per kind of slot (SFP+, QSFP+, MBO, CFP2). The model's slots refer to a
// configuration, its status leaves to a status, by counted reference compared by identity. The
// eight types are unrelated to one another, so a reference of one kind is never taken for another.
#pragma once

#include <hwmox/platform/neighbours/NamedEntity.h>

namespace Hardware::XcvrController {

class SfpPlusControllerConfig : public Neighbours::NamedEntity<SfpPlusControllerConfig> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::XcvrController::SfpPlusControllerConfig";
  static Kiv::KivType const* _fwkType();
};

class QsfpPlusControllerConfig : public Neighbours::NamedEntity<QsfpPlusControllerConfig> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::XcvrController::QsfpPlusControllerConfig";
  static Kiv::KivType const* _fwkType();
};

class MboControllerConfig : public Neighbours::NamedEntity<MboControllerConfig> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::XcvrController::MboControllerConfig";
  static Kiv::KivType const* _fwkType();
};

class Cfp2ControllerConfig : public Neighbours::NamedEntity<Cfp2ControllerConfig> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::XcvrController::Cfp2ControllerConfig";
  static Kiv::KivType const* _fwkType();
};

class SfpPlusControllerStatus : public Neighbours::NamedEntity<SfpPlusControllerStatus> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::XcvrController::SfpPlusControllerStatus";
  static Kiv::KivType const* _fwkType();
};

class QsfpPlusControllerStatus : public Neighbours::NamedEntity<QsfpPlusControllerStatus> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::XcvrController::QsfpPlusControllerStatus";
  static Kiv::KivType const* _fwkType();
};

class MboControllerStatus : public Neighbours::NamedEntity<MboControllerStatus> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::XcvrController::MboControllerStatus";
  static Kiv::KivType const* _fwkType();
};

class Cfp2ControllerStatus : public Neighbours::NamedEntity<Cfp2ControllerStatus> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::XcvrController::Cfp2ControllerStatus";
  static Kiv::KivType const* _fwkType();
};

}  // namespace Hardware::XcvrController
