// Reactor linking: head and tail, registration, weak references, delivery switched off and on.
#include <gtest/gtest.h>

#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/platform/kiv/attrlog/StreamAdapter.h>
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using Hardware::Mox::FlashRate;
using HwMoxTest::EventLog;

namespace {

struct Tagged : FlashRate::Notifiee {
  Tagged(EventLog* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void onRate() override { log->add(tag); }
  EventLog* log;
  std::string tag;
};

// Stands for an attribute-log stream adapter: the reactor answers an adapter as its owner.
struct FakeStreamAdapter : Kiv::Entity::KivNboAttrLogSa {};
struct AdapterReactor : Tagged {
  using Tagged::Tagged;
  Kiv::Ptr<FakeStreamAdapter> owner = new FakeStreamAdapter();

 protected:
  Kiv::PtrInterface const* kivReactorObject() const override { return owner.ptr(); }
};

TEST(Reactors, StreamAdaptersStandBeforeEveryOtherReactorNewestFirst) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  auto b = HwMoxTest::linkReactor<Tagged>(f, &log, "B");
  auto s = HwMoxTest::linkReactor<AdapterReactor>(f, &log, "S");
  auto c = HwMoxTest::linkReactor<Tagged>(f, &log, "C");
  auto t = HwMoxTest::linkReactor<AdapterReactor>(f, &log, "T");
  EXPECT_TRUE(s->isStreamAdapter());
  EXPECT_FALSE(a->isStreamAdapter());
  f->rateIs(1.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"T", "S", "A", "B", "C"}));
  EXPECT_EQ(f->kivNotifieeCount(), 5u);
}

TEST(Reactors, NotifierIsWithTheCurrentNotifierChangesNothing) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  uint32_t const version = f->kivNotifiees().version;
  a->notifierIs(f);
  EXPECT_EQ(f->kivNotifiees().version, version);
  EXPECT_EQ(f->kivNotifieeCount(), 1u);
}

TEST(Reactors, NotifierIsNullUnlinks) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  uint32_t const version = f->kivNotifiees().version;
  a->notifierIs(nullptr);
  EXPECT_EQ(f->kivNotifieeCount(), 0u);
  EXPECT_EQ(f->kivNotifiees().version, version + 1);
  EXPECT_EQ(a->name(), Kiv::Name());
  EXPECT_EQ(f->references(), 1u);
}

TEST(Reactors, NotifierOfAnotherTypeActsAsNull) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  struct Other : Kiv::PtrInterface {};
  Kiv::Ptr<Other> other = new Other();
  a->notifierIs(other);
  EXPECT_FALSE(a->notifier());
  EXPECT_EQ(f->kivNotifieeCount(), 0u);
}

TEST(Reactors, RegistrationAndNotifierInEitherOrder) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  Kiv::Ptr<Tagged> a = new Tagged(&log, "A");
  a->isRegisteredNotifieeIs(true);  // no notifier yet: only the flag
  EXPECT_EQ(f->kivNotifieeCount(), 0u);
  a->notifierIs(f);
  EXPECT_EQ(f->kivNotifieeCount(), 1u);
  Kiv::Ptr<Tagged> b = new Tagged(&log, "B");
  b->notifierIs(f);
  EXPECT_EQ(f->kivNotifieeCount(), 1u);  // not registered: not linked
  b->isRegisteredNotifieeIs(true);
  EXPECT_EQ(f->kivNotifieeCount(), 2u);
  b->isRegisteredNotifieeIs(false);
  uint32_t const version = f->kivNotifiees().version;
  b->isRegisteredNotifieeIs(false);
  EXPECT_EQ(f->kivNotifiees().version, version);
  EXPECT_EQ(f->kivNotifieeCount(), 1u);
  EXPECT_EQ(b->name(), Kiv::Name("f"));  // keeps its notifier
}

TEST(Reactors, MovingToAnotherNotifier) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  Kiv::Ptr<FlashRate> g = new FlashRate("g", 0);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  EXPECT_EQ(f->references(), 2u);
  a->notifierIs(g);
  EXPECT_EQ(f->kivNotifieeCount(), 0u);
  EXPECT_EQ(g->kivNotifieeCount(), 1u);
  EXPECT_EQ(f->references(), 1u);
  EXPECT_EQ(g->references(), 2u);
  g->rateIs(1.0);
  f->rateIs(1.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"A"}));
}

TEST(Reactors, WeakReactorDoesNotKeepItsNotifierAlive) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  a->isWeakReferenceIs(true);
  EXPECT_EQ(f->references(), 1u);
  a->isWeakReferenceIs(false);
  EXPECT_EQ(f->references(), 2u);
}

TEST(Reactors, DestroyingARegisteredReactorUnlinksIt) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  auto b = HwMoxTest::linkReactor<Tagged>(f, &log, "B");
  a = nullptr;
  EXPECT_EQ(f->kivNotifieeCount(), 1u);
  EXPECT_EQ(f->references(), 2u);
  f->rateIs(1.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"B"}));
}

TEST(Reactors, DeliverySwitchedOffAndOn) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  auto b = HwMoxTest::linkReactor<Tagged>(f, &log, "B");
  a->hasNotificationActiveIs(false);
  EXPECT_EQ(f->kivNotifieeCount(), 1u);
  EXPECT_FALSE(a->isRegisteredNotifiee());
  a->hasNotificationActiveIs(true);  // back, at the tail
  f->rateIs(1.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"B", "A"}));

  Kiv::Ptr<Tagged> c = new Tagged(&log, "C");
  c->notifierIs(f);
  c->hasNotificationActiveIs(false);
  c->hasNotificationActiveIs(true);  // was not registered: stays unlinked
  EXPECT_EQ(f->kivNotifieeCount(), 2u);
}

// A reactor that records, from its own last reference, how its notifier's list is to be told.
struct FormWatcher : Tagged {
  FormWatcher(EventLog* log, std::string tag, Kiv::Entity::NotifyForm* out) : Tagged(log, std::move(tag)), out(out) {}
  void zeroReferencesIs(bool) override {
    if (auto const* n = static_cast<Kiv::Entity const*>(kivNotifier())) *out = n->kivNotifyForm();
  }
  Kiv::Entity::NotifyForm* out;
};

// The form a change reads first follows the list through every event that changes it: a wrong
// form calls a hook nobody hears, misses one that somebody does, or walks past a reactor nobody
// holds without the rule that decides its fate.
TEST(Reactors, TheNotifyFormFollowsLinksHooksAndUnheldReactors) {
  using E = Kiv::Entity;
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  EXPECT_EQ(f->kivNotifyForm(), E::kNone);
  auto a = HwMoxTest::linkReactor<Tagged>(f, &log, "A");
  EXPECT_EQ(f->kivNotifyForm(), E::kOneTyped);
  a->kivHearsEveryChangeIs(true);
  EXPECT_EQ(f->kivNotifyForm(), E::kOneBoth);
  auto b = HwMoxTest::linkReactor<Tagged>(f, &log, "B");
  EXPECT_EQ(f->kivNotifyForm(), E::kGeneral) << "a hearer in the list";
  a->kivHearsEveryChangeIs(false);
  EXPECT_EQ(f->kivNotifyForm(), E::kTypedList);
  b->isRegisteredNotifieeIs(false);
  EXPECT_EQ(f->kivNotifyForm(), E::kOneTyped);
  b->isRegisteredNotifieeIs(true);

  // Linked before anyone held it: asked about until an unlink finds every reactor held again.
  auto* raw = new Tagged(&log, "U");
  raw->notifierIs(f);
  raw->isRegisteredNotifieeIs(true);
  Kiv::Ptr<Tagged> const u(raw);
  EXPECT_EQ(f->kivNotifyForm(), E::kGeneral);
  b->isRegisteredNotifieeIs(false);
  EXPECT_EQ(f->kivNotifyForm(), E::kTypedList);

  // Past its last reference a linked reactor is unheld until its destructor unlinks it.
  E::NotifyForm atLastReference = E::kNone;
  auto w = HwMoxTest::linkReactor<FormWatcher>(f, &log, "W", &atLastReference);
  EXPECT_EQ(f->kivNotifyForm(), E::kTypedList);
  w = nullptr;
  EXPECT_EQ(atLastReference, E::kGeneral);
  EXPECT_EQ(f->kivNotifyForm(), E::kTypedList);
  f->rateIs(1.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"A", "U"}));

  // A stream adapter hears the hook alone.
  a->isRegisteredNotifieeIs(false);
  u->isRegisteredNotifieeIs(false);
  auto s = HwMoxTest::linkReactor<AdapterReactor>(f, &log, "S");
  s->kivHearsOnlyTheGenericHookIs();
  EXPECT_EQ(f->kivNotifyForm(), E::kOneGeneric);
  a->isRegisteredNotifieeIs(true);
  EXPECT_EQ(f->kivNotifyForm(), E::kGeneral);
  s->isRegisteredNotifieeIs(false);
  a->isRegisteredNotifieeIs(false);
  EXPECT_EQ(f->kivNotifyForm(), E::kNone);
}

}  // namespace
