// Every table the library registers, as both engines make it: the reflective handles' rows and the
// attribute log's rows stand on the table's own view of each row (Kiv::RowView), and what each
// engine makes of a row agrees with that view and with the other engine: the kind, what is
// settable, followed and logged, how a key is held. An engine that comes to its own answer for a
// fact the view holds fails here.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <hwmox/platform/kiv/HandleEngine.h>
#include <hwmox/platform/kiv/attrlog/Rows.h>
#include <hwmox/registration/Tables.h>

namespace {

using Kiv::AttrRow;
using Kiv::KeyHold;
using Kiv::RowKind;
using Kiv::RowView;
using Kiv::TypeTable;
using HandleKind = Kiv::Reflect::Kind;
using LogKind = Kiv::AttrLog::Kind;

// The tables of the three sources and of the outside types, nested types' tables with them.
std::vector<TypeTable const*> everyTable() {
  Hardware::Mox::Config::_fwkType();  // registers the three sources
  std::vector<TypeTable const*> all;
  for (auto list : {Hardware::Mox::tables::hwMox(), Hardware::Mox::tables::moxIrqHam(), Hardware::Mox::tables::hwFpga(),
                    Hardware::Mox::tables::outside()})
    for (TypeTable const* t : list) all.push_back(t);
  for (std::size_t i = 0; i < all.size(); ++i)
    for (AttrRow const& r : all[i]->attrs)
      if (r.kind == Kiv::AttrForm::kNestedType) all.push_back(r.nested);
  return all;
}

// What each engine may make of a row of each of the view's kinds: a handle's kinds (which of them
// the view's settable and instantiates facts choose), and the log's kind when the view says the
// row is logged.
struct KindCase {
  RowKind view;
  std::set<HandleKind> handle;
  std::optional<LogKind> log;
};
std::vector<KindCase> const kKinds = {
    {RowKind::kValue, {HandleKind::kCtorValue, HandleKind::kValue}, LogKind::kValue},
    {RowKind::kReference, {HandleKind::kCtorReference, HandleKind::kReference}, LogKind::kReference},
    {RowKind::kConstant, {HandleKind::kConstant}, std::nullopt},
    {RowKind::kSingleChild, {HandleKind::kCtorReference, HandleKind::kSingleChild}, LogKind::kSingleChild},
    {RowKind::kCollection, {HandleKind::kCollection}, LogKind::kChildCollection},
    {RowKind::kValueMap, {HandleKind::kValueMap}, LogKind::kValueMap},
    {RowKind::kReferenceMap, {HandleKind::kReferenceMap}, LogKind::kReferenceMap},
    {RowKind::kProcedure, {HandleKind::kProcedure}, std::nullopt},
    {RowKind::kAction, {HandleKind::kAction}, std::nullopt},
};
KindCase const& caseOf(RowKind k) {
  for (KindCase const& c : kKinds)
    if (c.view == k) return c;
  ADD_FAILURE() << "no case for the view's kind " << int(k);
  return kKinds.front();
}

// The bytes a slot of a key held so has.
std::size_t heldSize(KeyHold h) {
  switch (h) {
    case KeyHold::kU8:
      return 1;
    case KeyHold::kU16:
      return 2;
    case KeyHold::kU32:
      return 4;
    default:
      return 0;
  }
}

// The handle's row of r: the one the table's view serves, a followed row the base or the type's
// special serves, none for a row nothing acts on.
void checkHandleRow(Kiv::Reflect::TypeDesc const& desc, AttrRow const& r, RowView const& v) {
  Kiv::Reflect::Row const* h = desc.row(r.id);
  if (v.kind == RowKind::kInert) {
    if (!v.followed) {
      EXPECT_EQ(h, nullptr) << "a row nothing acts on is the base's";
      return;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, HandleKind::kFollowedOnly);
    EXPECT_EQ(h->view, &v);
    return;
  }
  ASSERT_NE(h, nullptr) << "a row its view says is acted on is served";
  EXPECT_EQ(h->view, &v) << "the handle reads the table's view of the row";
  EXPECT_EQ(h->attr, &r);
  EXPECT_EQ(caseOf(v.kind).handle.count(h->kind), 1u) << "handle kind " << int(h->kind);
  EXPECT_EQ(h->kind == HandleKind::kValue || h->kind == HandleKind::kReference, v.settable);
  if (v.kind == RowKind::kSingleChild) {
    EXPECT_EQ(h->kind == HandleKind::kSingleChild, v.instantiates);
  }
  EXPECT_EQ(h->keyed(), v.keyed());
  EXPECT_EQ(h->notified(), v.followed);
  if (v.keyed()) {
    EXPECT_NE(h->nullKeyText, nullptr);
  }
  if (h->notified() && v.keyed()) {
    EXPECT_LT(h->slot, desc.keySlots) << "its key slot is one of the adapter's";
  }
}

// The log's row of r (null when the log leaves it out) against the view, and against the handle.
void checkLogRow(Kiv::AttrLog::TableRow const* l, AttrRow const& r, RowView const& v,
                 Kiv::Reflect::TypeDesc const& desc) {
  EXPECT_EQ(l != nullptr, v.logged) << "on the log exactly when its view says it is logged";
  if (!l) return;
  EXPECT_EQ(&l->view(), &v) << "the log reads the table's view of the row";
  EXPECT_EQ(&l->attr(), &r);
  std::optional<LogKind> const expected = caseOf(v.kind).log;
  ASSERT_TRUE(expected.has_value()) << "a logged row of a kind the log does not take";
  EXPECT_EQ(l->kind(), v.text ? LogKind::kText : *expected) << "log kind " << int(l->kind());
  EXPECT_EQ(l->keyed(), v.keyed());
  EXPECT_EQ(l->Row::child(), v.kind == RowKind::kSingleChild || v.kind == RowKind::kCollection);
  // What the peer may set, a handle reaches: a logged row is served, of the same keyedness.
  Kiv::Reflect::Row const* h = desc.row(r.id);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h->kind, HandleKind::kFollowedOnly);
  EXPECT_EQ(h->keyed(), l->keyed());
}

// A keyed row's key slot: a slot made from the view's key codec (as the handle's adapter holds the
// key) is read and written by the log as the view's hold says, and the hold fits the codec.
void checkKeySlot(Kiv::AttrLog::TableRow const* l, RowView const& v) {
  ASSERT_NE(v.key.codec, nullptr) << "a keyed row has its key's codec";
  ASSERT_NE(v.key.hold, KeyHold::kNone);
  if (v.key.hold == KeyHold::kText) {
    EXPECT_TRUE(v.key.codec->isText);
  } else {
    EXPECT_FALSE(v.key.codec->isText);
    EXPECT_EQ(v.key.codec->size, heldSize(v.key.hold)) << "the key is held in a slot of its own size";
  }
  // A map filed under what its members carry: a value's key its hooks find, which the log reads
  // off the value's record; a target's name, a Kiv::Name.
  if (v.keyInValue) {
    EXPECT_NE(v.attr->hooks->valueKey, nullptr);
    EXPECT_NE(std::string(v.attr->keyAttrName), "name");
    EXPECT_NE(v.key.hold, KeyHold::kText);
  }
  if (v.keyIsTargetName) {
    EXPECT_STREQ(v.attr->keyAttrName, "name");
    EXPECT_STREQ(v.key.codec->typeName, "Kiv::Name");
  }
  if (!l) return;
  Kiv::AttrLog::Key const key = v.key.hold == KeyHold::kText ? Kiv::AttrLog::Key::of(Kiv::String8("member-7"))
                                                             : Kiv::AttrLog::Key::of(uint64_t{0x5a});
  Kiv::ValueSlot slot(*v.key.codec);
  l->keyInto(key, slot.get());
  EXPECT_TRUE(l->keyOf(slot.get()) == key) << "the key comes back from its slot";
  Kiv::ValueSlot copy(*v.key.codec);
  v.key.codec->copy(copy.get(), slot.get());  // as a handle keeps a notification's key
  EXPECT_TRUE(l->keyOf(copy.get()) == key);
}

TEST(RowViews, BothEnginesMakeEveryRowOfEveryTableFromItsViewAndAgree) {
  std::size_t rows = 0, logged = 0, keyed = 0, served = 0, filed = 0;
  for (TypeTable const* table : everyTable()) {
    SCOPED_TRACE(table->name);
    ASSERT_NE(table->rowViews, nullptr);
    ASSERT_EQ(table->rowViews().size(), table->attrs.size()) << "a view a row";
    EXPECT_EQ(table->rowViews().data(), table->rowViews().data()) << "made once";
    Kiv::Reflect::TypeDesc const desc(*table, {}, {});
    std::map<AttrRow const*, Kiv::AttrLog::TableRow const*> onLog;
    Kiv::KivType const* type = table->type();
    std::vector<std::unique_ptr<Kiv::AttrLog::Row const>> const logRows =
        type && type->table() == table ? Kiv::AttrLog::logRows(type, {}, {})
                                       : std::vector<std::unique_ptr<Kiv::AttrLog::Row const>>{};
    for (auto const& row : logRows) {
      auto const* l = dynamic_cast<Kiv::AttrLog::TableRow const*>(row.get());
      ASSERT_NE(l, nullptr);
      onLog[&l->attr()] = l;
    }
    for (AttrRow const& r : table->attrs) {
      RowView const& v = table->view(r);
      SCOPED_TRACE(r.name ? r.name : "(nested)");
      ASSERT_EQ(v.attr, &r) << "the view keeps its row";
      if (r.id == 0 || r.kind == Kiv::AttrForm::kNestedType) {
        EXPECT_EQ(v.kind, RowKind::kInert) << "nothing acts on a row that is no attribute";
        continue;
      }
      ++rows;
      checkHandleRow(desc, r, v);
      auto const it = onLog.find(&r);
      Kiv::AttrLog::TableRow const* l = it == onLog.end() ? nullptr : it->second;
      checkLogRow(l, r, v, desc);
      if (v.keyed()) checkKeySlot(l, v);
      served += v.kind != RowKind::kInert;
      logged += l != nullptr;
      keyed += v.keyed();
      filed += v.filedUnderOwnKey();
    }
  }
  // The walk reached the library's tables, not a few of them.
  EXPECT_GT(rows, 250u);
  EXPECT_GT(served, 200u);
  EXPECT_GT(logged, 100u);
  EXPECT_GT(keyed, 30u);
  EXPECT_GE(filed, 2u) << "a value map and a reference map filed under what their members carry";
}

}  // namespace
