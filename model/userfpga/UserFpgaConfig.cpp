// Hardware::Mox::UserFpgaConfig and Hardware::Mox::UserFpgaError.
#include <hwmox/model/userfpga/UserFpgaConfig.h>

namespace Hardware::Mox {

// The blocks leave in attribute order, each counted and told; resetGpo is then released untold.
UserFpgaConfig::~UserFpgaConfig() {
  errorBlockDel();
  programmingBlockDel();
  statusBlockDel();
  kivNotifieesEmpty();
}

}  // namespace Hardware::Mox
