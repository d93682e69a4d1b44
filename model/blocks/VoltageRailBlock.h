// Hardware::Mox::VoltageRailBlock: one voltage rail: its description, register offset, control bit,
// margin bit and margin value. A member of MoxConfig's keyed collection voltageRailBlock.
#pragma once

#include <tuple>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

// Holds the settings of one rail as five attributes that can be read, set and watched. A setter
// passes its field, the new value, the attribute id and the matching NotifieeConst handler to
// Kiv::setAttribute, while a getter counts the access and then returns the field. kivDescription
// pairs the same ids with the getters and setters, so generic code can reach the attributes
// without naming them. The fields do not depend on one another and may be set in any order.
class VoltageRailBlock : public Kiv::EntityOf<VoltageRailBlock>, public Kiv::HashLink {
 public:
  // Ids mean something only together with the type: 258 is description here but
  // interruptIrqConfigured in DriverConfig. They must agree with the table in _Type.
  static constexpr Kiv::AttributeId kDescription = 258;
  static constexpr Kiv::AttributeId kRegOffset = 259;
  static constexpr Kiv::AttributeId kControlBitOffset = 260;
  static constexpr Kiv::AttributeId kVoltageMarginBitOffset = 261;
  static constexpr Kiv::AttributeId kVoltageMarginValue = 262;

  class NotifieeConst : public Kiv::NotifieeConstOf<VoltageRailBlock> {
   public:
    virtual void onDescription() {}
    virtual void onRegOffset() {}
    virtual void onControlBitOffset() {}
    virtual void onVoltageMarginBitOffset() {}
    virtual void onVoltageMarginValue() {}
  };
  class Notifiee : public Kiv::NotifieeOf<VoltageRailBlock, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // A new rail has a name alone; its numbers stay 0 until set, so an unset offset reads the same
  // as offset 0.
  explicit VoltageRailBlock(Kiv::Name const& name) : EntityOf(name) {}

  Kiv::String8 description() const { return kivAccessCountInc(), description_; }
  void descriptionIs(Kiv::String8 const& v) {
    Kiv::setAttribute<&NotifieeConst::onDescription>(*this, description_, v, kDescription);
  }
  uint32_t regOffset() const { return kivAccessCountInc(), regOffset_; }
  void regOffsetIs(uint32_t v) { Kiv::setAttribute<&NotifieeConst::onRegOffset>(*this, regOffset_, v, kRegOffset); }
  uint8_t controlBitOffset() const { return kivAccessCountInc(), controlBitOffset_; }
  // The uint8_t parameter keeps the low eight bits of a wider argument: 260 arrives as 4.
  void controlBitOffsetIs(uint8_t v) {
    Kiv::setAttribute<&NotifieeConst::onControlBitOffset>(*this, controlBitOffset_, v, kControlBitOffset);
  }
  uint8_t voltageMarginBitOffset() const { return kivAccessCountInc(), voltageMarginBitOffset_; }
  void voltageMarginBitOffsetIs(uint8_t v) {
    Kiv::setAttribute<&NotifieeConst::onVoltageMarginBitOffset>(*this, voltageMarginBitOffset_, v,
                                                                kVoltageMarginBitOffset);
  }
  uint16_t voltageMarginValue() const { return kivAccessCountInc(), voltageMarginValue_; }
  // Here 16 bits are kept, so 65536 arrives as 0.
  void voltageMarginValueIs(uint16_t v) {
    Kiv::setAttribute<&NotifieeConst::onVoltageMarginValue>(*this, voltageMarginValue_, v, kVoltageMarginValue);
  }

  // Empty because the constructor takes nothing beyond the name.
  static constexpr auto kivCtorParams() { return std::tuple<>(); }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    // Rows follow the ids 258 to 262. DriverConfig, a single child, has neither the HashLink base
    // nor the closing keyRow found here.
    return Kiv::describe<VoltageRailBlock>(
        "Hardware::Mox::VoltageRailBlock", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::settable<&VoltageRailBlock::description, &VoltageRailBlock::descriptionIs>(kDescription, "description"),
        Kiv::settable<&VoltageRailBlock::regOffset, &VoltageRailBlock::regOffsetIs>(kRegOffset, "regOffset"),
        Kiv::settable<&VoltageRailBlock::controlBitOffset, &VoltageRailBlock::controlBitOffsetIs>(kControlBitOffset,
                                                                                                  "controlBitOffset"),
        Kiv::settable<&VoltageRailBlock::voltageMarginBitOffset, &VoltageRailBlock::voltageMarginBitOffsetIs>(
            kVoltageMarginBitOffset, "voltageMarginBitOffset"),
        Kiv::settable<&VoltageRailBlock::voltageMarginValue, &VoltageRailBlock::voltageMarginValueIs>(
            kVoltageMarginValue, "voltageMarginValue"),
        Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 private:
  Kiv::String8 description_;
  uint32_t regOffset_ = 0;
  uint8_t controlBitOffset_ = 0;
  uint8_t voltageMarginBitOffset_ = 0;
  uint16_t voltageMarginValue_ = 0;
};

}  // namespace Hardware::Mox
