// A plan's rows by attribute id: every lookup answers the row the plan holds now, in whatever
// order the ids come, also once the rows have changed since an earlier lookup. What a fresh
// flow-out state owes by the plan's rows: every row at or after its start, whatever the kinds. And
// which rows a member's whole state written at once asks about: its references and keyed rows.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>

namespace {

using Kiv::AttrLog::FlowOut;
using Kiv::AttrLog::Key;
using Kiv::AttrLog::Kind;
using Kiv::AttrLog::Plan;
using Kiv::AttrLog::Row;

TEST(Plan, ARowIsFoundByItsIdInAnyOrderAndAfterTheRowsChange) {
  std::vector<std::unique_ptr<Row>> made;
  auto row = [&](Kiv::AttributeId id) {
    made.push_back(std::make_unique<Row>(id, Kind::kValue));
    return made.back().get();
  };
  Row const* a = row(258);
  Row const* b = row(259);
  Row const* c = row(300);
  Plan plan;
  plan.rows = {a, b, c};
  struct Ask {
    Kiv::AttributeId id;
    Row const* row;
  };
  Ask const asks[] = {{259, b}, {259, b},       {258, a}, {257, nullptr},  {300, c}, {0, nullptr},
                      {259, b}, {301, nullptr}, {258, a}, {-259, nullptr}, {300, c}};
  for (Ask const& k : asks) EXPECT_EQ(plan.row(k.id), k.row) << k.id;

  // The row last found is gone from where it stood: another row stands there now.
  EXPECT_EQ(plan.row(300), c);
  Row const* d = row(290);
  plan.rows = {a, b, d};
  EXPECT_EQ(plan.row(300), nullptr);
  EXPECT_EQ(plan.row(290), d);
  plan.rows = {a};
  EXPECT_EQ(plan.row(290), nullptr);
  EXPECT_EQ(plan.row(259), nullptr);
  EXPECT_EQ(plan.row(258), a);
  plan.rows.clear();
  EXPECT_EQ(plan.row(258), nullptr);

  // A plan moved into another (as the hand-made plans are kept) finds the rows it holds.
  plan.rows = {a, b, c};
  EXPECT_EQ(plan.row(300), c);
  Plan kept = std::move(plan);
  kept.rows = {b, d};
  EXPECT_EQ(kept.row(300), nullptr);
  EXPECT_EQ(kept.row(290), d);
  EXPECT_EQ(kept.row(259), b);
}

// What a flow-out state made from start owes, row by row: a value, reference, text or single child
// is dirty, a keyed attribute not synced, when its id is at or after start; an ignored row owes
// nothing. The same once everything is due again.
TEST(Plan, AFreshFlowOutOwesEveryRowAtOrAfterItsStart) {
  std::vector<std::unique_ptr<Row>> made;
  Plan plan;
  Kind const kinds[] = {
      Kind::kValue,    Kind::kIgnored, Kind::kChildCollection, Kind::kText,         Kind::kReference,
      Kind::kValueMap, Kind::kIgnored, Kind::kSingleChild,     Kind::kReferenceMap, Kind::kChildCollection,
      Kind::kValue};
  Kiv::AttributeId id = 258;
  for (Kind k : kinds) {
    made.push_back(std::make_unique<Row>(id, k));
    plan.rows.push_back(made.back().get());
    id += 3;
  }
  auto const keyed = [](Kind k) {
    return k == Kind::kChildCollection || k == Kind::kValueMap || k == Kind::kReferenceMap;
  };
  auto const owes = [&](FlowOut const& st, std::size_t i) {
    return keyed(plan.rows[i]->kind()) ? !st.synced(i) : st.dirty(i);
  };
  std::vector<Kiv::AttributeId> starts = {0, 1, 257, 0x7fffffff};
  for (Row const* r : plan.rows) {
    starts.push_back(r->id());
    starts.push_back(r->id() + 1);
  }
  for (Kiv::AttributeId start : starts) {
    Kiv::Ptr<FlowOut> st = new FlowOut(nullptr, nullptr, Kiv::ConnectDesc(), false, start, plan);
    bool any = false;
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
      bool const due = plan.rows[i]->kind() != Kind::kIgnored && plan.rows[i]->id() >= start;
      EXPECT_EQ(owes(*st, i), due) << "start " << start << ", row " << plan.rows[i]->id();
      if (plan.rows[i]->kind() == Kind::kIgnored) {
        EXPECT_FALSE(st->dirty(i) || st->synced(i)) << plan.rows[i]->id();
      }
      any = any || due;
    }
    EXPECT_EQ(st->hasDirtyAttributes(), any) << "start " << start;
    st->allDue();
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
      EXPECT_EQ(owes(*st, i), plan.rows[i]->kind() != Kind::kIgnored) << "all due, row " << plan.rows[i]->id();
    }
  }

  // Nothing owed but one changed key of a keyed row: still something to send.
  Kiv::Ptr<FlowOut> st = new FlowOut(nullptr, nullptr, Kiv::ConnectDesc(), false, 0x7fffffff, plan);
  EXPECT_FALSE(st->hasDirtyAttributes());
  st->dirtyKeys(9)[Key::of(7)] = FlowOut::kKeyFlag;
  EXPECT_TRUE(st->hasDirtyAttributes());
  st->dirtyKeys(9).clear();
  EXPECT_FALSE(st->hasDirtyAttributes());

  // A plan made from another, with other rows, owes by its own rows.
  st = nullptr;
  std::vector<Row const*> const rows = plan.rows;
  Plan other = std::move(plan);
  other.rows = {rows[2], rows[3]};
  Kiv::Ptr<FlowOut> fresh = new FlowOut(nullptr, nullptr, Kiv::ConnectDesc(), false, 0, other);
  EXPECT_FALSE(fresh->synced(0));
  EXPECT_TRUE(fresh->dirty(1));
  EXPECT_FALSE(fresh->dirty(0) || fresh->dirty(2) || fresh->synced(1));
}

// The rows whose part in a member's whole state depends on the member: exactly the references and
// the keyed rows, in the plan's places; none for a plan too long for a word (the writer then asks
// every row); a plan made from another finds its own rows' anew.
TEST(Plan, TheQuietChecksAreTheReferencesAndTheKeyedRows) {
  std::vector<std::unique_ptr<Row>> made;
  Plan plan;
  Kind const kinds[] = {Kind::kValue,           Kind::kReference,    Kind::kText,        Kind::kValueMap,
                        Kind::kIgnored,         Kind::kReferenceMap, Kind::kSingleChild, Kind::kReference,
                        Kind::kChildCollection, Kind::kValue};
  Kiv::AttributeId id = 258;
  for (Kind k : kinds) {
    made.push_back(std::make_unique<Row>(id++, k));
    plan.rows.push_back(made.back().get());
  }
  for (int round = 0; round < 2; ++round) {  // found, then kept
    Plan::QuietChecks const q = plan.quietChecks();
    ASSERT_TRUE(q.fits);
    EXPECT_EQ(q.references, (uint64_t(1) << 1) | (uint64_t(1) << 7));
    EXPECT_EQ(q.keyed, (uint64_t(1) << 3) | (uint64_t(1) << 5) | (uint64_t(1) << 8));
  }

  std::vector<Row const*> const rows = plan.rows;
  Plan other = std::move(plan);
  other.rows = {rows[7], rows[0], rows[8]};
  Plan::QuietChecks const q = other.quietChecks();
  ASSERT_TRUE(q.fits);
  EXPECT_EQ(q.references, uint64_t(1));
  EXPECT_EQ(q.keyed, uint64_t(1) << 2);

  Plan longer;
  for (int i = 0; i < 65; ++i) {
    made.push_back(std::make_unique<Row>(id++, i == 64 ? Kind::kReference : Kind::kValue));
    longer.rows.push_back(made.back().get());
  }
  EXPECT_FALSE(longer.quietChecks().fits);
  EXPECT_FALSE(longer.quietChecks().fits);
}

}  // namespace
