// The stream adapters of the transceiver configurations: the references every slot has, its
// controller's configuration, and the MDIO descriptor child of a CFP2 slot.
#include "model/xcvr/MoxXcvrConfig.h"
#include "serialization/Register.h"

namespace Hardware::AttrLog {
namespace {

using namespace Hardware::Mox;

// The base's two references, for every slot type.
template <class E>
struct XcvrReactor : ReactorOf<E> {
  using ReactorOf<E>::ReactorOf;
  void onInterruptBlockBit() override { this->forward(MoxXcvrConfig::kInterruptBlockBit); }
  void onPortLogicEnable() override { this->forward(MoxXcvrConfig::kPortLogicEnable); }
};
template <class E>
struct SlotReactor : XcvrReactor<E> {
  using XcvrReactor<E>::XcvrReactor;
  void onControllerConfig() override { this->forward(E::kControllerConfig); }
};
struct Cfp2Reactor : SlotReactor<Cfp2Config> {
  using SlotReactor::SlotReactor;
  void onMdioAhamDesc() override { forward(Cfp2Config::kMdioAhamDesc); }
};

ValueRow<MoxXcvrConfig, &MoxXcvrConfig::interruptBlockBit, &MoxXcvrConfig::interruptBlockBitIs> const interruptBit(
    MoxXcvrConfig::kInterruptBlockBit);
ValueRow<MoxXcvrConfig, &MoxXcvrConfig::portLogicEnable, &MoxXcvrConfig::portLogicEnableIs> const portLogic(
    MoxXcvrConfig::kPortLogicEnable);
Registered<MoxXcvrConfig, XcvrReactor<MoxXcvrConfig>> const xcvr({&interruptBit, &portLogic});

template <class E>
using ControllerRow = ValueRow<E, &E::controllerConfig, &E::controllerConfigIs>;

ControllerRow<SfpPlusConfig> const sfpController(SfpPlusConfig::kControllerConfig);
Registered<SfpPlusConfig, SlotReactor<SfpPlusConfig>> const sfp({&interruptBit, &portLogic, &sfpController});

ControllerRow<QsfpPlusConfig> const qsfpController(QsfpPlusConfig::kControllerConfig);
Registered<QsfpPlusConfig, SlotReactor<QsfpPlusConfig>> const qsfp({&interruptBit, &portLogic, &qsfpController});

// MBO: its reset output is a constructor parameter (386), so controllerConfig is 387.
ControllerRow<MboConfig> const mboController(MboConfig::kControllerConfig);
Registered<MboConfig, SlotReactor<MboConfig>> const mbo({&interruptBit, &portLogic, &mboController});

ControllerRow<Cfp2Config> const cfp2Controller(Cfp2Config::kControllerConfig);
SingleChildRow<Cfp2Config, MoxMdio::AhamDesc, &Cfp2Config::mdioAhamDesc, &Cfp2Config::mdioAhamDescIs,
               &Cfp2Config::mdioAhamDescDel> const cfp2Desc(Cfp2Config::kMdioAhamDesc);
Registered<Cfp2Config, Cfp2Reactor> const cfp2({&interruptBit, &portLogic, &cfp2Controller, &cfp2Desc});

// The descriptor's own adapter: its three values, settable after it is made.
struct AhamDescReactor : ReactorOf<MoxMdio::AhamDesc> {
  using ReactorOf::ReactorOf;
  void onTolbusAccelId() override { forward(MoxMdio::AhamDesc::kTolbusAccelId); }
  void onBusId() override { forward(MoxMdio::AhamDesc::kBusId); }
  void onPortAddr() override { forward(MoxMdio::AhamDesc::kPortAddr); }
};
ValueRow<MoxMdio::AhamDesc, &MoxMdio::AhamDesc::tolbusAccelId, &MoxMdio::AhamDesc::tolbusAccelIdIs> const descAccel(
    MoxMdio::AhamDesc::kTolbusAccelId);
ValueRow<MoxMdio::AhamDesc, &MoxMdio::AhamDesc::busId, &MoxMdio::AhamDesc::busIdIs> const descBus(
    MoxMdio::AhamDesc::kBusId);
ValueRow<MoxMdio::AhamDesc, &MoxMdio::AhamDesc::portAddr, &MoxMdio::AhamDesc::portAddrIs> const descPort(
    MoxMdio::AhamDesc::kPortAddr);
Registered<MoxMdio::AhamDesc, AhamDescReactor> const ahamDesc({&descAccel, &descBus, &descPort});

}  // namespace
}  // namespace Hardware::AttrLog
