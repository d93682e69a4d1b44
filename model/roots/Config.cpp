// Hardware::Mox::Config.
#include "model/roots/Config.h"

namespace Hardware::Mox {

class Config::_Type : public Kiv::KivType {
 public:
  _Type() : KivType("Hardware::Mox::Config", {{kMoxConfig, "moxConfig", Kiv::AttrKind::kCollection}}) {}
};

Kiv::KivType const* Config::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

// Every device leaves, counted and told, before the reactor list is emptied; one that someone
// still holds lives on without a parent.
Config::~Config() {
  moxConfigDelAll();
  kivNotifieesEmpty();
}

}  // namespace Hardware::Mox
