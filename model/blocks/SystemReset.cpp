// Hardware::Mox::SystemReset.
#include <hwmox/model/blocks/SystemReset.h>

namespace Hardware::Mox {

namespace {
// The words that trigger a reset.
constexpr uint32_t kSoftResetWord = 0xDEAD0000u;
constexpr uint32_t kHardResetWord = 0x0000DEADu;
}  // namespace

// The argument is not looked at: writing false resets too. Fields are read directly, so the
// action counts no access.
void SystemReset::resetIs(bool) {
  Kiv::Ptr<Fru::HamImpl> const impl = Fru::requireHamImpl(ham_.ptr(), "SystemReset " + kivName());
  // Any type other than soft (a peer may send an unknown number) resets hard.
  uint32_t const word = resetType_ == ResetType::soft ? kSoftResetWord : kHardResetWord;
  impl->write32(offset_, word);
}

}  // namespace Hardware::Mox
