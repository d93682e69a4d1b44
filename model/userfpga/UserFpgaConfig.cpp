// Hardware::Mox::UserFpgaConfig and Hardware::Mox::UserFpgaError.
#include "model/userfpga/UserFpgaConfig.h"

namespace Hardware::Mox {

using Kiv::AttrKind;

class UserFpgaError::_Type : public Kiv::KivType {
 public:
  _Type() : KivType("Hardware::Mox::UserFpgaError", {{kErrorReset, "errorReset", AttrKind::kSettable}}) {}
};

Kiv::KivType const* UserFpgaError::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

class UserFpgaConfig::_Type : public Kiv::KivType {
 public:
  _Type()
      : KivType("Hardware::Mox::UserFpgaConfig",
                {
                    {kRevisionRegOffset, "revisionRegOffset", AttrKind::kConstructor},
                    {kScratchRegOffset, "scratchRegOffset", AttrKind::kConstructor},
                    {kPollInterval, "pollInterval", AttrKind::kConstructor},
                    {kErrorBlock, "errorBlock", AttrKind::kSingleChild},
                    {kProgrammingBlock, "programmingBlock", AttrKind::kSingleChild},
                    {kStatusBlock, "statusBlock", AttrKind::kSingleChild},
                    {kResetGpo, "resetGpo", AttrKind::kReferenceMap},
                    {kPcieAccessGpo, "pcieAccessGpo", AttrKind::kSettable},
                }) {}
};

Kiv::KivType const* UserFpgaConfig::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

// The blocks leave in attribute order, each counted and told; resetGpo is then released untold.
UserFpgaConfig::~UserFpgaConfig() {
  errorBlockDel();
  programmingBlockDel();
  statusBlockDel();
  kivNotifieesEmpty();
}

}  // namespace Hardware::Mox
