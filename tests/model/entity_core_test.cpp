// The entity pattern on FlashRate: setter equality, counting, and the notification loop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include <hwmox/model/blocks/FlashRate.h>
#include "tests/support/EventLog.h"

using Hardware::Mox::FlashRate;
using HwMoxTest::EventLog;

namespace {

// Drives FlashRate entities through their setters and checks, call by call, what their linked
// reactors are told. RateReactor writes the calls it gets into an EventLog that the test owns, so
// one ordered list of strings shows who was called and when, and its action hook lets a test alter
// the reactor list or the entity in the middle of a run. The usual path is listen(), then
// rateIs(), then a comparison of the log with the change, access and reactor counts. The log
// pointer is raw, so tests declare the log ahead of the reactors that write to it.
struct RateReactor : FlashRate::Notifiee {
  RateReactor(EventLog* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void onRate() override {
    // Logged before the action runs, so events of a nested change, or the report of a thrown
    // exception, stand after this line in the log.
    log->add(tag + ".rate");
    if (action) action();
  }
  void onNotificationException(Kiv::AttributeId id) override { log->add(tag + ".exception " + std::to_string(id)); }
  void onZeroReferences() override { log->add(tag + ".zero"); }
  // The count lives in the test, so it can still be read once the reactor is gone; null means
  // nobody is counting.
  ~RateReactor() override {
    if (destroyed) ++*destroyed;
  }
  EventLog* log;
  std::string tag;
  std::function<void()> action;
  int* destroyed = nullptr;
};

// The returned pointer is the one outside reference to the reactor. Tests rely on this: setting it
// to null during a run takes away the reactor's last holder.
Kiv::Ptr<RateReactor> listen(Kiv::Ptr<FlashRate> const& f, EventLog* log, std::string tag) {
  Kiv::Ptr<RateReactor> r = new RateReactor(log, std::move(tag));
  r->notifierIs(f);
  r->isRegisteredNotifieeIs(true);
  return r;
}

TEST(EntityCore, ConstructionStartsEmpty) {
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0x40);
  EXPECT_EQ(f->name(), Kiv::Name("f"));
  EXPECT_EQ(f->kivChangeCount(), 0u);
  EXPECT_EQ(f->offset(), 0x40u);
  EXPECT_EQ(f->rate(), 0.0);
  // The two reads are offset() and rate() above; name() and kivChangeCount() add nothing to the
  // access count.
  EXPECT_EQ(f->kivAccessCount(), 2u);
  EXPECT_FALSE(f->parent());
  EXPECT_EQ(f->kivNotifieeCount(), 0u);
}

TEST(EntityCore, SetterEqualityRules) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    char const* what;
    double held;
    double set;
    bool changes;
  };
  Case const cases[] = {
      {"same value", 1.5, 1.5, false},
      {"minus zero equals zero", 0.0, -0.0, false},
      {"other value", 1.5, 2.5, true},
      {"NaN never equals", nan, nan, true},
  };
  for (auto const& c : cases) {
    EventLog log;
    Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
    // Set before the reactor is linked, so bringing the entity to its starting value leaves no
    // event in the log.
    f->rateIs(c.held);
    auto r = listen(f, &log, "r");
    // Taken after the starting value, which may itself count: holding 1.5 is a change from the
    // initial 0.0, holding 0.0 is not. The check below therefore uses the difference and not the
    // total.
    uint32_t const before = f->kivChangeCount();
    f->rateIs(c.set);
    EXPECT_EQ(f->kivChangeCount() - before, c.changes ? 1u : 0u) << c.what;
    EXPECT_EQ(log.events.size(), c.changes ? 1u : 0u) << c.what;
  }
}

TEST(EntityCore, SetterWithoutReactorsCountsAndStores) {
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  f->rateIs(0.25);
  EXPECT_EQ(f->kivChangeCount(), 1u);
  EXPECT_EQ(f->rate(), 0.25);
}

TEST(EntityCore, AccessorsCountReadsOnly) {
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  for (int i = 0; i < 4; ++i) {
    (void)f->rate();
    (void)f->offset();
  }
  // Four rounds of two reads give 8; the loop leaves the change count at zero.
  EXPECT_EQ(f->kivAccessCount(), 8u);
  EXPECT_EQ(f->kivChangeCount(), 0u);
}

TEST(EntityCore, ThrowingHandlerIsReportedToItselfAndTheRunGoesOn) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = listen(f, &log, "a");
  auto b = listen(f, &log, "b");
  auto c = listen(f, &log, "c");
  // Only the middle reactor throws, so a shows the calls before the failure and c shows that the
  // run continues after it.
  b->action = [] { throw std::runtime_error("boom"); };
  f->rateIs(1.0);
  // 259 is the id of the rate attribute, the one whose handler failed. The report goes to b alone
  // and comes before c is called.
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.rate", "b.rate", "b.exception 259", "c.rate"}));
  EXPECT_EQ(f->rate(), 1.0);
}

// Records the scope each of its calls runs in: "rate id/depth" and "exception id/depth".
struct ScopeReactor : FlashRate::Notifiee {
  ScopeReactor(EventLog* log, bool throws) : log(log), throws(throws) {}
  static std::string scope() {
    return std::to_string(Kiv::Expect::current()) + "/" + std::to_string(Kiv::Expect::depth());
  }
  void onRate() override {
    log->add("rate " + scope());
    if (throws) throw std::runtime_error("boom");
  }
  void onNotificationException(Kiv::AttributeId) override { log->add("exception " + scope()); }
  EventLog* log;
  bool throws;
};

TEST(EntityCore, ExpectScopeIsOpenAroundEachHandlerOnly) {
  // One reactor, and a list of three (each of its forms of run), inside a caller's scope of id 48:
  // every handler runs in id 0 one deeper, the report of a failure in the caller's scope, and the
  // handler after a failure in id 0 again.
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    EventLog log;
    Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
    std::vector<Kiv::Ptr<ScopeReactor>> reactors;
    for (int i = 0; i < n; ++i) {
      // Only the first reactor throws; the later ones show that a fresh scope is opened again
      // after a failure.
      reactors.push_back(new ScopeReactor(&log, i == 0));
      reactors.back()->notifierIs(f);
      reactors.back()->isRegisteredNotifieeIs(true);
    }
    {
      Kiv::Expect outer(Kiv::expect::kEntityIdOnLog);
      f->rateIs(1.0);
      EXPECT_EQ(ScopeReactor::scope(), "48/1");
    }
    // For n = 3 the list becomes "rate 0/2", "exception 48/1", "rate 0/2", "rate 0/2": the
    // caller's scope has depth 1, a handler runs one deeper, and the report runs after the
    // handler's scope has closed.
    std::vector<std::string> expected{"rate 0/2", "exception 48/1"};
    for (int i = 1; i < n; ++i) expected.push_back("rate 0/2");
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(ScopeReactor::scope(), "0/0");
  }
}

TEST(EntityCore, ChangesOfTheListDuringARunFollowTheSnapshot) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = listen(f, &log, "a");
  auto b = listen(f, &log, "b");
  auto c = listen(f, &log, "c");
  Kiv::Ptr<RateReactor> late;
  int cDestroyed = 0;
  c->destroyed = &cDestroyed;
  // a unlinks itself, drops the only outside reference to c and links a new reactor.
  a->action = [&] {
    a->isRegisteredNotifieeIs(false);
    c = nullptr;
    // Kept in a variable outside the lambda, so the new reactor lives on to the second change,
    // where it is first called.
    late = listen(f, &log, "late");
  };
  f->rateIs(1.0);
  // c lost its last outside reference before the run reached it and is skipped; late was linked
  // after the run began and has to wait.
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.rate", "b.rate"}));
  EXPECT_EQ(cDestroyed, 1);  // released by the run, never called
  log.clear();
  a->action = nullptr;
  f->rateIs(2.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"b.rate", "late.rate"}));
}

TEST(EntityCore, UnlinkedButHeldReactorIsStillCalledByTheRunningChange) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = listen(f, &log, "a");
  auto b = listen(f, &log, "b");
  a->action = [&] { b->isRegisteredNotifieeIs(false); };
  f->rateIs(1.0);
  // Unlike c in the test above, b still has an outside reference when the run reaches it, so it is
  // called although it has left the list.
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.rate", "b.rate"}));
}

TEST(EntityCore, NestedChangeRunsItsOwnLoopFirst) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  auto a = listen(f, &log, "a");
  auto b = listen(f, &log, "b");
  a->action = [&] {
    // The check ends the recursion: the inner run calls this handler again with the rate at 2.0,
    // and then it does nothing.
    if (f->rate() == 1.0) f->rateIs(2.0);
  };
  f->rateIs(1.0);
  // In order: a from the outer run, a and b from the inner run, then b from the outer run, which
  // resumes where it stood.
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.rate", "a.rate", "b.rate", "b.rate"}));
  EXPECT_EQ(f->kivChangeCount(), 2u);
}

TEST(EntityCore, ZeroReferencesNotifiesWithId5) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  f->zeroReferencesIs(true);  // no reactor: nothing happens
  auto a = listen(f, &log, "a");
  f->zeroReferencesIs(false);
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.zero"}));
}

TEST(EntityCore, AttributeString) {
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  EXPECT_EQ(f->attributeString(258), Kiv::String8("offset"));
  EXPECT_EQ(f->attributeString(259), Kiv::String8("rate"));
  EXPECT_EQ(f->attributeString(260), Kiv::String8(""));
  EXPECT_EQ(f->fwkType(), FlashRate::_fwkType());
  EXPECT_EQ(f->fwkType()->name(), Kiv::String8("Hardware::Mox::FlashRate"));
}

TEST(EntityCore, ReactorsOutliveTheirEntityWithoutDanglingPointers) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  Kiv::Ptr<RateReactor> weak = new RateReactor(&log, "w");
  weak->isRegisteredNotifieeIs(true);
  weak->notifierIs(f);
  weak->isWeakReferenceIs(true);
  // The one reference left is f itself. Without the weak setting the reactor would hold the entity
  // too, and clearing f below would not destroy it.
  EXPECT_EQ(f->references(), 1u);
  f = nullptr;  // destroyed with the weak reactor still linked
  EXPECT_FALSE(weak->notifier());
  EXPECT_EQ(weak->kivNext(), nullptr);
  EXPECT_EQ(weak->name(), Kiv::Name());
  weak = nullptr;  // its destructor must not touch the dead entity
}

TEST(EntityCore, AWeakReactorWithDeliveryOffForgetsItsEntityToo) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  Kiv::Ptr<RateReactor> r = new RateReactor(&log, "r");
  r->isRegisteredNotifieeIs(true);
  r->notifierIs(f);
  r->isWeakReferenceIs(true);
  r->hasNotificationActiveIs(false);  // as a stream adapter does when its entity loses its last holder
  // The reactor has left the list here but still names f, so the entity must clear that pointer
  // without finding the reactor on its list.
  EXPECT_EQ(f->kivNotifieeCount(), 0u);
  f = nullptr;
  EXPECT_FALSE(r->notifier());
  EXPECT_EQ(r->name(), Kiv::Name());
  Kiv::Ptr<FlashRate> g = new FlashRate("g", 0);
  r->notifierIs(g);  // rebinding must not touch the dead entity
  r->hasNotificationActiveIs(true);
  g->rateIs(1.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"r.rate"}));
  r = nullptr;
  EXPECT_EQ(g->kivNotifieeCount(), 0u);
}

TEST(EntityCore, ManyReactorsComeAndGoInAnyOrder) {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  Kiv::Ptr<FlashRate> g = new FlashRate("g", 0);
  std::vector<Kiv::Ptr<RateReactor>> rs;
  // The tags equal the indexes, so the log can be read against the slots of rs.
  for (int i = 0; i < 6; ++i) rs.push_back(listen(f, &log, std::to_string(i)));
  rs[2]->notifierIs(g);
  rs[0] = nullptr;
  rs[5]->notifierIs(nullptr);
  rs[3] = nullptr;
  f->rateIs(1.0);
  g->rateIs(1.0);
  // Reactors 0 and 3 are gone, 5 has no entity and 2 moved to g. That leaves 1 and 4 on f in link
  // order, then 2 from the later change of g.
  EXPECT_EQ(log.events, (std::vector<std::string>{"1.rate", "4.rate", "2.rate"}));
  for (auto& r : rs) {
    // Slots 0 and 3 are empty, hence the check. The rest turn weak so that they do not keep f
    // alive when it is cleared below.
    if (r) r->isWeakReferenceIs(true);
  }
  f = nullptr;  // destroyed with reactors 1 and 4 still naming it
  EXPECT_FALSE(rs[1]->notifier());
  EXPECT_FALSE(rs[4]->notifier());
  EXPECT_EQ(rs[2]->notifier().ptr(), g.ptr());
}

}  // namespace
