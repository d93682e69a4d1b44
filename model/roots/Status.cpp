// Hardware::Mox::Status.
#include <hwmox/model/roots/Status.h>

namespace Hardware::Mox {

// Every device leaves, counted and told, before the reactor list is emptied; one that someone
// still holds lives on without a parent.
Status::~Status() {
  moxStatusDelAll();
  kivNotifieesEmpty();
}

}  // namespace Hardware::Mox
