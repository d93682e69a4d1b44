// Transceiver slot configurations: the one reactor list shared with the subtypes, the MDIO
// descriptor child of a CFP2 slot, the constructor parameters and attribute names.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>

#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using Hardware::Mox::Cfp2Config;
using Hardware::Mox::InterruptBlockBit;
using Hardware::Mox::MboConfig;
using Hardware::Mox::MoxXcvrConfig;
using Hardware::Mox::QsfpPlusConfig;
using Hardware::Mox::SfpPlusConfig;
using HwMoxTest::EventLog;
namespace Xcvr = Hardware::XcvrController;

namespace {

// Tests transceiver slots by linking reactors of the base interface and of the slot's own
// interface to the same entity and comparing one shared, tagged log. Typed tests run the common
// rules over four slot types, with the Slot traits hiding the differences in construction and
// attribute ids. Further tests cover which reactors a slot accepts, attribute names,
// re-instantiation of an MBO slot and the MDIO descriptor of a CFP2 slot. Where counts are
// compared, they are running totals since the entity was made.
Kiv::Ptr<InterruptBlockBit> newBit(char const* name) { return new InterruptBlockBit(name, nullptr, 0x100, 3, 0); }
Kiv::Ptr<Hardware::RegisterGpo> newGpo(char const* name) { return new Hardware::RegisterGpo(name, nullptr, 0x200, 1); }

// A reactor of the base interface only.
struct BaseReactor : MoxXcvrConfig::Notifiee {
  // The tag goes in front of each entry, so several reactors can share one log and their relative
  // order stays visible.
  BaseReactor(EventLog* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void onInterruptBlockBit() override { log->add(tag + ".interruptBlockBit"); }
  void onPortLogicEnable() override { log->add(tag + ".portLogicEnable"); }
  void onNotificationException(Kiv::AttributeId id) override { log->add(tag + ".exception " + std::to_string(id)); }
  EventLog* log;
  std::string tag;
};

// A reactor of the slot's own interface; throws from onControllerConfig when asked to.
template <class Slot>
struct SlotReactor : Slot::Notifiee {
  SlotReactor(EventLog* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void onInterruptBlockBit() override { log->add(tag + ".interruptBlockBit"); }
  void onPortLogicEnable() override { log->add(tag + ".portLogicEnable"); }
  void onControllerConfig() override {
    log->add(tag + ".controllerConfig");
    // Logged first, so a failing call still leaves its own entry ahead of the exception entry.
    if (fail) throw std::runtime_error("refused");
  }
  void onNotificationException(Kiv::AttributeId id) override { log->add(tag + ".exception " + std::to_string(id)); }
  EventLog* log;
  std::string tag;
  bool fail = false;
};

// How each slot type is made, with its controller configuration type and controllerConfig id.
template <class S, class C, Kiv::AttributeId kId>
struct Slot {
  using Type = S;
  using Controller = C;
  // The id differs by type: MboConfig has its reset at 386, which moves controllerConfig to 387.
  static constexpr Kiv::AttributeId kControllerConfigId = kId;
  static Kiv::Ptr<S> make(char const* name) {
    // Must be a compile-time branch: MboConfig takes a third constructor argument, and the
    // discarded branch is not instantiated, so neither constructor form has to exist for the other
    // types.
    if constexpr (std::is_same_v<S, MboConfig>) {
      return new MboConfig(name, 0x40, nullptr);
    } else {
      return new S(name, 0x40);
    }
  }
};
using SlotTypes = ::testing::Types<
    Slot<SfpPlusConfig, Xcvr::SfpPlusControllerConfig, 386>, Slot<QsfpPlusConfig, Xcvr::QsfpPlusControllerConfig, 386>,
    Slot<MboConfig, Xcvr::MboControllerConfig, 387>, Slot<Cfp2Config, Xcvr::Cfp2ControllerConfig, 386>>;

// Empty, because members of a dependent base would need this-> in every typed test; the tests
// build their slot from the traits instead.
template <class T>
class SlotTest : public ::testing::Test {};
TYPED_TEST_SUITE(SlotTest, SlotTypes);

// Every reactor hears the base's attributes; only the slot's own reactors hear controllerConfig,
// and a failing one is reported with the slot's own id while the next is still called.
TYPED_TEST(SlotTest, OwnAttributesReachOnlyTheSlotsReactors) {
  using S = typename TypeParam::Type;
  EventLog log;
  Kiv::Ptr<S> slot = TypeParam::make("slot");
  auto first = HwMoxTest::linkReactor<SlotReactor<S>>(slot, &log, "first");
  // Linked between the two slot reactors, so a walk along the list has to step over it to reach
  // the last one when controllerConfig changes.
  auto plain = HwMoxTest::linkReactor<BaseReactor>(slot, &log, "plain");
  auto last = HwMoxTest::linkReactor<SlotReactor<S>>(slot, &log, "last");
  // Affects onControllerConfig alone; the two base attributes below are told without exceptions.
  first->fail = true;

  slot->interruptBlockBitIs(newBit("irq"));
  slot->portLogicEnableIs(newGpo("ple"));
  Kiv::Ptr<typename TypeParam::Controller> controller = new typename TypeParam::Controller("ctl");
  slot->controllerConfigIs(controller);
  std::string const id = std::to_string(TypeParam::kControllerConfigId);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"first.interruptBlockBit", "plain.interruptBlockBit", "last.interruptBlockBit",
                                      "first.portLogicEnable", "plain.portLogicEnable", "last.portLogicEnable",
                                      "first.controllerConfig", "first.exception " + id, "last.controllerConfig"}));
  // The new reference stays in place although the first reactor threw.
  EXPECT_EQ(slot->controllerConfig().ptr(), controller.ptr());
  // One for each of the three setters; neither the number of reactors nor the exception adds to
  // it.
  EXPECT_EQ(slot->kivChangeCount(), 3u);

  // The reference already held: nothing counted, nobody told.
  log.clear();
  slot->interruptBlockBitIs(slot->interruptBlockBit());
  slot->portLogicEnableIs(slot->portLogicEnable());
  slot->controllerConfigIs(controller);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(slot->kivChangeCount(), 3u);

  // Null is an ordinary change, and the slot's reference kept the controller alive.
  EXPECT_EQ(controller->references(), 2u);
  // References drop from 2, the test's own and the slot's, to 1, which shows that the slot
  // released its share.
  slot->controllerConfigIs(nullptr);
  EXPECT_EQ(controller->references(), 1u);
  EXPECT_EQ(slot->kivChangeCount(), 4u);

  EXPECT_EQ(slot->attributeString(TypeParam::kControllerConfigId), Kiv::String8("controllerConfig"));
  EXPECT_EQ(slot->attributeString(258), Kiv::String8("offset"));
  EXPECT_EQ(slot->attributeString(260), Kiv::String8("portLogicEnable"));
  // The highest id used by these slot types is 387, so 388 has no name and gives an empty string.
  EXPECT_EQ(slot->attributeString(388), Kiv::String8(""));
  EXPECT_EQ(slot->fwkType()->base(), MoxXcvrConfig::_fwkType());
}

TEST(XcvrReactors, ASlotReactorListensOnlyToItsOwnSlotType) {
  EventLog log;
  Kiv::Ptr<QsfpPlusConfig> qsfp = new QsfpPlusConfig("q", 0);
  Kiv::Ptr<SfpPlusConfig> sfp = new SfpPlusConfig("s", 0);
  // A reactor for SFP+ slots offered to a QSFP+ slot is turned away without an exception: its
  // notifier stays null and the slot counts no reactor. The same reactor can still be linked to a
  // matching slot afterwards.
  auto r = HwMoxTest::linkReactor<SlotReactor<SfpPlusConfig>>(qsfp, &log, "r");
  EXPECT_FALSE(r->notifier());
  EXPECT_EQ(qsfp->kivNotifieeCount(), 0u);
  r->notifierIs(sfp);
  EXPECT_EQ(r->notifier().ptr(), sfp.ptr());
  EXPECT_EQ(sfp->kivNotifieeCount(), 1u);
  r->notifierIs(nullptr);
}

TEST(XcvrAttributes, NamesAndTypes) {
  Kiv::Ptr<MoxXcvrConfig> base = new MoxXcvrConfig("b", 7);
  Kiv::Ptr<MboConfig> mbo = new MboConfig("m", 7, nullptr);
  Kiv::Ptr<Cfp2Config> cfp2 = new Cfp2Config("c", 7);
  struct Case {
    // Not owned: the three pointers above keep the entities alive while the table is in use.
    Kiv::Entity const* entity;
    Kiv::AttributeId id;
    char const* name;
  };
  // The base uses 258 to 260 and the subtypes start at 386, so an id has meaning only together
  // with its type: 386 is reset on the MBO slot, controllerConfig on the CFP2 slot and nothing on
  // the base.
  Case const cases[] = {
      {base.ptr(), 258, "offset"},
      {base.ptr(), 259, "interruptBlockBit"},
      {base.ptr(), 260, "portLogicEnable"},
      {base.ptr(), 386, ""},
      {mbo.ptr(), 386, "reset"},
      {mbo.ptr(), 387, "controllerConfig"},
      {mbo.ptr(), 259, "interruptBlockBit"},
      {cfp2.ptr(), 386, "controllerConfig"},
      {cfp2.ptr(), 387, "mdioAhamDesc"},
      {cfp2.ptr(), 261, ""},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(c.entity->attributeString(c.id), Kiv::String8(c.name)) << c.entity->name() << " " << c.id;
  }
  EXPECT_EQ(base->fwkType()->name(), Kiv::String8("Hardware::Mox::MoxXcvrConfig"));
  EXPECT_EQ(mbo->fwkType()->name(), Kiv::String8("Hardware::Mox::MboConfig"));
  EXPECT_EQ(cfp2->fwkType()->name(), Kiv::String8("Hardware::Mox::Cfp2Config"));
  EXPECT_EQ(base->offset(), 7u);
  // The optional references start as null, so code that uses a fresh slot has to expect that.
  EXPECT_FALSE(base->interruptBlockBit());
  EXPECT_FALSE(base->portLogicEnable());
  EXPECT_TRUE(base->kivHasAttrLogInterface());
}

// The parent's re-instantiation compares the MBO slot's offset, then its reset by identity.
TEST(XcvrReinstantiation, MboComparesOffsetThenReset) {
  Kiv::Ptr<Fru::Gpo> reset = new Fru::Gpo("rst");
  Kiv::Ptr<Fru::Gpo> other = new Fru::Gpo("other");
  Kiv::Ptr<MboConfig> mbo = new MboConfig("m", 4, reset);
  // Builds the whole message, with the requested value before the held one, so the comparison
  // below is exact.
  auto text = [](char const* param, Kiv::String8 const& wanted, Kiv::String8 const& held) {
    return "Reinstantiating the entity with name " + Kiv::valueToStrep(Kiv::Name("m")).str() +
           " where constructor parameter attribute _" + param + " has a different value of " + wanted.str() +
           " than the current value of " + held.str() + " not allowed";
  };
  // The reset is printed as a raw pointer with its type, so two outputs give different texts and
  // null can be printed too.
  auto gpoText = [](Fru::Gpo const* g) { return Kiv::valueToStrepOfRawPtr(g, typeid(Fru::Gpo)); };
  struct Case {
    uint32_t offset;
    Kiv::Ptr<Fru::Gpo> reset;
    std::string error;  // empty: accepted
  };
  // The row with both values changed reports the offset alone, which shows that it is compared
  // first. A null reset against a held one is a difference like any other.
  Case const cases[] = {
      {4, reset, ""},
      {5, reset, text("offset", Kiv::valueToStrep(5ull), Kiv::valueToStrep(4ull))},
      {5, other, text("offset", Kiv::valueToStrep(5ull), Kiv::valueToStrep(4ull))},
      {4, other, text("reset", gpoText(other.ptr()), gpoText(reset.ptr()))},
      {4, nullptr, text("reset", gpoText(nullptr), gpoText(reset.ptr()))},
  };
  for (Case const& c : cases) {
    std::string got;
    try {
      Kiv::checkReinstantiation(*mbo, "m", c.offset, c.reset);
    } catch (Kiv::NameInUseException const& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.error);
  }
  // The check compares and throws but leaves the slot's reset as it was.
  EXPECT_EQ(mbo->reset().ptr(), reset.ptr());

  Kiv::Ptr<MboConfig> none = new MboConfig("n", 4, nullptr);
  // Null given and null held count as the same argument.
  EXPECT_NO_THROW(Kiv::checkReinstantiation(*none, "n", 4u, Kiv::Ptr<Fru::Gpo>()));
}

struct Cfp2Reactor : Cfp2Config::Notifiee {
  explicit Cfp2Reactor(EventLog* log) : log(log) {}
  // Looks at the slot during the call, so "held" or "none" tells whether the child was already in
  // place or already gone when the reactor was told.
  void onMdioAhamDesc() override {
    log->add(std::string("mdioAhamDesc ") + (notifier()->mdioAhamDesc() ? "held" : "none"));
  }
  void onNotificationException(Kiv::AttributeId id) override { log->add("exception " + std::to_string(id)); }
  EventLog* log;
};

class MdioAhamDesc : public ::testing::Test {
 protected:
  static constexpr Hardware::TolbusAccelId kAccel{5};
  static constexpr Hardware::Mdio::BusId kBus{2};
  static constexpr Hardware::Mdio::PortAddr kPort{9};
  // The slot and the log come before the reactors, whose initializers use both.
  Kiv::Ptr<Cfp2Config> slot = new Cfp2Config("cfp2", 0x80);
  EventLog log;
  Kiv::Ptr<Cfp2Reactor> reactor = attach();
  // A plain reactor on the same list must be passed over without a call or a report.
  Kiv::Ptr<BaseReactor> plain = HwMoxTest::linkReactor<BaseReactor>(slot, &log, "plain");

  // The link must not keep the slot alive, or the destruction test could not destroy it by
  // releasing its own pointer.
  Kiv::Ptr<Cfp2Reactor> attach() { return HwMoxTest::linkWeakReactor<Cfp2Reactor>(slot, &log); }
  // Takes plain numbers, so callers can compare the three wrapped types without naming them.
  static void expectValues(MoxMdio::AhamDesc const& d, uint8_t accel, uint8_t bus, uint8_t port) {
    EXPECT_EQ(d.tolbusAccelId().value(), accel);
    EXPECT_EQ(d.busId().value(), bus);
    EXPECT_EQ(d.portAddr().value(), port);
  }
};

TEST_F(MdioAhamDesc, CreatedThenKeptByNameWithTheNewValues) {
  Kiv::Ptr<MoxMdio::AhamDesc> d = slot->mdioAhamDescIs("mdio", kAccel, kBus, kPort);
  EXPECT_EQ(d->parent().ptr(), slot.ptr());
  EXPECT_EQ(d->parentAttrId(), 387);
  EXPECT_EQ(slot->mdioAhamDesc().ptr(), d.ptr());
  EXPECT_EQ(slot->kivChangeCount(), 1u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"mdioAhamDesc held"}));
  expectValues(*d, 5, 2, 9);

  // Same name, other values: the same child takes them through its setters, untold on the slot.
  log.clear();
  // The accelerator goes from 5 to 6 and the bus from 2 to 3 while the port stays 9, so the child
  // counts two changes. The slot counts one for the call itself, though it keeps the same child.
  EXPECT_EQ(slot->mdioAhamDescIs("mdio", Hardware::TolbusAccelId(6), Hardware::Mdio::BusId(3), kPort).ptr(), d.ptr());
  EXPECT_EQ(slot->kivChangeCount(), 2u);
  EXPECT_EQ(d->kivChangeCount(), 2u);  // two of the three values changed
  EXPECT_TRUE(log.events.empty());
  expectValues(*d, 6, 3, 9);
}

TEST_F(MdioAhamDesc, AnotherNameReplacesTheChildAfterHandingItTheValues) {
  Kiv::Ptr<MoxMdio::AhamDesc> old = slot->mdioAhamDescIs("mdio", kAccel, kBus, kPort);
  log.clear();
  Kiv::Ptr<MoxMdio::AhamDesc> fresh =
      slot->mdioAhamDescIs("mdio2", Hardware::TolbusAccelId(7), Hardware::Mdio::BusId(1), Hardware::Mdio::PortAddr(4));
  EXPECT_NE(fresh.ptr(), old.ptr());
  EXPECT_FALSE(old->parent());
  // The old child has the new values as well, since they are passed to its setters before the name
  // decides on a replacement. Code that still holds the old child will see them change.
  expectValues(*old, 7, 1, 4);
  EXPECT_EQ(fresh->parent().ptr(), slot.ptr());
  EXPECT_EQ(fresh->parentAttrId(), 387);
  expectValues(*fresh, 7, 1, 4);
  // One for the creation and two for the replacement, which is nevertheless told just once.
  EXPECT_EQ(slot->kivChangeCount(), 3u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"mdioAhamDesc held"}));
  EXPECT_EQ(old->references(), 1u);  // the slot let go of it
}

TEST_F(MdioAhamDesc, Delete) {
  EXPECT_FALSE(slot->mdioAhamDescDel());
  EXPECT_EQ(slot->kivChangeCount(), 0u);
  EXPECT_TRUE(log.events.empty());

  Kiv::Ptr<MoxMdio::AhamDesc> d = slot->mdioAhamDescIs("mdio", kAccel, kBus, kPort);
  log.clear();
  EXPECT_EQ(slot->mdioAhamDescDel().ptr(), d.ptr());
  EXPECT_FALSE(d->parent());
  EXPECT_FALSE(slot->mdioAhamDesc());
  // Creation and deletion count one each; the earlier deletion with no child present counted
  // nothing.
  EXPECT_EQ(slot->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"mdioAhamDesc none"}));
}

TEST_F(MdioAhamDesc, DestructionRemovesTheChildBeforeTheReactorsAreUnlinked) {
  Kiv::Ptr<MoxMdio::AhamDesc> d = slot->mdioAhamDescIs("mdio", kAccel, kBus, kPort);
  Kiv::Ptr<InterruptBlockBit> bit = newBit("irq");
  slot->interruptBlockBitIs(bit);
  // Releasing slot below destroys it only if that was the last reference, so plain is let go first
  // and just the weakly linked reactor remains.
  plain = nullptr;
  log.clear();
  slot = nullptr;
  // The entry shows both halves of the order: the child was already out of the slot when the
  // handler ran, and the reactor was still linked to hear about it.
  EXPECT_EQ(log.events, (std::vector<std::string>{"mdioAhamDesc none"}));
  EXPECT_FALSE(d->parent());
  EXPECT_EQ(d->references(), 1u);
  // The slot also gave back its reference to the interrupt bit, leaving the one held by this test.
  EXPECT_EQ(bit->references(), 1u);
  // Once the slot is gone, the surviving reactor's notifier must be null and not point at the
  // destroyed entity.
  EXPECT_FALSE(reactor->notifier());
}

}  // namespace
