// The historic editor on the real program, from Update Prices' Historic
// Edit: the grid of a share's last six years, cells made Closed, cleared and
// copied, Goto date, and the share file written byte for byte (or not at
// all), with the question before a save drops prices older than six years.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/file_bytes.h"
#include "e2e/golden_snapshots.h"
#include "e2e/share_files.h"
#include "support/key_scripts.h"

namespace {

using file_bytes::Bytes;
using file_bytes::ByteWriter;

Bytes ShareBytes(const std::vector<DayPrice>& prices) {
  ByteWriter w;
  w.U16(3).U16(1).Str("ACME.SH3", 13).U16(0);
  for (const DayPrice& p : prices) w.U16(p.Day).U16(p.Price);
  return w.Data;
}

std::string SharePath(const std::string& folder) { return folder + "/SHARES/DATA/ACME.SH3"; }

// Weeks of prices up to last Friday.
std::vector<DayPrice> History(int weeks) {
  return TradingDays(kScenarioWeekBase - 7 * weeks, 5 * weeks, 1500);
}

std::string FolderWithShare(const std::vector<DayPrice>& prices) {
  const std::string folder = NewStartFolder(false);
  WriteWeeksCache(folder, {{"ACME.SH3"}});
  file_bytes::WriteBytes(SharePath(folder), ShareBytes(prices));
  return folder;
}

Bytes ShareOnDisk(const std::string& folder) { return file_bytes::ReadBytes(SharePath(folder)); }

void Set(std::vector<DayPrice>& prices, int day, int price) {
  auto at =
      std::find_if(prices.begin(), prices.end(), [&](const DayPrice& p) { return p.Day == day; });
  if (price == 0)
    prices.erase(at);
  else
    at->Price = price;
}

const std::string kToEditor = kToGrid + "<F2>h<Enter>";
const std::string kClear = "<Backspace><Backspace><Backspace><Backspace><Backspace><Backspace>";
const std::string kOut = "<Esc>" + kExit;

TEST(HistoryEditor, ClosedClearedAndCopiedCellsAreSavedAndGotoSundayFindsFriday) {
  // A year of history opens on last Friday with 20 weeks shown. Friday
  // becomes Closed (0.1), Thursday and the Thursday before are cleared, and
  // Enter on the second copies its Wednesday. Goto Sunday 6/12 goes to
  // Friday 4/12.
  const std::vector<DayPrice> prices = History(52);
  const std::string folder = FolderWithShare(prices);
  const int friday = kScenarioWeekBase - 2, thursday = friday - 1;
  ProgramRun run =
      RunProgramIn(folder, kToEditor + "<snap open>" + kClear + "0.1<Left>" + kClear + "<Up>" +
                               kClear + "<Left><Right><Enter><snap edited><F2><snap options>" +
                               "g061226<snap goto><Enter><snap friday><F2>e<snap grid>" + kOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"open", "edited", "options", "goto", "friday", "grid"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  std::vector<DayPrice> saved = prices;
  const int wednesdayBefore = thursday - 8;
  const int copied = std::find_if(saved.begin(), saved.end(), [&](const DayPrice& p) {
                       return p.Day == wednesdayBefore;
                     })->Price;
  Set(saved, friday, 1);
  Set(saved, thursday, 0);
  Set(saved, thursday - 7, copied);
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes(saved));
}

TEST(HistoryEditor, ASaveKeepsTheFileDaysOfTheCurrentWeekAndAfterIt) {
  // An import brought Tuesday of the current week and two days after it.
  std::vector<DayPrice> prices = History(52);
  const std::vector<DayPrice> later = {
      {kScenarioWeekBase + 2, 2000}, {kScenarioWeekBase + 8, 2100}, {kScenarioWeekBase + 9, 2200}};
  prices.insert(prices.end(), later.begin(), later.end());
  const std::string folder = FolderWithShare(prices);
  ProgramRun run =
      RunProgramIn(folder, kToEditor + kClear + "123<F2>e" + kOut, {"--today=2027-01-05"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  std::vector<DayPrice> saved = prices;
  Set(saved, kScenarioWeekBase - 2, 1230);
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes(saved));
}

TEST(HistoryEditor, F1ShowsTheGridsKeysAndAnyKeyPutsTheGridBack) {
  // Esc, the key that leaves the page, does not leave the editor.
  const std::vector<DayPrice> prices = History(52);
  const std::string folder = FolderWithShare(prices);
  ProgramRun run = RunProgramIn(
      folder, kToEditor + "<Up><snap edit><F1><snap help><Esc><snap back><Esc>" + kOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"help", "back"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(run.Text("back"), run.Text("edit"));
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes(prices));
}

TEST(HistoryEditor, AClickOnACellEndsTheTypedPriceAndMovesTheCursorThere) {
  // 123 on last Friday is taken by a click on Monday 07/09/26; 99 typed there
  // stays through clicks in a gap, on the current week's fixed row, right of
  // the grid and on a date, and Left takes it.
  const std::vector<DayPrice> prices = History(52);
  const std::string folder = FolderWithShare(prices);
  ProgramRun run = RunProgramIn(folder, kToEditor + kClear + "123<click 17 9><snap moved>" +
                                            kClear + "99<click 21 9><click 17 24><click 60 9>" +
                                            "<click 5 9><snap outside><Left><F2>e" + kOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"moved", "outside"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  std::vector<DayPrice> saved = prices;
  Set(saved, kScenarioWeekBase - 2, 1230);
  Set(saved, kScenarioWeekBase - 104, 990);
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes(saved));
}

TEST(HistoryEditor, ExitWithSaveWithoutAChangeWritesNothing) {
  const std::vector<DayPrice> prices = History(52);
  const std::string folder = FolderWithShare(prices);
  const auto written = std::filesystem::last_write_time(SharePath(folder));
  ProgramRun run = RunProgramIn(folder, kToEditor + "<F2>e<snap grid>" + kOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "grid"));
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes(prices));
  EXPECT_EQ(std::filesystem::last_write_time(SharePath(folder)), written);
}

TEST(HistoryEditor, ASaveThatDropsPricesOlderThanSixYearsAsksFirst) {
  // Seven years of Friday prices: a changed Friday and Exit with Save name
  // the weeks that go; No goes back to the grid, Yes saves the last six
  // years only.
  std::vector<DayPrice> prices;
  for (int week = 7 * 52; week >= 1; --week)
    prices.push_back({kScenarioWeekBase - 7 * week + 5, 1500 + week % 40});
  const std::string folder = FolderWithShare(prices);
  ProgramRun run = RunProgramIn(folder, kToEditor + kClear + "123<F2>e<snap asked>n<snap back>" +
                                            "<F2>e<snap again>y" + kOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"asked", "back", "again"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  // The six years run from the Tuesday after the Monday 313 weeks before the
  // current week's Monday (the expansion keeps days after last day - 2191).
  std::vector<DayPrice> saved;
  for (const DayPrice& p : prices)
    if (p.Day > kScenarioWeekBase + 1 - 2191) saved.push_back(p);
  Set(saved, kScenarioWeekBase - 2, 1230);
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes(saved));
}

}  // namespace
