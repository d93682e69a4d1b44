// The configuration blocks: setters and their equality, the settable constructor reference of
// LedBlock, the reasons map, the system-reset write and the attribute names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <hwmox/model/blocks/ExtResetCauseConfig.h>
#include <hwmox/model/blocks/LedBlock.h>
#include <hwmox/model/blocks/MicroblazeConfig.h>
#include <hwmox/model/blocks/ModeControlBlock.h>
#include <hwmox/model/blocks/MoxTempSensorConfig.h>
#include <hwmox/model/blocks/SystemReset.h>
#include <hwmox/model/blocks/VoltageRailBlock.h>
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using namespace Hardware::Mox;
using HwMoxTest::EventLog;
using Reason = ReloadCause::ExtResetReason;
using Strings = std::vector<std::string>;

namespace {

// ---- VoltageRailBlock ---------------------------------------------------------------------

struct RailReactor : VoltageRailBlock::Notifiee {
  // The log is borrowed, not owned, so it has to outlive the reactor; the tests declare it first
  // for that reason. Each handler adds the bare attribute name, which lets a test compare the log
  // directly with the handler column of its table.
  explicit RailReactor(EventLog* log) : log(log) {}
  void onDescription() override { log->add("description"); }
  void onRegOffset() override { log->add("regOffset"); }
  void onControlBitOffset() override { log->add("controlBitOffset"); }
  void onVoltageMarginBitOffset() override { log->add("voltageMarginBitOffset"); }
  void onVoltageMarginValue() override { log->add("voltageMarginValue"); }
  EventLog* log;
};

TEST(VoltageRailBlock, StartsEmptyAndEachSetterCountsOnlyChanges) {
  Kiv::Ptr<VoltageRailBlock> b = new VoltageRailBlock("rail0");
  EXPECT_EQ(b->description(), Kiv::String8(""));
  EXPECT_EQ(b->regOffset(), 0u);
  EXPECT_EQ(b->controlBitOffset(), 0u);
  EXPECT_EQ(b->voltageMarginBitOffset(), 0u);
  EXPECT_EQ(b->voltageMarginValue(), 0u);

  EventLog log;
  auto r = HwMoxTest::linkReactor<RailReactor>(b, &log);
  struct Case {
    char const* handler;
    std::function<void()> setCurrent;  // the value held: nothing happens
    std::function<void()> setOther;
    std::function<bool()> holdsOther;
  };
  // The rows share one block, and setCurrent relies on the attribute still holding its initial
  // value. Each row must therefore use a different attribute: a second row for regOffset would
  // find 0xFFFFFFFC there, and its setCurrent(0) would count as a change.
  Case const cases[] = {
      {"description", [&] { b->descriptionIs(""); }, [&] { b->descriptionIs("1V8 core"); },
       [&] { return b->description() == Kiv::String8("1V8 core"); }},
      {"regOffset", [&] { b->regOffsetIs(0); }, [&] { b->regOffsetIs(0xFFFFFFFCu); },
       [&] { return b->regOffset() == 0xFFFFFFFCu; }},
      {"controlBitOffset", [&] { b->controlBitOffsetIs(0); }, [&] { b->controlBitOffsetIs(255); },
       [&] { return b->controlBitOffset() == 255; }},
      {"voltageMarginBitOffset", [&] { b->voltageMarginBitOffsetIs(0); }, [&] { b->voltageMarginBitOffsetIs(7); },
       [&] { return b->voltageMarginBitOffset() == 7; }},
      {"voltageMarginValue", [&] { b->voltageMarginValueIs(0); }, [&] { b->voltageMarginValueIs(0xFFFF); },
       [&] { return b->voltageMarginValue() == 0xFFFF; }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.handler);
    log.clear();
    // Read anew for every row, because the count keeps growing as earlier rows leave their changes
    // behind.
    uint32_t const changes = b->kivChangeCount();
    c.setCurrent();
    EXPECT_EQ(b->kivChangeCount(), changes);
    EXPECT_TRUE(log.events.empty());
    c.setOther();
    // The repeat sets the value just stored, so the two calls together add one change and one
    // event.
    c.setOther();
    EXPECT_EQ(b->kivChangeCount(), changes + 1);
    // Comparing the whole log, not just its size, also shows that no other attribute's handler
    // ran.
    EXPECT_EQ(log.events, Strings{c.handler});
    EXPECT_TRUE(c.holdsOther());
  }
}

// Equality of descriptions is decided by their text. The two String8 values are built from
// separate std::string objects, so a comparison by address would count the second set as a change.
TEST(VoltageRailBlock, DescriptionComparesContent) {
  Kiv::Ptr<VoltageRailBlock> b = new VoltageRailBlock("rail0");
  std::string text = "3V3 aux";
  b->descriptionIs(Kiv::String8(text));
  uint32_t const changes = b->kivChangeCount();
  b->descriptionIs(Kiv::String8(std::string("3V3 aux")));  // another object, same content
  EXPECT_EQ(b->kivChangeCount(), changes);
  b->descriptionIs("");  // back to empty is a change like any other
  EXPECT_EQ(b->kivChangeCount(), changes + 1);
}

// ---- MoxTempSensorConfig ------------------------------------------------------------------

struct SensorReactor : MoxTempSensorConfig::Notifiee {
  explicit SensorReactor(EventLog* log) : log(log) {}
  void onOffset() override { log->add("offset"); }
  EventLog* log;
};

// The setter follows the comparison rules of double: NaN is unequal to everything, itself
// included, so setting it always counts, while -0.0 equals 0.0 and is dropped. A bitwise
// comparison would give the opposite result in both cases.
TEST(MoxTempSensorConfig, OffsetComparesAsIeeeDouble) {
  Kiv::Ptr<Environment::Temperature::TempSensorConfig const> env =
      new Environment::Temperature::TempSensorConfig("inlet");
  Kiv::Ptr<MoxTempSensorConfig> s = new MoxTempSensorConfig("t0", 0x80, env);
  EXPECT_EQ(s->regOffset(), 0x80u);
  EXPECT_EQ(s->tempSensorEnvConfig(), env);
  EventLog log;
  auto r = HwMoxTest::linkReactor<SensorReactor>(s, &log);

  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Step {
    char const* what;
    double set;
    bool changes;
  };
  // Applied in order, each on what the steps before left.
  Step const steps[] = {
      {"-0.0 equals the initial 0.0", -0.0, false},
      {"NaN over a number", nan, true},
      {"NaN over NaN", nan, true},
      {"a number over NaN", -12.5, true},
      {"the same number", -12.5, false},
      {"+0.0", 0.0, true},
      {"-0.0 over +0.0", -0.0, false},
  };
  // The sensor is deliberately not rebuilt between steps. The last row, for example, needs the
  // +0.0 stored by the row before it; after -12.5 the same set would be a change.
  for (auto const& step : steps) {
    SCOPED_TRACE(step.what);
    log.clear();
    uint32_t const changes = s->kivChangeCount();
    s->offsetIs(Units::Celsius(step.set));
    EXPECT_EQ(s->kivChangeCount(), changes + (step.changes ? 1 : 0));
    EXPECT_EQ(log.events.size(), step.changes ? 1u : 0u);
    // NaN has to be tested with isnan, since EXPECT_EQ on two NaN values fails even when the right
    // value is stored.
    if (std::isnan(step.set)) {
      EXPECT_TRUE(std::isnan(s->offset().value()));
    } else if (step.changes) {
      // Read back only after a change. For a dropped -0.0 the comparison would prove nothing, as
      // it passes whichever zero is held.
      EXPECT_EQ(s->offset().value(), step.set);
    }
    EXPECT_EQ(MoxTempSensorConfig::defaultOffset.value(), 0.0);
    // The sign bit is checked separately because the equality above cannot tell 0.0 from -0.0.
    // Together the two lines show that setting an instance's offset leaves the class constant
    // alone.
    EXPECT_FALSE(std::signbit(MoxTempSensorConfig::defaultOffset.value()));
  }
}

// ---- LedBlock -----------------------------------------------------------------------------

struct LedReactor : LedBlock::Notifiee {
  explicit LedReactor(EventLog* log) : log(log) {}
  void onLedConfig() override { log->add("ledConfig"); }
  void onBlueLedOffset() override { log->add("blueLedOffset"); }
  EventLog* log;
};

using Hardware::Led::LedConfig;

// Two LedConfig entities with equal names are still different values here, because the setter
// compares the pointers. The reference counts show that the block holds its current ledConfig and
// lets go of the previous one.
TEST(LedBlock, LedConfigComparesByIdentityAndAcceptsNull) {
  Kiv::Ptr<LedBlock> empty = new LedBlock("led1", 0x10, nullptr);
  EXPECT_FALSE(empty->ledConfig());

  Kiv::Ptr<LedConfig> first = new LedConfig("status");
  Kiv::Ptr<LedConfig> twin = new LedConfig("status");  // same name, another entity
  Kiv::Ptr<LedBlock> b = new LedBlock("led0", 0x20, first);
  EXPECT_EQ(b->offset(), 0x20u);
  // One reference is the local pointer, the other the block's. After the block moves on to twin,
  // only the local one is left.
  EXPECT_EQ(first->references(), 2u);
  EventLog log;
  auto r = HwMoxTest::linkReactor<LedReactor>(b, &log);

  b->ledConfigIs(first);
  EXPECT_EQ(b->kivChangeCount(), 0u);
  b->ledConfigIs(twin);
  EXPECT_EQ(b->ledConfig(), twin);
  EXPECT_EQ(first->references(), 1u);
  b->ledConfigIs(nullptr);
  EXPECT_FALSE(b->ledConfig());
  EXPECT_EQ(twin->references(), 1u);
  b->ledConfigIs(nullptr);
  // 0 is the initial blueLedOffset, so this call, like the second null above, must add nothing.
  b->blueLedOffsetIs(0);
  b->blueLedOffsetIs(0x24);
  // The three changes are twin, null and 0x24; the calls that repeat the held value are not
  // counted.
  EXPECT_EQ(b->kivChangeCount(), 3u);
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(log.events, (Strings{"ledConfig", "ledConfig", "blueLedOffset"}));
}

// ledConfig is both a constructor parameter and settable, so reinstantiation has to compare with
// the value held now, not the one passed at construction. After the set, later is accepted and
// made is refused.
TEST(LedBlock, ReinstantiationComparesTheCurrentLedConfig) {
  Kiv::Ptr<LedConfig> made = new LedConfig("a");
  Kiv::Ptr<LedConfig> later = new LedConfig("b");
  Kiv::Ptr<LedBlock> b = new LedBlock("led0", 0x20, made);
  b->ledConfigIs(later);

  // What the parent checks when ledBlockIs is called again under the same name.
  EXPECT_NO_THROW(Kiv::checkReinstantiation(*b, b->kivName(), 0x20u, later));
  // EXPECT_THROW would check only the type. The try block gives access to the message, and FAIL
  // covers the case where nothing is thrown.
  try {
    Kiv::checkReinstantiation(*b, b->kivName(), 0x20u, made);
    FAIL() << "the original ledConfig must no longer match";
  } catch (Kiv::NameInUseException const& e) {
    EXPECT_STREQ(e.what(),
                 "Reinstantiating the entity with name 'led0' where constructor parameter attribute _ledConfig has "
                 "a different value of Hardware::Led::LedConfig('/a') than the current value of "
                 "Hardware::Led::LedConfig('/b') not allowed");
  }
  // offset is compared first.
  try {
    // Both arguments differ from the current values here, yet the message names only _offset,
    // which shows where the comparison stops. The numbers appear in decimal: 0x24 is 36 and 0x20
    // is 32.
    Kiv::checkReinstantiation(*b, b->kivName(), 0x24u, made);
    FAIL() << "a different offset must be refused";
  } catch (Kiv::NameInUseException const& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("attribute _offset has a different value of 36 than the current "
                                               "value of 32 not allowed"));
  }
  // The checks compare only; neither the accepted nor the refused calls have altered the block.
  EXPECT_EQ(b->ledConfig(), later);
}

// ---- ExtResetCauseConfig ------------------------------------------------------------------

struct ReasonsReactor : ExtResetCauseConfig::Notifiee {
  explicit ReasonsReactor(EventLog* log) : log(log) {}
  // Logs the key and what the map holds under it while the reactor is told.
  void onReasons(uint8_t id) override {
    // For an absent id the lookup gives an empty description, so a removal is logged with a
    // trailing space, as in "reasons 9 ". to_string widens the uint8_t to int and therefore writes
    // digits, not a character.
    log->add("reasons " + std::to_string(id) + " " + std::string(notifier()->reasons(id).description.view()));
  }
  EventLog* log;
};

class ExtResetCauseConfigTest : public ::testing::Test {
 protected:
  // Declaration order matters: the initializer of r uses both c and the address of log, so these
  // two must be constructed before it.
  Kiv::Ptr<ExtResetCauseConfig> c = new ExtResetCauseConfig("ext", 0x500);
  EventLog log;
  Kiv::Ptr<ReasonsReactor> r = HwMoxTest::linkReactor<ReasonsReactor>(c, &log);
};

TEST_F(ExtResetCauseConfigTest, SetKeysByCauseIdAndReplacesUnequalValues) {
  EXPECT_EQ(c->regOffset(), 0x500u);
  c->reasonsIs(Reason{3, "front panel"});
  c->reasonsIs(Reason{3, "front panel"});
  // The second set carries an equal cause and description and is dropped; only the new text below
  // replaces the value under key 3.
  EXPECT_EQ(c->kivChangeCount(), 1u);
  c->reasonsIs(Reason{3, "watchdog"});
  EXPECT_EQ(c->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, (Strings{"reasons 3 front panel", "reasons 3 watchdog"}));
  EXPECT_EQ(c->reasons(3), (Reason{3, "watchdog"}));

  // A reason with cause 0 and text is a real member, unlike an absent id.
  c->reasonsIs(Reason{0, "power on"});
  EXPECT_EQ(c->reasons(0), (Reason{0, "power on"}));
  // Looking up an absent id returns a default Reason instead of throwing. Callers that need to
  // tell it from a stored one have to compare the content.
  EXPECT_EQ(c->reasons(200), Reason{});
}

TEST_F(ExtResetCauseConfigTest, DeleteReturnsTheValueOrEmpty) {
  c->reasonsIs(Reason{9, "thermal"});
  log.clear();
  uint32_t const changes = c->kivChangeCount();
  // Deleting an absent key returns the empty Reason and leaves both the change count and the log
  // untouched.
  EXPECT_EQ(c->reasonsDel(8), Reason{});
  EXPECT_EQ(c->kivChangeCount(), changes);
  EXPECT_TRUE(log.events.empty());

  EXPECT_EQ(c->reasonsDel(9), (Reason{9, "thermal"}));
  EXPECT_EQ(c->kivChangeCount(), changes + 1);
  EXPECT_EQ(log.events, Strings{"reasons 9 "});  // already gone when the reactor looks
  EXPECT_FALSE(c->reasonsIter());
}

TEST_F(ExtResetCauseConfigTest, DeleteByIteratorAndDeleteAllFollowIterationOrder) {
  for (uint8_t id : {1, 2, 3, 255}) c->reasonsIs(Reason{id, "r" + std::to_string(id)});
  log.clear();
  uint32_t const changes = c->kivChangeCount();

  // Reversed keys: 2 is the smallest, then 1, then 3, then 255.
  auto it = c->reasonsIter();
  ASSERT_TRUE(it);
  // Reversing the bits of an eight-bit key turns 2 into 64, 1 into 128 and 3 into 192 and leaves
  // 255 as it is, hence the order 2, 1, 3, 255. Code that walks the map must not expect ascending
  // ids.
  EXPECT_EQ(it->key, 2u);
  EXPECT_EQ(c->reasonsDel(it), (Reason{2, "r2"}));
  EXPECT_EQ(it->key, 2u);  // not advanced
  // The iterator still names key 2 after the removal, so a second deletion through it finds no
  // member, returns the empty Reason and adds no change.
  EXPECT_EQ(c->reasonsDel(it), Reason{});
  EXPECT_EQ(c->kivChangeCount(), changes + 1);

  log.clear();
  c->reasonsDelAll();
  EXPECT_EQ(log.events, (Strings{"reasons 1 ", "reasons 3 ", "reasons 255 "}));
  // One change comes from the deletion by iterator and three from the members that reasonsDelAll
  // removed, one for each. On the empty map below, the same call counts and tells nothing.
  EXPECT_EQ(c->kivChangeCount(), changes + 4);
  log.clear();
  c->reasonsDelAll();
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(c->kivChangeCount(), changes + 4);
}

// newReasons stores and reasonsNotify tells, and neither touches the change count. Code that calls
// newReasons directly gets a silent change, while reasonsNotify runs the handler even for key 77,
// which the map does not hold.
TEST_F(ExtResetCauseConfigTest, NewAndNotifyNeitherCountNorCheck) {
  c->newReasons(Reason{4, "quiet"});
  EXPECT_EQ(c->reasons(4), (Reason{4, "quiet"}));
  EXPECT_EQ(c->kivChangeCount(), 0u);
  EXPECT_TRUE(log.events.empty());
  c->reasonsNotify(77);
  EXPECT_EQ(log.events, Strings{"reasons 77 "});
  EXPECT_EQ(c->kivChangeCount(), 0u);
}

// ---- SystemReset --------------------------------------------------------------------------

class SystemResetTest : public ::testing::Test {
 protected:
  // Binding impl gives bar its registers, and the callback records each reported write in order.
  // It captures this, so it may run only while the fixture is alive.
  SystemResetTest() {
    bar->hamImplIs(impl);
    regs()->onWriteIs([this](uint32_t offset, uint32_t value) { writes.push_back({offset, value}); });
  }
  // The cast is unchecked, so impl has to remain one made by HamImpl::registerFile.
  Fru::RegisterFile* regs() const { return static_cast<Fru::RegisterFile*>(impl->registers().ptr()); }
  Kiv::Ptr<SystemReset> reset(Kiv::Ptr<Fru::Ham> const& ham, uint32_t offset, SystemReset::ResetType type) {
    return new SystemReset("sysReset", ham, offset, type);
  }

  struct Write {
    uint32_t offset, value;
    // The defaulted comparison is what lets EXPECT_EQ compare whole vectors of Write.
    bool operator==(Write const&) const = default;
  };
  Kiv::Ptr<Fru::HamImpl> impl = Fru::HamImpl::registerFile("barImpl", 0x100);
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::pci, nullptr, 0, 0x100, "");
  std::vector<Write> writes;
};

TEST_F(SystemResetTest, WritesTheWordOfItsTypeOnceWhateverTheArgument) {
  struct Case {
    uint32_t type;
    bool arg;
    uint32_t word;
  };
  Case const cases[] = {
      {0, true, 0xDEAD0000u},  {0, false, 0xDEAD0000u}, {1, true, 0x0000DEADu},
      {1, false, 0x0000DEADu}, {7, true, 0x0000DEADu},  // a number no enumerator names resets hard
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " arg " << c.arg);
    writes.clear();
    // Clears the word left by the previous row, so that the read-back below proves this row's
    // write. poke32 must not reach the write callback: writes is already cleared, and one entry is
    // expected after resetIs.
    regs()->poke32(0x40, 0);
    // The cast can produce a value outside the enumeration, such as 7, which ResetTypeInstance
    // would refuse. Type 0 selects 0xDEAD0000, and the other numbers tried select 0x0000DEAD.
    auto r = reset(bar, 0x40, static_cast<SystemReset::ResetType>(c.type));
    r->resetIs(c.arg);
    EXPECT_EQ(writes, (std::vector<Write>{{0x40, c.word}}));
    EXPECT_EQ(regs()->peek32(0x40), c.word);
    // resetIs is an action, not an attribute: calling it changes no stored state, and reading ham,
    // offset and type on the way is not counted as access.
    EXPECT_EQ(r->kivChangeCount(), 0u);
    EXPECT_EQ(r->kivAccessCount(), 0u);
  }
}

TEST_F(SystemResetTest, ReachesTheRegisterThroughAChildHam) {
  Kiv::Ptr<Fru::Ham> block = new Fru::Ham("resetBlock", Fru::HamType::plain, bar, 0x80, 0x10, "");
  // The offsets add up along the chain: 0x80 of the block within bar plus 0x8 of the reset gives
  // the single write at 0x88.
  reset(block, 0x8, SystemReset::ResetType::soft)->resetIs(true);
  EXPECT_EQ(writes, (std::vector<Write>{{0x88, 0xDEAD0000u}}));
}

TEST_F(SystemResetTest, WithoutAUsableHamRaisesAndWritesNothing) {
  Kiv::Ptr<Fru::Ham> unbound = new Fru::Ham("unbound", Fru::HamType::pci, nullptr, 0, 0x100, "");
  // A plain ham has no implementation of its own and reaches the registers through its base. Since
  // unbound has none either, the error must surface from one level down.
  Kiv::Ptr<Fru::Ham> orphan = new Fru::Ham("orphan", Fru::HamType::plain, unbound, 0x40, 0, "");
  Kiv::Ptr<Fru::Ham> dropped = new Fru::Ham("dropped", Fru::HamType::pci, nullptr, 0, 0x100, "");
  dropped->hamImplIs(impl);
  dropped->hamImplIs(nullptr);  // once bound to these registers, no longer
  struct Case {
    char const* what;
    Kiv::Ptr<Fru::Ham> ham;
    uint32_t offset;
    // Null means that only the exception type is checked for this row, not its message.
    char const* text;
  };
  // The last row uses a working ham, but the register file is 0x100 bytes long, so its last word
  // starts at 0xFC and 0x100 is the first offset outside.
  Case const cases[] = {
      {"null ham", nullptr, 0x40, "SystemReset sysReset: no hardware-access method"},
      {"ham without implementation", unbound, 0x40,
       "SystemReset sysReset: hardware-access method unbound has no implementation"},
      {"base without implementation", orphan, 0x0, "has no implementation"},
      {"implementation dropped", dropped, 0x40, "has no implementation"},
      {"offset outside the registers", bar, 0x100, nullptr},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = reset(c.ham, c.offset, SystemReset::ResetType::hard);
    try {
      r->resetIs(true);
      // ADD_FAILURE records the error without leaving the function, so the remaining rows still
      // run; FAIL would end the test at the first bad row.
      ADD_FAILURE() << "no error";
    } catch (Kiv::RangeException const& e) {
      if (c.text) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr(c.text));
      }
    }
    EXPECT_TRUE(writes.empty());
    // Reads all 64 words of impl, to which bar is bound and dropped once was, so a write at a
    // wrong offset would show as well. ASSERT_EQ stops at the first nonzero word.
    for (uint32_t off = 0; off < 0x100; off += 4) ASSERT_EQ(regs()->peek32(off), 0u) << off;
  }
}

TEST(SystemReset, ConstructorParametersAndResetTypeInstances) {
  Kiv::Ptr<Fru::Ham> ham = new Fru::Ham("bar", Fru::HamType::pci, nullptr, 0, 0, "");
  Kiv::Ptr<SystemReset> r = new SystemReset("soft", ham, 0x1C, SystemReset::ResetTypeInstance(0u));
  EXPECT_EQ(r->ham(), ham);
  EXPECT_EQ(r->offset(), 0x1Cu);
  EXPECT_EQ(r->resetType(), SystemReset::ResetType::soft);
  EXPECT_EQ(SystemReset::ResetTypeInstance(Kiv::String8("hard")), SystemReset::ResetType::hard);
  // Conversion from a number accepts 0 as soft but throws for 2, unlike a plain cast, which lets
  // an unnamed value through to the reset.
  EXPECT_THROW(SystemReset::ResetTypeInstance(2u), Kiv::RangeException);
}

// ---- ModeControlBlock ---------------------------------------------------------------------

struct ModeReactor : ModeControlBlock::Notifiee {
  explicit ModeReactor(EventLog* log) : log(log) {}
  void onDriveResetsGpo() override { log->add("driveResetsGpo"); }
  void onPortLogicQsfpGpo() override { log->add("portLogicQsfpGpo"); }
  EventLog* log;
};

// Hears an output's last reference go, without holding the output itself.
struct GpoGone : Hardware::RegisterGpo::Notifiee {
  explicit GpoGone(EventLog* log) : log(log) {}
  // The notifier can still be reached while this handler runs, so its name can be logged at the
  // moment its last reference goes.
  void onZeroReferences() override { log->add("gone " + std::string(notifier()->kivName().view())); }
  EventLog* log;
};

// A null second argument and zeros are enough, because the tests look only at the identity, name
// and references of the output and never drive it.
Kiv::Ptr<Hardware::RegisterGpo> gpo(char const* name) { return new Hardware::RegisterGpo(name, nullptr, 0, 0); }

TEST(ModeControlBlock, ReferencesCompareByIdentityAndAcceptNull) {
  Kiv::Ptr<ModeControlBlock> m = new ModeControlBlock("mode");
  EXPECT_FALSE(m->driveResetsGpo());
  EXPECT_FALSE(m->portLogicQsfpGpo());
  EventLog log;
  auto r = HwMoxTest::linkReactor<ModeReactor>(m, &log);
  auto a = gpo("a");
  auto twin = gpo("a");

  m->driveResetsGpoIs(nullptr);
  m->driveResetsGpoIs(a);
  m->driveResetsGpoIs(a);
  m->portLogicQsfpGpoIs(a);  // the same output in both is allowed
  m->driveResetsGpoIs(twin);
  EXPECT_EQ(m->driveResetsGpo(), twin);
  EXPECT_EQ(m->portLogicQsfpGpo(), a);
  // The references are the local pointer and portLogicQsfpGpo; driveResetsGpo gave up its own when
  // twin replaced a. Setting the second attribute to null then leaves just the local one.
  EXPECT_EQ(a->references(), 2u);
  m->portLogicQsfpGpoIs(nullptr);
  EXPECT_EQ(a->references(), 1u);
  // Counted are a, a in the second attribute, twin and the final null. The first null and the
  // repeated a match what was held and add nothing.
  EXPECT_EQ(m->kivChangeCount(), 4u);
  EXPECT_EQ(log.events, (Strings{"driveResetsGpo", "portLogicQsfpGpo", "driveResetsGpo", "portLogicQsfpGpo"}));
}

TEST(ModeControlBlock, ReleasesPortLogicQsfpGpoBeforeDriveResetsGpo) {
  EventLog log;
  auto watch = [&](Kiv::Ptr<Hardware::RegisterGpo> const& g) {
    Kiv::Ptr<GpoGone> w = new GpoGone(&log);
    w->isRegisteredNotifieeIs(true);
    w->notifierIs(g);
    // The link must be weak. A watcher that held its output would keep the last reference from
    // going, and onZeroReferences would not be called.
    w->isWeakReferenceIs(true);
    return w;
  };
  Kiv::Ptr<ModeControlBlock> m = new ModeControlBlock("mode");
  auto drive = gpo("drive");
  auto qsfp = gpo("qsfp");
  // The watchers are attached while the local pointers still keep the outputs alive, and they stay
  // in variables so that they are there to hear the end.
  auto watchDrive = watch(drive);
  auto watchQsfp = watch(qsfp);
  m->driveResetsGpoIs(drive);
  m->portLogicQsfpGpoIs(qsfp);
  drive = nullptr;
  qsfp = nullptr;  // the block holds the last references
  // Destroys the block and with it the last references. The log then shows qsfp released first,
  // although drive was set first.
  m = nullptr;
  EXPECT_EQ(log.events, (Strings{"gone qsfp", "gone drive"}));
}

// ---- attribute names ----------------------------------------------------------------------

TEST(ConfigurationBlocks, AttributeStringNamesAttributesConstantsButNotTheAction) {
  Kiv::Ptr<Kiv::Entity> led = new LedBlock("led", 0, nullptr);
  Kiv::Ptr<Kiv::Entity> sensor = new MoxTempSensorConfig("t", 0, nullptr);
  Kiv::Ptr<Kiv::Entity> rail = new VoltageRailBlock("rail");
  Kiv::Ptr<Kiv::Entity> mode = new ModeControlBlock("mode");
  Kiv::Ptr<Kiv::Entity> mb = new MicroblazeConfig("mb", 1, 2, 3);
  Kiv::Ptr<Kiv::Entity> ext = new ExtResetCauseConfig("ext", 0);
  Kiv::Ptr<Kiv::Entity> rst = new SystemReset("rst", nullptr, 0, SystemReset::ResetType::soft);
  struct Case {
    // Raw pointers, so the seven locals above must stay alive until the loop is done.
    Kiv::Entity const* e;
    Kiv::AttributeId id;
    char const* name;
  };
  // In these blocks the first constructor parameter or attribute has id 258 and the rest follow.
  // Each id just past the end yields an empty name: 261 for led, 263 for rail. For rst, 261 shows
  // that resetIs has no attribute name, while the sensor's constant defaultOffset does have one.
  Case const cases[] = {
      {led.ptr(), 258, "offset"},
      {led.ptr(), 259, "ledConfig"},
      {led.ptr(), 260, "blueLedOffset"},
      {led.ptr(), 261, ""},
      {sensor.ptr(), 258, "regOffset"},
      {sensor.ptr(), 259, "tempSensorEnvConfig"},
      {sensor.ptr(), 260, "offset"},
      {sensor.ptr(), 261, "defaultOffset"},
      {rail.ptr(), 258, "description"},
      {rail.ptr(), 262, "voltageMarginValue"},
      {rail.ptr(), 263, ""},
      {mode.ptr(), 258, "driveResetsGpo"},
      {mode.ptr(), 259, "portLogicQsfpGpo"},
      {mb.ptr(), 258, "controlBitOffset"},
      {mb.ptr(), 260, "dmemOffset"},
      {ext.ptr(), 258, "regOffset"},
      {ext.ptr(), 259, "reasons"},
      {rst.ptr(), 258, "ham"},
      {rst.ptr(), 260, "resetType"},
      {rst.ptr(), 261, ""},
      {rst.ptr(), 0, ""},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(c.e->attributeString(c.id), Kiv::String8(c.name)) << c.e->fwkType()->name().view() << " " << c.id;
  }
  EXPECT_EQ(sensor->fwkType()->name(), Kiv::String8("Hardware::Mox::MoxTempSensorConfig"));
  EXPECT_EQ(rst->fwkType(), SystemReset::_fwkType());
}

TEST(MicroblazeConfig, KeepsItsConstructorParameters) {
  Kiv::Ptr<MicroblazeConfig> mb = new MicroblazeConfig("mb", 4, 0x10000, 0x20000);
  EXPECT_EQ(mb->controlBitOffset(), 4u);
  EXPECT_EQ(mb->imemOffset(), 0x10000u);
  EXPECT_EQ(mb->dmemOffset(), 0x20000u);
  // Each of the three getter calls above counts as one access, so adding another read before this
  // line would change the expected number.
  EXPECT_EQ(mb->kivAccessCount(), 3u);
}

}  // namespace
