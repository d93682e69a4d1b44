// Hardware::SetClearGpo and Hardware::SetClearGpoImpl.
#include <hwmox/hardware/SetClearGpo.h>

#include <hwmox/platform/kiv/Text.h>

namespace Hardware {

void SetClearGpoImpl::refuseActiveType() const {
  Kiv::throwRangeException(kivName() + ": active type " + Kiv::valueToStrep(static_cast<uint32_t>(activeType())) +
                           " is neither active high (0) nor active low (1)");
}

void SetClearGpoImpl::doSet() { registers().kivWrite32(driveOffset(true), mask()); }

void SetClearGpoImpl::doClear() { registers().kivWrite32(driveOffset(false), mask()); }

void SetClearGpoImpl::doRead() { lastReadStateIs((registers().kivRead32(clearOffset()) & mask()) != 0); }

}  // namespace Hardware
