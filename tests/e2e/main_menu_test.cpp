#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"

namespace {

TEST(MainMenu, ShowsBannerRuleItemsAndBackgroundThenExits) {
  // The banner and the double rule, the six items with Analyze current, the
  // background below, the cursor hidden where the Info screens left it.
  ProgramRun run = RunProgram("<Space><Space><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "menu"));
}

TEST(MainMenu, F1ShowsTheMenusKeysAndAnyKeyPutsTheMenuBack) {
  // Right, the key that leaves the page, does not move the highlight.
  ProgramRun run = RunProgram(
      "<Space><Space><Right><snap menu><F1><snap help><Right><snap back>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"help", "back"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(run.Text("back"), run.Text("menu"));
}

TEST(MainMenu, LeftAndRightMoveTheHighlightWithWrapAround) {
  ProgramRun run = RunProgram(
      "<Space><Space><Left><snap last><Right><snap first><Right><Right><snap third>"
      "e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0);
  for (const char* snap : {"last", "first", "third"}) EXPECT_TRUE(MatchesGolden(run, snap));
}

TEST(MainMenu, TheKeysThatLeaveOtherScreensSayHowToLeaveUntilTheNextKey) {
  // q, Esc and Ctrl-C end nothing here: the bottom line names Exit, with no
  // key to wait for; the next key puts the line back and acts as usual.
  for (const char* key : {"q", "<Esc>", "<ctrl-c>"}) {
    SCOPED_TRACE(key);
    ProgramRun run = RunProgram(std::string("<Space><Space>") + key +
                                "<snap told><Right><snap moved>e<Space><Space>");
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "told"));
    EXPECT_TRUE(MatchesGolden(run, "moved"));
  }
}

TEST(MainMenu, AClickOnAnItemMovesThereAndChoosesItElsewhereNothing) {
  // Beside the items and below the bar a click does nothing, and so does the
  // wheel (Down from a key runs the item); a click on Info runs
  // Info, which comes back with Info highlighted; on Exit it ends.
  ProgramRun run = RunProgram(
      "<Space><Space><click 14 3><click 40 10><click 6 2><Wheel-Down><Wheel-Up><snap missed><click "
      "51 3><snap info>"
      "<Space><Space><Space><Space><snap back><click 76 3><Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"missed", "info", "back"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
}

TEST(MainMenu, ItemsRunOnTheirInitialEnterOrDown) {
  struct Case {
    const char* script;
    int exitCode;
  } cases[] = {
      // An item's screen waits for keys (Analyze's share list) or comes back
      // to the running menu; a digit does nothing; the script then runs out
      // (exit code 99).
      {"a", 99},
      {"U", 99},
      {"t", 99},
      {"i<Space><Space><Space><Space>", 99},
      {"c", 99},
      {"6", 99},
      {"<Enter>", 99},
      {"<Down>", 99},
      {"x", 99},
      // Exit by its initial, by Enter and by Down.
      {"E", 0},
      {"<Left><Enter>", 0},
      {"<Left><Down>", 0},
      // Analyze opens the share list and Update Prices the price grid, which
      // Esc leaves.
      {"a<Esc>tu<Esc>i<Space><Space><Space><Space>cqE", 0},
  };
  for (const auto& c : cases) {
    // Keys for the start-up Info screens first, and for the closing ones after.
    ProgramRun run = RunProgram(std::string("<Space><Space>") + c.script +
                                (c.exitCode == 0 ? "<Space><Space>" : ""));
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.script;
  }
}

TEST(MainMenu, ChoosingAnItemMovesTheHighlightToIt) {
  // The used-up script leaves an end snapshot of the screen it waited on.
  ProgramRun run = RunProgram("<Space><Space>cq<snap after>");
  EXPECT_EQ(run.ExitCode, 99);
  EXPECT_TRUE(MatchesGolden(run, "after"));
  EXPECT_TRUE(MatchesGolden(run, "end", "after"));
}

TEST(StartUp, EmergencyCustomisationSwitchEndsWithoutTheMenu) {
  // The first screen is the emergency customisation; leaving it ends the
  // program.
  for (const char* parameter : {"CUSTOM", "custom", "c"}) {
    ProgramRun run = RunProgram("<snap menu>q", {parameter});
    EXPECT_EQ(run.ExitCode, 0) << parameter;
    ASSERT_TRUE(run.HasSnap("menu")) << parameter;
    EXPECT_NE(run.Text("menu")[0].find(" Emergency Customisation "), std::string::npos);
    EXPECT_FALSE(run.HasSnap("end")) << parameter;
  }
  ProgramRun other = RunProgram("<Space><Space><snap menu>e<Space><Space>", {"XYZ"});
  EXPECT_EQ(other.ExitCode, 0);
  EXPECT_TRUE(other.HasSnap("menu"));
}

TEST(StartUp, BadOptionsExitWithCode2BeforeAnyScreen) {
  for (const char* option : {"--adapter=hercules", "--nonsense", "--today=2026-13-01"}) {
    ProgramRun run = RunProgram("<snap menu>e", {option});
    EXPECT_EQ(run.ExitCode, 2) << option;
    EXPECT_FALSE(run.HasSnap("menu"));
    EXPECT_NE(run.Stderr.find("usage: stockwright"), std::string::npos) << run.Stderr;
  }
}

TEST(StartUp, MonochromeAdapterRunsTheSameMenu) {
  ProgramRun run = RunProgram("<Space><Space><snap menu>e<Space><Space>", {"--adapter=mono"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(MatchesGolden(run, "menu"));
}

}  // namespace
