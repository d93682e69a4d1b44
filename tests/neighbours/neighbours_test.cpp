// The neighbouring types: text forms, equality, the accelerator-id limit, the MDIO descriptor's
// setters and the FPGA programmer's HAM.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <hwmox/platform/kiv/Codec.h>
#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/neighbours/FpgaProgrammer.h>
#include <hwmox/platform/neighbours/Inventory.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Mdio.h>
#include <hwmox/platform/neighbours/ReloadCause.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/platform/neighbours/XcvrController.h>
#include "tests/support/EventLog.h"

namespace {

using Hardware::TolbusAccelId;
using Hardware::Mdio::BusId;
using Hardware::Mdio::PortAddr;
using HwMoxTest::EventLog;
using Inventory::PciAddress;
using Inventory::PciId;
using ReloadCause::ExtResetReason;

template <class T>
std::string streamed(T const& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// valueToStrep is called unqualified, as the runtime's generic code calls it: each type's own
// overload must be found by argument-dependent lookup.
template <class T>
std::string strep(T const& v) {
  return valueToStrep(v).str();
}

struct TextCase {
  std::string strep;
  std::string streamed;
  std::string want;
};

template <class T>
TextCase textCase(T const& v, std::string want) {
  return TextCase{strep(v), streamed(v), std::move(want)};
}

TEST(NeighbourValues, TextFormsAndStreamOutput) {
  TextCase const cases[] = {
      textCase(PciAddress{0, 0x03, 0x00, 0}, "0000:03:00.0"),
      textCase(PciAddress{0x1f, 0xab, 0x1f, 7}, "001f:ab:1f.7"),
      // Domains beyond 16 bits (VMD) are written in full, not cut to four digits.
      textCase(PciAddress{0x10000, 0xff, 0x00, 1}, "10000:ff:00.1"),
      textCase(PciId{0x10ee, 0x7021}, "10ee:7021"),
      textCase(PciId{0x0001, 0xffff}, "0001:ffff"),
      textCase(PciId{}, "0000:0000"),
      // One-byte values are numbers, never characters.
      textCase(BusId(0), "0"),
      textCase(BusId(65), "65"),
      textCase(PortAddr(255), "255"),
      textCase(TolbusAccelId(0x7f), "127"),
      textCase(TolbusAccelId(0x80), "128"),
      textCase(ExtResetReason{3, "front-panel reset"},
               "Value('ReloadCause::ExtResetReason', ** {'causeId': 3, 'description': 'front-panel reset'})"),
      textCase(ExtResetReason{}, "Value('ReloadCause::ExtResetReason', ** {'causeId': 0, 'description': ''})"),
      textCase(ExtResetReason{255, "it's \\n"},
               "Value('ReloadCause::ExtResetReason', ** {'causeId': 255, 'description': 'it\\'s \\\\n'})"),
  };
  for (auto const& c : cases) {
    EXPECT_EQ(c.strep, c.want);
    EXPECT_EQ(c.streamed, c.want);
  }
}

// The re-instantiation messages of the PCI HAMs quote addresses and ids through the runtime.
TEST(NeighbourValues, RuntimeParameterTextUsesTheTypesOwnForms) {
  EXPECT_EQ(Kiv::parameterText(PciAddress{0, 4, 0, 1}).str(), "0000:04:00.1");
  EXPECT_EQ(Kiv::parameterText(PciId{0x8086, 0x1533}).str(), "8086:1533");
  EXPECT_EQ(Kiv::parameterText(BusId(200)).str(), "200");
  EXPECT_EQ(Kiv::parameterText(TolbusAccelId(9)).str(), "9");
}

TEST(NeighbourValues, EqualityComparesEveryField) {
  PciAddress const a{1, 2, 3, 4};
  PciAddress const unequalAddresses[] = {{9, 2, 3, 4}, {1, 9, 3, 4}, {1, 2, 9, 4}, {1, 2, 3, 5}};
  EXPECT_TRUE(a == (PciAddress{1, 2, 3, 4}));
  EXPECT_FALSE(a != (PciAddress{1, 2, 3, 4}));
  for (auto const& b : unequalAddresses) {
    EXPECT_TRUE(a != b) << strep(b);
    EXPECT_FALSE(a == b) << strep(b);
  }

  PciId const id{0x10ee, 0x7021};
  EXPECT_EQ(id, (PciId{0x10ee, 0x7021}));
  EXPECT_NE(id, (PciId{0x10ef, 0x7021}));
  EXPECT_NE(id, (PciId{0x10ee, 0x7022}));
  // The two halves are not interchangeable.
  EXPECT_NE(id, (PciId{0x7021, 0x10ee}));

  ExtResetReason const r{3, "watchdog"};
  EXPECT_EQ(r, (ExtResetReason{3, "watchdog"}));
  EXPECT_NE(r, (ExtResetReason{4, "watchdog"}));
  EXPECT_NE(r, (ExtResetReason{3, "Watchdog"}));
  EXPECT_NE(r, (ExtResetReason{3, ""}));
  EXPECT_EQ(ExtResetReason{}, (ExtResetReason{0, ""}));

  EXPECT_EQ(BusId(7), BusId(7));
  EXPECT_NE(BusId(7), BusId(8));
  EXPECT_EQ(PortAddr(0), PortAddr());
  EXPECT_NE(TolbusAccelId(0x7f), TolbusAccelId(0xff));
}

TEST(TolbusAccelId, CheckedRefusesIdsAbove0x7f) {
  for (unsigned v : {0u, 1u, 0x7eu, 0x7fu}) {
    EXPECT_EQ(TolbusAccelId::checked(static_cast<uint8_t>(v)).value(), v);
  }
  for (unsigned v : {0x80u, 0x81u, 0xffu}) {
    try {
      TolbusAccelId::checked(static_cast<uint8_t>(v));
      ADD_FAILURE() << "accepted " << v;
    } catch (Kiv::RangeException const& e) {
      EXPECT_STREQ(e.what(), "TolbusAccelId::value > 0x7f not allowed");
    }
  }
  // Made directly, a value is kept as given: only readers of untrusted input check.
  EXPECT_EQ(TolbusAccelId(0xff).value(), 0xff);
}

// The one-byte values through their type objects' codecs, as the attribute log carries them: the
// byte alone, in a record of variable length; a record without its byte is refused and nothing is
// read; an accelerator id above 0x7f is refused where it is read.
TEST(NeighbourValues, OneByteValuesTravelAsTheirByteThroughTheirTypeObjects) {
  struct Case {
    Kiv::KivType const* type;
    char const* name;
    std::function<void(void*)> make;  // writes the value 0x7f into a slot
  };
  Case const cases[] = {
      {BusId::_fwkType(), "Hardware::Mdio::BusId", [](void* s) { *static_cast<BusId*>(s) = BusId(0x7f); }},
      {PortAddr::_fwkType(), "Hardware::Mdio::PortAddr", [](void* s) { *static_cast<PortAddr*>(s) = PortAddr(0x7f); }},
      {TolbusAccelId::_fwkType(), "Hardware::TolbusAccelId",
       [](void* s) { *static_cast<TolbusAccelId*>(s) = TolbusAccelId(0x7f); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.type->codec(), nullptr);
    Kiv::ValueCodec const& codec = *c.type->codec();
    EXPECT_EQ(c.type->name().str(), c.name);
    EXPECT_EQ(codec.fixedLength, 0u);
    EXPECT_FALSE(codec.isText);

    Kiv::ValueSlot v(codec), back(codec), empty(codec);
    c.make(v.get());
    EXPECT_FALSE(codec.equal(v.get(), empty.get()));
    std::vector<uint8_t> bytes;
    Kiv::NboAttrLog::Encoder out(bytes);
    codec.encode(out, v.get());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x7f}));
    Kiv::NboAttrLog::In in(bytes);
    codec.decode(in, back.get());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(codec.equal(back.get(), v.get()));
    EXPECT_EQ(codec.text(back.get()).str(), "127");

    std::vector<uint8_t> const none;
    Kiv::NboAttrLog::In cut(none);
    EXPECT_THROW(codec.decode(cut, back.get()), Kiv::RangeException);
    EXPECT_EQ(cut.position(), 0u);
  }

  std::vector<uint8_t> const high{0x80};
  Kiv::NboAttrLog::In in(high);
  Kiv::ValueCodec const& accel = *TolbusAccelId::_fwkType()->codec();
  Kiv::ValueSlot slot(accel);
  EXPECT_THROW(accel.decode(in, slot.get()), Kiv::RangeException);
  EXPECT_EQ(in.position(), 0u);
}

struct DescReactor : MoxMdio::AhamDesc::Notifiee {
  explicit DescReactor(EventLog* log) : log(log) {}
  void onTolbusAccelId() override { log->add("tolbusAccelId " + strep(notifier()->tolbusAccelId())); }
  void onBusId() override { log->add("busId " + strep(notifier()->busId())); }
  void onPortAddr() override { log->add("portAddr " + strep(notifier()->portAddr())); }
  EventLog* log;
};

TEST(AhamDesc, SettersStoreCountAndNotifyOnlyChanges) {
  Kiv::Ptr<MoxMdio::AhamDesc> desc = new MoxMdio::AhamDesc("mdio0", TolbusAccelId(5), BusId(1), PortAddr(2));
  EXPECT_EQ(desc->name(), Kiv::Name("mdio0"));
  EXPECT_EQ(desc->tolbusAccelId(), TolbusAccelId(5));
  EXPECT_EQ(desc->busId(), BusId(1));
  EXPECT_EQ(desc->portAddr(), PortAddr(2));

  EventLog log;
  Kiv::Ptr<DescReactor> r = new DescReactor(&log);
  r->notifierIs(desc);
  r->isRegisteredNotifieeIs(true);

  // The slot hands over all three values in this order whenever it keeps its descriptor.
  desc->tolbusAccelIdIs(TolbusAccelId(5));
  desc->busIdIs(BusId(9));
  desc->portAddrIs(PortAddr(2));
  EXPECT_EQ(log.events, (std::vector<std::string>{"busId 9"}));
  EXPECT_EQ(desc->kivChangeCount(), 1u);

  desc->tolbusAccelIdIs(TolbusAccelId(0x7f));
  desc->portAddrIs(PortAddr(31));
  EXPECT_EQ(log.events, (std::vector<std::string>{"busId 9", "tolbusAccelId 127", "portAddr 31"}));
  EXPECT_EQ(desc->kivChangeCount(), 3u);
  EXPECT_EQ(desc->attributeString(MoxMdio::AhamDesc::kPortAddr).str(), "portAddr");
}

TEST(FpgaProgrammerConfig, MakesItsHamFromTheHamArguments) {
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar0", Fru::HamType::pci, nullptr, 0, 0x10000, "/dev/bar0");
  Kiv::Ptr<Hardware::FpgaProgrammerConfig> prog =
      new Hardware::FpgaProgrammerConfig("prog0", "prog0Ham", Fru::HamType::plain, bar, 0x8000, 0x100, "img");

  Kiv::Ptr<Fru::Ham> ham = prog->ham();
  ASSERT_TRUE(ham);
  EXPECT_EQ(ham->name(), Kiv::Name("prog0Ham"));
  EXPECT_EQ(ham->kind(), Fru::HamType::plain);
  EXPECT_EQ(ham->base(), bar);
  EXPECT_EQ(ham->offset(), 0x8000u);
  EXPECT_EQ(ham->size(), 0x100u);
  EXPECT_EQ(ham->filename(), Kiv::String8("img"));
  EXPECT_EQ(ham->parent().ptr(), prog.ptr());
  EXPECT_EQ(ham->parentAttrId(), Hardware::FpgaProgrammerConfig::kHam);
  EXPECT_EQ(prog->kivKey(), Kiv::Name("prog0"));

  // A HAM that outlives its programmer is left without a parent, not with a dangling one.
  prog = nullptr;
  EXPECT_FALSE(ham->parent());
}

TEST(NeighbourEntities, TypeObjectsCarryTheFullNames) {
  struct Case {
    Kiv::Ptr<Kiv::Entity> entity;
    char const* want;
  };
  namespace X = Hardware::XcvrController;
  Case const cases[] = {
      {new Hardware::Led::LedConfig("a"), "Hardware::Led::LedConfig"},
      {new Environment::Temperature::TempSensorConfig("a"), "Environment::Temperature::TempSensorConfig"},
      {new Environment::Temperature::TempSensorStatus("a"), "Environment::Temperature::TempSensorStatus"},
      {new Hardware::FpgaProgrammerStatus("a"), "Hardware::FpgaProgrammerStatus"},
      {new X::SfpPlusControllerConfig("a"), "Hardware::XcvrController::SfpPlusControllerConfig"},
      {new X::QsfpPlusControllerConfig("a"), "Hardware::XcvrController::QsfpPlusControllerConfig"},
      {new X::MboControllerConfig("a"), "Hardware::XcvrController::MboControllerConfig"},
      {new X::Cfp2ControllerConfig("a"), "Hardware::XcvrController::Cfp2ControllerConfig"},
      {new X::SfpPlusControllerStatus("a"), "Hardware::XcvrController::SfpPlusControllerStatus"},
      {new X::QsfpPlusControllerStatus("a"), "Hardware::XcvrController::QsfpPlusControllerStatus"},
      {new X::MboControllerStatus("a"), "Hardware::XcvrController::MboControllerStatus"},
      {new X::Cfp2ControllerStatus("a"), "Hardware::XcvrController::Cfp2ControllerStatus"},
      {new MoxMdio::AhamDesc("a", TolbusAccelId(), BusId(), PortAddr()), "MoxMdio::AhamDesc"},
      {new Hardware::FpgaProgrammerConfig("a", "h", Fru::HamType::plain, nullptr, 0, 0, ""),
       "Hardware::FpgaProgrammerConfig"},
  };
  for (auto const& c : cases) {
    ASSERT_NE(c.entity->fwkType(), nullptr) << c.want;
    EXPECT_EQ(c.entity->fwkType()->name().str(), c.want);
    EXPECT_EQ(c.entity->name(), Kiv::Name("a"));
  }
}

}  // namespace
