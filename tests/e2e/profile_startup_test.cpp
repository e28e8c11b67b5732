#include <gtest/gtest.h>

#include <fstream>

#include "e2e/e2e_support.h"

namespace {

bool RowContains(const ProgramRun& run, const std::string& snap, int row, const std::string& text) {
  return run.TextAt(snap, row, 1, 80).find(text) != std::string::npos;
}

TEST(ProfileStartUp, DamagedProfileWarnsWithTheEmergencyAdviceThenShowsTheMenu) {
  // The profile must exist before the program starts: write it into the
  // start folder through a first run's folder.
  ProgramRun first = RunProgram("<Space><Space>e<Space><Space>");
  ASSERT_EQ(first.ExitCode, 0);
  {
    std::ofstream damaged(first.Folder + "/SWCUSTOM.PRF", std::ios::binary);
    damaged << std::string(1000, 'x');
  }
  ProgramRun run =
      RunProgramIn(first.Folder, "<snap warning><Esc><Space><Space><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  ASSERT_TRUE(run.HasSnap("warning"));
  EXPECT_TRUE(RowContains(run, "warning", 11, " Warning "));
  EXPECT_TRUE(RowContains(run, "warning", 13, "SWCUSTOM.PRF"));
  EXPECT_TRUE(
      RowContains(run, "warning", 18, "Please use \" stockwright CUSTOM \" to correct the error"));
  EXPECT_EQ(run.AttrAt("warning", 40, 18), 0x30);
  EXPECT_TRUE(RowContains(run, "warning", 21, " Press ESC "));
  EXPECT_EQ(run.TextAt("menu", 3, 6, 12), "Analyze");
}

TEST(ProfileStartUp, SystemDateBeforeJuly1992IsFatal) {
  ProgramRun run = RunProgram("<snap fatal><Enter><Esc>", {"--today=1992-06-30"});
  EXPECT_EQ(run.ExitCode, 1);
  ASSERT_TRUE(run.HasSnap("fatal"));
  EXPECT_TRUE(RowContains(run, "fatal", 11, " Fatal Error "));
  EXPECT_TRUE(RowContains(run, "fatal", 13, "The date is incorrectly set on this computer"));
  EXPECT_TRUE(RowContains(run, "fatal", 18, "Please correct date and rerun program"));

  ProgramRun ok = RunProgram("<Space><Space><snap menu>e<Space><Space>", {"--today=1992-07-01"});
  EXPECT_EQ(ok.ExitCode, 0);
  EXPECT_EQ(ok.TextAt("menu", 3, 6, 12), "Analyze");
}

}  // namespace
