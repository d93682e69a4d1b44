// Hardware::Mox::MicroblazeConfig: the control bit and the instruction and data memory offsets of
// the device's embedded MicroBlaze processor. The single child microblazeBlock of a MoxConfig.
#pragma once

#include <tuple>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>

namespace Hardware::Mox {

// Carries three 32-bit numbers that are fixed when the object is made: the constructor stores them
// in const fields, and the getters count an access and return them. With no setter, other values
// need a new object, and NotifieeConst adds no callback of its own. The same getters are given to
// the Kiv runtime twice, as constructor parameters and as attributes with ids.
class MicroblazeConfig : public Kiv::EntityOf<MicroblazeConfig> {
 public:
  static constexpr Kiv::AttributeId kControlBitOffset = 258;
  static constexpr Kiv::AttributeId kImemOffset = 259;
  static constexpr Kiv::AttributeId kDmemOffset = 260;

  class NotifieeConst : public Kiv::NotifieeConstOf<MicroblazeConfig> {};
  class Notifiee : public Kiv::NotifieeOf<MicroblazeConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // The numbers share one type, so swapped arguments still compile: with (name, 4, 0x100, 0x200),
  // imemOffset() gives 0x100 and dmemOffset() gives 0x200. No value is checked here.
  MicroblazeConfig(Kiv::Name const& name, uint32_t controlBitOffset, uint32_t imemOffset, uint32_t dmemOffset)
      : EntityOf(name), controlBitOffset_(controlBitOffset), imemOffset_(imemOffset), dmemOffset_(dmemOffset) {}

  uint32_t controlBitOffset() const { return kivAccessCountInc(), controlBitOffset_; }
  uint32_t imemOffset() const { return kivAccessCountInc(), imemOffset_; }
  uint32_t dmemOffset() const { return kivAccessCountInc(), dmemOffset_; }

  static constexpr auto kivCtorParams() {
    // Keeps the order of the constructor's parameters after the name; a mix-up would not show as a
    // type error.
    return std::make_tuple(Kiv::ctorParam<&MicroblazeConfig::controlBitOffset>("controlBitOffset"),
                           Kiv::ctorParam<&MicroblazeConfig::imemOffset>("imemOffset"),
                           Kiv::ctorParam<&MicroblazeConfig::dmemOffset>("dmemOffset"));
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<MicroblazeConfig>(
        "Hardware::Mox::MicroblazeConfig", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::ctorParam<&MicroblazeConfig::controlBitOffset>(kControlBitOffset, "controlBitOffset"),
        Kiv::ctorParam<&MicroblazeConfig::imemOffset>(kImemOffset, "imemOffset"),
        Kiv::ctorParam<&MicroblazeConfig::dmemOffset>(kDmemOffset, "dmemOffset"));
  }
  static Kiv::KivType const* _fwkType();

 private:
  uint32_t const controlBitOffset_;
  uint32_t const imemOffset_;
  uint32_t const dmemOffset_;
};

}  // namespace Hardware::Mox
