// Hardware::Mox::MoxStatus.
#include "model/status/MoxStatus.h"

namespace Hardware::Mox {

using Kiv::AttrKind;

class MoxStatus::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::MoxStatus", {
                                                {kHardwareMajorRev, "hardwareMajorRev", AttrKind::kSettable},
                                                {kFirmwareRev, "firmwareRev", AttrKind::kSettable},
                                                {kResetCause, "resetCause", AttrKind::kSettable},
                                                {kSoft, "soft", AttrKind::kSettable},
                                                {kWatchdog, "watchdog", AttrKind::kSettable},
                                                {kPower, "power", AttrKind::kSettable},
                                                {kExtResetCause, "extResetCause", AttrKind::kSettable},
                                                {kInitErrorCode, "initErrorCode", AttrKind::kSettable},
                                                {kNmiDisabled, "nmiDisabled", AttrKind::kSettable},
                                            }) {}
};

Kiv::KivType const* MoxStatus::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
