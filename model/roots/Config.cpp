// Hardware::Mox::Config.
#include <hwmox/model/roots/Config.h>

namespace Hardware::Mox {

// Every device leaves, counted and told, before the reactor list is emptied; one that someone
// still holds lives on without a parent.
Config::~Config() {
  moxConfigDelAll();
  kivNotifieesEmpty();
}

}  // namespace Hardware::Mox
