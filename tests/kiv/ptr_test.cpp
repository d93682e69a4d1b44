// Counted objects: counting, the last reference, references taken during destruction.
#include <hwmox/platform/kiv/Ptr.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tells of its end in two ways: the destructor adds to an int the test owns, which can still be
// read once the object is gone, and zeroCalls counts how often the object was told that its count
// fell to zero.
struct Probe : Kiv::PtrInterface {
  explicit Probe(int* destroyed, std::function<void(Probe*)> onZero = {}) : destroyed_(destroyed), onZero_(onZero) {}
  ~Probe() override { ++*destroyed_; }
  // Runs while the object is still whole, so onZero_ may take new references to it.
  void zeroReferencesIs(bool) override {
    ++zeroCalls;
    if (onZero_) onZero_(this);
  }
  int zeroCalls = 0;
  int* destroyed_;
  std::function<void(Probe*)> onZero_;
};

TEST(Ptr, CountsAndDestroysOnLastReference) {
  int destroyed = 0;
  Kiv::Ptr<Probe> a = new Probe(&destroyed);
  EXPECT_EQ(a->references(), 1u);
  {
    Kiv::Ptr<Probe> b = a;
    EXPECT_EQ(a->references(), 2u);
    // The move hands b's reference to c, so the count stays at 2, for a and c.
    Kiv::Ptr<Probe> c = std::move(b);
    EXPECT_EQ(a->references(), 2u);
  }
  EXPECT_EQ(a->references(), 1u);
  a = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(Ptr, FlagBitsDoNotDisturbTheCount) {
  int destroyed = 0;
  Kiv::Ptr<Probe> a = new Probe(&destroyed);
  EXPECT_TRUE(a->notificationActive());
  // The mark shares one word with the count, so references() has to leave it out and still give 1.
  a->kivMarkedForDeletionIs(true);
  EXPECT_EQ(a->references(), 1u);
  EXPECT_TRUE(a->kivMarkedForDeletion());
  EXPECT_NE(a->kivCountWord() & Kiv::PtrInterface::kMarkedForDeletionFlag, 0u);
  a = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(Ptr, ReferenceTakenWhileBeingToldOfZeroDoesNotDestroyTwice) {
  int destroyed = 0;
  // Inside the hook, look takes the count from 0 to 1 and its end brings it back to 0. That second
  // fall must not start a second destruction.
  Kiv::Ptr<Probe> a = new Probe(&destroyed, [](Probe* p) {
    // Someone looks at the dying object and lets go again.
    Kiv::Ptr<Probe> look(p);
    EXPECT_EQ(look->references(), 1u);
  });
  a = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(Ptr, ObjectTakenBackWhenToldOfZeroLivesOn) {
  int destroyed = 0;
  Kiv::Ptr<Probe> keeper;
  Kiv::Ptr<Probe> a = new Probe(&destroyed, [&](Probe* p) {
    // Without the test for the first call, keeper = nullptr below would make the hook store the
    // object again.
    if (p->zeroCalls == 1) keeper = p;
  });
  a = nullptr;
  EXPECT_EQ(destroyed, 0);
  ASSERT_TRUE(keeper);
  EXPECT_EQ(keeper->references(), 1u);
  keeper = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(Ptr, AtomicCountingWhenSwitchedOn) {
  // The switch is process-wide. It is set before the object is made and cleared after the block in
  // which both pointers end, so this object is counted in one way all its life.
  Kiv::VFPtrInterface::enableThreadSafePointers = true;
  int destroyed = 0;
  {
    Kiv::Ptr<Probe> a = new Probe(&destroyed);
    Kiv::Ptr<Probe> b = a;
    EXPECT_EQ(a->references(), 2u);
  }
  Kiv::VFPtrInterface::enableThreadSafePointers = false;
  EXPECT_EQ(destroyed, 1);
}

TEST(Ptr, AssignmentCountsNewTargetBeforeDroppingOld) {
  // The old target holds the only reference to the new one: dropping the old first would free it.
  struct Holder : Kiv::PtrInterface {
    Kiv::Ptr<Holder> next;
  };
  Kiv::Ptr<Holder> a = new Holder();
  a->next = new Holder();
  Holder* inner = a->next.ptr();
  a = a->next;
  EXPECT_EQ(a.ptr(), inner);
  // The count of inner went 1, 2, 1: held by next, then by a as well, then by a alone once the old
  // Holder took its next with it.
  EXPECT_EQ(a->references(), 1u);
}

}  // namespace
