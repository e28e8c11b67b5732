#include "chart/chart_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_fixture.h"
#include "indicators/chart_lines.h"
#include "platform/graphics_screen.h"
#include "platform/rounding.h"

namespace {

using namespace chart_test;

class ChartCursorTest : public ChartTest {
 protected:
  std::vector<std::uint8_t> Screen() const {
    const auto& s = platform::gGraphicsScreen;
    return std::vector<std::uint8_t>(s.Pixels, s.Pixels + s.Width * s.Height);
  }
  std::string SnapBytes(const std::string& name) const {
    std::ifstream in(SnapDir() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// The texts the box's values column shows after a read-out of slot, by row.
std::map<int, std::string> ValuesShown(Chart& chart, int slot) {
  platform::gGraph.TextLog.clear();
  ShowReadOut(chart, SlotX(chart, chart.Area[kTopArea], slot), slot);
  std::map<int, std::string> shown;
  const int ch = chart.Graphics->CharHeight;
  for (const platform::TextLogEntry& entry : platform::gGraph.TextLog) {
    if (entry.X != chart.Box.Right) continue;
    shown[(entry.Y - chart.Box.Top - ch / 2) / ch] = entry.Text;
  }
  return shown;
}

std::string Tenths(int value) {
  return std::to_string(value / 10) + "." + std::to_string(value % 10);
}

TEST_F(ChartCursorTest, KeysMoveTheCursorFasterWhileMoreAreWaiting) {
  struct Case {
    const char* Keys;
    int FromLast;  // slots left of the last slot at the end
    int LineUp;    // pixels the line moved up
  } cases[] = {
      {"<Left>", 1, 0},
      {"<Left><Left><Right>", 1, 0},
      // Type-ahead: each waiting key doubles the step, up to 8.
      {"{<Left><Left><Left>}", 1 + 2 + 4, 0},
      {"{<Left><Left><Left><Left><Left>}", 1 + 2 + 4 + 8 + 8, 0},
      // A key during the pause cuts the read-out short; the next read
      // moves twice as far, and a held key goes 1, 2, 4 and then 8 at a time.
      {"<Left><wait 20><Left>", 1 + 2, 0},
      {"<Left><wait 20><Left><wait 20><Left><wait 20><Left><wait 20><Left>", 1 + 2 + 4 + 8 + 8, 0},
      // After a whole read-out the step is 1 again.
      {"<Left><wait 20><Left><wait 200><Left>", 1 + 2 + 1, 0},
      {"<Ctrl-Left><Ctrl-Left>", 50, 0},
      {"{<Left><Left><Left><Ctrl-End>}", 0, 0},
      {"<Ctrl-Home><Ctrl-Right>", -1, 0},  // 25 right of the first slot (checked below)
      {"<Up><Up><Down><Up>", 0, 10},
      {"<Home><PgUp>", 0, 10},
      {"<End><End>", 2, -10},
      {"<PgDn><Right><Right>", 0, -5},  // nothing right of the last slot
      {"<F10><Left><F10>", 1, 0},       // the printer dump is not there yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    Start(platform::Adapter::Vga, std::string(c.Keys) + "<Esc>");
    SetLines(SignalLines());
    MakeShare(400);
    const Chart& chart = Build();
    if (c.FromLast < 0) {
      EXPECT_EQ(chart.Cursor.Slot, chart.FirstSlot() + 25);
    } else {
      EXPECT_EQ(chart.Cursor.Slot, chart.LastSlot() - c.FromLast);
    }
    const GraphArea& top = chart.Area[kTopArea];
    EXPECT_EQ(chart.Cursor.LineTop, top.Bottom - chart.Cursor.LineLength - c.LineUp);
    EXPECT_EQ(chart.Cursor.LineLength, 160);
  }
}

TEST_F(ChartCursorTest, TheCursorStaysOnTheChartAndTheLineOnTheScreen) {
  std::string ups;
  for (int i = 0; i < 80; ++i) ups += "<Up>";
  Start(platform::Adapter::Ega, "<Ctrl-Home><Left><Ctrl-Left>" + ups + "<Esc>");
  SetLines(SignalLines());
  MakeShare(200);
  const Chart& chart = Build();
  EXPECT_EQ(chart.Cursor.Slot, chart.FirstSlot());
  EXPECT_EQ(chart.Cursor.LineTop, 0);
}

// The box lies over drawing in both top corners, so it jumps to the other
// side whenever the cursor comes within 40 pixels of it.
TEST_F(ChartCursorTest, TheBoxJumpsAwayFromTheCursor) {
  Start(platform::Adapter::Vga,
        "<snap start><Ctrl-Home><snap at_first><Ctrl-End><snap at_last><Esc>");
  SetLines(SignalLines());
  MakeValleyShare(590);
  Open();
  DrawChart(*chart_);
  const std::vector<std::uint8_t> drawn = Screen();
  OpenReadOut(*chart_, false);
  const Chart& chart = *chart_;
  const int leftPlace = chart.Area[kTopArea].Left + 1;
  EXPECT_FALSE(chart.Box.Blank);
  EXPECT_EQ(chart.Box.Left, leftPlace);  // back at the left, away from the last slot
  EXPECT_TRUE(Matches("start"));
  EXPECT_TRUE(Matches("at_first"));
  EXPECT_TRUE(Matches("at_last"));
  // Leaving puts back every pixel under the box and the cursor.
  EXPECT_TRUE(Screen() == drawn);
}

TEST_F(ChartCursorTest, ABoxOverEmptyScreenStaysAndTheCursorLineShowsOverIt) {
  std::string ups;
  for (int i = 0; i < 50; ++i) ups += "<Up>";
  Start(platform::Adapter::Vga, ups + "<snap over_box><Left><Left><snap moved><Esc>");
  SetLines({Line(gtClose, 1, 15), Line(gtMovingAverage, 5, 13)});
  MakeFlatShare(100, 1000, 1020);
  Open();
  DrawChart(*chart_);
  const std::vector<std::uint8_t> drawn = Screen();
  OpenReadOut(*chart_, false);
  const Chart& chart = *chart_;
  EXPECT_TRUE(chart.Box.Blank);
  EXPECT_EQ(chart.Box.Right, platform::GetMaxX());
  EXPECT_LT(chart.Cursor.LineTop, chart.Box.Bottom);
  EXPECT_GE(chart.Cursor.X, chart.Box.Left);
  EXPECT_TRUE(Matches("over_box"));
  EXPECT_TRUE(Matches("moved"));
  EXPECT_TRUE(Screen() == drawn);
}

TEST_F(ChartCursorTest, AKeyDuringThePauseLeavesTheValuesForLater) {
  Start(platform::Adapter::Vga, "<Left><wait 40><snap cut><wait 10><Left><snap whole><Esc>");
  session_.CursorDelayMs = 100;
  SetLines(SignalLines());
  MakeShare(400);
  const Chart& chart = Build();
  EXPECT_EQ(chart.Cursor.Slot, chart.LastSlot() - 3);
  EXPECT_TRUE(Matches("cut"));
  EXPECT_TRUE(Matches("whole"));
}

TEST_F(ChartCursorTest, PercentRebasesTheChangeLinesOnTheCursorsDay) {
  Start(platform::Adapter::Vga, "<Ctrl-Home><Ctrl-Right><Ctrl-Right>%<snap rebased><Esc>");
  SetLines({Line(gtClose, 1, 15), Line(gtMovingAverage, 20, 12), Line(gtPercentChange, 1, 14, 3),
            Line(gtPercentChange, 1, 10, 2)});
  MakeShare(400);
  const Chart& chart = Build();
  const int slot = chart.Cursor.Slot;
  ASSERT_EQ(slot, chart.FirstSlot() + 50);
  const std::string label = "% " + DateText(series_->SlotDay[slot]).substr(4, 8) + ":";
  for (int s : {3, 4}) {
    EXPECT_EQ(chart.Lines.Label[s], label) << s;
    EXPECT_EQ(chart.Lines.Of(s).Values[slot], 1000) << s;
    const PlotSeries& close = chart.Lines.Of(1);
    const int later = NearestValue(close.Values[slot + 10] * (1.0 / close.Values[slot]) * 1000.0);
    EXPECT_EQ(chart.Lines.Of(s).Values[slot + 10], later) << s;
  }
  EXPECT_TRUE(Matches("rebased"));
}

// The box shows, to the digit, what the indicator engine computes for the
// cursor's slot; the Close line the day's raw price.
TEST_F(ChartCursorTest, TheStatisticsAreTheEnginesValuesOfTheSlot) {
  Start(platform::Adapter::Vga);
  SetLines({Line(gtClose, 1, 15), Line(gtMovingAverage, 20, 12), Line(gtExponentialMa, 9, 13),
            Line(gtMomentum, 10, 14, 2), Line(gtWellesWilder, 14, 10, 2),
            Line(gtRelative, 20, 11, 3), Line(gtLaggedChannel, 30, 7),
            Line(gtVolatility, 20, 3, 3)});
  MakeShare(600);
  WriteIndex("FTSE.SH3", 600);
  Chart& chart = Open();
  DrawChart(chart);
  OpenReadOut(chart, true);
  ASSERT_EQ(chart.Cursor.Rows, 8);

  // The engine on its own, over the same share.
  EnterChartGraphics(session_.ChartGraphics);
  ChartLines engine;
  AllocateChartSeries(engine);
  BuildWorkingLines(session_.ChartGraphics, engine);
  engine.ShareName = "TESTCO.SH3";
  for (int s = 1; s <= engine.Count; ++s) ASSERT_TRUE(ComputePlotLine(engine, *series_, s)) << s;

  const int scrip = series_->DataStart + 450;  // the slot of the scrip issue
  bool rawDiffers = false;
  for (int slot :
       {chart.FirstSlot() + 60, scrip - 1, scrip, chart.LastSlot() - 1, chart.LastSlot()}) {
    SCOPED_TRACE(slot);
    const std::map<int, std::string> shown = ValuesShown(chart, slot);
    for (int r = 1; r <= 8; ++r) {
      const int value = r == 1 ? series_->SlotPrice[slot] : engine.Of(r).Values[slot];
      const auto it = shown.find(r);
      if (value == 0) {
        EXPECT_TRUE(it == shown.end()) << r;
      } else {
        ASSERT_TRUE(it != shown.end()) << r;
        EXPECT_EQ(it->second, Tenths(value)) << r;
      }
    }
    rawDiffers |= series_->SlotPrice[slot] != series_->SlotAdjusted[slot];
  }
  EXPECT_TRUE(rawDiffers);
  // The channel's half-width and the volatility stand at the last slot only.
  EXPECT_EQ(ValuesShown(chart, chart.LastSlot()).count(8), 1u);
  EXPECT_EQ(ValuesShown(chart, chart.LastSlot() - 1).count(8), 0u);
  FreeChartSeries(engine);
}

TEST_F(ChartCursorTest, TheLastSlotShowsAnEventJustAfterTheChart) {
  Start(platform::Adapter::Vga);
  SetLines(SignalLines());
  MakeShare(300, 2000.0, false);
  series_->SlotMark[series_->LastSlot + 1] = 2;
  series_->MarkText[2] = "Results";
  series_->MarkCount = 2;
  Chart& chart = Open();
  DrawChart(chart);
  platform::gGraph.TextLog.clear();
  OpenReadOut(chart, true);
  const auto& log = platform::gGraph.TextLog;
  EXPECT_TRUE(
      std::any_of(log.begin(), log.end(), [](const auto& e) { return e.Text == "Results"; }));
  EXPECT_EQ(series_->SlotMark[series_->LastSlot], 0);  // the share's own marks stay
}

// Two charts in one graphics session, the plot options changed between them
// (fewer lines, another Relative period, another cursor path): the second
// looks exactly as it does in a fresh session.
TEST_F(ChartCursorTest, NothingOfOneChartShowsInTheNext) {
  const std::vector<PlotLine> first = {
      Line(gtClose, 1, 15),           Line(gtMovingAverage, 5, 13), Line(gtMovingAverage, 20, 12),
      Line(gtMovingAverage, 50, 11),  Line(gtRelative, 20, 10, 2),  Line(gtMomentum, 5, 14, 2),
      Line(gtPercentChange, 1, 9, 3), Line(gtLaggedChannel, 20, 7)};
  const std::vector<PlotLine> second = {Line(gtClose, 1, 15), Line(gtRelative, 10, 10, 1)};
  const std::string secondKeys = "<Left><Left><snap second><Esc>";

  Start(platform::Adapter::Vga, secondKeys);
  SetLines(second);
  MakeShare(500);
  WriteIndex("FTSE.SH3", 500);
  Build();
  const std::string freshPng = SnapBytes("second.png"), freshText = SnapBytes("second.txt");
  ASSERT_FALSE(freshPng.empty());
  DropChart();
  LeaveChartGraphics(session_.ChartGraphics);

  std::string ups;
  for (int i = 0; i < 60; ++i) ups += "<Up>";
  Start(platform::Adapter::Vga, "<Ctrl-Home>" + ups + "%<F9><Esc>" + secondKeys);
  SetLines(first);
  MakeShare(500);
  WriteIndex("FTSE.SH3", 500);
  Build();
  DropChart();
  platform::RestoreCrtMode();  // as the Analyse screen does between charts
  SetLines(second);
  Build();
  EXPECT_TRUE(SnapBytes("second.png") == freshPng);
  EXPECT_EQ(SnapBytes("second.txt"), freshText);
}

// The CGA's mode changed between two graphics sessions: the saved images
// of the first mode play no part in the second.
TEST_F(ChartCursorTest, AChangeOfModeStartsTheSavedImagesAfresh) {
  const std::string keys = "<Left><Up><snap chart><Esc>";
  Start(platform::Adapter::Cga, keys);
  SetLines(SignalLines());
  gProfile.ActiveProfile.CgaGraphMode = platform::kCgaHi;
  MakeValleyShare(300);
  Build();
  const std::string fresh = SnapBytes("chart.png");
  DropChart();
  LeaveChartGraphics(session_.ChartGraphics);

  Start(platform::Adapter::Cga, "<Left><Left><Up><Esc>" + keys);
  SetLines(SignalLines());
  MakeValleyShare(300);
  Build();
  DropChart();
  LeaveChartGraphics(session_.ChartGraphics);
  gProfile.ActiveProfile.CgaGraphMode = platform::kCgaHi;
  Build();
  EXPECT_EQ(platform::GetGraphMode(), platform::kCgaHi);
  EXPECT_TRUE(SnapBytes("chart.png") == fresh);
}

}  // namespace
