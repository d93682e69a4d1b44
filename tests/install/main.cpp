// A program built outside the tree against the installed libraries: it configures one device with
// one child and hears the child's creation through a reactor. Exits 0 only when that one change
// arrives, for that child.
#include <iostream>
#include <string>

#include <hwmox/model/HwMox.h>

using namespace Hardware::Mox;

namespace {

struct FlashRateListener : MoxConfig::Notifiee {
  int heard = 0;
  std::string name;
  void onFlashRate(Kiv::Name n) override {
    ++heard;
    name = std::string(n.view());
  }
};

}  // namespace

int main() {
  Kiv::Ptr<Status> statusRoot = new Status("status");
  Kiv::Ptr<Config> configRoot = new Config("config");
  Kiv::Ptr<MoxConfig> config = configRoot->moxConfigIs("mox0", statusRoot->moxStatusIs("mox0"));

  Kiv::Ptr<FlashRateListener> listener = new FlashRateListener();
  listener->isRegisteredNotifieeIs(true);
  listener->notifierIs(config);

  Kiv::Ptr<FlashRate> led = config->flashRateIs("led", 0x100);
  if (!led || config->flashRate("led") != led) {
    std::cerr << "child led not found in mox0\n";
    return 1;
  }
  if (listener->heard != 1 || listener->name != "led") {
    std::cerr << "expected one change for led, heard " << listener->heard << " (last: '" << listener->name << "')\n";
    return 1;
  }
  std::cout << "mox0 has child led; reactor heard it once\n";
  return 0;
}
