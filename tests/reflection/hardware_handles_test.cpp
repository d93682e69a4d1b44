// The handles of the hardware objects as a generic client meets them: the presence reactors'
// handles, bound only to their own reactors and read from text, and the implementations' handles,
// with their presence reactors made, read and removed by number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <hwmox/platform/kiv/GenericIf.h>
#include <hwmox/reflection/Handles.h>
#include "tests/reflection/Requests.h"

namespace {

using Hardware::Mox::InterruptBlockBit;
using Hardware::Mox::InterruptBlockBitImpl;
using Kiv::GenericIf;
using Kiv::Ptr;
using Op = GenericIf::AttributeOp;

using ReflectTest::list;
using ReflectTest::raised;

// One interrupt bit and one output of each kind on registers in memory, with their
// implementations made (and so their presence reactors).
struct Device {
  Ptr<Fru::HamImpl> regs = Fru::HamImpl::registerFile("regs", 0x1000);
  Ptr<Fru::Ham> bar = new Fru::Ham("bar", Fru::HamType(), nullptr, 0, 0, "");
  Ptr<InterruptBlockBit> irq = new InterruptBlockBit("irq", bar, 0x400, 5, 0);
  Ptr<Hardware::SetClearGpo> sc = new Hardware::SetClearGpo("sc", bar, 0x800, 2);
  Ptr<Hardware::RegisterGpo> rg = new Hardware::RegisterGpo("rg", bar, 0x900, 4);
  Ptr<Hardware::Mox::FlashRate> flashRate = new Hardware::Mox::FlashRate("fr", 0x100);

  Device() {
    bar->hamImplIs(regs);
    irq->doMakeImpl();
    sc->doMakeImpl();
    rg->doMakeImpl();
  }
  InterruptBlockBitImpl& irqImpl() const { return static_cast<InterruptBlockBitImpl&>(*irq->impl()); }
  Hardware::SetClearGpoImpl& scImpl() const { return static_cast<Hardware::SetClearGpoImpl&>(*sc->impl()); }
  Hardware::RegisterGpoImpl& rgImpl() const { return static_cast<Hardware::RegisterGpoImpl&>(*rg->impl()); }
};

// ---- the presence reactors' handles -------------------------------------------------------------

// Bound to anything but its own reactor type, a reactor handle holds none: it answers the type
// error of a handle on nothing and never reads the object as a reactor.
TEST(PresenceReactorHandle, BindsOnlyToAReactorOfItsType) {
  Device d;
  Ptr<IrqHamImplPresentReactor> irqReactor = d.irqImpl().irqHamImplPresentReactor();
  Ptr<GpoHamImplPresentReactor> gpoReactor = d.scImpl().gpoHamImplPresentReactor();
  Ptr<GenericIf> irqHandle = Kiv::KivType::genericIf(irqReactor.ptr(), false);
  Ptr<GenericIf> gpoHandle = Kiv::KivType::genericIf(gpoReactor.ptr(), false);
  struct Case {
    GenericIf* handle;
    Kiv::PtrInterface const* other;
    char const* text;
  } const cases[] = {
      {irqHandle.ptr(), d.flashRate.ptr(), "IrqHamImplPresentReactor"},
      {irqHandle.ptr(), gpoReactor.ptr(), "IrqHamImplPresentReactor"},
      {gpoHandle.ptr(), d.regs.ptr(), "GpoHamImplPresentReactor"},
      {gpoHandle.ptr(), irqReactor.ptr(), "GpoHamImplPresentReactor"},
  };
  for (Case const& c : cases) {
    auto& h = static_cast<Kiv::GenericIfPtrInterface&>(*c.handle);
    h.notifierIs(Ptr<Kiv::PtrInterface const>(c.other));
    EXPECT_EQ(h.kivObject(), nullptr) << c.text;
    EXPECT_EQ(raised([&] { h.attributeOp({264, Op::kGet}, nullptr, nullptr); }), c.text);
    EXPECT_EQ(h.attributeOp({265, Op::kGet}, list({}), nullptr), nullptr) << "nothing to copy";
  }
  // Its own reactor binds again.
  static_cast<Kiv::GenericIfPtrInterface&>(*irqHandle).notifierIs(irqReactor);
  EXPECT_EQ(static_cast<IrqHamImplPresentReactor::GenericIf_&>(*irqHandle).obj(), irqReactor.ptr());
  EXPECT_EQ(irqHandle->attributeOp({264, Op::kGet}, nullptr, nullptr)->voidPtrIs(Fru::IntCtrlImpl::_fwkType()),
            static_cast<Kiv::PtrInterface*>(&d.irqImpl()));
}

// A reactor is never found by a name: its type object reads the null reference as a handle on no
// reactor, with the constness asked, and any other text as the conversion error. An empty text is
// no reference, for an entity type too.
TEST(PresenceReactorHandle, FromTextOnlyTheNullReferenceReads) {
  Device d;
  Kiv::KivType const* irq = IrqHamImplPresentReactor::_fwkType();
  Kiv::KivType const* gpo = GpoHamImplPresentReactor::_fwkType();
  for (Kiv::KivType const* t : {irq, gpo}) {
    std::string const type(t->shortName());
    for (std::string text : {type + "(null)", "  " + type + "(null)"}) {
      for (bool isConst : {false, true}) {
        Ptr<GenericIf> h = t->genericIf(Kiv::String8(text), isConst);
        ASSERT_TRUE(h) << text;
        EXPECT_EQ(h->type(), t);
        EXPECT_EQ(h->isConst(), isConst);
        EXPECT_EQ(static_cast<Kiv::GenericIfPtrInterface&>(*h).kivObject(), nullptr);
        EXPECT_EQ(raised([&] { h->attributeOp({263, Op::kGet}, nullptr, nullptr); }), type);
      }
    }
  }
  struct Case {
    Kiv::KivType const* type;
    char const* text;
    char const* error;
  } const cases[] = {
      {irq, "IrqHamImplPresentReactor('/regs')",
       "cannot convert IrqHamImplPresentReactor('/regs') to IrqHamImplPresentReactor"},
      {gpo, "GpoHamImplPresentReactor('/bar')",
       "cannot convert GpoHamImplPresentReactor('/bar') to GpoHamImplPresentReactor"},
      {irq, "IrqHamImplPresentReactor(null",
       "cannot convert IrqHamImplPresentReactor(null to IrqHamImplPresentReactor"},
      {irq, "(null)", "cannot convert (null) to IrqHamImplPresentReactor"},
      {gpo, "GpoHamImplPresentReactor(null) x", "junk at column 30 deserializing GpoHamImplPresentReactor(null) x"},
      {gpo, "", "cannot convert  to GpoHamImplPresentReactor"},
      {Hardware::Mox::FlashRate::_fwkType(), "", "cannot convert  to Hardware::Mox::FlashRate"},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(raised([&] { c.type->genericIf(Kiv::String8(c.text), false); }), c.error) << c.text;
  }
}

// ---- the implementations' handles ----------------------------------------------------------------

bool boolOf(Ptr<GenericIf> const& h) { return *static_cast<bool*>(h->voidPtrIs(Kiv::Builtin<bool>::_fwkType())); }

// What an output implementation inherits is reached by the numbers of Fru::GpoImpl, by name and by
// number alike: the state doRead leaves in lastReadState, the presence its reactor copies.
TEST(ImplementationHandle, TheInheritedStateIsReadByTheBasesNumbers) {
  Device d;
  d.regs->kivWrite32(0x800 + 0x10, 1u << 2);  // the set/clear output's bit, as its clear register reads
  d.regs->kivWrite32(0x900, 1u << 4);         // the register output's bit
  d.regs->hardwarePresentIs(true);
  for (Fru::GpoImpl* impl : {static_cast<Fru::GpoImpl*>(&d.scImpl()), static_cast<Fru::GpoImpl*>(&d.rgImpl())}) {
    Ptr<GenericIf> h = Kiv::KivType::genericIf(impl, false);
    SCOPED_TRACE(std::string(h->type()->shortName()));
    EXPECT_EQ(h->attributeId("lastReadState"), 263);
    EXPECT_EQ(h->attributeId("hardwarePresent"), 265);
    EXPECT_EQ(h->attributeId("doRead"), 264);
    EXPECT_FALSE(boolOf(h->attributeOp({263, Op::kGet}, nullptr, nullptr)));
    EXPECT_EQ(h->attributeOp({264, Op::kGet}, list({}), nullptr), nullptr);
    EXPECT_TRUE(boolOf(h->attributeOp({263, Op::kGet}, nullptr, nullptr)));
    EXPECT_TRUE(boolOf(h->attributeOp({265, Op::kGet}, nullptr, nullptr)));
  }
}

struct Heard : GenericIf::AttributeReactor {
  std::vector<int> ids;
  void onAttribute(GenericIf&, Kiv::AttributeId id, GenericIf const*) override { ids.push_back(id); }
};

// An interrupt-bit implementation tells its handle of its presence reactor going and coming, made
// directly or through the handle; an output implementation's reactor changes without telling.
TEST(ImplementationHandle, ThePresenceReactorIsFollowedWhereItsOwnerTellsOfIt) {
  Device d;
  Ptr<GenericIf> irq = Kiv::KivType::genericIf(&d.irqImpl(), false);
  Ptr<GenericIf> sc = Kiv::KivType::genericIf(&d.scImpl(), false);
  Ptr<Heard> irqHeard = new Heard();
  Ptr<Heard> scHeard = new Heard();
  irq->attributeReactorIs(irqHeard);
  sc->attributeReactorIs(scHeard);
  d.irqImpl().irqHamImplPresentReactorDel();
  EXPECT_EQ(irqHeard->ids, std::vector<int>{392});
  Ptr<GenericIf> regs = Kiv::KivType::genericIf(d.regs.ptr(), false);
  Ptr<GenericIf> made = irq->attributeOp({392, Op::kSet}, nullptr, list({regs, irq}));
  ASSERT_TRUE(made);
  EXPECT_EQ(irqHeard->ids, (std::vector<int>{392, 392}));
  EXPECT_EQ(irq->attributeOp({392, Op::kDelete}, nullptr, nullptr)->type(), IrqHamImplPresentReactor::_fwkType());
  EXPECT_EQ(irqHeard->ids, (std::vector<int>{392, 392, 392}));
  d.scImpl().gpoHamImplPresentReactorDel();
  sc->attributeOp({390, Op::kSet}, nullptr, list({regs, sc}));
  d.scImpl().bitIs(7);
  EXPECT_TRUE(scHeard->ids.empty());
}

// The implementation a configured bit or output hands over is told to the hardware-access layer's
// own reactors only: a handle on the bit or the output hears nothing of it.
TEST(ImplementationHandle, AnImplementationHandedOverIsToldToNoHandle) {
  Device d;
  for (Kiv::Entity* configured : {static_cast<Kiv::Entity*>(d.irq.ptr()), static_cast<Kiv::Entity*>(d.sc.ptr()),
                                  static_cast<Kiv::Entity*>(d.rg.ptr())}) {
    Ptr<GenericIf> h = Kiv::KivType::genericIf(configured, false);
    SCOPED_TRACE(std::string(h->type()->shortName()));
    Ptr<Heard> heard = new Heard();
    h->attributeReactorIs(heard);
    uint32_t const changes = configured->kivChangeCount();
    EXPECT_EQ(h->attributeOp({h->attributeId("doMakeImpl"), Op::kGet}, list({}), nullptr), nullptr);
    EXPECT_NE(configured->kivChangeCount(), changes) << "a new implementation was handed over";
    EXPECT_TRUE(heard->ids.empty());
  }
}

// A null element of the presence reactor's argument list stands for a null pointer and is passed
// on: with both null the owner holds a new reactor that watches nothing and informs nobody, which
// copies nothing when asked to.
TEST(ImplementationHandle, APresenceReactorFromTwoNullArgumentsWatchesAndInformsNothing) {
  Device d;
  d.regs->hardwarePresentIs(true);
  struct Case {
    Fru::GpoImpl* gpo;
    InterruptBlockBitImpl* irq;
    Kiv::AttributeId id;
  } const cases[] = {{nullptr, &d.irqImpl(), 392}, {&d.scImpl(), nullptr, 390}, {&d.rgImpl(), nullptr, 388}};
  for (Case const& c : cases) {
    Kiv::Entity* impl = c.gpo ? static_cast<Kiv::Entity*>(c.gpo) : static_cast<Kiv::Entity*>(c.irq);
    Ptr<GenericIf> h = Kiv::KivType::genericIf(impl, false);
    SCOPED_TRACE(std::string(h->type()->shortName()));
    auto present = [&] { return c.gpo ? c.gpo->hardwarePresent() : c.irq->hardwarePresent(); };
    EXPECT_TRUE(present());  // copied by the reactor doMakeImpl made
    Ptr<GenericIf> made = h->attributeOp({c.id, Op::kSet}, nullptr, list({nullptr, nullptr}));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->attributeOp({263, Op::kGet}, nullptr, nullptr), nullptr);
    EXPECT_EQ(made->attributeOp({264, Op::kGet}, nullptr, nullptr), nullptr);
    Ptr<GenericIf> held = h->attributeOp({c.id, Op::kGet}, nullptr, nullptr);
    EXPECT_EQ(static_cast<Kiv::GenericIfPtrInterface&>(*held).kivObject(),
              static_cast<Kiv::GenericIfPtrInterface&>(*made).kivObject());
    EXPECT_EQ(made->attributeOp({265, Op::kGet}, list({}), nullptr), nullptr);
    d.regs->hardwarePresentIs(false);
    EXPECT_TRUE(present()) << "no reactor informs the implementation any more";
    d.regs->hardwarePresentIs(true);
  }
}

}  // namespace
