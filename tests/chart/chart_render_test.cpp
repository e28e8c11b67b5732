#include "chart/chart_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_fixture.h"

namespace {

using namespace chart_test;

class ChartRenderTest : public ChartTest {
 protected:
};

// The default lines with a low graph (momentum), and the same lines with it
// moved to the top graph's band.
std::vector<PlotLine> LinesWithLowGraph() {
  std::vector<PlotLine> lines = SignalLines();
  lines.push_back(Line(gtMomentum, 10, 14, 2));
  lines.push_back(Line(gtPercentChange, 1, 10, 3));
  return lines;
}
std::vector<PlotLine> LinesOnTopOnly() {
  std::vector<PlotLine> lines = LinesWithLowGraph();
  lines[4].LineDisplay = 1;
  return lines;
}

TEST_F(ChartRenderTest, EachAdapterDrawsBothLayouts) {
  struct Case {
    platform::Adapter Adapter;
    const char* Name;
    bool LowGraph;
    int Top, Bottom;  // of the top graph
  } cases[] = {
      {platform::Adapter::Vga, "vga_top_only", false, 14, 464},
      {platform::Adapter::Vga, "vga_low_graph", true, 14, 349},
      {platform::Adapter::Ega, "ega_top_only", false, 14, 334},
      {platform::Adapter::Ega, "ega_low_graph", true, 14, 259},
      {platform::Adapter::Cga, "cga_top_only", false, 0, 0},
      {platform::Adapter::Cga, "cga_low_graph", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(c.Adapter, std::string("<snap ") + c.Name + "><Esc>");
    SetLines(c.LowGraph ? LinesWithLowGraph() : LinesOnTopOnly());
    MakeShare(400);
    const Chart& chart = Build();
    EXPECT_EQ(chart.LowGraph, c.LowGraph);
    if (c.Top != 0) {
      EXPECT_EQ(chart.Area[kTopArea].Left, 39);
      EXPECT_EQ(chart.Area[kTopArea].Top, c.Top);
      EXPECT_EQ(chart.Area[kTopArea].Bottom, c.Bottom);
    }
    EXPECT_TRUE(Matches(c.Name));
  }
}

TEST_F(ChartRenderTest, MoreSlotsThanPixelsShowTheMostRecentAtOnePixelEach) {
  Start(platform::Adapter::Vga, "<snap chart><Esc>");
  SetLines(SignalLines());
  MakeShare(1500);
  const int given = series_->FirstSlot;
  const int last = series_->LastSlot;
  const Chart& chart = Build();
  const GraphArea& top = chart.Area[kTopArea];
  EXPECT_EQ(top.SlotWidth, 1.0);
  EXPECT_EQ(chart.FirstSlot(), last - (top.Right - top.Left) + 6);
  // The last slot and its 5 projected ones end just inside the right edge.
  EXPECT_EQ(SlotX(chart, top, last + 5), top.Right - 1);
  EXPECT_TRUE(Matches("chart"));
  DropChart();
  EXPECT_EQ(series_->FirstSlot, given);  // the caller's range is given back
}

TEST_F(ChartRenderTest, FewSlotsAreDrawnSixPixelsApart) {
  Start(platform::Adapter::Vga, "<snap chart><Esc>");
  SetLines(SignalLines());
  MakeShare(30, 2000.0, false);
  const Chart& chart = Build();
  const GraphArea& top = chart.Area[kTopArea];
  EXPECT_EQ(top.SlotWidth, 6.0);
  EXPECT_EQ(SlotX(chart, top, chart.FirstSlot() + 1) - SlotX(chart, top, chart.FirstSlot()), 6);
  EXPECT_EQ(chart.FirstSlot(), series_->DataStart);
  EXPECT_TRUE(Matches("chart"));
}

TEST_F(ChartRenderTest, AFlatPriceStillGetsAScaleOfAboutEighteenPerCent) {
  Start(platform::Adapter::Vga, "<snap chart><Esc>");
  SetLines(SignalLines());
  MakeFlatShare(120, 1000, 1020);  // 100.0p to 102.0p
  const Chart& chart = Build();
  const GraphArea& top = chart.Area[kTopArea];
  EXPECT_EQ(top.DataLow, 1000);
  EXPECT_EQ(top.DataHigh, 1020);
  EXPECT_LE(top.Low, 1000);
  EXPECT_GE(top.High - top.Low, 180);
  EXPECT_EQ(top.Low, 980);
  EXPECT_EQ(top.High, 1180);
  EXPECT_TRUE(Matches("chart"));
}

TEST(NiceRangeTest, TenDivisionsCoverTheValuesAndTheLeastSpan) {
  // Exact scales: a wide range decides the step; a narrow one the least span.
  EXPECT_EQ(NiceRange(250, 400).Lower, 240);
  EXPECT_EQ(NiceRange(250, 400).Step, 16);
  EXPECT_EQ(NiceRange(100, 102).Lower, 98);
  EXPECT_EQ(NiceRange(100, 102).Step, 2);
  for (int low : {0, 1, 9, 55, 100, 480, 999, 1500, 3000, 6000}) {
    for (int width : {0, 1, 7, 40, 333, 2000}) {
      const int high = low + width;
      const NiceScale scale = NiceRange(low, high);
      SCOPED_TRACE(std::to_string(low) + ".." + std::to_string(high));
      const double least =
          std::max<double>(width, std::trunc(high * (0.1823333 - 0.00002333 * high)));
      EXPECT_GT(scale.Step, 0);
      EXPECT_LE(scale.Lower, low);
      EXPECT_GE(scale.Lower + 10 * scale.Step, high);
      EXPECT_GE(10 * scale.Step, least);
    }
  }
}

// Every kind of line at once: two moving averages, a lagged channel with its
// dashed projection, momentum and relative strength on extra scales of the
// top graph, Welles Wilder with its reference lines and acceleration on the
// low graph, and the volatility in the statistics only.
TEST_F(ChartRenderTest, EveryKindOfLineFindsItsScale) {
  Start(platform::Adapter::Vga, "<snap chart><Esc>");
  SetLines({Line(gtClose, 1, 15), Line(gtExponentialMa, 10, 13), Line(gtLaggedChannel, 30, 14),
            Line(gtMomentum, 20, 10, 4), Line(gtRelative, 20, 11), Line(gtWellesWilder, 14, 12, 2),
            Line(gtAcceleration, 10, 9, 5), Line(gtVolatility, 20, 7, 3)});
  MakeShare(600);
  WriteIndex("FTSE.SH3", 600);
  const Chart& chart = Build();
  ASSERT_TRUE(chart.LowGraph);
  // Top graph groups 1 (prices), 3 (momentum), 7 (relative); low graph 2, 5+1, 3+1.
  const int expectedGroup[] = {0, 1, 1, 1, 3, 7, 6, 4};
  for (int s = 1; s <= 7; ++s) {
    ASSERT_NE(chart.LineArea[s], kNoArea) << s;
    EXPECT_EQ(chart.AreaGroup[chart.LineArea[s]], expectedGroup[s]) << s;
  }
  EXPECT_EQ(chart.LineArea[8], kNoArea);
  const GraphArea& wilder = chart.Area[chart.LineArea[6]];
  EXPECT_EQ(wilder.Low, 0);
  EXPECT_EQ(wilder.High, 1000);
  // The low graph starts below the month names.
  EXPECT_EQ(wilder.Top, chart.Area[kTopArea].Bottom + chart.Graphics->CharHeight + 3);
  EXPECT_EQ(wilder.ClipTop, wilder.Top);
  EXPECT_EQ(wilder.Bottom, platform::GetMaxY());
  // An extra scale holds its lines' values and spans at least 7.5 % of its ends.
  for (int s : {4, 5, 7}) {
    const GraphArea& area = chart.Area[chart.LineArea[s]];
    EXPECT_LE(area.Low, area.DataLow) << s;
    EXPECT_GE(area.High, area.DataHigh) << s;
    EXPECT_GE(area.High - area.Low, 0.075 * (area.Low + area.High) - 20) << s;
  }
  const GraphArea& band = chart.Area[chart.LineArea[4]];
  EXPECT_EQ(band.Bottom, chart.Area[kTopArea].Bottom - 10);
  EXPECT_TRUE(Matches("chart"));
}

}  // namespace
