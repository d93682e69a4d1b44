// A plan's rows by attribute id: every lookup answers the row the plan holds now, in whatever
// order the ids come, also once the rows have changed since an earlier lookup.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <hwmox/platform/kiv/attrlog/AttrLogAdapter.h>

namespace {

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
  Ask const asks[] = {{259, b}, {259, b}, {258, a}, {257, nullptr}, {300, c}, {0, nullptr},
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

}  // namespace
