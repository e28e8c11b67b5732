/*
 * Tests the title screen at three levels: the logo's scaling, the layout of its stroke data, and
 * the finished drawing on each kind of display. The first two call plain functions and compare
 * numbers. The drawing tests start a simulated machine with a given adapter, run ShowTitle, then
 * read the result back from the platform's palette, text log and pixels. Those live in globals
 * shared between tests, so the graphics state is reset before each start and again at teardown.
 */
#include "shell/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_graphics.h"
#include "core/profile.h"
#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"
#include "support/test_machine.h"

namespace {

TEST(LogoScale, FollowsTheScreensLargestCoordinates) {
  struct Case {
    int MaxX, MaxY;
    // Up7 is odd to pin down the rounding: halving 7 must give (7 + 1) div 2 = 4, where plain
    // division gives 3. The even values come out the same either way.
    int Across200, Up100, Up7;
  } cases[] = {
      {319, 199, 100, 50, 4},    // CGA 320 x 200: both halved
      {639, 199, 200, 50, 4},    // CGA 640 x 200: y halved
      {639, 349, 200, 100, 7},   // EGA: unchanged
      {639, 479, 200, 200, 14},  // VGA: y doubled
  };
  for (const Case& c : cases) {
    const LogoScale scale = LogoScaleFor(c.MaxX, c.MaxY);
    EXPECT_EQ(scale.X(200), c.Across200) << c.MaxX << "x" << c.MaxY;
    EXPECT_EQ(scale.Y(100), c.Up100) << c.MaxX << "x" << c.MaxY;
    EXPECT_EQ(scale.Y(7), c.Up7) << c.MaxX << "x" << c.MaxY;
  }
  EXPECT_EQ(LogoScaleFor(319, 199).X(7), 4);  // (v + 1) div 2
}

// Walks the data as length-prefixed records: a length, then that many values, the first being the
// colour. Length 5 holds a colour and two x, y pairs; length 201 a colour and 200 values, all held
// to the height limit of 100. The seven records take 630 entries, so the closing zero must be
// entry 630 and the last.
TEST(LogoStrokes, SevenRecordsInTheirOrderWithinTheLogo) {
  struct Record {
    int Length, Colour;
  } expected[] = {{5, 15}, {5, 15}, {201, 15}, {201, 1}, {201, 11}, {5, 10}, {5, 12}};
  const auto strokes = LogoStrokes();
  std::size_t i = 0;
  for (const Record& r : expected) {
    ASSERT_LT(i + 1, strokes.size());
    EXPECT_EQ(strokes[i], r.Length) << i;
    EXPECT_EQ(strokes[i + 1], r.Colour) << i;
    for (int k = 2; k <= r.Length; ++k) {
      const bool isX = r.Length == 5 && k % 2 == 0;
      EXPECT_LE(strokes[i + k], isX ? 200 : 100) << i << "+" << k;
    }
    i += 1 + static_cast<std::size_t>(r.Length);
  }
  ASSERT_EQ(i + 1, strokes.size());
  EXPECT_EQ(strokes[i], 0);
}

class TitleScreenTest : public ::testing::Test {
 protected:
  void Start(platform::Adapter adapter) {
    StartProgramMachine("", adapter);
    platform::ResetGraph();
    graphics_ = ChartGraphicsState{};
    BuildDefaultProfile(gProfile.DefaultProfile);
    // Saved settings of the user's own: the title must not use them.
    gProfile.SavedProfile = gProfile.DefaultProfile;
    gProfile.SavedProfile.EgaGraphColours[ccBackground] = 4;
    gProfile.SavedProfile.CgaGraphColours[ccBackground] = 1;
    // Copied only after the colours above are changed, so the active profile differs from the
    // defaults when the title is drawn.
    gProfile.ActiveProfile = gProfile.SavedProfile;
  }
  void TearDown() override {
    platform::ResetGraph();
    graphics_ = ChartGraphicsState{};
  }
  static int Pixel(int x, int y) {
    return platform::gGraphicsScreen.Pixels[y * platform::gGraphicsScreen.Width + x];
  }
  static int Count(const std::string& text) {
    int n = 0;
    // Matches whole strings, so each text must be logged by a single call, and every overdrawn
    // copy counts.
    for (const auto& entry : platform::gGraph.TextLog) n += entry.Text == text;
    return n;
  }
  ChartGraphicsState graphics_;
};

TEST_F(TitleScreenTest, DrawsWithTheDefaultColoursOnEveryDisplay) {
  struct Case {
    platform::Adapter Adapter;
    int TitleCopies;  // the bold effect: wide and tall screens get four
    bool Box;         // the logo's dark grey box: wide and tall screens
    int LogoWidth;
  } cases[] = {
      {platform::Adapter::Vga, 4, true, 200},
      {platform::Adapter::Ega, 4, true, 200},
      {platform::Adapter::Cga, 1, false, 100},
  };
  for (const Case& c : cases) {
    Start(c.Adapter);
    ShowTitle(graphics_);
    ASSERT_TRUE(platform::GraphicsActive());
    const int maxX = platform::GetMaxX(), maxY = platform::GetMaxY();
    SCOPED_TRACE(maxY);
    // The saved settings are back in use, but the title used the defaults.
    EXPECT_EQ(gProfile.ActiveProfile.EgaGraphColours[ccBackground], 4);
    platform::PaletteType palette;
    // The palette shows which colours were drawn with; the active profile no longer can, being
    // restored by now.
    platform::GetPalette(palette);
    EXPECT_EQ(palette.Colors[0], graphics_.CgaClass ? 7 : 57);

    EXPECT_EQ(Count("Stockwright"), c.TitleCopies);
    EXPECT_EQ(Count("TM"), 1);
    EXPECT_EQ(Count("Version 2.01s"), 1);
    EXPECT_EQ(Count("Technical Analysis Program"), 1);
    const auto& first = platform::gGraph.TextLog.front();
    EXPECT_EQ(first.X, maxX / 2);
    EXPECT_EQ(first.Y, maxY / 20);
    EXPECT_EQ(first.Colour, platform::GetMaxColor());

    // The logo's axes meet at its base point; the box reaches 6 pixels
    // beyond it.
    const int x0 = (maxX - c.LogoWidth) / 2;
    const int y0 = static_cast<int>(maxY * 0.7);
    // The mask cuts colour 15 to what the mode has: with a largest colour of 3 it becomes 3.
    EXPECT_EQ(Pixel(x0, y0), 15 & platform::GetMaxColor());
    EXPECT_EQ(Pixel(x0 + c.LogoWidth, y0), 15 & platform::GetMaxColor());
    EXPECT_EQ(Pixel(x0 - 3, y0 + 3), c.Box ? platform::kDarkGray : 0);
    EXPECT_EQ(Pixel(x0 - 8, y0 + 3), 0);
  }
}

TEST_F(TitleScreenTest, MonochromeKeepsTheTextScreen) {
  Start(platform::Adapter::Mono);
  ShowTitle(graphics_);
  EXPECT_FALSE(platform::GraphicsActive());
  EXPECT_EQ(platform::GraphResult(), platform::grOk);
  // Leaving must also work when no graphics mode was entered.
  LeaveChartGraphics(graphics_);
  EXPECT_FALSE(graphics_.GraphicsStarted);
}

}  // namespace
