// The libHwMox demo: builds a device configuration, links reactors and prints what they are told.
#include <iostream>

#include "model/device/MoxConfig.h"

using Hardware::Mox::FlashRate;
using Hardware::Mox::MoxConfig;
using Hardware::Mox::MoxStatus;

namespace {

// Prints every change of a device configuration as it happens.
struct ConfigPrinter : MoxConfig::Notifiee {
  void onFlashRate(Kiv::Name name) override {
    std::cout << "  [config] flashRate " << name << (notifier()->flashRate(name) ? " added" : " removed") << "\n";
  }
  void onModeControlBlock() override { std::cout << "  [config] modeControlBlock changed\n"; }
  void onRevisionRegisterOffset() override {
    std::cout << "  [config] revisionRegisterOffset = 0x" << std::hex << notifier()->revisionRegisterOffset()
              << std::dec << "\n";
  }
  void onConfigReady() override { std::cout << "  [config] configReady = " << notifier()->configReady() << "\n"; }
};

struct RatePrinter : FlashRate::Notifiee {
  void onRate() override { std::cout << "  [" << notifier()->name() << "] rate = " << notifier()->rate() << " s\n"; }
};

}  // namespace

int main() {
  Kiv::Ptr<MoxStatus> status = new MoxStatus("mox0");
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox0", status);

  Kiv::Ptr<ConfigPrinter> printer = new ConfigPrinter();
  printer->notifierIs(config);
  printer->isRegisteredNotifieeIs(true);

  std::cout << "configuring mox0\n";
  config->revisionRegisterOffsetIs(0x40);
  Kiv::Ptr<FlashRate> slow = config->flashRateIs("slow", 0x100);
  Kiv::Ptr<FlashRate> fast = config->flashRateIs("fast", 0x104);
  config->modeControlBlockIs("modeControl");

  Kiv::Ptr<RatePrinter> ratePrinter = new RatePrinter();
  ratePrinter->notifierIs(slow);
  ratePrinter->isRegisteredNotifieeIs(true);
  slow->rateIs(0.5);
  slow->rateIs(0.5);  // the value held: nobody is told
  slow->rateIs(1.0);

  std::cout << "instantiating 'slow' again with another offset\n";
  try {
    config->flashRateIs("slow", 0x200);
  } catch (Kiv::NameInUseException const& e) {
    std::cout << "  refused: " << e.what() << "\n";
  }

  config->configReadyIs(true);
  std::cout << "removing 'fast'\n";
  config->flashRateDel("fast");
  std::cout << "change count of mox0: " << config->kivChangeCount() << "\n";

  ratePrinter->notifierIs(nullptr);
  printer->notifierIs(nullptr);
  return 0;
}
