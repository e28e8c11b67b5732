#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"
#include "support/key_scripts.h"

namespace {

// Screen 1 while it stands alone for 4 s, screen 2 waiting with its prompt,
// screen 3 over rows 1 to 24 of screen 2.
void ExpectStartScreens(const ProgramRun& run) {
  for (const char* snap : {"info1", "info2", "info3"}) EXPECT_TRUE(MatchesGolden(run, snap));
}

// Closing screen 1, and closing screen 2 as a window over it.
void ExpectClosingScreens(const ProgramRun& run) {
  for (const char* snap : {"closing1", "closing2"}) EXPECT_TRUE(MatchesGolden(run, snap));
}

TEST(StartUp, InfoScreensThenTheTitleOnEveryAdapterThenTheMenu) {
  // The text screens are the same on every adapter; the title is drawn at
  // each adapter's own resolution.
  for (const char* adapter : {"vga", "ega", "cga"}) {
    SCOPED_TRACE(adapter);
    ProgramRun run = RunProgram(std::string("<wait 1000><snap info1><snap info2><Space>"
                                            "<snap info3><Space><wait 1000><snap title>"
                                            "<snap menu>") +
                                    kExit,
                                {std::string("--adapter=") + adapter});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    ExpectStartScreens(run);
    EXPECT_TRUE(MatchesGolden(run, "title", std::string("title-") + adapter));
    EXPECT_TRUE(MatchesGolden(run, "menu"));
  }
}

TEST(MainMenu, InfoShowsAllFiveScreensAndReturns) {
  ProgramRun run = RunProgram(std::string(kToMenu) +
                              "<snap before>i<wait 100><snap info1><snap info2><Space><snap info3>"
                              "<Space><snap closing1><Space><snap closing2><Space><snap after>" +
                              kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  ExpectStartScreens(run);
  ExpectClosingScreens(run);
  // The menu comes back as it was, with Info the current item.
  EXPECT_TRUE(MatchesGolden(run, "before"));
  EXPECT_TRUE(MatchesGolden(run, "after"));
  const auto before = run.Text("before"), after = run.Text("after");
  ASSERT_GE(before.size(), 25u);
  ASSERT_GE(after.size(), 25u);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(after[row], before[row]) << "row " << row + 1;
}

TEST(MainMenu, ExitShowsTheClosingScreensAndEndsWithZero) {
  ProgramRun run =
      RunProgram(std::string(kToMenu) + "e<snap closing1><Space><snap closing2><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  ExpectClosingScreens(run);
  EXPECT_FALSE(run.HasSnap("end"));

  // Without the second key the program still waits on closing screen 2.
  ProgramRun waiting = RunProgram(std::string(kToMenu) + "e<Space>");
  EXPECT_EQ(waiting.ExitCode, 99);
  EXPECT_TRUE(MatchesGolden(waiting, "end", "closing2"));
}

TEST(PressAnyKey, IgnoresAKeyTypedDuringItsDelay) {
  // Screen 2 shows at 4 s and prompts at 5.5 s: the x typed at 4.5 s is
  // thrown away, so the prompt still waits on screen 2.
  ProgramRun run = RunProgram(std::string("<wait 4500>x<snap info2><Space><snap info3><Space>"
                                          "<snap menu>") +
                              kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"info2", "info3", "menu"}) EXPECT_TRUE(MatchesGolden(run, snap));
}

TEST(QuickStart, TheFirstSnapshotIsTheMainMenuAndExitEndsAtOnce) {
  // No key before the menu, none after Exit: a script that waited for one
  // would run out and end with 99.
  ProgramRun run = RunProgram("<snap menu>e", {"--quick"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "menu"));
}

TEST(QuickStart, TheStartUpReportsStillShowBeforeTheMenu) {
  namespace fs = std::filesystem;
  struct Case {
    const char* Name;
    std::string (*Folder)();
  } cases[] = {
      {"first-start", [] { return NewStartFolder(false); }},
      {"damaged-profile",
       [] {
         std::string folder = NewStartFolder();
         std::ofstream(folder + "/SWCUSTOM.PRF", std::ios::binary) << std::string(1000, 'x');
         return folder;
       }},
      {"cache-save-cut-short",
       [] {
         std::string folder = NewStartFolder();
         const fs::path data = fs::path(folder) / "SHARES" / "DATA";
         fs::copy_file(data / "SHWEEKS3.BIN", data / "SHWEEKS3.BAK");
         fs::rename(data / "SHWEEKS3.BIN", data / "SHWEEKS3.TMP");
         return folder;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramRun run = RunProgramIn(c.Folder(), "<snap report><Esc><snap menu>e", {"--quick"});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "report", std::string(c.Name)));
    EXPECT_TRUE(MatchesGolden(run, "menu", std::string(c.Name) + "-menu"));
  }
}

}  // namespace
