// The user-FPGA block entities: the reference map statusGpo, the reference programmingDone and the
// two output collections of HwFpgaBogon, with their counting, notification and destruction.
#include <gtest/gtest.h>

#include <string>

#include <hwmox/model/HwFpga.h>
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using Hardware::HwFpgaBogon;
using Hardware::RegisterGpo;
using Hardware::SetClearGpo;
using Hardware::UserFpgaProgrammingBlock;
using Hardware::UserFpgaStatusBlock;
using HwMoxTest::EventLog;

namespace {

// ---- statusGpo ----

struct StatusReactor : UserFpgaStatusBlock::Notifiee {
  explicit StatusReactor(EventLog* log) : log(log) {}
  // Reading the map back from inside the handler records its state at the time of the call.
  // "absent" in the log thus proves that the entry had already gone when the reactor was told.
  void onStatusGpo(Kiv::String8 key) override {
    log->add("statusGpo " + key.str() + (notifier()->statusGpo(key) ? " present" : " absent"));
  }
  EventLog* log;
};

class StatusGpo : public ::testing::Test {
 protected:
  Kiv::Ptr<UserFpgaStatusBlock> block = new UserFpgaStatusBlock("status", 0x100);
  Kiv::Ptr<RegisterGpo> g = new RegisterGpo("g", nullptr, 0, 1);
  Kiv::Ptr<RegisterGpo> g2 = new RegisterGpo("g2", nullptr, 0, 2);
  EventLog log;
  // The reactor keeps the address of log, so log has to be declared before it: members are built
  // in this order and destroyed in reverse.
  Kiv::Ptr<StatusReactor> reactor = HwMoxTest::linkWeakReactor<StatusReactor>(block, &log);
};

// The steps share one block and build on each other, so changes is a running total and the order
// of the steps matters.
TEST_F(StatusGpo, SettingFollowsTheReferenceMapRule) {
  struct Step {
    char const* key;
    RegisterGpo* value;
    uint32_t changes;       // after the step
    char const* event;      // the one reactor call, or null
    RegisterGpo* expected;  // under the key afterwards
  };
  // Setting the same output again neither counts nor notifies. Replacing g by g2 is one change and
  // one call, not a removal plus an insertion. Null removes an existing entry, and does nothing
  // under a key that has none.
  Step const steps[] = {
      {"a", g.ptr(), 1, "statusGpo a present", g.ptr()},
      {"a", g.ptr(), 1, nullptr, g.ptr()},
      {"a", g2.ptr(), 2, "statusGpo a present", g2.ptr()},
      {"a", nullptr, 3, "statusGpo a absent", nullptr},
      {"b", nullptr, 3, nullptr, nullptr},
  };
  for (auto const& s : steps) {
    SCOPED_TRACE(std::string(s.key) + (s.value ? " " + s.value->name().str() : " null"));
    log.clear();
    block->statusGpoIs(s.key, Kiv::Ptr<RegisterGpo>(s.value));
    EXPECT_EQ(block->kivChangeCount(), s.changes);
    EXPECT_EQ(log.events, s.event ? std::vector<std::string>{s.event} : std::vector<std::string>{});
    EXPECT_EQ(block->statusGpo(s.key).ptr(), s.expected);
  }
  // Null was not stored as a value: neither "a" nor "b" is left as an entry. The map only refers
  // to an output and doesn't become its parent.
  EXPECT_EQ(block->statusGpos(), 0u);
  EXPECT_FALSE(g->parent());
}

TEST_F(StatusGpo, RemovalReturnsTheOutputAndTellsAfterItLeft) {
  block->statusGpoIs("a", g);
  block->statusGpoIs("b", g);  // two keys may name one output
  log.clear();
  // Removing an unknown key returns null, calls no handler and leaves the count at the 2 reached
  // by the two insertions.
  EXPECT_FALSE(block->statusGpoDel("none"));
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(block->kivChangeCount(), 2u);

  EXPECT_EQ(block->statusGpoDel("a").ptr(), g.ptr());
  EXPECT_EQ(block->kivChangeCount(), 3u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"statusGpo a absent"}));
  EXPECT_EQ(block->statusGpo("b").ptr(), g.ptr());

  block->statusGpoIs("c", g2);
  log.clear();
  block->statusGpoDelAll();
  EXPECT_EQ(block->statusGpos(), 0u);
  EXPECT_EQ(log.events.size(), 2u);
  // The count was 3 after the removal of "a". Inserting "c" makes it 4, and clearing the map adds
  // one for each of the two entries, "b" and "c", which gives 6.
  EXPECT_EQ(block->kivChangeCount(), 6u);
}

TEST_F(StatusGpo, DestructionCallsNoHandlerAndLeavesTheOutputs) {
  block->statusGpoIs("a", g);
  block->statusGpoIs("b", g2);
  log.clear();
  // Taken while the map still holds its reference to g, so that the drop by exactly one below is
  // the map's share.
  uint32_t const refs = g->references();
  // This must release the last counting reference to the block, so the linked reactor must not
  // keep it alive.
  block = nullptr;
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(g->references(), refs - 1);
  EXPECT_FALSE(g->parent());
}

// ---- programmingDone ----

struct ProgrammingReactor : UserFpgaProgrammingBlock::Notifiee {
  explicit ProgrammingReactor(EventLog* log) : log(log) {}
  void onProgrammingDone() override { log->add("programmingDone"); }
  EventLog* log;
};

TEST(ProgrammingDone, IsASettableReference) {
  Kiv::Ptr<UserFpgaProgrammingBlock> block = new UserFpgaProgrammingBlock("prog", 0x200);
  Kiv::Ptr<RegisterGpo> g = new RegisterGpo("g", nullptr, 0, 1);
  Kiv::Ptr<RegisterGpo> g2 = new RegisterGpo("g2", nullptr, 0, 2);
  EventLog log;
  auto r = HwMoxTest::linkWeakReactor<ProgrammingReactor>(block, &log);
  EXPECT_EQ(block->ctrlRegAddr(), 0x200u);
  // Of the five calls three are changes: null over null and the second g leave the value as it
  // was, while g, g2 and the final null each count and notify once.
  block->programmingDoneIs(nullptr);
  block->programmingDoneIs(g);
  block->programmingDoneIs(g);
  block->programmingDoneIs(g2);
  block->programmingDoneIs(nullptr);
  EXPECT_EQ(block->kivChangeCount(), 3u);
  EXPECT_EQ(log.events.size(), 3u);
  EXPECT_FALSE(block->programmingDone());
}

// ---- HwFpgaBogon ----

struct BogonReactor : HwFpgaBogon::Notifiee {
  explicit BogonReactor(EventLog* log) : log(log) {}
  // The name alone is logged, without looking the child up, so creation and removal give the same
  // text. The prefix tells the two collections apart.
  void onDummySetClearGpo(Kiv::Name n) override { log->add("setClear " + n.str()); }
  void onDummyRegisterGpo(Kiv::Name n) override { log->add("register " + n.str()); }
  EventLog* log;
};

TEST(HwFpgaBogon, CollectionsMakeChildrenOfTheBogon) {
  Kiv::Ptr<HwFpgaBogon> bogon = new HwFpgaBogon("bogon");
  Kiv::Ptr<Fru::Ham> h = new Fru::Ham("H", Fru::HamType::plain, nullptr, 0, 0, "");
  EventLog log;
  auto r = HwMoxTest::linkWeakReactor<BogonReactor>(bogon, &log);
  Kiv::Ptr<SetClearGpo> s = bogon->dummySetClearGpoIs("s", h, 0x40, 3);
  Kiv::Ptr<RegisterGpo> g = bogon->dummyRegisterGpoIs("g", h, 0x80, 4);
  EXPECT_EQ(s->parent().ptr(), bogon.ptr());
  EXPECT_EQ(s->parentAttrId(), HwFpgaBogon::kDummySetClearGpo);
  EXPECT_EQ(g->parentAttrId(), HwFpgaBogon::kDummyRegisterGpo);
  EXPECT_EQ(s->ham().ptr(), h.ptr());
  EXPECT_EQ(s->offset(), 0x40u);
  EXPECT_EQ(s->bit(), 3u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"setClear s", "register g"}));
  // Asking again with the same name and equal parameters returns the existing child, and the log
  // stays at two events.
  EXPECT_EQ(bogon->dummySetClearGpoIs("s", h, 0x40, 3).ptr(), s.ptr());
  EXPECT_EQ(log.events.size(), 2u);
}

TEST(HwFpgaBogon, ReinstantiationNamesTheFirstDifferentParameter) {
  Kiv::Ptr<HwFpgaBogon> bogon = new HwFpgaBogon("bogon");
  Kiv::Ptr<Fru::Ham> h = new Fru::Ham("H", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<Fru::Ham> h2 = new Fru::Ham("H2", Fru::HamType::plain, nullptr, 0, 0, "");
  bogon->dummySetClearGpoIs("g", h, 0x40, 3);
  bogon->dummyRegisterGpoIs("g", h, 0x40, 3);
  // Parameters are compared in the order ham, offset, bit, and the message names the first that
  // differs. Each row changes one more of them to show this: with offset 0x44 and bit 4 the
  // message speaks of _offset, in decimal as 68 against 64, and not of _bit.
  struct Case {
    Kiv::Ptr<Fru::Ham> ham;
    uint32_t offset;
    uint8_t bit;
    std::string middle;
  } const cases[] = {
      {h, 0x40, 4,
       " where constructor parameter attribute _bit has a different value of 4 than the current value of 3"},
      {h, 0x44, 4,
       " where constructor parameter attribute _offset has a different value of 68 than the current value of 64"},
      {h2, 0x40, 4,
       " where constructor parameter attribute _ham has a different value of Fru::Ham('/H2') than the current value of "
       "Fru::Ham('/H')"},
  };
  for (auto const& c : cases) {
    for (bool setClear : {true, false}) {
      SCOPED_TRACE(c.middle + (setClear ? " setClear" : " register"));
      // Read before the attempt so that the check after it shows that a refused call changes
      // nothing in the bogon.
      uint32_t const changes = bogon->kivChangeCount();
      try {
        if (setClear) {
          bogon->dummySetClearGpoIs("g", c.ham, c.offset, c.bit);
        } else {
          bogon->dummyRegisterGpoIs("g", c.ham, c.offset, c.bit);
        }
        // Reached only when the call returns normally; the exception skips it.
        ADD_FAILURE() << "no exception";
      } catch (Kiv::NameInUseException const& e) {
        EXPECT_EQ(std::string(e.what()), "Reinstantiating the entity with name 'g'" + c.middle + " not allowed");
      }
      EXPECT_EQ(bogon->kivChangeCount(), changes);
    }
  }
  // Each refused attempt asked for bit 4, so the 3 shows that the existing child was left
  // untouched.
  EXPECT_EQ(bogon->dummySetClearGpo("g")->bit(), 3u);
}

TEST(HwFpgaBogon, DestructionRemovesSetClearOutputsThenRegisterOutputs) {
  Kiv::Ptr<HwFpgaBogon> bogon = new HwFpgaBogon("bogon");
  Kiv::Ptr<Fru::Ham> h = new Fru::Ham("H", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<SetClearGpo> s1 = bogon->dummySetClearGpoIs("s1", h, 0, 1);
  Kiv::Ptr<SetClearGpo> s2 = bogon->dummySetClearGpoIs("s2", h, 0, 2);
  Kiv::Ptr<RegisterGpo> g1 = bogon->dummyRegisterGpoIs("g1", h, 0, 1);
  Kiv::Ptr<RegisterGpo> g2 = bogon->dummyRegisterGpoIs("g2", h, 0, 2);
  EventLog log;
  // Linked after the four children were created, so the log holds removals only.
  auto r = HwMoxTest::linkWeakReactor<BogonReactor>(bogon, &log);
  bogon = nullptr;
  // Fatal on purpose, because the next lines index the first four events.
  ASSERT_EQ(log.events.size(), 4u);
  // rfind with position 0 tests for a prefix. The names are left out, so the order within one
  // collection is not fixed by this test.
  EXPECT_EQ(log.events[0].rfind("setClear ", 0), 0u);
  EXPECT_EQ(log.events[1].rfind("setClear ", 0), 0u);
  EXPECT_EQ(log.events[2].rfind("register ", 0), 0u);
  EXPECT_EQ(log.events[3].rfind("register ", 0), 0u);
  // The pointers held by the test keep the outputs alive after the bogon has gone, which lets
  // their cleared parent be checked. The casts give the list a single element type.
  for (Kiv::Entity* e : {static_cast<Kiv::Entity*>(s1.ptr()), static_cast<Kiv::Entity*>(s2.ptr()),
                         static_cast<Kiv::Entity*>(g1.ptr()), static_cast<Kiv::Entity*>(g2.ptr())}) {
    EXPECT_FALSE(e->parent());
  }
}

}  // namespace
