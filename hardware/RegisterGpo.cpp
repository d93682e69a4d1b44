// Hardware::RegisterGpo and Hardware::RegisterGpoImpl.
#include <hwmox/hardware/RegisterGpo.h>

namespace Hardware {

void RegisterGpoImpl::doSet() {
  uint32_t const value = readRegister(kRegister);
  writeRegister(kRegister, value | mask());
}

void RegisterGpoImpl::doClear() {
  uint32_t const value = readRegister(kRegister);
  writeRegister(kRegister, value & ~mask());
}

void RegisterGpoImpl::doRead() { lastReadStateIs((readRegister(kRegister) & mask()) != 0); }

}  // namespace Hardware
