// General-purpose outputs: the register words of set/clear and register outputs on both backends,
// the making of their implementations, the implementations' own attributes, and the refusals that
// keep a missing HAM, a bad active type or a failed read from writing a wrong word.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <hwmox/hardware/RegisterGpo.h>
#include <hwmox/hardware/SetClearGpo.h>
#include "tests/hardware/HwBench.h"

using Hardware::RegisterGpo;
using Hardware::RegisterGpoImpl;
using Hardware::SetClearGpo;
using Hardware::SetClearGpoImpl;
using HwBenchTest::Accesses;
using HwBenchTest::Backend;
using HwBenchTest::Bench;

namespace {

// Both polarities run through the same tables, because the two kinds of output treat them
// differently: a set/clear output picks its register by the active type, while a register output's
// words do not depend on it.
constexpr Fru::ActiveType kHigh = Fru::ActiveType::activeHigh;
constexpr Fru::ActiveType kLow = Fru::activeLow();

enum class Op { set, clear, read };

// Drives an implementation through its base type, so one table of cases and one set of refusal
// tests serve both kinds of output. An exception from the operation passes straight to the caller,
// which the refusal tests rely on.
void run(Fru::GpoImpl& impl, Op op) {
  switch (op) {
    case Op::set:
      impl.doSet();
      break;
    case Op::clear:
      impl.doClear();
      break;
    case Op::read:
      impl.doRead();
      break;
  }
}

// One operation with the words in place before it and the exact accesses it must cause. For set
// and clear the last field is a filler, since check compares lastReadState after a read and at no
// other time.
struct WordCase {
  char const* name;
  uint8_t bit;
  Fru::ActiveType active;
  Op op;
  uint32_t before;    // the register block's words at 0x40 and 0x50 of bar hold this first
  Accesses expected;  // at bar offsets: the block lies at 0x40
  bool lastReadState;
};

class GpoWords : public ::testing::TestWithParam<Backend> {
 protected:
  Bench bench{GetParam()};

  // Runs one case on a freshly made output. The active type goes in before doMakeImpl because the
  // implementation takes it over from the output at that moment. The access list is emptied after
  // the setup, so it then holds what the operation itself did and nothing else.
  template <class Output>
  void check(WordCase const& c) {
    SCOPED_TRACE(c.name);
    Kiv::Ptr<Output> out = new Output("g1", bench.bar, 0x40, c.bit);
    out->activeTypeIs(c.active);
    out->doMakeImpl();
    // Both words get the same start value, so a case need not say which of the two registers its
    // operation uses, and a set/clear write that merged in the old word would show: with
    // 0xFFFFFFFF before, bit 5 must still give plain 0x20.
    bench.poke(0x40, c.before);
    bench.poke(0x50, c.before);
    bench.accesses.clear();
    Kiv::Ptr<Fru::GpoImpl> impl = out->impl();
    run(*impl, c.op);
    // The whole list is compared, so an extra read, a second write or a different order fails as
    // surely as a wrong word.
    EXPECT_EQ(bench.accesses, c.expected);
    for (auto const& a : c.expected) {
      if (a.op == 'W') {
        // The recorded access tells what passed through the register space; this looks at the
        // backend itself, which for a mapped file means the file, to see that the word arrived
        // there.
        EXPECT_EQ(bench.peek(a.offset), a.value);
      }
    }
    if (c.op == Op::read) {
      EXPECT_EQ(impl->lastReadState(), c.lastReadState);
    }
  }
};

// The mask is 1 << 5 = 0x20. With active high, set writes it to the block's first register (0x40)
// and clear to the one 0x10 further on (0x50); active low swaps the two. A read before the write
// would be a defect here, as other bits are left alone simply by writing zeros for them.
TEST_P(GpoWords, SetClearOutputWritesTheMaskToOneRegisterWithoutReading) {
  // Bit 37 wraps to 37 - 32 = 5 instead of being refused. Reads take 0x50 for either polarity and
  // give the plain bit without inverting it: 0x20 has bit 5 and reads true, 0x1F has every bit
  // below it and reads false.
  WordCase const cases[] = {
      {"highSet", 5, kHigh, Op::set, 0, {{'W', 0x40, 0x20}}, false},
      {"highClear", 5, kHigh, Op::clear, 0, {{'W', 0x50, 0x20}}, false},
      {"lowSet", 5, kLow, Op::set, 0, {{'W', 0x50, 0x20}}, false},
      {"lowClear", 5, kLow, Op::clear, 0, {{'W', 0x40, 0x20}}, false},
      {"bit37IsBit5", 37, kHigh, Op::set, 0xFFFFFFFF, {{'W', 0x40, 0x20}}, false},
      {"readSetHigh", 5, kHigh, Op::read, 0x20, {{'R', 0x50, 0x20}}, true},
      {"readSetLow", 5, kLow, Op::read, 0x20, {{'R', 0x50, 0x20}}, true},
      {"readClear", 5, kHigh, Op::read, 0x1F, {{'R', 0x50, 0x1F}}, false},
  };
  for (auto const& c : cases) check<SetClearGpo>(c);
}

// One register holds all the outputs here, so the neighbours' bits must survive: setting bit 4
// turns 0x0F into 0x1F, and clearing bit 0 turns 0x1F into 0x1E. The read has to come first, since
// the written word is built from it.
TEST_P(GpoWords, RegisterOutputReadsThenWritesTheWholeWordBack) {
  // The two "low" cases expect the same words as active high, so polarity is not applied at this
  // level. Bit 37 again counts as 5: 0x01 | 0x20 = 0x21. 0xEF is every bit of the low byte but bit
  // 4, hence false.
  WordCase const cases[] = {
      {"set", 4, kHigh, Op::set, 0x0F, {{'R', 0x40, 0x0F}, {'W', 0x40, 0x1F}}, false},
      {"clear", 0, kHigh, Op::clear, 0x1F, {{'R', 0x40, 0x1F}, {'W', 0x40, 0x1E}}, false},
      {"lowSetSetsTheBitToo", 4, kLow, Op::set, 0x0F, {{'R', 0x40, 0x0F}, {'W', 0x40, 0x1F}}, false},
      {"lowClearClearsTheBitToo", 0, kLow, Op::clear, 0x1F, {{'R', 0x40, 0x1F}, {'W', 0x40, 0x1E}}, false},
      {"bit37IsBit5", 37, kHigh, Op::set, 0x01, {{'R', 0x40, 0x01}, {'W', 0x40, 0x21}}, false},
      {"readSet", 4, kHigh, Op::read, 0x10, {{'R', 0x40, 0x10}}, true},
      {"readClear", 4, kLow, Op::read, 0xEF, {{'R', 0x40, 0xEF}}, false},
  };
  for (auto const& c : cases) check<RegisterGpo>(c);
}

// The suffix of each test name is the backend printed by its operator<<, so that text must stay
// unique and made of letters, digits or underscores, as GoogleTest demands of parameter names.
INSTANTIATE_TEST_SUITE_P(Backends, GpoWords, ::testing::Values(Backend::registerFile, Backend::mappedFile),
                         ::testing::PrintToStringParamName());

// ---- doMakeImpl and the implementations' own attributes, for both kinds ----

struct SetClearKind {
  using Output = SetClearGpo;
  using Impl = SetClearGpoImpl;
  // The implementation's name is fixed for the kind and does not contain the output's name; the
  // child HAM's name does.
  static constexpr char kName[] = "fpgaSetClearGpoImpl";
  // The HAM comes after setOffset (386) and clearOffset (387) in this kind.
  static constexpr Kiv::AttributeId kHamAttr = 388;
};
// This kind has no separate set and clear offsets, so its HAM takes the first number of its own,
// 386.
struct RegisterKind {
  using Output = RegisterGpo;
  using Impl = RegisterGpoImpl;
  static constexpr char kName[] = "fpgaRegisterGpoImpl";
  static constexpr Kiv::AttributeId kHamAttr = 386;
};

// Runs each test below once for each kind. The kind supplies the types and the constants in which
// the two differ, so a behaviour they do not share has no place in these tests.
template <class K>
class GpoImpls : public ::testing::Test {
 protected:
  // The cast is unchecked; it holds because an output of kind K makes an implementation of the
  // same kind.
  Kiv::Ptr<typename K::Impl> implOf(Kiv::Ptr<typename K::Output> const& out) {
    return Kiv::static_ptr_cast<typename K::Impl>(out->impl());
  }
  // Must stay ahead of out, whose initializer already uses the bench's bar; members are
  // initialized in the order of their declaration.
  Bench bench;
  Kiv::Ptr<typename K::Output> out = new typename K::Output("g1", bench.bar, 0x40, 5);
};

using Kinds = ::testing::Types<SetClearKind, RegisterKind>;
TYPED_TEST_SUITE(GpoImpls, Kinds);

// The presence flag is raised before the implementation exists, so finding it set afterwards
// proves that making copies the current state and does not just wait for the next change.
TYPED_TEST(GpoImpls, MakeImplBuildsItFromTheOutput) {
  this->bench.barImpl->hardwarePresentIs(true);
  this->out->activeTypeIs(kLow);
  uint32_t const access = this->out->kivAccessCount();
  this->out->doMakeImpl();
  EXPECT_EQ(this->out->kivAccessCount(), access + 1);  // activeType, read through its accessor

  auto impl = this->implOf(this->out);
  ASSERT_TRUE(impl);
  EXPECT_EQ(impl->name(), Kiv::Name(TypeParam::kName));
  EXPECT_FALSE(impl->parent());
  EXPECT_EQ(impl->bit(), 5u);
  EXPECT_EQ(impl->activeType(), kLow);
  EXPECT_TRUE(impl->hardwarePresent());

  // The child HAM is based on bar at the block's offset, so the implementation can address its
  // registers relative to the block: 0x10 in the child is 0x50 in bar.
  Kiv::Ptr<Fru::Ham> ham = impl->ham();
  ASSERT_TRUE(ham);
  EXPECT_EQ(ham->name(), Kiv::Name("g1GpoImpl"));
  EXPECT_EQ(ham->kind(), Fru::HamType::plain);
  EXPECT_EQ(ham->base().ptr(), this->bench.bar.ptr());
  EXPECT_EQ(ham->offset(), 0x40u);
  EXPECT_EQ(ham->size(), 0u);
  EXPECT_EQ(ham->filename(), Kiv::String8());
  EXPECT_EQ(ham->parent().ptr(), impl.ptr());
  EXPECT_EQ(ham->parentAttrId(), TypeParam::kHamAttr);

  auto reactor = impl->gpoHamImplPresentReactor();
  ASSERT_TRUE(reactor);
  // Presence is watched at the implementation of the configured bar, not at the new child HAM,
  // which sits on top of it.
  EXPECT_EQ(reactor->notifier().ptr(), this->bench.barImpl.ptr());
  EXPECT_EQ(reactor->gpoImpl().ptr(), impl.ptr());
  EXPECT_TRUE(this->bench.accesses.empty());
}

// Keeps a pointer to the first implementation over the second making, so the two can be told apart
// by address; without it the first would be freed and its address could be used again.
TYPED_TEST(GpoImpls, EachMakeImplMakesAnotherAndTheOldOnesGo) {
  uint32_t const barImplRefs = this->bench.barImpl->references();
  this->out->doMakeImpl();
  auto first = this->implOf(this->out);
  this->out->doMakeImpl();
  auto second = this->implOf(this->out);
  EXPECT_NE(first.ptr(), second.ptr());
  EXPECT_EQ(first->name(), second->name());

  // Held on its own so that the HAM survives its parent and can still be asked for it.
  Kiv::Ptr<Fru::Ham> firstHam = first->ham();
  first = nullptr;
  EXPECT_FALSE(firstHam->parent());  // the first implementation is gone
  // The remaining one is the second implementation's reactor. The first one's left with its owner.
  EXPECT_EQ(this->bench.barImpl->kivNotifieeCount(), 1u);

  // Two references keep the second implementation alive, the test's and the output's, and both
  // have to go before its reactor can leave barImpl.
  second = nullptr;
  this->out->implIs(nullptr);
  EXPECT_EQ(this->bench.barImpl->kivNotifieeCount(), 0u);
  EXPECT_EQ(this->bench.barImpl->references(), barImplRefs);
}

TYPED_TEST(GpoImpls, MakeImplRefusesANullHam) {
  Kiv::Ptr<typename TypeParam::Output> bare = new typename TypeParam::Output("g2", nullptr, 0x40, 5);
  EXPECT_THROW(bare->doMakeImpl(), Kiv::RangeException);
  EXPECT_FALSE(bare->impl());
}

// The HAM is taken away after a successful making, so the operations must look for it each time
// they run. In the second case the child HAM is still there, but bar beneath it no longer leads to
// any registers.
TYPED_TEST(GpoImpls, RegisterOperationsRefuseWithoutAHamImplementation) {
  struct Case {
    char const* name;
    std::function<void(Bench&, typename TypeParam::Impl&)> breakIt;
  } const cases[] = {
      {"noChildHam", [](Bench&, typename TypeParam::Impl& i) { i.hamDel(); }},
      {"hamWithoutImplementation", [](Bench& b, typename TypeParam::Impl&) { b.bar->hamImplIs(nullptr); }},
  };
  for (auto const& c : cases) {
    for (Op op : {Op::set, Op::clear, Op::read}) {
      SCOPED_TRACE(std::string(c.name) + " op " + std::to_string(int(op)));
      // A bench for each combination, since breakIt leaves bar or the implementation unusable for
      // the next one.
      Bench bench;
      Kiv::Ptr<typename TypeParam::Output> out = new typename TypeParam::Output("g", bench.bar, 0x40, 5);
      out->doMakeImpl();
      auto impl = this->implOf(out);
      c.breakIt(bench, *impl);
      EXPECT_THROW(run(*impl, op), Kiv::RangeException);
      EXPECT_TRUE(bench.accesses.empty());
      EXPECT_FALSE(impl->lastReadState());
    }
  }
}

TYPED_TEST(GpoImpls, OwnAttributesCountButKeepWhatIsEqual) {
  this->out->doMakeImpl();
  auto impl = this->implOf(this->out);
  Kiv::Ptr<Fru::Ham> ham = impl->ham();
  // A running total: the expectations below raise it as they go, so moving or removing one shifts
  // all that follow.
  uint32_t changes = impl->kivChangeCount();

  // Equal arguments give back the existing child, yet the call still counts as one change.
  EXPECT_EQ(impl->hamIs("g1GpoImpl", Fru::HamType::plain, this->bench.bar, 0x40, 0, "").ptr(), ham.ptr());
  EXPECT_EQ(impl->kivChangeCount(), ++changes);

  // A size of 8 instead of 0 makes it a different HAM. The old child is let go and a new one put
  // in its place, which counts twice.
  Kiv::Ptr<Fru::Ham> other = impl->hamIs("g1GpoImpl", Fru::HamType::plain, this->bench.bar, 0x40, 8, "");
  EXPECT_NE(other.ptr(), ham.ptr());
  EXPECT_FALSE(ham->parent());
  EXPECT_EQ(other->parent().ptr(), impl.ptr());
  EXPECT_EQ(other->parentAttrId(), TypeParam::kHamAttr);
  EXPECT_EQ(impl->kivChangeCount(), changes += 2);

  // The bit already is 5 and the call counts all the same; the interrupt implementation's bitIs
  // does not count an equal value.
  impl->bitIs(5);
  EXPECT_EQ(impl->kivChangeCount(), ++changes);

  Kiv::Ptr<Fru::HamImpl> h2 = Fru::HamImpl::registerFile("h2", 0x100);
  auto reactor = impl->gpoHamImplPresentReactor();
  // For the same implementation the reactor object is kept and just pointed at the other HAM
  // implementation.
  EXPECT_EQ(impl->gpoHamImplPresentReactorIs(h2, impl).ptr(), reactor.ptr());
  EXPECT_EQ(reactor->notifier().ptr(), h2.ptr());
  EXPECT_EQ(impl->kivChangeCount(), ++changes);

  EXPECT_EQ(impl->gpoHamImplPresentReactorDel().ptr(), reactor.ptr());
  EXPECT_FALSE(reactor->notificationActive());
  EXPECT_EQ(h2->kivNotifieeCount(), 0u);
  EXPECT_FALSE(impl->gpoHamImplPresentReactorDel());
  EXPECT_EQ(impl->hamDel().ptr(), other.ptr());
  EXPECT_FALSE(other->parent());
  EXPECT_FALSE(impl->hamDel());
  // Four removals were called, but the two that found nothing and returned null do not count.
  EXPECT_EQ(impl->kivChangeCount(), changes += 2);
}

// The test holds on to the HAM and the reactor, so both outlive the implementation and can show
// that their links back to it were cut.
TYPED_TEST(GpoImpls, DestructionReleasesTheHamAndStopsTheReactor) {
  this->out->doMakeImpl();
  auto impl = this->implOf(this->out);
  Kiv::Ptr<Fru::Ham> ham = impl->ham();
  auto reactor = impl->gpoHamImplPresentReactor();
  impl = nullptr;
  this->out->implIs(nullptr);
  EXPECT_FALSE(ham->parent());
  EXPECT_FALSE(reactor->notificationActive());
  EXPECT_FALSE(reactor->gpoImpl());
  EXPECT_EQ(this->bench.barImpl->kivNotifieeCount(), 0u);
  this->bench.barImpl->hardwarePresentIs(true);  // reaches nobody, touches nothing freed
}

// ---- refusals that keep a wrong word out of the register ----

TEST(SetClearGpoImplRefusals, AnActiveTypeThatIsNeitherWritesNothing) {
  Bench bench;
  Kiv::Ptr<SetClearGpo> out = new SetClearGpo("g", bench.bar, 0x40, 5);
  out->doMakeImpl();
  Kiv::Ptr<Fru::GpoImpl> impl = out->impl();
  // Set on the implementation itself after making. For this kind the active type decides between
  // the registers at 0x40 and 0x50, so with neither value there is no register to choose.
  impl->activeTypeIs(static_cast<Fru::ActiveType>(2));
  bench.accesses.clear();
  EXPECT_THROW(impl->doSet(), Kiv::RangeException);
  EXPECT_THROW(impl->doClear(), Kiv::RangeException);
  EXPECT_TRUE(bench.accesses.empty());
  impl->doRead();  // reading does not depend on it
  EXPECT_EQ(bench.accesses.size(), 1u);
}

// Registers whose reads fail: the failure must not turn into a write of a word never read.
class FailingReads : public Fru::RegisterSpace {
 public:
  FailingReads() : RegisterSpace(0x100) {}
  int writes = 0;

 protected:
  uint32_t doRead32(uint32_t) override { Kiv::throwRangeException("register read failed"); }
  void doWrite32(uint32_t, uint32_t) override { ++writes; }
};

// A register output throws in its read, before the write that depends on it. The unchanged change
// count shows that a failed doRead does not store a state either.
TEST(GpoImplFailedReads, NothingIsWrittenAndNoStateIsStored) {
  Kiv::Ptr<FailingReads> regs = new FailingReads();
  Kiv::Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType::plain, nullptr, 0, 0, "");
  bar->hamImplIs(new Fru::HamImpl("barImpl", regs));
  Kiv::Ptr<RegisterGpo> reg = new RegisterGpo("r", bar, 0x40, 4);
  Kiv::Ptr<SetClearGpo> setClear = new SetClearGpo("s", bar, 0x40, 4);
  reg->doMakeImpl();
  setClear->doMakeImpl();
  for (Op op : {Op::set, Op::clear, Op::read}) {
    SCOPED_TRACE(int(op));
    Kiv::Ptr<Fru::GpoImpl> impl = reg->impl();
    uint32_t const changes = impl->kivChangeCount();
    EXPECT_THROW(run(*impl, op), Kiv::RangeException);
    EXPECT_EQ(impl->kivChangeCount(), changes);
  }
  // Set and clear are left out for this kind: they write without reading, so they would succeed
  // here and raise the write count.
  EXPECT_THROW(setClear->impl()->doRead(), Kiv::RangeException);
  EXPECT_EQ(regs->writes, 0);
}

}  // namespace
