// Hardware::Mox::MoxXcvrConfig and its four slot types.
#include <hwmox/model/xcvr/MoxXcvrConfig.h>

namespace Hardware::Mox {

// The reactor list is emptied before the references go.
MoxXcvrConfig::~MoxXcvrConfig() { kivNotifieesEmpty(); }

// The descriptor leaves first, counted and told, while the reactors are still linked.
Cfp2Config::~Cfp2Config() { mdioAhamDescDel(); }

}  // namespace Hardware::Mox
