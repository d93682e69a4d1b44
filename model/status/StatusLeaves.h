// The status leaves below a device's MoxStatus: UserFpgaStatus (revision and validity of one user
// FPGA) and the four transceiver leaves SfpPlusStatus, QsfpPlusStatus, MboStatus and Cfp2Status,
// each referring to the status entity of its transceiver controller. All five are made from a name
// alone and are members of a keyed collection of MoxStatus.
#pragma once

#include <cstdint>
#include <tuple>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/XcvrController.h>

namespace Hardware::Mox {

class UserFpgaStatus : public Kiv::EntityOf<UserFpgaStatus>, public Kiv::HashLink {
 public:
  static constexpr Kiv::AttributeId kRevision = 258;
  static constexpr Kiv::AttributeId kValid = 259;

  class NotifieeConst : public Kiv::NotifieeConstOf<UserFpgaStatus> {
   public:
    virtual void onRevision() {}
    virtual void onValid() {}
  };
  class Notifiee : public Kiv::NotifieeOf<UserFpgaStatus, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  explicit UserFpgaStatus(Kiv::Name const& name) : EntityOf(name) {}

  uint32_t revision() const { return kivAccessCountInc(), revision_; }
  void revisionIs(uint32_t v) { Kiv::setAttribute<&NotifieeConst::onRevision>(*this, revision_, v, kRevision); }
  bool valid() const { return kivAccessCountInc(), valid_; }
  void validIs(bool v) { Kiv::setAttribute<&NotifieeConst::onValid>(*this, valid_, v, kValid); }

  static constexpr auto kivCtorParams() { return std::tuple<>(); }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<UserFpgaStatus>(
        "Hardware::Mox::UserFpgaStatus", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::settable<&UserFpgaStatus::revision, &UserFpgaStatus::revisionIs>(kRevision, "revision"),
        Kiv::settable<&UserFpgaStatus::valid, &UserFpgaStatus::validIs>(kValid, "valid"), Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 private:
  uint32_t revision_ = 0;
  bool valid_ = false;
};

// What the four transceiver leaves share: one settable reference controllerStatus to the status of
// the slot's controller, of a controller type of the leaf's own kind. Leaf is the derived type.
template <class Leaf, class Controller>
class XcvrStatusLeaf : public Kiv::EntityOf<Leaf>, public Kiv::HashLink {
 public:
  static constexpr Kiv::AttributeId kControllerStatus = 258;

  class NotifieeConst : public Kiv::NotifieeConstOf<Leaf> {
   public:
    virtual void onControllerStatus() {}
  };
  class Notifiee : public Kiv::NotifieeOf<Leaf, NotifieeConst> {};

  explicit XcvrStatusLeaf(Kiv::Name const& name) : Kiv::EntityOf<Leaf>(name) {}

  // Counted, compared by identity; null clears it.
  Kiv::Ptr<Controller> controllerStatus() const { return this->kivAccessCountInc(), controllerStatus_; }
  void controllerStatusIs(Kiv::Ptr<Controller> const& v) {
    Kiv::setAttribute<&NotifieeConst::onControllerStatus>(*this, controllerStatus_, v, kControllerStatus);
  }

  static constexpr auto kivCtorParams() { return std::tuple<>(); }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<Leaf>(Leaf::kivTypeName, &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
                               Kiv::settable<&XcvrStatusLeaf::controllerStatus, &XcvrStatusLeaf::controllerStatusIs>(
                                   kControllerStatus, "controllerStatus"),
                               Kiv::keyRow());
  }

 protected:
  // Reactors are unlinked before the controller's status is let go.
  ~XcvrStatusLeaf() override { this->kivNotifieesEmpty(); }

 private:
  Kiv::Ptr<Controller> controllerStatus_;
};

class SfpPlusStatus : public XcvrStatusLeaf<SfpPlusStatus, Hardware::XcvrController::SfpPlusControllerStatus> {
 public:
  using XcvrStatusLeaf::XcvrStatusLeaf;
  static constexpr char const* kivTypeName = "Hardware::Mox::SfpPlusStatus";
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;
  static Kiv::KivType const* _fwkType();
};

class QsfpPlusStatus : public XcvrStatusLeaf<QsfpPlusStatus, Hardware::XcvrController::QsfpPlusControllerStatus> {
 public:
  using XcvrStatusLeaf::XcvrStatusLeaf;
  static constexpr char const* kivTypeName = "Hardware::Mox::QsfpPlusStatus";
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;
  static Kiv::KivType const* _fwkType();
};

class MboStatus : public XcvrStatusLeaf<MboStatus, Hardware::XcvrController::MboControllerStatus> {
 public:
  using XcvrStatusLeaf::XcvrStatusLeaf;
  static constexpr char const* kivTypeName = "Hardware::Mox::MboStatus";
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;
  static Kiv::KivType const* _fwkType();
};

class Cfp2Status : public XcvrStatusLeaf<Cfp2Status, Hardware::XcvrController::Cfp2ControllerStatus> {
 public:
  using XcvrStatusLeaf::XcvrStatusLeaf;
  static constexpr char const* kivTypeName = "Hardware::Mox::Cfp2Status";
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;
  static Kiv::KivType const* _fwkType();
};

}  // namespace Hardware::Mox
