// The status tree between the two ends of a connection in one process.
#include <gtest/gtest.h>

#include "tests/support/Gauge.h"
#include "tests/support/StatusTrees.h"
#include "tests/support/TreeEquality.h"

namespace {

using Kiv::AttrLogConnection;
using Kiv::Ptr;
using namespace Hardware::Mox;

TEST(StatusMirror, AWholeTreeIsMirrored) {
  auto [a, b] = AttrLogConnection::socketPair();
  HwTest::StatusReferences refs(3);
  Ptr<Status> s = HwTest::statusTree("status", 2, 3, refs);
  for (auto const& e : refs.sensors) a->mount(e);
  for (auto const& e : refs.sfp) a->mount(e);
  for (auto const& e : refs.qsfp) a->mount(e);
  for (auto const& e : refs.mbo) a->mount(e);
  for (auto const& e : refs.cfp2) a->mount(e);
  a->mount(s);
  KivTest::pump(*a, *b);
  EXPECT_EQ(b->recordErrors(), 0u) << b->lastRecordError();
  std::cerr << "queued " << a->demux()->queuedAdapters() << " parked " << a->demux()->parkedAdapters() << " adapters " << a->demux()->adapters() << " b adapters " << b->demux()->adapters() << " records " << a->out()->records() << " errs a " << a->recordErrors() << a->lastRecordError() << "\n";
  Ptr<Status> m;
  for (auto const& e : b->orphans()) if (e->name().str() == "status") m = Kiv::ptr_cast<Status>(e);
  ASSERT_TRUE(m);
  EXPECT_TRUE(HwTest::treesEqual(*s, *m));
}

}  // namespace
