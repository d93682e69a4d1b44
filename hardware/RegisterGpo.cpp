// Hardware::RegisterGpo and Hardware::RegisterGpoImpl.
#include <hwmox/hardware/RegisterGpo.h>

namespace Hardware {

void RegisterGpoImpl::doSet() {
  uint32_t const value = registers().kivRead32(kRegister);
  registers().kivWrite32(kRegister, value | mask());
}

void RegisterGpoImpl::doClear() {
  uint32_t const value = registers().kivRead32(kRegister);
  registers().kivWrite32(kRegister, value & ~mask());
}

void RegisterGpoImpl::doRead() { lastReadStateIs((registers().kivRead32(kRegister) & mask()) != 0); }

}  // namespace Hardware
