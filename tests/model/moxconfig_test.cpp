// The device configuration's children: re-instantiation messages, replacement of single children,
// matching by name alone, and the order in which the destructor removes everything.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <hwmox/model/device/MoxConfig.h>
#include "tests/support/EventLog.h"

using namespace Hardware::Mox;
using HwMoxTest::EventLog;

namespace {

// Records every keyed and single-child notification with the attribute's name.
struct Recorder : MoxConfig::Notifiee {
  explicit Recorder(EventLog* log) : log(log) {}
  void onHam() override { log->add("ham"); }
  // Handlers of keyed children add the child's name after the attribute; those of single children
  // have no key and log the attribute alone.
  void onLocalBusHam(Kiv::Name n) override { log->add("localBusHam " + n.str()); }
  void onSetClearGpo(Kiv::Name n) override { log->add("setClearGpo " + n.str()); }
  void onRegisterGpo(Kiv::Name n) override { log->add("registerGpo " + n.str()); }
  void onInterruptBlockBit(Kiv::Name n) override { log->add("interruptBlockBit " + n.str()); }
  void onLedBlock(Kiv::Name n) override { log->add("ledBlock " + n.str()); }
  void onFlashRate(Kiv::Name n) override { log->add("flashRate " + n.str()); }
  void onTempSensor(Kiv::Name n) override { log->add("tempSensor " + n.str()); }
  void onFpgaProgrammer(Kiv::Name n) override { log->add("fpgaProgrammer " + n.str()); }
  void onUserFpgaConfig(Kiv::Name n) override { log->add("userFpgaConfig " + n.str()); }
  void onSfpPlusConfig(Kiv::Name n) override { log->add("sfpPlusConfig " + n.str()); }
  void onQsfpPlusConfig(Kiv::Name n) override { log->add("qsfpPlusConfig " + n.str()); }
  void onMboConfig(Kiv::Name n) override { log->add("mboConfig " + n.str()); }
  void onCfp2Config(Kiv::Name n) override { log->add("cfp2Config " + n.str()); }
  void onModeControlBlock() override { log->add("modeControlBlock"); }
  void onVoltageRailBlock(Kiv::Name n) override { log->add("voltageRailBlock " + n.str()); }
  void onMicroblazeBlock() override { log->add("microblazeBlock"); }
  void onDriverConfig() override { log->add("driverConfig"); }
  void onSystemSoftReset() override { log->add("systemSoftReset"); }
  void onSystemHardReset() override { log->add("systemHardReset"); }
  void onExtResetCauseConfig() override { log->add("extResetCauseConfig"); }
  void onSatelliteHam(Kiv::Name n) override { log->add("satelliteHam " + n.str()); }
  EventLog* log;
};

class MoxConfigChildren : public ::testing::Test {
 protected:
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  EventLog log;
  // Must stay below config and log, because members are initialised in declaration order and this
  // initialiser uses both. Destruction runs the other way, so the recorder goes before the log it
  // writes to.
  Kiv::Ptr<Recorder> recorder = [this] {
    Kiv::Ptr<Recorder> r = new Recorder(&log);
    r->isRegisteredNotifieeIs(true);
    r->notifierIs(config);
    // A counted reactor would hold the configuration, and setting config to null in the
    // destruction test would then destroy nothing.
    r->isWeakReferenceIs(true);
    return r;
  }();
  // h1 and h2 differ only in name, and the messages show them as pointers: what counts for a ham
  // parameter is which object it is.
  Kiv::Ptr<Fru::Ham> h1 = new Fru::Ham("h1", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<Fru::Ham> h2 = new Fru::Ham("h2", Fru::HamType::plain, nullptr, 0, 0, "");
  Inventory::PciAddress addr{0, 3, 0, 0};
  Inventory::PciId id{0x10ee, 0x7021};

  // The middle of a re-instantiation message: which parameter, new value, current value.
  static std::string middle(std::string const& param, std::string const& wanted, std::string const& current) {
    // The wanted value comes first, then the one the member has. For bit, 3 and 4 this reads "_bit
    // has a different value of 3 than the current value of 4 not allowed".
    return " where constructor parameter attribute _" + param + " has a different value of " + wanted +
           " than the current value of " + current + " not allowed";
  }
  // Runs the call and returns the text of its refusal. A call that is accepted yields the marker
  // string, which then fails the comparison with the expected message; other exception types pass
  // through and fail the test.
  static std::string refusal(std::function<void()> const& f) {
    try {
      f();
    } catch (Kiv::NameInUseException const& e) {
      // The return type copies the text into a string, so it outlives the exception object.
      return e.what();
    }
    return "no exception";
  }
  // Takes the widest unsigned type, so offsets, sizes and bits in the table all go through the
  // same conversion.
  static std::string u(unsigned long long v) { return Kiv::valueToStrep(v).str(); }
  static std::string prefix(char const* name) {
    return "Reinstantiating the entity with name " + Kiv::valueToStrep(Kiv::Name(name)).str();
  }
};

TEST_F(MoxConfigChildren, ReinstantiationNamesTheFirstDifferingParameter) {
  Kiv::Ptr<Hardware::Led::LedConfig> led1 = new Hardware::Led::LedConfig("led1");
  Kiv::Ptr<Hardware::Led::LedConfig> led2 = new Hardware::Led::LedConfig("led2");
  config->ledBlockIs("lb", 4, led1);
  config->interruptBlockBitIs("irq", h1, 0x100, 4, 0);
  config->setClearGpoIs("g", h1, 0x40, 3);
  config->localBusHamIs("lbh", 0, 0x100, "f", "dev", "dir", addr, id, false);
  // The underlying ham is null on purpose: the last case asks for h1 and expects the null pointer
  // as the current value in the message.
  config->satelliteHamIs("sat", 0, 0x10, 1, 2, 3, nullptr);
  // A copy with only the bus altered, so the address case has a single differing field.
  Inventory::PciAddress other = addr;
  other.bus = 4;
  Inventory::PciId otherId{0x10ee, 0x7022};

  struct Case {
    char const* what;
    std::function<void()> call;
    std::string expected;
  };
  // The type is passed beside the pointer because the pointer may be null, as in the underlyingHam
  // case, and then there is no object to take a type from.
  auto ptr = [](Kiv::Entity const* e, std::type_info const& t) { return Kiv::valueToStrepOfRawPtr(e, t).str(); };
  // The cases with "before" in their label change two parameters at once and expect only the
  // earlier one in the message. With offset 5 and led2 against offset 4 and led1, the text names
  // offset and says nothing of ledConfig.
  Case const cases[] = {
      {"ledConfig", [&] { config->ledBlockIs("lb", 4, led2); },
       prefix("lb") + middle("ledConfig", ptr(led2.ptr(), typeid(Hardware::Led::LedConfig)),
                             ptr(led1.ptr(), typeid(Hardware::Led::LedConfig)))},
      {"offset before ledConfig", [&] { config->ledBlockIs("lb", 5, led2); },
       prefix("lb") + middle("offset", u(5), u(4))},
      {"bit", [&] { config->interruptBlockBitIs("irq", h1, 0x100, 3, 0); }, prefix("irq") + middle("bit", u(3), u(4))},
      {"ham before bit", [&] { config->interruptBlockBitIs("irq", h2, 0x100, 3, 0); },
       prefix("irq") + middle("ham", ptr(h2.ptr(), typeid(Fru::Ham)), ptr(h1.ptr(), typeid(Fru::Ham)))},
      {"output bit", [&] { config->setClearGpoIs("g", h1, 0x40, 4); }, prefix("g") + middle("bit", u(4), u(3))},
      {"size before filename", [&] { config->localBusHamIs("lbh", 0, 0x200, "g", "dev", "dir", addr, id, false); },
       prefix("lbh") + middle("size", u(0x200), u(0x100))},
      {"address", [&] { config->localBusHamIs("lbh", 0, 0x100, "f", "dev", "dir", other, id, false); },
       prefix("lbh") + middle("address", Inventory::valueToStrep(other).str(), Inventory::valueToStrep(addr).str())},
      {"pciId", [&] { config->localBusHamIs("lbh", 0, 0x100, "f", "dev", "dir", addr, otherId, false); },
       prefix("lbh") + middle("pciId", Inventory::valueToStrep(otherId).str(), Inventory::valueToStrep(id).str())},
      {"underlyingHam", [&] { config->satelliteHamIs("sat", 0, 0x10, 1, 2, 3, h1); },
       prefix("sat") + middle("underlyingHam", ptr(h1.ptr(), typeid(Fru::Ham)), ptr(nullptr, typeid(Fru::Ham)))},
  };
  // Read after the members are made, so that only the refused calls lie between this value and the
  // check.
  uint32_t const changes = config->kivChangeCount();
  for (auto const& c : cases) EXPECT_EQ(refusal(c.call), c.expected) << c.what;
  EXPECT_EQ(config->kivChangeCount(), changes);
  // The refused calls asked for bit 3; the member still has the 4 it was made with.
  EXPECT_EQ(config->interruptBlockBit("irq")->bit(), 4);
  // Equal arguments, both references null included, return the member.
  EXPECT_EQ(config->satelliteHamIs("sat", 0, 0x10, 1, 2, 3, nullptr).ptr(), config->satelliteHam("sat").ptr());
}

TEST_F(MoxConfigChildren, FpgaProgrammerMatchesByNameAlone) {
  auto first = config->fpgaProgrammerIs("fp", "hamA", Fru::HamType::plain, h1, 0x10, 0x20, "a");
  // Drops the event of the first creation, so that the empty log below speaks for the second call
  // alone.
  log.clear();
  uint32_t const changes = config->kivChangeCount();
  // Every argument except the name differs from the first call, yet the first object comes back
  // and nothing is thrown.
  auto again = config->fpgaProgrammerIs("fp", "hamB", Fru::HamType::pci, h2, 0x30, 0x40, "b");
  EXPECT_EQ(again.ptr(), first.ptr());
  // The second call still counts as one change, although the recorder is told nothing.
  EXPECT_EQ(config->kivChangeCount(), changes + 1);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(MoxConfigChildren, SingleChildrenAreReplacedNeverRefused) {
  auto ham = config->hamIs("pci", 0, 0x1000, "res0", "dev", "dir", addr, id, false);
  EXPECT_EQ(ham->parentAttrId(), 258);
  EXPECT_EQ(config->hamIs("pci", 0, 0x1000, "res0", "dev", "dir", addr, id, false).ptr(), ham.ptr());
  // Only the last argument differs from the call above. That is enough to replace the child, where
  // a keyed child would refuse.
  auto replaced = config->hamIs("pci", 0, 0x1000, "res0", "dev", "dir", addr, id, true);
  // The comparison is meaningful because ham still holds the old object, so its address cannot be
  // reused for the new one.
  EXPECT_NE(replaced.ptr(), ham.ptr());
  // The replaced child lives on through the test's reference, but it no longer names the
  // configuration as its parent.
  EXPECT_FALSE(ham->parent());

  // The reset type is an argument of its own, not fixed by the attribute: the soft reset child
  // accepts the hard type and reports it back.
  auto soft = config->systemSoftResetIs("sr", h1, 0x10, SystemReset::ResetType::hard);
  EXPECT_EQ(soft->resetType(), SystemReset::ResetType::hard);
  EXPECT_NE(config->systemSoftResetIs("sr", h1, 0x10, SystemReset::ResetType::soft).ptr(), soft.ptr());

  auto drv = config->driverConfigIs("drv", true, 1, false, 2, false, false, 3, 4, false, 5, false, false, 6, true,
                                    NmiHandlerType::pchGpio, 7);
  // State added after construction. The next call shows that it takes no part in the comparison,
  // since equal constructor arguments still return this object.
  drv->interruptMaskIs(1, 2);
  EXPECT_EQ(config
                ->driverConfigIs("drv", true, 1, false, 2, false, false, 3, 4, false, 5, false, false, 6, true,
                                 NmiHandlerType::pchGpio, 7)
                .ptr(),
            drv.ptr());
  // Differs from the calls above in the last argument only, 8 instead of 7.
  auto drv2 = config->driverConfigIs("drv", true, 1, false, 2, false, false, 3, 4, false, 5, false, false, 6, true,
                                     NmiHandlerType::pchGpio, 8);
  EXPECT_NE(drv2.ptr(), drv.ptr());
  // The replacement starts with an empty map: key 1, set to 2 on the old object, reads as 0 here.
  EXPECT_EQ(drv2->interruptMask(1), 0u);

  auto ext = config->extResetCauseConfigIs("ext", 0x20);
  EXPECT_NE(config->extResetCauseConfigIs("ext", 0x24).ptr(), ext.ptr());
}

TEST_F(MoxConfigChildren, DestructionRemovesChildrenInAttributeOrder) {
  // Created first but expected fourth below, so the expected list cannot be met by removal in
  // creation order. The reference is kept because mboConfigIs needs it and the last check reads
  // it.
  Kiv::Ptr<Fru::Gpo> reset = config->registerGpoIs("rg", h1, 0, 1);
  config->hamIs("pci", 0, 0x1000, "res0", "dev", "dir", addr, id, false);
  config->localBusHamIs("lbh", 0, 0x100, "f", "dev", "dir", addr, id, false);
  config->setClearGpoIs("sg", h1, 0, 1);
  config->interruptBlockBitIs("irq", h1, 0, 1, 0);
  config->ledBlockIs("lb", 0, nullptr);
  config->flashRateIs("fr", 0);
  config->tempSensorIs("ts", 0, nullptr);
  config->fpgaProgrammerIs("fp", "h", Fru::HamType::plain, nullptr, 0, 0, "");
  config->userFpgaConfigIs("uf", 0, 0, 1.0);
  config->sfpPlusConfigIs("sfp", 0);
  config->qsfpPlusConfigIs("qsfp", 0);
  config->mboConfigIs("mbo", 0, reset);
  config->cfp2ConfigIs("cfp2", 0);
  config->modeControlBlockIs("mc");
  config->voltageRailBlockIs("vr");
  config->microblazeBlockIs("mb", 1, 2, 3);
  config->driverConfigIs("drv", true, 1, false, 2, false, false, 3, 4, false, 5, false, false, 6, true,
                         NmiHandlerType::pchGpio, 7);
  config->systemSoftResetIs("soft", h1, 0, SystemReset::ResetType::soft);
  config->systemHardResetIs("hard", h1, 0, SystemReset::ResetType::hard);
  config->extResetCauseConfigIs("ext", 0);
  config->satelliteHamIs("sat", 0, 0, 0, 0, 0, nullptr);
  // The creations above were logged too; from here on the log holds only what the destructor
  // tells.
  log.clear();
  // Drops the last reference, as the recorder is weak, so the destructor runs inside this
  // statement and the log is complete on the next line.
  config = nullptr;
  // One line for each child made above, single children without a key. The order is that of the
  // attributes and mixes single and keyed children.
  EXPECT_EQ(log.events, (std::vector<std::string>{"ham",
                                                  "localBusHam lbh",
                                                  "setClearGpo sg",
                                                  "registerGpo rg",
                                                  "interruptBlockBit irq",
                                                  "ledBlock lb",
                                                  "flashRate fr",
                                                  "tempSensor ts",
                                                  "fpgaProgrammer fp",
                                                  "userFpgaConfig uf",
                                                  "sfpPlusConfig sfp",
                                                  "qsfpPlusConfig qsfp",
                                                  "mboConfig mbo",
                                                  "cfp2Config cfp2",
                                                  "modeControlBlock",
                                                  "voltageRailBlock vr",
                                                  "microblazeBlock",
                                                  "driverConfig",
                                                  "systemSoftReset",
                                                  "systemHardReset",
                                                  "extResetCauseConfig",
                                                  "satelliteHam sat"}));
  // The output outlives its configuration through the test's reference and must not go on naming a
  // parent that is gone.
  EXPECT_FALSE(reset->parent());
}

TEST_F(MoxConfigChildren, VoltageRailBlockComparesNothing) {
  auto v = config->voltageRailBlockIs("vr");
  // Gives the block a value that a freshly made one need not have. The next call returns the same
  // object, so this value neither blocks the call nor causes a replacement.
  v->regOffsetIs(5);
  EXPECT_EQ(config->voltageRailBlockIs("vr").ptr(), v.ptr());
  EXPECT_EQ(v->parentAttrId(), 274);
}

}  // namespace
