// The two roots: Config with its moxConfig entries tied to a status by identity, and Status with
// its moxStatus entries made by name.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include <hwmox/model/roots/Config.h>
#include <hwmox/model/roots/Status.h>
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using Hardware::Mox::Config;
using Hardware::Mox::MoxConfig;
using Hardware::Mox::MoxStatus;
using Hardware::Mox::Status;
using HwMoxTest::EventLog;

namespace {

using Events = std::vector<std::string>;

// Logs each onMoxConfig with the result of looking the name up in the notifier at that moment,
// since the callback carries only the name and is the same for a joining and a leaving entry. The
// lookup needs a notifier that still answers, which holds even while the Config is being
// destroyed.
struct ConfigReactor : Config::Notifiee {
  explicit ConfigReactor(EventLog* log) : log(log) {}
  void onMoxConfig(Kiv::Name n) override {
    // Told after the entry has left (or joined) the collection.
    log->add("moxConfig " + n.str() + (notifier()->moxConfig(n) ? " present" : " absent"));
  }
  EventLog* log;
};

// Logs the name alone, so a creation and a removal leave the same text. Tests tell them apart by
// when the log was filled.
struct StatusReactor : Status::Notifiee {
  explicit StatusReactor(EventLog* log) : log(log) {}
  void onMoxStatus(Kiv::Name n) override { log->add("moxStatus " + n.str()); }
  EventLog* log;
};

// Builds the reference text that the exception message quotes. It takes a raw pointer so that a
// null status can be rendered too.
std::string refText(MoxStatus const* s) { return Kiv::valueToStrepOfRawPtr(s, typeid(MoxStatus)).str(); }

// Each row creates mox0 with the held status and then asks for mox0 again with another one. Only
// the same pointer, or null both times, gives back the first entry; an equal name on a different
// object is refused.
TEST(ConfigRoot, ReinstantiationComparesTheStatusByIdentity) {
  Kiv::Ptr<Status> tree = new Status("st");
  Kiv::Ptr<MoxStatus> s1 = tree->moxStatusIs("mox0");
  Kiv::Ptr<MoxStatus> sameName = new MoxStatus("mox0");  // equal name, other object
  Kiv::Ptr<MoxStatus> none;
  struct Case {
    char const* what;
    Kiv::Ptr<MoxStatus> held;
    Kiv::Ptr<MoxStatus> again;
    bool kept;
  };
  Case const cases[] = {
      {"same status", s1, s1, true},
      {"both null", none, none, true},
      {"status of the same name", s1, sameName, false},
      {"null then a status", none, s1, false},
      {"a status then null", s1, none, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    Kiv::Ptr<Config> config = new Config("cfg");
    EventLog log;
    auto r = HwMoxTest::linkReactor<ConfigReactor>(config, &log);
    Kiv::Ptr<MoxConfig> first = config->moxConfigIs("mox0", c.held);
    EXPECT_EQ(first->status().ptr(), c.held.ptr());
    EXPECT_EQ(first->parent().ptr(), config.ptr());
    // 258 is the number under which Config files its moxConfig entries, the same one
    // attributeString(258) names below.
    EXPECT_EQ(first->parentAttrId(), 258);
    EXPECT_EQ(log.events, Events{"moxConfig mox0 present"});
    if (c.kept) {
      EXPECT_EQ(config->moxConfigIs("mox0", c.again).ptr(), first.ptr());
      // Asking again for an existing entry counts as a change although nothing is created: 1 for
      // the creation and 1 for the repeat.
      EXPECT_EQ(config->kivChangeCount(), 2u);
    } else {
      try {
        config->moxConfigIs("mox0", c.again);
        ADD_FAILURE() << "no exception";
      } catch (Kiv::NameInUseException const& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Reinstantiating the entity with name " + Kiv::valueToStrep(Kiv::Name("mox0")).str() +
                      " where constructor parameter attribute _status has a different value of " +
                      refText(c.again.ptr()) + " than the current value of " + refText(c.held.ptr()) + " not allowed");
      }
      // The refusal comes before any effect: the first entry stays in place and the count stays at
      // the 1 from its creation.
      EXPECT_EQ(config->moxConfig("mox0").ptr(), first.ptr());
      EXPECT_EQ(config->kivChangeCount(), 1u);
    }
    // Holds for both branches: neither an accepted repeat nor a refused one tells the reactor a
    // second time.
    EXPECT_EQ(log.events.size(), 1u);
    r->notifierIs(nullptr);
  }
  // The reference texts name the type and the entity.
  EXPECT_EQ(refText(s1.ptr()), "Hardware::Mox::MoxStatus('/st/mox0')");
  EXPECT_EQ(refText(nullptr), "Hardware::Mox::MoxStatus(null)");
}

TEST(ConfigRoot, LookupRemovalAndNames) {
  Kiv::Ptr<Config> config = new Config("cfg");
  EventLog log;
  auto r = HwMoxTest::linkWeakReactor<ConfigReactor>(config, &log);
  EXPECT_FALSE(config->moxConfig("mox0"));
  // A lookup that finds nothing still counts as an access. No entry has been made yet, so the
  // reactor's own lookup has not added to this number.
  EXPECT_EQ(config->kivAccessCount(), 1u);
  EXPECT_FALSE(config->moxConfigDel("mox0"));
  // Removing an absent name returns null and is not counted as a change.
  EXPECT_EQ(config->kivChangeCount(), 0u);

  Kiv::Ptr<MoxConfig> m = config->moxConfigIs("mox0", nullptr);
  log.clear();
  EXPECT_EQ(config->moxConfigDel("mox0").ptr(), m.ptr());
  EXPECT_FALSE(m->parent());
  // One change for the creation and one for the removal; the failed removal before them added
  // none.
  EXPECT_EQ(config->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, Events{"moxConfig mox0 absent"});

  EXPECT_EQ(config->attributeString(258), Kiv::String8("moxConfig"));
  EXPECT_EQ(config->attributeString(259), Kiv::String8(""));
  EXPECT_EQ(config->fwkType()->name(), Kiv::String8("Hardware::Mox::Config"));
}

TEST(ConfigRoot, DestructionTellsEachDeviceAndReleasesTheTree) {
  Kiv::Ptr<Config> config = new Config("cfg");
  Kiv::Ptr<MoxStatus> s = new MoxStatus("mox0");
  for (char const* n : {"mox0", "mox1", "mox2"}) config->moxConfigIs(n, s);
  Kiv::Ptr<MoxConfig> kept = config->moxConfig("mox1");
  Events order;
  // The expected order is read from the iterator, so the test does not depend on insertion order.
  // The iterator ends with the loop and so holds no entry when the tree is destroyed.
  for (auto it = config->moxConfigIter(); it; ++it) order.push_back("moxConfig " + it->name().str() + " absent");
  EventLog log;
  // The link is weak because a strong one would hold a reference to config, and clearing the
  // handle below would then destroy nothing.
  auto r = HwMoxTest::linkWeakReactor<ConfigReactor>(config, &log);
  uint32_t const statusRefs = s->references();

  // Drops the last reference. Every entry is reported as already absent, the reactor loses its
  // notifier, and the entry held by kept survives without a parent.
  config = nullptr;
  EXPECT_EQ(log.events, order);
  EXPECT_FALSE(r->notifier());
  EXPECT_FALSE(kept->parent());
  // The two entries that nobody kept are gone, and with them their references to the status.
  EXPECT_EQ(s->references(), statusRefs - 2);
}

TEST(ConfigRoot, DeleteAllAndDeleteByIterator) {
  Kiv::Ptr<Config> config = new Config("cfg");
  for (char const* n : {"a", "b", "c", "d"}) config->moxConfigIs(n, nullptr);
  auto it = config->moxConfigIter();
  // The name is copied before the removal, as it is needed afterwards to check the returned entry
  // and the failed lookup.
  Kiv::Name const first = it->name();
  EXPECT_EQ(config->moxConfigDel(it)->name(), first);
  EXPECT_FALSE(config->moxConfig(first));

  Events order;
  for (auto i = config->moxConfigIter(); i; ++i) order.push_back("moxConfig " + i->name().str() + " absent");
  EventLog log;
  // Linked only after the removal by iterator, so the log holds nothing but the events of
  // moxConfigDelAll.
  auto r = HwMoxTest::linkWeakReactor<ConfigReactor>(config, &log);
  uint32_t const changes = config->kivChangeCount();
  config->moxConfigDelAll();
  EXPECT_EQ(log.events, order);
  // Four entries were made and one was removed by iterator, so the remaining three count one
  // change each.
  EXPECT_EQ(config->kivChangeCount(), changes + 3);
  EXPECT_FALSE(config->moxConfigIter());
}

TEST(StatusRoot, InstantiationByName) {
  Kiv::Ptr<Status> root = new Status("st");
  EventLog log;
  auto r = HwMoxTest::linkWeakReactor<StatusReactor>(root, &log);
  Kiv::Ptr<MoxStatus> s = root->moxStatusIs("mox0");
  EXPECT_EQ(root->moxStatusIs("mox0").ptr(), s.ptr());
  // As with Config, the repeated call is counted (1 + 1 = 2) but returns the same object and tells
  // nobody, hence the single event below.
  EXPECT_EQ(root->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, Events{"moxStatus mox0"});
  EXPECT_EQ(s->parent().ptr(), root.ptr());
  EXPECT_EQ(s->parentAttrId(), 258);
  EXPECT_EQ(root->moxStatus("mox0").ptr(), s.ptr());

  EXPECT_EQ(root->attributeString(258), Kiv::String8("moxStatus"));
  EXPECT_EQ(root->attributeString(259), Kiv::String8(""));
  EXPECT_EQ(root->fwkType()->name(), Kiv::String8("Hardware::Mox::Status"));
}

TEST(StatusRoot, DestructionTellsEachDeviceAndKeepsHeldOnes) {
  Kiv::Ptr<Status> root = new Status("st");
  Kiv::Ptr<MoxStatus> held = root->moxStatusIs("mox0");
  // The returned handle is dropped at once, so only the tree holds mox1, whereas mox0 is also held
  // by the test.
  root->moxStatusIs("mox1");
  Events order;
  for (auto it = root->moxStatusIter(); it; ++it) order.push_back("moxStatus " + it->name().str());
  EventLog log;
  auto r = HwMoxTest::linkWeakReactor<StatusReactor>(root, &log);

  root = nullptr;
  EXPECT_EQ(log.events, order);
  EXPECT_FALSE(r->notifier());
  EXPECT_FALSE(held->parent());
  // With the root gone the path starts at the entity itself: the st part has disappeared from the
  // full name.
  EXPECT_EQ(held->fullName(), Kiv::String8("/mox0"));
}

TEST(StatusRoot, ADeviceConfigKeepsItsStatusAliveAfterTheStatusTreeIsGone) {
  Kiv::Ptr<Status> root = new Status("st");
  Kiv::Ptr<Config> config = new Config("cfg");
  // The MoxConfig takes its own reference to the status. That reference is what keeps the status
  // alive once root is cleared on the next line.
  Kiv::Ptr<MoxConfig> m = config->moxConfigIs("mox0", root->moxStatusIs("mox0"));
  root = nullptr;
  ASSERT_TRUE(m->status());
  EXPECT_FALSE(m->status()->parent());
  // A status without a parent still accepts writes and reads them back.
  m->status()->hardwareMajorRevIs(2);
  EXPECT_EQ(m->status()->hardwareMajorRev(), 2u);
}

}  // namespace
