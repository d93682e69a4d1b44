// Hardware::Mox::MoxXcvrConfig and the four transceiver slot configurations derived from it:
// SfpPlusConfig, QsfpPlusConfig, MboConfig and Cfp2Config, members of MoxConfig's collections
// sfpPlusConfig, qsfpPlusConfig, mboConfig and cfp2Config.
//
// A slot has one reactor list, MoxXcvrConfig's, whatever the reactor types registered on it. The
// subtypes' own attributes are told only to the reactors of the subtype's reactor interface:
//
//   struct Watch : Hardware::Mox::SfpPlusConfig::Notifiee {
//     void onControllerConfig() override { ... }    // not called on a plain MoxXcvrConfig reactor
//     void onPortLogicEnable() override { ... }
//   };
#pragma once

#include <tuple>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/platform/fru/Gpo.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/Mdio.h>
#include <hwmox/platform/neighbours/XcvrController.h>

namespace Hardware::Mox {

class MoxXcvrConfig : public Kiv::EntityOf<MoxXcvrConfig> {
 public:
  static constexpr Kiv::AttributeId kOffset = 258;
  static constexpr Kiv::AttributeId kInterruptBlockBit = 259;
  static constexpr Kiv::AttributeId kPortLogicEnable = 260;

  class NotifieeConst : public Kiv::NotifieeConstOf<MoxXcvrConfig> {
   public:
    virtual void onInterruptBlockBit() {}
    virtual void onPortLogicEnable() {}
  };
  class Notifiee : public Kiv::NotifieeOf<MoxXcvrConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  MoxXcvrConfig(Kiv::Name const& name, uint32_t offset) : EntityOf(name), offset_(offset) {}

  uint32_t offset() const { return kivAccessCountInc(), offset_; }
  Kiv::Ptr<InterruptBlockBit> interruptBlockBit() const { return kivAccessCountInc(), interruptBlockBit_; }
  virtual void interruptBlockBitIs(Kiv::Ptr<InterruptBlockBit> const& v) {
    Kiv::setAttribute<&NotifieeConst::onInterruptBlockBit>(*this, interruptBlockBit_, v, kInterruptBlockBit);
  }
  Kiv::Ptr<Hardware::RegisterGpo> portLogicEnable() const { return kivAccessCountInc(), portLogicEnable_; }
  virtual void portLogicEnableIs(Kiv::Ptr<Hardware::RegisterGpo> const& v) {
    Kiv::setAttribute<&NotifieeConst::onPortLogicEnable>(*this, portLogicEnable_, v, kPortLogicEnable);
  }

  static constexpr auto kivCtorParams() { return std::make_tuple(Kiv::ctorParam<&MoxXcvrConfig::offset>("offset")); }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<MoxXcvrConfig>(
        "Hardware::Mox::MoxXcvrConfig", &Kiv::Entity::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::ctorParam<&MoxXcvrConfig::offset>(kOffset, "offset"),
        Kiv::settable<&MoxXcvrConfig::interruptBlockBit, &MoxXcvrConfig::interruptBlockBitIs>(kInterruptBlockBit,
                                                                                              "interruptBlockBit")
            .withFlags(Kiv::flags::kXcvrReference),
        Kiv::settable<&MoxXcvrConfig::portLogicEnable, &MoxXcvrConfig::portLogicEnableIs>(kPortLogicEnable,
                                                                                          "portLogicEnable")
            .withFlags(Kiv::flags::kXcvrReference));
  }
  static Kiv::KivType const* _fwkType();

 protected:
  ~MoxXcvrConfig() override;

 private:
  uint32_t const offset_;
  Kiv::Ptr<InterruptBlockBit> interruptBlockBit_;
  Kiv::Ptr<Hardware::RegisterGpo> portLogicEnable_;
};

// What the four slot types share: the reference to their controller's configuration (Controller,
// attribute kControllerConfigId) and membership of a keyed collection. Self declares its own
// NotifieeConst with onControllerConfig(); the setter tells only reactors of that interface.
template <class Self, class Controller, Kiv::AttributeId kControllerConfigId>
class MoxXcvrConfigOf : public MoxXcvrConfig, public Kiv::HashLink {
 public:
  static constexpr Kiv::AttributeId kControllerConfig = kControllerConfigId;

  Kiv::Ptr<Controller> controllerConfig() const { return kivAccessCountInc(), controllerConfig_; }
  void controllerConfigIs(Kiv::Ptr<Controller> const& v) {
    using R = typename Self::NotifieeConst;
    Kiv::setAttribute<&R::onControllerConfig, Kiv::ReactorCast::kFiltered>(*this, controllerConfig_, v,
                                                                           kControllerConfig);
  }

  Kiv::KivType const* fwkType() const override { return Self::_fwkType(); }

 protected:
  MoxXcvrConfigOf(Kiv::Name const& name, uint32_t offset) : MoxXcvrConfig(name, offset) {}
  ~MoxXcvrConfigOf() override = default;

 private:
  Kiv::Ptr<Controller> controllerConfig_;
};

class SfpPlusConfig : public MoxXcvrConfigOf<SfpPlusConfig, XcvrController::SfpPlusControllerConfig, 386> {
 public:
  class NotifieeConst : public Kiv::NotifieeConstOf<SfpPlusConfig, MoxXcvrConfig::NotifieeConst> {
   public:
    virtual void onControllerConfig() {}
  };
  class Notifiee : public Kiv::NotifieeOf<SfpPlusConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  SfpPlusConfig(Kiv::Name const& name, uint32_t offset) : MoxXcvrConfigOf(name, offset) {}

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<SfpPlusConfig>(
        "Hardware::Mox::SfpPlusConfig", &MoxXcvrConfig::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::settable<&SfpPlusConfig::controllerConfig, &SfpPlusConfig::controllerConfigIs>(kControllerConfig,
                                                                                            "controllerConfig"),
        Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 protected:
  ~SfpPlusConfig() override = default;
};

class QsfpPlusConfig : public MoxXcvrConfigOf<QsfpPlusConfig, XcvrController::QsfpPlusControllerConfig, 386> {
 public:
  class NotifieeConst : public Kiv::NotifieeConstOf<QsfpPlusConfig, MoxXcvrConfig::NotifieeConst> {
   public:
    virtual void onControllerConfig() {}
  };
  class Notifiee : public Kiv::NotifieeOf<QsfpPlusConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  QsfpPlusConfig(Kiv::Name const& name, uint32_t offset) : MoxXcvrConfigOf(name, offset) {}

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<QsfpPlusConfig>(
        "Hardware::Mox::QsfpPlusConfig", &MoxXcvrConfig::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::settable<&QsfpPlusConfig::controllerConfig, &QsfpPlusConfig::controllerConfigIs>(kControllerConfig,
                                                                                              "controllerConfig"),
        Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 protected:
  ~QsfpPlusConfig() override = default;
};

// The MBO slot also carries its reset output, fixed at construction (null allowed).
class MboConfig : public MoxXcvrConfigOf<MboConfig, XcvrController::MboControllerConfig, 387> {
 public:
  static constexpr Kiv::AttributeId kReset = 386;

  class NotifieeConst : public Kiv::NotifieeConstOf<MboConfig, MoxXcvrConfig::NotifieeConst> {
   public:
    virtual void onControllerConfig() {}
  };
  class Notifiee : public Kiv::NotifieeOf<MboConfig, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

  MboConfig(Kiv::Name const& name, uint32_t offset, Kiv::Ptr<Fru::Gpo> const& reset)
      : MoxXcvrConfigOf(name, offset), reset_(reset) {}

  Kiv::Ptr<Fru::Gpo> reset() const { return kivAccessCountInc(), reset_; }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&MboConfig::offset>("offset"), Kiv::ctorParam<&MboConfig::reset>("reset"));
  }
  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<MboConfig>("Hardware::Mox::MboConfig", &MoxXcvrConfig::_fwkType, Kiv::hasAttrLogInterfaceRow(),
                                    Kiv::ctorParam<&MboConfig::reset>(kReset, "reset"),
                                    Kiv::settable<&MboConfig::controllerConfig, &MboConfig::controllerConfigIs>(
                                        kControllerConfig, "controllerConfig"),
                                    Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 protected:
  ~MboConfig() override = default;

 private:
  Kiv::Ptr<Fru::Gpo> const reset_;
};

// The CFP2 slot owns its MDIO access descriptor. The descriptor's values are its own settable
// attributes, so a descriptor of the same name is kept and handed the new values.
class Cfp2Config : public MoxXcvrConfigOf<Cfp2Config, XcvrController::Cfp2ControllerConfig, 386> {
 public:
  static constexpr Kiv::AttributeId kMdioAhamDesc = 387;

  class NotifieeConst : public Kiv::NotifieeConstOf<Cfp2Config, MoxXcvrConfig::NotifieeConst> {
   public:
    virtual void onControllerConfig() {}
    virtual void onMdioAhamDesc() {}
  };
  class Notifiee : public Kiv::NotifieeOf<Cfp2Config, NotifieeConst> {};
  class _Type;
  class GenericIf_;
  // The stream adapter (serialization/, by family).
  class KivNboAttrLogSa;

 private:
  using MdioAhamDescChild =
      Kiv::SingleChild<Cfp2Config, MoxMdio::AhamDesc, kMdioAhamDesc, &NotifieeConst::onMdioAhamDesc,
                       Kiv::ReactorCast::kFiltered, Kiv::Match::kByName>;

 public:
  Cfp2Config(Kiv::Name const& name, uint32_t offset) : MoxXcvrConfigOf(name, offset) {}

  Kiv::Ptr<MoxMdio::AhamDesc> mdioAhamDesc() const { return mdioAhamDesc_.get(*this); }
  // The held descriptor receives the values even when it is about to be replaced by one of
  // another name.
  Kiv::Ptr<MoxMdio::AhamDesc> mdioAhamDescIs(Kiv::Name const& name, Hardware::TolbusAccelId tolbusAccelId,
                                             Hardware::Mdio::BusId busId, Hardware::Mdio::PortAddr portAddr) {
    if (MoxMdio::AhamDesc* held = mdioAhamDesc_.raw()) {
      held->tolbusAccelIdIs(tolbusAccelId);
      held->busIdIs(busId);
      held->portAddrIs(portAddr);
    }
    return mdioAhamDesc_.instantiate(*this, name, tolbusAccelId, busId, portAddr);
  }
  Kiv::Ptr<MoxMdio::AhamDesc> newMdioAhamDesc(Kiv::Name const& name, Hardware::TolbusAccelId tolbusAccelId,
                                              Hardware::Mdio::BusId busId, Hardware::Mdio::PortAddr portAddr) {
    return mdioAhamDesc_.create(*this, name, tolbusAccelId, busId, portAddr);
  }
  Kiv::Ptr<MoxMdio::AhamDesc> mdioAhamDescDel() { return mdioAhamDesc_.del(*this); }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<Cfp2Config>(
        "Hardware::Mox::Cfp2Config", &MoxXcvrConfig::_fwkType, Kiv::hasAttrLogInterfaceRow(),
        Kiv::settable<&Cfp2Config::controllerConfig, &Cfp2Config::controllerConfigIs>(kControllerConfig,
                                                                                      "controllerConfig"),
        Kiv::singleChild<&Cfp2Config::mdioAhamDesc_>(kMdioAhamDesc, "mdioAhamDesc"), Kiv::keyRow());
  }
  static Kiv::KivType const* _fwkType();

 protected:
  ~Cfp2Config() override;

 private:
  MdioAhamDescChild mdioAhamDesc_;
};

}  // namespace Hardware::Mox
