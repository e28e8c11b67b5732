#include <gtest/gtest.h>

#include <fstream>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"

namespace {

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
  // The warning window names the profile and gives the emergency advice.
  EXPECT_TRUE(MatchesGolden(run, "warning"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
}

TEST(ProfileStartUp, SystemDateBeforeJuly1992IsFatal) {
  ProgramRun run = RunProgram("<snap fatal><Enter><Esc>", {"--today=1992-06-30"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(MatchesGolden(run, "fatal"));

  ProgramRun ok = RunProgram("<Space><Space><snap menu>e<Space><Space>", {"--today=1992-07-01"});
  EXPECT_EQ(ok.ExitCode, 0);
  EXPECT_TRUE(MatchesGolden(ok, "menu"));
}

}  // namespace
