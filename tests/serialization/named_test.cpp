// Each type's own adapter operations reach the engine for real, one family per row: a named dirty
// bit or dirty entry followed by a drain sends that attribute (and nothing else that changed
// unsent); a named flow-out handler sends the current value; a child's adapter maker announces the
// child on the parent's log, its removal takes the adapter off that log, and the lookup finds
// nothing (a child's adapter is found through the child's own hook).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include <hwmox/model/HwMox.h>
#include <hwmox/serialization/device/MoxConfigAttrLog.h>
#include <hwmox/serialization/roots/ConfigAttrLog.h>
#include <hwmox/serialization/SchemaTypes.h>
#include <hwmox/serialization/roots/StatusAttrLog.h>
#include "tests/support/Gauge.h"
#include "tests/support/Mirrors.h"

namespace {

using namespace Hardware::Mox;
using HwMoxTest::mirrorOf;
using Kiv::AttrLogConnection;
using Kiv::Entity;
using Kiv::Ptr;
using Kiv::StreamAdapter;
using Sa = Kiv::Entity::KivNboAttrLogSa;

// The adapter of e on out as its type's own class.
template <class E>
typename E::KivNboAttrLogSa& adapterOf(Entity& e, Ptr<Kiv::NboAttrLog::Out> const& out) {
  // A null result covers two cases, no adapter on this log and an adapter of some other class, and
  // the throw below fails the test instead of letting a row use a null reference. The Ptr from the
  // lookup is a temporary, so the returned reference relies on the adapter being held elsewhere;
  // the rows use it within a single expression.
  auto* sa = dynamic_cast<typename E::KivNboAttrLogSa*>(e.kivNboAttrLogSa(out).ptr());
  if (!sa) throw std::runtime_error("no adapter of the type's class on the log");
  return *sa;
}

// One family's row: the entity mounted (a root), the entity whose adapter is exercised, two changes
// made while that adapter sends nothing (the first is the one the row's operations name), what the
// mirror shows of each, and the named operations.
struct Case {
  // Becomes the suffix of the generated test names, so it has to be unique among the rows and made
  // of characters googletest accepts there.
  std::string name;
  // Called once per test, so a row's three tests each start from a new entity and no change leaks
  // from one to the next.
  std::function<Ptr<Entity>()> make;
  // Runs after the first pump, when a nested target such as the device under a config has already
  // been announced and has its own adapter. Rows whose root is itself the target pass self.
  std::function<Ptr<Entity>(Entity& root)> target;
  // Both changes have to differ from what the mirror shows at the start, or the checks that they
  // have not arrived yet would fail.
  std::function<void(Entity&)> change;
  // Asked once before the named operation, where it must be false, and again after it.
  std::function<bool(AttrLogConnection&)> sent;       // the first change reached the mirror
  // Null in the TransceiverOwnWord row, which makes a single change; callers test it before the
  // call.
  std::function<bool(AttrLogConnection&)> otherSent;  // the second did
  // Works on the adapter's flow-out state through flowOut(), so the tests create that state first
  // with createFlowOut and kNoStart.
  std::function<void(Entity&, Ptr<Kiv::NboAttrLog::Out> const&)> markDirty;
  std::function<void(Entity&, Ptr<Kiv::NboAttrLog::Out> const&)> unmark;  // the same bit cleared, the entry removed
  // Calls the adapter's on... handler directly. Unlike markDirty it needs no flow-out state
  // prepared by the test.
  std::function<void(Entity&, Ptr<Kiv::NboAttrLog::Out> const&)> flowOut;
  // Records the drain of a marked scalar writes (0: a child, which brings its own state along).
  uint64_t records;
};

// Found by googletest through argument-dependent lookup; a failing row is then printed by its name
// and not as the raw bytes of a struct of std::functions.
void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

// The cast is unchecked, so this is for rows whose root is a Config, as configWithDevice makes it.
Ptr<MoxConfig> device(Entity& config) { return static_cast<Config&>(config).moxConfig("mox0"); }
// Null when the config has no mirror yet or the mirror has no mox0. The rows dereference the
// result at once, so they depend on the device having been mirrored by the pump in SetUp.
Ptr<MoxConfig> mirrorDevice(AttrLogConnection& b) {
  Ptr<Config> c = mirrorOf<Config>(b, "config");
  return c ? c->moxConfig("mox0") : nullptr;
}
// The device exists before the root is mounted, so the first pump carries it along, and the rows
// that target it find both its adapter and its mirror.
Ptr<Entity> configWithDevice() {
  Ptr<Config> c = new Config("config");
  c->moxConfigIs("mox0", nullptr);
  return c;
}
// The reference count lives in the entity, so a new Ptr made from a plain reference shares
// ownership with the root the fixture holds.
Ptr<Entity> self(Entity& e) { return Ptr<Entity>(&e); }

// The rows pair a named operation with a second change that it must not carry along. Bit
// attributes are marked through kivDirtyBitSet0 or kivDirtyBitSet1, keyed ones through a dirty
// entry per key. The lambdas capture nothing, so a row can be copied and used by several tests
// without shared state. A new row needs changes the mirror can tell from its starting values, and
// a record count of 0 if the named attribute is a child.
std::vector<Case> cases() {
  return {
      {"Block", [] { return Ptr<Entity>(new VoltageRailBlock("rail")); }, self,
       [](Entity& e) {
         // regOffset is the attribute the row's operations name; voltageMarginValue is the
         // bystander. After the drain the mirror has to show 0x40 for the first and still
         // something other than 300 for the second.
         static_cast<VoltageRailBlock&>(e).regOffsetIs(0x40);
         static_cast<VoltageRailBlock&>(e).voltageMarginValueIs(300);
       },
       [](AttrLogConnection& b) { return mirrorOf<VoltageRailBlock>(b, "rail")->regOffset() == 0x40; },
       [](AttrLogConnection& b) { return mirrorOf<VoltageRailBlock>(b, "rail")->voltageMarginValue() == 300; },
       [](Entity& e, auto const& out) {
         // One bit of the word is set by name. The margin value also changed, but its bit stays
         // clear, which is why the drain writes a single record.
         adapterOf<VoltageRailBlock>(e, out).flowOut()->kivDirtyBitSet0().kivIsRegOffsetDirtyIs(true);
       },
       [](Entity& e, auto const& out) {
         adapterOf<VoltageRailBlock>(e, out).flowOut()->kivDirtyBitSet0().kivIsRegOffsetDirtyIs(false);
       },
       [](Entity& e, auto const& out) { adapterOf<VoltageRailBlock>(e, out).onRegOffset(); }, 1},
      {"BlockValueMap",
       [] {
         // The row exercises the interrupt mask map alone, so the scalar arguments are left at
         // zero and false.
         return Ptr<Entity>(new DriverConfig("dc", false, 0, false, 0, false, false, 0, 0, false, 0, false, false, 0,
                                             false, NmiHandlerType::pchGpio, 0));
       },
       self,
       [](Entity& e) {
         // Two keys of one attribute, not two attributes: marking key 7 must send 70 and leave 80
         // under key 8 unsent, which shows that dirtiness is kept per key.
         static_cast<DriverConfig&>(e).interruptMaskIs(7, 70);
         static_cast<DriverConfig&>(e).interruptMaskIs(8, 80);
       },
       [](AttrLogConnection& b) { return mirrorOf<DriverConfig>(b, "dc")->interruptMask(7) == 70; },
       [](AttrLogConnection& b) { return mirrorOf<DriverConfig>(b, "dc")->interruptMask(8) == 80; },
       [](Entity& e, auto const& out) {
         adapterOf<DriverConfig>(e, out).flowOut()->kivIsInterruptMaskDirtyIs(7, true);
       },
       [](Entity& e, auto const& out) {
         // Removing a dirty entry reports whether there was one, so the expectation also proves
         // that markDirty had really entered key 7. The bit rows have no such answer; they just
         // clear the bit.
         EXPECT_TRUE(adapterOf<DriverConfig>(e, out).flowOut()->kivIsInterruptMaskDirtyDel(7));
       },
       [](Entity& e, auto const& out) { adapterOf<DriverConfig>(e, out).onInterruptMask(7); }, 1},
      {"TransceiverOwnWord", [] { return Ptr<Entity>(new Cfp2Config("cfp2", 3)); }, self,
       [](Entity& e) {
         // The single change of this row. With no second change there is no otherSent, and the
         // check for a bystander is skipped.
         static_cast<Cfp2Config&>(e).mdioAhamDescIs("mdio", Hardware::TolbusAccelId(1), Hardware::Mdio::BusId(2),
                                                    Hardware::Mdio::PortAddr(3));
       },
       [](AttrLogConnection& b) { return bool(mirrorOf<Cfp2Config>(b, "cfp2")->mdioAhamDesc()); }, nullptr,
       [](Entity& e, auto const& out) {
         // This attribute's bit is in the second word, kivDirtyBitSet1, where the other bit rows
         // use kivDirtyBitSet0. Marking through the wrong word would name a different attribute or
         // none.
         adapterOf<Cfp2Config>(e, out).flowOut()->kivDirtyBitSet1().kivIsMdioAhamDescDirtyIs(true);
       },
       [](Entity& e, auto const& out) {
         adapterOf<Cfp2Config>(e, out).flowOut()->kivDirtyBitSet1().kivIsMdioAhamDescDirtyIs(false);
       },
       [](Entity& e, auto const& out) { adapterOf<Cfp2Config>(e, out).onMdioAhamDesc(); }, 0},
      {"UserFpga", [] { return Ptr<Entity>(new UserFpgaConfig("fpga", 1, 2, 0.5)); }, self,
       [](Entity& e) {
         // Both attributes hold a single child. errorBlock is the named one, and statusBlock must
         // stay missing from the mirror.
         static_cast<UserFpgaConfig&>(e).errorBlockIs("err");
         static_cast<UserFpgaConfig&>(e).statusBlockIs("st", 4);
       },
       [](AttrLogConnection& b) { return bool(mirrorOf<UserFpgaConfig>(b, "fpga")->errorBlock()); },
       [](AttrLogConnection& b) { return bool(mirrorOf<UserFpgaConfig>(b, "fpga")->statusBlock()); },
       [](Entity& e, auto const& out) {
         // The bit belongs to the parent's attribute, but sending it brings the child into being
         // on the mirror with records of its own, so the row gives no exact count.
         adapterOf<UserFpgaConfig>(e, out).flowOut()->kivDirtyBitSet0().kivIsErrorBlockDirtyIs(true);
       },
       [](Entity& e, auto const& out) {
         adapterOf<UserFpgaConfig>(e, out).flowOut()->kivDirtyBitSet0().kivIsErrorBlockDirtyIs(false);
       },
       [](Entity& e, auto const& out) { adapterOf<UserFpgaConfig>(e, out).onErrorBlock(); }, 0},
      {"DeviceStatus", [] { return Ptr<Entity>(new MoxStatus("ms")); }, self,
       [](Entity& e) {
         // Two scalars of the same word with different values, 5 and 6, so that neither can be
         // mistaken for the other on the mirror.
         static_cast<MoxStatus&>(e).firmwareRevIs(5);
         static_cast<MoxStatus&>(e).hardwareMajorRevIs(6);
       },
       [](AttrLogConnection& b) { return mirrorOf<MoxStatus>(b, "ms")->firmwareRev() == 5; },
       [](AttrLogConnection& b) { return mirrorOf<MoxStatus>(b, "ms")->hardwareMajorRev() == 6; },
       [](Entity& e, auto const& out) {
         adapterOf<MoxStatus>(e, out).flowOut()->kivDirtyBitSet0().kivIsFirmwareRevDirtyIs(true);
       },
       [](Entity& e, auto const& out) {
         adapterOf<MoxStatus>(e, out).flowOut()->kivDirtyBitSet0().kivIsFirmwareRevDirtyIs(false);
       },
       [](Entity& e, auto const& out) { adapterOf<MoxStatus>(e, out).onFirmwareRev(); }, 1},
      {"StatusRoot", [] { return Ptr<Entity>(new Status("status")); }, self,
       [](Entity& e) {
         // Two members of one collection. The dirty entry is keyed by member name, so marking s1
         // must not bring s2 to the mirror.
         static_cast<Status&>(e).moxStatusIs("s1");
         static_cast<Status&>(e).moxStatusIs("s2");
       },
       [](AttrLogConnection& b) { return bool(mirrorOf<Status>(b, "status")->moxStatus("s1")); },
       [](AttrLogConnection& b) { return bool(mirrorOf<Status>(b, "status")->moxStatus("s2")); },
       [](Entity& e, auto const& out) { adapterOf<Status>(e, out).flowOut()->kivIsMoxStatusDirtyIs("s1", true); },
       [](Entity& e, auto const& out) {
         EXPECT_TRUE(adapterOf<Status>(e, out).flowOut()->kivIsMoxStatusDirtyDel("s1"));
       },
       [](Entity& e, auto const& out) { adapterOf<Status>(e, out).onMoxStatus("s1"); }, 0},
      {"Device", configWithDevice, [](Entity& root) { return Ptr<Entity>(device(root)); },
       [](Entity& e) {
         // The entity passed in is the device under the config, not the root, so the changes and
         // the named operations work on the nested adapter while the mirror is still reached from
         // its config.
         static_cast<MoxConfig&>(e).revisionRegisterOffsetIs(11);
         static_cast<MoxConfig&>(e).scratchRegisterOffsetIs(12);
       },
       [](AttrLogConnection& b) { return mirrorDevice(b)->revisionRegisterOffset() == 11; },
       [](AttrLogConnection& b) { return mirrorDevice(b)->scratchRegisterOffset() == 12; },
       [](Entity& e, auto const& out) {
         adapterOf<MoxConfig>(e, out).flowOut()->kivDirtyBitSet0().kivIsRevisionRegisterOffsetDirtyIs(true);
       },
       [](Entity& e, auto const& out) {
         adapterOf<MoxConfig>(e, out).flowOut()->kivDirtyBitSet0().kivIsRevisionRegisterOffsetDirtyIs(false);
       },
       [](Entity& e, auto const& out) { adapterOf<MoxConfig>(e, out).onRevisionRegisterOffset(); }, 1},
      {"DeviceCollection", configWithDevice, [](Entity& root) { return Ptr<Entity>(device(root)); },
       [](Entity& e) {
         // The same nested device as the row before, now with a named collection: fr0 is marked
         // and fr1 has to stay behind.
         static_cast<MoxConfig&>(e).flashRateIs("fr0", 0x40);
         static_cast<MoxConfig&>(e).flashRateIs("fr1", 0x41);
       },
       [](AttrLogConnection& b) { return bool(mirrorDevice(b)->flashRate("fr0")); },
       [](AttrLogConnection& b) { return bool(mirrorDevice(b)->flashRate("fr1")); },
       [](Entity& e, auto const& out) { adapterOf<MoxConfig>(e, out).flowOut()->kivIsFlashRateDirtyIs("fr0", true); },
       [](Entity& e, auto const& out) {
         EXPECT_TRUE(adapterOf<MoxConfig>(e, out).flowOut()->kivIsFlashRateDirtyDel("fr0"));
       },
       [](Entity& e, auto const& out) { adapterOf<MoxConfig>(e, out).onFlashRate("fr0"); }, 0},
      {"ConfigRoot", [] { return Ptr<Entity>(new Config("config")); }, self,
       [](Entity& e) {
         // These devices are made straight on the root while its adapter is suppressed, so neither
         // mox1 nor mox2 is on the mirror until the row's operation names mox1.
         static_cast<Config&>(e).moxConfigIs("mox1", nullptr);
         static_cast<Config&>(e).moxConfigIs("mox2", nullptr);
       },
       [](AttrLogConnection& b) { return bool(mirrorOf<Config>(b, "config")->moxConfig("mox1")); },
       [](AttrLogConnection& b) { return bool(mirrorOf<Config>(b, "config")->moxConfig("mox2")); },
       [](Entity& e, auto const& out) { adapterOf<Config>(e, out).flowOut()->kivIsMoxConfigDirtyIs("mox1", true); },
       [](Entity& e, auto const& out) {
         EXPECT_TRUE(adapterOf<Config>(e, out).flowOut()->kivIsMoxConfigDirtyDel("mox1"));
       },
       [](Entity& e, auto const& out) { adapterOf<Config>(e, out).onMoxConfig("mox1"); }, 0},
  };
}

// Each test starts with the sender ahead of the mirror by the row's changes and with nothing owed
// for them, so whatever arrives afterwards comes from the named operation. A fatal failure in
// SetUp keeps the test body from running.
class Named : public ::testing::TestWithParam<Case> {
 protected:
  // Mounts the row's entity, then makes both changes while the target's adapter sends nothing.
  void SetUp() override {
    std::tie(a, b) = AttrLogConnection::socketPair();
    root = GetParam().make();
    a->mount(root);
    // This pump has to come before the target is taken: it gives nested entities their adapters
    // and builds the mirrors that the row's checks dereference.
    KivTest::pump(*a, *b);
    ASSERT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
    target = GetParam().target(*root);
    sa = target->kivNboAttrLogSa(a->out());
    ASSERT_TRUE(sa);
    // Taken after the initial state has gone out, so the comparison further down measures the
    // suppressed changes alone.
    uint64_t const records = a->out()->records();
    // Suppression covers just the call to change. It is lifted before the next pump, so that the
    // pump would expose a change that had merely been postponed.
    sa->flagIs(StreamAdapter::kSuppressed, true);
    GetParam().change(*target);
    sa->flagIs(StreamAdapter::kSuppressed, false);
    KivTest::pump(*a, *b);
    // An equal count shows that the changes were dropped for this log and not queued. If they were
    // still owed, the tests below would pass without the named operation doing anything.
    ASSERT_EQ(a->out()->records(), records);
    // Guards the row itself: if the mirror already showed the first change, seeing it later would
    // prove nothing.
    ASSERT_FALSE(GetParam().sent(*b));
  }
  // Call it after a pump, since it reads the mirror on b. The record error check catches a record
  // that arrived but could not be applied.
  void expectOnlyTheFirstSent() {
    EXPECT_TRUE(GetParam().sent(*b));
    // An empty std::function throws when called, so a row without a second change has to be
    // skipped here.
    if (GetParam().otherSent) {
      EXPECT_FALSE(GetParam().otherSent(*b));
    }
    EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  }

  // a is the sending end and b the receiving end; the mirrors are looked up on b.
  Ptr<AttrLogConnection> a, b;
  Ptr<Entity> root, target;
  // Held for the whole test, so its flags and flow-out state can be read after the drain.
  Ptr<Sa> sa;
};

TEST_P(Named, ADirtyBitOrEntryThenADrainSendsThatAttribute) {
  // A flow-out state with nothing owed, then the one named bit or entry.
  a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, StreamAdapter::kNoStart);
  // Counted before the bit is set. For the Block row the total must grow by exactly 1: regOffset
  // goes out and the margin value does not.
  uint64_t const records = a->out()->records();
  GetParam().markDirty(*target, a->out());
  KivTest::pump(*a, *b);
  expectOnlyTheFirstSent();
  // A count of 0 means the record total is not checked; those rows rely on the child turning up on
  // the mirror.
  if (GetParam().records) {
    EXPECT_EQ(a->out()->records(), records + GetParam().records);
  }
  EXPECT_FALSE(sa->kivFlowOut());  // the drain finished: nothing left
}

// No flow-out state is created here, in contrast to the dirty-bit test: the handler is called by
// itself and has to put the current value on the log.
TEST_P(Named, TheFlowOutHandlerSendsTheCurrentValue) {
  // The baseline comes before the handler call, so a record written during the call and one
  // written during the pump both count.
  uint64_t const records = a->out()->records();
  GetParam().flowOut(*target, a->out());
  KivTest::pump(*a, *b);
  expectOnlyTheFirstSent();
  if (GetParam().records) {
    EXPECT_EQ(a->out()->records(), records + GetParam().records);
  }
}

TEST_P(Named, ABitClearedOrAnEntryRemovedBeforeTheDrainSendsNothing) {
  // kNoStart leaves the state idle until the pump, which is what makes room to mark and then
  // unmark before anything is drained.
  a->demux()->createFlowOut(sa, Kiv::ConnectDesc(), false, StreamAdapter::kNoStart);
  GetParam().markDirty(*target, a->out());
  GetParam().unmark(*target, a->out());
  uint64_t const records = a->out()->records();
  KivTest::pump(*a, *b);
  // The entity still holds the changed value, so the mirror staying behind shows that the drain
  // goes by the marks and does not compare values.
  EXPECT_FALSE(GetParam().sent(*b));
  EXPECT_EQ(a->out()->records(), records);
}

// The name generator replaces the default numeric suffixes, so a failure shows its family and a
// filter can pick one row.
INSTANTIATE_TEST_SUITE_P(Families, Named, ::testing::ValuesIn(cases()),
                         [](auto const& info) { return info.param.name; });

// A child attribute's maker, removal and lookup, one family per row: the parent mounted, the child
// made while the parent's adapter sends nothing, and the named operations on the parent's adapter.
struct ChildCase {
  // Serves as the test name suffix too, so it must be unique within this table; it may repeat a
  // name of the other table, because the fixtures differ.
  std::string name;
  std::function<Ptr<Entity>()> make;
  std::function<Ptr<Entity>(Entity& root)> parent;
  // Returns the child on the sending side, made while the parent's adapter is suppressed, so the
  // test can hold it and hand it to the maker and the removal.
  std::function<Ptr<Entity>(Entity& parent)> makeChild;
  // Null until the child has been announced; the test uses it both for the absence before the
  // maker runs and for the presence after.
  std::function<Ptr<Entity>(AttrLogConnection& b)> mirrorChild;
  std::function<Ptr<Sa>(Entity& parent, Ptr<Kiv::NboAttrLog::Out> const&, Entity& child, StreamAdapter::Kiv_BitSet)>
      adapterIs;
  // Takes the child by Ptr and not by reference, as the maker does, because the test also passes a
  // null child here.
  std::function<Ptr<Sa>(Entity& parent, Ptr<Kiv::NboAttrLog::Out> const&, Ptr<Entity> const& child)> adapterDel;
  // Both forms of the lookup; true when each found nothing.
  std::function<bool(Entity& parent, Ptr<Kiv::NboAttrLog::Out> const&, Entity& child)> lookupFindsNothing;
};

void PrintTo(ChildCase const& c, std::ostream* os) { *os << c.name; }

// The three operations of child attribute X of parent type P with child type C, each returning the
// child's own adapter class.
template <class P, class C, auto Is, auto Del, class Find>
ChildCase childOps(std::string name, std::function<Ptr<Entity>()> make, std::function<Ptr<Entity>(Entity&)> parent,
                   std::function<Ptr<Entity>(Entity&)> makeChild, std::function<Ptr<Entity>(AttrLogConnection&)> mirror,
                   Find find) {
  using A = typename P::KivNboAttrLogSa;
  // The lambdas below return the general Ptr<Sa>, which would hide a maker declared with a broader
  // return type. This check fixes the exact class at compile time, along with the argument types
  // the maker accepts.
  static_assert(std::is_same_v<std::invoke_result_t<decltype(Is), A&, StreamAdapter::Kiv_BitSet, Ptr<C> const&,
                                                    uint32_t, Ptr<Kiv::NboAttrLog::Out> const&, Kiv::PtrInterface*>,
                               Ptr<typename C::KivNboAttrLogSa>>);
  // Is and Del are template arguments, so their lambdas need no capture and each row gets calls
  // bound at compile time. The lookup is an ordinary object of the row's own lambda type and is
  // captured by value, which keeps it alive inside the stored std::function.
  return ChildCase{std::move(name),
                   std::move(make),
                   std::move(parent),
                   std::move(makeChild),
                   std::move(mirror),
                   [](Entity& p, auto const& out, Entity& c, StreamAdapter::Kiv_BitSet bits) -> Ptr<Sa> {
                     // The downcast to C is unchecked: a row's makeChild has to return the child
                     // type named in its template arguments. The parent is checked, because
                     // adapterOf throws on a class that does not match.
                     return std::invoke(Is, adapterOf<P>(p, out), bits, Ptr<C>(static_cast<C*>(&c)), 1u, out, nullptr);
                   },
                   [](Entity& p, auto const& out, Ptr<Entity> const& c) -> Ptr<Sa> {
                     // Casting a null pointer gives a null pointer, so a null child reaches the
                     // removal as a null Ptr<C> and needs no branch here.
                     return std::invoke(Del, adapterOf<P>(p, out), Ptr<C>(static_cast<C*>(c.ptr())));
                   },
                   [find](Entity& p, Ptr<Kiv::NboAttrLog::Out> const& out, Entity& c) {
                     // The lookup is tried through a mutable and a const reference to the same
                     // adapter, so that both forms are covered. One adapter found by either makes
                     // the result false.
                     A& sa = adapterOf<P>(p, out);
                     Ptr<C const> const child(static_cast<C const*>(&c));
                     return !find(sa, child) && !find(static_cast<A const&>(sa), child);
                   }};
}

// Each row names the parent type, the child type, the maker and the removal as template arguments,
// and the lookup as a generic lambda. The lambda leaves the choice between the const and mutable
// forms to the type of sa, which a plain member pointer could not do for an overloaded name.
std::vector<ChildCase> childCases() {
  using UA = UserFpgaConfig::KivNboAttrLogSa;
  using BA = Hardware::HwFpgaBogon::KivNboAttrLogSa;
  using XA = Cfp2Config::KivNboAttrLogSa;
  using MA = MoxConfig::KivNboAttrLogSa;
  using SA = MoxStatus::KivNboAttrLogSa;
  using CA = Config::KivNboAttrLogSa;
  using TA = Status::KivNboAttrLogSa;
  return {
      childOps<UserFpgaConfig, UserFpgaError, &UA::errorBlockNboAttrLogAdapterIs, &UA::errorBlockNboAttrLogAdapterDel>(
          "UserFpgaSingleChild", [] { return Ptr<Entity>(new UserFpgaConfig("fpga", 1, 2, 0.5)); }, self,
          [](Entity& p) { return Ptr<Entity>(static_cast<UserFpgaConfig&>(p).errorBlockIs("err")); },
          [](AttrLogConnection& b) { return Ptr<Entity>(mirrorOf<UserFpgaConfig>(b, "fpga")->errorBlock()); },
          [](auto& sa, auto const& c) { return sa.errorBlockNboAttrLogAdapter(c); }),
      childOps<Hardware::HwFpgaBogon, Hardware::SetClearGpo, &BA::dummySetClearGpoNboAttrLogAdapterIs,
               &BA::dummySetClearGpoNboAttrLogAdapterDel>(
          "UserFpgaOutputs", [] { return Ptr<Entity>(new Hardware::HwFpgaBogon("bogon")); }, self,
          [](Entity& p) {
            // The name given here has to match the one the mirror lookup below asks for, or the
            // child would seem missing even after it was announced.
            return Ptr<Entity>(static_cast<Hardware::HwFpgaBogon&>(p).dummySetClearGpoIs("s", nullptr, 0x40, 3));
          },
          [](AttrLogConnection& b) {
            return Ptr<Entity>(mirrorOf<Hardware::HwFpgaBogon>(b, "bogon")->dummySetClearGpo("s"));
          },
          [](auto& sa, auto const& c) { return sa.dummySetClearGpoNboAttrLogAdapter(c); }),
      childOps<Cfp2Config, MoxMdio::AhamDesc, &XA::mdioAhamDescNboAttrLogAdapterIs,
               &XA::mdioAhamDescNboAttrLogAdapterDel>(
          "Transceiver", [] { return Ptr<Entity>(new Cfp2Config("cfp2", 3)); }, self,
          [](Entity& p) {
            return Ptr<Entity>(static_cast<Cfp2Config&>(p).mdioAhamDescIs(
                "mdio", Hardware::TolbusAccelId(1), Hardware::Mdio::BusId(2), Hardware::Mdio::PortAddr(3)));
          },
          [](AttrLogConnection& b) { return Ptr<Entity>(mirrorOf<Cfp2Config>(b, "cfp2")->mdioAhamDesc()); },
          [](auto& sa, auto const& c) { return sa.mdioAhamDescNboAttrLogAdapter(c); }),
      childOps<MoxConfig, FlashRate, &MA::flashRateNboAttrLogAdapterIs, &MA::flashRateNboAttrLogAdapterDel>(
          "DeviceCollection", configWithDevice, [](Entity& root) { return Ptr<Entity>(device(root)); },
          [](Entity& p) { return Ptr<Entity>(static_cast<MoxConfig&>(p).flashRateIs("fr0", 0x40)); },
          [](AttrLogConnection& b) { return Ptr<Entity>(mirrorDevice(b)->flashRate("fr0")); },
          [](auto& sa, auto const& c) { return sa.flashRateNboAttrLogAdapter(c); }),
      childOps<MoxStatus, SfpPlusStatus, &SA::sfpPlusStatusNboAttrLogAdapterIs, &SA::sfpPlusStatusNboAttrLogAdapterDel>(
          "DeviceStatus", [] { return Ptr<Entity>(new MoxStatus("ms")); }, self,
          [](Entity& p) { return Ptr<Entity>(static_cast<MoxStatus&>(p).sfpPlusStatusIs("sfp0")); },
          [](AttrLogConnection& b) { return Ptr<Entity>(mirrorOf<MoxStatus>(b, "ms")->sfpPlusStatus("sfp0")); },
          [](auto& sa, auto const& c) { return sa.sfpPlusStatusNboAttrLogAdapter(c); }),
      childOps<Config, MoxConfig, &CA::moxConfigNboAttrLogAdapterIs, &CA::moxConfigNboAttrLogAdapterDel>(
          "ConfigRoot", [] { return Ptr<Entity>(new Config("config")); }, self,
          [](Entity& p) { return Ptr<Entity>(static_cast<Config&>(p).moxConfigIs("mox1", nullptr)); },
          [](AttrLogConnection& b) { return Ptr<Entity>(mirrorOf<Config>(b, "config")->moxConfig("mox1")); },
          [](auto& sa, auto const& c) { return sa.moxConfigNboAttrLogAdapter(c); }),
      childOps<Status, MoxStatus, &TA::moxStatusNboAttrLogAdapterIs, &TA::moxStatusNboAttrLogAdapterDel>(
          "StatusRoot", [] { return Ptr<Entity>(new Status("status")); }, self,
          [](Entity& p) { return Ptr<Entity>(static_cast<Status&>(p).moxStatusIs("s1")); },
          [](AttrLogConnection& b) { return Ptr<Entity>(mirrorOf<Status>(b, "status")->moxStatus("s1")); },
          [](auto& sa, auto const& c) { return sa.moxStatusNboAttrLogAdapter(c); }),
  };
}

// Carries no state, since the test builds its own connection and entities from the row.
class NamedChild : public ::testing::TestWithParam<ChildCase> {};

// Follows one child through its time on the log: made unseen, announced by the maker, mirrored,
// then removed. The steps depend on each other, because the removal expects the adapter that the
// maker returned.
TEST_P(NamedChild, TheMakerAnnouncesTheChildOnTheParentsLogAndTheRemovalTakesItOff) {
  ChildCase const& c = GetParam();
  auto [a, b] = AttrLogConnection::socketPair();
  Ptr<Entity> root = c.make();
  a->mount(root);
  KivTest::pump(*a, *b);
  Ptr<Entity> parent = c.parent(*root);
  Ptr<Sa> psa = parent->kivNboAttrLogSa(a->out());
  ASSERT_TRUE(psa);
  // Set on the parent's adapter, since it is the parent that would otherwise announce the new
  // child.
  psa->flagIs(StreamAdapter::kSuppressed, true);
  Ptr<Entity> child = c.makeChild(*parent);
  psa->flagIs(StreamAdapter::kSuppressed, false);
  KivTest::pump(*a, *b);
  // Without this the maker might return an adapter that already existed, and the test would not
  // show that it makes one. The mirror check after it shows that lifting the suppression did not
  // send the child late.
  ASSERT_FALSE(child->kivNboAttrLogSa(a->out()));
  ASSERT_FALSE(c.mirrorChild(*b));

  // The maker: the child's adapter on the parent's own log, the child announced to the peer,
  // whose mirror of it travels under the same id.
  StreamAdapter::Kiv_BitSet const bits =
      psa->kiv_bitSet() & StreamAdapter::kInheritedFlagsMask & StreamAdapter::kNotificationBitMask;
  // The new adapter takes its flags from the parent's, reduced to those that both masks let
  // through.
  Ptr<Sa> csa = c.adapterIs(*parent, a->out(), *child, bits);
  ASSERT_TRUE(csa);
  // The child's own hook must give the same adapter, so the maker has registered it with the child
  // and not just returned it.
  EXPECT_EQ(csa, child->kivNboAttrLogSa(a->out()));
  EXPECT_EQ(csa->nboAttrLogOut(), a->out());
  EXPECT_EQ(c.adapterIs(*parent, a->out(), *child, bits), csa);  // found, not made again
  KivTest::pump(*a, *b);
  ASSERT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  Ptr<Entity> mirror = c.mirrorChild(*b);
  ASSERT_TRUE(mirror);
  Ptr<Sa> msa = mirror->kivNboAttrLogSa(b->out());
  ASSERT_TRUE(msa);
  // Equal ids on both ends tie the mirror to this very adapter, where the name alone would only
  // show that some child of that name had arrived.
  EXPECT_EQ(msa->entityId(), csa->entityId());

  // The lookup finds nothing, whatever the child.
  EXPECT_TRUE(c.lookupFindsNothing(*parent, a->out(), *child));

  // The removal: the same adapter, now on no log; then nothing more to remove.
  EXPECT_EQ(c.adapterDel(*parent, a->out(), child), csa);
  // csa still holds the adapter after its removal, so its state can be inspected; being off the
  // log does not mean being destroyed.
  EXPECT_FALSE(csa->nboAttrLogOut());
  EXPECT_FALSE(child->kivNboAttrLogSa(a->out()));
  // A repeated removal answers null and is no error, and the null child on the next line gets the
  // same answer.
  EXPECT_FALSE(c.adapterDel(*parent, a->out(), child));
  EXPECT_FALSE(c.adapterDel(*parent, a->out(), nullptr));
}

INSTANTIATE_TEST_SUITE_P(Families, NamedChild, ::testing::ValuesIn(childCases()),
                         [](auto const& info) { return info.param.name; });

// An adapter (generated or hand-written) has a named operation for each attribute its plan sends,
// and for none that it does not: the plan comes from the type's table, the operations from its
// schema (or its hand-written class), and a row added to the one that the other lacks shows here.
TEST(NamedOperations, EveryAdapterNamesExactlyTheRowsItsPlanSends) {
  // Counts the types visited, so that the last expectation can tell a real pass from a walk over
  // nothing.
  int types = 0;
  // A lambda with an explicit type parameter and no ordinary arguments, so the type cannot be
  // deduced and direct calls have to spell out template operator().
  auto const check = [&]<class T>() {
    ++types;
    std::vector<Kiv::AttributeId> planned;
    // A type with a plan of its own (rows made by hand where it departs) names it on its class.
    Kiv::AttrLog::Plan const* plan = &Kiv::AttrLog::planFor<T>();
    // Compiled in just for adapter classes that offer a static plan(); the others keep the plan
    // derived from the type's table.
    if constexpr (requires { T::KivNboAttrLogSa::plan(); }) plan = &T::KivNboAttrLogSa::plan();
    // Ignored rows are left out, so a named operation for one of them shows up as an extra id in
    // the comparison.
    for (Kiv::AttrLog::Row const* r : plan->rows)
      if (r->kind() != Kiv::AttrLog::Kind::kIgnored) planned.push_back(r->id());
    auto const& named = T::KivNboAttrLogSa::kivNamedIds;
    // The vectors are compared in order, so the named ids must follow the plan's row order as well
    // as match its contents. A plan of ids 1, 2, 3 against names 1, 3, 2 fails.
    EXPECT_EQ(planned, std::vector<Kiv::AttributeId>(named.begin(), named.end())) << T::_fwkType()->name();
  };
  // The same check object is passed on and captures types by reference, so the types visited here
  // and the ones named below add up in one counter.
  Hardware::Mox::schema::forEachType(check);
  // The hand-written adapters list theirs the same way.
  check.template operator()<Hardware::SetClearGpo>();
  check.template operator()<Hardware::RegisterGpo>();
  check.template operator()<InterruptBlockBit>();
  // Three types are checked by hand above, so a schema walk that visited nothing would leave the
  // count at 3 and fail here.
  EXPECT_GT(types, 3);
}

}  // namespace
