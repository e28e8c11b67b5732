#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/e2e_support.h"

namespace {

TEST(NewInstallation, FirstStartCreatesAnEmptyWeeksCacheAndSaysSo) {
  std::string folder = NewStartFolder(false);
  ProgramRun run = RunProgramIn(folder, "<Space><Space><snap info><Esc><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  ASSERT_TRUE(run.HasSnap("info"));
  EXPECT_NE(run.TextAt("info", 11, 1, 80).find(" Info "), std::string::npos);
  EXPECT_NE(run.TextAt("info", 13, 1, 80).find("SHWEEKS3.BIN"), std::string::npos);
  EXPECT_EQ(run.TextAt("menu", 3, 6, 12), "Analyze");
  // The empty version-3 cache: 7 record slots, no events.
  std::string cache = folder + "/SHARES/DATA/SHWEEKS3.BIN";
  ASSERT_TRUE(std::filesystem::exists(cache));
  EXPECT_EQ(std::filesystem::file_size(cache), 48u * 8 + 1 + 810);

  // The second start finds it and goes straight to the menu.
  ProgramRun again = RunProgramIn(folder, "<Space><Space><snap menu>e<Space><Space>");
  EXPECT_EQ(again.ExitCode, 0);
  EXPECT_EQ(again.TextAt("menu", 3, 6, 12), "Analyze");
}

TEST(NewInstallation, MissingCacheBesideShareFilesIsFatal) {
  std::string folder = NewStartFolder(false);
  std::filesystem::create_directories(folder + "/SHARES/DATA");
  std::ofstream(folder + "/SHARES/DATA/FTSE.SH3", std::ios::binary) << std::string(20, '\0');
  ProgramRun run = RunProgramIn(folder, "<Space><Space><snap fatal><Esc>");
  EXPECT_EQ(run.ExitCode, 1);
  ASSERT_TRUE(run.HasSnap("fatal"));
  EXPECT_NE(run.TextAt("fatal", 11, 1, 80).find(" Fatal Error "), std::string::npos);
  EXPECT_NE(run.TextAt("fatal", 11, 1, 80).find("accessing Weeks Cache file"), std::string::npos);
}

}  // namespace
