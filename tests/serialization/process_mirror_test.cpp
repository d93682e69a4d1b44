// Two processes, one socketpair: a tree of every block type is mounted, every attribute and
// collection is changed after the mount, and the second process's mirror reads back equal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/UserFpgaBlocks.h>
#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include <hwmox/model/device/DriverConfig.h>
#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include <hwmox/model/xcvr/Cfp2Config.h>
#include <hwmox/model/xcvr/MboConfig.h>
#include <hwmox/model/xcvr/MoxXcvrConfig.h>
#include <hwmox/model/xcvr/QsfpPlusConfig.h>
#include <hwmox/model/xcvr/SfpPlusConfig.h>
#include "tests/support/ProcessPair.h"
#include "tests/support/TreeDump.h"

namespace {

using namespace Hardware::Mox;
using Hardware::HwFpgaBogon;
using Hardware::RegisterGpo;
using Hardware::SetClearGpo;
using Kiv::Ptr;
namespace Ctl = Hardware::XcvrController;

// Every block type, with every attribute set and every collection filled.
struct Tree {
  Ptr<HwFpgaBogon> outputs = new HwFpgaBogon("outputs");
  // These stay null until the constructor body runs, because each one is made by outputs as its
  // own child rather than standing alone.
  Ptr<SetClearGpo> scA, scB;
  Ptr<RegisterGpo> rgA, rgB;
  Ptr<InterruptBlockBit> irq = new InterruptBlockBit("irq0", nullptr, 4, 3, 1);
  Ptr<FlashRate> flash = new FlashRate("flash", 0x10);
  // The outside configurations the blocks name: the LED's and the sensor's go onto the log with
  // the records that name them, the controllers' are mounted before the slots that refer to them.
  Ptr<Hardware::Led::LedConfig> ledConfig = new Hardware::Led::LedConfig("ledConfig");
  Ptr<Environment::Temperature::TempSensorConfig> sensor = new Environment::Temperature::TempSensorConfig("sensor");
  Ptr<Ctl::SfpPlusControllerConfig> sfpCtl = new Ctl::SfpPlusControllerConfig("sfpCtl");
  Ptr<Ctl::QsfpPlusControllerConfig> qsfpCtl = new Ctl::QsfpPlusControllerConfig("qsfpCtl");
  Ptr<Ctl::MboControllerConfig> mboCtl = new Ctl::MboControllerConfig("mboCtl");
  Ptr<Ctl::Cfp2ControllerConfig> cfp2Ctl = new Ctl::Cfp2ControllerConfig("cfp2Ctl");
  Ptr<Ctl::Cfp2ControllerConfig> cfp2CtlB = new Ctl::Cfp2ControllerConfig("cfp2CtlB");
  // Members are initialised in declaration order, so ledConfig and sensor must stay declared above
  // led and temp, whose initialisers read them.
  Ptr<LedBlock> led = new LedBlock("led", 0x20, ledConfig);
  Ptr<MoxTempSensorConfig> temp = new MoxTempSensorConfig("temp", 0x30, sensor);
  Ptr<ModeControlBlock> mode = new ModeControlBlock("mode");
  Ptr<VoltageRailBlock> rail = new VoltageRailBlock("rail");
  Ptr<SystemReset> reset = new SystemReset("reset", nullptr, 0x40, SystemReset::ResetType::hard);
  Ptr<MicroblazeConfig> microblaze = new MicroblazeConfig("microblaze", 1, 2, 3);
  Ptr<DriverConfig> driver = new DriverConfig("driver", true, 1, false, 2, true, false, 3, 4, true, 5, false, true, 6,
                                              true, NmiHandlerType::sb800Gpio, 7);
  Ptr<ExtResetCauseConfig> ext = new ExtResetCauseConfig("ext", 0x50);
  Ptr<SfpPlusConfig> sfp = new SfpPlusConfig("sfp", 0x60);
  Ptr<QsfpPlusConfig> qsfp = new QsfpPlusConfig("qsfp", 0x61);
  // Left null here since its constructor takes scA, which does not exist until the constructor
  // body has made it.
  Ptr<MboConfig> mbo;
  Ptr<Cfp2Config> cfp2 = new Cfp2Config("cfp2", 0x63);
  Ptr<UserFpgaConfig> fpga = new UserFpgaConfig("fpga", 0x70, 0x74, 0.25);

  // The outputs come first, as mbo and the reference setters below need them. The controller
  // references are set here too, before anything is mounted.
  Tree() {
    scA = outputs->dummySetClearGpoIs("scA", nullptr, 0x100, 1);
    scB = outputs->dummySetClearGpoIs("scB", nullptr, 0x104, 2);
    rgA = outputs->dummyRegisterGpoIs("rgA", nullptr, 0x200, 3);
    rgB = outputs->dummyRegisterGpoIs("rgB", nullptr, 0x204, 4);
    mbo = new MboConfig("mbo", 0x62, scA);
    flash->rateIs(0.5);
    led->blueLedOffsetIs(9);
    temp->offsetIs(Units::Celsius(-1.5));
    mode->driveResetsGpoIs(rgA);
    mode->portLogicQsfpGpoIs(rgB);
    // At 40000 characters the text is far longer than the 4096 that the test passes to
    // bufferLimitIs, so sending it meets a full log.
    rail->descriptionIs(std::string(40000, 'r'));
    rail->regOffsetIs(0x300);
    rail->controlBitOffsetIs(5);
    rail->voltageMarginBitOffsetIs(6);
    rail->voltageMarginValueIs(700);
    // Keys 0 to 39 hold 1000 to 1039. changeAll later removes the 20 even keys and adds key 100,
    // which leaves 21 entries.
    for (uint32_t k = 0; k < 40; ++k) driver->interruptMaskIs(k, k + 1000);
    driver->interruptBlockOffsetIs(1, 11);
    driver->interruptMaskWatchdogIs(2, 22);
    driver->acLossInterruptMaskIs(3, 33);
    driver->toldmaConfiguredIs(true);
    driver->toldmaBlockOffsetIs(0x400);
    // Two entries let changeAll cover each kind of change to a collection: it removes 1, sets 2
    // again with another text and adds 3.
    ext->reasonsIs({1, "power"});
    ext->reasonsIs({2, "watchdog"});
    sfp->interruptBlockBitIs(irq);
    sfp->portLogicEnableIs(rgA);
    qsfp->portLogicEnableIs(rgB);
    mbo->interruptBlockBitIs(irq);
    cfp2->mdioAhamDescIs("mdio", Hardware::TolbusAccelId(5), Hardware::Mdio::BusId(6), Hardware::Mdio::PortAddr(7));
    fpga->errorBlockIs("error")->errorResetIs(rgA);
    fpga->programmingBlockIs("programming", 0x80)->programmingDoneIs(rgB);
    fpga->statusBlockIs("status", 0x84)->statusGpoIs("ready", rgA);
    fpga->resetGpoIs("main", scA);
    fpga->pcieAccessGpoIs(rgB);
    sfp->controllerConfigIs(sfpCtl);
    qsfp->controllerConfigIs(qsfpCtl);
    mbo->controllerConfigIs(mboCtl);
    cfp2->controllerConfigIs(cfp2Ctl);
  }

  // In the order they are mounted: the controllers first, the LED's and the sensor's configuration
  // last (by then on the log already).
  std::vector<Ptr<Kiv::Entity>> roots() const {
    // cfp2CtlB is mounted with the other controllers although no slot names it yet, because
    // changeAll moves cfp2 over to it. The gpos are not listed: they are reached through outputs.
    return {sfpCtl, qsfpCtl,    mboCtl, cfp2Ctl, cfp2CtlB, outputs, irq, flash, led,  temp,      mode,  rail,
            reset,  microblaze, driver, ext,     sfp,      qsfp,    mbo, cfp2,  fpga, ledConfig, sensor};
  }

  // Every attribute and collection changed once more, after the mirror is up.
  void changeAll() {
    rgB->activeTypeIs(Fru::ActiveType::activeLow);
    // No block refers to scB, so removing it leaves no reference behind to a member that outputs
    // no longer holds.
    outputs->dummySetClearGpoDel("scB");
    // Made after the mount and then named by mode, sfp and two blocks of fpga, so the mirror has
    // to learn of a new entity as well as of the references to it.
    Ptr<RegisterGpo> rgC = outputs->dummyRegisterGpoIs("rgC", nullptr, 0x208, 5);
    flash->rateIs(0.125);
    led->blueLedOffsetIs(10);
    temp->offsetIs(Units::Celsius(2.25));
    mode->driveResetsGpoIs(rgC);
    mode->portLogicQsfpGpoIs(nullptr);
    rail->descriptionIs("a shorter text");
    rail->regOffsetIs(0x301);
    rail->controlBitOffsetIs(7);
    rail->voltageMarginBitOffsetIs(8);
    rail->voltageMarginValueIs(701);
    for (uint32_t k = 0; k < 40; k += 2) driver->interruptMaskDel(k);
    driver->interruptMaskIs(100, 1);
    driver->interruptBlockOffsetIs(1, 12);
    // This takes out the one key the constructor set, whereas the next line adds key 4 beside key
    // 3, so one collection shrinks and the other grows.
    driver->interruptMaskWatchdogDel(2);
    driver->acLossInterruptMaskIs(4, 44);
    driver->toldmaConfiguredIs(false);
    driver->toldmaBlockOffsetIs(0x401);
    driver->toldmaTxInterruptBitIs(2);
    driver->toldmaRxInterruptBitIs(3);
    ext->reasonsDel(1);
    ext->reasonsIs({2, "watchdog again"});
    ext->reasonsIs({3, "reset"});
    sfp->interruptBlockBitIs(nullptr);
    sfp->portLogicEnableIs(rgC);
    qsfp->interruptBlockBitIs(irq);
    mbo->portLogicEnableIs(rgA);
    cfp2->portLogicEnableIs(rgB);
    // The child is changed in place, its bus going from 6 to 16 and its port from 7 to 17, unlike
    // the programming block below, which gives way to a new one.
    cfp2->mdioAhamDesc()->busIdIs(Hardware::Mdio::BusId(16));
    cfp2->mdioAhamDesc()->portAddrIs(Hardware::Mdio::PortAddr(17));
    fpga->errorBlock()->errorResetIs(rgC);
    fpga->programmingBlockIs("programming", 0x88)->programmingDoneIs(rgA);  // replaced
    fpga->statusBlock()->statusGpoIs("ready", nullptr);
    fpga->statusBlock()->statusGpoIs("done", rgC);
    fpga->resetGpoDel("main");
    fpga->resetGpoIs("aux", scA);
    fpga->pcieAccessGpoIs(nullptr);
    cfp2->controllerConfigIs(cfp2CtlB);
    mbo->controllerConfigIs(nullptr);
  }
};

// Takes the vector by value because it sorts it. Sorting by name makes the two dumps comparable
// even if the mirror lists its roots in another order than roots() does; this relies on root names
// being distinct.
std::string dumpAll(std::vector<Ptr<Kiv::Entity>> roots) {
  std::sort(roots.begin(), roots.end(),
            [](auto const& a, auto const& b) { return a->name().view() < b->name().view(); });
  std::string out;
  for (auto const& r : roots) out += HwMoxTest::dumpTree(*r);
  return out;
}

TEST(ProcessMirror, EveryBlockTypeIsMirroredIntoASecondProcessAndReadsBackEqual) {
  char path[] = "/tmp/hwmox-mirror-XXXXXX";
  // mkstemp writes the final name into path, so path has to be a writable array. Only the name is
  // needed, and it is settled before the fork so that both processes use the same file.
  int const fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::string const file = path;

  auto child = HwMoxTest::forkConnected([&](Ptr<Kiv::AttrLogConnection> c) {
    // Searches afresh on each call, as the marker is absent until its record arrives; the result
    // is null until then.
    auto end = [&]() -> Ptr<FlashRate> {
      for (auto const& e : c->orphans()) {
        if (e->name().str() == "end") return Kiv::ptr_cast<FlashRate>(e);
      }
      return nullptr;
    };
    // Finding the marker is not enough: its rate is set after its mount, so 1.0 shows that the
    // last change has arrived too. If the wait gives up first, done is false.
    bool const done = HwMoxTest::serveUntil(
        *c, [&] { return end() && end()->rate() == 1.0; }, 20000);
    std::vector<Ptr<Kiv::Entity>> mirrored;
    for (auto const& e : c->orphans()) {
      // The marker is not among tree.roots(), so keeping it would make the dumps differ.
      if (e->name().str() != "end") mirrored.push_back(e);
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child returns its status.
    std::ofstream(file) << dumpAll(mirrored);
    // A failure gives 10 plus the error count capped at 50, so 10 means the marker never came, 13
    // means three refused records, and the highest value, 60, still fits an exit status.
    return done && c->recordErrors() == 0 ? 0 : 10 + int(std::min<uint64_t>(c->recordErrors(), 50));
  });

  // Built after the fork, so the child has no copy of it and can dump only what came over the
  // connection.
  Tree tree;
  Ptr<Kiv::AttrLogConnection> const connection = child.connection;
  Kiv::AttrLogConnection& c = *connection;
  c.bufferLimitIs(4096);  // the log is full again and again: deferral and drains across the processes
  for (auto const& r : tree.roots()) c.mount(r);
  // The first state is drained before changeAll runs, so that the changes travel as updates to a
  // mirror already up.
  HwMoxTest::serveUntil(
      c, [&] { return !c.wantsWrite(); }, 20000);
  tree.changeAll();
  // Everything the changes owe goes out before the end marker's records: the log drains what it
  // owes in its own order, and a marker written ahead of an owed change would end the mirror's
  // reading before that change arrived.
  HwMoxTest::serveUntil(
      c, [&] { return !c.wantsWrite(); }, 20000);
  Ptr<FlashRate> end = new FlashRate("end", 0);
  c.mount(end);
  end->rateIs(1.0);
  // The parent keeps serving until the child closes its end; stopping sooner could leave the
  // marker unsent and the child waiting.
  HwMoxTest::serveUntil(
      c, [&] { return c.closed(); }, 20000);
  // Waiting here also ensures that the child has finished writing the file before it is read
  // below.
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(c.recordErrors(), 0u) << c.lastRecordError();

  std::stringstream mirrored;
  // If the child wrote nothing, mirrored stays empty and the comparison with source fails.
  mirrored << std::ifstream(file).rdbuf();
  std::remove(file.c_str());
  std::string const source = dumpAll(tree.roots());
  EXPECT_EQ(mirrored.str(), source);
}

}  // namespace
