// The hooks of the type tables act on entities as the named operations do, and the generic change
// hook tells a reactor that hears every change each attribute and key after its typed handler.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/Table.h>
#include "tests/support/EventLog.h"
#include "tests/support/RecordingRateReactor.h"

using namespace Hardware::Mox;
using HwMoxTest::EventLog;

namespace {

// Uses EXPECT_NE because gtest's fatal ASSERT macros return without a value and so cannot stand in
// a function that returns a reference. The id is streamed into the message to tell which lookup
// failed.
Kiv::AttrRow const& rowOf(Kiv::TypeTable const& t, Kiv::AttributeId id) {
  Kiv::AttrRow const* r = t.row(id);
  EXPECT_NE(r, nullptr) << id;
  return *r;
}

TEST(TableHooks, ASettableValueIsReadAndWrittenThroughItsSetter) {
  Kiv::Ptr<FlashRate> fr = new FlashRate("fr", 0x10);
  Kiv::AttrRow const& rate = rowOf(Kiv::tableOf<FlashRate>(), FlashRate::kRate);
  ASSERT_EQ(rate.kind, Kiv::AttrForm::kValue);
  // The hook is untyped and gets the address of the value, so the variable must have the
  // attribute's own type, here double.
  double v = 0.25;
  EXPECT_TRUE(rate.hooks->set(*fr, &v));
  EXPECT_EQ(fr->rate(), 0.25);
  // Taken after the first set, so that the equal one is measured alone. That one still returns
  // true: the result says the value was accepted, not that it changed anything.
  uint32_t const changes = fr->kivChangeCount();
  EXPECT_TRUE(rate.hooks->set(*fr, &v));
  EXPECT_EQ(fr->kivChangeCount(), changes) << "an equal value changes nothing";
  double out = 0;
  // Read right before the hook. The check of out looks at a local, so the get is the one access
  // between the two counts.
  uint32_t const accesses = fr->kivAccessCount();
  rate.hooks->get(*fr, &out);
  EXPECT_EQ(out, 0.25);
  EXPECT_EQ(fr->kivAccessCount(), accesses + 1);
  // A constructor parameter is read, never written.
  Kiv::AttrRow const& offset = rowOf(Kiv::tableOf<FlashRate>(), FlashRate::kOffset);
  // A null set hook marks an attribute that cannot be written, so code that walks the rows must
  // test the pointer before it calls.
  EXPECT_EQ(offset.hooks->set, nullptr);
  uint32_t o = 0;
  offset.hooks->get(*fr, &o);
  EXPECT_EQ(o, 0x10u);
}

// A setter the generator writes is Kiv::setAttribute alone, and its row has the hook that sets a
// value telling no reactor (the log's, for the adapter that would hear only its echo); one a
// subclass may override, or one written by hand, has none.
TEST(TableHooks, OnlyTheGeneratorsOwnSettersSetAValueTellingNobody) {
  struct Case {
    char const* what;
    Kiv::TypeTable const& table;
    Kiv::AttributeId id;
    // Whether the row is expected to have a decodeSetUntold hook; null stands for none.
    bool untold;
  };
  Case const cases[] = {
      {"a generated setter", Kiv::tableOf<FlashRate>(), FlashRate::kRate, true},
      {"one of a value of another type", Kiv::tableOf<VoltageRailBlock>(), VoltageRailBlock::kControlBitOffset, true},
      {"a virtual one", Kiv::tableOf<MoxXcvrConfig>(), MoxXcvrConfig::kInterruptBlockBit, false},
      {"a constructor parameter", Kiv::tableOf<FlashRate>(), FlashRate::kOffset, false},
      {"one written by hand", Kiv::tableOf<Fru::Gpo>(), Fru::Gpo::kActiveType, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rowOf(c.table, c.id).hooks->decodeSetUntold != nullptr, c.untold);
  }
  // The value is set and counted, nobody hears it, and the entity's reactors hear what follows.
  Kiv::Ptr<FlashRate> fr = new FlashRate("fr", 0);
  // Declared before the reactor that is given its address: locals are destroyed in reverse order,
  // so the log goes after r.
  EventLog log;
  Kiv::Ptr<HwMoxTest::RecordingRateReactor> r = new HwMoxTest::RecordingRateReactor(&log, "r");
  r->notifierIs(fr);
  r->isRegisteredNotifieeIs(true);
  // Kept to show that the silent set leaves the entity's way of notifying as it found it. Were it
  // left changed, the later rateIs might go unheard.
  Kiv::Entity::NotifyForm const form = fr->kivNotifyForm();
  auto const untold = rowOf(Kiv::tableOf<FlashRate>(), FlashRate::kRate).hooks->decodeSetUntold;
  // Unlike set, this hook decodes its value from a stream, so the double is laid out as eight
  // encoded bytes, most significant first.
  uint8_t const half[] = {0x3f, 0xe0, 0, 0, 0, 0, 0, 0};  // 0.5
  Kiv::NboAttrLog::In in(half, sizeof half);
  uint32_t const changes = fr->kivChangeCount();
  EXPECT_TRUE(untold(*fr, in));
  EXPECT_EQ(fr->rate(), 0.5);
  EXPECT_EQ(fr->kivChangeCount(), changes + 1);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(fr->kivNotifyForm(), form);
  // 1.0 differs from the 0.5 set silently, so this is a real change. The single event below also
  // proves that the silent one was not merely delayed.
  fr->rateIs(1.0);
  EXPECT_EQ(log.events, std::vector<std::string>{"r.rate"});
}

// A value whose encoding has one size writes in place the bytes its encode hook writes, as many as
// its row says; a text, whose size varies, has no such hook.
TEST(TableHooks, AValueOfOneSizeIsWrittenInPlaceAsItsCodecWritesIt) {
  Kiv::Ptr<FlashRate> fr = new FlashRate("fr", 0);
  fr->rateIs(-2.5);
  Kiv::Ptr<VoltageRailBlock> rail = new VoltageRailBlock("rail");
  // Four different bytes, so that a swapped order or a short write in one of the two hooks would
  // show when their outputs are compared.
  rail->regOffsetIs(0x01020304);
  rail->controlBitOffsetIs(0xfe);
  rail->voltageMarginValueIs(0xa55a);
  rail->descriptionIs("core");
  struct Case {
    char const* what;
    Kiv::Entity const& e;
    Kiv::TypeTable const& table;
    Kiv::AttributeId id;
    // The expected encodedSize in bytes; 0 stands for an encoding whose length varies with the
    // value.
    uint32_t size;
  };
  Case const cases[] = {
      {"a double, in a variable-length record", *fr, Kiv::tableOf<FlashRate>(), FlashRate::kRate, 8},
      {"a u32", *rail, Kiv::tableOf<VoltageRailBlock>(), VoltageRailBlock::kRegOffset, 4},
      {"a u8", *rail, Kiv::tableOf<VoltageRailBlock>(), VoltageRailBlock::kControlBitOffset, 1},
      {"a u16", *rail, Kiv::tableOf<VoltageRailBlock>(), VoltageRailBlock::kVoltageMarginValue, 2},
      {"a text", *rail, Kiv::tableOf<VoltageRailBlock>(), VoltageRailBlock::kDescription, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Kiv::AttrHooks const& hooks = *rowOf(c.table, c.id).hooks;
    EXPECT_EQ(hooks.encodedSize, c.size);
    // Size 0 and a null encodeAt go together: such a value can be written through encode alone, so
    // the comparison below does not apply.
    if (c.size == 0) {
      EXPECT_EQ(hooks.encodeAt, nullptr);
      continue;
    }
    ASSERT_NE(hooks.encodeAt, nullptr);
    // The reference result: the encoder appends to this vector, and the ASSERT on its size comes
    // before c.size bytes of room are compared with it.
    std::vector<uint8_t> want;
    Kiv::NboAttrLog::Encoder out(want);
    hooks.encode(c.e, out);
    ASSERT_EQ(want.size(), c.size);
    // Read after encode has run, so that just the access made by encodeAt is counted.
    uint32_t const accesses = c.e.kivAccessCount();
    // Eight bytes hold the largest fixed size among the cases, the double's.
    uint8_t room[8];
    // A filler that is not zero exposes bytes left unwritten. The double -2.5 encodes as c0 04 and
    // six zero bytes, so in a zeroed buffer a write that stopped after two bytes would still
    // compare equal.
    std::memset(room, 0xcc, sizeof room);
    hooks.encodeAt(c.e, room);
    EXPECT_EQ(std::vector<uint8_t>(room, room + c.size), want);
    EXPECT_EQ(c.e.kivAccessCount(), accesses + 1);
  }
}

TEST(TableHooks, AReferenceOfAnotherTypeIsRefusedAndChangesNothing) {
  Kiv::Ptr<ModeControlBlock> mcb = new ModeControlBlock("mcb");
  Kiv::AttrRow const& drive = rowOf(Kiv::tableOf<ModeControlBlock>(), ModeControlBlock::kDriveResetsGpo);
  ASSERT_EQ(drive.kind, Kiv::AttrForm::kReference);
  // Held as Ptr to the base Entity because that is what the hook reads through the untyped
  // address. The compiler therefore cannot reject a wrong GPO type, and the hook must do so at run
  // time.
  Kiv::Ptr<Kiv::Entity> gpo = new Hardware::RegisterGpo("rg", nullptr, 0, 1);
  Kiv::Ptr<Kiv::Entity> wrong = new Hardware::SetClearGpo("sc", nullptr, 0, 1);
  EXPECT_TRUE(drive.hooks->set(*mcb, &gpo));
  EXPECT_EQ(mcb->driveResetsGpo().ptr(), gpo.ptr());
  EXPECT_FALSE(drive.hooks->set(*mcb, &wrong));
  // Still the first GPO: a refused set must not clear or replace the reference already held.
  EXPECT_EQ(mcb->driveResetsGpo().ptr(), gpo.ptr());
  Kiv::Ptr<Kiv::Entity> none;
  // Null has no type to mismatch, so it is accepted and clears the reference.
  EXPECT_TRUE(drive.hooks->set(*mcb, &none));
  EXPECT_EQ(mcb->driveResetsGpo(), nullptr);
}

TEST(TableHooks, ACollectionIsInstantiatedFoundIteratedResumedAndEmptied) {
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  Kiv::AttrRow const& row = rowOf(Kiv::tableOf<MoxConfig>(), MoxConfig::kFlashRate);
  ASSERT_EQ(row.kind, Kiv::AttrForm::kCollection);
  // ctorArgs counts the name as its first entry, but instantiate takes the name separately. The
  // args array below therefore starts at the second entry: args[0] belongs to ctorArgs[1], the
  // offset.
  ASSERT_EQ(row.ctorArgs.size(), 2u);  // name, offset
  EXPECT_STREQ(row.ctorArgs[1].name, "offset");
  // Compared by address: the row must point at the shared codec for uint32_t itself, not at an
  // equivalent one.
  EXPECT_EQ(row.ctorArgs[1].codec, &Kiv::codecOf<uint32_t>);
  Kiv::AttrHooks const& h = *row.hooks;
  std::set<std::string> names;
  for (int i = 0; i < 12; ++i) {
    uint32_t offset = 0x100 + i;
    void const* args[] = {&offset};
    Kiv::Name const name("fr" + std::to_string(i));
    Kiv::Ptr<Kiv::Entity> made = h.instantiate(*config, name, args);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(config->flashRate(name).ptr(), made.ptr());
    names.insert(name.str());
  }
  EXPECT_EQ(h.count(*config), 12u);
  // The same name with other arguments is refused by the type's own rule.
  uint32_t other = 7;
  void const* args[] = {&other};
  // fr3 exists with offset 0x103, so asking for it with 7 is a conflict. It surfaces as an
  // exception, not as a null result.
  EXPECT_THROW(h.instantiate(*config, Kiv::Name("fr3"), args), Kiv::NameInUseException);

  // Iterate half, delete a member already given and one still ahead, then resume.
  Kiv::Bookmark at;
  Kiv::Name key;
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    // next moves the bookmark on, stores the name it reached in key and returns false when no
    // member is left.
    ASSERT_TRUE(h.next(*config, at, &key));
    seen.push_back(key.str());
  }
  // The bookmark must survive the loss of the member it stands on, or the walk could not resume
  // from it.
  h.del(*config, &key);  // the one the bookmark stands on
  Kiv::Name ahead;
  {
    // Works on a copy, so at stays on the sixth member while ahead gets the name of the seventh.
    Kiv::Bookmark peek = at;
    ASSERT_TRUE(h.next(*config, peek, &ahead));
  }
  h.del(*config, &ahead);
  while (h.next(*config, at, &key)) seen.push_back(key.str());
  // Six were seen before the deletions. Of the other six one was deleted unseen, which leaves five
  // more: 6 + 5 = 11.
  EXPECT_EQ(seen.size(), 11u) << "every member once, the one removed ahead not at all";
  // The set drops duplicates, so equal sizes mean that no name was given twice.
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
  EXPECT_EQ(h.count(*config), 10u);

  Kiv::Ptr<Kiv::Entity> found;
  EXPECT_FALSE(h.find(*config, &ahead, &found));
  // The first name seen is certain to be present still, as the deletions took the sixth and the
  // seventh.
  Kiv::Name const present(seen.front());
  EXPECT_TRUE(h.find(*config, &present, &found));
  EXPECT_EQ(found->kivName(), present);
}

// A member made for a name known absent is made, filed, counted and told as instantiate makes a
// new one: the same member, the same changes counted, the same reactors' events in the same order.
TEST(TableHooks, ACollectionMakesANameKnownAbsentAsInstantiateMakesANewOne) {
  Kiv::AttrRow const& row = rowOf(Kiv::tableOf<MoxConfig>(), MoxConfig::kFlashRate);
  Kiv::AttrHooks const& h = *row.hooks;
  ASSERT_NE(h.instantiateAbsent, nullptr);
  // What one run leaves behind, gathered so that the runs through the two hooks can be compared
  // field by field.
  struct Made {
    std::vector<std::string> events;
    uint32_t changes = 0;
    uint32_t accesses = 0;
    std::vector<std::string> order;
  };
  struct Keys : MoxConfig::Notifiee {
    void onKivChange(Kiv::AttributeId id, void const* key) override {
      // The cast to Name holds because the runs change nothing but the flash rate collection,
      // whose key is the member's name.
      events->push_back("change " + std::to_string(id) + " " + static_cast<Kiv::Name const*>(key)->str());
    }
    void onFlashRate(Kiv::Name name) override { events->push_back("onFlashRate " + name.str()); }
    std::vector<std::string>* events = nullptr;
  };
  // Takes the hook as a parameter and builds a fresh config and reactor per call, so both runs
  // start from the same state.
  auto const makeEach = [&](auto hook) {
    Made m;
    Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
    Kiv::Ptr<Keys> keys = new Keys();
    keys->events = &m.events;
    keys->kivHearsEveryChangeIs(true);
    keys->isRegisteredNotifieeIs(true);
    keys->notifierIs(config);
    uint32_t const before = config->kivChangeCount();
    // Accesses made by the loop's own lookups fall into this count too, but they are the same in
    // both runs, so a difference can come only from the hook.
    uint32_t const accessesBefore = config->kivAccessCount();
    for (int i = 0; i < 40; ++i) {
      uint32_t offset = 0x200 + i;
      void const* args[] = {&offset};
      Kiv::Name const name("fr" + std::to_string(i));
      Kiv::Ptr<Kiv::Entity> const made = hook(*config, name, args);
      EXPECT_NE(made, nullptr);
      EXPECT_EQ(config->flashRate(name).ptr(), made.ptr());
      EXPECT_EQ(config->flashRate(name)->offset(), offset);
      EXPECT_EQ(made->kivParent(), config.ptr());
    }
    m.changes = config->kivChangeCount() - before;
    m.accesses = config->kivAccessCount() - accessesBefore;
    for (auto it = config->flashRateIter(); it; ++it) m.order.push_back(it->kivName().str());
    // Detached before the return, since keys->events points at the local m.
    keys->notifierIs(nullptr);
    return m;
  };
  Made const plain = makeEach(h.instantiate);
  Made const absent = makeEach(h.instantiateAbsent);
  EXPECT_EQ(absent.events, plain.events);
  // 40 members with two events apiece, onFlashRate and the generic change. The fixed number also
  // rules out that the lists are equal because both are empty.
  EXPECT_EQ(absent.events.size(), 80u);
  EXPECT_EQ(absent.changes, plain.changes);
  EXPECT_EQ(absent.accesses, plain.accesses);
  EXPECT_EQ(absent.order, plain.order);
}

TEST(TableHooks, MapsFileValuesUnderTheirKeysByTheTypesOwnRule) {
  Kiv::Ptr<ExtResetCauseConfig> erc = new ExtResetCauseConfig("erc", 0);
  Kiv::AttrRow const& reasons = rowOf(Kiv::tableOf<ExtResetCauseConfig>(), ExtResetCauseConfig::kReasons);
  ASSERT_EQ(reasons.kind, Kiv::AttrForm::kValueMap);
  ReloadCause::ExtResetReason r{3, "front panel"};
  // The reason below carries cause 3, so key 3 agrees with it and key 4 does not.
  uint8_t key = 3, wrongKey = 4;
  EXPECT_FALSE(reasons.hooks->setAt(*erc, &wrongKey, &r)) << "a reason is filed under its own cause";
  EXPECT_EQ(reasons.hooks->count(*erc), 0u);
  EXPECT_TRUE(reasons.hooks->setAt(*erc, &key, &r));
  ReloadCause::ExtResetReason out;
  EXPECT_TRUE(reasons.hooks->find(*erc, &key, &out));
  EXPECT_EQ(out, r);
  reasons.hooks->del(*erc, &key);
  EXPECT_FALSE(reasons.hooks->find(*erc, &key, &out));

  Kiv::Ptr<UserFpgaConfig> ufc = new UserFpgaConfig("u", 0, 0, 1.0);
  Kiv::AttrRow const& resetGpo = rowOf(Kiv::tableOf<UserFpgaConfig>(), UserFpgaConfig::kResetGpo);
  ASSERT_EQ(resetGpo.kind, Kiv::AttrForm::kReferenceMap);
  Kiv::String8 k("a");
  // The accepted type is the reverse of that in the drive reset test: here SetClearGpo fits and
  // RegisterGpo is refused.
  Kiv::Ptr<Kiv::Entity> gpo = new Hardware::SetClearGpo("sc", nullptr, 0, 1);
  Kiv::Ptr<Kiv::Entity> wrong = new Hardware::RegisterGpo("rg", nullptr, 0, 1);
  EXPECT_FALSE(resetGpo.hooks->setAt(*ufc, &k, &wrong));
  EXPECT_TRUE(resetGpo.hooks->setAt(*ufc, &k, &gpo));
  EXPECT_EQ(ufc->resetGpo(k).ptr(), gpo.ptr());
  Kiv::Ptr<Kiv::Entity> none;
  EXPECT_TRUE(resetGpo.hooks->setAt(*ufc, &k, &none)) << "null removes the entry";
  EXPECT_EQ(resetGpo.hooks->count(*ufc), 0u);
}

// Hears every change: logs the typed handlers it overrides and every generic call.
struct Hearing : DriverConfig::Notifiee {
  explicit Hearing(EventLog* log) : log(log) {}
  void onToldmaConfigured() override { log->add("onToldmaConfigured"); }
  void onInterruptMask(uint32_t k) override { log->add("onInterruptMask " + std::to_string(k)); }
  void onKivChange(Kiv::AttributeId id, void const* key) override {
    Kiv::AttrRow const* row = Kiv::tableOf<DriverConfig>().row(id);
    // The key arrives untyped, so the row's key codec turns it into text. With a null key, no row
    // or no key codec nothing is appended: key 5 of attribute 262 gives "change 262 5", a plain
    // attribute "change 275".
    std::string k = key && row && row->keyCodec ? " " + row->keyCodec->text(key).str() : "";
    log->add("change " + std::to_string(id) + k);
  }
  EventLog* log;
};

TEST(ChangeHook, AReactorThatHearsEveryChangeIsToldAttributeAndKeyAfterTheTypedHandler) {
  Kiv::Ptr<DriverConfig> dc = new DriverConfig("dc", false, 0, false, 0, false, false, 0, 0, false, 0, false, false, 0,
                                               false, NmiHandlerType::pchGpio, 0);
  EventLog log;
  Kiv::Ptr<Hearing> all = new Hearing(&log);
  // The one setting in which the two reactors differ; typedOnly leaves it alone, and its log must
  // hold typed calls only.
  all->kivHearsEveryChangeIs(true);
  all->isRegisteredNotifieeIs(true);
  all->notifierIs(dc);
  EventLog quietLog;
  Kiv::Ptr<Hearing> typedOnly = new Hearing(&quietLog);
  typedOnly->isRegisteredNotifieeIs(true);
  typedOnly->notifierIs(dc);

  dc->toldmaConfiguredIs(true);
  dc->toldmaConfiguredIs(true);  // equal: nobody is told
  dc->interruptMaskIs(5, 9);
  dc->toldmaBlockOffsetIs(0x40);  // no typed handler overridden: only the generic call
  // A removal is told like a set: the typed handler gets the key and no hint of which it was, so a
  // reactor that cares must look the key up.
  dc->interruptMaskDel(5);
  // Three of the five calls give a typed and a generic event, the block offset a generic one and
  // the equal set none: 3 * 2 + 1 = 7. The ids are spelled out as numbers, so renumbering the
  // attributes breaks this list.
  EXPECT_EQ(log.events, (std::vector<std::string>{"onToldmaConfigured", "change 275", "onInterruptMask 5",
                                                  "change 262 5", "change 276", "onInterruptMask 5", "change 262 5"}));
  EXPECT_EQ(quietLog.events,
            (std::vector<std::string>{"onToldmaConfigured", "onInterruptMask 5", "onInterruptMask 5"}));
  all->notifierIs(nullptr);
  typedOnly->notifierIs(nullptr);
}

TEST(ChangeHook, CollectionsAndSingleChildrenTellTheirKeyOrNone) {
  Kiv::Ptr<MoxConfig> config = new MoxConfig("mox", nullptr);
  struct Keys : MoxConfig::Notifiee {
    void onKivChange(Kiv::AttributeId id, void const* key) override {
      // A null key means the attribute has none to tell, and the id then stands alone.
      seen.push_back(std::to_string(id) + (key ? " " + static_cast<Kiv::Name const*>(key)->str() : ""));
    }
    std::vector<std::string> seen;
  };
  Kiv::Ptr<Keys> keys = new Keys();
  keys->kivHearsEveryChangeIs(true);
  keys->isRegisteredNotifieeIs(true);
  keys->notifierIs(config);
  config->flashRateIs("a", 1);
  config->flashRateIs("a", 1);  // held already: counted, nobody told
  // Although the child is given a name, it is the only one of its attribute, so the change is told
  // without a key: "273", not "273 m".
  config->modeControlBlockIs("m");
  config->configReadyIs(true);
  config->flashRateDel("a");
  EXPECT_EQ(keys->seen, (std::vector<std::string>{"265 a", "273", "289", "265 a"}));
  keys->notifierIs(nullptr);
}

}  // namespace

// A reactor of no entity type, as a stream adapter is: told every change through the generic
// hook alone (it has no typed handlers to call) and its notifier's last reference.
struct OnlyTheHook : Kiv::PtrInterface::NotifieeConst {
  OnlyTheHook(EventLog* log, Kiv::Entity const* e, bool throws) : log(log), throws(throws) {
    kivHearsOnlyTheGenericHookIs();
    isRegisteredNotifieeIs(true);
    // A weak hold does not keep the entity alive, so the test can drop the last reference while
    // this reactor is still attached.
    isWeakReferenceIs(true);
    kivNotifierIs(e);
  }
  // Unregisters while the overrides below still apply; once the base destructor runs, virtual
  // calls no longer reach them.
  ~OnlyTheHook() override { isRegisteredNotifieeIs(false); }
  void onKivChange(Kiv::AttributeId id, void const*) override {
    log->add("hook " + std::to_string(id));
    // Thrown after the log entry, so a failing reactor leaves both "hook" and "failed" for one
    // change.
    if (throws) throw std::runtime_error("refused");
  }
  void onNotificationException(Kiv::AttributeId id) override { log->add("failed " + std::to_string(id)); }
  void onZeroReferences() override { log->add("last reference"); }
  EventLog* log;
  bool throws;
};

TEST(ChangeHook, AReactorOfNoEntityTypeHearsOnlyTheHookAndALastReference) {
  Kiv::Ptr<DriverConfig> dc = new DriverConfig("dc", false, 0, false, 0, false, false, 0, 0, false, 0, false, false, 0,
                                               false, NmiHandlerType::pchGpio, 0);
  EventLog log;
  Kiv::Ptr<Hearing> typed = new Hearing(&log);
  typed->isRegisteredNotifieeIs(true);
  // Weak like the other two, or this reactor's own reference would keep the entity alive past the
  // reset of dc.
  typed->isWeakReferenceIs(true);
  typed->notifierIs(dc);
  Kiv::Ptr<OnlyTheHook> hook = new OnlyTheHook(&log, dc.ptr(), false);
  Kiv::Ptr<OnlyTheHook> failing = new OnlyTheHook(&log, dc.ptr(), true);
  EXPECT_EQ(dc->kivNotifieeCount(), 3u);

  dc->toldmaConfiguredIs(true);
  // The second change shows that a reactor that threw stays attached and is told again.
  dc->interruptMaskIs(5, 9);
  // In list order; a failure is reported to the reactor that failed and the run goes on.
  EXPECT_EQ(log.events, (std::vector<std::string>{"onToldmaConfigured", "hook 275", "hook 275", "failed 275",
                                                  "onInterruptMask 5", "hook 262", "hook 262", "failed 262"}));
  log.events.clear();
  dc = nullptr;  // the last reference: every reactor is told, and no typed handler is called
  // Two entries for three reactors: Hearing does not override onZeroReferences and so logs
  // nothing. The failing one logs normally, as it throws only from onKivChange.
  EXPECT_EQ(log.events, (std::vector<std::string>{"last reference", "last reference"}));
}
