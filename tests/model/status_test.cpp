// The device status and its leaves: collections, the reference collection tempSensorEnvStatus, the
// reset cause and destruction.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <hwmox/model/status/MoxStatus.h>
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using Environment::Temperature::TempSensorStatus;
using Hardware::Mox::Cfp2Status;
using Hardware::Mox::MboStatus;
using Hardware::Mox::MoxStatus;
using Hardware::Mox::QsfpPlusStatus;
using Hardware::Mox::SfpPlusStatus;
using Hardware::Mox::UserFpgaStatus;
using HwMoxTest::EventLog;

namespace {

using Events = std::vector<std::string>;

// Records every callback as text, with the member's name for collections. With fail set, the keyed
// handlers and onResetCause throw after logging, so the log shows the delivery first and the
// exception report second.
struct StatusReactor : MoxStatus::Notifiee {
  explicit StatusReactor(EventLog* log) : log(log) {}
  void keyed(char const* what, Kiv::Name n) {
    log->add(std::string(what) + " " + n.str());
    if (fail) throw std::runtime_error("reactor failed");
  }
  void onResetCause() override {
    log->add("resetCause");
    if (fail) throw std::runtime_error("reactor failed");
  }
  void onNmiDisabled() override { log->add("nmiDisabled"); }
  void onFpgaProgrammer(Kiv::Name n) override { keyed("fpgaProgrammer", n); }
  void onSfpPlusStatus(Kiv::Name n) override { keyed("sfpPlusStatus", n); }
  void onTempSensorEnvStatus(Kiv::Name n) override { keyed("tempSensorEnvStatus", n); }
  void onQsfpPlusStatus(Kiv::Name n) override { keyed("qsfpPlusStatus", n); }
  void onMboStatus(Kiv::Name n) override { keyed("mboStatus", n); }
  void onCfp2Status(Kiv::Name n) override { keyed("cfp2Status", n); }
  void onUserFpgaStatus(Kiv::Name n) override { keyed("userFpgaStatus", n); }
  // Called with the number of the attribute whose handler threw. The tests use it to see that a
  // failing reactor is reported here and does not break the caller's mutator.
  void onNotificationException(Kiv::AttributeId id) override { log->add("exception " + std::to_string(id)); }
  EventLog* log;
  bool fail = false;
};

class StatusTest : public ::testing::Test {
 protected:
  Kiv::Ptr<MoxStatus> status = new MoxStatus("mox0");
  EventLog log;
  // Declared after status and log because attach() uses both, and members are initialized in
  // declaration order. The link is weak, so status stays the only owner and a test can destroy the
  // entity by clearing it.
  Kiv::Ptr<StatusReactor> reactor = attach();
  Kiv::Ptr<StatusReactor> attach() { return HwMoxTest::linkWeakReactor<StatusReactor>(status, &log); }
};

// The six child collections, reached uniformly.
struct ChildCollection {
  // The name serves two ends: it labels a failure trace and, followed by a member name, gives the
  // text StatusReactor logs. It must therefore match the string used in the handler.
  char const* name;
  Kiv::AttributeId id;
  // The three functions return the common base Kiv::Entity, so one test body can drive collections
  // whose members have different types.
  std::function<Kiv::Ptr<Kiv::Entity>(MoxStatus&, Kiv::Name)> is;
  std::function<Kiv::Ptr<Kiv::Entity>(MoxStatus&, Kiv::Name)> lookup;
  std::function<Kiv::Ptr<Kiv::Entity>(MoxStatus&, Kiv::Name)> del;
};

std::vector<ChildCollection> const& childCollections() {
// Derives everything from the attribute name: fpgaProgrammer becomes the string "fpgaProgrammer"
// and the calls fpgaProgrammerIs, fpgaProgrammer and fpgaProgrammerDel. A collection fits only if
// it has all three and takes a Name.
#define HWMOX_COLLECTION(attr, id)                                                           \
  ChildCollection {                                                                          \
#attr, id, [](MoxStatus& s, Kiv::Name n) { return Kiv::Ptr<Kiv::Entity>(s.attr##Is(n)); }, \
        [](MoxStatus& s, Kiv::Name n) { return Kiv::Ptr<Kiv::Entity>(s.attr(n)); },          \
        [](MoxStatus& s, Kiv::Name n) { return Kiv::Ptr<Kiv::Entity>(s.attr##Del(n)); } \
  }
  // 268 is left out because tempSensorEnvStatus takes an entity instead of a name and files
  // records, not children; it has its own tests below.
  static std::vector<ChildCollection> const all = {
      HWMOX_COLLECTION(fpgaProgrammer, 266), HWMOX_COLLECTION(sfpPlusStatus, 267),
      HWMOX_COLLECTION(qsfpPlusStatus, 269), HWMOX_COLLECTION(mboStatus, 270),
      HWMOX_COLLECTION(cfp2Status, 271),     HWMOX_COLLECTION(userFpgaStatus, 272),
  };
#undef HWMOX_COLLECTION
  return all;
}

TEST_F(StatusTest, NewStatusIsEmpty) {
  EXPECT_EQ(status->hardwareMajorRev(), 0u);
  EXPECT_EQ(status->firmwareRev(), 0u);
  EXPECT_EQ(status->resetCause().value(), 0u);
  EXPECT_EQ(status->extResetCause(), 0u);
  EXPECT_EQ(status->initErrorCode(), 0u);
  EXPECT_FALSE(status->nmiDisabled());
  // An iterator converts to false when it stands on no member, so each of these checks that a
  // collection is empty.
  EXPECT_FALSE(status->fpgaProgrammerIter());
  EXPECT_FALSE(status->sfpPlusStatusIter());
  EXPECT_FALSE(status->tempSensorEnvStatusIter());
  EXPECT_FALSE(status->qsfpPlusStatusIter());
  EXPECT_FALSE(status->mboStatusIter());
  EXPECT_FALSE(status->cfp2StatusIter());
  EXPECT_FALSE(status->userFpgaStatusIter());
  // Reading the attributes and starting the iterators has not counted as a change.
  EXPECT_EQ(status->kivChangeCount(), 0u);
}

// The parts of the reset cause, 261 to 263, have numbers and names of their own beside 260 for the
// whole. The last two rows lie just past each end of the named range and give an empty string.
TEST_F(StatusTest, AttributeNames) {
  struct Case {
    Kiv::AttributeId id;
    char const* name;
  };
  Case const cases[] = {
      {258, "hardwareMajorRev"},
      {260, "resetCause"},
      {261, "soft"},
      {262, "watchdog"},
      {263, "power"},
      {265, "initErrorCode"},
      {266, "fpgaProgrammer"},
      {267, "sfpPlusStatus"},
      {268, "tempSensorEnvStatus"},
      {269, "qsfpPlusStatus"},
      {272, "userFpgaStatus"},
      {273, "nmiDisabled"},
      {274, ""},
      {257, ""},
  };
  for (auto const& c : cases) EXPECT_EQ(status->attributeString(c.id), Kiv::String8(c.name)) << c.id;
  EXPECT_EQ(status->fwkType()->name(), Kiv::String8("Hardware::Mox::MoxStatus"));
}

TEST_F(StatusTest, ChildCollectionsMatchByNameAndTellTheirOwnHandler) {
  for (auto const& c : childCollections()) {
    SCOPED_TRACE(c.name);
    // Every round uses a fresh status, log and reactor instead of the fixture's, so the counts
    // below start from zero for each collection.
    Kiv::Ptr<MoxStatus> s = new MoxStatus("s");
    EventLog events;
    Kiv::Ptr<StatusReactor> r = new StatusReactor(&events);
    r->notifierIs(s);
    r->isRegisteredNotifieeIs(true);
    std::string const told = std::string(c.name) + " a";

    Kiv::Ptr<Kiv::Entity> a = c.is(*s, Kiv::Name("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parent().ptr(), s.ptr());
    EXPECT_EQ(a->parentAttrId(), c.id);
    EXPECT_EQ(s->kivChangeCount(), 1u);
    EXPECT_EQ(events.events, Events{told});

    EXPECT_EQ(c.is(*s, Kiv::Name("a")).ptr(), a.ptr());
    // The second call finds the member by name: the count goes from 1 to 2, but no new event is
    // logged.
    EXPECT_EQ(s->kivChangeCount(), 2u);
    EXPECT_EQ(events.events.size(), 1u);
    uint32_t const access = s->kivAccessCount();
    EXPECT_EQ(c.lookup(*s, Kiv::Name("a")).ptr(), a.ptr());
    EXPECT_FALSE(c.lookup(*s, Kiv::Name("b")));
    // The lookup that hits and the one that misses each add one access.
    EXPECT_EQ(s->kivAccessCount(), access + 2);

    EXPECT_FALSE(c.del(*s, Kiv::Name("b")));
    // A removal that finds nothing leaves the count at 2; the successful one below brings it to 3.
    EXPECT_EQ(s->kivChangeCount(), 2u);
    EXPECT_EQ(c.del(*s, Kiv::Name("a")).ptr(), a.ptr());
    EXPECT_FALSE(a->parent());
    EXPECT_EQ(s->kivChangeCount(), 3u);
    // Creation and removal reach the same handler with the same name, so the two lines are equal.
    EXPECT_EQ(events.events, (Events{told, told}));

    // A failing reactor is reported with the collection's number.
    r->fail = true;
    // For fpgaProgrammer the log then reads "fpgaProgrammer a" and "exception 266": the handler
    // logs, throws, and the exception is turned into a callback while the creating call returns
    // normally.
    events.clear();
    c.is(*s, Kiv::Name("a"));
    EXPECT_EQ(events.events, (Events{told, "exception " + std::to_string(c.id)}));
    r->notifierIs(nullptr);
  }
}

TEST_F(StatusTest, DeleteAllWalksIterationOrderCountingEachMember) {
  for (char const* n : {"p", "q", "r", "s", "t"}) status->sfpPlusStatusIs(n);
  Events order;
  for (auto it = status->sfpPlusStatusIter(); it; ++it) order.push_back("sfpPlusStatus " + it->name().str());
  log.clear();
  uint32_t const changes = status->kivChangeCount();
  status->sfpPlusStatusDelAll();
  EXPECT_EQ(log.events, order);
  // Deleting all is counted per member, not once for the call: five members, five changes.
  EXPECT_EQ(status->kivChangeCount(), changes + 5);
  EXPECT_FALSE(status->sfpPlusStatusIter());
}

TEST_F(StatusTest, DeleteByIterator) {
  status->userFpgaStatusIs("u0");
  auto it = status->userFpgaStatusIter();
  // The iterator only tells which member to remove; the removed member comes back, already without
  // a parent.
  Kiv::Ptr<UserFpgaStatus> removed = status->userFpgaStatusDel(it);
  EXPECT_EQ(removed->name(), Kiv::Name("u0"));
  EXPECT_FALSE(removed->parent());
  // The member the iterator stands on is gone now: a second removal finds nothing.
  EXPECT_FALSE(status->userFpgaStatusDel(it));
  // One creation and one removal. The second removal through the same iterator returned null and
  // was not counted.
  EXPECT_EQ(status->kivChangeCount(), 2u);
}

// ---- tempSensorEnvStatus ------------------------------------------------------------------

// Callers name the map of records after the referenced type.
static_assert(std::is_same_v<MoxStatus::TempSensorEnvStatusIterator,
                             Kiv::HashMap<MoxStatus::KivTempSensorEnvStatus, Kiv::Name, TempSensorStatus>::Iterator>);

TEST_F(StatusTest, ReferenceCollectionFilesTheTargetUnderItsOwnName) {
  Kiv::Ptr<TempSensorStatus> t = new TempSensorStatus("inlet");
  // References are compared with this starting value, so the test shows just what the collection
  // adds and releases.
  uint32_t const refs = t->references();
  status->tempSensorEnvStatusIs(t);
  EXPECT_EQ(status->kivChangeCount(), 1u);
  EXPECT_EQ(log.events, Events{"tempSensorEnvStatus inlet"});
  EXPECT_EQ(status->tempSensorEnvStatus("inlet").ptr(), t.ptr());
  EXPECT_FALSE(status->tempSensorEnvStatus("outlet"));
  EXPECT_EQ(t->references(), refs + 1);  // the record holds it
  EXPECT_FALSE(t->parent());             // but is not its parent

  // The very same entity again: nothing at all.
  status->tempSensorEnvStatusIs(t);
  // This differs from the child collections, where a repeated call still adds to the change count.
  EXPECT_EQ(status->kivChangeCount(), 1u);
  EXPECT_EQ(log.events.size(), 1u);

  // Another entity of the same name replaces the first, which is let go.
  Kiv::Ptr<TempSensorStatus> t2 = new TempSensorStatus("inlet");
  status->tempSensorEnvStatusIs(t2);
  EXPECT_EQ(status->tempSensorEnvStatus("inlet").ptr(), t2.ptr());
  EXPECT_EQ(t->references(), refs);
  EXPECT_EQ(status->kivChangeCount(), 2u);
  // The replacement is told once, as a single event for the name, not as a removal followed by an
  // addition.
  EXPECT_EQ(log.events, (Events{"tempSensorEnvStatus inlet", "tempSensorEnvStatus inlet"}));
  // Counts by walking the collection, because a lookup by name could not show a leftover second
  // record for inlet.
  int members = 0;
  for (auto it = status->tempSensorEnvStatusIter(); it; ++it) ++members;
  EXPECT_EQ(members, 1);
}

TEST_F(StatusTest, ReferenceCollectionRemovalLeavesTheTargetsParent) {
  Kiv::Ptr<MoxStatus> owner = new MoxStatus("owner");
  Kiv::Ptr<TempSensorStatus> t = new TempSensorStatus("inlet");
  // Gives the sensor a parent that has nothing to do with status, so the test can see whether
  // removing the reference disturbs it.
  t->kivParentIs(owner.ptr());
  status->tempSensorEnvStatusIs(t);
  log.clear();

  EXPECT_FALSE(status->tempSensorEnvStatusDel("outlet"));
  EXPECT_EQ(status->kivChangeCount(), 1u);
  EXPECT_TRUE(log.events.empty());

  EXPECT_EQ(status->tempSensorEnvStatusDel("inlet").ptr(), t.ptr());
  // Removing a child clears its parent, but removing a reference must not: the sensor belongs to
  // owner throughout.
  EXPECT_EQ(t->parent().ptr(), owner.ptr());
  EXPECT_EQ(status->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, Events{"tempSensorEnvStatus inlet"});
  // The parent was set by hand above, so it is also cleared by hand while owner is still alive.
  t->kivParentIs(nullptr);
}

TEST_F(StatusTest, ReferenceCollectionDeleteAllAndByIterator) {
  // Holds one reference to each sensor, which the last check relies on.
  std::vector<Kiv::Ptr<TempSensorStatus>> targets;
  for (char const* n : {"a", "b", "c", "d"}) {
    targets.push_back(new TempSensorStatus(n));
    status->tempSensorEnvStatusIs(targets.back());
  }
  {
    auto first = status->tempSensorEnvStatusIter();
    // Iterating here yields records, with the sensor in value, while the child collections yield
    // the member itself. The name is copied before the record is removed.
    Kiv::Name const firstName = first->value->name();
    EXPECT_EQ(status->tempSensorEnvStatusDel(first)->name(), firstName);
    EXPECT_FALSE(status->tempSensorEnvStatus(firstName));
  }  // the iterator holds the removed record until here

  Events order;
  for (auto it = status->tempSensorEnvStatusIter(); it; ++it)
    order.push_back("tempSensorEnvStatus " + it->value->name().str());
  log.clear();
  uint32_t const changes = status->kivChangeCount();
  status->tempSensorEnvStatusDelAll();
  EXPECT_EQ(log.events, order);
  // Four sensors were filed and one was removed by iterator, which leaves three to count.
  EXPECT_EQ(status->kivChangeCount(), changes + 3);
  EXPECT_FALSE(status->tempSensorEnvStatusIter());
  // Only the vector's reference is left. A record that was still alive, in the map or under an
  // iterator, would make this 2.
  for (auto const& t : targets) EXPECT_EQ(t->references(), 1u);
}

TEST_F(StatusTest, NullReferenceIsRefused) {
  Kiv::Ptr<TempSensorStatus> t = new TempSensorStatus("inlet");
  status->tempSensorEnvStatusIs(t);
  log.clear();
  std::string const message =
      "null _tempSensorEnvStatus parameter to mutator for Hardware::Mox::MoxStatus::tempSensorEnvStatus not allowed\"";
  // Both ways in, the setter and the bare creation step, must refuse null with the same message.
  for (auto const& call : std::vector<std::function<void()>>{
           [&] { status->tempSensorEnvStatusIs(nullptr); },
           [&] { status->newTempSensorEnvStatus(nullptr); },  // a record must have a target to be filed by
       }) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (Kiv::RangeException const& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // Neither refused call had an effect: the sensor filed earlier is still there, the count is the
  // 1 from filing it, and no event was logged.
  EXPECT_EQ(status->tempSensorEnvStatus("inlet").ptr(), t.ptr());
  EXPECT_EQ(status->kivChangeCount(), 1u);
  EXPECT_TRUE(log.events.empty());
}

// The new... calls only build and file the member. The change count and the notification come from
// the ...Is calls, so code that uses the creation step directly gets neither.
TEST_F(StatusTest, CreationStepsCountAndTellNobody) {
  Kiv::Ptr<TempSensorStatus> t = new TempSensorStatus("inlet");
  // For the reference collection the step returns the record, for a child collection the child
  // itself, already linked to its parent with its attribute number.
  EXPECT_EQ(status->newTempSensorEnvStatus(t)->value.ptr(), t.ptr());
  EXPECT_EQ(status->tempSensorEnvStatus("inlet").ptr(), t.ptr());
  Kiv::Ptr<Cfp2Status> c = status->newCfp2Status("c0");
  EXPECT_EQ(c->parent().ptr(), status.ptr());
  EXPECT_EQ(c->parentAttrId(), 271);
  EXPECT_EQ(status->cfp2Status("c0").ptr(), c.ptr());
  EXPECT_EQ(status->kivChangeCount(), 0u);
  EXPECT_TRUE(log.events.empty());
}

// ---- reset cause --------------------------------------------------------------------------

TEST_F(StatusTest, ResetCauseSetterComparesWholeWordsAndChecksNoLimit) {
  // A new status already holds 0, so this write is equal to the current value and is dropped
  // without a count or an event.
  status->resetCauseIs(MoxStatus::ResetCause(0));
  EXPECT_EQ(status->kivChangeCount(), 0u);
  status->resetCauseIs(MoxStatus::ResetCause(9));
  EXPECT_EQ(status->resetCause().value(), 9u);
  status->resetCauseIs(MoxStatus::ResetCause(9));
  // Of the three writes only the first 9 differs from what was stored, so there is one change and
  // one event.
  EXPECT_EQ(status->kivChangeCount(), 1u);
  EXPECT_EQ(log.events, Events{"resetCause"});
}

TEST_F(StatusTest, EmbeddedWriteConstraintsNotifyWithoutCounting) {
  status->resetCauseIs(MoxStatus::ResetCause(MoxStatus::ResetCause::soft_));
  log.clear();
  uint32_t const changes = status->kivChangeCount();
  // Tells the reactors about the reset cause again without comparing, storing or counting
  // anything.
  status->resetCauseDoEmbeddedWriteConstraints();
  EXPECT_EQ(log.events, Events{"resetCause"});
  EXPECT_EQ(status->kivChangeCount(), changes);
  EXPECT_EQ(status->resetCause().value(), MoxStatus::ResetCause::soft_);

  reactor->fail = true;
  log.clear();
  status->resetCauseDoEmbeddedWriteConstraints();
  // A throwing handler is reported here as well, under 260, the number of the whole reset cause.
  EXPECT_EQ(log.events, (Events{"resetCause", "exception 260"}));
}

// ---- destruction --------------------------------------------------------------------------

TEST_F(StatusTest, DestructionTellsChildRemovalsInAttributeOrderButNotReferences) {
  // The members are created out of attribute order on purpose: the events must follow the numbers
  // 266, 267, 269, 270, 271, 272 and not the order of creation. The sensor, filed under 268, must
  // not appear.
  Kiv::Ptr<TempSensorStatus> t = new TempSensorStatus("inlet");
  status->userFpgaStatusIs("u");
  status->tempSensorEnvStatusIs(t);
  status->cfp2StatusIs("c");
  Kiv::Ptr<SfpPlusStatus> kept = status->sfpPlusStatusIs("s");
  status->fpgaProgrammerIs("f");
  status->qsfpPlusStatusIs("q");
  status->mboStatusIs("m");
  log.clear();

  // The fixture's reactor is weak, so this is the last reference and the destructor runs here,
  // while the reactor is still linked and hears the removals.
  status = nullptr;
  EXPECT_EQ(log.events, (Events{"fpgaProgrammer f", "sfpPlusStatus s", "qsfpPlusStatus q", "mboStatus m",
                                "cfp2Status c", "userFpgaStatus u"}));
  // The child held by the test outlives the status but loses its parent.
  EXPECT_FALSE(kept->parent());
  EXPECT_EQ(t->references(), 1u);  // the record let it go
  EXPECT_FALSE(reactor->notifier());
}

// ---- leaves -------------------------------------------------------------------------------

template <class Leaf, class Controller>
struct LeafCase {
  using LeafType = Leaf;
  using ControllerType = Controller;
};

template <class C>
class XcvrLeafTest : public ::testing::Test {};

using XcvrLeaves = ::testing::Types<LeafCase<SfpPlusStatus, Hardware::XcvrController::SfpPlusControllerStatus>,
                                    LeafCase<QsfpPlusStatus, Hardware::XcvrController::QsfpPlusControllerStatus>,
                                    LeafCase<MboStatus, Hardware::XcvrController::MboControllerStatus>,
                                    LeafCase<Cfp2Status, Hardware::XcvrController::Cfp2ControllerStatus>>;
// Runs each typed test below once per pair, so the four leaves are held to the same behaviour.
TYPED_TEST_SUITE(XcvrLeafTest, XcvrLeaves);

TYPED_TEST(XcvrLeafTest, ControllerStatusIsAReferenceComparedByIdentity) {
  using Leaf = typename TypeParam::LeafType;
  using Controller = typename TypeParam::ControllerType;
  // Counts deliveries and remembers the last failing attribute. The count goes up before the
  // throw, so a failed delivery is included in told.
  struct R : Leaf::Notifiee {
    void onControllerStatus() override {
      ++told;
      if (fail) throw std::runtime_error("reactor failed");
    }
    void onNotificationException(Kiv::AttributeId id) override { failedWith = id; }
    int told = 0;
    bool fail = false;
    Kiv::AttributeId failedWith = 0;
  };
  Kiv::Ptr<Leaf> leaf = new Leaf("x0");
  Kiv::Ptr<R> r = new R();
  r->notifierIs(leaf);
  r->isRegisteredNotifieeIs(true);
  EXPECT_FALSE(leaf->controllerStatus());

  Kiv::Ptr<Controller> c = new Controller("ctl");
  uint32_t const refs = c->references();
  leaf->controllerStatusIs(c);
  // The same object again changes nothing, which is why one reference, one change and one delivery
  // are expected below.
  leaf->controllerStatusIs(c);
  EXPECT_EQ(leaf->controllerStatus().ptr(), c.ptr());
  EXPECT_EQ(c->references(), refs + 1);
  // The leaf refers to the controller status without becoming its parent.
  EXPECT_FALSE(c->parent());
  EXPECT_EQ(leaf->kivChangeCount(), 1u);
  EXPECT_EQ(r->told, 1);

  // Another object of the same name is another reference.
  leaf->controllerStatusIs(new Controller("ctl"));
  // The replaced controller is released, back to the count it had before it was set, although the
  // new one has the same name.
  EXPECT_EQ(c->references(), refs);
  EXPECT_EQ(leaf->kivChangeCount(), 2u);

  r->fail = true;
  // Null is a legal value here and clears the reference, unlike in tempSensorEnvStatus, where it
  // is refused.
  leaf->controllerStatusIs(nullptr);
  EXPECT_FALSE(leaf->controllerStatus());
  // The new value is stored and counted although the reactor threw.
  EXPECT_EQ(leaf->kivChangeCount(), 3u);
  // Told for the first controller, for its replacement and for the clearing; the repeated set was
  // silent.
  EXPECT_EQ(r->told, 3);
  EXPECT_EQ(r->failedWith, 258);
  r->notifierIs(nullptr);
}

TYPED_TEST(XcvrLeafTest, TypeAndAttributeNames) {
  using Leaf = typename TypeParam::LeafType;
  Kiv::Ptr<Leaf> leaf = new Leaf("x0");
  EXPECT_EQ(leaf->attributeString(258), Kiv::String8("controllerStatus"));
  EXPECT_EQ(leaf->attributeString(259), Kiv::String8(""));
  std::string const name = leaf->fwkType()->name().str();
  // The name the framework type reports must agree with the one derived from the C++ type, so the
  // check needs no literal per leaf.
  EXPECT_EQ(name, Kiv::typeNameOf(typeid(Leaf)).str());
}

TEST(UserFpgaStatusTest, SetterRuleAndNames) {
  struct R : UserFpgaStatus::Notifiee {
    EventLog* log = nullptr;
    void onRevision() override { log->add("revision"); }
    void onValid() override { log->add("valid"); }
  };
  EventLog log;
  Kiv::Ptr<UserFpgaStatus> u = new UserFpgaStatus("u0");
  Kiv::Ptr<R> r = new R();
  // Set before the link is made, because the handlers use the pointer without checking it.
  r->log = &log;
  r->notifierIs(u);
  r->isRegisteredNotifieeIs(true);
  // Both writes repeat the starting values, false and 0, so neither is counted or told.
  u->validIs(false);
  u->revisionIs(0);
  EXPECT_EQ(u->kivChangeCount(), 0u);
  EXPECT_TRUE(log.events.empty());
  u->revisionIs(3);
  u->validIs(true);
  u->validIs(true);
  EXPECT_EQ(u->revision(), 3u);
  EXPECT_TRUE(u->valid());
  // One change for the revision and one for valid; the second validIs(true) is equal to the stored
  // value and adds nothing.
  EXPECT_EQ(u->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, (Events{"revision", "valid"}));
  EXPECT_EQ(u->attributeString(258), Kiv::String8("revision"));
  EXPECT_EQ(u->attributeString(259), Kiv::String8("valid"));
  EXPECT_EQ(u->attributeString(260), Kiv::String8(""));
  EXPECT_EQ(u->fwkType()->name(), Kiv::String8("Hardware::Mox::UserFpgaStatus"));
  r->notifierIs(nullptr);
}

}  // namespace
