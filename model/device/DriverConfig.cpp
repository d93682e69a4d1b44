// Hardware::Mox::DriverConfig.
#include "model/device/DriverConfig.h"

namespace Hardware::Mox {

using Kiv::AttrKind;

// Lists the 24 attributes of a driver's settings for the runtime's type system: id, name and kind
// for each. The kind tells how a value can change: sixteen are fixed at construction, four are
// settable and four are value maps. _fwkType builds the table on its first call and hands out the
// same object from then on. The rows run from id 258 to 281 without a gap, the order in which
// kivDescription in the header lists them too.
class DriverConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::DriverConfig",
                {
                    {kInterruptIrqConfigured, "interruptIrqConfigured", AttrKind::kConstructor},
                    {kInterruptIrq, "interruptIrq", AttrKind::kConstructor},
                    {kInterruptBlockOffset, "interruptBlockOffset", AttrKind::kValueMap},
                    {kInterruptMaskWatchdog, "interruptMaskWatchdog", AttrKind::kValueMap},
                    {kInterruptMask, "interruptMask", AttrKind::kValueMap},
                    {kAcLossInterruptMask, "acLossInterruptMask", AttrKind::kValueMap},
                    {kCrcErrorInterruptConfigured, "crcErrorInterruptConfigured", AttrKind::kConstructor},
                    {kCrcErrorInterruptIrq, "crcErrorInterruptIrq", AttrKind::kConstructor},
                    {kCrcErrorInterruptPanic, "crcErrorInterruptPanic", AttrKind::kConstructor},
                    {kPtpOffsetsConfigured, "ptpOffsetsConfigured", AttrKind::kConstructor},
                    {kPtpHighOffset, "ptpHighOffset", AttrKind::kConstructor},
                    {kPtpLowOffset, "ptpLowOffset", AttrKind::kConstructor},
                    {kMsiConfigured, "msiConfigured", AttrKind::kConstructor},
                    {kMsiRearmOffset, "msiRearmOffset", AttrKind::kConstructor},
                    {kSetIntrPoll, "setIntrPoll", AttrKind::kConstructor},
                    {kWatchdogConfigured, "watchdogConfigured", AttrKind::kConstructor},
                    {kWatchdogBlockOffset, "watchdogBlockOffset", AttrKind::kConstructor},
                    {kToldmaConfigured, "toldmaConfigured", AttrKind::kSettable},
                    {kToldmaBlockOffset, "toldmaBlockOffset", AttrKind::kSettable},
                    {kToldmaTxInterruptBit, "toldmaTxInterruptBit", AttrKind::kSettable},
                    {kToldmaRxInterruptBit, "toldmaRxInterruptBit", AttrKind::kSettable},
                    {kNmiHandlerConfigured, "nmiHandlerConfigured", AttrKind::kConstructor},
                    {kNmiHandlerType, "nmiHandlerType", AttrKind::kConstructor},
                    {kNmiGpioBit, "nmiGpioBit", AttrKind::kConstructor},
                }) {}
};

Kiv::KivType const* DriverConfig::_fwkType() {
  // Initialisation of a function-local static runs once, and callers that arrive meanwhile wait
  // for it. The object is reached through a pointer and never deleted, so it stays usable by code
  // that runs during static destruction at exit.
  static _Type const* const type = new _Type();
  return type;
}

}  // namespace Hardware::Mox
