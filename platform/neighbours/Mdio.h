// MDIO addressing of a transceiver slot: the bus and port address of Hardware::Mdio, the
// accelerator id of Hardware::TolbusAccelId, and MoxMdio::AhamDesc, the descriptor that a CFP2 slot
// owns and that carries the three.
//
// Each value is one byte and its text form is its decimal number. A TolbusAccelId holds any byte
// it is made from; readers of untrusted input (an attribute log) make it with checked(), which
// refuses anything above 0x7f:
//
//   Hardware::TolbusAccelId id = Hardware::TolbusAccelId::checked(byte);   // 0x80: RangeException
#pragma once

#include <cstdint>
#include <iosfwd>
#include <tuple>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/String.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/platform/kiv/Type.h>
#include <hwmox/platform/neighbours/NumberValue.h>

namespace Hardware {

// A one-byte value's attribute-log form, the byte as it is.
template <class T>
struct OneByteTraits {
  static void encode(Kiv::NboAttrLog::Encoder& out, T v) { out.u8(v.value()); }
  static T decode(Kiv::NboAttrLog::In& in) { return T(in.nextU8()); }
};

}  // namespace Hardware

namespace Hardware::Mdio {

// The MDIO bus a port is reached on.
class BusId : public Neighbours::NumberValue<BusId, uint8_t> {
 public:
  using NumberValue::NumberValue;
  static Kiv::KivType const* _fwkType();
};

// The port address on that bus.
class PortAddr : public Neighbours::NumberValue<PortAddr, uint8_t> {
 public:
  using NumberValue::NumberValue;
  static Kiv::KivType const* _fwkType();
};

Kiv::String8 valueToStrep(BusId v);
Kiv::String8 valueToStrep(PortAddr v);
std::ostream& operator<<(std::ostream& os, BusId v);
std::ostream& operator<<(std::ostream& os, PortAddr v);

}  // namespace Hardware::Mdio

namespace Hardware {

// The accelerator through which the MDIO bus is driven; valid ids are 0 to 0x7f.
class TolbusAccelId : public Neighbours::NumberValue<TolbusAccelId, uint8_t> {
 public:
  static constexpr uint8_t kMax = 0x7f;

  using NumberValue::NumberValue;
  // Raises Kiv::RangeException "TolbusAccelId::value > 0x7f not allowed" for a byte above kMax.
  static TolbusAccelId checked(uint8_t v);

  static Kiv::KivType const* _fwkType();
};

Kiv::String8 valueToStrep(TolbusAccelId v);
std::ostream& operator<<(std::ostream& os, TolbusAccelId v);

}  // namespace Hardware

// Each travels as its one byte; an accelerator id above 0x7f is refused where it is read, and
// where it would be written.
template <>
struct Kiv::ValueTraits<Hardware::Mdio::BusId> : Hardware::OneByteTraits<Hardware::Mdio::BusId> {
  static constexpr char const* name = "Hardware::Mdio::BusId";
};
template <>
struct Kiv::ValueTraits<Hardware::Mdio::PortAddr> : Hardware::OneByteTraits<Hardware::Mdio::PortAddr> {
  static constexpr char const* name = "Hardware::Mdio::PortAddr";
};
template <>
struct Kiv::ValueTraits<Hardware::TolbusAccelId> {
  static constexpr char const* name = "Hardware::TolbusAccelId";
  static void encode(NboAttrLog::Encoder& out, Hardware::TolbusAccelId v) {
    out.u8(Hardware::TolbusAccelId::checked(v.value()).value());
  }
  static Hardware::TolbusAccelId decode(NboAttrLog::In& in) {
    std::size_t const start = in.position();
    uint8_t const b = in.nextU8();
    if (b > Hardware::TolbusAccelId::kMax) {
      in.rewind(start);
      return Hardware::TolbusAccelId::checked(b);  // raises
    }
    return Hardware::TolbusAccelId(b);
  }
};

namespace MoxMdio {

// The MDIO access descriptor of a CFP2 slot, its single child mdioAhamDesc. The slot keeps a
// descriptor whose name is unchanged and hands it new values through the setters.
class AhamDesc : public Kiv::Entity {
 public:
  static constexpr Kiv::AttributeId kTolbusAccelId = 258;
  static constexpr Kiv::AttributeId kBusId = 259;
  static constexpr Kiv::AttributeId kPortAddr = 260;

  class NotifieeConst : public Kiv::NotifieeConstOf<AhamDesc> {
   public:
    virtual void onTolbusAccelId() {}
    virtual void onBusId() {}
    virtual void onPortAddr() {}
  };
  class Notifiee : public Kiv::NotifieeOf<AhamDesc, NotifieeConst> {};
  class _Type;

  AhamDesc(Kiv::Name const& name, Hardware::TolbusAccelId tolbusAccelId, Hardware::Mdio::BusId busId,
           Hardware::Mdio::PortAddr portAddr)
      : Entity(name), tolbusAccelId_(tolbusAccelId), busId_(busId), portAddr_(portAddr) {}

  Hardware::TolbusAccelId tolbusAccelId() const { return kivAccessCountInc(), tolbusAccelId_; }
  Hardware::Mdio::BusId busId() const { return kivAccessCountInc(), busId_; }
  Hardware::Mdio::PortAddr portAddr() const { return kivAccessCountInc(), portAddr_; }
  void tolbusAccelIdIs(Hardware::TolbusAccelId v) {
    Kiv::setAttribute<&NotifieeConst::onTolbusAccelId>(*this, tolbusAccelId_, v, kTolbusAccelId);
  }
  void busIdIs(Hardware::Mdio::BusId v) { Kiv::setAttribute<&NotifieeConst::onBusId>(*this, busId_, v, kBusId); }
  void portAddrIs(Hardware::Mdio::PortAddr v) {
    Kiv::setAttribute<&NotifieeConst::onPortAddr>(*this, portAddr_, v, kPortAddr);
  }

  static constexpr auto kivCtorParams() {
    return std::make_tuple(Kiv::ctorParam<&AhamDesc::tolbusAccelId>("tolbusAccelId"),
                           Kiv::ctorParam<&AhamDesc::busId>("busId"), Kiv::ctorParam<&AhamDesc::portAddr>("portAddr"));
  }

  // The attributes in registration order (platform/kiv/Table.h).
  static constexpr auto kivDescription() {
    return Kiv::describe<AhamDesc>(
        "MoxMdio::AhamDesc", &Kiv::Entity::_fwkType,
        Kiv::ctorSettable<&AhamDesc::tolbusAccelId, &AhamDesc::tolbusAccelIdIs>(kTolbusAccelId, "tolbusAccelId"),
        Kiv::ctorSettable<&AhamDesc::busId, &AhamDesc::busIdIs>(kBusId, "busId"),
        Kiv::ctorSettable<&AhamDesc::portAddr, &AhamDesc::portAddrIs>(kPortAddr, "portAddr"));
  }
  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }
  void zeroReferencesIs(bool) override { Kiv::notifyZeroReferences<NotifieeConst>(*this); }

 private:
  Hardware::TolbusAccelId tolbusAccelId_;
  Hardware::Mdio::BusId busId_;
  Hardware::Mdio::PortAddr portAddr_;
};

}  // namespace MoxMdio
