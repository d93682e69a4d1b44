// Hardware::Mox::LedBlock: an LED register block, its LED configuration and the offset of its blue
// LED. A member of MoxConfig's keyed collection ledBlock.
#pragma once

#include <tuple>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/Led.h>

namespace Hardware::Mox {

class LedBlock : public Kiv::EntityOf<LedBlock>, public Kiv::HashLink {
 public:
  static constexpr Kiv::AttributeId kOffset = 258;
  static constexpr Kiv::AttributeId kLedConfig = 259;
  static constexpr Kiv::AttributeId kBlueLedOffset = 260;

  class NotifieeConst : public Kiv::NotifieeConstOf<LedBlock> {
   public:
    virtual void onLedConfig() {}
    virtual void onBlueLedOffset() {}
  };
  class Notifiee : public Kiv::NotifieeOf<LedBlock, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // A null ledConfig is allowed.
  LedBlock(Kiv::Name const& name, uint32_t offset, Kiv::Ptr<Hardware::Led::LedConfig> const& ledConfig)
      : EntityOf(name), offset_(offset), ledConfig_(ledConfig) {}

  uint32_t offset() const { return kivAccessCountInc(), offset_; }

  // Made with the block and settable later; the parent compares the value held now when it
  // instantiates the block again.
  Kiv::Ptr<Hardware::Led::LedConfig> ledConfig() const { return kivAccessCountInc(), ledConfig_; }
  void ledConfigIs(Kiv::Ptr<Hardware::Led::LedConfig> const& v) {
    Kiv::setAttribute<&NotifieeConst::onLedConfig>(*this, ledConfig_, v, kLedConfig);
  }
  uint32_t blueLedOffset() const { return kivAccessCountInc(), blueLedOffset_; }
  void blueLedOffsetIs(uint32_t v) {
    Kiv::setAttribute<&NotifieeConst::onBlueLedOffset>(*this, blueLedOffset_, v, kBlueLedOffset);
  }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&LedBlock::offset>("offset"),
                           Kiv::ctorParam<&LedBlock::ledConfig>("ledConfig"));
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<LedBlock>(
        "Hardware::Mox::LedBlock", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::ctorParam<&LedBlock::offset>(kOffset, "offset"),
        Kiv::ctorSettable<&LedBlock::ledConfig, &LedBlock::ledConfigIs>(kLedConfig, "ledConfig"),
        Kiv::settable<&LedBlock::blueLedOffset, &LedBlock::blueLedOffsetIs>(kBlueLedOffset, "blueLedOffset"),
        Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 private:
  uint32_t const offset_;
  Kiv::Ptr<Hardware::Led::LedConfig> ledConfig_;
  uint32_t blueLedOffset_ = 0;
};

}  // namespace Hardware::Mox
