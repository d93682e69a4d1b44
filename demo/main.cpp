// The libHwMox demo: one device configured on registers held in memory, its status tree beside
// it, and every change and register write printed as it happens. Interrupt bits are masked,
// unmasked, cleared, read and waited on (a second thread fires interrupts through a FIFO standing in
// for the interrupt device); outputs are set, cleared and read; a soft reset is written. Then a
// second process mirrors the configuration and status trees over a socketpair, follows further
// changes, and both trees are printed side by side through reflective handles.
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "demo/Mirror.h"
#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/Activity.h>

using namespace Hardware::Mox;

namespace {

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}

// Prints every change of the device configuration.
struct ConfigPrinter : MoxConfig::Notifiee {
  void onHam() override { std::cout << "  [config] ham " << (notifier()->ham() ? "set" : "removed") << "\n"; }
  void onInterruptBlockBit(Kiv::Name n) override { std::cout << "  [config] interruptBlockBit " << n << "\n"; }
  void onSetClearGpo(Kiv::Name n) override { std::cout << "  [config] setClearGpo " << n << "\n"; }
  void onRegisterGpo(Kiv::Name n) override { std::cout << "  [config] registerGpo " << n << "\n"; }
  void onFlashRate(Kiv::Name n) override { std::cout << "  [config] flashRate " << n << "\n"; }
  void onSystemSoftReset() override { std::cout << "  [config] systemSoftReset\n"; }
  void onRevisionRegisterOffset() override {
    std::cout << "  [config] revisionRegisterOffset = " << hex(notifier()->revisionRegisterOffset()) << "\n";
  }
  void onConfigReady() override { std::cout << "  [config] configReady = " << notifier()->configReady() << "\n"; }
};

// Prints every change of the device status.
struct StatusPrinter : MoxStatus::Notifiee {
  void onHardwareMajorRev() override {
    std::cout << "  [status] hardwareMajorRev = " << notifier()->hardwareMajorRev() << "\n";
  }
  void onFirmwareRev() override { std::cout << "  [status] firmwareRev = " << notifier()->firmwareRev() << "\n"; }
  void onResetCause() override { std::cout << "  [status] resetCause = " << notifier()->resetCause() << "\n"; }
};

template <class R, class E>
Kiv::Ptr<R> listen(Kiv::Ptr<E> const& e) {
  Kiv::Ptr<R> r = new R();
  r->isRegisteredNotifieeIs(true);
  r->notifierIs(e);
  return r;
}

// Fires `count` interrupts into the FIFO at path: one 4-byte word each, as a UIO device delivers.
void fireInterrupts(std::string const& path, int count) {
  int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return;
  for (int i = 1; i <= count; ++i) {
    uint32_t word = static_cast<uint32_t>(i);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::write(fd, &word, sizeof word) != static_cast<ssize_t>(sizeof word)) break;
  }
  ::close(fd);
}

}  // namespace

int main() {
  char dirTemplate[] = "/tmp/hwmox-demo-XXXXXX";
  char* dir = ::mkdtemp(dirTemplate);
  if (!dir) {
    std::perror("mkdtemp");
    return 1;
  }
  std::string const fifo = std::string(dir) + "/uio0";
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    std::perror("mkfifo");
    return 1;
  }

  bool mirrored = false;
  {
    Kiv::Ptr<Status> statusRoot = new Status("status");
    Kiv::Ptr<Config> configRoot = new Config("config");
    Kiv::Ptr<MoxStatus> status = statusRoot->moxStatusIs("mox0");
    auto statusPrinter = listen<StatusPrinter>(status);
    Kiv::Ptr<MoxConfig> config = configRoot->moxConfigIs("mox0", status);
    auto printer = listen<ConfigPrinter>(config);

    std::cout << "== configuring mox0\n";
    Kiv::Ptr<Fru::PciHam> bar =
        config->hamIs("bar0", 0, 0x10000, "resource0", "mox0", "", Inventory::PciAddress{0, 3, 0, 0},
                      Inventory::PciId{0x10ee, 0x7021}, false);
    // Registers in memory stand in for the PCI resource; the FIFO for the interrupt device.
    Kiv::Ptr<Fru::HamImpl> regs =
        Fru::HamImpl::registerFile("bar0Impl", 0x10000, Fru::InterruptDevicePath(Kiv::String8(dir) + "/uio%u"));
    regs->registers()->onWriteIs([](uint32_t offset, uint32_t value) {
      std::cout << "  [write] " << hex(offset) << " <- " << hex(value) << "\n";
    });
    regs->hardwarePresentIs(true);
    bar->hamImplIs(regs);
    config->revisionRegisterOffsetIs(0x40);
    config->flashRateIs("led", 0x100)->rateIs(0.5);

    std::cout << "== status\n";
    status->hardwareMajorRevIs(3);
    status->firmwareRevIs(0x20261227);
    status->resetCauseIs(MoxStatus::ResetCause(MoxStatus::ResetCause::soft_ | MoxStatus::ResetCause::power_));

    std::cout << "== interrupt bit irq5 (block at 0x400, bit 5)\n";
    Kiv::Ptr<InterruptBlockBit> irq = config->interruptBlockBitIs("irq5", bar, 0x400, 5, 0);
    irq->doMakeImpl();
    Kiv::Ptr<Fru::IntCtrlImpl> irqImpl = irq->impl();
    std::cout << "  implementation " << irqImpl->name() << ", hardwarePresent " << irqImpl->hardwarePresent() << "\n";
    irqImpl->doMask();
    irqImpl->doUnmask();
    auto* file = static_cast<Fru::RegisterFile*>(regs->registers().ptr());
    file->poke32(0x420, 0x20);  // the device raises bit 5 in the status register
    std::cout << "  readStatus = " << irqImpl->readStatus() << "\n";
    irqImpl->doClear();
    file->poke32(0x420, 0);
    std::cout << "  readStatus after clear = " << irqImpl->readStatus() << "\n";

    std::cout << "== waiting for 3 interrupts fired by a second thread\n";
    std::thread firer(fireInterrupts, fifo, 3);
    {
      Kiv::ActivityLockAnchor held;  // the layer holds the activity lock; doWait lets go while it blocks
      for (int i = 1; i <= 3; ++i) {
        irqImpl->doWait();
        std::cout << "  doWait returned: interrupt " << i << "\n";
      }
    }
    firer.join();

    std::cout << "== outputs\n";
    Kiv::Ptr<Hardware::SetClearGpo> sc = config->setClearGpoIs("led0", bar, 0x800, 2);
    sc->doMakeImpl();
    sc->impl()->doSet();
    sc->impl()->doClear();
    sc->impl()->doRead();
    std::cout << "  setClear led0 lastReadState = " << sc->impl()->lastReadState() << "\n";
    Kiv::Ptr<Hardware::RegisterGpo> rg = config->registerGpoIs("txEnable", bar, 0x900, 4);
    rg->doMakeImpl();
    rg->impl()->doSet();
    rg->impl()->doRead();
    std::cout << "  register txEnable lastReadState = " << rg->impl()->lastReadState() << "\n";
    rg->impl()->doClear();
    rg->impl()->doRead();
    std::cout << "  register txEnable lastReadState = " << rg->impl()->lastReadState() << "\n";

    std::cout << "== soft reset\n";
    config->systemSoftResetIs("softReset", bar, 0xF00, SystemReset::ResetType::soft)->resetIs(true);

    config->configReadyIs(true);
    // The trees are printed side by side as a program that knows none of their types sees them:
    // through reflective handles and the attributes the type objects name.
    std::cout << "== mirroring the configuration and status trees to a second process\n";
    mirrored = Demo::mirrorToSecondProcess(configRoot, statusRoot, [&] {
      config->scratchRegisterOffsetIs(0x48);
      config->flashRateIs("status", 0x140)->rateIs(2.0);
      config->ledBlockIs("front", 0x180, nullptr);
      config->registerGpoDel("txEnable");
      status->firmwareRevIs(0x20261228);
    });
    std::cout << "== done: mox0 counted " << config->kivChangeCount() << " changes\n";
    printer->notifierIs(nullptr);
    statusPrinter->notifierIs(nullptr);
  }

  ::unlink(fifo.c_str());
  ::rmdir(dir);
  return mirrored ? 0 : 1;
}
