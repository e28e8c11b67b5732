// The Analyse screen on the real program: the share list of the data
// directory, the date-range dialog, F2's plot options for the visit, and the
// marks written to the weeks cache. The chart itself is looked at only by
// the plot line labels it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"
#include "e2e/share_files.h"
#include "support/key_scripts.h"

void PrintTo(const RosterShare& s, std::ostream* out) {
  *out << s.Name << " " << s.SignalRef << "," << s.SignalDay << "," << s.ScannedTo << ","
       << s.SignalKind;
}

namespace {

// Past the start-up Info screens to the main menu, and out again at the end.
// From the share list: the first share (BP) with the proposed period.
const std::string kChartFirstShare = "<Home><Enter><Enter><Enter>";
// Line 5 (Momentum 3) given the period 12 in the plot options editor.
const std::string kMomentumTo12 = "5<Enter><Backspace>12<Enter><Enter><Enter><Enter><Esc>";

const RosterShare kBp{"BP.SH3", 24300, 24300, 24450, 3};
const RosterShare kTesco{"Tesco.sh3", -24400, 24400, 24450, 1};

// A data directory of four shares, two of them on the roster (Tesco with a
// signal waiting), one just created and without prices.
std::string ShareFolder() {
  const std::string folder = NewStartFolder(false);
  const int twoYearsBack = kScenarioWeekBase - 7 * 104;
  WriteShareFile(folder, "BP.SH3", "BP", TradingDays(twoYearsBack, 520, 3000));
  WriteShareFile(folder, "FTSE.SH3", "FTSE 100", TradingDays(twoYearsBack, 520, 25000));
  WriteShareFile(folder, "NEWCO.SH3", "NEWCO", {});
  WriteShareFile(folder, "TESCO.SH3", "TESCO", TradingDays(twoYearsBack - 70, 500, 2000));
  WriteWeeksCache(folder, {kBp, kTesco});
  return folder;
}

bool Logged(const ProgramRun& run, const std::string& snap, const std::string& text) {
  const auto lines = run.Text(snap);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(Analyse, TheShareListShowsTheRostersSharesMarkedAndF2ItsOptions) {
  ProgramRun run = RunProgramIn(ShareFolder(), kToMenu + "a<snap list><F2><snap options><Esc>" +
                                                   "<End><snap exit><Enter><snap menu>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"list", "options", "exit", "menu"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
}

TEST(Analyse, TheMouseWheelMovesInTheShareListAsUpAndDown) {
  ProgramRun run = RunProgramIn(ShareFolder(), kToMenu + "a<Wheel-Down><Wheel-Down><snap down>" +
                                                   "<Wheel-Up><snap up><End><Enter>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"down", "up"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
}

TEST(Analyse, AClickOnAShareChoosesItAndOnExitLeaves) {
  // Beside the names, on the frame and below the list a click does nothing.
  ProgramRun run = RunProgramIn(ShareFolder(), kToMenu + "a<click 40 12><click 1 6><click 3 2>" +
                                                   "<snap missed><click 5 6><snap notice><Space>" +
                                                   "<click 4 8><snap menu>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"missed", "notice", "menu"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
}

TEST(Analyse, AClickOnAnItemOfTheOptionsMenuChoosesIt) {
  // On the menu's frame, on its window beside the frame and on the list
  // behind it a click does nothing; on Exit to Main Menu it leaves.
  ProgramRun run = RunProgramIn(ShareFolder(), kToMenu + "a<F2><click 60 10><click 47 7>" +
                                                   "<click 5 4><snap missed><click 70 6>" +
                                                   "<snap menu>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"missed", "menu"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
}

TEST(Analyse, F1ShowsTheShareListsKeysAndAnyKeyPutsTheListBack) {
  // F2, the key that would open the options, only leaves the page.
  ProgramRun run = RunProgramIn(ShareFolder(), kToMenu + "a<Down><snap list><F1><snap help>" +
                                                   "<F2><snap back><Esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"help", "back"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(run.Text("back"), run.Text("list"));
}

TEST(Analyse, TheDateRangeDialogShowsBothErrorMessages) {
  // The finish moved back, then a start after it (message 1, the cursor sent
  // to the finish field), then a date of 1959 (message 2, the same field).
  ProgramRun run = RunProgramIn(
      ShareFolder(), kToMenu + "a<Enter><snap dialog><Down>010126<Up>050126<Enter><snap order>" +
                         "311259<Enter><snap both><Esc><snap list><Esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"dialog", "order", "both", "list"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
}

TEST(Analyse, AShareWithoutPricesIsNoticedAndTheListComesBack) {
  ProgramRun run = RunProgramIn(ShareFolder(),
                                kToMenu + "an<Enter><snap notice><Space><snap list><Esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "notice"));
  EXPECT_TRUE(MatchesGolden(run, "list"));
}

TEST(Analyse, AdjustedPlotOptionsApplyToTheNextChartAndAreGoneAfterLeaving) {
  ProgramRun run =
      RunProgramIn(ShareFolder(), kToMenu + "a<F2>a<snap editor>" + kMomentumTo12 +
                                      kChartFirstShare + "<snap adjusted><Esc><Esc>a" +
                                      kChartFirstShare + "<snap next><Esc><Esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "editor"));
  EXPECT_TRUE(Logged(run, "adjusted", "Mom12")) << "the chart after the change";
  EXPECT_TRUE(Logged(run, "next", "Mom3")) << "the chart of the next visit";
  EXPECT_FALSE(Logged(run, "next", "Mom12"));
}

TEST(Analyse, RestorePlotOptionsBringsBackTheSavedOnes) {
  ProgramRun run =
      RunProgramIn(ShareFolder(), kToMenu + "a<F2>a" + kMomentumTo12 + "<F2>r" + kChartFirstShare +
                                      "<snap restored><Esc><Esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(Logged(run, "restored", "Mom3"));
  EXPECT_FALSE(Logged(run, "restored", "Mom12"));
}

TEST(Analyse, InsAndDelMarksAreWrittenToTheWeeksCache) {
  // Ins flags BP's signal; Del acknowledges Tesco's and makes TimeSaver
  // scan it afresh. The cache is written when the list is left for a chart.
  const std::string folder = ShareFolder();
  ProgramRun run = RunProgramIn(folder, kToMenu + "a<Home><Ins><End><Up><Del><snap marked>" +
                                            "<Home><Enter><Esc><Esc><Esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "marked"));
  const std::vector<RosterShare> expected = {{"BP.SH3", -kScenarioToday, 24300, 24450, 3},
                                             {"Tesco.sh3", kScenarioToday, 0, 1, 0}};
  EXPECT_EQ(ReadRoster(folder), expected);
}

}  // namespace
