// The presence reactors copy a HAM implementation's hardwarePresent into an interrupt-bit or output
// implementation: at creation, on rebinding and on every change, and not while switched off or
// marked for deletion. Both classes share their behaviour, so each case runs on both.
#include <gtest/gtest.h>

#include <hwmox/hardware/InterruptBlockBit.h>
#include <hwmox/hardware/SetClearGpo.h>

namespace {

// Counts the hardwarePresentIs calls that change the implementation's flag.
template <class ImplNotifiee>
struct PresenceCounter : ImplNotifiee {
  void onHardwarePresent() override { ++changes; }
  int changes = 0;
};

struct IrqCase {
  using Reactor = IrqHamImplPresentReactor;
  static Kiv::Ptr<Fru::IntCtrlImpl> newImpl() { return new Hardware::Mox::InterruptBlockBitImpl("impl"); }
  static Kiv::Ptr<Reactor> make(Kiv::Ptr<Fru::HamImpl const> const& h, Kiv::Ptr<Fru::IntCtrlImpl> const& impl) {
    return Reactor::IrqHamImplPresentReactorIs(h, impl);
  }
  using Counter = PresenceCounter<Fru::IntCtrlImpl::Notifiee>;
};

struct GpoCase {
  using Reactor = GpoHamImplPresentReactor;
  static Kiv::Ptr<Fru::GpoImpl> newImpl() { return new Hardware::SetClearGpoImpl("impl"); }
  static Kiv::Ptr<Reactor> make(Kiv::Ptr<Fru::HamImpl const> const& h, Kiv::Ptr<Fru::GpoImpl> const& impl) {
    return Reactor::GpoHamImplPresentReactorIs(h, impl);
  }
  using Counter = PresenceCounter<Fru::GpoImpl::Notifiee>;
};

template <class C>
class PresenceReactor : public ::testing::Test {
 protected:
  PresenceReactor() {
    counter->notifierIs(impl);
    counter->isRegisteredNotifieeIs(true);
    counter->isWeakReferenceIs(true);
    h->hardwarePresentIs(true);
  }
  Kiv::Ptr<Fru::HamImpl> h = Fru::HamImpl::registerFile("h", 0x100);
  Kiv::Ptr<Fru::HamImpl> h2 = Fru::HamImpl::registerFile("h2", 0x100);
  decltype(C::newImpl()) impl = C::newImpl();
  Kiv::Ptr<typename C::Counter> counter = new typename C::Counter();
};

using Cases = ::testing::Types<IrqCase, GpoCase>;
TYPED_TEST_SUITE(PresenceReactor, Cases);

TYPED_TEST(PresenceReactor, CopiesOnceAtCreationAndFollowsChanges) {
  auto r = TypeParam::make(this->h, this->impl);
  EXPECT_TRUE(this->impl->hardwarePresent());
  EXPECT_EQ(this->counter->changes, 1);
  EXPECT_EQ(r->name(), Kiv::Name("h"));
  EXPECT_TRUE(r->isRegisteredNotifiee());
  EXPECT_TRUE(r->notificationActive());
  EXPECT_EQ(this->h->kivNotifieeCount(), 1u);

  this->h->hardwarePresentIs(false);
  EXPECT_FALSE(this->impl->hardwarePresent());
  EXPECT_EQ(this->counter->changes, 2);
}

TYPED_TEST(PresenceReactor, WithoutInputCopiesNothingUntilGivenOne) {
  auto r = TypeParam::make(nullptr, this->impl);
  EXPECT_EQ(r->name(), Kiv::Name());
  EXPECT_FALSE(r->notifier());
  EXPECT_EQ(this->counter->changes, 0);

  r->hamImplInputIs(this->h);
  EXPECT_EQ(r->hamImplInput().ptr(), this->h.ptr());
  EXPECT_TRUE(this->impl->hardwarePresent());
  EXPECT_EQ(this->h->kivNotifieeCount(), 1u);
}

TYPED_TEST(PresenceReactor, RebindingCopiesTheNewFlagAndTheSameNotifierChangesNothing) {
  auto r = TypeParam::make(this->h, this->impl);
  uint32_t const version = this->h->kivNotifiees().version;
  uint32_t const access = this->h->kivAccessCount();
  r->notifierIs(this->h);
  EXPECT_EQ(this->h->kivNotifiees().version, version);
  EXPECT_EQ(this->h->kivAccessCount(), access);  // the flag was not read again

  r->notifierIs(this->h2);  // h2 says absent
  EXPECT_FALSE(this->impl->hardwarePresent());
  EXPECT_EQ(this->h->kivNotifieeCount(), 0u);
  EXPECT_EQ(this->h2->kivNotifieeCount(), 1u);

  // An object that is no HAM implementation counts as none.
  r->notifierIs(this->impl);
  EXPECT_FALSE(r->notifier());
  EXPECT_EQ(this->h2->kivNotifieeCount(), 0u);
}

TYPED_TEST(PresenceReactor, SwitchedOffHearsNothingAndComesBackOnlyIfItWasRegistered) {
  auto r = TypeParam::make(this->h, this->impl);
  r->hasNotificationActiveIs(false);
  EXPECT_EQ(this->h->kivNotifieeCount(), 0u);
  this->h->hardwarePresentIs(false);
  EXPECT_TRUE(this->impl->hardwarePresent());
  r->hasNotificationActiveIs(true);
  EXPECT_EQ(this->h->kivNotifieeCount(), 1u);
  this->h->hardwarePresentIs(true);
  this->h->hardwarePresentIs(false);
  EXPECT_FALSE(this->impl->hardwarePresent());

  r->isRegisteredNotifieeIs(false);
  r->hasNotificationActiveIs(false);
  r->hasNotificationActiveIs(true);
  EXPECT_FALSE(r->isRegisteredNotifiee());
  EXPECT_EQ(this->h->kivNotifieeCount(), 0u);
}

TYPED_TEST(PresenceReactor, MarkedForDeletionIgnoresTheFlag) {
  auto r = TypeParam::make(this->h, this->impl);
  int const before = this->counter->changes;
  r->kivDoZombieReactors(true);
  EXPECT_TRUE(r->kivMarkedForDeletion());
  EXPECT_EQ(this->h->kivNotifieeCount(), 0u);
  this->h->hardwarePresentIs(false);
  r->onHardwarePresent();
  EXPECT_EQ(this->counter->changes, before);
  EXPECT_TRUE(this->impl->hardwarePresent());

  r->kivDoZombieReactors(false);
  EXPECT_EQ(this->h->kivNotifieeCount(), 1u);
  r->handleHardwarePresent();
  EXPECT_FALSE(this->impl->hardwarePresent());
}

TYPED_TEST(PresenceReactor, ALastReferenceGoneLeavesTheList) {
  TypeParam::make(this->h, this->impl);  // nobody keeps it
  EXPECT_EQ(this->h->kivNotifieeCount(), 0u);
  EXPECT_EQ(this->h->references(), 1u);
}

TYPED_TEST(PresenceReactor, UnderADeferringActivityTheFlagFollowsAtTheReplay) {
  auto r = TypeParam::make(this->h, this->impl);
  EXPECT_EQ(r->kivFwkActivity(), nullptr);  // none of its own: it follows the thread's
  Kiv::ActivityConfig later;
  later.deferringIs(true);
  {
    Kiv::ActivityConfig::Use use(&later);
    this->h->hardwarePresentIs(false);
    this->h->hardwarePresentIs(true);
    this->h->hardwarePresentIs(false);
  }
  EXPECT_TRUE(this->impl->hardwarePresent());  // not yet told
  EXPECT_EQ(r->kivPendingAttr(), Fru::HamImpl::kHardwarePresent);
  EXPECT_EQ(later.pendingReactors(), 1u);
  int const before = this->counter->changes;
  later.deliver();
  EXPECT_FALSE(this->impl->hardwarePresent());  // the flag as it stands at the replay
  EXPECT_EQ(this->counter->changes, before + 1);
  EXPECT_EQ(r->kivPendingAttr(), 0);

  // A replay of every attribute copies the flag.
  this->h2->hardwarePresentIs(true);
  r->notifierIs(this->h2);
  this->h2->hardwarePresentIs(false);
  later.redeliverAll(*r, false);
  {
    Kiv::ActivityConfig::Use use(&later);
    this->h2->hardwarePresentIs(true);
  }
  EXPECT_FALSE(this->impl->hardwarePresent());
  later.deliver();
  EXPECT_TRUE(this->impl->hardwarePresent());
  this->h2->hardwarePresentIs(false);  // no activity in use: delivered at once
  EXPECT_FALSE(this->impl->hardwarePresent());
}

// Made without an implementation (a reflective caller may pass none), a reactor watches its HAM
// implementation and informs nobody of it.
TYPED_TEST(PresenceReactor, WithoutAnImplementationInformsNobody) {
  auto r = TypeParam::make(this->h, nullptr);
  EXPECT_EQ(r->kivImpl(), nullptr);
  EXPECT_EQ(this->h->kivNotifieeCount(), 1u);
  this->h->hardwarePresentIs(false);
  r->handleHardwarePresent();
  r->notifierIs(this->h2);
  EXPECT_FALSE(this->impl->hardwarePresent());
  EXPECT_EQ(this->counter->changes, 0);
}

}  // namespace
