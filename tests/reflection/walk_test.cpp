// Every type's every attribute through its handle, against what the reflection protocol says of it
// (Expected.h, written out independently of the tables): numbers by name, the boxing type of a get,
// the refused operations with their texts, and the checks' order. Then what the walk cannot show
// generically: values written and read back, maps and their defaults, the reset-cause bits, walks
// in hash order, list construction, and changes replayed under deferral.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <hwmox/platform/fru/PciHam.h>
#include <hwmox/platform/kiv/GenericIf.h>
#include <hwmox/platform/neighbours/FpgaProgrammer.h>
#include <hwmox/platform/neighbours/Led.h>
#include <hwmox/platform/neighbours/Temperature.h>
#include <hwmox/platform/neighbours/XcvrController.h>
#include <hwmox/reflection/Handles.h>
#include "tests/reflection/Expected.h"
#include "tests/reflection/Requests.h"

namespace {

using namespace Hardware::Mox;
using Kiv::GenericIf;
using Kiv::Ptr;
using ReflectTest::K;
using Op = GenericIf::AttributeOp;

using ReflectTest::boolBox;
using ReflectTest::list;
using ReflectTest::raised;
using ReflectTest::u32Box;

Ptr<GenericIf> nameBox(char const* n) { return Kiv::box(Kiv::Name(n), Kiv::Name::_fwkType(), false); }
// T and t must name the same type: the cast is unchecked, and only t is seen by the handle, which
// throws if it holds something else. The value is returned as a copy, so the box may be a
// temporary.
template <class T>
T unboxed(Ptr<GenericIf> const& h, Kiv::KivType const* t) {
  return *static_cast<T*>(h->voidPtrIs(t));
}

// One device, configured and reporting, with an object of every type that has a handle.
struct Tree {
  Ptr<Config> config = new Config("config");
  Ptr<Status> status = new Status("status");
  Ptr<MoxStatus> moxStatus;
  Ptr<MoxConfig> mox;
  Ptr<Hardware::HwFpgaBogon> bogon = new Hardware::HwFpgaBogon("bogon");
  Ptr<Fru::HamImpl> regs = Fru::HamImpl::registerFile("regs", 0x10000);
  // The references keep each object alive for as long as the tree, including the implementations
  // and presence reactors that the constructor reaches through raw pointers. The keys must match
  // the short names in the expectation table, since the walk looks its objects up by them.
  std::map<std::string, Ptr<Kiv::PtrInterface>> byType;  // short type name -> one object

  Tree() {
    // The status comes first because the configuration is created with a reference to it.
    moxStatus = status->moxStatusIs("mox0");
    mox = config->moxConfigIs("mox0", moxStatus);
    Ptr<Fru::PciHam> bar = mox->hamIs("bar0", 0, 0x10000, "resource0", "mox0", "", Inventory::PciAddress{0, 3, 0, 0},
                                      Inventory::PciId{0x10ee, 0x7021}, false);
    // The register file is as large as the bar, 0x10000 bytes, so the offsets placed on the bar
    // below, up to 0xF04, fall inside it. The reset test reads its written word back from here.
    bar->hamImplIs(regs);
    Ptr<Hardware::SetClearGpo> sc = mox->setClearGpoIs("sc", bar, 0x800, 2);
    Ptr<Hardware::RegisterGpo> rg = mox->registerGpoIs("rg", bar, 0x900, 4);
    Ptr<InterruptBlockBit> irq = mox->interruptBlockBitIs("irq", bar, 0x400, 5, 0);
    // This has to come before the casts below: the implementations and their presence reactors
    // exist only once doMakeImpl has run on each of the three.
    irq->doMakeImpl();
    sc->doMakeImpl();
    rg->doMakeImpl();
    // impl() gives the base type, and these casts are unchecked, so each must name the
    // implementation that its own configured object makes.
    auto* irqImpl = static_cast<InterruptBlockBitImpl*>(irq->impl().ptr());
    auto* scImpl = static_cast<Hardware::SetClearGpoImpl*>(sc->impl().ptr());
    auto* rgImpl = static_cast<Hardware::RegisterGpoImpl*>(rg->impl().ptr());
    Ptr<Hardware::Led::LedConfig> led = new Hardware::Led::LedConfig("led");
    Ptr<Environment::Temperature::TempSensorConfig> tsc = new Environment::Temperature::TempSensorConfig("tsc");
    Ptr<UserFpgaConfig> uf = mox->userFpgaConfigIs("uf", 1, 2, 0.25);
    Ptr<UserFpgaError> ue = uf->errorBlockIs("err");
    ue->errorResetIs(rg);
    Ptr<Hardware::UserFpgaProgrammingBlock> upb = uf->programmingBlockIs("prog", 0x10);
    Ptr<Hardware::UserFpgaStatusBlock> usb = uf->statusBlockIs("stat", 0x20);
    // Maps and collections are given a member here and below so that the walk has a first key to
    // step onto. For one left empty, the walk skips the check of the member's type.
    usb->statusGpoIs("done", rg);
    uf->resetGpoIs("main", sc);
    Ptr<SfpPlusConfig> sfp = mox->sfpPlusConfigIs("sfp", 1);
    sfp->controllerConfigIs(new Hardware::XcvrController::SfpPlusControllerConfig("sfpc"));
    sfp->interruptBlockBitIs(irq);
    Ptr<QsfpPlusConfig> qsfp = mox->qsfpPlusConfigIs("qsfp", 2);
    Ptr<MboConfig> mbo = mox->mboConfigIs("mbo", 3, sc);
    Ptr<Cfp2Config> cfp2 = mox->cfp2ConfigIs("cfp2", 4);
    Ptr<DriverConfig> dc = mox->driverConfigIs("driver", true, 1, false, 2, false, true, 3, 4, false, 5, true, true, 6,
                                               true, NmiHandlerType::pchGpio, 7);
    // Later tests rely on this entry: key 1 must read back as 10, and it is one of the three keys
    // whose iteration order is checked.
    dc->interruptMaskIs(1, 10);
    Ptr<ExtResetCauseConfig> erc = mox->extResetCauseConfigIs("erc", 0x30);
    // No key is passed: the reason is filed under its own number, 4, and is later looked up with
    // that key.
    erc->reasonsIs(ReloadCause::ExtResetReason{4, "button"});
    Ptr<ModeControlBlock> mcb = mox->modeControlBlockIs("mode");
    mcb->driveResetsGpoIs(rg);
    mcb->portLogicQsfpGpoIs(rg);
    sfp->portLogicEnableIs(rg);
    // The three types are cast to their shared base so that one loop can set what they inherit.
    // The SFP+ configuration gets the same two references by itself above.
    for (MoxXcvrConfig* x : {static_cast<MoxXcvrConfig*>(qsfp.ptr()), static_cast<MoxXcvrConfig*>(mbo.ptr()),
                             static_cast<MoxXcvrConfig*>(cfp2.ptr())}) {
      x->interruptBlockBitIs(irq);
      x->portLogicEnableIs(rg);
    }
    qsfp->controllerConfigIs(new Hardware::XcvrController::QsfpPlusControllerConfig("qsfpc"));
    mbo->controllerConfigIs(new Hardware::XcvrController::MboControllerConfig("mboc"));
    cfp2->controllerConfigIs(new Hardware::XcvrController::Cfp2ControllerConfig("cfp2c"));
    cfp2->mdioAhamDescIs("aham", Hardware::TolbusAccelId(1), Hardware::Mdio::BusId(2), Hardware::Mdio::PortAddr(3));
    uf->pcieAccessGpoIs(rg);
    mox->systemHardResetIs("hard", bar, 0xF04, SystemReset::ResetType::hard);
    mox->localBusHamIs("lb0", 0x100, 0x100, "", "mox0", "", Inventory::PciAddress{0, 4, 0, 0}, Inventory::PciId{1, 2},
                       false);
    upb->programmingDoneIs(rg);
    Ptr<SfpPlusStatus> sfpS = moxStatus->sfpPlusStatusIs("sfpS");
    sfpS->controllerStatusIs(new Hardware::XcvrController::SfpPlusControllerStatus("sfps"));
    moxStatus->tempSensorEnvStatusIs(new Environment::Temperature::TempSensorStatus("t1"));
    bogon->dummySetClearGpoIs("d", bar, 0x10, 1);
    bogon->dummyRegisterGpoIs("e", bar, 0x20, 1);
    Ptr<QsfpPlusStatus> qs = moxStatus->qsfpPlusStatusIs("qs");
    qs->controllerStatusIs(new Hardware::XcvrController::QsfpPlusControllerStatus("qss"));
    Ptr<MboStatus> ms = moxStatus->mboStatusIs("ms");
    ms->controllerStatusIs(new Hardware::XcvrController::MboControllerStatus("mss"));
    Ptr<Cfp2Status> cs = moxStatus->cfp2StatusIs("cs");
    cs->controllerStatusIs(new Hardware::XcvrController::Cfp2ControllerStatus("css"));
    moxStatus->fpgaProgrammerIs("fp");
    // Several rows create their object while the table is being filled. The returned reference is
    // a temporary, so the raw pointer stays usable because the parent holds the new child, until
    // byType takes references of its own.
    struct {
      char const* name;
      Kiv::PtrInterface* object;
    } const all[] = {
        {"FlashRate", mox->flashRateIs("fr", 0x100).ptr()},
        {"LedBlock", mox->ledBlockIs("lb", 0x200, led).ptr()},
        {"MoxTempSensorConfig", mox->tempSensorIs("ts", 0x300, tsc).ptr()},
        {"UserFpgaError", ue.ptr()},
        {"UserFpgaStatus", moxStatus->userFpgaStatusIs("ufs").ptr()},
        {"ModeControlBlock", mcb.ptr()},
        {"VoltageRailBlock", mox->voltageRailBlockIs("vr").ptr()},
        {"SystemReset", mox->systemSoftResetIs("soft", bar, 0xF00, SystemReset::ResetType::soft).ptr()},
        {"InterruptBlockBit", irq.ptr()},
        {"MicroblazeConfig", mox->microblazeBlockIs("mb", 1, 2, 3).ptr()},
        {"SfpPlusConfig", sfp.ptr()},
        {"QsfpPlusConfig", qsfp.ptr()},
        {"MboConfig", mbo.ptr()},
        {"Cfp2Config", cfp2.ptr()},
        {"SfpPlusStatus", sfpS.ptr()},
        {"QsfpPlusStatus", qs.ptr()},
        {"MboStatus", ms.ptr()},
        {"Cfp2Status", cs.ptr()},
        {"DriverConfig", dc.ptr()},
        {"ExtResetCauseConfig", erc.ptr()},
        {"UserFpgaConfig", uf.ptr()},
        {"IrqHamImplPresentReactor", irqImpl->irqHamImplPresentReactor().ptr()},
        {"GpoHamImplPresentReactor", scImpl->gpoHamImplPresentReactor().ptr()},
        {"InterruptBlockBitImpl", irqImpl},
        {"SetClearGpo", sc.ptr()},
        {"RegisterGpo", rg.ptr()},
        {"SetClearGpoImpl", scImpl},
        {"RegisterGpoImpl", rgImpl},
        {"UserFpgaStatusBlock", usb.ptr()},
        {"UserFpgaProgrammingBlock", upb.ptr()},
        {"HwFpgaBogon", bogon.ptr()},
        {"Config", config.ptr()},
        {"Status", status.ptr()},
        {"MoxStatus", moxStatus.ptr()},
        {"MoxConfig", mox.ptr()},
    };
    for (auto const& a : all) byType[a.name] = Ptr<Kiv::PtrInterface>(a.object);
  }
};

// The operation codes a kind of attribute takes: 0 gets, 1 and 2 answer with an unsigned number, 3
// asks whether a key is present, 128 sets or creates and 129 deletes. The walk expects a refusal
// for any code it tries that is not listed. For a plain value, for example, {0, 128} means that 1,
// 2, 3, 100, 129 and -1 must be refused.
std::vector<int> acceptedCodes(K k) {
  switch (k) {
    case K::kCtor:
    case K::kCtorRef:
    case K::kConstant:
    case K::kProcedure:
      return {0};
    case K::kValue:
    case K::kRef:
      return {0, 128};
    case K::kAction:
      return {128};
    case K::kChild:
      return {0, 128, 129};
    case K::kCollection:
    case K::kValueMap:
    case K::kRefMap:
      return {0, 1, 2, 3, 128, 129};
  }
  return {};
}

// These must stay the same kinds that take the six codes in acceptedCodes: the walk uses this to
// decide whether a missing key or a given one is the error.
bool keyed(K k) { return k == K::kCollection || k == K::kValueMap || k == K::kRefMap; }

TEST(ReflectiveWalk, EveryAttributeOfEveryTypeAsTheProtocolSays) {
  Tree tree;
  for (ReflectTest::TypeExpect const& type : ReflectTest::expected()) {
    SCOPED_TRACE(type.type);
    // A type in the expectation table without an object in the tree ends the test here, so a new
    // row there needs an entry in byType too.
    auto found = tree.byType.find(type.shortName);
    ASSERT_NE(found, tree.byType.end());
    Kiv::PtrInterface* object = found->second.ptr();
    // Two handles on one object, differing only in constness: the first shows what is allowed, the
    // second that modifying is refused and that what it hands out is const as well.
    Ptr<GenericIf> h = Kiv::KivType::genericIf(object, false);
    Ptr<GenericIf> c = Kiv::KivType::genericIf(object, true);
    ASSERT_TRUE(h);
    EXPECT_EQ(std::string(h->type()->fullName().view()), type.type);
    // The untyped pointer is the address of the object as a PtrInterface. Code that wants the
    // concrete type has to cast to PtrInterface first and then down, as the list construction test
    // does.
    EXPECT_EQ(h->voidPtrIs(h->type()), static_cast<void*>(object));
    EXPECT_EQ(raised([&] { h->voidPtrIs(Kiv::Builtin<bool>::_fwkType()); }), type.shortName);
    for (ReflectTest::Attr const& a : type.attrs) {
      SCOPED_TRACE(a.name);
      Op const get{a.id, 0};
      if (std::string_view(a.name) != "notifier") {
        EXPECT_EQ(h->attributeId(a.name), a.id);
      }
      // A const handle refuses every modifying code, before anything else.
      for (int code : {128, 129, 130}) {
        EXPECT_EQ(raised([&] {
                    c->attributeOp({a.id, code}, nullptr, nullptr);
                  }),
                  "attempting to modify a const instance");
      }
      // Codes the kind does not take name the attribute (a key, where it would be refused first,
      // is not given here).
      std::vector<int> const accepted = acceptedCodes(a.kind);
      // 100 is the equality code, which none of these kinds takes, and -1 stands for a number
      // outside the protocol. Both must be refused like any other code the kind does not list.
      for (int code : {0, 1, 2, 3, 100, 128, 129, -1}) {
        if (std::find(accepted.begin(), accepted.end(), code) != accepted.end()) continue;
        // Caught by hand because the exception's type, code and flag are checked along with its
        // text. The specific handler has to stand first, or the general one would take every
        // refusal and report a failure.
        try {
          h->attributeOp({a.id, code}, nullptr, nullptr);
          ADD_FAILURE() << "code " << code << " taken";
        } catch (GenericIf::OpNotSupportedException const& e) {
          EXPECT_STREQ(e.what(), a.name);
          EXPECT_EQ(e.opId(), code);
          EXPECT_FALSE(e.flag());
        } catch (std::exception const& e) {
          ADD_FAILURE() << "code " << code << ": " << e.what();
        }
      }
      // Procedures are called only in ways that are refused, without a list and with one argument
      // too many, so the walk does not run them. The procedures test does that.
      if (a.kind == K::kProcedure) {
        EXPECT_EQ(raised([&] { h->attributeOp(get, nullptr, nullptr); }), "Kiv::GenericIf::List_");
        EXPECT_EQ(raised([&] { h->attributeOp(get, list({u32Box(1)}), nullptr); }), a.name);
        continue;
      }
      if (!keyed(a.kind)) {
        // A key on a single attribute is a bad index, whatever the code.
        for (int code : accepted)
          EXPECT_EQ(raised([&] { h->attributeOp({a.id, code}, u32Box(1), u32Box(1)); }), a.name);
      }
      if (a.kind == K::kAction) {
        EXPECT_EQ(raised([&] { h->attributeOp({a.id, 128}, nullptr, nullptr); }), a.name);
        continue;
      }
      if (keyed(a.kind)) {
        // Get, presence and delete each need to know which member is meant, so without a key all
        // three are refused with the same text. Codes 1 and 2 concern the map as a whole and need
        // none.
        for (int code : {0, 3, 129})
          EXPECT_EQ(raised([&] { h->attributeOp({a.id, code}, nullptr, nullptr); }), a.nullKey);
        for (int code : {1, 2}) {
          Ptr<GenericIf> n = h->attributeOp({a.id, code}, u32Box(5), nullptr);  // the key is ignored
          EXPECT_EQ(n->type(), Kiv::Builtin<unsigned int>::_fwkType());
          EXPECT_TRUE(c->attributeOp({a.id, code}, nullptr, nullptr)->isConst());
        }
        // A collection builds its member from a list, and some maps take the key out of the value.
        // In both cases a separate key could contradict the member's own, so giving one is refused
        // under the attribute's name.
        if (a.kind == K::kCollection || a.keyInValue) {
          EXPECT_EQ(raised([&] { h->attributeOp({a.id, 128}, u32Box(1), nullptr); }), a.name);
        }
        if (a.kind == K::kCollection) {
          EXPECT_EQ(raised([&] { h->attributeOp({a.id, 128}, nullptr, nullptr); }), "Kiv::GenericIf::List_");
        }
        // Its first member, walked to and got by its key, is of the member type.
        GenericIf::AttributeIteratorConst it = h->attributeIteratorConst(a.id);
        // An empty map gives an iterator on nothing, and its key must not be asked for. With a
        // member, the key from the iterator is handed straight back to a get and a presence test,
        // so the two ways in have to agree on the key's type.
        if (it.nonNull()) {
          Ptr<GenericIf const> key = it.key();
          EXPECT_TRUE(key->isConst());
          Ptr<GenericIf> byKey = h->attributeOp(get, key, nullptr);
          ASSERT_TRUE(byKey);
          EXPECT_EQ(std::string(byKey->type()->shortName()), a.box);
          EXPECT_TRUE(unboxed<bool>(h->attributeOp({a.id, 3}, key, nullptr), Kiv::Builtin<bool>::_fwkType()));
        }
        continue;
      }
      Ptr<GenericIf> got = h->attributeOp(get, nullptr, nullptr);
      // Only rows that name a box type demand a result. For the others, such as a reference that
      // may be unset, null is accepted and the constness check below is passed over.
      if (*a.box) {
        ASSERT_TRUE(got);
        EXPECT_EQ(std::string(got->type()->shortName()), a.box);
      }
      if (got) {
        // Some attributes lead to a const object even from a changeable handle, which is what
        // constTarget records. From a const handle whatever comes back is const, as the next check
        // requires.
        EXPECT_EQ(got->isConst(), a.constTarget);
      }
      if (Ptr<GenericIf> gotConst = c->attributeOp(get, nullptr, nullptr)) {
        EXPECT_TRUE(gotConst->isConst());
      }
      if (a.kind == K::kChild) {
        EXPECT_EQ(raised([&] { h->attributeOp({a.id, 128}, nullptr, nullptr); }), "Kiv::GenericIf::List_");
      }
      if (a.kind == K::kValue) {
        EXPECT_EQ(raised([&] { h->attributeOp({a.id, 128}, nullptr, nullptr); }), a.name);
        // Writing back what was read changes nothing.
        if (auto* e = dynamic_cast<Kiv::Entity*>(object)) {
          uint32_t const changes = e->kivChangeCount();
          h->attributeOp({a.id, 128}, nullptr, got);
          EXPECT_EQ(e->kivChangeCount(), changes);
        }
      }
    }
  }
}

TEST(ReflectiveWalk, ValuesGoThroughTheMutatorsAndComeBack) {
  Tree tree;
  Ptr<GenericIf> fr = Kiv::KivType::genericIf(tree.mox->flashRate("fr").ptr(), false);
  // 0.5 has an exact binary form, so the comparisons below can ask for equality. The value is read
  // once from the model and once through the handle, to show that both see the same field.
  fr->attributeOp({259, 128}, nullptr, Kiv::box(0.5, Kiv::Builtin<double>::_fwkType(), false));
  EXPECT_EQ(tree.mox->flashRate("fr")->rate(), 0.5);
  EXPECT_EQ(unboxed<double>(fr->attributeOp({259, 0}, nullptr, nullptr), Kiv::Builtin<double>::_fwkType()), 0.5);
  // The refusal carries the type of the box offered, not the attribute's name: the attribute asks
  // the box for a double, and it is the box that cannot give one.
  EXPECT_EQ(raised([&] { fr->attributeOp({259, 128}, nullptr, u32Box(1)); }), "U32");

  // A reference set to null clears, and to an output of the wrong type is refused by its handle.
  Ptr<GenericIf> mcb = Kiv::KivType::genericIf(tree.mox->modeControlBlock().ptr(), false);
  EXPECT_EQ(raised([&] { mcb->attributeOp({258, 128}, nullptr, fr); }), "FlashRate");
  // For a reference, null is a value and clears it. For a plain value the walk expects null to be
  // refused.
  mcb->attributeOp({258, 128}, nullptr, nullptr);
  EXPECT_EQ(tree.mox->modeControlBlock()->driveResetsGpo(), nullptr);
  EXPECT_EQ(mcb->attributeOp({258, 0}, nullptr, nullptr), nullptr);

  // Value maps: an absent key reads and deletes as 0; reasons as the empty reason.
  Ptr<GenericIf> dc = Kiv::KivType::genericIf(tree.mox->driverConfig().ptr(), false);
  EXPECT_EQ(unboxed<uint32_t>(dc->attributeOp({262, 0}, u32Box(1), nullptr), Kiv::Builtin<unsigned int>::_fwkType()),
            10u);
  EXPECT_EQ(unboxed<uint32_t>(dc->attributeOp({262, 0}, u32Box(9), nullptr), Kiv::Builtin<unsigned int>::_fwkType()),
            0u);
  dc->attributeOp({262, 128}, u32Box(2), u32Box(20));
  dc->attributeOp({262, 128}, u32Box(3), u32Box(30));
  std::vector<uint32_t> order;
  for (auto it = dc->attributeIteratorConst(262); it.nonNull(); it.inc()) {
    order.push_back(*static_cast<uint32_t*>(it.key()->voidPtrIs(Kiv::Builtin<unsigned int>::_fwkType())));
  }
  // Reversed over 32 bits, key 1 becomes 0x80000000, 2 becomes 0x40000000 and 3 becomes
  // 0xC0000000. In ascending order that is 2, 1, 3, although the keys were put in as 1, 2, 3.
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 3}));  // the bit-reversed keys' order
  // A delete answers with the value it removed, here 20, and the key then reads as 0 like any key
  // that is not there.
  EXPECT_EQ(unboxed<uint32_t>(dc->attributeOp({262, 129}, u32Box(2), nullptr), Kiv::Builtin<unsigned int>::_fwkType()),
            20u);
  EXPECT_EQ(tree.mox->driverConfig()->interruptMask(2), 0u);

  Ptr<GenericIf> erc = Kiv::KivType::genericIf(tree.mox->extResetCauseConfig().ptr(), false);
  // Returns a copy, because the callers pass a temporary box whose contents do not outlive the
  // expression.
  auto reasonOf = [](Ptr<GenericIf> const& b) {
    return *static_cast<ReloadCause::ExtResetReason*>(b->voidPtrIs(ReloadCause::ExtResetReason::_fwkType()));
  };
  Kiv::KivType const* u8 = Kiv::Builtin<unsigned char>::_fwkType();
  EXPECT_EQ(reasonOf(erc->attributeOp({259, 0}, Kiv::box(uint8_t(4), u8, true), nullptr)).description, "button");
  EXPECT_EQ(reasonOf(erc->attributeOp({259, 0}, Kiv::box(uint8_t(9), u8, true), nullptr)),
            ReloadCause::ExtResetReason{});
  ReloadCause::ExtResetReason const power{6, "power"};
  // The set has no key: the reason goes under its own number, 6. The last check below passes a key
  // and no value instead, and is refused under the attribute's name.
  erc->attributeOp({259, 128}, nullptr, Kiv::box(power, ReloadCause::ExtResetReason::_fwkType(), false));
  EXPECT_EQ(tree.mox->extResetCauseConfig()->reasons(6), power);
  EXPECT_EQ(raised([&] { erc->attributeOp({259, 128}, Kiv::box(uint8_t(6), u8, true), nullptr); }), "reasons");

  // A reference map: null removes; the reference collection of the status is filed by the target's name.
  Ptr<GenericIf> uf = Kiv::KivType::genericIf(tree.mox->userFpgaConfig("uf").ptr(), false);
  Ptr<GenericIf> mainKey = Kiv::box(Kiv::String8("main"), Kiv::String8::_fwkType(), true);
  EXPECT_TRUE(unboxed<bool>(uf->attributeOp({264, 3}, mainKey, nullptr), Kiv::Builtin<bool>::_fwkType()));
  // A set with a null value removes the entry instead of storing null, so the presence test turns
  // false.
  uf->attributeOp({264, 128}, mainKey, nullptr);
  EXPECT_FALSE(unboxed<bool>(uf->attributeOp({264, 3}, mainKey, nullptr), Kiv::Builtin<bool>::_fwkType()));
  Ptr<GenericIf> ms = Kiv::KivType::genericIf(tree.moxStatus.ptr(), false);
  // The target's name is the key in this collection, so a null target has nothing to be filed
  // under and the set throws.
  EXPECT_THROW(ms->attributeOp({268, 128}, nullptr, nullptr), Kiv::RangeException);
  Ptr<Environment::Temperature::TempSensorStatus> t2 = new Environment::Temperature::TempSensorStatus("t2");
  ms->attributeOp({268, 128}, nullptr, Kiv::KivType::genericIf(t2.ptr(), false));
  EXPECT_EQ(tree.moxStatus->tempSensorEnvStatus(Kiv::Name("t2")), t2);
}

// A value of one of the model's value types comes back as that type's own handle, through which a
// walker goes on by name: the enumerations' attribute 1 and the reset cause's bits. Its value is the
// entity's, and written back it changes nothing.
TEST(ReflectiveWalk, ValuesOfTheModelsValueTypesComeBackAsTheirOwnHandles) {
  Tree tree;
  // The constant watchdog_ is 2, so on the handle below attribute 3 reads true and attribute 2,
  // soft, reads false.
  tree.moxStatus->resetCauseIs(MoxStatus::ResetCause(MoxStatus::ResetCause::watchdog_));
  struct Case {
    char const* type;
    int id;
    char const* inner;  // a name only the value's own handle knows, with its number
    int innerId;
    char const* text;
  } const cases[] = {
      {"SystemReset", 260, "value", 1, "'soft'"},
      {"DriverConfig", 280, "value", 1, "'pchGpio'"},
      {"MoxStatus", 260, "watchdog", 3, ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    Kiv::PtrInterface* object = tree.byType.at(c.type).ptr();
    for (bool isConst : {false, true}) {
      Ptr<GenericIf> h = Kiv::KivType::genericIf(object, isConst);
      Ptr<GenericIf> v = h->attributeOp({c.id, Op::kGet}, nullptr, nullptr);
      ASSERT_TRUE(v);
      // The handle's type is compared with the value type that the attribute's own description
      // announces, so a description and a get that disagree are caught here.
      EXPECT_EQ(v->type(), h->type()->attribute(c.id)->valueType());
      EXPECT_EQ(v->isConst(), isConst);
      EXPECT_EQ(v->attributeId(c.inner), c.innerId);
      if (*c.text) {
        EXPECT_EQ(v->strRep(), c.text);
      }
    }
  }
  Ptr<GenericIf> status = Kiv::KivType::genericIf(tree.moxStatus.ptr(), false);
  Ptr<GenericIf> cause = status->attributeOp({260, Op::kGet}, nullptr, nullptr);
  EXPECT_TRUE(unboxed<bool>(cause->attributeOp({3, Op::kGet}, nullptr, nullptr), Kiv::Builtin<bool>::_fwkType()));
  EXPECT_FALSE(unboxed<bool>(cause->attributeOp({2, Op::kGet}, nullptr, nullptr), Kiv::Builtin<bool>::_fwkType()));
  uint32_t const changes = tree.moxStatus->kivChangeCount();
  status->attributeOp({260, Op::kSet}, nullptr, cause);
  EXPECT_EQ(tree.moxStatus->kivChangeCount(), changes);
  // The copy is the handle's own: setting a bit on it leaves the entity as it was.
  cause->attributeOp({2, Op::kSet}, nullptr, boolBox(true));
  // The box held 2 and now has soft added, which would make 3. The entity still answering 2 shows
  // that the set on the box went no further.
  EXPECT_EQ(tree.moxStatus->resetCause().value(), MoxStatus::ResetCause::watchdog_);
  Ptr<GenericIf> type = Kiv::KivType::genericIf(tree.byType.at("SystemReset").ptr(), false)
                            ->attributeOp({260, Op::kGet}, nullptr, nullptr);
  // Attribute 1 of an enumeration gives a handle of the same enumeration, so a walker that keeps
  // following it meets the same type again and needs its own reason to stop.
  EXPECT_EQ(type->attributeOp({1, Op::kGet}, nullptr, nullptr)->type(), type->type());
}

// Every entity handle, the neighbouring types' included, unboxes as an entity and answers what
// every entity has, so that a walker treats them all alike.
TEST(ReflectiveWalk, EveryEntityHandleIsAnEntitysHandle) {
  Tree tree;
  Ptr<Hardware::FpgaProgrammerConfig> programmer =
      tree.mox->fpgaProgrammerIs("prog", "progHam", Fru::HamType::plain, nullptr, 0x100, 0x10, "");
  // The sensor's configuration is handed out as const, hence the const_cast to fit the array. The
  // handles made below are const, and nothing is written through them.
  Ptr<Kiv::Entity> const neighbours[] = {
      tree.mox->ledBlock("lb")->ledConfig(),
      Ptr<Kiv::Entity>(const_cast<Environment::Temperature::TempSensorConfig*>(
          tree.mox->tempSensor("ts")->tempSensorEnvConfig().ptr())),
      tree.moxStatus->tempSensorEnvStatus(Kiv::Name("t1")),
      tree.mox->sfpPlusConfig("sfp")->controllerConfig(),
      tree.mox->qsfpPlusConfig("qsfp")->controllerConfig(),
      tree.mox->mboConfig("mbo")->controllerConfig(),
      tree.mox->cfp2Config("cfp2")->controllerConfig(),
      tree.moxStatus->sfpPlusStatus("sfpS")->controllerStatus(),
      tree.moxStatus->qsfpPlusStatus("qs")->controllerStatus(),
      tree.moxStatus->mboStatus("ms")->controllerStatus(),
      tree.moxStatus->cfp2Status("cs")->controllerStatus(),
      programmer,
      tree.moxStatus->fpgaProgrammer("fp"),
      tree.mox->cfp2Config("cfp2")->mdioAhamDesc(),
  };
  std::vector<Ptr<Kiv::Entity>> all(std::begin(neighbours), std::end(neighbours));
  // The tree's own objects join the neighbours. Those that are not entities fail the cast and are
  // left out, because the checks below ask for a name and a full name.
  for (auto const& [name, object] : tree.byType) {
    if (auto* e = dynamic_cast<Kiv::Entity*>(object.ptr())) all.push_back(Ptr<Kiv::Entity>(e));
  }
  for (Ptr<Kiv::Entity> const& e : all) {
    ASSERT_TRUE(e);
    SCOPED_TRACE(e->fwkType()->fullName().str());
    Ptr<GenericIf> h = Kiv::KivType::genericIf(e.ptr(), true);
    ASSERT_TRUE(h);
    // The entity is cast to PtrInterface before it becomes an untyped pointer, since that is the
    // address a handle answers with. A direct cast could give a different address if the base does
    // not lie at the start of the object.
    EXPECT_EQ(h->voidPtrIs(Kiv::Entity::_fwkType()), static_cast<void*>(static_cast<Kiv::PtrInterface*>(e.ptr())));
    EXPECT_EQ(h->voidPtrIs(Kiv::PtrInterface::_fwkType()), h->voidPtrIs(Kiv::Entity::_fwkType()));
    EXPECT_EQ(h->attributeId("name"), 130);
    EXPECT_EQ(unboxed<Kiv::Name>(h->attributeOp({130, Op::kGet}, nullptr, nullptr), Kiv::Name::_fwkType()),
              e->kivName());
    EXPECT_EQ(h->strRep(), e->fullName());
  }
}

TEST(ReflectiveWalk, TheResetCauseBitsAreWrittenInPlaceAndToldAsResetCause) {
  Tree tree;
  // 5 is soft and power. On the status the three bits are attributes 261 to 263, while on the
  // value's own handle they are 2 to 4.
  tree.moxStatus->resetCauseIs(MoxStatus::ResetCause(5));
  struct Told : MoxStatus::Notifiee {
    int resetCause = 0;
    void onResetCause() override { ++resetCause; }
  };
  Ptr<Told> told = new Told();
  told->isRegisteredNotifieeIs(true);
  told->notifierIs(tree.moxStatus);
  Ptr<GenericIf> h = Kiv::KivType::genericIf(tree.moxStatus.ptr(), false);
  uint32_t const changes = tree.moxStatus->kivChangeCount();
  EXPECT_TRUE(unboxed<bool>(h->attributeOp({261, 0}, nullptr, nullptr), Kiv::Builtin<bool>::_fwkType()));
  EXPECT_FALSE(unboxed<bool>(h->attributeOp({262, 0}, nullptr, nullptr), Kiv::Builtin<bool>::_fwkType()));
  h->attributeOp({262, 128}, nullptr, boolBox(false));  // already clear: nothing
  EXPECT_EQ(told->resetCause, 0);
  // Adds watchdog, so 5 becomes 7. The notifiee hears a single change of the whole cause: there is
  // no separate call for one bit.
  h->attributeOp({262, 128}, nullptr, boolBox(true));
  EXPECT_EQ(tree.moxStatus->resetCause().value(), 7u);
  EXPECT_EQ(told->resetCause, 1);
  EXPECT_EQ(tree.moxStatus->kivChangeCount(), changes);  // a bit write counts no change
  EXPECT_EQ(raised([&] { h->attributeOp({263, 128}, nullptr, nullptr); }), "power");
  EXPECT_EQ(raised([&] { h->attributeOp({263, 0}, boolBox(true), nullptr); }), "power");
  told->notifierIs(nullptr);
}

TEST(ReflectiveWalk, ListConstructionChecksEachParameterAndBuildsNothingOnError) {
  struct Case {
    Kiv::KivType const* type;
    std::vector<Ptr<GenericIf>> args;
    char const* text;
  };
  // An output on no HAM, needed only as a well-typed third argument. In its row the null offset
  // must be refused even though the reference after it is good.
  Ptr<Hardware::SetClearGpo> out = new Hardware::SetClearGpo("o", nullptr, 0, 0);
  Ptr<GenericIf> outHandle = Kiv::KivType::genericIf(out.ptr(), false);
  // A missing or null number or name is refused under the parameter's name, and surplus arguments
  // under the short name of the type. The last row differs: the type answers a list with a null
  // handle, so nothing is thrown at all.
  std::vector<Case> const bad = {
      {Config::_fwkType(), {}, "name"},
      {Config::_fwkType(), {nullptr}, "name"},
      {Config::_fwkType(), {nameBox("c"), nameBox("d")}, "Config"},
      {LedBlock::_fwkType(), {nameBox("l"), u32Box(16)}, "ledConfig"},
      {MboConfig::_fwkType(), {nameBox("m"), nullptr, outHandle}, "offset"},
      {MicroblazeConfig::_fwkType(), {nameBox("m"), u32Box(1), u32Box(2), u32Box(3), u32Box(4)}, "MicroblazeConfig"},
      {Cfp2Status::_fwkType(), {nameBox("s"), nameBox("t")}, "Cfp2Status"},
      {MoxConfig::_fwkType(), {nameBox("m")}, "status"},
      {FlashRate::_fwkType(), {nameBox("f"), u32Box(1)}, "<nothing>"},  // no list constructor: no handle
  };
  for (Case const& k : bad) {
    EXPECT_EQ(raised([&] {
                Ptr<GenericIf> l = list(k.args);
                Ptr<GenericIf> h = k.type->genericIf(static_cast<GenericIf const*>(l.ptr()), false);
                // Turns an unwanted success into a text that matches no row. Without it, a type
                // that built an object from bad arguments would look like one that has no list
                // constructor.
                if (h) throw std::runtime_error("built");
              }),
              k.text)
        << k.type->fullName();
  }
  EXPECT_EQ(raised([] { Config::_fwkType()->genericIf(static_cast<GenericIf const*>(u32Box(1).ptr()), false); }),
            "Kiv::GenericIf::List_");
  // The null here is accepted, as the third parameter is a reference. Leaving the element out
  // altogether, as in the ledConfig row above, is refused.
  Ptr<GenericIf> l = list({nameBox("l"), u32Box(16), nullptr});
  Ptr<GenericIf> led = LedBlock::_fwkType()->genericIf(static_cast<GenericIf const*>(l.ptr()), true);
  ASSERT_TRUE(led);
  EXPECT_FALSE(led->isConst());
  // Cast in two steps: the pointer is the object's PtrInterface address, so it must become that
  // type before the cast down to LedBlock.
  auto* made = static_cast<LedBlock*>(static_cast<Kiv::PtrInterface*>(led->voidPtrIs(LedBlock::_fwkType())));
  EXPECT_EQ(made->offset(), 16u);
  EXPECT_EQ(made->ledConfig(), nullptr);
  // An object built from a list through its type hangs under no parent. Creating it through the
  // parent's attribute, as the next test does, is what files it there.
  EXPECT_EQ(made->parent(), nullptr);
  // The list is a temporary that lasts to the end of this statement, long enough for its raw
  // pointer to be read during the call.
  Ptr<GenericIf> m = MboConfig::_fwkType()->genericIf(
      static_cast<GenericIf const*>(list({nameBox("m"), u32Box(4), nullptr}).ptr()), false);
  EXPECT_EQ(static_cast<MboConfig*>(static_cast<Kiv::PtrInterface*>(m->voidPtrIs(MboConfig::_fwkType())))->reset(),
            nullptr);
}

TEST(ReflectiveWalk, ChildrenAreInstantiatedAndDeletedThroughTheirParents) {
  Tree tree;
  Ptr<GenericIf> h = Kiv::KivType::genericIf(tree.mox.ptr(), false);
  // A set on a collection takes the constructor's arguments as a list, without the parent. The
  // same name again throws, even with another offset, instead of replacing the child that is
  // there.
  Ptr<GenericIf> fr = h->attributeOp({265, 128}, nullptr, list({nameBox("new"), u32Box(7)}));
  ASSERT_TRUE(fr);
  EXPECT_EQ(tree.mox->flashRate("new")->offset(), 7u);
  EXPECT_THROW(h->attributeOp({265, 128}, nullptr, list({nameBox("new"), u32Box(8)})), Kiv::NameInUseException);
  EXPECT_EQ(raised([&] { h->attributeOp({265, 128}, nullptr, list({nameBox("x")})); }), "offset");
  EXPECT_EQ(raised([&] {
              h->attributeOp({265, 128}, nullptr, list({nameBox("x"), u32Box(1), u32Box(2)}));
            }),
            "flashRate");
  // Neither refused call, one with an argument missing and one with an argument too many, may
  // leave a child behind.
  EXPECT_EQ(tree.mox->flashRate("x"), nullptr);
  // The delete hands back a handle on the removed child. A second delete of the same key finds
  // nothing and answers null instead of throwing.
  Ptr<GenericIf> removed = h->attributeOp({265, 129}, nameBox("new"), nullptr);
  ASSERT_TRUE(removed);
  EXPECT_EQ(tree.mox->flashRate("new"), nullptr);
  EXPECT_EQ(h->attributeOp({265, 129}, nameBox("new"), nullptr), nullptr);
  // A single child: made from its list, replaced, deleted.
  Ptr<GenericIf> uf = Kiv::KivType::genericIf(tree.mox->userFpgaConfig("uf").ptr(), false);
  EXPECT_EQ(raised([&] { uf->attributeOp({262, 128}, nullptr, list({nameBox("p")})); }), "ctrlRegAddr");
  EXPECT_EQ(raised([&] {
              uf->attributeOp({263, 128}, nullptr, list({nameBox("s"), u32Box(1), u32Box(2)}));
            }),
            "statusBlock");
  // The tree already has a status block at offset 0x20. A single child has no key to collide with,
  // so the new one takes its place, and the offset read back is 0x40.
  uf->attributeOp({263, 128}, nullptr, list({nameBox("s2"), u32Box(0x40)}));
  EXPECT_EQ(tree.mox->userFpgaConfig("uf")->statusBlock()->offset(), 0x40u);
  EXPECT_TRUE(uf->attributeOp({263, 129}, nullptr, nullptr));
  EXPECT_EQ(uf->attributeOp({263, 129}, nullptr, nullptr), nullptr);
  // Cfp2Config's mdioAhamDesc from (name, accelerator, bus, port).
  Ptr<GenericIf> cfp2 = Kiv::KivType::genericIf(tree.mox->cfp2Config("cfp2").ptr(), false);
  Ptr<GenericIf> accel = Kiv::box(Hardware::TolbusAccelId(5), Hardware::TolbusAccelId::_fwkType(), false);
  Ptr<GenericIf> bus = Kiv::box(Hardware::Mdio::BusId(6), Hardware::Mdio::BusId::_fwkType(), false);
  Ptr<GenericIf> port = Kiv::box(Hardware::Mdio::PortAddr(7), Hardware::Mdio::PortAddr::_fwkType(), false);
  // Too few arguments are refused under the name of the first one missing, too many under the name
  // of the child attribute.
  EXPECT_EQ(raised([&] { cfp2->attributeOp({387, 128}, nullptr, list({nameBox("a"), accel, bus})); }), "portAddr");
  EXPECT_EQ(raised([&] {
              cfp2->attributeOp({387, 128}, nullptr, list({nameBox("a"), accel, bus, port, port}));
            }),
            "mdioAhamDesc");
  Ptr<GenericIf> desc = cfp2->attributeOp({387, 128}, nullptr, list({nameBox("a2"), accel, bus, port}));
  ASSERT_TRUE(desc);
  // The tree's descriptor was made with bus 2, so reading 6 shows that it was replaced, not kept.
  EXPECT_EQ(tree.mox->cfp2Config("cfp2")->mdioAhamDesc()->busId(), Hardware::Mdio::BusId(6));
}

TEST(ReflectiveWalk, AHandleFromTextIsFoundThroughTheLiveEntities) {
  Tree tree;
  // The text is the type's short name around the entity's full path: the configuration root, the
  // device, then the child. The constness asked for is taken over, since the handle refers to an
  // object that already exists.
  Ptr<GenericIf> h = FlashRate::_fwkType()->genericIf(Kiv::String8("FlashRate('/config/mox0/fr')"), true);
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->isConst());
  EXPECT_EQ(h->voidPtrIs(FlashRate::_fwkType()), static_cast<Kiv::PtrInterface*>(tree.mox->flashRate("fr").ptr()));
  // Another type's entity, trailing text, an address: the conversion's errors; nothing is made.
  EXPECT_THROW(FlashRate::_fwkType()->genericIf(Kiv::String8("FlashRate('/config/mox0/lb')"), false),
               Kiv::RangeException);
  // The text up to the closing parenthesis is 28 characters long, so counting from 0 the trailing
  // space sits at column 28. Even a single space after the reference is refused.
  EXPECT_EQ(raised([] { FlashRate::_fwkType()->genericIf(Kiv::String8("FlashRate('/config/mox0/fr') "), false); }),
            "junk at column 28 deserializing FlashRate('/config/mox0/fr') ");
  EXPECT_THROW(FlashRate::_fwkType()->genericIf(Kiv::String8("0x5555deadbeef"), false), Kiv::RangeException);
  // A name no live entity has gives a handle on none.
  Ptr<GenericIf> none = FlashRate::_fwkType()->genericIf(Kiv::String8("FlashRate('/config/mox0/gone')"), false);
  // A well-formed path that leads nowhere gives a handle holding null, so callers must check for
  // that. An entity of the wrong type, by contrast, throws.
  EXPECT_EQ(none->voidPtrIs(FlashRate::_fwkType()), nullptr);
  EXPECT_THROW(IrqHamImplPresentReactor::_fwkType()->genericIf(Kiv::String8("IrqHamImplPresentReactor('/x')"), false),
               Kiv::RangeException);
}

TEST(ReflectiveWalk, ProceduresRunAndTheResetIsWritten) {
  Tree tree;
  // A const handle is used on purpose: running a procedure is not among the modifying codes,
  // although doMask below acts on the hardware.
  Ptr<GenericIf> impl = Kiv::KivType::genericIf(tree.byType["InterruptBlockBitImpl"].ptr(), true);
  Ptr<GenericIf> status = impl->attributeOp({261, 0}, list({}), nullptr);  // a const handle invokes too
  ASSERT_TRUE(status);
  EXPECT_EQ(status->type(), Kiv::U1::_fwkType());
  EXPECT_EQ(impl->attributeOp({258, 0}, list({}), nullptr), nullptr);  // doMask
  // The presence reactor: made from (notifier, implementation); a missing one is refused by name,
  // as is one too many, and the reactor in place stays. Null ones are passed on: a new reactor.
  Ptr<GenericIf> changing = Kiv::KivType::genericIf(tree.byType["InterruptBlockBitImpl"].ptr(), false);
  // Kept for comparison. The three refused calls must leave this very reactor in place, and the
  // accepted one with two nulls must put a different one there.
  Ptr<GenericIf> before = changing->attributeOp({392, 0}, nullptr, nullptr);
  ASSERT_TRUE(before);
  EXPECT_EQ(raised([&] { changing->attributeOp({392, 128}, nullptr, list({})); }), "notifier");
  EXPECT_EQ(raised([&] { changing->attributeOp({392, 128}, nullptr, list({nullptr})); }), "irqImpl");
  EXPECT_EQ(raised([&] {
              changing->attributeOp({392, 128}, nullptr, list({nullptr, nullptr, nullptr}));
            }),
            "irqHamImplPresentReactor");
  Ptr<GenericIf> after = changing->attributeOp({392, 0}, nullptr, nullptr);
  EXPECT_EQ(after->voidPtrIs(Kiv::PtrInterface::_fwkType()), before->voidPtrIs(Kiv::PtrInterface::_fwkType()));
  Ptr<GenericIf> fresh = changing->attributeOp({392, 128}, nullptr, list({nullptr, nullptr}));
  EXPECT_NE(fresh->voidPtrIs(Kiv::PtrInterface::_fwkType()), before->voidPtrIs(Kiv::PtrInterface::_fwkType()));
  // A reactor's handle on no reactor refuses instead of reaching through it.
  Ptr<GenericIf> none = IrqHamImplPresentReactor::_fwkType()->genericIf_(nullptr, false);
  EXPECT_EQ(raised([&] { none->attributeOp({264, 0}, nullptr, nullptr); }), "IrqHamImplPresentReactor");
  // The get above refuses on a handle without a reactor, but this procedure just has nothing to do
  // and returns null.
  EXPECT_EQ(none->attributeOp({265, 0}, list({}), nullptr), nullptr);
  // The reset writes its register; without a HAM it writes nothing and says so.
  Ptr<GenericIf> reset = Kiv::KivType::genericIf(tree.byType["SystemReset"].ptr(), false);
  // The value is false, and the register is written all the same: it is the act of setting that
  // triggers the reset. The entry in byType is the soft reset at 0xF00, not the hard one that the
  // tree puts at 0xF04.
  reset->attributeOp({261, 128}, nullptr, boolBox(false));
  uint32_t word = 0;
  tree.regs->read32(0xF00, &word);
  EXPECT_EQ(word, 0xDEAD0000u);
  // Without a HAM there is no register to write, and the set throws instead of returning quietly.
  Ptr<SystemReset> orphan = new SystemReset("orphan", nullptr, 0, SystemReset::ResetType::hard);
  Ptr<GenericIf> o = Kiv::KivType::genericIf(orphan.ptr(), false);
  EXPECT_THROW(o->attributeOp({261, 128}, nullptr, boolBox(true)), Kiv::RangeException);
}

TEST(ReflectiveWalk, ChangesReplayUnderDeferralInAttributeOrder) {
  Tree tree;
  struct Heard : GenericIf::AttributeReactor {
    std::vector<std::string> events;
    void onAttribute(GenericIf&, Kiv::AttributeId id, GenericIf const* key) override {
      // A keyed change is recorded as the number, a colon and the key, as in 262:5, and a keyless
      // one as the bare number, so the expected lists show which of the two was told.
      events.push_back(std::to_string(id) + (key ? ":" + std::string(key->strRep().view()) : ""));
    }
  };
  Ptr<GenericIf> h = Kiv::KivType::genericIf(tree.mox->driverConfig().ptr(), false);
  Ptr<Heard> heard = new Heard();
  h->attributeReactorIs(heard);
  // No deferral is in force yet, so the change is heard before the call returns.
  tree.mox->driverConfig()->interruptMaskIs(5, 50);
  EXPECT_EQ(heard->events, (std::vector<std::string>{"262:5"}));
  heard->events.clear();
  Kiv::ActivityConfig later;
  later.deferringIs(true);
  {
    // Changes made while this object lives are collected in later. The end of the block stops the
    // collecting but tells nothing, which the check after it confirms; deliver does that.
    Kiv::ActivityConfig::Use use(&later);
    tree.mox->driverConfig()->toldmaBlockOffsetIs(9);
    tree.mox->driverConfig()->interruptMaskIs(6, 60);
    tree.mox->driverConfig()->interruptBlockOffsetIs(1, 1);
    tree.mox->driverConfig()->interruptBlockOffsetIs(2, 2);
  }
  EXPECT_TRUE(heard->events.empty());
  // The single offset that changed brings all of 275 to 278, not just itself. Attributes 261 and
  // 263, which this handle also follows, had no change and stay out.
  later.deliver();
  // Every followed attribute in ascending order: two keyed changes of 260 keyless, one of 262 keyed.
  EXPECT_EQ(heard->events, (std::vector<std::string>{"260", "262:6", "275", "276", "277", "278"}));

  // A type below a base follows the base's changes too, once each: a transceiver configuration's
  // inherited reference, an output's inherited activeType.
  Ptr<GenericIf> sfp = Kiv::KivType::genericIf(tree.mox->sfpPlusConfig("sfp").ptr(), false);
  Ptr<Heard> sfpHeard = new Heard();
  sfp->attributeReactorIs(sfpHeard);
  // Two references are cleared, the inherited 259 and the type's own 386, and each must be heard
  // once. A handle that followed the base and the derived type separately could tell the first one
  // twice.
  tree.mox->sfpPlusConfig("sfp")->interruptBlockBitIs(nullptr);
  tree.mox->sfpPlusConfig("sfp")->controllerConfigIs(nullptr);
  EXPECT_EQ(sfpHeard->events, (std::vector<std::string>{"259", "386"}));
  Ptr<GenericIf> out = Kiv::KivType::genericIf(tree.mox->setClearGpo("sc").ptr(), false);
  Ptr<Heard> outHeard = new Heard();
  out->attributeReactorIs(outHeard);
  tree.mox->setClearGpo("sc")->activeTypeIs(Fru::ActiveType::activeLow);
  EXPECT_EQ(outHeard->events, (std::vector<std::string>{std::to_string(Fru::Gpo::kActiveType)}));
}

// Which attributes each handle follows, as the reflection protocol lists them per type (written out
// here, not read from the tables): a replay of everything without keys (-2) tells each of them once,
// in ascending order, each after one redispatch, and nothing else.
TEST(ReflectiveWalk, AFullReplayTellsExactlyTheAttributesEachHandleFollows) {
  Tree tree;
  // 258, 259 and 261 to 289 make 31 attributes.
  std::vector<int> moxConfig = {258, 259};
  for (int id = 261; id <= 289; ++id) moxConfig.push_back(id);  // all but the constructor reference 260
  // Types with an empty list follow nothing, so their replay must be silent. The two presence
  // reactors have no row here.
  struct Case {
    char const* type;
    std::vector<int> followed;
  } const cases[] = {
      {"FlashRate", {259}},
      {"LedBlock", {259, 260}},
      {"MoxTempSensorConfig", {260}},
      {"UserFpgaError", {258}},
      {"UserFpgaStatus", {258, 259}},
      {"ModeControlBlock", {258, 259}},
      {"VoltageRailBlock", {258, 259, 260, 261, 262}},
      {"SystemReset", {}},
      {"InterruptBlockBit", {}},
      {"MicroblazeConfig", {}},
      {"SfpPlusConfig", {259, 260, 386}},
      {"QsfpPlusConfig", {259, 260, 386}},
      {"MboConfig", {259, 260, 387}},
      {"Cfp2Config", {259, 260, 386, 387}},
      {"SfpPlusStatus", {258}},
      {"QsfpPlusStatus", {258}},
      {"MboStatus", {258}},
      {"Cfp2Status", {258}},
      {"DriverConfig", {260, 261, 262, 263, 275, 276, 277, 278}},
      {"ExtResetCauseConfig", {259}},
      {"UserFpgaConfig", {261, 262, 263, 264, 265}},
      {"InterruptBlockBitImpl", {264, 265, 389, 390, 391, 392}},
      {"SetClearGpo", {259}},
      {"RegisterGpo", {259}},
      {"SetClearGpoImpl", {258, 263, 265}},
      {"RegisterGpoImpl", {258, 263, 265}},
      {"UserFpgaStatusBlock", {259}},
      {"UserFpgaProgrammingBlock", {259}},
      {"HwFpgaBogon", {258, 259}},
      {"Config", {258}},
      {"Status", {258}},
      {"MoxStatus", {258, 259, 260, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273}},
      {"MoxConfig", moxConfig},
  };
  struct Heard : GenericIf::AttributeReactor {
    std::vector<int> ids;
    // A keyed change is stored with its number negated. A replay that wrongly carried a key would
    // then differ from the list, as -262 instead of 262.
    void onAttribute(GenericIf&, Kiv::AttributeId id, GenericIf const* key) override { ids.push_back(key ? -id : id); }
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    Ptr<GenericIf> h = Kiv::KivType::genericIf(tree.byType.at(c.type).ptr(), false);
    Ptr<Heard> heard = new Heard();
    h->attributeReactorIs(heard);
    // A fresh one for each type, so that the redispatch count checked below belongs to this handle
    // alone.
    Kiv::ActivityConfig later;
    later.redeliverAll(*h, true);
    later.deliver();
    EXPECT_EQ(heard->ids, c.followed);
    // One redispatch per followed attribute, so DriverConfig needs 8 and SystemReset none. A
    // replay that told the right attributes but took extra turns would fail here.
    EXPECT_EQ(later.sm().redispatches(), c.followed.size());
  }
}

}  // namespace
