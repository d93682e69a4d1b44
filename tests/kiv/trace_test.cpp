// Trace handles, facility switches, coverage, and the process-wide sink.
#include <hwmox/platform/kiv/Trace.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HwFixtures.h"

namespace {

// Sets the coverage stream for a scope.
class CoverageOn {
 public:
  // The stream pointer is process-wide, and null means no coverage.
  explicit CoverageOn(std::ostream* s) { Kiv::coverageStream_.store(s); }
  // Goes back to null, not to an earlier stream, so these scopes must not be nested. The stream
  // has to be declared before this object so that it outlives the pointer to it.
  ~CoverageOn() { Kiv::coverageStream_.store(nullptr); }
};

TEST(TraceTest, RecordCarriesEveryField) {
  HwTest::TraceCapture capture;
  Kiv::TraceHandle handle("MoxHw", false);
  handle.write(0, "HwMox", 85, "doWait", "doWaitNo such device : Error waiting for interrupt");

  auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  Kiv::TraceRecord const& r = records[0];
  EXPECT_EQ(r.facility, Kiv::String8("MoxHw"));
  EXPECT_EQ(r.level, 0u);
  // write() was given no object, and the record says so with this text instead of leaving the
  // field empty.
  EXPECT_EQ(r.object, Kiv::String8("<unknown>"));
  EXPECT_EQ(r.source, Kiv::String8("HwMox"));
  EXPECT_EQ(r.line, 85u);
  EXPECT_EQ(r.function, Kiv::String8("doWait"));
  EXPECT_EQ(r.text, Kiv::String8("doWaitNo such device : Error waiting for interrupt"));
  EXPECT_TRUE(r.shown);
  // Passes are counted for each level by itself.
  EXPECT_EQ(handle.facility().passes(0), 1u);
}

struct SwitchCase {
  char const* name;
  // Lets gtest print the case by its name instead of as raw bytes.
  friend std::ostream& operator<<(std::ostream& os, SwitchCase const& c) { return os << c.name; }
  bool facilityOn;
  bool levelOn;
  bool coverage;
  std::size_t records;  // 0 or 1
  // Compared just when a record is expected.
  bool shown;
};

class TraceSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(TraceSwitchTest, SwitchesAndCoverageDecideTheRecord) {
  SwitchCase const& c = GetParam();
  HwTest::TraceCapture capture;
  std::ostringstream coverage;
  // Declared after the stream, so it is destroyed first and clears the pointer while the stream
  // still exists.
  CoverageOn cov(c.coverage ? &coverage : nullptr);
  Kiv::TraceHandle handle("MoxHw", false);
  handle.facility().onIs(c.facilityOn);
  handle.facility().levelOnIs(0, c.levelOn);

  handle.write(0, "HwMox", 85, "doWait", "text");

  auto records = capture.records();
  ASSERT_EQ(records.size(), c.records);
  if (c.records == 1) {
    EXPECT_EQ(records[0].shown, c.shown);
  }
  EXPECT_EQ(handle.facility().passes(0), 1u) << "every pass counts, shown or not";
}

// A pass makes a record when facility and level are both on, or when there is a coverage stream;
// it is shown in the first case alone. Coverage adds no second record to one that is shown. The
// names become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Cases, TraceSwitchTest,
                         ::testing::Values(SwitchCase{"BothOn", true, true, false, 1, true},
                                           SwitchCase{"BothOnWithCoverage", true, true, true, 1, true},
                                           SwitchCase{"FacilityOff", false, true, false, 0, false},
                                           SwitchCase{"LevelOff", true, false, false, 0, false},
                                           SwitchCase{"FacilityOffWithCoverage", false, true, true, 1, false},
                                           SwitchCase{"LevelOffWithCoverage", true, false, true, 1, false}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(TraceTest, QuietHandleStartsOff) {
  HwTest::TraceCapture capture;
  // The second argument makes the facility start switched off.
  Kiv::TraceHandle handle("Quiet", true);
  EXPECT_FALSE(handle.facility().on());
  handle.write(0, "HwMox", 1, "f", "text");
  EXPECT_TRUE(capture.records().empty());
}

TEST(TraceTest, LevelsOutsideTheRangeAreNeverShown) {
  HwTest::TraceCapture capture;
  Kiv::TraceHandle handle("MoxHw", false);
  // Switching on a level outside the range is ignored without an error.
  handle.facility().levelOnIs(40, true);
  EXPECT_FALSE(handle.facility().levelOn(40));
  handle.write(40, "HwMox", 1, "f", "text");
  EXPECT_TRUE(capture.records().empty());
  // Differs from a level that is switched off, whose passes still count.
  EXPECT_EQ(handle.facility().passes(40), 0u);
}

TEST(TraceSinkTest, DefaultSinkWritesOneLineToStderr) {
  // No TraceCapture is set up here, so the record goes to the default sink.
  Kiv::TraceHandle handle("MoxHw", false);
  ::testing::internal::CaptureStderr();
  handle.write(0, "HwMox", 85, "doWait", "doWaitEnd of file : Error waiting for interrupt");
  std::string out = ::testing::internal::GetCapturedStderr();
  // The line is built as facility[level] source:line function (object): text, and ends in one line
  // break.
  EXPECT_EQ(out, "MoxHw[0] HwMox:85 doWait (<unknown>): doWaitEnd of file : Error waiting for interrupt\n");
}

TEST(TraceSinkTest, DefaultSinkSendsRecordsNotShownToTheCoverageStream) {
  std::ostringstream coverage;
  CoverageOn cov(&coverage);
  Kiv::TraceHandle handle("MoxHw", false);
  handle.facility().onIs(false);
  ::testing::internal::CaptureStderr();
  handle.write(0, "HwMox", 85, "doWait", "text");
  // A record that is not shown leaves stderr silent; the coverage stream gets it in the same form
  // of line.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(coverage.str(), "MoxHw[0] HwMox:85 doWait (<unknown>): text\n");
}

TEST(TraceSinkTest, CaptureEndsWithItsScope) {
  Kiv::TraceHandle handle("MoxHw", false);
  {
    HwTest::TraceCapture capture;
    handle.write(0, "HwMox", 1, "f", "inside");
    EXPECT_EQ(capture.records().size(), 1u);
  }
  ::testing::internal::CaptureStderr();
  handle.write(0, "HwMox", 2, "f", "after");
  // Finding the text on stderr shows that the end of the capture brought the default sink back.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("after"), std::string::npos);
}

TEST(TraceSinkTest, RecordsReachTheSinkOneAtATime) {
  // The sink below has no lock of its own: the trace's own lock must keep writers apart.
  std::vector<std::string> seen;
  // The sink keeps a reference to seen, so it must be taken out again before this test returns.
  Kiv::Trace::sinkIs([&](Kiv::TraceRecord const& r) { seen.push_back(r.text.str()); });
  Kiv::TraceHandle handle("MoxHw", false);
  constexpr int kThreads = 4;
  constexpr int kRecords = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each text is a different number: thread 0 writes 0 to 199 and thread 3 writes 600 to 799.
      for (int i = 0; i < kRecords; ++i) handle.write(0, "HwMox", 1, "f", std::to_string(t * kRecords + i));
    });
  }
  // All writers must be done before seen is read, which happens without a lock.
  for (auto& th : threads) th.join();
  Kiv::Trace::sinkIs(nullptr);

  ASSERT_EQ(seen.size(), std::size_t(kThreads * kRecords));
  std::vector<bool> got(kThreads * kRecords, false);
  // The size alone would miss one record lost and another doubled; marking each number finds both.
  // A garbled text makes stoul or at() throw.
  for (auto const& s : seen) got.at(std::stoul(s)) = true;
  EXPECT_EQ(std::count(got.begin(), got.end(), true), kThreads * kRecords);
  // The pass counter too must lose nothing when several threads write at once.
  EXPECT_EQ(handle.facility().passes(0), uint64_t(kThreads * kRecords));
}

}  // namespace
