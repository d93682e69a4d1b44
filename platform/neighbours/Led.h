// Hardware::Led::LedConfig: the configuration of an LED, held by counted reference by the model's
// LED blocks and compared by identity.
#pragma once

#include <hwmox/platform/neighbours/NamedEntity.h>

namespace Hardware::Led {

class LedConfig : public Neighbours::NamedEntity<LedConfig> {
 public:
  using NamedEntity::NamedEntity;
  static constexpr char const* kivTypeName = "Hardware::Led::LedConfig";
  static Kiv::KivType const* _fwkType();
};

}  // namespace Hardware::Led
