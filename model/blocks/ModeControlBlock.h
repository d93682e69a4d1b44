// Hardware::Mox::ModeControlBlock: the mode-control block of a device, the register outputs that
// drive the resets and the QSFP port logic. The single child modeControlBlock of a MoxConfig.
#pragma once

#include <tuple>

#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

class ModeControlBlock : public Kiv::EntityOf<ModeControlBlock> {
 public:
  static constexpr Kiv::AttributeId kDriveResetsGpo = 258;
  static constexpr Kiv::AttributeId kPortLogicQsfpGpo = 259;

  class NotifieeConst : public Kiv::NotifieeConstOf<ModeControlBlock> {
   public:
    virtual void onDriveResetsGpo() {}
    virtual void onPortLogicQsfpGpo() {}
  };
  class Notifiee : public Kiv::NotifieeOf<ModeControlBlock, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  explicit ModeControlBlock(Kiv::Name const& name) : EntityOf(name) {}

  Kiv::Ptr<Hardware::RegisterGpo> driveResetsGpo() const { return kivAccessCountInc(), driveResetsGpo_; }
  void driveResetsGpoIs(Kiv::Ptr<Hardware::RegisterGpo> const& v) {
    Kiv::setAttribute<&NotifieeConst::onDriveResetsGpo>(*this, driveResetsGpo_, v, kDriveResetsGpo);
  }
  Kiv::Ptr<Hardware::RegisterGpo> portLogicQsfpGpo() const { return kivAccessCountInc(), portLogicQsfpGpo_; }
  void portLogicQsfpGpoIs(Kiv::Ptr<Hardware::RegisterGpo> const& v) {
    Kiv::setAttribute<&NotifieeConst::onPortLogicQsfpGpo>(*this, portLogicQsfpGpo_, v, kPortLogicQsfpGpo);
  }

  static constexpr auto kivCtorParams() { return std::tuple<>(); }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<ModeControlBlock>(
        "Hardware::Mox::ModeControlBlock", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::settable<&ModeControlBlock::driveResetsGpo, &ModeControlBlock::driveResetsGpoIs>(kDriveResetsGpo,
                                                                                              "driveResetsGpo"),
        Kiv::settable<&ModeControlBlock::portLogicQsfpGpo, &ModeControlBlock::portLogicQsfpGpoIs>(kPortLogicQsfpGpo,
                                                                                                  "portLogicQsfpGpo"));
  }
  static Kiv::KivType const* _fwkType();

 private:
  // Released in reverse order of declaration: portLogicQsfpGpo first, then driveResetsGpo.
  Kiv::Ptr<Hardware::RegisterGpo> driveResetsGpo_;
  Kiv::Ptr<Hardware::RegisterGpo> portLogicQsfpGpo_;
};

}  // namespace Hardware::Mox
