// Hardware::Mox::MoxTempSensorConfig: a temperature-sensor register, the sensor's configuration and
// the offset added to its readings. A member of MoxConfig's keyed collection tempSensor.
#pragma once

#include <tuple>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/platform/neighbours/Units.h>

namespace Hardware::Mox {

// Ties a sensor's register offset to a read-only configuration and holds a temperature offset that
// can change later. The first two come from the constructor and stay in const fields; only offset
// has a setter, which passes through Kiv::setAttribute with the onOffset callback. The class
// stores the offset but does no arithmetic with it. The constant defaultOffset is described to the
// runtime beside the attributes, with no callback.
class MoxTempSensorConfig : public Kiv::EntityOf<MoxTempSensorConfig>, public Kiv::HashLink {
 public:
  static constexpr Kiv::AttributeId kRegOffset = 258;
  static constexpr Kiv::AttributeId kTempSensorEnvConfig = 259;
  static constexpr Kiv::AttributeId kOffset = 260;
  static constexpr Kiv::AttributeId kDefaultOffset = 261;

  // The same for every sensor; offset does not follow it.
  static constexpr Units::Celsius defaultOffset = Units::Celsius(0.0);

  class NotifieeConst : public Kiv::NotifieeConstOf<MoxTempSensorConfig> {
   public:
    virtual void onOffset() {}
  };
  class Notifiee : public Kiv::NotifieeOf<MoxTempSensorConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  // The configuration pointer is stored as given, with no null check here. The temperature offset
  // is not a parameter and is set through offsetIs.
  MoxTempSensorConfig(Kiv::Name const& name, uint32_t regOffset,
                      Kiv::Ptr<Environment::Temperature::TempSensorConfig const> const& tempSensorEnvConfig)
      : EntityOf(name), regOffset_(regOffset), tempSensorEnvConfig_(tempSensorEnvConfig) {}

  uint32_t regOffset() const { return kivAccessCountInc(), regOffset_; }
  Kiv::Ptr<Environment::Temperature::TempSensorConfig const> tempSensorEnvConfig() const {
    return kivAccessCountInc(), tempSensorEnvConfig_;
  }
  Units::Celsius offset() const { return kivAccessCountInc(), offset_; }
  void offsetIs(Units::Celsius const& v) { Kiv::setAttribute<&NotifieeConst::onOffset>(*this, offset_, v, kOffset); }

  static constexpr auto kivCtorParams() {
    // Lists the constructor's arguments after the name, in the same order.
    return std::make_tuple(Kiv::ctorParam<&MoxTempSensorConfig::regOffset>("regOffset"),
                           Kiv::ctorParam<&MoxTempSensorConfig::tempSensorEnvConfig>("tempSensorEnvConfig"));
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<MoxTempSensorConfig>(
        "Hardware::Mox::MoxTempSensorConfig", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::ctorParam<&MoxTempSensorConfig::regOffset>(kRegOffset, "regOffset"),
        Kiv::ctorParam<&MoxTempSensorConfig::tempSensorEnvConfig>(kTempSensorEnvConfig, "tempSensorEnvConfig"),
        Kiv::settable<&MoxTempSensorConfig::offset, &MoxTempSensorConfig::offsetIs>(kOffset, "offset"),
        Kiv::staticConstant<&MoxTempSensorConfig::defaultOffset>(kDefaultOffset, "defaultOffset"), Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 private:
  uint32_t const regOffset_;
  // Const on both sides: the pointer cannot be moved to another configuration, and the
  // configuration cannot be changed through it.
  Kiv::Ptr<Environment::Temperature::TempSensorConfig const> const tempSensorEnvConfig_;
  // The starting value comes from the default constructor of Units::Celsius, not from
  // defaultOffset.
  Units::Celsius offset_;
};

}  // namespace Hardware::Mox
