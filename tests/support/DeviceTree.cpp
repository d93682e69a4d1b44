#include "tests/support/DeviceTree.h"

#include <vector>

using namespace Hardware::Mox;

namespace HwMoxTest {

namespace {

std::string member(char const* stem, int i) { return std::string(stem) + std::to_string(i); }

}  // namespace

void populateDevice(MoxConfig& d, int members, uint32_t salt) {
  Kiv::Ptr<Fru::PciHam> bar = d.hamIs("bar0", 0, 0x10000 + salt, "resource0", d.name(), "status",
                                      Inventory::PciAddress{0, static_cast<uint8_t>(salt & 0xff), 0, 0},
                                      Inventory::PciId{0x10ee, 0x7021}, true);
  d.modeControlBlockIs("mode");
  d.microblazeBlockIs("mb", 1 + salt, 0x2000, 0x3000);
  Kiv::Ptr<DriverConfig> driver = d.driverConfigIs("driver", true, 5, true, 6, false, true, 0x100, 0x104, true, 0x200,
                                                   false, true, 0x300, true, NmiHandlerType::kabiniGpio, 7 + salt);
  driver->toldmaConfiguredIs(true);
  driver->toldmaBlockOffsetIs(0x4000 + salt);
  driver->interruptMaskIs(1, 0xff);
  driver->interruptBlockOffsetIs(2, 0x500);
  d.systemSoftResetIs("softReset", bar, 0xf00, SystemReset::ResetType::soft);
  d.systemHardResetIs("hardReset", bar, 0xf04, SystemReset::ResetType::hard);
  Kiv::Ptr<ExtResetCauseConfig> ext = d.extResetCauseConfigIs("extReset", 0x600 + salt);
  ext->reasonsIs(ReloadCause::ExtResetReason{3, "watchdog"});

  d.revisionRegisterOffsetIs(0x40 + salt);
  d.phyTxEnableOffsetIs(0x44);
  d.scratchRegisterOffsetIs(0x48);
  d.testFeaturesRegisterOffsetIs(0x4c);
  d.moduleTypeRegisterOffsetIs(0x50);
  d.dmaApertureRegisterOffsetIs(0x54);
  d.peluErrorRegisterOffsetIs(0x58);
  d.resetCauseRegisterOffsetIs(0x5c);

  for (int i = 0; i < members; ++i) {
    uint32_t const off = 0x1000 + 0x10 * static_cast<uint32_t>(i) + salt;
    d.localBusHamIs(member("lb", i), off, 0x100, "resource2", member("lbDev", i), "", Inventory::PciAddress{0, 1, 0, 0},
                    Inventory::PciId{0x10ee, 0x1}, false);
    d.setClearGpoIs(member("sc", i), bar, off, static_cast<uint8_t>(i % 32));
    d.registerGpoIs(member("rg", i), bar, off + 4, static_cast<uint8_t>((i + 1) % 32));
    d.interruptBlockBitIs(member("irq", i), bar, off + 8, static_cast<uint8_t>(i % 32), static_cast<uint32_t>(i % 4));
    d.ledBlockIs(member("led", i), off, nullptr);
    d.flashRateIs(member("fr", i), off)->rateIs(0.25 * (i + 1));
    d.tempSensorIs(member("temp", i), off, nullptr);
    d.fpgaProgrammerIs(member("prog", i), member("progHam", i), Fru::HamType::plain, bar, off, 0x100, "fpga.bin");
    Kiv::Ptr<UserFpgaConfig> fpga = d.userFpgaConfigIs(member("fpga", i), off, off + 4, 0.5);
    fpga->errorBlockIs("error");
    fpga->programmingBlockIs("programming", off + 8);
    fpga->statusBlockIs("status", off + 12);
    d.sfpPlusConfigIs(member("sfp", i), off);
    d.qsfpPlusConfigIs(member("qsfp", i), off);
    d.mboConfigIs(member("mbo", i), off, d.setClearGpo(member("sc", i)));
    d.cfp2ConfigIs(member("cfp2", i), off);
    d.voltageRailBlockIs(member("rail", i))->descriptionIs(member("rail voltage ", i));
    d.satelliteHamIs(member("sat", i), off, 0x100, 0x10, 0x14, 0xff, bar);
  }
  d.configReadyIs(true);
}

void buildTree(Config& config, Status* status, int devices, int members) {
  for (int i = 0; i < devices; ++i) {
    std::string const name = member("mox", i);
    Kiv::Ptr<MoxConfig> d = config.moxConfigIs(name, status ? status->moxStatusIs(name) : nullptr);
    populateDevice(*d, members, static_cast<uint32_t>(i));
  }
}

void MixedChanges::next() {
  uint64_t const n = count_++;
  std::vector<Kiv::Ptr<MoxConfig>> devices;
  for (auto it = config_.moxConfigIter(); it; ++it) devices.push_back(Kiv::Ptr<MoxConfig>(it.ptr()));
  if (devices.empty()) return;
  // Five changes in a row to one device: a member made by one of them is removed by the next.
  MoxConfig& d = *devices[(n / 5) % devices.size()];
  uint32_t const v = static_cast<uint32_t>(n);
  std::string const name = member("extra", static_cast<int>((n / 5) % 8));
  switch (n % 5) {
    case 0:
      d.scratchRegisterOffsetIs(v);
      break;
    case 1:
      if (Kiv::Ptr<FlashRate> fr = d.flashRate("fr0"))
        fr->rateIs(0.001 * static_cast<double>(v % 1000) + 1.0);
      else
        d.configReadyIs(!d.configReady());
      break;
    case 2:
      d.flashRateIs(name, v & 0xfff0);
      break;
    case 3:
      d.flashRateDel(name);
      break;
    case 4:
      d.microblazeBlockIs("mb", v, 0x2000, 0x3000);
      break;
  }
}

}  // namespace HwMoxTest
