// Interrupt bits: the register words, the making of the implementation, its own attributes and
// their notification, its presence reactor, and the refusals that keep a bad bit or HAM from
// touching a register.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <hwmox/hardware/InterruptBlockBit.h>
#include "tests/hardware/HwBench.h"
#include "tests/support/EventLog.h"
#include "tests/support/Reactors.h"

using Hardware::Mox::InterruptBlockBit;
using Hardware::Mox::InterruptBlockBitImpl;
using HwBenchTest::Access;
using HwBenchTest::Accesses;
using HwBenchTest::Backend;
using HwBenchTest::Bench;
using HwMoxTest::EventLog;

namespace {

// Writes each notification of an interrupt implementation to a log, so tests can compare the exact
// events and their order. The log is borrowed and must outlive the reactor.
struct ImplReactor : InterruptBlockBitImpl::Notifiee {
  explicit ImplReactor(EventLog* log) : log(log) {}
  void onHam() override { log->add("ham"); }
  void onBit() override { log->add("bit"); }
  void onRegisterIndex() override { log->add("registerIndex"); }
  void onIrqHamImplPresentReactor() override {
    log->add("irqHamImplPresentReactor");
    // Thrown after the event is logged, so a test sees both the notification and the report of its
    // failure.
    if (fail) throw Kiv::RangeException("handler failed");
  }
  void onHardwarePresent() override { log->add("hardwarePresent"); }
  void onFileDescriptor() override { log->add("fileDescriptor"); }
  void onZeroReferences() override { log->add("zeroReferences"); }
  // An exception that leaves a handler arrives here with the number of the attribute that was
  // being notified.
  void onNotificationException(Kiv::AttributeId id) override { log->add("exception " + std::to_string(id)); }
  EventLog* log;
  // Switched on by a test once its setup is done, so that notifications caused by the setup do not
  // fail.
  bool fail = false;
};

// A reactor of the base type only, on the same list: the implementation's own handlers pass it by.
struct BaseReactor : Fru::IntCtrlImpl::Notifiee {
  explicit BaseReactor(EventLog* log) : log(log) {}
  void onHardwarePresent() override { log->add("base hardwarePresent"); }
  void onNotificationException(Kiv::AttributeId id) override { log->add("base exception " + std::to_string(id)); }
  EventLog* log;
};

// The cast is unchecked and relies on an InterruptBlockBit making no other type of implementation.
Kiv::Ptr<InterruptBlockBitImpl> implOf(Kiv::Ptr<InterruptBlockBit> const& bit) {
  return Kiv::static_ptr_cast<InterruptBlockBitImpl>(bit->impl());
}

// ---- register words, on both backends ----

class InterruptRegisters : public ::testing::TestWithParam<Backend> {
 protected:
  Bench bench{GetParam()};
  // The configured bit is a local and goes away on return; the returned pointer alone keeps the
  // implementation, which therefore must work without the object that made it.
  Kiv::Ptr<InterruptBlockBitImpl> makeImpl(uint8_t bit) {
    Kiv::Ptr<InterruptBlockBit> b = new InterruptBlockBit("irq", bench.bar, 0x400, bit, 0);
    b->doMakeImpl();
    bench.accesses.clear();
    return implOf(b);
  }
};

// Mask, unmask and clear each have a register, at 0x00, 0x10 and 0x20 from the block. Bit 5 gives
// the word 1 << 5 = 0x20. The operations write zeros for the other bits, so these registers must
// act on ones alone for the neighbours to stay as they are.
TEST_P(InterruptRegisters, EachOperationWritesOnlyTheBitsWordToItsRegister) {
  struct Case {
    char const* op;
    void (InterruptBlockBitImpl::*call)();
    uint32_t offset;  // in bar: the block at 0x400
  } const cases[] = {
      {"doMask", &InterruptBlockBitImpl::doMask, 0x400},
      {"doUnmask", &InterruptBlockBitImpl::doUnmask, 0x410},
      {"doClear", &InterruptBlockBitImpl::doClear, 0x420},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.op);
    Kiv::Ptr<InterruptBlockBitImpl> impl = makeImpl(5);
    bench.poke(c.offset, 0xFFFF0000);  // no read-modify-write: the old word does not show
    (impl.ptr()->*c.call)();
    EXPECT_EQ(bench.accesses, (Accesses{{'W', c.offset, 0x20}}));
    EXPECT_EQ(bench.peek(c.offset), 0x20u);
  }
}

// The status is read at 0x420, the same offset that doClear writes. The cases surround the bit
// with others: 0x3F holds bit 5 among lower ones, 0x1F has just the lower ones, and 0xFFFFFFFE has
// all but bit 0. Bit 31 checks the top end of the word.
TEST_P(InterruptRegisters, ReadStatusTakesTheBitOfTheStatusWord) {
  struct Case {
    uint8_t bit;
    uint32_t status;
    bool expected;
  } const cases[] = {
      {5, 0x20, true}, {5, 0x3F, true}, {5, 0x1F, false}, {31, 0x80000000, true}, {0, 0xFFFFFFFE, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "bit " << int(c.bit) << " status 0x" << std::hex << c.status);
    Kiv::Ptr<InterruptBlockBitImpl> impl = makeImpl(c.bit);
    bench.poke(0x420, c.status);
    EXPECT_EQ(impl->readStatus(), c.expected);
    EXPECT_EQ(bench.accesses, (Accesses{{'R', 0x420, c.status}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, InterruptRegisters, ::testing::Values(Backend::registerFile, Backend::mappedFile),
                         ::testing::PrintToStringParamName());

// ---- doMakeImpl ----

struct BitReactor : InterruptBlockBit::Notifiee {
  explicit BitReactor(EventLog* log) : log(log) {}
  void onImpl() override {
    // Handed over before the presence reactor has copied the HAM's flag.
    auto impl = notifier()->impl();
    log->add(std::string("impl ") + impl->name().str() + (impl->hardwarePresent() ? " present" : " absent"));
  }
  EventLog* log;
};

// The log and the final state together prove the order: the event says "absent" although barImpl
// is already present, and the flag is true once doMakeImpl returns. So the implementation is
// handed over first and the presence reactor copies the flag afterwards. Code reacting to onImpl
// must not take the flag as settled.
TEST(InterruptBlockBitMakeImpl, BuildsTheImplementationInOrder) {
  Bench bench;
  bench.barImpl->hardwarePresentIs(true);
  Kiv::Ptr<InterruptBlockBit> bit = new InterruptBlockBit("irq7", bench.bar, 0x400, 7, 3);
  EventLog log;
  Kiv::Ptr<BitReactor> r = new BitReactor(&log);
  r->notifierIs(bit);
  r->isRegisteredNotifieeIs(true);
  r->isWeakReferenceIs(true);
  // Taken after the reactor is linked, so that whatever the linking reads does not count.
  uint32_t const access = bit->kivAccessCount();

  bit->doMakeImpl();

  EXPECT_EQ(log.events, (std::vector<std::string>{"impl irq7Impl absent"}));
  EXPECT_EQ(bit->kivAccessCount(), access + 1);  // the reactor's impl(); doMakeImpl reads its fields directly
  Kiv::Ptr<InterruptBlockBitImpl> impl = implOf(bit);
  ASSERT_TRUE(impl);
  // Both names come from the bit's own: "irq7" gives "irq7Impl" here and "irq7IntCtrlHam" for the
  // child HAM.
  EXPECT_EQ(impl->name(), Kiv::Name("irq7Impl"));
  EXPECT_FALSE(impl->parent());
  EXPECT_EQ(impl->bit(), 7u);
  EXPECT_EQ(impl->registerIndex(), 3u);
  EXPECT_TRUE(impl->hardwarePresent());

  Kiv::Ptr<Fru::Ham> ham = impl->ham();
  ASSERT_TRUE(ham);
  EXPECT_EQ(ham->name(), Kiv::Name("irq7IntCtrlHam"));
  EXPECT_EQ(ham->kind(), Fru::HamType::plain);
  EXPECT_EQ(ham->base().ptr(), bench.bar.ptr());
  EXPECT_EQ(ham->offset(), 0x400u);
  EXPECT_EQ(ham->size(), 0u);
  EXPECT_EQ(ham->filename(), Kiv::String8());
  EXPECT_EQ(ham->parent().ptr(), impl.ptr());
  EXPECT_EQ(ham->parentAttrId(), InterruptBlockBitImpl::kHam);

  Kiv::Ptr<Kiv::FileDescriptor> fd = impl->fileDescriptor();
  ASSERT_TRUE(fd);
  EXPECT_EQ(fd->name(), Kiv::Name("fd"));
  // Making creates the descriptor entity but opens nothing, so the number is still -1.
  EXPECT_EQ(fd->descriptor(), -1);
  EXPECT_FALSE(fd->notifyOnReadable());

  // The reactor watches the configured HAM's implementation, not the child's.
  Kiv::Ptr<IrqHamImplPresentReactor> reactor = impl->irqHamImplPresentReactor();
  ASSERT_TRUE(reactor);
  EXPECT_EQ(reactor->notifier().ptr(), bench.barImpl.ptr());
  EXPECT_EQ(reactor->irqImpl().ptr(), impl.ptr());
  EXPECT_TRUE(reactor->isRegisteredNotifiee());
  // Presence was true so far; lowering it now shows that the reactor also passes on later changes,
  // beyond the copy made at the start.
  bench.barImpl->hardwarePresentIs(false);
  EXPECT_FALSE(impl->hardwarePresent());
  EXPECT_TRUE(bench.accesses.empty());
}

// Unlike the outputs, which take bit 37 as 5, an interrupt bit above 31 is refused. 32 is the
// first value outside the range and 255 the largest a uint8_t can hold. The check comes before the
// hand-over, so a failed call leaves neither an implementation nor a reactor on barImpl.
TEST(InterruptBlockBitMakeImpl, RefusesABadBitOrAMissingHamBeforeHandingOver) {
  Bench bench;
  struct Case {
    char const* name;
    bool ham;
    uint8_t bit;
  } const cases[] = {{"nullHam", false, 3}, {"bit32", true, 32}, {"bit255", true, 255}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    Kiv::Ptr<InterruptBlockBit> bit = new InterruptBlockBit(c.name, c.ham ? bench.bar : nullptr, 0x400, c.bit, 0);
    EXPECT_THROW(bit->doMakeImpl(), Kiv::RangeException);
    EXPECT_FALSE(bit->impl());
    EXPECT_EQ(bench.barImpl->kivNotifieeCount(), 0u);
  }
  EXPECT_TRUE(bench.accesses.empty());
}

// A HAM that has no implementation yet is not the same as no HAM: making succeeds, and the refusal
// moves to the first register operation.
TEST(InterruptBlockBitMakeImpl, AHamWithoutImplementationGivesAReactorWithoutNotifier) {
  Kiv::Ptr<Fru::Ham> bare = new Fru::Ham("bare", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<InterruptBlockBit> bit = new InterruptBlockBit("irq", bare, 0x400, 1, 0);
  bit->doMakeImpl();
  Kiv::Ptr<InterruptBlockBitImpl> impl = implOf(bit);
  ASSERT_TRUE(impl);
  EXPECT_FALSE(impl->irqHamImplPresentReactor()->notifier());
  // And its registers are refused, not guessed.
  EXPECT_THROW(impl->doMask(), Kiv::RangeException);
}

// The implementation and its reactor must not keep each other alive: once the layer lets go, both
// go, and the HAM implementation is left with no reactor.
TEST(InterruptBlockBitMakeImpl, ImplementationsAndTheirReactorsAreFreed) {
  Bench bench;
  // Taken before anything is made, as the value that the count must return to at the end.
  uint32_t const barImplRefs = bench.barImpl->references();
  Kiv::Ptr<InterruptBlockBit> bit = new InterruptBlockBit("irq", bench.bar, 0x400, 1, 0);
  EventLog log;

  bit->doMakeImpl();
  // Linked after making, so the log starts with the events of the destruction. The link is weak
  // and the pointer from implOf ends with this statement, which leaves the first implementation to
  // be freed when bit drops it.
  auto first = HwMoxTest::linkWeakReactor<ImplReactor>(implOf(bit), &log);
  std::vector<std::string> const freed{"zeroReferences", "ham", "irqHamImplPresentReactor", "fileDescriptor"};
  bit->doMakeImpl();  // replaces the first
  EXPECT_EQ(log.events, freed);
  // One reactor is left, that of the implementation just made; two would mean the replaced one is
  // still listening.
  EXPECT_EQ(bench.barImpl->kivNotifieeCount(), 1u);

  log.clear();
  auto second = HwMoxTest::linkWeakReactor<ImplReactor>(implOf(bit), &log);
  bit->implIs(nullptr);
  EXPECT_EQ(log.events, freed);
  EXPECT_EQ(bench.barImpl->kivNotifieeCount(), 0u);
  EXPECT_EQ(bench.barImpl->references(), barImplRefs);  // no reactor holds it any more
}

// ---- refusals of the register operations ----

TEST(InterruptBlockBitImplRegisters, RefuseWithoutTouchingARegister) {
  // Each case makes a working implementation and then spoils one thing. The bit is changed on the
  // implementation, because doMakeImpl would not let 32 through.
  struct Case {
    char const* name;
    std::function<void(Bench&, InterruptBlockBitImpl&)> breakIt;
  } const cases[] = {
      {"bitAbove31", [](Bench&, InterruptBlockBitImpl& i) { i.bitIs(32); }},
      {"noChildHam", [](Bench&, InterruptBlockBitImpl& i) { i.hamDel(); }},
      {"hamWithoutImplementation", [](Bench& b, InterruptBlockBitImpl&) { b.bar->hamImplIs(nullptr); }},
  };
  struct Op {
    char const* name;
    std::function<void(InterruptBlockBitImpl&)> call;
  } const ops[] = {
      {"doMask", [](InterruptBlockBitImpl& i) { i.doMask(); }},
      {"doUnmask", [](InterruptBlockBitImpl& i) { i.doUnmask(); }},
      {"doClear", [](InterruptBlockBitImpl& i) { i.doClear(); }},
      {"readStatus", [](InterruptBlockBitImpl& i) { i.readStatus(); }},
      {"doOpenFile", [](InterruptBlockBitImpl& i) { i.doOpenFile(); }},
  };
  for (auto const& c : cases) {
    for (auto const& op : ops) {
      if (std::string(c.name) == "bitAbove31" && std::string(op.name) == "doOpenFile") continue;  // no register
      SCOPED_TRACE(std::string(c.name) + " " + op.name);
      // Built anew for each pair, because the damage done by breakIt would otherwise reach the
      // next operation.
      Bench bench;
      Kiv::Ptr<InterruptBlockBit> bit = new InterruptBlockBit("irq", bench.bar, 0x400, 1, 0);
      bit->doMakeImpl();
      Kiv::Ptr<InterruptBlockBitImpl> impl = implOf(bit);
      c.breakIt(bench, *impl);
      EXPECT_THROW(op.call(*impl), Kiv::RangeException);
      // A refusal must come before any access, a read included, not just before the write.
      EXPECT_TRUE(bench.accesses.empty());
    }
  }
}

// The implementation has no HAM either, yet the message is about the bit, so the range is checked
// before the HAM is looked up.
TEST(InterruptBlockBitImplRegisters, RefusalNamesTheBit) {
  Kiv::Ptr<InterruptBlockBitImpl> impl = new InterruptBlockBitImpl("irqImpl");
  impl->bitIs(40);
  try {
    impl->doMask();
    FAIL() << "no exception";
  } catch (Kiv::RangeException const& e) {
    EXPECT_EQ(std::string(e.what()), "irqImpl: interrupt bit 40 lies outside 0 to 31");
  }
}

// ---- own attributes ----

class InterruptImplAttributes : public ::testing::Test {
 protected:
  Bench bench;
  // Constructed directly, not through doMakeImpl, so it starts without children and with a change
  // count of 0, which the absolute counts below depend on.
  Kiv::Ptr<InterruptBlockBitImpl> impl = new InterruptBlockBitImpl("irqImpl");
  // Declared before the two reactors: they take its address when they are linked, and it has to be
  // destroyed after them.
  EventLog log;
  // Linked ahead of the other reactor. The expected order, "base hardwarePresent" before
  // "hardwarePresent", follows from that.
  Kiv::Ptr<BaseReactor> base = HwMoxTest::linkWeakReactor<BaseReactor>(impl, &log);
  Kiv::Ptr<ImplReactor> reactor = HwMoxTest::linkWeakReactor<ImplReactor>(impl, &log);
};

// An equal value is neither counted nor notified here. The change count and the events go together
// for scalars, unlike for the children below.
TEST_F(InterruptImplAttributes, ScalarsCountAndNotifyOnlyWhenChanged) {
  impl->bitIs(3);
  impl->registerIndexIs(2);
  EXPECT_EQ(impl->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"bit", "registerIndex"}));
  log.clear();
  impl->bitIs(3);
  impl->registerIndexIs(2);
  EXPECT_EQ(impl->kivChangeCount(), 2u);
  EXPECT_TRUE(log.events.empty());
  impl->bitIs(4);
  EXPECT_EQ(impl->kivChangeCount(), 3u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"bit"}));
}

// Counts and events differ for a child. Creating gives one of each, and asking again with equal
// arguments counts without an event.
TEST_F(InterruptImplAttributes, ChildHamFollowsTheSingleChildRule) {
  Kiv::Ptr<Fru::Ham> h = impl->hamIs("h", Fru::HamType::plain, bench.bar, 0x400, 0, "");
  EXPECT_EQ(impl->kivChangeCount(), 1u);
  EXPECT_EQ(impl->hamIs("h", Fru::HamType::plain, bench.bar, 0x400, 0, "").ptr(), h.ptr());
  EXPECT_EQ(impl->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"ham"}));

  // Changing the size from 0 to 8 replaces the child: two changes, for the old one's removal and
  // the new one's creation, taking the count from 2 to 4, but a single "ham" event.
  Kiv::Ptr<Fru::Ham> h2 = impl->hamIs("h", Fru::HamType::plain, bench.bar, 0x400, 8, "");
  EXPECT_NE(h2.ptr(), h.ptr());
  EXPECT_FALSE(h->parent());
  EXPECT_EQ(h2->parent().ptr(), impl.ptr());
  EXPECT_EQ(impl->kivChangeCount(), 4u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"ham", "ham"}));

  EXPECT_EQ(impl->hamDel().ptr(), h2.ptr());
  EXPECT_FALSE(h2->parent());
  // With nothing left to remove, the call returns null and neither counts nor notifies, so the
  // totals stay at 5 changes and 3 events.
  EXPECT_FALSE(impl->hamDel());
  EXPECT_EQ(impl->kivChangeCount(), 5u);
  EXPECT_EQ(log.events.size(), 3u);
}

// The implementation to inform decides whether the reactor is kept. As it is the same in both
// calls, the object stays and its notifier moves from barImpl to h2. No irqHamImplPresentReactor
// event follows, because that attribute still holds the same reactor.
TEST_F(InterruptImplAttributes, PresenceReactorIsKeptForTheSameImplementationAndRebound) {
  Kiv::Ptr<Fru::HamImpl> h2 = Fru::HamImpl::registerFile("h2", 0x100);
  h2->hardwarePresentIs(true);
  Kiv::Ptr<IrqHamImplPresentReactor> r = impl->irqHamImplPresentReactorIs(bench.barImpl, impl);
  EXPECT_EQ(impl->kivChangeCount(), 1u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"irqHamImplPresentReactor"}));
  log.clear();

  EXPECT_EQ(impl->irqHamImplPresentReactorIs(h2, impl).ptr(), r.ptr());
  EXPECT_EQ(r->notifier().ptr(), h2.ptr());
  EXPECT_TRUE(impl->hardwarePresent());   // h2's flag, copied on rebinding
  EXPECT_EQ(impl->kivChangeCount(), 3u);  // one for the kept reactor, one for hardwarePresent
  EXPECT_EQ(log.events, (std::vector<std::string>{"base hardwarePresent", "hardwarePresent"}));
}

TEST_F(InterruptImplAttributes, PresenceReactorForAnotherImplementationIsReplaced) {
  Kiv::Ptr<IrqHamImplPresentReactor> r = impl->irqHamImplPresentReactorIs(bench.barImpl, impl);
  Kiv::Ptr<InterruptBlockBitImpl> other = new InterruptBlockBitImpl("other");
  // Set after the first reactor is in place, so just the replacement's notification throws.
  reactor->fail = true;
  // The failing handler does not undo or interrupt the replacement: the call returns the new
  // reactor, which is already stored, and the exception is reported under 392, the attribute's
  // number. The base reactor gets no report, as its own handler did not fail.
  Kiv::Ptr<IrqHamImplPresentReactor> r2 = impl->irqHamImplPresentReactorIs(bench.barImpl, other);
  EXPECT_NE(r2.ptr(), r.ptr());
  EXPECT_EQ(r2->irqImpl().ptr(), other.ptr());
  EXPECT_EQ(impl->irqHamImplPresentReactor().ptr(), r2.ptr());
  EXPECT_EQ(impl->kivChangeCount(), 3u);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"irqHamImplPresentReactor", "irqHamImplPresentReactor", "exception 392"}));
  // The reactor let go no longer informs anyone; the new one informs the other implementation.
  EXPECT_FALSE(r->irqImpl());
  // Raising the flag tells the two apart: the stored reactor belongs to impl but reports to other,
  // so impl's own flag must stay down.
  bench.barImpl->hardwarePresentIs(true);
  EXPECT_TRUE(other->hardwarePresent());
  EXPECT_FALSE(impl->hardwarePresent());
  // Gives up the test's pointer to see whether the reactor has a reference of its own. A reactor
  // that informs its own owner must not have one, or the two would keep each other alive.
  other = nullptr;
  EXPECT_TRUE(r2->irqImpl());  // it holds the implementation it does not belong to
}

// Removing from an empty attribute comes first, as it must leave the count at 0. After the real
// removal the test still holds the reactor, so its silence is due to being stopped, not to being
// freed.
TEST_F(InterruptImplAttributes, RemovedPresenceReactorStops) {
  EXPECT_FALSE(impl->irqHamImplPresentReactorDel());
  EXPECT_EQ(impl->kivChangeCount(), 0u);
  Kiv::Ptr<IrqHamImplPresentReactor> r = impl->irqHamImplPresentReactorIs(bench.barImpl, impl);
  log.clear();
  EXPECT_EQ(impl->irqHamImplPresentReactorDel().ptr(), r.ptr());
  EXPECT_FALSE(impl->irqHamImplPresentReactor());
  EXPECT_EQ(impl->kivChangeCount(), 2u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"irqHamImplPresentReactor"}));
  EXPECT_FALSE(r->notificationActive());
  EXPECT_EQ(bench.barImpl->kivNotifieeCount(), 0u);
  // The reactor is off barImpl's list, so the new flag no longer reaches the implementation.
  bench.barImpl->hardwarePresentIs(true);
  EXPECT_FALSE(impl->hardwarePresent());
}

// The same order as when a configured bit lets its implementation go: zeroReferences while the
// children are still there, then one event for each child removed. Handlers can rely on this
// order.
TEST_F(InterruptImplAttributes, DestructionRemovesChildrenInOrder) {
  impl->hamIs("h", Fru::HamType::plain, bench.bar, 0x400, 0, "");
  Kiv::Ptr<Fru::Ham> h = impl->ham();
  Kiv::Ptr<IrqHamImplPresentReactor> r = impl->irqHamImplPresentReactorIs(bench.barImpl, impl);
  impl->fileDescriptorIs("fd");
  log.clear();
  // The fixture's pointer is the last that keeps the implementation alive, since both logging
  // reactors are linked weakly. They stay around and record the destruction.
  impl = nullptr;
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"zeroReferences", "ham", "irqHamImplPresentReactor", "fileDescriptor"}));
  EXPECT_FALSE(h->parent());
  EXPECT_FALSE(r->irqImpl());
  EXPECT_EQ(bench.barImpl->kivNotifieeCount(), 0u);
}

// ---- re-instantiation ----

TEST(InterruptBlockBitParameters, ReinstantiationNamesTheFirstDifferentParameter) {
  Bench bench;
  Kiv::Ptr<Fru::Ham> other = new Fru::Ham("other", Fru::HamType::plain, nullptr, 0, 0, "");
  Kiv::Ptr<InterruptBlockBit> bit = new InterruptBlockBit("irq", bench.bar, 0x100, 4, 0);
  EXPECT_NO_THROW(Kiv::checkReinstantiation(*bit, bit->kivName(), bench.bar, 0x100u, uint8_t(4), 0u));
  // The last case differs in both the HAM and the bit and expects just the HAM in the message,
  // which fixes the order of comparison. The bit must print as the number 3, not as a character,
  // although it is a uint8_t, and a HAM prints as its type and path.
  struct Case {
    Kiv::Ptr<Fru::Ham> ham;
    uint8_t bit;
    uint32_t registerIndex;
    std::string expected;
  } const cases[] = {
      {bench.bar, 3, 0,
       " where constructor parameter attribute _bit has a different value of 3 than the current value of 4"},
      {bench.bar, 4, 9,
       " where constructor parameter attribute _registerIndex has a different value of 9 than the current value of 0"},
      {other, 3, 0,
       " where constructor parameter attribute _ham has a different value of Fru::Ham('/other') than the current "
       "value of Fru::Ham('/bar')"},
  };
  for (auto const& c : cases) {
    try {
      Kiv::checkReinstantiation(*bit, bit->kivName(), c.ham, 0x100u, c.bit, c.registerIndex);
      // Notes the failure and lets the loop go on, so one missing exception does not hide the
      // other cases.
      ADD_FAILURE() << "no exception for " << c.expected;
    } catch (Kiv::NameInUseException const& e) {
      EXPECT_EQ(std::string(e.what()), "Reinstantiating the entity with name 'irq'" + c.expected + " not allowed");
    }
  }
  // The check compares and nothing more: the refused values 3 and 9 have not been taken over.
  EXPECT_EQ(bit->bit(), 4u);
}

}  // namespace
