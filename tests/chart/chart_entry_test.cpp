#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_fixture.h"
#include "e2e/e2e_support.h"
#include "store/adjusted_share.h"

namespace {

using namespace chart_test;

using ChartEntryTest = ChartTest;

TEST(ChartTitleTest, TheStoredNameInBracketsWhenItIsNotTheFileName) {
  struct Case {
    const char* Stored;
    const char* Title;
  } cases[] = {
      {"FTSE.SH3", ""},
      {"ftse.sh3", ""},
      {"Ftse", " (Ftse)"},
      {"FTSE 100 Idx", " (FTSE 100 Idx)"},
  };
  for (const Case& c : cases) {
    ShareData share{};
    share.Header.Name = c.Stored;
    EXPECT_EQ(ChartTitle("FTSE.SH3", share), c.Title) << c.Stored;
  }
}

// The Analyse screen's call: a share loaded from its file with a date range,
// two charts in a row, text mode after each, the caller's series untouched.
TEST_F(ChartEntryTest, RunChartShowsTheRangeAndComesBackInTextMode) {
  Start(platform::Adapter::Vga, "<snap first><Left><Esc><snap second><Esc>");
  SetLines(SignalLines());
  MakeShare(1200);
  share_->Header.Name = "Test Company";
  ShowReport(SaveShare(*share_, "TESTCO.SH3"));
  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  ASSERT_TRUE(LoadAdjustedShare(*share, *series, "TESTCO.SH3"));
  series->FirstSlot = 100;  // more slots than the screen has pixels
  series->LastSlot = static_cast<std::uint16_t>(series->LastSlot - 20);
  const PriceSeries given = *series;

  RunChart(session_, "TESTCO.SH3", *share, *series);
  EXPECT_FALSE(platform::GraphicsActive());
  EXPECT_TRUE(session_.ChartGraphics.GraphicsStarted);
  EXPECT_EQ(series->FirstSlot, given.FirstSlot);
  EXPECT_EQ(series->LastSlot, given.LastSlot);
  EXPECT_EQ(std::memcmp(series->SlotMark, given.SlotMark, sizeof given.SlotMark), 0);
  EXPECT_EQ(std::memcmp(series->SlotAdjusted, given.SlotAdjusted, sizeof given.SlotAdjusted), 0);

  series->FirstSlot = 700;
  RunChart(session_, "TESTCO.SH3", *share, *series);
  EXPECT_FALSE(platform::GraphicsActive());

  ProgramRun run;
  run.Folder = SnapDir();
  const std::vector<std::string> first = run.Text("first"), second = run.Text("second");
  ASSERT_GE(first.size(), 2u);
  ASSERT_GE(second.size(), 2u);
  // The heading: the range shown (the most recent slots that fit) and the
  // file name with the stored name.
  const std::string last = DateText(series->SlotDay[series->LastSlot]);
  EXPECT_EQ(first[0],
            "39 1 15  " + DateText(series->SlotDay[series->LastSlot - 594]) + " to " + last);
  EXPECT_EQ(first[1], "639 1 15 TESTCO.SH3 (Test Company)  ");
  EXPECT_EQ(second[0], "39 1 15  " + DateText(series->SlotDay[700]) + " to " + last);
}

}  // namespace
