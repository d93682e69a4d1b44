// Environment::Temperature: the configuration and the status of a temperature sensor. The model
// refers to them by counted reference (a sensor block to its configuration, a device status to
// the sensors' status, filed under their names) and compares them by identity.
#pragma once

#include <hwmox/platform/neighbours/NamedEntity.h>

namespace Environment::Temperature {

class TempSensorConfig : public Neighbours::NamedEntity<TempSensorConfig> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Environment::Temperature::TempSensorConfig";
  static Kiv::KivType const* _fwkType();
};

class TempSensorStatus : public Neighbours::NamedEntity<TempSensorStatus> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Environment::Temperature::TempSensorStatus";
  static Kiv::KivType const* _fwkType();
};

}  // namespace Environment::Temperature
