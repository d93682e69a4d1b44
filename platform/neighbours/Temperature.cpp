// Environment::Temperature::TempSensorConfig and TempSensorStatus.
#include <hwmox/platform/neighbours/Temperature.h>

namespace Environment::Temperature {

// Hands out one type object per sensor class, built on the first call and registered under the
// full name by which a log reader finds it.
Kiv::KivType const* TempSensorConfig::_fwkType() {
  static _Type const* const type = new _Type("Environment::Temperature::TempSensorConfig");
  return type;
}

Kiv::KivType const* TempSensorStatus::_fwkType() {
  static _Type const* const type = new _Type("Environment::Temperature::TempSensorStatus");
  return type;
}

}  // namespace Environment::Temperature
