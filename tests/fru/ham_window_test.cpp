// A HAM that lies in a base reaches the base's registers at its offset, and its implementation's
// hardwarePresent follows the base's.
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include <hwmox/platform/fru/Ham.h>
#include "tests/support/HwFixtures.h"

namespace {

TEST(HamWindow, ReachesTheBaseAtItsOffsetAndFollowsItsPresence) {
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<Fru::HamImpl> regs = Fru::HamImpl::registerFile("barImpl", 0x1000);
  bar->hamImplIs(regs);
  Kiv::Ptr<Fru::Ham> block = new Fru::Ham("block", Fru::HamType::plain, bar, 0x400, 0x40, "");

  Kiv::Ptr<Fru::HamImpl> window = block->hamImpl();
  ASSERT_TRUE(window);
  window->write32(0x10, 0x20);
  auto* file = static_cast<Fru::RegisterFile*>(regs->registers().ptr());
  EXPECT_EQ(file->peek32(0x410), 0x20u);
  EXPECT_THROW(window->write32(0x40, 1), Kiv::RangeException);  // outside the window

  EXPECT_FALSE(window->hardwarePresent());
  regs->hardwarePresentIs(true);
  EXPECT_TRUE(window->hardwarePresent());
  regs->hardwarePresentIs(false);
  EXPECT_FALSE(window->hardwarePresent());
  EXPECT_EQ(block->hamImpl().ptr(), window.ptr());  // the same window while the base stands

  // A base given another implementation gives the HAM a new window on it.
  Kiv::Ptr<Fru::HamImpl> other = Fru::HamImpl::registerFile("otherImpl", 0x1000);
  other->hardwarePresentIs(true);
  bar->hamImplIs(other);
  Kiv::Ptr<Fru::HamImpl> second = block->hamImpl();
  EXPECT_NE(second.ptr(), window.ptr());
  EXPECT_TRUE(second->hardwarePresent());
  regs->hardwarePresentIs(true);  // the old base no longer reaches the HAM's window
  EXPECT_FALSE(window->hardwarePresent());
}

TEST(HamWindow, MissingImplementationIsAClearError) {
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<Fru::Ham> block = new Fru::Ham("block", Fru::HamType::plain, bar, 0x400, 0, "");
  EXPECT_FALSE(block->hamImpl());
  EXPECT_THROW(Fru::requireHamImpl(block.ptr(), "user"), Kiv::RangeException);
  EXPECT_THROW(Fru::requireHamImpl(nullptr, "user"), Kiv::RangeException);
}

// Hears the base implementation's hardwarePresent and runs what the test gives it.
struct PresenceHook : Fru::HamImpl::Notifiee {
  std::function<void()> onChange;
  void onHardwarePresent() override {
    if (onChange) onChange();
  }
};

TEST(HamWindow, AReactorThatDropsTheHamAndChangesTheBaseLeavesNoFollowerBehind) {
  Kiv::Ptr<Fru::HamImpl> regs = Fru::HamImpl::registerFile("barImpl", 0x1000);
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::plain, nullptr, 0, 0, "");
  bar->hamImplIs(regs);
  Kiv::Ptr<Fru::Ham> block = new Fru::Ham("block", Fru::HamType::plain, bar, 0x400, 0, "");

  // Linked ahead of the window's follower, so it runs first in each change of the base.
  Kiv::Ptr<PresenceHook> hook = new PresenceHook();
  hook->notifierIs(regs);
  hook->isRegisteredNotifieeIs(true);
  Kiv::Ptr<Fru::HamImpl> window = block->hamImpl();
  ASSERT_TRUE(window);
  window = nullptr;  // only the HAM holds its window now

  int runs = 0;
  hook->onChange = [&] {
    if (++runs > 1) return;
    block = nullptr;                 // the HAM, its window and its follower go ...
    regs->hardwarePresentIs(false);  // ... while the outer run still holds the follower
  };
  regs->hardwarePresentIs(true);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(regs->hardwarePresent());
  EXPECT_EQ(regs->kivNotifieeCount(), 1u) << "only the hook stays linked";
  hook->notifierIs(nullptr);
}

TEST(HamWindow, ARegisterFileShrunkAfterItWasMappedIsRefusedWhereAWindowIsMade) {
  HwTest::TempRegisterFile file(0x2000);
  Kiv::Ptr<Fru::HamImpl> regs = Fru::HamImpl::mappedFile("barImpl", file.path(), 0x2000);
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::pci, nullptr, 0, 0, "");
  bar->hamImplIs(regs);
  Kiv::Ptr<Fru::Ham> block = new Fru::Ham("block", Fru::HamType::plain, bar, 0x1400, 0, "");
  ASSERT_EQ(::truncate(file.path().c_str(), 0x1000), 0);

  // The window would reach pages the file no longer backs: a clear error, not SIGBUS.
  EXPECT_THROW(
      {
        uint32_t v = 0;
        Fru::requireHamImpl(block.ptr(), "user")->read32(0x10, &v);
      },
      Kiv::RangeException);
  Kiv::Ptr<Fru::Ham> other = new Fru::Ham("other", Fru::HamType::pci, nullptr, 0, 0, "");
  EXPECT_THROW(other->hamImplIs(regs), Kiv::RangeException);
  EXPECT_FALSE(other->hamImpl());
  // Grown back, the same mapping serves again.
  ASSERT_EQ(::truncate(file.path().c_str(), 0x2000), 0);
  uint32_t v = 1;
  Fru::requireHamImpl(block.ptr(), "user")->read32(0x10, &v);
  EXPECT_EQ(v, 0u);
}

}  // namespace
