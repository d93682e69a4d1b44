// The tree comparison the mirroring tests rely on: equal trees compare equal, and every kind of
// difference (a value, a reference, a missing or extra member at any depth, a map entry, a type
// without a description) is found and named by its path.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/Gauge.h"
#include "tests/support/StatusTrees.h"
#include "tests/support/TreeEquality.h"

using Hardware::Mox::MoxStatus;
using Hardware::Mox::Status;

namespace {

class TreeEqualityTest : public ::testing::Test {
 public:
  HwTest::StatusReferences refs{3};
  Kiv::Ptr<Status> a = HwTest::statusTree("status", 2, 3, refs);
  Kiv::Ptr<Status> b = HwTest::statusTree("status", 2, 3, refs);
  MoxStatus& dev1() { return *b->moxStatus("dev1"); }
};

TEST_F(TreeEqualityTest, EqualTreesCompareEqualLineByLine) {
  EXPECT_TRUE(HwTest::treesEqual(*a, *b));
  // Every attribute of every entity is a line: 2 devices, 7 collections of 3 members.
  std::map<std::string, std::string> const lines = HwTest::treeLines(*a);
  EXPECT_EQ(lines.at("/moxStatus[dev1]/sfpPlusStatus[m2].controllerStatus"),
            "Hardware::XcvrController::SfpPlusControllerStatus /sfpCtl0");
  EXPECT_EQ(lines.at("/moxStatus[dev0].tempSensorEnvStatus[sensor1]"),
            "Environment::Temperature::TempSensorStatus /sensor1");
  EXPECT_EQ(lines.at("/moxStatus[dev1]/userFpgaStatus[m1].revision"), "2");
  EXPECT_GT(lines.size(), 2u * 7u * 3u);
}

TEST_F(TreeEqualityTest, FindsEachKindOfDifferenceByItsPath) {
  struct Case {
    char const* what;
    std::function<void(TreeEqualityTest&)> change;
    char const* expected;  // the start of the report
  };
  Case const cases[] = {
      {"a scalar", [](auto& t) { t.dev1().firmwareRevIs(99); }, "/moxStatus[dev1].firmwareRev: expected 9, actual 99"},
      {"the reset cause", [](auto& t) { t.dev1().resetCauseIs(MoxStatus::ResetCause(4)); },
       "/moxStatus[dev1].resetCause: expected Value("},
      {"a leaf's value", [](auto& t) { t.dev1().userFpgaStatus("m0")->validIs(false); },
       "/moxStatus[dev1]/userFpgaStatus[m0].valid: expected True, actual False"},
      {"a reference to another entity", [](auto& t) { t.dev1().mboStatus("m1")->controllerStatusIs(t.refs.mbo[0]); },
       "/moxStatus[dev1]/mboStatus[m1].controllerStatus: expected Hardware::XcvrController::MboControllerStatus "
       "/mboCtl2, actual Hardware::XcvrController::MboControllerStatus /mboCtl0"},
      {"a reference cleared", [](auto& t) { t.dev1().cfp2Status("m1")->controllerStatusIs(nullptr); },
       "/moxStatus[dev1]/cfp2Status[m1].controllerStatus: expected Hardware::XcvrController::Cfp2ControllerStatus "
       "/cfp2Ctl2, actual null"},
      {"a missing member", [](auto& t) { t.dev1().qsfpPlusStatusDel("m2"); },
       "/moxStatus[dev1]/qsfpPlusStatus[m2]: only in the expected tree"},
      {"an extra member", [](auto& t) { t.dev1().fpgaProgrammerIs("zz"); },
       "/moxStatus[dev1]/fpgaProgrammer[zz]: only in the actual tree"},
      {"a missing map entry", [](auto& t) { t.dev1().tempSensorEnvStatusDel("sensor0"); },
       "/moxStatus[dev1].tempSensorEnvStatus[sensor0]: only in the expected tree"},
      {"a missing device", [](auto& t) { t.b->moxStatusDel("dev0"); }, "/moxStatus[dev0]: only in the expected tree"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    b = HwTest::statusTree("status", 2, 3, refs);
    c.change(*this);
    std::string const d = HwTest::firstTreeDifference(*a, *b);
    EXPECT_EQ(d.substr(0, std::string(c.expected).size()), c.expected) << d;
    EXPECT_FALSE(HwTest::treesEqual(*a, *b));
  }
}

TEST_F(TreeEqualityTest, RootsOfOtherNamesDiffer) {
  Kiv::Ptr<Status> other = HwTest::statusTree("other", 2, 3, refs);
  EXPECT_EQ(HwTest::firstTreeDifference(*a, *other).rfind("/.name: expected status, actual other", 0), 0u);
}

// A type without a description or a describer: its attributes are unknown, so the trees are not
// taken as equal even when they are the same object.
TEST(TreeEqualityNoDescriber, ATypeWithoutADescriptionIsNeverEqual) {
  Kiv::Ptr<KivTest::Gauge> g = new KivTest::Gauge("g", 4);
  std::string const d = HwTest::firstTreeDifference(*g, *g);
  EXPECT_NE(d.find("none for Test::Gauge"), std::string::npos) << d;
}

// Any described type compares, its constructor parameters included: a configuration block.
TEST(TreeEqualityConfiguration, ConfigurationEntitiesCompareByTheirDescriptions) {
  auto make = [](uint32_t mask) {
    Kiv::Ptr<Hardware::Mox::FlashRate> fr = new Hardware::Mox::FlashRate("fr", 4);
    fr->rateIs(0.25 * mask);
    return fr;
  };
  Kiv::Ptr<Hardware::Mox::FlashRate> a = make(1), b = make(1), c = make(2);
  EXPECT_TRUE(HwTest::treesEqual(*a, *b));
  EXPECT_EQ(HwTest::treeLines(*a).count("/.offset"), 1u);
  EXPECT_EQ(HwTest::firstTreeDifference(*a, *c).rfind("/.rate: expected", 0), 0u)
      << HwTest::firstTreeDifference(*a, *c);
  // Value maps, entry by entry.
  auto driver = [](uint32_t mask) {
    Kiv::Ptr<Hardware::Mox::DriverConfig> d =
        new Hardware::Mox::DriverConfig("dc", true, 1, false, 2, true, false, 3, 4, true, 5, false, true, 6, true,
                                        Hardware::Mox::NmiHandlerType::sb800Gpio, 7);
    d->interruptMaskIs(2, mask);
    d->interruptBlockOffsetIs(1, 10);
    return d;
  };
  Kiv::Ptr<Hardware::Mox::DriverConfig> d1 = driver(20), d2 = driver(20), d3 = driver(21);
  EXPECT_TRUE(HwTest::treesEqual(*d1, *d2));
  std::string const diff = HwTest::firstTreeDifference(*d1, *d3);
  EXPECT_EQ(diff.rfind("/.interruptMask[2]: expected 20, actual 21", 0), 0u) << diff;
}

}  // namespace
