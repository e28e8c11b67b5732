// The roster operations and the week roll-over on the real program: Create,
// Drop, Move and Rename a Share, Import ASCII and Start Next Week from the
// price entry screen's options menu, and the files they leave, byte for byte.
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

namespace fs = std::filesystem;

// A start folder whose roster holds the shares, each with a share file of
// twenty trading days before the scenarios' week.
std::string FolderWithShares(const std::vector<std::string>& names) {
  const std::string folder = NewStartFolder(false);
  std::vector<RosterShare> roster;
  int first = 1000;
  for (const std::string& name : names) {
    // The price grows before it is used, so the first share starts from 1500 and the second from
    // 2000. Twenty days from base - 28 run from Monday 23 November to Friday 18 December 2026
    // (base - 2), which leaves the scenarios' own week without records.
    WriteShareFile(folder, name, name, TradingDays(kScenarioWeekBase - 28, 20, first += 500));
    roster.push_back({name});
  }
  // The roster keeps the order of names; the scripts depend on it, because they pick shares by row
  // with Home, End, Up and Down.
  WriteWeeksCache(folder, roster);
  return folder;
}

// ReadRoster gives an empty list for a missing or short cache, so a run that wrote no usable cache
// shows up as a failed comparison of names.
std::vector<std::string> RosterNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const RosterShare& share : ReadRoster(folder)) names.push_back(share.Name);
  return names;
}

// The week base of the folder's weeks cache file.
int CacheWeekBase(const std::string& folder) {
  const std::string cache = ReadFile(DataFile(folder, "SHWEEKS3.BIN"));
  return static_cast<unsigned char>(cache[2]) | static_cast<unsigned char>(cache[3]) << 8;
}

// Three creations in one run: End puts the share after the last one, Home puts it in front of the
// first, and bp.sh3 is refused because BP.SH3 differs from it in case alone. The typed new.sh3 is
// stored as New.sh3.
TEST(RosterScenario, CreateAppendsOrInsertsAndStartsAnEmptyShareFile) {
  const std::string folder = FolderWithShares({"BP.SH3", "SHELL.SH3"});
  const ProgramRun run = RunProgramIn(
      folder, kToGrid + "<F2>c<snap name>new.sh3<Enter><snap position><End><Enter><snap appended>" +
                  "<F2>cFIRST.SH3<Enter><Home><Enter><snap inserted>" +
                  "<F2>cbp.sh3<Enter><snap already><Space>" + kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"name", "position", "appended", "inserted", "already"})
    EXPECT_TRUE(MatchesGolden(run, snap));
  EXPECT_EQ(RosterNames(folder),
            (std::vector<std::string>{"FIRST.SH3", "BP.SH3", "SHELL.SH3", "New.sh3"}));
  // Version 3, mood flag 1, the name, no events, no records.
  EXPECT_EQ(ReadFile(DataFile(folder, "New.sh3")), ShareBytes("New.sh3", {}));
  EXPECT_EQ(ReadFile(DataFile(folder, "New.sh3")).size(), 20u);
}

// The name has three spellings, so the test can tell which one wins: vod.sh3 on disk, Vod.Sh3 in
// the header and VOD.SH3 typed. The roster must take the one from the header.
TEST(RosterScenario, CreateAdoptsAShareFileWithItsNameAndWeek) {
  const std::string folder = FolderWithShares({"BP.SH3"});
  std::vector<DayPrice> prices = TradingDays(kScenarioWeekBase - 28, 20, 2000);
  // Monday's and Tuesday's prices of the scenarios' week, which the adopted share must show in the
  // grid as its week.
  prices.push_back({kScenarioWeekBase + 1, 2345});
  prices.push_back({kScenarioWeekBase + 2, 2350});
  WriteText(DataFile(folder, "vod.sh3"), ShareBytes("Vod.Sh3", prices));
  const ProgramRun run = RunProgramIn(
      folder, kToGrid + "<F2>cVOD.SH3<Enter><End><Enter><snap adopted>" + kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "adopted"));
  EXPECT_EQ(RosterNames(folder), (std::vector<std::string>{"BP.SH3", "Vod.Sh3"}));
  // Adopting must not start a second file under the typed spelling. The check needs a file system
  // that tells upper from lower case.
  EXPECT_FALSE(fs::exists(DataFile(folder, "VOD.SH3")));
}

// The order goes from A B C D E to A C D B E when B moves in front of E, and then to A E C D B
// when E, now in row 5, moves in front of C in row 2.
TEST(RosterScenario, MoveGoesInFrontOfTheChosenShare) {
  const std::string folder = FolderWithShares({"A.SH3", "B.SH3", "C.SH3", "D.SH3", "E.SH3"});
  // Row 2 in front of row 5, then row 5 in front of row 2.
  const ProgramRun run = RunProgramIn(
      folder, kToGrid + "<F2>m<Down><Enter><snap target><Down><Down><Down><Enter><snap down>" +
                  "<F2>m<End><Up><Enter><Home><Down><Enter><snap up>" + kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"target", "down", "up"}) EXPECT_TRUE(MatchesGolden(run, snap));
  EXPECT_EQ(RosterNames(folder),
            (std::vector<std::string>{"A.SH3", "E.SH3", "C.SH3", "D.SH3", "B.SH3"}));
}

TEST(RosterScenario, RenameOfTheCaseOnlyRenamesNoFileAndTheRelativeFileUpdatesTheProfile) {
  const std::string folder = FolderWithShares({"ABC.SH3", "FTSE.SH3", "BP.SH3"});
  WriteShareFile(folder, "OTHER.SH3", "OTHER.SH3", {});
  const std::string bpBefore = ReadFile(DataFile(folder, "BP.SH3"));
  const ProgramRun run = RunProgramIn(
      folder, kToGrid + "<F2>r<Enter><snap rename>abc.sh3<Enter><snap caseOnly>" +
                  "<F2>r<Down><Enter>bp.sh3<Enter><snap taken>index.sh3<Enter><snap renamed>" +
                  "<F2>r<Down><Enter>abc.sh3<Enter>other.sh3<Enter><snap exists><Space><Esc>" +
                  kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"rename", "caseOnly", "taken", "renamed", "exists"})
    EXPECT_TRUE(MatchesGolden(run, snap));
  EXPECT_EQ(RosterNames(folder), (std::vector<std::string>{"Abc.sh3", "Index.sh3", "BP.SH3"}));
  // The case alone: the one file keeps its name on disk and stores the new case.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder + "/SHARES/DATA"))
    if (entry.path().filename() != kDataDirectoryLockFile)
      files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ABC.SH3", "BP.SH3", "Index.sh3", "OTHER.SH3",
                                             "SHWEEKS3.BIN"}));
  EXPECT_EQ(ReadFile(DataFile(folder, "ABC.SH3")).substr(4, 8), std::string("\x07") + "Abc.sh3");
  EXPECT_EQ(ReadFile(DataFile(folder, "Index.sh3")).substr(4, 10),
            std::string("\x09") + "Index.sh3");
  EXPECT_EQ(ReadFile(DataFile(folder, "BP.SH3")), bpBefore);
  // The relative file's new name is in the saved profile.
  const std::string profile = ReadFile(folder + "/SWCUSTOM.PRF");
  ASSERT_EQ(profile.size(), 1024u);
  EXPECT_EQ(profile.substr(file_bytes::kProfileRelativeFileName, 10),
            std::string("\x09") + "Index.sh3");
}

// Enter after the price moves to GONE.SH3, whose missing file makes the commit fail. Answering n
// keeps the share and y drops it all the same. The last drop, of BP.SH3 in the first row, then
// meets no error, since GONE.SH3 has left the roster.
TEST(RosterScenario, DropCommitsTheWeekAndAsksWhenThatFails) {
  const std::string folder = FolderWithShares({"BP.SH3", "GONE.SH3", "SHELL.SH3"});
  fs::remove(DataFile(folder, "GONE.SH3"));
  const ProgramRun run = RunProgramIn(
      folder,
      kToGrid + "123.4<Enter><F2>d<snap drop><Enter><snap error><Esc><snap question>n" +
          "<F2>d<Enter><Esc>y<snap dropped><F2>d<Home><Enter>" + kSaveAndExit,
      {"--today=2026-12-21"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"drop", "error", "question", "dropped"})
    EXPECT_TRUE(MatchesGolden(run, snap));
  EXPECT_EQ(RosterNames(folder), (std::vector<std::string>{"SHELL.SH3"}));
  // BP's file took the price typed for Monday.
  const std::string bp = ReadFile(DataFile(folder, "BP.SH3"));
  const DayPrice monday{kScenarioWeekBase + 1, 1234};
  // One record gives an image of 24 bytes, and cutting off the 20-byte header leaves the four
  // bytes of Monday's price to compare with the file's end. BP's file is still there although the
  // share was dropped.
  EXPECT_EQ(bp.substr(bp.size() - 4), ShareBytes("", {monday}).substr(20));
}

TEST(RosterScenario, ImportAsciiReplacesTheHistoryAndAnEmptyFileLeavesItAlone) {
  const std::string folder = FolderWithShares({"FTSE.SH3", "BP.SH3"});
  const std::string bpBefore = ReadFile(DataFile(folder, "BP.SH3"));
  WriteText(folder + "/FTSE.ASC",
            "07FEB92 155\r\n09feb92 99.99\r\nbad one\r\n06FEB92 150\r\n10FEB92 0\r\n"
            "x1\r\nx2\r\nx3\r\nx4\r\nx5\r\n21dec26 200.5\r\n");
  WriteText(folder + "/BP.ASC", "");
  const ProgramRun run = RunProgramIn(
      folder, kToGrid + "<F2>i<snap pick><Enter><snap overwrite>y<snap messages>y<snap updated>" +
                  "<Space><snap imported><F2>i<Down><Enter>y<snap empty><Space>" + kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"pick", "overwrite", "messages", "updated", "imported", "empty"})
    EXPECT_TRUE(MatchesGolden(run, snap));
  const int friday = 11726;  // Friday 7 February 1992
  EXPECT_EQ(ReadFile(DataFile(folder, "FTSE.SH3")),
            ShareBytes("FTSE.SH3", {{friday, 999}, {kScenarioWeekBase + 1, 2005}}));
  EXPECT_EQ(ReadFile(DataFile(folder, "BP.SH3")), bpBefore);
}

// Control codes in an import file's lines show as glyphs in the messages,
// which stay on their own lines.
TEST(RosterScenario, ImportMessagesShowControlCodesAsGlyphs) {
  const std::string folder = FolderWithShares({"FTSE.SH3"});
  WriteText(folder + "/FTSE.ASC", "07FEB92 155\r\nbad\x1b[2J\b\b\aFAKE\r\n09FEB92 156\r\n");
  const ProgramRun run =
      RunProgramIn(folder, kToGrid + "<F2>i<Enter>y<snap messages><Space>" + kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "messages"));
}

TEST(RosterScenario, AMostlyRejectedImportAsksFirstAndNoKeepsTheFile) {
  const std::string folder = FolderWithShares({"BP.SH3"});
  const std::string before = ReadFile(DataFile(folder, "BP.SH3"));
  WriteText(folder + "/BP.ASC", "07FEB92 155\r\n1992-02-10,156\r\n1992-02-11,157\r\n");
  const ProgramRun run =
      RunProgramIn(folder, kToGrid + "<F2>i<Enter>y<snap asked>n<snap kept><Space>" + kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"asked", "kept"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(ReadFile(DataFile(folder, "BP.SH3")), before);
}

// The cache two weeks behind today, a CSV of prices up to today: the import
// keeps the price typed this week (on Friday, where the grid starts), fills
// the other days of the week from the file and says how many days lie after
// the week; Start Next Week then keeps those days in the share file.
TEST(RosterScenario, AnImportUpToTodayKeepsTheTypedPriceAndTheRollOverKeepsTheLaterDays) {
  const std::string folder = FolderWithShares({"BP.SH3"});
  const int b = kScenarioWeekBase;
  WriteText(folder + "/BP.CSV",
            "Date,Close\n2026-12-18,140\n2026-12-21,150\n2026-12-22,151\n2026-12-23,152\n"
            "2026-12-28,160\n2027-01-04,170\n");
  const ProgramRun run = RunProgramIn(
      folder,
      kToGrid + "99<Enter><F2>i<Enter>y<snap notice><Space><snap grid><F2>s<snap next>" +
          kSaveAndExit,
      {"--today=2027-01-05"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"notice", "grid", "next"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(ReadFile(DataFile(folder, "BP.SH3")), ShareBytes("BP.SH3", {{b - 2, 1400},
                                                                        {b + 1, 1500},
                                                                        {b + 2, 1510},
                                                                        {b + 3, 1520},
                                                                        {b + 5, 990},
                                                                        {b + 8, 1600},
                                                                        {b + 15, 1700}}));
}

// Prices imported for weeks the cache has not reached: each Start Next Week
// shows the new week's days from the file (Closed included), and writing
// that week back leaves the file as it was.
TEST(RosterScenario, StartNextWeekShowsTheDaysTheFileHoldsAndKeepsThemInTheFile) {
  const std::string folder = FolderWithShares({"BP.SH3", "SHELL.SH3"});
  const int b = kScenarioWeekBase;
  std::vector<DayPrice> bp = TradingDays(b - 28, 20, 1500);
  bp.insert(bp.end(), {{b + 8, 1600}, {b + 9, 1610}, {b + 11, 1}, {b + 12, 1630}, {b + 15, 1700}});
  WriteShareFile(folder, "BP.SH3", "BP.SH3", bp);
  const std::string bpBefore = ReadFile(DataFile(folder, "BP.SH3"));
  const std::string shellBefore = ReadFile(DataFile(folder, "SHELL.SH3"));
  const ProgramRun run = RunProgramIn(
      folder, kToGrid + "<F2>s<snap next><F2>s<snap after>" + kSaveAndExit, {"--today=2027-01-08"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"next", "after"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(ReadFile(DataFile(folder, "BP.SH3")), bpBefore);
  EXPECT_EQ(ReadFile(DataFile(folder, "SHELL.SH3")), shellBefore);
  EXPECT_EQ(CacheWeekBase(folder), b + 14);
}

// The week skipped to shows its days from the file, not those of the week
// the roll-over reached first.
TEST(RosterScenario, StartNextWeekFiveWeeksBehindOffersToSkip) {
  const std::string folder = FolderWithShares({"BP.SH3", "SHELL.SH3"});
  const int b = kScenarioWeekBase;
  std::vector<DayPrice> bp = TradingDays(b - 28, 20, 1500);
  bp.insert(bp.end(), {{b + 8, 1600}, {b + 29, 1700}, {b + 30, 1710}, {b + 33, 1730}});
  WriteShareFile(folder, "BP.SH3", "BP.SH3", bp);
  const std::string bpBefore = ReadFile(DataFile(folder, "BP.SH3"));
  const std::string keys = kToGrid + "<F2>s<snap skip>200127<Enter><snap week>" + kSaveAndExit;
  const ProgramRun run = RunProgramIn(folder, keys, {"--today=2027-01-26"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"skip", "week"}) EXPECT_TRUE(MatchesGolden(run, snap));
  EXPECT_EQ(ReadFile(DataFile(folder, "BP.SH3")), bpBefore);
  // Sunday 17 January 2027, the week of the Wednesday chosen.
  const std::string cache = ReadFile(DataFile(folder, "SHWEEKS3.BIN"));
  EXPECT_EQ(static_cast<unsigned char>(cache[2]) | static_cast<unsigned char>(cache[3]) << 8,
            kScenarioWeekBase + 28);
}

// The roll-over writes the shares in roster order, so BP and SHELL already have Friday's price
// when TESCO stops it. Repeating it must finish TESCO without adding that price to the first two
// again.
TEST(RosterScenario, ARollOverStoppedByAFullPriceFileRepeatsAfterShortening) {
  const std::string folder = FolderWithShares({"BP.SH3", "SHELL.SH3", "TESCO.SH3"});
  // The 1566 records end on Monday 14 December 2026, before the week, so Friday's price would be
  // one record more than the file can take.
  const std::vector<DayPrice> full = TradingDays(kScenarioWeekBase - 7 * 314, 1566, 500);
  WriteShareFile(folder, "TESCO.SH3", "TESCO.SH3", full);
  // Friday's prices on the Sunday after the week.
  const std::string prices = "101<Enter>102<Enter>103<Enter>";
  const std::string sunday = "--today=2026-12-27";
  const ProgramRun first = RunProgramIn(
      folder, kToGrid + prices + "<F2>s<snap full><Space><snap stopped>" + kSaveAndExit, {sunday});
  EXPECT_EQ(first.ExitCode, 0) << first.Stderr;
  EXPECT_TRUE(MatchesGolden(first, "full"));
  EXPECT_TRUE(MatchesGolden(first, "stopped"));
  const std::string bp = ReadFile(DataFile(folder, "BP.SH3"));
  const std::string shell = ReadFile(DataFile(folder, "SHELL.SH3"));
  // Twenty earlier records and Friday's price.
  EXPECT_EQ(bp.size(), 20u + 4 * 21);

  // Dropping the 100 oldest records makes room while the latest day stays the same.
  WriteShareFile(folder, "TESCO.SH3", "TESCO.SH3",
                 std::vector<DayPrice>(full.begin() + 100, full.end()));
  const ProgramRun second =
      RunProgramIn(folder, kToGrid + "<F2>s<snap next>" + kSaveAndExit, {sunday});
  EXPECT_EQ(second.ExitCode, 0) << second.Stderr;
  EXPECT_TRUE(MatchesGolden(second, "next"));
  // The prices are not typed again in the second run; they come from the cache saved by the first.
  // Equal bytes show that Friday was not stored twice.
  EXPECT_EQ(ReadFile(DataFile(folder, "BP.SH3")), bp);
  EXPECT_EQ(ReadFile(DataFile(folder, "SHELL.SH3")), shell);
  const std::string cache = ReadFile(DataFile(folder, "SHWEEKS3.BIN"));
  EXPECT_EQ(static_cast<unsigned char>(cache[2]) | static_cast<unsigned char>(cache[3]) << 8,
            kScenarioWeekBase + 7);
}

// The Friday price of each roster entry in the folder's (version 3) weeks
// cache, in roster order, and the cache's week base.
std::vector<int> FridayPrices(const std::string& folder) {
  const std::string cache = ReadFile(DataFile(folder, "SHWEEKS3.BIN"));
  auto u16 = [&cache](std::size_t at) {
    return static_cast<unsigned char>(cache[at]) | static_cast<unsigned char>(cache[at + 1]) << 8;
  };
  std::vector<int> prices;
  for (int i = 1; i <= u16(6); ++i) prices.push_back(u16(48 * static_cast<std::size_t>(i) + 26));
  return prices;
}

// A share file whose version no reader knows.
const std::string kBadHeader = std::string("\x09\x00\x01\x00", 4) + std::string(40, 'x');

TEST(RosterScenario, CreateAndRenameRefuseTheProgramsOwnFiles) {
  const std::string folder = FolderWithShares({"BP.SH3", "SHELL.SH3"});
  const std::string cacheBefore = ReadFile(DataFile(folder, "SHWEEKS3.BIN"));
  const ProgramRun run = RunProgramIn(
      folder, kToGrid + "<F2>cshweeks3.bin<Enter><snap create><Space>" +
                  "<F2>cSWCUSTOM.PRF<Enter><Space>" +
                  "<F2>r<Enter>Shweeks3.Bin<Enter><snap rename><Space><Esc>" + kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"create", "rename"}) EXPECT_TRUE(MatchesGolden(run, snap));
  EXPECT_EQ(RosterNames(folder), (std::vector<std::string>{"BP.SH3", "SHELL.SH3"}));
  EXPECT_EQ(ReadFile(DataFile(folder, "SHWEEKS3.BIN")), cacheBefore);
  EXPECT_FALSE(fs::exists(DataFile(folder, "SWCUSTOM.PRF")));
}

TEST(RosterScenario, RenameSavesOnlyTheNewNameIntoTheStoredProfile) {
  const std::string folder = FolderWithShares({"FTSE.SH3", "BP.SH3"});
  // A mood file used for the run and not saved, then FTSE (the stored
  // relative file) renamed.
  const std::string useMood = "c<Down><Enter><Down><Down><Down><Enter>BP.SH3<Enter><Esc>u";
  const ProgramRun run =
      RunProgramIn(folder, "<Space><Space>" + useMood +
                               "u<F2>r<Enter>index.sh3<Enter><snap renamed>" + kSaveAndExit + "");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "renamed"));
  file_bytes::Bytes expected = file_bytes::DefaultProfileBytes();
  file_bytes::PutProfileString(expected, file_bytes::kProfileRelativeFileName, "Index.sh3");
  EXPECT_EQ(file_bytes::ReadBytes(folder + "/SWCUSTOM.PRF"), expected);
}

TEST(RosterScenario, ADamagedShareStopsOnlyItsOperation) {
  const std::string folder = FolderWithShares({"BP.SH3", "BAD.SH3", "SHELL.SH3"});
  WriteText(DataFile(folder, "BAD.SH3"), kBadHeader);
  const std::string sunday = "--today=2026-12-27";
  // Historic Edit and Adjustments of the damaged share report it and go
  // back to the grid; Drop offers to drop it anyway.
  const ProgramRun run = RunProgramIn(
      folder,
      kToGrid + "<F2>h<Home><Down><Enter><snap history><Esc>" +
          "<Up>101<Enter>102<Enter>103<Enter>" + "<F2>a<Home><Down><Enter><Esc><snap grid>" +
          "<F2>d<Home><Down><Enter><Esc><snap question>y<snap dropped>" + kSaveAndExit,
      {sunday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"history", "grid", "question", "dropped"})
    EXPECT_TRUE(MatchesGolden(run, snap));
  EXPECT_EQ(RosterNames(folder), (std::vector<std::string>{"BP.SH3", "SHELL.SH3"}));
  EXPECT_EQ(FridayPrices(folder), (std::vector<int>{1010, 1030}));
  EXPECT_EQ(ReadFile(DataFile(folder, "BAD.SH3")), kBadHeader);
}

TEST(RosterScenario, ARollOverWritesEveryOtherShareAndKeepsTheWeekOfADamagedOne) {
  const std::string folder = FolderWithShares({"BP.SH3", "BAD.SH3", "SHELL.SH3"});
  WriteText(DataFile(folder, "BAD.SH3"), kBadHeader);
  const std::string bpBefore = ReadFile(DataFile(folder, "BP.SH3"));
  const std::string sunday = "--today=2026-12-27";
  const ProgramRun run = RunProgramIn(
      folder,
      kToGrid + "101<Enter>102<Enter>103<Enter><F2>s<snap error><Esc><snap open>" + kSaveAndExit,
      {sunday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"error", "open"}) EXPECT_TRUE(MatchesGolden(run, snap));
  // BP and SHELL hold Friday's price; the week stays open with every price.
  const DayPrice friday{kScenarioWeekBase + 5, 1010};
  EXPECT_EQ(ReadFile(DataFile(folder, "BP.SH3")), bpBefore + ShareBytes("", {friday}).substr(20));
  const std::string shell = ReadFile(DataFile(folder, "SHELL.SH3"));
  EXPECT_EQ(shell.substr(shell.size() - 4),
            ShareBytes("", {{kScenarioWeekBase + 5, 1030}}).substr(20));
  EXPECT_EQ(ReadFile(DataFile(folder, "BAD.SH3")), kBadHeader);
  EXPECT_EQ(CacheWeekBase(folder), kScenarioWeekBase);
  EXPECT_EQ(FridayPrices(folder), (std::vector<int>{1010, 1020, 1030}));

  // Once the damaged share is dropped the week closes, and the files
  // already written are written again to the same bytes.
  const std::string shellAfter = ReadFile(DataFile(folder, "SHELL.SH3"));
  const ProgramRun second = RunProgramIn(
      folder, kToGrid + "<F2>d<Home><Down><Enter><Esc>y<F2>s" + kSaveAndExit, {sunday});
  EXPECT_EQ(second.ExitCode, 0) << second.Stderr;
  EXPECT_EQ(CacheWeekBase(folder), kScenarioWeekBase + 7);
  EXPECT_EQ(ReadFile(DataFile(folder, "SHELL.SH3")), shellAfter);
  EXPECT_EQ(FridayPrices(folder), (std::vector<int>{0, 0}));
}

// The first price is 1500 + 3 = 1503 tenths, printed as 150.3. The header and twenty days make 21
// lines, and prices[3] is on lines[4]. The price 1 is printed as Closed and must come back from
// the import as 1.
TEST(ExportScenario, AnExportImportedAgainGivesTheSameRecords) {
  const std::string folder = FolderWithShares({"BP.SH3", "SHELL.SH3"});
  std::vector<DayPrice> prices = TradingDays(kScenarioWeekBase - 28, 20, 1500);
  prices[3].Price = 1;  // a Closed day
  WriteShareFile(folder, "BP.SH3", "BP.SH3", prices);
  const ShellRun exported = RunInShell(folder, "--export=bp.sh3 --today=2026-12-22");
  EXPECT_EQ(exported.ExitCode, 0) << exported.Stderr;
  const std::vector<std::string> lines = ReadLines(folder + "/stdout.txt");
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "Date,Close,Adjusted");
  EXPECT_EQ(lines[1], "2026-11-23,150.3,150.3");
  EXPECT_EQ(lines[4], "2026-11-26,Closed,");

  WriteText(folder + "/SHELL.CSV", exported.Stdout);
  const ProgramRun run =
      RunProgramIn(folder, kToGrid + "<F2>i<Down><Enter>y<Space>" + kSaveAndExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  // The headers hold different names, so the comparison starts at the first record.
  EXPECT_EQ(ReadFile(DataFile(folder, "SHELL.SH3")).substr(20),
            ReadFile(DataFile(folder, "BP.SH3")).substr(20));

  const ShellRun missing = RunInShell(folder, "--export=NONE.SH3 --today=2026-12-22");
  // Nothing may reach standard output on failure, not even the column heading, or a redirected
  // export would look like a share without prices.
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Stdout, "");
  EXPECT_EQ(missing.Stderr, "stockwright: NONE.SH3 cannot be read: ERROR 2 (File not found)\n");
}

TEST(ExportScenario, ANameWithoutItsExtensionTakesTheOneShareFileOfThatName) {
  // bp is BP.SH3; shell is SHELL.SH3 and an old copy beside it, so the user
  // is told both names; a name no file has fails as a named file does.
  const std::string folder = FolderWithShares({"BP.SH3", "SHELL.SH3"});
  fs::copy_file(DataFile(folder, "SHELL.SH3"), DataFile(folder, "SHELL.OLD"));
  const ShellRun whole = RunInShell(folder, "--export=BP.SH3 --today=2026-12-22");
  ASSERT_EQ(whole.ExitCode, 0) << whole.Stderr;
  struct Case {
    const char* Name;
    int ExitCode;
    std::string Stdout, Stderr;
  } cases[] = {
      {"bp", 0, whole.Stdout, ""},
      {"shell", 1, "",
       "stockwright: shell names several share files (SHELL.OLD, SHELL.SH3): give one with its "
       "extension\n"},
      {"kestrel", 1, "", "stockwright: kestrel cannot be read: ERROR 2 (File not found)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ShellRun run =
        RunInShell(folder, std::string("--export=") + c.Name + " --today=2026-12-22");
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    EXPECT_EQ(run.Stdout, c.Stdout);
    EXPECT_EQ(run.Stderr, c.Stderr);
  }
}

TEST(ExportScenario, AnExportThatCannotBeWrittenFails) {
  const std::string folder = FolderWithShares({"BP.SH3"});
  WriteShareFile(folder, "BP.SH3", "BP.SH3", TradingDays(kScenarioWeekBase - 28, 20, 1500));
  // On Linux each write to /dev/full fails for lack of space. An export this short may sit in a
  // buffer until the last flush, so the exit code must take that into account too.
  const ShellRun full = RunInShell(folder, "--export=BP.SH3 --today=2026-12-22", "/dev/full");
  EXPECT_EQ(full.ExitCode, 1);
  EXPECT_EQ(full.Stderr, "stockwright: the export of BP.SH3 could not be written\n");
}

}  // namespace
