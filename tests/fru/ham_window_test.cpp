// A HAM that lies in a base reaches the base's registers at its offset, and its implementation's
// hardwarePresent follows the base's.
#include <gtest/gtest.h>

#include "platform/fru/Ham.h"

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

}  // namespace
