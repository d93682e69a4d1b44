// The outside configurations the blocks name (an LED's, a temperature sensor's, a transceiver
// controller's) on the log: they get an entity id there, the peer makes them by their type's name,
// and the mirror's reference names the mirrored entity.
#include <gtest/gtest.h>

#include <hwmox/model/HwMox.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"
#include "tests/support/WireBytes.h"

namespace {

using namespace Hardware::Mox;
using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Ptr;
using Kiv::StreamAdapter;
namespace Ctl = Hardware::XcvrController;

class Outside : public ::testing::Test {
 public:
  void SetUp() override { std::tie(a, b) = AttrLogConnection::socketPair(); }
  void pump() {
    KivTest::pump(*a, *b);
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  }
  // The entity a mirror refers to: of class T, not the source's own, with the source's name.
  template <class T, class R>
  void expectMirrored(R const& ref, T const& source) {
    ASSERT_TRUE(ref);
    EXPECT_EQ(typeid(*ref), typeid(T));
    EXPECT_NE(static_cast<void const*>(ref.ptr()), static_cast<void const*>(&source));
    EXPECT_EQ(ref->name().str(), source.name().str());
    EXPECT_TRUE(ref->kivNboAttrLogSa(b->out())) << "the mirror's entity is bound to the log";
  }
  Ptr<AttrLogConnection> a, b;
};

// A constructor argument naming an outside configuration announces it first, with its own orphan
// record, on the log of the block that names it.
TEST_F(Outside, ABlockNamingAnOutsideConfigurationAnnouncesItAndTheMirrorNamesItsCopy) {
  Ptr<Hardware::Led::LedConfig> led = new Hardware::Led::LedConfig("front");
  Ptr<Environment::Temperature::TempSensorConfig> sensor = new Environment::Temperature::TempSensorConfig("inlet");
  Ptr<LedBlock> block = new LedBlock("led", 0x20, led);
  block->blueLedOffsetIs(3);
  Ptr<MoxTempSensorConfig> temp = new MoxTempSensorConfig("temp", 0x30, sensor);
  temp->offsetIs(Units::Celsius(1.5));
  a->mount(block);
  a->mount(temp);
  pump();
  ASSERT_TRUE(led->kivNboAttrLogSa(a->out()));
  Ptr<LedBlock> mb = mirrorOf<LedBlock>(*b, "led");
  Ptr<MoxTempSensorConfig> mt = mirrorOf<MoxTempSensorConfig>(*b, "temp");
  ASSERT_TRUE(mb && mt);
  expectMirrored(mb->ledConfig(), *led);
  expectMirrored(mt->tempSensorEnvConfig(), *sensor);
  EXPECT_EQ(mb->blueLedOffset(), 3u);
  EXPECT_EQ(mt->offset(), Units::Celsius(1.5));
  // A second block naming the same configuration names the same copy; nothing is announced twice.
  uint64_t const orphans = b->orphans().size();
  Ptr<LedBlock> other = new LedBlock("led2", 0x24, led);
  a->mount(other);
  pump();
  ASSERT_TRUE(mirrorOf<LedBlock>(*b, "led2"));
  EXPECT_EQ(mirrorOf<LedBlock>(*b, "led2")->ledConfig(), mb->ledConfig());
  EXPECT_EQ(b->orphans().size(), orphans + 1);
  // ledConfig set later stays off the log: the mirror keeps the one the block was made with.
  block->ledConfigIs(new Hardware::Led::LedConfig("rear"));
  pump();
  EXPECT_EQ(mb->ledConfig()->name().str(), "front");
}

// controllerConfig, a reference, goes once its controller is on the log: mounted before the slot,
// or after it (the record waits, whole, until then). The mirror's reference names the copy.
template <class Slot, class Controller>
void slotCase(Outside& t, bool controllerFirst) {
  Ptr<AttrLogConnection> const& a = t.a;
  Ptr<AttrLogConnection> const& b = t.b;
  SCOPED_TRACE(typeid(Slot).name());
  Ptr<Controller> ctl = new Controller(std::string("ctl-") + typeid(Slot).name());
  Ptr<Slot> slot;
  if constexpr (std::is_same_v<Slot, MboConfig>) {
    slot = new Slot("mbo", 0x62, nullptr);
  } else {
    slot = new Slot(std::string("slot-") + typeid(Slot).name(), 0x60);
  }
  slot->controllerConfigIs(ctl);
  if (controllerFirst) a->mount(ctl);
  a->mount(slot);
  t.pump();
  Ptr<Slot> m = mirrorOf<Slot>(*b, slot->name().str());
  ASSERT_TRUE(m);
  if (!controllerFirst) {
    EXPECT_FALSE(m->controllerConfig());
    a->mount(ctl);
    t.pump();
  }
  t.expectMirrored(m->controllerConfig(), *ctl);
  // Changed and cleared: followed.
  Ptr<Controller> second = new Controller("second");
  a->mount(second);
  slot->controllerConfigIs(second);
  t.pump();
  t.expectMirrored(m->controllerConfig(), *second);
  slot->controllerConfigIs(nullptr);
  t.pump();
  EXPECT_FALSE(m->controllerConfig());
}

TEST_F(Outside, EachSlotsControllerConfigurationIsMirroredAsTheCopyOfItsController) {
  slotCase<SfpPlusConfig, Ctl::SfpPlusControllerConfig>(*this, true);
  slotCase<QsfpPlusConfig, Ctl::QsfpPlusControllerConfig>(*this, false);
  slotCase<MboConfig, Ctl::MboControllerConfig>(*this, true);
  slotCase<Cfp2Config, Ctl::Cfp2ControllerConfig>(*this, false);
}

// As members of a device: the member records carry the same ids, and the mirrored device's members
// name the copies.
TEST_F(Outside, ADevicesMembersNameTheCopiesOfTheOutsideConfigurations) {
  Ptr<Config> config = new Config("config");
  Ptr<MoxConfig> d = config->moxConfigIs("mox0", nullptr);
  Ptr<Hardware::Led::LedConfig> led = new Hardware::Led::LedConfig("front");
  Ptr<Environment::Temperature::TempSensorConfig> sensor = new Environment::Temperature::TempSensorConfig("inlet");
  Ptr<Ctl::MboControllerConfig> ctl = new Ctl::MboControllerConfig("mboCtl");
  d->ledBlockIs("led0", 0x10, led);
  d->tempSensorIs("temp0", 0x20, sensor);
  d->mboConfigIs("mbo0", 0x30, nullptr)->controllerConfigIs(ctl);
  a->mount(ctl);
  a->mount(config);
  pump();
  Ptr<Config> mirror;
  for (auto const& e : b->orphans()) {
    if (auto* c = dynamic_cast<Config*>(e.ptr())) mirror = c;
  }
  ASSERT_TRUE(mirror && mirror->moxConfig("mox0"));
  Ptr<MoxConfig> md = mirror->moxConfig("mox0");
  ASSERT_TRUE(md->ledBlock("led0") && md->tempSensor("temp0") && md->mboConfig("mbo0"));
  expectMirrored(md->ledBlock("led0")->ledConfig(), *led);
  expectMirrored(md->tempSensor("temp0")->tempSensorEnvConfig(), *sensor);
  expectMirrored(md->mboConfig("mbo0")->controllerConfig(), *ctl);
  // A member added later that names a configuration new to the log announces it first.
  Ptr<Hardware::Led::LedConfig> rear = new Hardware::Led::LedConfig("rear");
  d->ledBlockIs("led1", 0x14, rear);
  pump();
  ASSERT_TRUE(md->ledBlock("led1"));
  expectMirrored(md->ledBlock("led1")->ledConfig(), *rear);
}

// ---- a peer's records that name an outside entity of the wrong type ---------------------------

using WireTest::be;

TEST_F(Outside, ARecordNamingAnOutsideEntityOfTheWrongTypeIsRefusedAndChangesNothing) {
  Ptr<Ctl::SfpPlusControllerConfig> sfpCtl = new Ctl::SfpPlusControllerConfig("sfpCtl");
  Ptr<Ctl::QsfpPlusControllerConfig> qsfpCtl = new Ctl::QsfpPlusControllerConfig("qsfpCtl");
  Ptr<Hardware::Led::LedConfig> led = new Hardware::Led::LedConfig("front");
  Ptr<SfpPlusConfig> sfp = new SfpPlusConfig("sfp", 1);
  sfp->controllerConfigIs(sfpCtl);
  for (Ptr<Kiv::Entity> e : std::initializer_list<Ptr<Kiv::Entity>>{sfpCtl, qsfpCtl, led, sfp}) a->mount(e);
  pump();
  Ptr<SfpPlusConfig> m = mirrorOf<SfpPlusConfig>(*b, "sfp");
  ASSERT_TRUE(m);
  Ptr<Kiv::StreamAdapter> const mqsfpCtl = mirrorOf<Kiv::Entity>(*b, "qsfpCtl")->kivNboAttrLogSa(b->out());
  Ptr<Kiv::StreamAdapter> const mled = mirrorOf<Kiv::Entity>(*b, "front")->kivNboAttrLogSa(b->out());
  ASSERT_TRUE(mqsfpCtl && mled);
  Ptr<Kiv::Entity> const before = m->controllerConfig();
  auto sa = m->kivNboAttrLogSa(b->out());
  for (Ptr<Kiv::StreamAdapter> const& wrong : {mqsfpCtl, mled}) {
    std::vector<uint8_t> const payload = be(wrong->entityId(), 8);
    b->in()->kivRecordIs(payload.data(), payload.size());
    EXPECT_THROW(sa->handleAttrDeserialization(386, 0, uint32_t(payload.size()), nullptr), Kiv::Exception);
    EXPECT_FALSE(sa->flag(StreamAdapter::kActive));
    EXPECT_EQ(m->controllerConfig(), before);
  }
  // The mirror goes on: a block naming the LED configuration resolves it.
  Ptr<LedBlock> block = new LedBlock("led", 0x20, led);
  a->mount(block);
  pump();
  ASSERT_TRUE(mirrorOf<LedBlock>(*b, "led"));
  EXPECT_EQ(mirrorOf<LedBlock>(*b, "led")->ledConfig()->name().str(), "front");
}

}  // namespace
