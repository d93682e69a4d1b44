// Hardware::Led::LedConfig.
#include <hwmox/platform/neighbours/Led.h>

namespace Hardware::Led {

// The first call builds and registers the one type object; later calls return it.
Kiv::KivType const* LedConfig::_fwkType() {
  static _Type const* const type = new _Type("Hardware::Led::LedConfig");
  return type;
}

}  // namespace Hardware::Led
