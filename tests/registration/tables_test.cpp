// The per-type tables against what is registered: every row of every table of the three sources
// must be the attribute the registry holds (number, name, kind, flag words, value and key type,
// constructor arguments, key attribute, order), and every table of the outside types must agree
// with its type object. A number changed in a header and not in the registration fails here.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <hwmox/model/HwMox.h>
#include <hwmox/platform/kiv/Registry.h>
#include <hwmox/platform/kiv/Table.h>
#include <hwmox/registration/Tables.h>

namespace {

using Kiv::AttrForm;
using Kiv::AttrRow;
using Kiv::TypeTable;

std::string argsOf(std::span<Kiv::CtorArg const> args) {
  std::string s;
  for (Kiv::CtorArg const& a : args) s += std::string(s.empty() ? "" : ",") + a.name + ":" + a.typeName;
  return s;
}
std::string argsOf(std::vector<Kiv::Name> const& names, std::vector<Kiv::Name> const& types) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i)
    s += std::string(s.empty() ? "" : ",") + names[i].str() + ":" + (i < types.size() ? types[i].str() : "?");
  return s;
}
Kiv::KivType const* typeOf(Kiv::TypeGetter g) { return g ? g() : nullptr; }

// The rows of a table that stand for attributes, nested types' rows with them, in order.
void ownRows(TypeTable const& t, std::vector<AttrRow const*>& out) {
  for (AttrRow const& r : t.attrs)
    if (r.kind != AttrForm::kNestedType) out.push_back(&r);
}

void compareRegistered(TypeTable const& table) {
  SCOPED_TRACE(table.name);
  Kiv::KivType const* t = table.type();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->fullName().str(), table.name);
  EXPECT_EQ(t->base(), typeOf(table.base));
  EXPECT_EQ(t->size(), table.size);
  EXPECT_EQ(t->isEntity(), table.kind == Kiv::TypeKind::kEntity);
  EXPECT_EQ(t->isEnumType(), table.kind == Kiv::TypeKind::kEnum);
  EXPECT_EQ(t->isValue(), table.kind == Kiv::TypeKind::kEnum || table.kind == Kiv::TypeKind::kValue);
  EXPECT_EQ(argsOf(t->constructorArgNames(), t->constructorArgTypes()), argsOf(table.ctorArgs));
  EXPECT_EQ(t->codec(), table.codec);
  EXPECT_EQ(t->table(), &table) << "the type object points at its table";

  std::vector<AttrRow const*> rows;
  ownRows(table, rows);
  // The own attributes are the last entries of the queue, in the table's order.
  std::vector<Kiv::Ptr<Kiv::KivAttr>> const& queue = t->attributeQ();
  ASSERT_GE(queue.size(), rows.size());
  std::size_t const first = queue.size() - rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    AttrRow const& r = *rows[i];
    Kiv::KivAttr const* a = queue[first + i].ptr();
    SCOPED_TRACE(r.name);
    EXPECT_EQ(a->name().str(), r.name);
    EXPECT_EQ(a->id(), r.id);
    EXPECT_EQ(a->owner(), t);
    EXPECT_EQ(a->flags().w0, r.flags.w0);
    EXPECT_EQ(a->flags().w1, r.flags.w1);
    if (r.definition == Kiv::Definition::kPlain) {
      EXPECT_EQ(a->introspectionFlags(), r.flags.introspection);
    }
    EXPECT_EQ(a->attrKind(), Kiv::registryAttrKindOf(r));
    EXPECT_EQ(a->kind(), Kiv::registryKindOf(r));
    EXPECT_EQ(a->valueType(), typeOf(r.valueType));
    EXPECT_EQ(a->keyType(), typeOf(r.keyType));
    EXPECT_EQ(argsOf(a->constructorArgNames(), a->constructorArgTypes()), argsOf(r.ctorArgs));
    EXPECT_EQ(a->keyAttrName().str(), r.keyAttrName ? r.keyAttrName : "");
    if (r.valueCodec && a->valueType()) {
      EXPECT_EQ(a->valueType()->codec(), r.valueCodec);
    }
    if (r.keyCodec && a->keyType()) {
      EXPECT_EQ(a->keyType()->codec(), r.keyCodec);
    }
  }
  for (AttrRow const& r : table.attrs)
    if (r.kind == AttrForm::kNestedType) compareRegistered(*r.nested);
}

TEST(TypeTables, EveryTableOfTheThreeSourcesIsWhatIsRegistered) {
  Hardware::Mox::Config::_fwkType();  // registers the three sources
  std::size_t types = 0;
  for (auto list :
       {Hardware::Mox::tables::hwMox(), Hardware::Mox::tables::moxIrqHam(), Hardware::Mox::tables::hwFpga()}) {
    for (TypeTable const* t : list) {
      compareRegistered(*t);
      ++types;
      for (AttrRow const& r : t->attrs) types += r.kind == AttrForm::kNestedType;
    }
  }
  EXPECT_EQ(types, 39u);
}

// The outside types list their attributes in their type objects: each row must be there under its
// number and name, of the kind the row's flag words say.
TEST(TypeTables, TheOutsideTablesAgreeWithTheirTypeObjects) {
  for (TypeTable const* table : Hardware::Mox::tables::outside()) {
    SCOPED_TRACE(table->name);
    Kiv::KivType const* t = table->type();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name().str(), table->name);
    EXPECT_EQ(t->base(), typeOf(table->base));
    EXPECT_EQ(t->codec(), table->codec);
    EXPECT_EQ(t->table(), table) << "the type object points at its table";
    std::size_t own = 0;
    for (AttrRow const& r : table->attrs) {
      SCOPED_TRACE(r.name);
      Kiv::KivAttr const* a = t->attribute(std::string_view(r.name));
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->owner(), t);
      EXPECT_EQ(a->id(), r.id);
      EXPECT_EQ(a->kind(), Kiv::registryKindOf(r));
      ++own;
    }
    std::size_t inherited = table->base ? table->base()->attributeQ().size() : 0;
    EXPECT_EQ(t->attributeQ().size(), inherited + own) << "no attribute the table does not list";
  }
}

// From the device configuration down, every attribute leads to a described type: a value with
// its codec, or an entity (or reactor) whose own table the walk goes on with.
TEST(TypeTables, AWalkFromTheDeviceConfigurationFindsATypeOnEveryAttribute) {
  std::map<Kiv::KivType const*, TypeTable const*> byType;
  std::vector<TypeTable const*> all;
  for (auto list : {Hardware::Mox::tables::hwMox(), Hardware::Mox::tables::moxIrqHam(), Hardware::Mox::tables::hwFpga(),
                    Hardware::Mox::tables::outside()})
    for (TypeTable const* t : list) all.push_back(t);
  for (std::size_t i = 0; i < all.size(); ++i) {
    byType[all[i]->type()] = all[i];
    for (AttrRow const& r : all[i]->attrs)
      if (r.kind == AttrForm::kNestedType) all.push_back(r.nested);
  }
  std::set<TypeTable const*> seen;
  std::vector<TypeTable const*> todo{&Kiv::tableOf<Hardware::Mox::MoxConfig>()};
  std::size_t attributes = 0;
  auto follow = [&](Kiv::KivType const* t, std::string const& where) {
    auto it = byType.find(t);
    if (it == byType.end()) {
      ADD_FAILURE() << where << ": no table for " << (t ? t->name().str() : "(none)");
      return;
    }
    if (seen.insert(it->second).second) todo.push_back(it->second);
  };
  while (!todo.empty()) {
    TypeTable const* t = todo.back();
    todo.pop_back();
    seen.insert(t);
    // The runtime's own roots (Kiv::Entity, its reactor base) end the walk up.
    if (t->base && t->base() != Kiv::Entity::_fwkType() && t->base() != Kiv::Entity::NotifieeConst::_fwkType())
      follow(t->base(), std::string(t->name) + " base");
    for (AttrRow const& r : t->attrs) {
      if (r.kind == AttrForm::kNestedType) continue;
      std::string const where = std::string(t->name) + "." + r.name;
      ++attributes;
      Kiv::KivType const* v = typeOf(r.valueType);
      ASSERT_NE(v, nullptr) << where;
      switch (r.kind) {
        case AttrForm::kValue:
        case AttrForm::kConstant:
        case AttrForm::kValueMap:
          if (v->isEntity() || byType.count(v)) {
            follow(v, where);
          } else if (r.hooks) {
            EXPECT_NE(v->codec(), nullptr) << where << " is acted on and has no codec";
          }
          break;
        case AttrForm::kReference:
        case AttrForm::kSingleChild:
        case AttrForm::kCollection:
        case AttrForm::kReferenceMap:
          follow(v, where);
          break;
        default:
          break;
      }
      if (r.keyed()) {
        ASSERT_NE(typeOf(r.keyType), nullptr) << where;
        EXPECT_NE(typeOf(r.keyType)->codec(), nullptr) << where;
        EXPECT_EQ(typeOf(r.keyType)->codec(), r.keyCodec) << where;
      }
    }
  }
  EXPECT_GT(seen.size(), 40u);
  EXPECT_GT(attributes, 200u);
}

}  // namespace
