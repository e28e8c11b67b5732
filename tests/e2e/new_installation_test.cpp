#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"

namespace {

TEST(NewInstallation, FirstStartCreatesAnEmptyWeeksCacheAndSaysSo) {
  std::string folder = NewStartFolder(false);
  ProgramRun run = RunProgramIn(folder, "<Space><Space><snap info><Esc><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  // The Info window names the new cache; the menu follows.
  EXPECT_TRUE(MatchesGolden(run, "info"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  // The empty version-3 cache: 7 record slots, no events.
  std::string cache = folder + "/SHARES/DATA/SHWEEKS3.BIN";
  ASSERT_TRUE(std::filesystem::exists(cache));
  EXPECT_EQ(std::filesystem::file_size(cache), 48u * 8 + 1 + 810);

  // The second start finds it and goes straight to the menu, whose hidden
  // cursor no window has moved this time.
  ProgramRun again = RunProgramIn(folder, "<Space><Space><snap menu>e<Space><Space>");
  EXPECT_EQ(again.ExitCode, 0);
  EXPECT_TRUE(MatchesGolden(again, "menu", "second-menu"));
}

TEST(NewInstallation, MissingCacheBesideShareFilesIsFatal) {
  std::string folder = NewStartFolder(false);
  std::filesystem::create_directories(folder + "/SHARES/DATA");
  std::ofstream(folder + "/SHARES/DATA/FTSE.SH3", std::ios::binary) << std::string(20, '\0');
  ProgramRun run = RunProgramIn(folder, "<Space><Space><snap fatal><Esc>");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(MatchesGolden(run, "fatal"));
}

}  // namespace
