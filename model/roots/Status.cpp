// Hardware::Mox::Status.
#include "model/roots/Status.h"

namespace Hardware::Mox {

class Status::_Type : public Kiv::KivType {
 public:
  _Type() : KivType("Hardware::Mox::Status", {{kMoxStatus, "moxStatus", Kiv::AttrKind::kCollection}}) {}
};

Kiv::KivType const* Status::_fwkType() {
  static _Type const* const type = new _Type();
  return type;
}

// Every device leaves, counted and told, before the reactor list is emptied; one that someone
// still holds lives on without a parent.
Status::~Status() {
  moxStatusDelAll();
  kivNotifieesEmpty();
}

}  // namespace Hardware::Mox
