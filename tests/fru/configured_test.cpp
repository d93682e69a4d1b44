// The configured output and interrupt bit of the hardware-access layer hold the implementation
// handed to them: a new one is one change (told to the interrupt bit's reactors, only counted for
// the output), the same one again is nothing, and every operation goes to the implementation or,
// with none, raises Kiv::RangeException naming the entity.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <hwmox/platform/fru/Gpo.h>
#include <hwmox/platform/fru/IntCtrl.h>

namespace {

using Calls = std::vector<std::string>;

struct TestGpoImpl : Fru::GpoImpl {
  explicit TestGpoImpl(Calls* calls) : GpoImpl("gpoImpl"), calls(calls) {}
  void doSet() override { calls->push_back("doSet"); }
  void doClear() override { calls->push_back("doClear"); }
  void doRead() override { calls->push_back("doRead"); }
  Calls* calls;
};

struct TestIntCtrlImpl : Fru::IntCtrlImpl {
  explicit TestIntCtrlImpl(Calls* calls) : IntCtrlImpl("intCtrlImpl"), calls(calls) {}
  void doMask() override { calls->push_back("doMask"); }
  void doUnmask() override { calls->push_back("doUnmask"); }
  void doClear() override { calls->push_back("doClear"); }
  bool readStatus() override { return false; }
  void doWait() override { calls->push_back("doWait"); }
  void doOpenFile() override {}
  Calls* calls;
};

// Hears every change of its notifier through the generic hook, and onImpl where there is one.
template <class E>
struct Listener : E::Notifiee {
  void onKivChange(Kiv::AttributeId id, void const*) override { heard.push_back("change " + std::to_string(id)); }
  std::vector<std::string> heard;
};
struct IntCtrlListener : Listener<Fru::IntCtrl> {
  void onImpl() override { heard.push_back("onImpl"); }
};

template <class L, class E>
Kiv::Ptr<L> listenTo(Kiv::Ptr<E> const& e) {
  Kiv::Ptr<L> l = new L;
  l->kivHearsEveryChangeIs(true);
  l->notifierIs(e);
  l->isRegisteredNotifieeIs(true);
  return l;
}

// Hands over an implementation, the same again and none: one change each for the first and the
// last, each told as toldOnce says, and nothing for the second.
template <class E, class L, class I>
void expectHandOver(Kiv::Ptr<E> const& e, Kiv::Ptr<I> const& impl, Calls const& toldOnce) {
  Kiv::Ptr<L> l = listenTo<L>(e);
  uint32_t const changes = e->kivChangeCount();
  e->implIs(impl);
  EXPECT_EQ(e->impl().ptr(), impl.ptr());
  EXPECT_EQ(e->kivChangeCount(), changes + 1);
  EXPECT_EQ(l->heard, toldOnce);
  e->implIs(impl);
  EXPECT_EQ(e->kivChangeCount(), changes + 1);
  EXPECT_EQ(l->heard, toldOnce);
  e->implIs(nullptr);
  EXPECT_FALSE(e->impl());
  EXPECT_EQ(e->kivChangeCount(), changes + 2);
  EXPECT_EQ(l->heard.size(), 2 * toldOnce.size());
}

TEST(Configured, AHandedOverImplementationIsOneChangeToldOrCountedByType) {
  Calls calls;
  {
    SCOPED_TRACE("Fru::Gpo: counted only");
    Kiv::Ptr<Fru::Gpo> g = new Fru::Gpo("g");
    expectHandOver<Fru::Gpo, Listener<Fru::Gpo>>(g, Kiv::Ptr<Fru::GpoImpl>(new TestGpoImpl(&calls)), {});
  }
  {
    SCOPED_TRACE("Fru::IntCtrl: told");
    Kiv::Ptr<Fru::IntCtrl> i = new Fru::IntCtrl("i");
    expectHandOver<Fru::IntCtrl, IntCtrlListener>(i, Kiv::Ptr<Fru::IntCtrlImpl>(new TestIntCtrlImpl(&calls)),
                                                  {"onImpl", "change 260"});
  }
  EXPECT_TRUE(calls.empty());
}

TEST(Configured, OperationsGoToTheImplementationOrRaiseWithoutOne) {
  struct Case {
    char const* name;
    std::function<void(Fru::Gpo&, Fru::IntCtrl&)> op;
    Calls calls;          // made on the implementation
    char const* refusal;  // without one: the exception's text, or null for none
  } const cases[] = {
      {"asserted", [](Fru::Gpo& g, Fru::IntCtrl&) { g.assertedIs(true); }, {"doSet"}, "g: no implementation"},
      {"deasserted", [](Fru::Gpo& g, Fru::IntCtrl&) { g.assertedIs(false); }, {"doClear"}, "g: no implementation"},
      {"masked", [](Fru::Gpo&, Fru::IntCtrl& i) { i.maskedIs(true); }, {"doMask"}, "i: no implementation"},
      {"unmasked", [](Fru::Gpo&, Fru::IntCtrl& i) { i.maskedIs(false); }, {"doUnmask"}, "i: no implementation"},
      {"cleared", [](Fru::Gpo&, Fru::IntCtrl& i) { i.clearedIs(true); }, {"doClear"}, "i: no implementation"},
      {"notCleared", [](Fru::Gpo&, Fru::IntCtrl& i) { i.clearedIs(false); }, {}, nullptr},
      {"doWait", [](Fru::Gpo&, Fru::IntCtrl& i) { i.doWait(); }, {"doWait"}, "i: no implementation"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Calls calls;
    Kiv::Ptr<Fru::Gpo> g = new Fru::Gpo("g");
    Kiv::Ptr<Fru::IntCtrl> i = new Fru::IntCtrl("i");
    if (c.refusal) {
      try {
        c.op(*g, *i);
        ADD_FAILURE() << "no Kiv::RangeException";
      } catch (Kiv::RangeException const& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
      }
    } else {
      c.op(*g, *i);
    }
    g->implIs(new TestGpoImpl(&calls));
    i->implIs(new TestIntCtrlImpl(&calls));
    c.op(*g, *i);
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
