// The handle engine on a small entity type described by hand (the library's types get theirs from
// their tables): the order of checks, boxing, the adapter's place and life, deferred replay in
// attribute order, and walks that survive removals.
#include <hwmox/platform/kiv/Handle.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <hwmox/platform/kiv/Pattern.h>
#include <hwmox/platform/kiv/Table.h>

namespace {

using Kiv::GenericIf;
using Kiv::Ptr;

class Gadget : public Kiv::Entity {
 public:
  static constexpr Kiv::AttributeId kSize = 258, kLevel = 259, kTarget = 260, kSlots = 261;
  class NotifieeConst : public Kiv::NotifieeConstOf<Gadget> {
   public:
    virtual void onLevel() {}
    virtual void onTarget() {}
    virtual void onSlots(uint32_t) {}
  };
  class Notifiee : public Kiv::NotifieeOf<Gadget, NotifieeConst> {};
  class KivSlots : public Kiv::MapMember<uint32_t, uint32_t> {
    using MapMember::MapMember;
  };

  Gadget(Kiv::Name const& n, uint32_t size) : Entity(n), size_(size) {}
  uint32_t size() const { return kivAccessCountInc(), size_; }
  double level() const { return kivAccessCountInc(), level_; }
  void levelIs(double v) { Kiv::setAttribute<&NotifieeConst::onLevel>(*this, level_, v, kLevel); }
  Ptr<Gadget> target() const { return kivAccessCountInc(), target_; }
  void targetIs(Ptr<Gadget> const& v) { Kiv::setAttribute<&NotifieeConst::onTarget>(*this, target_, v, kTarget); }
  uint32_t slots(uint32_t k) const { return slots_.get(*this, k); }
  void slotsIs(uint32_t k, uint32_t v) { slots_.set(*this, k, v); }
  uint32_t slotsDel(uint32_t k) { return slots_.del(*this, k); }
  auto const& slotsMap() const { return slots_.map(); }
  static constexpr auto kivDescription() {
    return Kiv::describe<Gadget>("Test::Gadget", &Kiv::Entity::_fwkType, Kiv::ctorParam<&Gadget::size>(kSize, "size"),
                                 Kiv::settable<&Gadget::level, &Gadget::levelIs>(kLevel, "level"),
                                 Kiv::settable<&Gadget::target, &Gadget::targetIs>(kTarget, "target"),
                                 Kiv::map<&Gadget::slots_>(kSlots, "slots"));
  }

  static Kiv::KivType const* _fwkType();
  Kiv::KivType const* fwkType() const override { return _fwkType(); }

 private:
  uint32_t const size_;
  double level_ = 0;
  Ptr<Gadget> target_;
  Kiv::ValueMap<Gadget, KivSlots, kSlots, Kiv::keyed<uint32_t>(&NotifieeConst::onSlots)> slots_;
};

using SlotsMap = std::remove_cvref_t<decltype(std::declval<Gadget const&>().slotsMap())>;
Kiv::KivType const* u32() { return Kiv::Builtin<unsigned int>::_fwkType(); }
Kiv::KivType const* dbl() { return Kiv::Builtin<double>::_fwkType(); }

Kiv::Reflect::TypeDesc const& gadgetDesc() {
  static Kiv::Reflect::TypeDesc const d(Kiv::tableOf<Gadget>(), {},
                                        {&Gadget::_fwkType, &Kiv::Entity::_fwkType, &Kiv::PtrInterface::_fwkType});
  return d;
}

class GadgetHandle : public Kiv::Reflect::Handle<Gadget, GadgetHandle> {
 public:
  GadgetHandle(Ptr<Gadget> const& e, bool isConst) : Handle(gadgetDesc(), e, isConst) {}
};

// Its type object hands out its handles, as the library's type objects do.
class GadgetType : public Kiv::KivType {
 public:
  using KivType::KivType;
  Ptr<GenericIf> genericIf_(Kiv::PtrInterface* object, bool isConst) const override {
    return GadgetHandle::make(object, isConst);
  }
  using KivType::genericIf;
};

Kiv::KivType const* Gadget::_fwkType() {
  static Kiv::KivType const* const t = new GadgetType("Test::Gadget",
                                                      {{kSize, "size", Kiv::AttrKind::kConstructor},
                                                       {kLevel, "level", Kiv::AttrKind::kSettable},
                                                       {kTarget, "target", Kiv::AttrKind::kSettable},
                                                       {kSlots, "slots", Kiv::AttrKind::kValueMap}},
                                                      Kiv::Entity::_fwkType());
  return t;
}

Ptr<GenericIf> handleOn(Ptr<Gadget> const& e, bool isConst = false) { return GadgetHandle::make(e.ptr(), isConst); }
Ptr<GenericIf> u32Box(uint32_t v) { return Kiv::box(v, u32(), false); }
Ptr<GenericIf> dblBox(double v) { return Kiv::box(v, dbl(), false); }
template <class T>
T unboxed(Ptr<GenericIf> const& h, Kiv::KivType const* t) {
  return *static_cast<T*>(h->voidPtrIs(t));
}

std::string raised(std::function<void()> const& f) {
  try {
    f();
  } catch (std::exception const& e) {
    return e.what();
  }
  return "<nothing>";
}

// Records what a handle's own reactors hear.
struct Heard : GenericIf::AttributeReactor {
  std::vector<std::string> events;
  void onAttribute(GenericIf&, Kiv::AttributeId id, GenericIf const* key) override {
    events.push_back(std::to_string(id) + (key ? ":" + std::string(key->strRep().view()) : ""));
  }
};

TEST(HandleEngine, ChecksInOrderAndChangesNothingWhenItRefuses) {
  Ptr<Gadget> e = new Gadget("e", 7);
  Ptr<GenericIf> h = handleOn(e);
  Ptr<GenericIf> c = handleOn(e, true);
  struct Case {
    GenericIf* handle;
    GenericIf::AttributeOp op;
    Ptr<GenericIf const> key;
    Ptr<GenericIf> value;
    char const* text;
  } const cases[] = {
      {c.ptr(), {Gadget::kLevel, 128}, nullptr, dblBox(1), "attempting to modify a const instance"},
      {c.ptr(), {999, 129}, nullptr, nullptr, "attempting to modify a const instance"},  // before the id
      {h.ptr(), {Gadget::kLevel, 0}, u32Box(1), nullptr, "level"},                       // key first ...
      {h.ptr(), {Gadget::kLevel, 1}, u32Box(1), nullptr, "level"},                       // ... then the code
      {h.ptr(), {Gadget::kSize, 128}, nullptr, u32Box(1), "size"},
      {h.ptr(), {Gadget::kLevel, 128}, nullptr, nullptr, "level"},  // a value needs one
      {h.ptr(), {Gadget::kLevel, 128}, nullptr, u32Box(1), "U32"},  // of its own type
      {h.ptr(), {Gadget::kSlots, 0}, nullptr, nullptr, "kiv_index"},
      {h.ptr(), {Gadget::kSlots, 128}, u32Box(1), nullptr, "slots"},
      {h.ptr(), {Gadget::kSlots, 100}, nullptr, nullptr, "slots"},
      {h.ptr(), {Gadget::kTarget, 128}, nullptr, u32Box(1), "U32"},
  };
  for (Case const& k : cases) {
    EXPECT_EQ(raised([&] { k.handle->attributeOp(k.op, k.key, k.value); }), k.text)
        << k.op.attributeId << "/" << k.op.opId;
  }
  EXPECT_EQ(e->kivChangeCount(), 0u);
  EXPECT_EQ(e->slotsMap().size(), 0u);
}

TEST(HandleEngine, GetsCountOneAccessAndWritesGoThroughTheMutators) {
  Ptr<Gadget> e = new Gadget("e", 7);
  Ptr<GenericIf> h = handleOn(e);
  uint32_t const before = e->kivAccessCount();
  EXPECT_EQ(unboxed<uint32_t>(h->attributeOp({Gadget::kSize, 0}, nullptr, nullptr), u32()), 7u);
  EXPECT_EQ(e->kivAccessCount(), before + 1);
  h->attributeOp({Gadget::kLevel, 128}, nullptr, dblBox(0.5));
  EXPECT_EQ(e->level(), 0.5);
  EXPECT_EQ(e->kivChangeCount(), 1u);
  h->attributeOp({Gadget::kLevel, 128}, nullptr, dblBox(0.5));  // equal: nothing
  EXPECT_EQ(e->kivChangeCount(), 1u);

  Ptr<Gadget> other = new Gadget("other", 1);
  h->attributeOp({Gadget::kTarget, 128}, nullptr, handleOn(other));
  EXPECT_EQ(e->target(), other);
  Ptr<GenericIf> got = h->attributeOp({Gadget::kTarget, 0}, nullptr, nullptr);
  EXPECT_EQ(got->voidPtrIs(Gadget::_fwkType()), static_cast<Kiv::PtrInterface*>(other.ptr()));
  h->attributeOp({Gadget::kTarget, 128}, nullptr, nullptr);  // null clears a reference
  EXPECT_EQ(e->target(), nullptr);
  EXPECT_EQ(h->attributeOp({Gadget::kTarget, 0}, nullptr, nullptr), nullptr);

  h->attributeOp({Gadget::kSlots, 128}, u32Box(3), u32Box(30));
  EXPECT_EQ(e->slots(3), 30u);
  EXPECT_EQ(unboxed<uint32_t>(h->attributeOp({Gadget::kSlots, 1}, u32Box(99), nullptr), u32()), 1u);  // key ignored
  EXPECT_TRUE(unboxed<bool>(h->attributeOp({Gadget::kSlots, 3}, u32Box(3), nullptr), Kiv::Builtin<bool>::_fwkType()));
  EXPECT_EQ(unboxed<uint32_t>(h->attributeOp({Gadget::kSlots, 129}, u32Box(3), nullptr), u32()), 30u);
  EXPECT_EQ(unboxed<uint32_t>(h->attributeOp({Gadget::kSlots, 0}, u32Box(3), nullptr), u32()), 0u);
  // Ids the type does not own go to the runtime's entity base.
  EXPECT_EQ(unboxed<Kiv::Name>(h->attributeOp({130, 0}, nullptr, nullptr), Kiv::Name::_fwkType()), Kiv::Name("e"));
  EXPECT_EQ(h->attributeId("level"), Gadget::kLevel);
  EXPECT_EQ(h->attributeId("name"), 130);
  // What a const handle returns is const.
  EXPECT_TRUE(handleOn(e, true)->attributeOp({Gadget::kSize, 0}, nullptr, nullptr)->isConst());
}

TEST(HandleEngine, TheAdapterSitsAtTheTailAsAWeakReferenceAndGoesWithItsHandle) {
  Ptr<Gadget> e = new Gadget("e", 7);
  Ptr<Gadget::Notifiee> first = new Gadget::Notifiee();
  first->isRegisteredNotifieeIs(true);
  first->notifierIs(e);
  uint32_t const refs = e->references();
  Ptr<GenericIf> h = handleOn(e);
  EXPECT_EQ(e->references(), refs + 1);  // the handle counts, the adapter does not
  EXPECT_EQ(e->kivNotifieeCount(), 2u);
  EXPECT_EQ(e->kivNotifiees().head, first.ptr());
  EXPECT_FALSE(h->isRegisteredNotifiee());
  Ptr<GenericIf> copy = h->clone();
  EXPECT_EQ(e->kivNotifieeCount(), 3u);
  h = nullptr;
  EXPECT_EQ(e->kivNotifieeCount(), 2u);
  copy = nullptr;
  EXPECT_EQ(e->kivNotifieeCount(), 1u);
  EXPECT_EQ(e->references(), refs);
  // Only the handle keeps an entity alive.
  Gadget* raw;
  {
    Ptr<Gadget> lone = new Gadget("lone", 1);
    raw = lone.ptr();
    h = handleOn(lone);
  }
  EXPECT_EQ(raw->references(), 1u);
  h = nullptr;
}

TEST(HandleEngine, DeactivationTakesTheAdapterOffAndReactivationPutsItBackAtTheTail) {
  Ptr<Gadget> e = new Gadget("e", 7);
  Ptr<GenericIf> h = handleOn(e);
  Ptr<Heard> heard = new Heard();
  h->attributeReactorIs(heard);
  h->hasNotificationActiveIs(false);
  EXPECT_EQ(e->kivNotifieeCount(), 0u);
  e->levelIs(1);
  Ptr<Gadget::Notifiee> later = new Gadget::Notifiee();
  later->isRegisteredNotifieeIs(true);
  later->notifierIs(e);
  h->hasNotificationActiveIs(true);
  EXPECT_EQ(e->kivNotifiees().head, later.ptr());
  e->levelIs(2);
  EXPECT_EQ(heard->events, (std::vector<std::string>{"259"}));
  // Marked for deletion: off; unmarked: the adapter is back, the handle's own flag stays clear.
  h->kivDoZombieReactors(true);
  EXPECT_EQ(e->kivNotifieeCount(), 1u);
  h->kivDoZombieReactors(false);
  EXPECT_EQ(e->kivNotifieeCount(), 2u);
  EXPECT_FALSE(h->notificationActive());
  // notifierIs(null): the handle holds nothing and its adapter leaves the list.
  static_cast<Kiv::GenericIfPtrInterface*>(h.ptr())->notifierIs(nullptr);
  EXPECT_EQ(e->kivNotifieeCount(), 1u);
  EXPECT_EQ(raised([&] { h->attributeOp({Gadget::kSize, 0}, nullptr, nullptr); }), "Gadget");
}

TEST(HandleEngine, ChangesReachTheHandlesReactorsWithTheirKeys) {
  Ptr<Gadget> e = new Gadget("e", 7);
  Ptr<GenericIf> h = handleOn(e);
  Ptr<Heard> heard = new Heard();
  h->attributeReactorIs(heard);
  e->levelIs(1);
  e->slotsIs(4, 40);
  e->slotsDel(4);
  e->targetIs(e);
  e->targetIs(nullptr);
  EXPECT_EQ(heard->events, (std::vector<std::string>{"259", "261:4", "261:4", "260", "260"}));
}

TEST(HandleEngine, DeferredChangesReplayInAttributeOrderAndSeveralKeyedOnesWithoutAKey) {
  Ptr<Gadget> e = new Gadget("e", 7);
  Ptr<GenericIf> h = handleOn(e);
  Ptr<Heard> heard = new Heard();
  h->attributeReactorIs(heard);
  Kiv::ActivityConfig later;
  later.deferringIs(true);
  {
    Kiv::ActivityConfig::Use use(&later);
    e->slotsIs(1, 10);
    e->levelIs(1);
  }
  EXPECT_TRUE(heard->events.empty());
  EXPECT_EQ(h->kivPendingAttr(), -1);
  later.deliver();
  // Two attributes pending: every one is replayed in ascending order (the plain ones through their
  // handlers, told again as the runtime now lets them through); one keyed change keeps its key.
  EXPECT_EQ(heard->events, (std::vector<std::string>{"259", "260", "261:1"}));
  EXPECT_EQ(later.sm().redispatches(), 3u);

  heard->events.clear();
  {
    Kiv::ActivityConfig::Use use(&later);
    e->slotsIs(1, 11);
    e->slotsIs(2, 20);
  }
  EXPECT_EQ(h->kivPendingAttr(), Gadget::kSlots);
  later.deliver();
  EXPECT_EQ(heard->events, (std::vector<std::string>{"261"}));  // two: told once, keyless

  heard->events.clear();
  {
    Kiv::ActivityConfig::Use use(&later);
    e->slotsIs(3, 30);
  }
  later.redeliverAll(*h, true);  // -2: collections keyless whatever their counter
  later.deliver();
  EXPECT_EQ(heard->events, (std::vector<std::string>{"259", "260", "261"}));
}

// A handle class of its own that overrides actsm(), noting each ask among what its reactors hear.
class AskingHandle : public GadgetHandle {
 public:
  using GadgetHandle::GadgetHandle;
  Heard* heard = nullptr;
  Kiv::ActivitySm* actsm() override {
    if (heard) heard->events.push_back("sm");
    return GadgetHandle::actsm();
  }
};

TEST(HandleEngine, EachDeliveryAsksForTheStateMachineBeforeTheReactorsHear) {
  Ptr<Gadget> e = new Gadget("e", 7);
  Ptr<AskingHandle> h = new AskingHandle(e, false);
  h->hasNotificationActiveIs(true);
  Ptr<Heard> heard = new Heard();
  h->attributeReactorIs(heard);
  h->heard = heard.ptr();
  e->levelIs(1);
  e->slotsIs(4, 40);
  EXPECT_EQ(heard->events, (std::vector<std::string>{"sm", "259", "sm", "261:4"}));

  // A change taken over asks nothing; its replay asks once for itself, then once per delivery.
  heard->events.clear();
  Kiv::ActivityConfig later;
  later.deferringIs(true);
  {
    Kiv::ActivityConfig::Use use(&later);
    e->levelIs(2);
  }
  EXPECT_TRUE(heard->events.empty());
  later.deliver();
  EXPECT_EQ(heard->events, (std::vector<std::string>{"sm", "sm", "259"}));
}

TEST(HandleEngine, AWalkSurvivesTheRemovalOfItsMemberAndOutlivesARebinding) {
  Ptr<Gadget> e = new Gadget("e", 7);
  for (uint32_t k : {1u, 2u, 3u}) e->slotsIs(k, k * 10);
  Ptr<GenericIf> h = handleOn(e, true);
  std::vector<uint32_t> keys;
  auto keyOf = [](GenericIf::AttributeIteratorConst const& it) {
    return *static_cast<uint32_t*>(it.key()->voidPtrIs(u32()));
  };
  GenericIf::AttributeIteratorConst it = h->attributeIteratorConst(Gadget::kSlots);
  ASSERT_TRUE(it.nonNull());
  EXPECT_TRUE(it.key()->isConst());
  EXPECT_TRUE(it.obj()->isConst());
  keys.push_back(keyOf(it));
  e->slotsDel(keyOf(it));  // the current member goes
  it.inc();
  keys.push_back(keyOf(it));
  // Rebinding the handle does not pull the collection from under the walk.
  Gadget* raw = e.ptr();
  static_cast<Kiv::GenericIfPtrInterface*>(h.ptr())->notifierIs(nullptr);
  e = nullptr;
  EXPECT_EQ(raw->references(), 1u);  // held by the walk alone
  it.inc();
  keys.push_back(keyOf(it));
  it.inc();
  EXPECT_FALSE(it.nonNull());
  it.inc();  // at its end a step does nothing
  EXPECT_FALSE(it.nonNull());
  EXPECT_EQ(keys, (std::vector<uint32_t>{2, 1, 3}));
  // From a key; from an absent key; on a handle of nothing.
  Ptr<Gadget> f = new Gadget("f", 1);
  for (uint32_t k : {1u, 2u, 3u}) f->slotsIs(k, k);
  Ptr<GenericIf> hf = handleOn(f);
  GenericIf::AttributeIteratorConst at = hf->attributeIteratorKeyConst(Gadget::kSlots, u32Box(1));
  EXPECT_EQ(keyOf(at), 1u);
  EXPECT_FALSE(hf->attributeIteratorKeyConst(Gadget::kSlots, u32Box(9)).nonNull());
  EXPECT_EQ(raised([&] { hf->attributeIteratorKeyConst(Gadget::kSlots, nullptr); }), "kiv_index");
  Ptr<GenericIf> none = handleOn(nullptr);
  EXPECT_FALSE(none->attributeIteratorConst(Gadget::kSlots).nonNull());
  EXPECT_EQ(none->attributeIteratorConst(Gadget::kSlots).obj(), nullptr);
}

TEST(HandleEngine, ArgumentListsAreReadFrontToBackWithTheirParametersTexts) {
  using Kiv::Reflect::Param;
  Param const params[] = {{"name", &Kiv::Name::_fwkType}, {"offset", &u32}, {"target", &Gadget::_fwkType, true}};
  Ptr<Gadget> t = new Gadget("t", 1);
  Ptr<GenericIf> name = Kiv::box(Kiv::Name("n"), Kiv::Name::_fwkType(), true);
  auto read = [&](std::vector<Ptr<GenericIf>> const& items) {
    GenericIf::List list;
    for (Ptr<GenericIf> const& i : items) list.push(i);
    return Kiv::Reflect::readArguments(list, params, "Gadget");
  };
  struct Case {
    std::vector<Ptr<GenericIf>> items;
    char const* text;
  };
  std::vector<Case> const bad = {
      {{}, "name"},
      {{nullptr}, "name"},
      {{name}, "offset"},
      {{name, nullptr}, "offset"},
      {{name, u32Box(4)}, "target"},
      {{name, dblBox(4)}, "double"},
      {{name, u32Box(4), u32Box(1)}, "U32"},
      {{name, u32Box(4), nullptr, nullptr}, "Gadget"},
  };
  for (Case const& k : bad) EXPECT_EQ(raised([&] { read(k.items); }), k.text);
  GenericIf::List const list({name, u32Box(4), handleOn(t)});
  Kiv::Reflect::Arguments const a = Kiv::Reflect::readArguments(list, params, "Gadget");
  EXPECT_EQ(a.value<Kiv::Name>(0), Kiv::Name("n"));
  EXPECT_EQ(a.value<uint32_t>(1), 4u);
  EXPECT_EQ(a.reference<Gadget>(2), t);
  GenericIf::List const noTarget({name, u32Box(4), nullptr});
  EXPECT_EQ(Kiv::Reflect::readArguments(noTarget, params, "Gadget").reference<Gadget>(2), nullptr);
}

}  // namespace
