// User-FPGA configuration: its three blocks, the reference map resetGpo, the settable references,
// its constructor parameters and its destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <hwmox/model/userfpga/UserFpgaConfig.h>
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using Hardware::Mox::UserFpgaConfig;
using Hardware::Mox::UserFpgaError;
using HwMoxTest::EventLog;

namespace {

// Drives a UserFpgaConfig through its setters and deleters and compares three results: the pointer
// returned or held, the entity's change count, and the handler calls an FpgaReactor writes to an
// EventLog. The fixture builds a fresh entity, log and reactor for each test, so counts start at
// zero and accumulate within the test body. Tests clear the log between steps, but the change
// count runs on, so later expectations are running totals. The re-instantiation test stands apart
// from the fixture and calls checkReinstantiation on entities of its own.
struct FpgaReactor : UserFpgaConfig::Notifiee {
  explicit FpgaReactor(EventLog* log) : log(log) {}
  void onErrorBlock() override { log->add("errorBlock"); }
  void onProgrammingBlock() override { log->add("programmingBlock"); }
  void onStatusBlock() override { log->add("statusBlock"); }
  // Reads the map back through notifier() during the call, so the logged word shows whether the
  // change was already in place when reactors were told. A removal must therefore log "absent".
  void onResetGpo(Kiv::String8 key) override {
    log->add("resetGpo " + key.str() + (notifier()->resetGpo(key) ? " held" : " absent"));
    // Thrown after logging, so the log holds both the call and the exception report that follows
    // it.
    if (fail) throw std::runtime_error("refused");
  }
  void onPcieAccessGpo() override {
    log->add("pcieAccessGpo");
    if (fail) throw std::runtime_error("refused");
  }
  void onNotificationException(Kiv::AttributeId id) override { log->add("exception " + std::to_string(id)); }
  // Not owned. The pointed-to log must outlive every notification this reactor can receive.
  EventLog* log;
  bool fail = false;
};

Kiv::Ptr<Hardware::SetClearGpo> newSetClear(char const* name) {
  return new Hardware::SetClearGpo(name, nullptr, 0x10, 2);
}
Kiv::Ptr<Hardware::RegisterGpo> newRegister(char const* name) {
  return new Hardware::RegisterGpo(name, nullptr, 0x20, 3);
}

class UserFpga : public ::testing::Test {
 protected:
  // Declaration order matters: attach() runs as the initializer of reactor and uses both fpga and
  // log, so both must be declared above it.
  Kiv::Ptr<UserFpgaConfig> fpga = new UserFpgaConfig("fpga0", 0x100, 0x104, 0.5);
  EventLog log;
  Kiv::Ptr<FpgaReactor> reactor = attach();
  // The link must not keep the entity alive, because the destruction test drops fpga and expects
  // its teardown while this reactor is still attached.
  Kiv::Ptr<FpgaReactor> attach() { return HwMoxTest::linkWeakReactor<FpgaReactor>(fpga, &log); }
};

// The three blocks under one rule: same name and argument keeps, anything else replaces.
TEST_F(UserFpga, BlocksAreKeptOrReplacedNeverRefused) {
  // Wraps three sets of differently typed functions in one signature, so that a single loop can
  // check the same rule on all the blocks.
  struct Case {
    char const* handler;
    Kiv::AttributeId id;
    std::function<Kiv::Ptr<Kiv::Entity>(Kiv::Name const&, uint32_t)> is;
    std::function<Kiv::Ptr<Kiv::Entity>()> get;
    std::function<Kiv::Ptr<Kiv::Entity>()> del;
    // False for errorBlock, whose setter takes a name alone; its wrapper ignores the number passed
    // in.
    bool hasArgument;
  };
  UserFpgaConfig& f = *fpga;
  Case const cases[] = {
      {"errorBlock", 261, [&](Kiv::Name const& n, uint32_t) { return Kiv::Ptr<Kiv::Entity>(f.errorBlockIs(n)); },
       [&] { return Kiv::Ptr<Kiv::Entity>(f.errorBlock()); }, [&] { return Kiv::Ptr<Kiv::Entity>(f.errorBlockDel()); },
       false},
      {"programmingBlock", 262,
       [&](Kiv::Name const& n, uint32_t a) { return Kiv::Ptr<Kiv::Entity>(f.programmingBlockIs(n, a)); },
       [&] { return Kiv::Ptr<Kiv::Entity>(f.programmingBlock()); },
       [&] { return Kiv::Ptr<Kiv::Entity>(f.programmingBlockDel()); }, true},
      {"statusBlock", 263, [&](Kiv::Name const& n, uint32_t a) { return Kiv::Ptr<Kiv::Entity>(f.statusBlockIs(n, a)); },
       [&] { return Kiv::Ptr<Kiv::Entity>(f.statusBlock()); },
       [&] { return Kiv::Ptr<Kiv::Entity>(f.statusBlockDel()); }, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.handler);
    std::vector<std::string> const told{c.handler};
    log.clear();
    // The cases share one entity, so each counts from where the last one stopped. The errorBlock
    // case adds 1 + 1 + 2 + 1 = 5 and the programmingBlock case 1 + 1 + 4 + 1 = 7, so statusBlock
    // starts at 12.
    uint32_t const base = fpga->kivChangeCount();

    EXPECT_FALSE(c.del());  // nothing held: nothing counted or told
    EXPECT_EQ(fpga->kivChangeCount(), base);

    Kiv::Ptr<Kiv::Entity> first = c.is("blk", 1);
    EXPECT_EQ(first->parent().ptr(), fpga.ptr());
    EXPECT_EQ(first->parentAttrId(), c.id);
    EXPECT_EQ(fpga->kivChangeCount(), base + 1);
    EXPECT_EQ(log.events, told);

    // Kept: one change, nobody told; the argument is read once.
    log.clear();
    // Taken just before the repeated call, so the difference is what that call read: one access
    // for a block with an argument, none for errorBlock.
    uint32_t const access = first->kivAccessCount();
    EXPECT_EQ(c.is("blk", 1).ptr(), first.ptr());
    EXPECT_EQ(fpga->kivChangeCount(), base + 2);
    EXPECT_EQ(first->kivAccessCount(), access + (c.hasArgument ? 1 : 0));
    EXPECT_TRUE(log.events.empty());

    // Another argument (where there is one), then another name: replaced, two changes, told once.
    Kiv::Ptr<Kiv::Entity> held = first;
    // Running total that grows by 2 for each replacement: base + 4 in the end for errorBlock, base
    // + 6 for the blocks with an argument.
    uint32_t expected = base + 2;
    std::pair<char const*, uint32_t> const replacements[] = {{"blk", 2}, {"other", 2}};
    for (auto const& [name, arg] : replacements) {
      // With the argument ignored, ("blk", 2) is the same request as before and errorBlock would
      // keep its child, so the expectations for a replacement do not apply.
      if (!c.hasArgument && std::string(name) == "blk") continue;
      log.clear();
      Kiv::Ptr<Kiv::Entity> next = c.is(name, arg);
      expected += 2;
      EXPECT_NE(next.ptr(), held.ptr());
      // The held pointer keeps the replaced block alive, so its cleared parent can be read and the
      // new block cannot reuse its address.
      EXPECT_FALSE(held->parent());
      EXPECT_EQ(next->parent().ptr(), fpga.ptr());
      EXPECT_EQ(c.get().ptr(), next.ptr());
      EXPECT_EQ(fpga->kivChangeCount(), expected);
      EXPECT_EQ(log.events, told);
      held = next;
    }

    log.clear();
    EXPECT_EQ(c.del().ptr(), held.ptr());
    EXPECT_FALSE(held->parent());
    EXPECT_FALSE(c.get());
    // A deletion counts one change, where a replacement counts two.
    EXPECT_EQ(fpga->kivChangeCount(), expected + 1);
    EXPECT_EQ(log.events, told);
  }
}

TEST_F(UserFpga, ResetGpoNullStandsForAbsence) {
  Kiv::Ptr<Hardware::SetClearGpo> a = newSetClear("a");
  Kiv::Ptr<Hardware::SetClearGpo> b = newSetClear("b");

  fpga->resetGpoIs("core", nullptr);  // absent and null: nothing
  EXPECT_EQ(fpga->kivChangeCount(), 0u);
  EXPECT_TRUE(log.events.empty());

  fpga->resetGpoIs("core", a);
  EXPECT_EQ(fpga->resetGpo("core").ptr(), a.ptr());
  EXPECT_EQ(a->references(), 2u);  // a and the map
  EXPECT_FALSE(a->parent());       // referred to, not owned
  fpga->resetGpoIs("core", a);     // the output already held: nothing
  fpga->resetGpoIs("core", b);     // replaced in place
  EXPECT_EQ(fpga->resetGpo("core").ptr(), b.ptr());
  EXPECT_EQ(a->references(), 1u);
  fpga->resetGpoIs("core", nullptr);  // removed
  EXPECT_FALSE(fpga->resetGpo("core"));
  EXPECT_EQ(b->references(), 1u);
  // Setting, replacing and removing make three. The null for an absent key and the repeated output
  // add nothing.
  EXPECT_EQ(fpga->kivChangeCount(), 3u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"resetGpo core held", "resetGpo core held", "resetGpo core absent"}));

  log.clear();
  EXPECT_FALSE(fpga->resetGpoDel("core"));
  EXPECT_EQ(fpga->kivChangeCount(), 3u);
  EXPECT_TRUE(log.events.empty());
  fpga->resetGpoIs("core", a);
  log.clear();
  EXPECT_EQ(fpga->resetGpoDel("core").ptr(), a.ptr());
  // Three from before, one for setting the key again and one for deleting it.
  EXPECT_EQ(fpga->kivChangeCount(), 5u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"resetGpo core absent"}));
}

TEST_F(UserFpga, ResetGpoDeleteAllAndNotify) {
  Kiv::Ptr<Hardware::SetClearGpo> g = newSetClear("g");
  for (char const* k : {"a", "b", "c"}) fpga->resetGpoIs(k, g);  // one output under several keys
  std::vector<std::string> order;
  // The expected events are taken from the iterator before the deletion, so the test ties the
  // order of notification to the order of iteration and not to that of insertion.
  for (auto it = fpga->resetGpoIter(); it; ++it) order.push_back("resetGpo " + it->key.str() + " absent");
  ASSERT_EQ(order.size(), 3u);
  log.clear();
  fpga->resetGpoDelAll();
  EXPECT_EQ(log.events, order);
  // Three insertions and three removals, each counted singly even though one call removed all the
  // entries.
  EXPECT_EQ(fpga->kivChangeCount(), 6u);
  EXPECT_FALSE(fpga->resetGpoIter());
  EXPECT_EQ(g->references(), 1u);

  // Notify neither checks the key nor counts; a failing reactor is reported with 264.
  log.clear();
  // Switched on only now, so the insertions and the bulk deletion above log no exception lines.
  reactor->fail = true;
  fpga->resetGpoNotify("ghost");
  EXPECT_EQ(log.events, (std::vector<std::string>{"resetGpo ghost absent", "exception 264"}));
  EXPECT_EQ(fpga->kivChangeCount(), 6u);
}

TEST_F(UserFpga, SettableReferences) {
  Kiv::Ptr<Hardware::RegisterGpo> gpo = newRegister("pcie");
  reactor->fail = true;
  fpga->pcieAccessGpoIs(gpo);
  fpga->pcieAccessGpoIs(gpo);
  EXPECT_EQ(fpga->pcieAccessGpo().ptr(), gpo.ptr());
  // The second call passes the reference already held and is not counted. The handler's exception
  // neither reaches the caller nor undoes the new value.
  EXPECT_EQ(fpga->kivChangeCount(), 1u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"pcieAccessGpo", "exception 265"}));

  EventLog errors;
  struct ErrorReactor : UserFpgaError::Notifiee {
    EventLog* log = nullptr;
    void onErrorReset() override {
      log->add("errorReset");
      throw std::runtime_error("refused");
    }
    void onNotificationException(Kiv::AttributeId id) override { log->add("exception " + std::to_string(id)); }
  };
  Kiv::Ptr<UserFpgaError> err = fpga->errorBlockIs("err");
  Kiv::Ptr<ErrorReactor> r = new ErrorReactor();
  // The handlers use this pointer without a check, so it is set before the reactor is linked.
  r->log = &errors;
  r->notifierIs(err);
  r->isRegisteredNotifieeIs(true);
  err->errorResetIs(gpo);
  err->errorResetIs(gpo);
  err->errorResetIs(nullptr);
  // Setting and clearing count; the repeated reference between them does not. Clearing to null is
  // told like any other change, so the log has two pairs.
  EXPECT_EQ(err->kivChangeCount(), 2u);
  EXPECT_EQ(errors.events, (std::vector<std::string>{"errorReset", "exception 258", "errorReset", "exception 258"}));
  EXPECT_EQ(err->attributeString(258), Kiv::String8("errorReset"));
  // Unlinked while errors still exists: fpga goes on holding err after this body ends, and the
  // handlers write to a local log.
  r->notifierIs(nullptr);
}

// What the device configuration's collection compares on re-instantiation, and in which order.
TEST(UserFpgaReinstantiation, OffsetsThenPollInterval) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const half = 0.5;
  // The closest double above 0.5. Its refusal shows that the poll interval is compared exactly,
  // with no tolerance.
  double const nextToHalf = std::nextafter(half, 1.0);
  struct Case {
    double held;
    uint32_t revision;
    uint32_t scratch;
    double poll;
    char const* refused;  // the parameter named in the error, or null
  };
  // Rows with several differences fix the order of the checks: when all three parameters differ,
  // the revision offset is named; when the last two do, the scratch offset is. Zero and negative
  // zero count as equal.
  Case const cases[] = {
      {half, 0x100, 0x104, half, nullptr},
      {0.0, 0x100, 0x104, -0.0, nullptr},
      {half, 0x101, 0x105, nextToHalf, "_revisionRegOffset"},
      {half, 0x100, 0x105, nextToHalf, "_scratchRegOffset"},
      {half, 0x100, 0x104, nextToHalf, "_pollInterval"},
      {nan, 0x100, 0x104, nan, nullptr},  // a NaN is the same argument as a held NaN
      {nan, 0x100, 0x104, half, "_pollInterval"},
      {half, 0x100, 0x104, nan, "_pollInterval"},
  };
  for (Case const& c : cases) {
    Kiv::Ptr<UserFpgaConfig> f = new UserFpgaConfig("u", 0x100, 0x104, c.held);
    // Stays empty when nothing is thrown, which is how an accepted row is recognised.
    std::string got;
    try {
      Kiv::checkReinstantiation(*f, "u", c.revision, c.scratch, c.poll);
    } catch (Kiv::NameInUseException const& e) {
      got = e.what();
    }
    if (!c.refused) {
      EXPECT_EQ(got, "") << c.poll;
    } else {
      EXPECT_NE(
          got.find(std::string(" where constructor parameter attribute ") + c.refused + " has a different value of "),
          std::string::npos)
          << got;
    }
  }
  Kiv::Ptr<UserFpgaConfig> f = new UserFpgaConfig("u", 1, 2, half);
  try {
    Kiv::checkReinstantiation(*f, "u", 1u, 2u, nextToHalf);
    FAIL() << "accepted";
  } catch (Kiv::NameInUseException const& e) {
    // The loop looks for part of the message; here the whole text is compared once, with the
    // requested value before the held one.
    EXPECT_EQ(std::string(e.what()),
              "Reinstantiating the entity with name " + Kiv::valueToStrep(Kiv::Name("u")).str() +
                  " where constructor parameter attribute _pollInterval has a different value of " +
                  Kiv::valueToStrep(nextToHalf).str() + " than the current value of " + Kiv::valueToStrep(half).str() +
                  " not allowed");
  }
}

TEST_F(UserFpga, AttributeNames) {
  char const* const names[] = {"revisionRegOffset", "scratchRegOffset", "pollInterval", "errorBlock",
                               "programmingBlock",  "statusBlock",      "resetGpo",     "pcieAccessGpo"};
  // Ids are consecutive from 258, so the index is id - 258: 261 gives names[3], errorBlock, and
  // 264 gives names[6], resetGpo. The list must stay in id order.
  for (Kiv::AttributeId id = 258; id <= 265; ++id) {
    EXPECT_EQ(fpga->attributeString(id), Kiv::String8(names[id - 258])) << id;
  }
  EXPECT_EQ(fpga->attributeString(266), Kiv::String8(""));
  EXPECT_EQ(fpga->revisionRegOffset(), 0x100u);
  EXPECT_EQ(fpga->scratchRegOffset(), 0x104u);
  EXPECT_EQ(fpga->pollInterval(), 0.5);
  EXPECT_FALSE(fpga->pcieAccessGpo());
}

TEST_F(UserFpga, DestructionRemovesTheBlocksInOrderAndReleasesTheMapUntold) {
  // Created in the order status, error, programming, which differs from the expected removal
  // order, so the log cannot match by following creation. The array keeps one reference to each
  // block for the checks after destruction.
  Kiv::Ptr<Kiv::Entity> blocks[] = {fpga->statusBlockIs("s", 4), fpga->errorBlockIs("e"),
                                    fpga->programmingBlockIs("p", 8)};
  Kiv::Ptr<Hardware::SetClearGpo> reset = newSetClear("r");
  Kiv::Ptr<Hardware::RegisterGpo> pcie = newRegister("p");
  fpga->resetGpoIs("a", reset);
  fpga->resetGpoIs("b", reset);
  fpga->pcieAccessGpoIs(pcie);
  log.clear();
  // Has to drop the last reference, or no teardown happens and the log stays empty.
  fpga = nullptr;
  // No resetGpo or pcieAccessGpo line may appear: those references are released without telling
  // the reactor, although it is still linked when the blocks go.
  EXPECT_EQ(log.events, (std::vector<std::string>{"errorBlock", "programmingBlock", "statusBlock"}));
  for (auto const& b : blocks) {
    EXPECT_FALSE(b->parent());
    EXPECT_EQ(b->references(), 1u);
  }
  // The map held this output under two keys, and both references must be gone.
  EXPECT_EQ(reset->references(), 1u);
  EXPECT_EQ(pcie->references(), 1u);
  EXPECT_FALSE(reactor->notifier());
}

}  // namespace
