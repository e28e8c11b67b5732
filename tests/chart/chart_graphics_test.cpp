#include "chart/chart_graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/profile.h"
#include "indicators/graph_types.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

class ChartGraphicsTest : public ::testing::Test {
 protected:
  void Start(platform::Adapter adapter, const std::string& script = "") {
    StartProgramMachine(script, adapter);
    platform::ResetGraph();
    graphics_ = ChartGraphicsState{};
    BuildDefaultProfile(gProfile.ActiveProfile);
  }
  void TearDown() override {
    platform::ResetGraph();
    graphics_ = ChartGraphicsState{};
  }
  CustomProfile& Profile() { return gProfile.ActiveProfile; }
  ChartGraphicsState graphics_;
};

TEST_F(ChartGraphicsTest, MapColourSwapsZeroAndTheBackground) {
  Start(platform::Adapter::Vga);
  graphics_.GraphColours[ccBackground] = 9;
  struct Case {
    int In, Out;
  } cases[] = {{9, 0}, {0, 9}, {15, 15}, {1, 1}};
  for (const Case& c : cases) EXPECT_EQ(MapColour(graphics_, c.In), c.Out) << c.In;
}

TEST_F(ChartGraphicsTest, StartsEachDisplayClassInItsModeWithItsCellAndColours) {
  struct Case {
    platform::Adapter Adapter;
    int MaxX, MaxY;
    bool CgaClass;
    int CharHeightExtra;  // 2 when the screen is wider than 320
  } cases[] = {
      {platform::Adapter::Vga, 639, 479, false, 2},
      {platform::Adapter::Ega, 639, 349, false, 2},
      {platform::Adapter::Cga, 319, 199, true, 0},
  };
  for (const Case& c : cases) {
    Start(c.Adapter);
    EnterChartGraphics(graphics_);
    SCOPED_TRACE(c.MaxX + c.MaxY);
    ASSERT_TRUE(platform::GraphicsActive());
    EXPECT_EQ(platform::GetMaxX(), c.MaxX);
    EXPECT_EQ(platform::GetMaxY(), c.MaxY);
    EXPECT_EQ(graphics_.CgaClass, c.CgaClass);
    EXPECT_TRUE(graphics_.GraphicsStarted);
    // The cell is measured in the normal style, which stays selected.
    EXPECT_EQ(graphics_.CharWidth, platform::TextWidth("M"));
    EXPECT_EQ(graphics_.CharHeight, platform::TextHeight("M") + c.CharHeightExtra);
    if (!c.CgaClass) {
      EXPECT_EQ(graphics_.CharWidth, 8);
      EXPECT_EQ(graphics_.CharHeight, 10);
    }
    platform::PaletteType palette;
    platform::GetPalette(palette);
    if (c.CgaClass) {
      // Defaults 7, 3, 3, 2, 1, 2; the background is palette entry 0.
      EXPECT_EQ(platform::GetGraphMode(), Profile().CgaGraphMode);
      EXPECT_EQ(palette.Colors[0], 7);
      EXPECT_EQ(graphics_.Colour[ccTitlesAxes], 3);
      EXPECT_EQ(graphics_.Colour[ccBuySignal], 1);
    } else {
      // Defaults 9, 15, 0, 0, 10, 12: entry 0 shows what colour 9 shows;
      // the two colour-0 elements become the background colour.
      EXPECT_EQ(palette.Colors[0], 57);
      EXPECT_EQ(graphics_.Colour[ccTitlesAxes], 15);
      EXPECT_EQ(graphics_.Colour[ccCursorLine], 9);
      EXPECT_EQ(graphics_.Colour[ccSellSignal], 12);
    }
    EXPECT_EQ(graphics_.Colour[ccBackground], 0);
    EXPECT_EQ(platform::GetColor(), graphics_.Colour[ccTitlesAxes]);
    LeaveChartGraphics(graphics_);
    EXPECT_FALSE(platform::GraphicsActive());
    EXPECT_FALSE(graphics_.GraphicsStarted);
  }
}

TEST_F(ChartGraphicsTest, TheProfilePaletteIsUsedOnEgaAndVgaWithColourZeroAndTheBackgroundSwapped) {
  Start(platform::Adapter::Ega);
  Profile().EgaPalette.Colours[3] = 42;
  Profile().EgaPalette.Colours[0] = 7;
  Profile().EgaGraphColours[ccBackground] = 3;
  EnterChartGraphics(graphics_);
  platform::PaletteType palette;
  platform::GetPalette(palette);
  EXPECT_EQ(palette.Colors[0], 42);  // the background shows colour 3
  // Colour 0, drawn as colour 3 (MapColour), shows what it is in the profile.
  EXPECT_EQ(palette.Colors[3], 7);
  EXPECT_EQ(MapColour(graphics_, 0), 3);
  for (int i : {1, 2, 4, 15}) EXPECT_EQ(palette.Colors[i], Profile().EgaPalette.Colours[i]) << i;
}

TEST_F(ChartGraphicsTest, WorkingLinesDropNoneLinesAndCarryColoursAndLabels) {
  Start(platform::Adapter::Vga);
  PlotLine(&lines)[kPlotLines] = Profile().EgaPlotLines;
  lines[1].GraphType = gtNone;
  lines[4].GraphType = gtNone;
  lines[2].LineColour = 9;  // the background colour: not drawn
  lines[6].LineColour = 0;  // black: drawn in the background colour
  EnterChartGraphics(graphics_);
  ChartLines chart;
  BuildWorkingLines(graphics_, chart);

  // The defaults' eighth line is None as well.
  ASSERT_EQ(chart.Count, 5);
  const int kept[] = {0, 2, 3, 5, 6};
  for (int s = 1; s <= 5; ++s) {
    const PlotLine& from = lines[kept[s - 1]];
    EXPECT_EQ(chart.Line[s].GraphType, from.GraphType) << s;
    EXPECT_EQ(chart.Line[s].Period.Get(), from.Period.Get()) << s;
    EXPECT_EQ(chart.Label[s], PlotLineLabel(from)) << s;
    EXPECT_EQ(chart.LineColour[s], MapColour(graphics_, from.LineColour)) << s;
  }
  EXPECT_EQ(chart.Label[2], "Ma20      :");
  EXPECT_EQ(chart.LineColour[2], 0);
  EXPECT_EQ(chart.LineColour[5], 9);
  for (int s = 6; s <= kPlotLines; ++s) EXPECT_EQ(chart.Line[s].GraphType, gtNone) << s;
  // The profile itself is not changed.
  EXPECT_EQ(lines[1].GraphType, gtNone);
  EXPECT_EQ(lines[2].LineColour, 9);
}

TEST_F(ChartGraphicsTest, CgaUsesTheCgaPlotLines) {
  Start(platform::Adapter::Cga);
  EnterChartGraphics(graphics_);
  ChartLines chart;
  BuildWorkingLines(graphics_, chart);
  // The default CGA set: line 2 has colour 3, line 3 colour 1; no None line
  // but the eighth.
  EXPECT_EQ(chart.Count, 7);
  EXPECT_EQ(chart.LineColour[2], 3);
  EXPECT_EQ(chart.LineColour[3], 1);
  EXPECT_EQ(chart.LineColour[7], 2);
}

TEST_F(ChartGraphicsTest, LaterStartsSetTheModeAgainAndRebuildTheLines) {
  Start(platform::Adapter::Vga);
  EnterChartGraphics(graphics_);
  graphics_.ReadOutState = 2;
  graphics_.StatsBoxImage.assign(40, 1);
  platform::RestoreCrtMode();  // as the Analyse screen does after a chart
  ASSERT_FALSE(platform::GraphicsActive());

  Profile().EgaPlotLines[0].GraphType = gtNone;
  EnterChartGraphics(graphics_);
  ChartLines chart;
  BuildWorkingLines(graphics_, chart);
  EXPECT_TRUE(platform::GraphicsActive());
  EXPECT_EQ(platform::GetGraphMode(), platform::kVgaHi);
  EXPECT_EQ(chart.Count, 6);  // the eighth default line is None too
  EXPECT_EQ(graphics_.ReadOutState, 0);
  // The saved images belong to this run of graphics: kept until the end.
  EXPECT_EQ(graphics_.StatsBoxImage.size(), 40u);

  LeaveChartGraphics(graphics_);
  EXPECT_TRUE(graphics_.StatsBoxImage.empty());
  EXPECT_EQ(graphics_.StatsBoxImage.capacity(), 0u);
  EXPECT_FALSE(graphics_.GraphicsStarted);

  // The next start detects again and forgets images left over.
  graphics_.CursorLineImage.assign(10, 1);
  EnterChartGraphics(graphics_);
  EXPECT_TRUE(graphics_.CursorLineImage.empty());
}

TEST_F(ChartGraphicsTest, TextStyles) {
  struct Case {
    platform::Adapter Adapter;
    int NormalFont, NormalSize;
    bool AxisUserSize;  // 5/7 across on a screen narrower than 320
  } cases[] = {
      {platform::Adapter::Vga, platform::kDefaultFont, 1, false},
      {platform::Adapter::Cga, platform::kSmallFont, platform::kUserCharSize, true},
  };
  for (const Case& c : cases) {
    Start(c.Adapter);
    EnterChartGraphics(graphics_);
    platform::TextSettingsType text;
    SelectNormalTextStyle();
    platform::GetTextSettings(text);
    EXPECT_EQ(text.Font, c.NormalFont);
    EXPECT_EQ(text.CharSize, c.NormalSize);
    SelectAxisTextStyle();
    platform::GetTextSettings(text);
    EXPECT_EQ(text.Font, platform::kSmallFont);
    EXPECT_EQ(text.Direction, platform::kHorizDir);
    if (c.AxisUserSize) {
      EXPECT_EQ(text.CharSize, platform::kUserCharSize);
      EXPECT_EQ(platform::gGraph.UserMultX, 5);
      EXPECT_EQ(platform::gGraph.UserDivX, 7);
      EXPECT_EQ(platform::gGraph.UserMultY, 1);
      EXPECT_EQ(platform::gGraph.UserDivY, 1);
    } else {
      EXPECT_EQ(text.CharSize, 4);
    }
  }
}

using ChartGraphicsDeathTest = ChartGraphicsTest;

TEST_F(ChartGraphicsDeathTest, AGraphicsFailureIsFatal) {
  struct Case {
    platform::Adapter Adapter;
    int CgaMode;
  } cases[] = {
      {platform::Adapter::Mono, 1},  // no graphics adapter
      {platform::Adapter::Cga, 9},   // a mode the CGA driver does not have
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          Start(c.Adapter, "<Esc>");
          Profile().CgaGraphMode = static_cast<std::uint8_t>(c.CgaMode);
          EnterChartGraphics(graphics_);
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
  }
}

}  // namespace
