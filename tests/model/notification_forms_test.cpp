// The notification run has two forms: a counted snapshot of the reactor list (taken when reference
// counting is atomic) and an uncounted walk of the list that turns into the snapshot when the list
// could change under it. Every case below runs in both forms and must leave the same log: the
// calls, the failure reports, the destructions, what escapes the setter, and the reference counts
// once each change is over.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <hwmox/model/blocks/FlashRate.h>
#include <hwmox/platform/kiv/attrlog/StreamAdapter.h>
#include "tests/support/RecordingRateReactor.h"

using Hardware::Mox::FlashRate;
using HwMoxTest::EventLog;
using HwMoxTest::RecordingRateReactor;

namespace {

// A reactor standing for an attribute-log adapter: linked at the head of the list.
struct HeadReactor : RecordingRateReactor {
  using RecordingRateReactor::RecordingRateReactor;
  // Held by a counted pointer, so the object returned by kivReactorObject() stands as long as the
  // reactor does.
  Kiv::Ptr<Kiv::Entity::KivNboAttrLogSa> owner = new Kiv::Entity::KivNboAttrLogSa();

 protected:
  // Naming the adapter instead of the reactor is what sets this type apart from its base. The
  // effect shows in the cases below: linked last, it is still called first.
  Kiv::PtrInterface const* kivReactorObject() const override { return owner.ptr(); }
};

// A reactor that can be told every change through the generic hook as well.
struct HookReactor : RecordingRateReactor {
  using RecordingRateReactor::RecordingRateReactor;
  // Called after onRate, and only while kivHearsEveryChange is on, so a log without a ".change"
  // line shows that the switch was off when the run reached the reactor.
  void onKivChange(Kiv::AttributeId id, void const*) override { log->add(tag + ".change " + std::to_string(id)); }
};

// The log is the first member and so the last to be destroyed; reactors released with the map or
// told of a dying entity can still write to it.
struct World {
  EventLog log;
  Kiv::Ptr<FlashRate> f = new FlashRate("f", 0);
  Kiv::Ptr<FlashRate> g = new FlashRate("g", 0);
  // The outside references, by tag; a case drops one by erasing it.
  std::map<std::string, Kiv::Ptr<RecordingRateReactor>> held;

  RecordingRateReactor* listen(std::string const& tag, Kiv::Ptr<FlashRate> const& on, RecordingRateReactor* r) {
    // Takes the outside reference before linking. The raw pointer returned below does not keep the
    // reactor alive, so a case may use it only while the map or a run holds the reactor.
    held[tag] = r;
    r->notifierIs(on);
    r->isRegisteredNotifieeIs(true);
    return r;
  }
  RecordingRateReactor* listen(std::string const& tag) { return listen(tag, f, new RecordingRateReactor(&log, tag)); }
  // A reactor linked to f that nobody holds.
  RecordingRateReactor* orphan(std::string const& tag) {
    // No reference is taken here. The counts in the log are 1 for reactors that are both linked
    // and in the map, so being linked adds none, and an orphan has no holder until a run takes it.
    auto* r = new RecordingRateReactor(&log, tag);
    r->notifierIs(f);
    r->isRegisteredNotifieeIs(true);
    return r;
  }
  void drop(std::string const& tag) { held.erase(tag); }
  // Once: links a reactor "late" at the tail, then drops the one tagged tag.
  void linkLateThenDrop(std::string const& tag) {
    // The action calling this runs again on nested or later changes; without the check it would
    // replace "late" and drop a second time.
    if (held.count("late")) return;
    listen("late");
    drop(tag);
  }

  // Takes a raw pointer and does not use it after the setter, because some cases destroy the
  // entity while the setter is running.
  void change(FlashRate* e, double v) {
    log.add("change " + std::to_string(static_cast<int>(v)));
    try {
      e->rateIs(v);
    } catch (std::exception const& x) {
      // An exception leaving the setter becomes a line in the log, so both forms are compared on
      // that as well.
      log.add(std::string("escaped ") + x.what());
    }
    std::string counts = "counts";
    // Read once the run is over: 1 means the map alone holds the reactor, and a higher number
    // would be a reference the run failed to give back. The map sorts by tag, so "head" and "late"
    // do not follow link order here.
    for (auto const& [tag, r] : held) counts += " " + tag + "=" + std::to_string(r->references());
    log.add(counts);
  }
  void change(double v) { change(f.ptr(), v); }
};

struct Case {
  char const* what;
  // A plain function pointer, so the lambdas below capture nothing and reach their state only
  // through World.
  void (*run)(World&);
  std::vector<std::string> expected;
};

Case const kCases[] = {
    {"a reactor unlinked during the run but held is still called",
     [](World& w) {
       w.listen("a")->action = [&w] { w.held["b"]->isRegisteredNotifieeIs(false); };
       w.listen("b");
       w.listen("c");
       w.change(1);
       w.change(2);
     },
     {"change 1", "a.rate", "b.rate", "c.rate", "counts a=1 b=1 c=1", "change 2", "a.rate", "c.rate",
      "counts a=1 b=1 c=1"}},
    {"a reactor released during the run is skipped and destroyed by the run",
     [](World& w) {
       // c has no holder left but the run. It is destroyed at its turn, between b and d, without
       // being called.
       w.listen("a")->action = [&w] { w.drop("c"); };
       w.listen("b");
       w.listen("c");
       w.listen("d");
       w.change(1);
     },
     {"change 1", "a.rate", "b.rate", "c.destroyed", "d.rate", "counts a=1 b=1 d=1"}},
    {"the reactor being called drops its own last reference and unlinks itself",
     [](World& w) {
       auto* a = w.listen("a");
       a->action = [&w, a] {
         a->isRegisteredNotifieeIs(false);
         // After this line only the run keeps a alive. The next line still uses it, and
         // "a.destroyed" may come only once the call has returned.
         w.drop("a");
         a->log->add("a.still here");
       };
       w.listen("b");
       w.change(1);
     },
     {"change 1", "a.rate", "a.still here", "a.destroyed", "b.rate", "counts b=1"}},
    {"reactors linked during the run, at the tail and at the head, wait for the next change",
     [](World& w) {
       w.listen("a")->action = [&w] {
         // a is called again by the second change, which must add no further reactors.
         if (w.held.count("late")) return;
         w.listen("late");
         w.listen("head", w.f, new HeadReactor(&w.log, "head"));
       };
       w.listen("b");
       w.change(1);
       w.change(2);
     },
     {"change 1", "a.rate", "b.rate", "counts a=1 b=1 head=1 late=1", "change 2", "head.rate", "a.rate", "b.rate",
      "late.rate", "counts a=1 b=1 head=1 late=1"}},
    {"a reactor moved to another entity or switched off during the run is still called",
     [](World& w) {
       w.listen("a")->action = [&w] {
         // Both b and c leave the list of f during change 1 and are still called by it. Change 2
         // on g then reaches b alone, and change 3 on f reaches a alone.
         w.held["b"]->notifierIs(w.g);
         w.held["c"]->hasNotificationActiveIs(false);
       };
       w.listen("b");
       w.listen("c");
       w.change(1);
       w.change(w.g.ptr(), 2);
       w.change(3);
     },
     {"change 1", "a.rate", "b.rate", "c.rate", "counts a=1 b=1 c=1", "change 2", "b.rate", "counts a=1 b=1 c=1",
      "change 3", "a.rate", "counts a=1 b=1 c=1"}},
    {"a failing handler is reported to itself and the run goes on",
     [](World& w) {
       w.listen("a");
       w.listen("b")->throws = true;
       w.listen("c")->action = [&w] { w.drop("a"); };
       w.change(1);
     },
     {"change 1", "a.rate", "b.rate", "b.exception 259", "c.rate", "a.destroyed", "counts b=1 c=1"}},
    {"a failing failure report ends the run and releases what it held",
     [](World& w) {
       auto* a = w.listen("a");
       // c is released before the handler fails, so the run has something to give back when the
       // failed report ends it: "c.destroyed" comes before "escaped", and b is never called.
       a->action = [&w] { w.drop("c"); };
       a->throws = true;
       a->reportThrows = true;
       w.listen("b");
       w.listen("c");
       w.change(1);
     },
     {"change 1", "a.rate", "a.exception 259", "c.destroyed", "escaped a report", "counts a=1 b=1"}},
    {"nested changes run their own loops; the inner one drops reactors both loops hold",
     [](World& w) {
       w.listen("y")->action = [&w] {
         if (w.f->rate() != 2) return;
         w.drop("y");
         // The outer loop has yet to reach x and still holds it, so the inner loop calls x. The
         // outer loop then finds itself the last holder, skips x and destroys it before calling z.
         w.drop("x");
       };
       w.listen("a")->action = [&w] {
         if (w.f->rate() == 1) w.f->rateIs(2);
       };
       w.listen("x");
       w.listen("z");
       w.change(1);
     },
     {"change 1", "y.rate", "a.rate", "y.rate", "y.destroyed", "a.rate", "x.rate", "z.rate", "x.destroyed", "z.rate",
      "counts a=1 z=1"}},
    {"a nested change unlinks a reactor the outer loop has yet to reach",
     [](World& w) {
       w.listen("a")->action = [&w] {
         if (w.f->rate() == 1) w.f->rateIs(2);
       };
       w.listen("b")->action = [&w] {
         // c is unlinked during the inner change, yet both loops call it: the inner one has yet to
         // reach it, and so has the outer one.
         if (w.f->rate() == 2) w.held["c"]->isRegisteredNotifieeIs(false);
       };
       w.listen("c");
       w.change(1);
     },
     {"change 1", "a.rate", "a.rate", "b.rate", "c.rate", "b.rate", "c.rate", "counts a=1 b=1 c=1"}},
    {"an entity destroyed during its own run: the remaining reactors are still called",
     [](World& w) {
       FlashRate* f = w.f.ptr();
       // Weak, so that w.f is the last reference to the entity and clearing it in a's action
       // destroys it on the spot.
       for (char const* t : {"a", "b", "c"}) w.listen(t)->isWeakReferenceIs(true);
       w.held["a"]->action = [&w] { w.f = nullptr; };
       // The run outlives its entity, so a handler called late in it can find notifier() empty.
       w.held["b"]->action = [&w] { w.log.add(w.held["b"]->notifier() ? "b sees f" : "b sees no notifier"); };
       w.change(f, 1);
     },
     {"change 1", "a.rate", "a.zero", "b.zero", "c.zero", "b.rate", "b sees no notifier", "c.rate",
      "counts a=1 b=1 c=1"}},
    {"reactors nobody holds: called when first, skipped otherwise, and destroyed by the run",
     [](World& w) {
       w.orphan("o1");
       w.listen("a");
       // o2 is not first in the list and is destroyed without a call, while o1 is called and then
       // destroyed. The second change finds neither.
       w.orphan("o2");
       w.listen("b");
       w.change(1);
       w.change(2);
     },
     {"change 1", "o1.rate", "o1.destroyed", "a.rate", "o2.destroyed", "b.rate", "counts a=1 b=1", "change 2", "a.rate",
      "b.rate", "counts a=1 b=1"}},
    {"more reactors than the snapshot holds inline, changed during the run",
     [](World& w) {
       // Starting at 10 keeps the tags at two digits, so the sorted map lists them in link order;
       // "r2" would sort after "r10".
       for (int i = 0; i < 12; ++i) w.listen("r" + std::to_string(i + 10));
       w.held["r10"]->action = [&w] {
         w.drop("r15");
         // Unlinked but still in the map, so r19 is called, while r15 and r21, dropped from the
         // map, are destroyed at their turns.
         w.held["r19"]->isRegisteredNotifieeIs(false);
         w.drop("r21");
       };
       w.change(1);
     },
     {"change 1", "r10.rate", "r11.rate", "r12.rate", "r13.rate", "r14.rate", "r15.destroyed", "r16.rate", "r17.rate",
      "r18.rate", "r19.rate", "r20.rate", "r21.destroyed",
      "counts r10=1 r11=1 r12=1 r13=1 r14=1 r16=1 r17=1 r18=1 r19=1 r20=1"}},
    {"a reactor well into the walk unlinks itself and releases one it has yet to reach",
     [](World& w) {
       w.listen("a");
       w.listen("b");
       auto* c = w.listen("c");
       c->action = [&w, c] {
         if (w.f->rate() != 1) return;
         w.drop("e");
         // The walk stands at c as c leaves the list, and it must still find d next and then e,
         // which only the run holds by now.
         c->isRegisteredNotifieeIs(false);
       };
       w.listen("d");
       w.listen("e");
       w.change(1);
       w.change(2);
     },
     {"change 1", "a.rate", "b.rate", "c.rate", "d.rate", "e.destroyed", "counts a=1 b=1 c=1 d=1", "change 2", "a.rate",
      "b.rate", "d.rate", "counts a=1 b=1 c=1 d=1"}},
    {"a hook switched during the run is read when the run reaches the reactor",
     [](World& w) {
       auto* b = new HookReactor(&w.log, "b");
       // Flips the switch on each change: on during change 1, off again during change 2. As a
       // comes before b, the new state already applies when the run reaches b.
       w.listen("a")->action = [b] { b->kivHearsEveryChangeIs(!b->kivHearsEveryChange()); };
       w.listen("b", w.f, b);
       w.listen("c");
       w.change(1);
       w.change(2);
     },
     {"change 1", "a.rate", "b.rate", "b.change 259", "c.rate", "counts a=1 b=1 c=1", "change 2", "a.rate", "b.rate",
      "c.rate", "counts a=1 b=1 c=1"}},
    {"an entity destroyed during its own run after a reactor lost its last reference",
     [](World& w) {
       FlashRate* f = w.f.ptr();
       for (char const* t : {"a", "b", "c"}) w.listen(t)->isWeakReferenceIs(true);
       w.held["a"]->action = [&w] {
         // b is still told "b.zero" when the entity goes, because the run holds it, but it gets no
         // rate call and is destroyed at its turn.
         w.drop("b");
         w.f = nullptr;
       };
       w.change(f, 1);
     },
     {"change 1", "a.rate", "a.zero", "b.zero", "c.zero", "b.destroyed", "c.rate", "counts a=1 c=1"}},
    // A link turns a walk by count into a walk by reactor, which later changes in the same call
    // may turn counted: the walk must stand at the reactor in call through both turns.
    {"a link, then a release of a reactor the walk has yet to reach, in one call",
     [](World& w) {
       w.listen("a");
       w.listen("b")->action = [&w] {
         if (w.held.count("late")) return;
         w.listen("head", w.f, new HeadReactor(&w.log, "head"));
         w.listen("late");
         // Comes after the two links on purpose: d must be held from the links on, so that it is
         // destroyed at its turn between c and e. The reactors "head" and "late" wait for change
         // 2.
         w.drop("d");
       };
       w.listen("c");
       w.listen("d");
       w.listen("e");
       w.change(1);
       w.change(2);
     },
     {"change 1", "a.rate", "b.rate", "c.rate", "d.destroyed", "e.rate", "counts a=1 b=1 c=1 e=1 head=1 late=1",
      "change 2", "head.rate", "a.rate", "b.rate", "c.rate", "e.rate", "late.rate",
      "counts a=1 b=1 c=1 e=1 head=1 late=1"}},
    {"a link, then the reactor in call unlinks itself and fails",
     [](World& w) {
       w.listen("a");
       auto* b = w.listen("b");
       b->action = [&w, b] {
         if (w.held.count("late")) return;
         w.listen("late");
         // b leaves the list and then throws. The failure is still reported to b, and the walk
         // goes on to c, not to the newly linked reactor.
         b->isRegisteredNotifieeIs(false);
       };
       b->throws = true;
       w.listen("c");
       w.change(1);
       w.change(2);
     },
     {"change 1", "a.rate", "b.rate", "b.exception 259", "c.rate", "counts a=1 b=1 c=1 late=1", "change 2", "a.rate",
      "c.rate", "late.rate", "counts a=1 b=1 c=1 late=1"}},
    {"a link, then a hook switched on a reactor the walk has yet to reach",
     [](World& w) {
       auto* c = new HookReactor(&w.log, "c");
       w.listen("a")->action = [&w, c] {
         if (w.held.count("late")) return;
         w.listen("late");
         c->kivHearsEveryChangeIs(true);
       };
       w.listen("b");
       w.listen("c", w.f, c);
       w.change(1);
     },
     {"change 1", "a.rate", "b.rate", "c.rate", "c.change 259", "counts a=1 b=1 c=1 late=1"}},
    {"a nested change links a reactor while the outer walk stands in a call",
     [](World& w) {
       w.listen("a")->action = [&w] {
         if (w.f->rate() == 1) w.f->rateIs(2);
       };
       w.listen("b")->action = [&w] {
         // Linking and dropping happen inside the inner loop while the outer one stands at a. The
         // outer loop holds d, so the inner one still calls it, and the outer one destroys it at
         // its turn.
         if (w.f->rate() == 2) w.linkLateThenDrop("d");
       };
       for (char const* t : {"c", "d", "e"}) w.listen(t);
       w.change(1);
     },
     {"change 1", "a.rate", "a.rate", "b.rate", "c.rate", "d.rate", "e.rate", "b.rate", "c.rate", "d.destroyed",
      "e.rate", "counts a=1 b=1 c=1 e=1 late=1"}},
    {"more reactors than the snapshot holds inline: a link deep into the walk, then a release",
     [](World& w) {
       for (int i = 0; i < 12; ++i) w.listen("r" + std::to_string(i + 10));
       // r19 is the tenth of twelve reactors, so the link comes late in the walk, with only r20
       // and the dropped r21 still ahead.
       w.held["r19"]->action = [&w] { w.linkLateThenDrop("r21"); };
       w.change(1);
     },
     {"change 1", "r10.rate", "r11.rate", "r12.rate", "r13.rate", "r14.rate", "r15.rate", "r16.rate", "r17.rate",
      "r18.rate", "r19.rate", "r20.rate", "r21.destroyed",
      "counts late=1 r10=1 r11=1 r12=1 r13=1 r14=1 r15=1 r16=1 r17=1 r18=1 r19=1 r20=1"}},
    // An entity with one reactor: its run holds that reactor and keeps no record in the entity.
    {"the only reactor drops its own last reference: it goes once its call is over",
     [](World& w) {
       auto* a = w.listen("a");
       a->action = [&w, a] {
         w.drop("a");
         a->log->add("a.still here");
       };
       w.change(1);
     },
     {"change 1", "a.rate", "a.still here", "a.destroyed", "counts"}},
    {"the only reactor, held by nobody, is called and destroyed by the run",
     [](World& w) {
       w.orphan("o");
       w.change(1);
     },
     {"change 1", "o.rate", "o.destroyed", "counts"}},
    {"the only reactor fails: reported to itself; a failing report reaches the caller",
     [](World& w) {
       w.listen("a")->throws = true;
       w.change(1);
       // The handler fails in both changes. In the first, the report succeeds and nothing escapes;
       // from here the report fails too, and its exception, not the handler's, reaches the caller.
       w.held["a"]->reportThrows = true;
       w.change(2);
     },
     {"change 1", "a.rate", "a.exception 259", "counts a=1", "change 2", "a.rate", "a.exception 259",
      "escaped a report", "counts a=1"}},
    {"an entity destroyed during the call of its only reactor, which then fails",
     [](World& w) {
       FlashRate* f = w.f.ptr();
       auto* a = w.listen("a");
       a->isWeakReferenceIs(true);
       a->action = [&w] { w.f = nullptr; };
       // The failure comes after the entity is gone, so the report with id 259 has to reach the
       // reactor without help from the entity.
       a->throws = true;
       w.change(f, 1);
     },
     {"change 1", "a.rate", "a.zero", "a.exception 259", "counts a=1"}},
    {"a nested change of an entity with one reactor drops that reactor in the inner call",
     [](World& w) {
       w.listen("y")->action = [&w] {
         if (w.f->rate() == 1)
           w.f->rateIs(2);
         else
           w.drop("y");
       };
       w.change(1);
     },
     {"change 1", "y.rate", "y.rate", "y.destroyed", "counts"}},
    {"a reactor already passed goes during the run",
     [](World& w) {
       w.listen("a");
       // a has had its call, so the run no longer holds it: it is destroyed at once, before c is
       // called and not at the end of the run.
       w.listen("b")->action = [&w] { w.drop("a"); };
       w.listen("c");
       w.change(1);
     },
     {"change 1", "a.rate", "b.rate", "a.destroyed", "c.rate", "counts b=1 c=1"}},
};

// Runs a case with the thread-safe-pointer switch as given, then releases everything it made.
std::vector<std::string> runCase(Case const& c, bool threadSafe) {
  // The switch is static and shared with every other test in the process, so the old value is kept
  // and put back.
  bool const saved = Kiv::VFPtrInterface::enableThreadSafePointers;
  // Set before World exists, so that all of its references are counted in one mode from the start.
  Kiv::VFPtrInterface::enableThreadSafePointers = threadSafe;
  std::vector<std::string> events;
  {
    World w;
    c.run(w);
    // Copied while World still stands. What its destruction logs is left out, so the expected
    // lists end with the last counts line.
    events = w.log.events;
  }
  // Put back only after World is gone, so its references are released in the mode in which they
  // were taken.
  Kiv::VFPtrInterface::enableThreadSafePointers = saved;
  return events;
}

TEST(NotificationForms, UncountedWalkAndCountedSnapshotLeaveTheSameLog) {
  for (Case const& c : kCases) {
    std::vector<std::string> const counted = runCase(c, true);
    std::vector<std::string> const walked = runCase(c, false);
    // The first check finds a difference between the two forms, the second ties them to the
    // written list. Both are needed, since the forms could agree on a wrong log.
    EXPECT_EQ(walked, counted) << c.what;
    EXPECT_EQ(counted, c.expected) << c.what;
  }
}

}  // namespace
