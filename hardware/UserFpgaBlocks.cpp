// The user-FPGA block entities.
#include <hwmox/hardware/UserFpgaBlocks.h>

namespace Hardware {

// The map refers to outputs it does not own: its members go without telling anyone.
UserFpgaStatusBlock::~UserFpgaStatusBlock() { kivNotifieesEmpty(); }

UserFpgaProgrammingBlock::~UserFpgaProgrammingBlock() { kivNotifieesEmpty(); }

// Children leave in attribute order, each counted and told, before the reactor list is emptied.
HwFpgaBogon::~HwFpgaBogon() {
  dummySetClearGpoDelAll();
  dummyRegisterGpoDelAll();
  kivNotifieesEmpty();
}

}  // namespace Hardware
