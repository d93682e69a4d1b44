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

}  // namespace
