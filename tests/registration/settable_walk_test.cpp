// One walk over every settable attribute of every type of the three sources, through the tables'
// hooks: an entity of the type is made from a record its table describes, and each attribute is
// set to a value that differs from the current one (one change, told once, read back), then to the
// same value again (nothing counted, nobody told).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <hwmox/registration/Tables.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Kiv::AttrRow;
using Kiv::TypeTable;

// The record of a new entity of table t: its name and the empty value of each constructor
// argument, references null.
Bytes recordOf(TypeTable const& t, char const* name) {
  Bytes b;
  Kiv::NboAttrLog::Encoder out(b);
  out.string(name);
  for (std::size_t i = 1; i < t.ctorArgs.size(); ++i) {
    Kiv::CtorArg const& a = t.ctorArgs[i];
    if (!a.codec) {
      out.entityId(0);
      continue;
    }
    Kiv::ValueSlot v(*a.codec);
    a.codec->encode(out, v.get());
  }
  return b;
}

// An entity of the given type: made from its record when its type object can do so, otherwise by
// the outside type's own constructor.
Kiv::Ptr<Kiv::Entity> entityOf(Kiv::KivType const* type, char const* name) {
  static std::map<std::string, std::function<Kiv::Ptr<Kiv::Entity>(char const*)>> const outside = {
      {"Hardware::Led::LedConfig",
       [](char const* n) { return Kiv::Ptr<Kiv::Entity>(new Hardware::Led::LedConfig(n)); }},
#define CONTROLLER(T)                                                                           \
  {                                                                                             \
    "Hardware::XcvrController::" #T,                                                            \
        [](char const* n) { return Kiv::Ptr<Kiv::Entity>(new Hardware::XcvrController::T(n)); } \
  }
      CONTROLLER(SfpPlusControllerConfig),
      CONTROLLER(QsfpPlusControllerConfig),
      CONTROLLER(MboControllerConfig),
      CONTROLLER(Cfp2ControllerConfig),
      CONTROLLER(SfpPlusControllerStatus),
      CONTROLLER(QsfpPlusControllerStatus),
      CONTROLLER(MboControllerStatus),
      CONTROLLER(Cfp2ControllerStatus),
#undef CONTROLLER
  };
  auto it = outside.find(type->name().str());
  if (it != outside.end()) return it->second(name);
  for (auto list : {Hardware::Mox::tables::hwMox(), Hardware::Mox::tables::hwFpga()}) {
    for (TypeTable const* t : list) {
      if (t->type() != type) continue;
      Kiv::Ptr<Kiv::NboAttrLog::In> in = new Kiv::NboAttrLog::In(recordOf(*t, name));
      return type->newEntity(in);
    }
  }
  return nullptr;
}

// A value other than the empty one, by the value's type.
Bytes sampleOf(Kiv::ValueCodec const& c) {
  static std::map<std::string, Bytes> const samples = {
      {"bool", {1}},
      {"U8", {7}},
      {"U16", {0x12, 0x34}},
      {"U32", {0, 0, 0x10, 0x20}},
      {"double", {0x3f, 0xe0, 0, 0, 0, 0, 0, 0}},
      {"Kiv::String", {0, 0, 0, 2, 'o', 'k'}},
      {"Units::Celsius", {0xc0, 0x24, 0, 0, 0, 0, 0, 0}},
      {"Hardware::Mox::MoxStatus::ResetCause", {0, 0, 0, 5}},
  };
  auto it = samples.find(c.typeName);
  EXPECT_NE(it, samples.end()) << "no sample of " << c.typeName;
  return it == samples.end() ? Bytes{} : it->second;
}

// Hears every change of an entity of type E and counts what it is told, by attribute.
template <class E>
struct Counter : E::Notifiee {
  void onKivChange(Kiv::AttributeId id, void const*) override { ++told[id]; }
  std::map<Kiv::AttributeId, int> told;
};

bool settable(AttrRow const& r) {
  Kiv::AttrKind const k = Kiv::registryKindOf(r);
  return (k == Kiv::AttrKind::kSettable || k == Kiv::AttrKind::kCtorSettable) && r.hooks && r.hooks->set;
}

template <class E>
void walkEntity(int& attributes) {
  TypeTable const& t = Kiv::tableOf<E>();
  SCOPED_TRACE(t.name);
  bool any = false;
  for (AttrRow const& r : t.attrs) any = any || (r.kind != Kiv::AttrForm::kNestedType && settable(r));
  if (!any) return;
  Kiv::Ptr<Kiv::Entity> e = entityOf(t.type(), "walked");
  ASSERT_NE(e, nullptr);
  Kiv::Ptr<Counter<E>> counter = new Counter<E>();
  counter->kivHearsEveryChangeIs(true);
  counter->isRegisteredNotifieeIs(true);
  counter->notifierIs(e);
  for (AttrRow const& r : t.attrs) {
    if (r.kind == Kiv::AttrForm::kNestedType || !settable(r)) continue;
    SCOPED_TRACE(r.name);
    ++attributes;
    uint32_t const changes = e->kivChangeCount();
    if (r.kind == Kiv::AttrForm::kReference) {
      Kiv::Ptr<Kiv::Entity> target = entityOf(r.valueType(), "target");
      ASSERT_NE(target, nullptr);
      EXPECT_TRUE(r.hooks->set(*e, &target));
      EXPECT_EQ(e->kivChangeCount(), changes + 1);
      EXPECT_EQ(counter->told[r.id], 1);
      EXPECT_TRUE(r.hooks->set(*e, &target));
      Kiv::Ptr<Kiv::Entity> back;
      r.hooks->get(*e, &back);
      EXPECT_EQ(back.ptr(), target.ptr());
      // An entity of another type is refused.
      Kiv::Ptr<Kiv::Entity> other = new Kiv::FileDescriptor("other");
      EXPECT_FALSE(r.hooks->set(*e, &other));
    } else {
      ASSERT_NE(r.valueCodec, nullptr);
      Kiv::ValueCodec const& c = *r.valueCodec;
      Kiv::ValueSlot v(c), back(c);
      Kiv::NboAttrLog::In in(sampleOf(c));
      c.decode(in, v.get());
      EXPECT_TRUE(r.hooks->set(*e, v.get()));
      EXPECT_EQ(e->kivChangeCount(), changes + 1);
      EXPECT_EQ(counter->told[r.id], 1);
      EXPECT_TRUE(r.hooks->set(*e, v.get()));
      r.hooks->get(*e, back.get());
      EXPECT_TRUE(c.equal(back.get(), v.get()));
    }
    EXPECT_EQ(e->kivChangeCount(), changes + 1) << "an equal value counts nothing";
    EXPECT_EQ(counter->told[r.id], 1) << "an equal value tells nobody";
  }
  counter->notifierIs(nullptr);
}

template <class E>
void walk(int& attributes) {
  if constexpr (std::is_base_of_v<Kiv::Entity, E>) walkEntity<E>(attributes);
}

template <class... E>
void walkAll(Hardware::Mox::tables::TypeList<E...>, int& attributes) {
  (walk<E>(attributes), ...);
}

TEST(SettableWalk, EverySettableAttributeCountsAndTellsOnceAndAnEqualValueNothing) {
  int attributes = 0;
  walkAll(Hardware::Mox::tables::HwMoxTypes{}, attributes);
  walkAll(Hardware::Mox::tables::HwFpgaTypes{}, attributes);
  EXPECT_GT(attributes, 40);
}

}  // namespace
