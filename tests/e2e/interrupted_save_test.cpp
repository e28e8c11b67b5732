// A save cut short between its renames (the cache under .BAK, the new one
// under .TMP, none under its own name) is put right when the program
// starts: the new cache takes its name, the user is told, and the program
// goes on to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"
#include "e2e/share_files.h"

namespace {

namespace fs = std::filesystem;

TEST(InterruptedSave, TheCacheCutShortBetweenItsRenamesIsPutInPlaceAndTheUserTold) {
  const std::string folder = NewStartFolder();
  const fs::path data = fs::path(folder) / "SHARES" / "DATA";
  const std::string cache = ReadFile((data / "SHWEEKS3.BIN").string());
  fs::copy_file(data / "SHWEEKS3.BIN", data / "SHWEEKS3.BAK");
  fs::rename(data / "SHWEEKS3.BIN", data / "SHWEEKS3.TMP");

  ProgramRun run =
      RunProgramIn(folder, "<Space><Space><snap recovered><Esc><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "recovered"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  EXPECT_EQ(ReadFile((data / "SHWEEKS3.BIN").string()), cache);
  EXPECT_FALSE(fs::exists(data / "SHWEEKS3.TMP"));
  EXPECT_TRUE(fs::exists(data / "SHWEEKS3.BAK"));
}

TEST(InterruptedSave, AShareCutShortBesideAnotherOfItsBaseNameGetsItsOwnNameBack) {
  // BP.DAT was cut short between its renames by a roll-over; BP.SH3 stands
  // beside it. BP.DAT takes its new content back; BP.SH3 stays as it was.
  const std::string folder = NewStartFolder();
  const fs::path data = fs::path(folder) / "SHARES" / "DATA";
  WriteWeeksCache(folder, {{"BP.DAT"}, {"BP.SH3"}});
  WriteShareFile(folder, "BP.SH3", "BP other", TradingDays(kScenarioWeekBase - 14, 10, 1500));
  WriteShareFile(folder, "BP.DAT", "BP", TradingDays(kScenarioWeekBase - 14, 5, 2000));
  fs::rename(data / "BP.DAT", data / "BP.DAT.BAK");
  WriteShareFile(folder, "BP.DAT", "BP", TradingDays(kScenarioWeekBase - 14, 10, 2000));
  fs::rename(data / "BP.DAT", data / "BP.DAT.TMP");
  const std::string older = ReadFile((data / "BP.DAT.BAK").string());
  const std::string newer = ReadFile((data / "BP.DAT.TMP").string());
  const std::string other = ReadFile((data / "BP.SH3").string());

  ProgramRun run =
      RunProgramIn(folder, "<Space><Space><snap recovered><Esc><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "recovered"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
  EXPECT_EQ(ReadFile((data / "BP.DAT").string()), newer);
  EXPECT_EQ(ReadFile((data / "BP.DAT.BAK").string()), older);
  EXPECT_EQ(ReadFile((data / "BP.SH3").string()), other);
  EXPECT_FALSE(fs::exists(data / "BP.DAT.TMP"));
  EXPECT_FALSE(fs::exists(data / "BP.SH3.BAK"));
}

}  // namespace
