// Hardware::SetClearGpo and Hardware::SetClearGpoImpl.
#include <hwmox/hardware/SetClearGpo.h>

#include <hwmox/platform/kiv/Text.h>

namespace Hardware {

void SetClearGpoImpl::refuseActiveType() const {
  Kiv::throwRangeException(kivName() + ": active type " + Kiv::valueToStrep(static_cast<uint32_t>(activeType())) +
                           " is neither active high (0) nor active low (1)");
}

void SetClearGpoImpl::doSet() { writeRegister(driveOffset(true), mask()); }

void SetClearGpoImpl::doClear() { writeRegister(driveOffset(false), mask()); }

void SetClearGpoImpl::doRead() { lastReadStateIs((readRegister(clearOffset()) & mask()) != 0); }

}  // namespace Hardware
