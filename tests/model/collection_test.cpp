// Keyed child collections and single children, on MoxConfig's flashRate and modeControlBlock.
#include <gtest/gtest.h>

#include <functional>

#include <hwmox/model/device/MoxConfig.h>
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using Hardware::Mox::FlashRate;
using Hardware::Mox::ModeControlBlock;
using Hardware::Mox::MoxConfig;
using HwMoxTest::EventLog;

namespace {

struct ConfigReactor : MoxConfig::Notifiee {
  explicit ConfigReactor(EventLog* log) : log(log) {}
  void onFlashRate(Kiv::Name n) override {
    // The lookup happens inside the handler, so the entry shows whether the member is in the
    // collection at the moment of the notice: present after a creation, absent after a removal.
    log->add("flashRate " + n.str() + (notifier()->flashRate(n) ? " present" : " absent"));
    // Most tests leave onFlash empty, and calling an empty std::function throws bad_function_call,
    // hence the check.
    if (onFlash) onFlash(n);
  }
  void onModeControlBlock() override { log->add("modeControlBlock"); }
  void onNotificationException(Kiv::AttributeId id) override { log->add("exception " + std::to_string(id)); }
  EventLog* log;
  std::function<void(Kiv::Name)> onFlash;
};

class Collections : public ::testing::Test {
 protected:
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  EventLog log;
  // attach uses config and log, so both must be declared before this member. The link is weak so
  // that the reactor does not keep config alive, which the destruction test depends on.
  Kiv::Ptr<ConfigReactor> reactor = attach();
  Kiv::Ptr<ConfigReactor> attach() { return HwMoxTest::linkWeakReactor<ConfigReactor>(config, &log); }
};

TEST_F(Collections, InstantiateCreatesThenReturnsTheSameMember) {
  Kiv::Ptr<FlashRate> f = config->flashRateIs("fr", 4);
  EXPECT_EQ(f->parent().ptr(), config.ptr());
  EXPECT_EQ(f->parentAttrId(), 265);
  EXPECT_EQ(config->kivChangeCount(), 1u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"flashRate fr present"}));

  uint32_t const access = f->kivAccessCount();
  EXPECT_EQ(config->flashRateIs("fr", 4).ptr(), f.ptr());
  // Asking for an existing member still raises the change count, but the reactor is not told,
  // because nothing was created.
  EXPECT_EQ(config->kivChangeCount(), 2u);
  EXPECT_EQ(f->kivAccessCount(), access + 1);  // the offset was read once to compare
  EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(Collections, InstantiateWithADifferentArgumentIsRefused) {
  config->flashRateIs("fr", 4);
  uint32_t const changes = config->kivChangeCount();
  try {
    config->flashRateIs("fr", 5);
    FAIL() << "no exception";
  } catch (Kiv::NameInUseException const& e) {
    // The expected text is built with valueToStrep, so the test follows the library's own
    // formatting of names and numbers. The refused call leaves both the offset 4 and the change
    // count as they were.
    EXPECT_EQ(std::string(e.what()), "Reinstantiating the entity with name " +
                                         Kiv::valueToStrep(Kiv::Name("fr")).str() +
                                         " where constructor parameter attribute _offset has a different value of " +
                                         Kiv::valueToStrep(5ull).str() + " than the current value of " +
                                         Kiv::valueToStrep(4ull).str() + " not allowed");
  }
  EXPECT_EQ(config->flashRate("fr")->offset(), 4u);
  EXPECT_EQ(config->kivChangeCount(), changes);
}

TEST_F(Collections, LookupAndRemoval) {
  uint32_t const access = config->kivAccessCount();
  EXPECT_FALSE(config->flashRate("none"));
  // A lookup counts as an access even when it finds nothing.
  EXPECT_EQ(config->kivAccessCount(), access + 1);
  EXPECT_FALSE(config->flashRateDel("none"));
  EXPECT_EQ(config->kivChangeCount(), 0u);
  EXPECT_TRUE(log.events.empty());

  Kiv::Ptr<FlashRate> f = config->flashRateIs("fr", 4);
  log.clear();
  Kiv::Ptr<FlashRate> removed = config->flashRateDel("fr");
  EXPECT_EQ(removed.ptr(), f.ptr());
  EXPECT_FALSE(removed->parent());
  EXPECT_EQ(config->kivChangeCount(), 2u);
  // Told after the member has left the collection.
  EXPECT_EQ(log.events, (std::vector<std::string>{"flashRate fr absent"}));
  // A later instantiation makes a new object.
  EXPECT_NE(config->flashRateIs("fr", 4).ptr(), f.ptr());
}

TEST_F(Collections, CreationStepRefusesATakenName) {
  Kiv::Ptr<FlashRate> f = config->flashRateIs("fr", 4);
  // newFlashRate throws even with the same offset 4, where flashRateIs would return the existing
  // member.
  EXPECT_THROW(config->newFlashRate("fr", 4), Kiv::NameInUseException);
  EXPECT_EQ(config->flashRates(), 1u);
  EXPECT_EQ(config->flashRate("fr").ptr(), f.ptr());
}

TEST_F(Collections, NotifyWithoutMember) {
  config->flashRateNotify("ghost");
  EXPECT_EQ(log.events, (std::vector<std::string>{"flashRate ghost absent"}));
  EXPECT_EQ(config->kivChangeCount(), 0u);
}

TEST_F(Collections, DeleteAllInIterationOrder) {
  for (char const* n : {"a", "b", "c"}) config->flashRateIs(n, 1);
  std::vector<std::string> order;
  // The expected order is taken from the iterator instead of being written down, because it need
  // not be the order of insertion.
  for (auto it = config->flashRateIter(); it; ++it) order.push_back("flashRate " + it->name().str() + " absent");
  log.clear();
  config->flashRateDelAll();
  EXPECT_EQ(log.events, order);
  // Three creations and three removals; the second flashRateDelAll below finds nothing and tells
  // nothing.
  EXPECT_EQ(config->kivChangeCount(), 6u);
  EXPECT_EQ(config->flashRates(), 0u);
  log.clear();
  config->flashRateDelAll();
  EXPECT_TRUE(log.events.empty());
}

TEST_F(Collections, DeleteAllWhileAReactorDeletesTheNextMember) {
  for (char const* n : {"a", "b", "c", "d"}) config->flashRateIs(n, 1);
  std::vector<Kiv::Name> order;
  for (auto it = config->flashRateIter(); it; ++it) order.push_back(it->name());
  log.clear();
  // On the first removal the reactor removes the member after it.
  bool done = false;
  reactor->onFlash = [&](Kiv::Name) {
    if (!done) {
      // Set before the nested deletion, because that deletion calls this same handler again. The
      // lambda refers to locals of the test, which holds up because the collection is empty when
      // the body ends and no further flashRate notice follows.
      done = true;
      config->flashRateDel(order[1]);
    }
  };
  config->flashRateDelAll();
  EXPECT_EQ(config->flashRates(), 0u);
  EXPECT_EQ(log.events.size(), 4u);  // each member removed and told exactly once
  // Four creations and four removals. The member deleted by the reactor is counted once and not
  // again by flashRateDelAll, which must carry on although its next member has gone.
  EXPECT_EQ(config->kivChangeCount(), 4u + 4u);
}

TEST_F(Collections, SingleChildKeptReplacedAndDeleted) {
  Kiv::Ptr<ModeControlBlock> m = config->modeControlBlockIs("mc");
  EXPECT_EQ(m->parentAttrId(), 273);
  EXPECT_EQ(config->kivChangeCount(), 1u);
  EXPECT_EQ(log.events.size(), 1u);

  EXPECT_EQ(config->modeControlBlockIs("mc").ptr(), m.ptr());
  EXPECT_EQ(config->kivChangeCount(), 2u);
  EXPECT_EQ(log.events.size(), 1u);

  Kiv::Ptr<ModeControlBlock> n = config->modeControlBlockIs("other");
  EXPECT_NE(n.ptr(), m.ptr());
  EXPECT_FALSE(m->parent());
  // Replacing the child under a new name adds two changes, from 2 to 4, but only one notice. The
  // old child loses its parent yet lives on through m.
  EXPECT_EQ(config->kivChangeCount(), 4u);
  EXPECT_EQ(log.events.size(), 2u);

  EXPECT_EQ(config->modeControlBlockDel().ptr(), n.ptr());
  EXPECT_FALSE(n->parent());
  EXPECT_EQ(config->kivChangeCount(), 5u);
  EXPECT_EQ(log.events.size(), 3u);
  // With no child left, the deletion returns null and the count stays at 5.
  EXPECT_FALSE(config->modeControlBlockDel());
  EXPECT_EQ(config->kivChangeCount(), 5u);
}

TEST_F(Collections, DestructionRemovesChildrenInAttributeOrderAndTellsWeakReactors) {
  config->modeControlBlockIs("mc");
  Kiv::Ptr<FlashRate> kept = config->flashRateIs("fr", 1);
  log.clear();
  config = nullptr;
  // The flashRate entry comes first although that child was created last: its attribute id is 265,
  // and modeControlBlock has 273.
  EXPECT_EQ(log.events, (std::vector<std::string>{"flashRate fr absent", "modeControlBlock"}));
  EXPECT_FALSE(kept->parent());
  // The weak reactor outlives the config and must end up with a null notifier, not a stale one.
  EXPECT_FALSE(reactor->notifier());
}

TEST(MoxConfigScalars, SetterRule) {
  EventLog log;
  struct R : MoxConfig::Notifiee {
    EventLog* log = nullptr;
    void onRevisionRegisterOffset() override { log->add("rev"); }
    void onConfigReady() override { log->add("ready"); }
  };
  Kiv::Ptr<MoxConfig> c = new MoxConfig("m", nullptr);
  Kiv::Ptr<R> r = new R();
  r->log = &log;
  r->notifierIs(c);
  r->isRegisteredNotifieeIs(true);
  // 0 is the initial value, so the setter drops it. Of the five calls here only 0x40 and the first
  // true count as changes.
  c->revisionRegisterOffsetIs(0);
  EXPECT_EQ(c->kivChangeCount(), 0u);
  c->revisionRegisterOffsetIs(0x40);
  c->revisionRegisterOffsetIs(0x40);
  c->configReadyIs(true);
  c->configReadyIs(true);
  EXPECT_EQ(log.events, (std::vector<std::string>{"rev", "ready"}));
  EXPECT_EQ(c->kivChangeCount(), 2u);
  EXPECT_EQ(c->attributeString(281), Kiv::String8("peluErrorRegisterOffset"));
  EXPECT_EQ(c->attributeString(260), Kiv::String8("status"));
  EXPECT_EQ(c->attributeString(290), Kiv::String8(""));
  r->notifierIs(nullptr);
}

}  // namespace
