// Hardware::Mox::Cfp2Config: what its schema (Xcvr.kiv) leaves to the hand.
#include <hwmox/model/xcvr/Cfp2Config.h>

namespace Hardware::Mox {

// The held descriptor receives the values even when it is about to be replaced by one of another
// name.
Kiv::Ptr<MoxMdio::AhamDesc> Cfp2Config::mdioAhamDescIs(Kiv::Name const& name,
                                                       Hardware::TolbusAccelId const& tolbusAccelId,
                                                       Hardware::Mdio::BusId const& busId,
                                                       Hardware::Mdio::PortAddr const& portAddr) {
  if (MoxMdio::AhamDesc* held = mdioAhamDesc_.raw()) {
    held->tolbusAccelIdIs(tolbusAccelId);
    held->busIdIs(busId);
    held->portAddrIs(portAddr);
  }
  return mdioAhamDesc_.instantiate(*this, name, tolbusAccelId, busId, portAddr);
}

}  // namespace Hardware::Mox
