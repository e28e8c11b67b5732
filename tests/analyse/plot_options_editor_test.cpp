#include "analyse/plot_options_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/profile.h"
#include "platform/video.h"
#include "support/test_machine.h"
#include "ui/screen_golden.h"

namespace {

// Runs the editor on the plot options of a profile of its own, the default
// one unless a test changes it.
class PlotOptionsEditorTest : public ::testing::Test {
 protected:
  void Start(const std::string& keys, platform::Adapter adapter = platform::Adapter::Vga) {
    StartProgramMachine(keys, adapter);
    BuildDefaultProfile(profile_);
  }
  void Edit(const std::string& title = "") {
    StorePlotLines(EditPlotOptions(PlotOptionsOf(profile_), title,
                                   ApplyTextScheme(kBuiltInTextScheme).PopUpColours),
                   profile_);
    EXPECT_TRUE(platform::gVideo.BlinkEnabled) << "attribute bit 7 blinks again";
  }
  // Lines of the EGA/VGA set, by plot line number 1 .. 8.
  PlotLine& Line(int i) { return profile_.EgaPlotLines[i - 1]; }
  void SetLine(int i, int type, int period, int unit, int colour, int display) {
    PlotLine& line = Line(i);
    line.GraphType = static_cast<std::uint8_t>(type);
    line.Period.Set(static_cast<std::uint16_t>(period));
    line.PeriodUnit = static_cast<std::uint8_t>(unit);
    line.LineColour = static_cast<std::uint8_t>(colour);
    line.LineDisplay = static_cast<std::uint8_t>(display);
  }

  CustomProfile profile_{};
};

TEST_F(PlotOptionsEditorTest, ShowsTheLinesOnTheChartsBackgroundAndChangesNothingUntouched) {
  Start("<snap table><Enter><snap types><Esc>");
  CustomProfile before = profile_;
  Edit(" Any changes made are TEMPORARY ");
  EXPECT_TRUE(ScreenMatchesGolden("table"));
  // Line 1 cannot be a percentage change: the item is shown disabled.
  EXPECT_TRUE(ScreenMatchesGolden("types"));
  EXPECT_EQ(std::memcmp(&before, &profile_, sizeof before), 0);
}

TEST_F(PlotOptionsEditorTest, WeeklyPeriodsAreEditedInWeeksAndKeptInDays) {
  // Line 4: 10 weeks; 5 is made 52 weeks; 6 of 12 days shows 2 weeks; 7 has
  // a period longer than the editor types, left alone; 8 is typed down to 3.
  Start(
      "4<Enter><Backspace><Backspace>52<Enter><Enter><Enter><Enter>"
      "<Down><Down><Down><Down><Snap weeks>"
      "8<Enter><Backspace>3<Enter><Enter><Enter><Enter><Esc>");
  SetLine(4, gtMovingAverage, 50, puWeek, 11, 1);
  SetLine(5, gtMovingAverage, 50, puWeek, 11, 1);
  SetLine(6, gtMovingAverage, 12, puWeek, 11, 1);
  SetLine(7, gtMovingAverage, 1000, puWeek, 11, 1);
  SetLine(8, gtMomentum, 300, puDay, 11, 2);
  Edit();
  EXPECT_TRUE(ScreenMatchesGolden("weeks"));
  EXPECT_EQ(Line(4).Period.Get(), 255);
  EXPECT_EQ(Line(5).Period.Get(), 50);
  EXPECT_EQ(Line(6).Period.Get(), 10);
  EXPECT_EQ(Line(7).Period.Get(), 1000);
  EXPECT_EQ(Line(8).Period.Get(), 253);  // 300 shown, entered as 255, then 3 typed after it
}

TEST_F(PlotOptionsEditorTest, APeriodOutOfRangeOrMissingIsAskedAgain) {
  Start(
      "2<Enter><Backspace>300<Enter><snap clamped><Backspace><Backspace><Backspace><Enter>"
      "<snap empty><Backspace>0<Enter><Enter><Enter><Enter><Esc>");
  Edit();
  EXPECT_TRUE(ScreenMatchesGolden("clamped"));
  EXPECT_TRUE(ScreenMatchesGolden("empty"));
  EXPECT_EQ(Line(2).Period.Get(), 250);
}

TEST_F(PlotOptionsEditorTest, AMovingAverageOfOneDayBecomesClose) {
  Start("2<Enter><Backspace>1<Enter><Right><Enter><Enter><Esc>");
  SetLine(2, gtMovingAverage, 5, puDay, 13, 1);
  Edit();
  EXPECT_EQ(Line(2).GraphType, gtClose);
  EXPECT_EQ(Line(2).PeriodUnit, puDay);
}

TEST_F(PlotOptionsEditorTest, PercentChangeSkipsPeriodUnitAndDisplayAndNoneEndsTheRow) {
  // % by its letter on line 5 goes straight to the colour; N on line 3 ends
  // the row edit at once.
  Start("5%<snap percent><Enter>3N<snap none><Esc>");
  Edit();
  EXPECT_TRUE(ScreenMatchesGolden("percent"));
  EXPECT_TRUE(ScreenMatchesGolden("none"));
  EXPECT_EQ(Line(5).GraphType, gtPercentChange);
  EXPECT_EQ(Line(5).Period.Get(), 3);  // kept, not shown
  EXPECT_EQ(Line(3).GraphType, gtNone);
}

TEST_F(PlotOptionsEditorTest, LineOneCannotBecomeAPercentChange) {
  // The letter of the disabled item does nothing; Esc keeps the item under the bar.
  Start("<Enter>%<Esc>");
  Edit();
  EXPECT_EQ(Line(1).GraphType, gtClose);
}

TEST_F(PlotOptionsEditorTest, EscInAMenuKeepsTheItemUnderTheBarAndEndsTheEditor) {
  Start("<Down><Enter><Down><Esc>");
  Edit();
  EXPECT_EQ(Line(2).GraphType, gtMomentum);
}

TEST_F(PlotOptionsEditorTest, LeftEditsTheRowBackwardsFromTheColourPastSkippedFields) {
  // Line 1 (Close) from the colour back: display, then straight to the type,
  // made Momentum. Line 3 from the colour back through every field.
  Start(
      "<Left><Backspace><Backspace>9<Left><Down><Left><Down><Down><Left><snap back>"
      "<Down><Down><Left><Backspace><Backspace>7<Left><Left><Down><Left>"
      "<Backspace><Backspace>8<Left><Left><Esc>");
  Edit();
  EXPECT_TRUE(ScreenMatchesGolden("back"));
  EXPECT_EQ(Line(1).LineColour, 9);
  EXPECT_EQ(Line(1).LineDisplay, 2);
  EXPECT_EQ(Line(1).GraphType, gtMomentum);
  EXPECT_EQ(Line(3).LineColour, 7);
  EXPECT_EQ(Line(3).PeriodUnit, puWeek);
  EXPECT_EQ(Line(3).Period.Get(), 8 * 5);
}

TEST_F(PlotOptionsEditorTest, ACgaClassDisplayEditsTheCgaSetInItsFourColours) {
  Start("<snap table><Esc>", platform::Adapter::Cga);
  profile_.CgaPlotLines[0].LineColour = 9;
  profile_.CgaGraphMode = 0;  // palette 0: light green, light red, yellow
  const CustomProfile before = profile_;
  Edit();
  EXPECT_TRUE(ScreenMatchesGolden("table"));
  EXPECT_EQ(profile_.CgaPlotLines[0].LineColour, 3);
  EXPECT_EQ(std::memcmp(before.EgaPlotLines, profile_.EgaPlotLines, sizeof before.EgaPlotLines), 0);
}

}  // namespace
