#include "entry/roster_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entry/week_rollover.h"
#include "platform/dos/files.h"
#include "store/store_test_support.h"
#include "store/weeks_cache.h"
#include "support/crash_points.h"
#include "ui/file_list.h"
#include "ui/screen_golden.h"
#include "ui/text_scheme.h"

namespace {

using namespace store_test;

using Share = RosterShare;

// The share files hold four weeks before the week.
class RosterTest : public RosterWeekTest {
 protected:
  void WriteShares(const std::vector<Share>& roster) {
    for (std::size_t i = 0; i < roster.size(); ++i)
      WriteData(roster[i].Name, ShareFileBytes(3, roster[i].Name, {},
                                               WeekdayRecords(base_ - 28, 20, 1000 + 100 * i)));
  }
  // Every file of the data directory but the replacements' leftovers.
  std::map<std::string, Bytes> DataFiles() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(DataDir())) {
      const std::string name = entry.path().filename().string();
      const std::string ext = entry.path().extension().string();
      if (ext != ".TMP" && ext != ".BAK") files[name] = ReadData(name);
    }
    return files;
  }
  void RestoreDataFiles(const std::map<std::string, Bytes>& files) {
    fs::remove_all(DataDir());
    for (const auto& [name, bytes] : files) WriteData(name, bytes);
  }
};

const std::vector<Share> kThreeShares = {{"BP.SH3", {2001, 2002, 2003, 2004, 2005}},
                                         {"SHELL.SH3", {3001, 0, 1, 3004, 3005}},
                                         {"TESCO.SH3", {4001, 4002, 4003, 4004, 4005}}};

// Start Next Week as the program runs it after a restart: what a cut-short
// save left sorted out, the cache read from its file, and the roll-over only
// while the cache still stands at the week it began with.
void RollOverIfNotDone(DayNo base) {
  ResetWeeksCache();
  InitWeeksCache();
  InitSharedFileList();
  RecoverDataFiles();
  ShowReports(LoadWeeksCache());
  if (gWeeksCache.WeekBase == base) AdvanceWeek(BuiltInColours().EntryColours);
}

TEST_F(RosterTest, ARollOverKilledAtAnyDosCallEndsAsAnUninterruptedOneWhenRunAgain) {
  // Each run is a child with its own copy of these keys: Esc closes the
  // window that tells of a save the kill cut short.
  StartWithRoster("<Esc><Esc>", kThreeShares);
  WriteShares(kThreeShares);
  const std::map<std::string, Bytes> before = DataFiles();
  const DayNo base = base_;
  auto rollOver = [base] { RollOverIfNotDone(base); };

  const std::int64_t calls = CountDosCalls(rollOver);
  const std::map<std::string, Bytes> expected = DataFiles();
  ASSERT_GT(calls, 30);
  // Every share file took its week, and the cache moved on.
  EXPECT_NE(expected.at("TESCO.SH3"), before.at("TESCO.SH3"));
  EXPECT_EQ(expected.at("SHWEEKS3.BIN")[2] | expected.at("SHWEEKS3.BIN")[3] << 8, base_ + 7);

  for (std::int64_t n = 1; n <= calls; ++n) {
    RestoreDataFiles(before);
    ASSERT_TRUE(RunKilledBeforeDosCall(n, rollOver)) << n;
    CountDosCalls(rollOver);
    EXPECT_EQ(DataFiles(), expected) << "killed before DOS call " << n;
  }
}

TEST_F(RosterTest, ARollOverStoppedByAFullPriceFileRepeatsTheSameFilesAfterShortening) {
  StartWithRoster("{<Space>}{<Space>}", kThreeShares);
  WriteShares(kThreeShares);
  // TESCO's history spans more trading days than a share file may.
  const std::vector<Rec> longHistory = WeekdayRecords(base_ - 7 * 314, 1566, 500);
  WriteData("TESCO.SH3", ShareFileBytes(3, "TESCO.SH3", {}, longHistory));
  const std::map<std::string, Bytes> before = DataFiles();

  EXPECT_FALSE(AdvanceWeek(BuiltInColours().EntryColours));
  const std::map<std::string, Bytes> first = DataFiles();
  EXPECT_NE(first.at("BP.SH3"), before.at("BP.SH3"));
  EXPECT_NE(first.at("SHELL.SH3"), before.at("SHELL.SH3"));
  EXPECT_EQ(first.at("TESCO.SH3"), before.at("TESCO.SH3"));
  EXPECT_EQ(first.at("SHWEEKS3.BIN"), before.at("SHWEEKS3.BIN"));
  // The week stays where it was, every entry with its prices.
  EXPECT_EQ(gWeeksCache.WeekBase, base_);
  EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[0].Get(), 2001);

  WriteData("TESCO.SH3",
            ShareFileBytes(3, "TESCO.SH3", {},
                           std::vector<Rec>(longHistory.begin() + 100, longHistory.end())));
  EXPECT_TRUE(AdvanceWeek(BuiltInColours().EntryColours));
  const std::map<std::string, Bytes> second = DataFiles();
  EXPECT_EQ(second.at("BP.SH3"), first.at("BP.SH3"));
  EXPECT_EQ(second.at("SHELL.SH3"), first.at("SHELL.SH3"));
  EXPECT_EQ(gWeeksCache.WeekBase, base_ + 7);
}

TEST_F(RosterTest, ARollOverTakesTheNewWeekFromTheShareFilesAndKeepsTheTimeSaverState) {
  // BP's file already holds days of the next week (Wednesday Closed) and of
  // the week after. SHELL's file has none and its week ends Closed: its last
  // price stays.
  const std::vector<Share> roster = {{"BP.SH3", {2001, 2002, 2003, 2004, 2005}, 2005, base_ + 4},
                                     {"SHELL.SH3", {3001, 0, 0, 3004, 1}, 3004, base_ + 2}};
  StartWithRoster("", roster);
  WriteShares(roster);
  std::vector<Rec> bp = WeekdayRecords(base_ - 28, 20, 1000);
  bp.insert(bp.end(), {{base_ + 8, 2101}, {base_ + 10, 1}, {base_ + 12, 2105}, {base_ + 15, 2200}});
  WriteData("BP.SH3", ShareFileBytes(3, "BP.SH3", {}, bp));
  ASSERT_TRUE(AdvanceWeek(BuiltInColours().EntryColours));
  ShowReports(ReloadWeeksCache());
  ASSERT_EQ(gWeeksCache.WeekBase, base_ + 7);
  const RosterEntry& b = gWeeksCache.Entry(1);
  const RosterEntry& s = gWeeksCache.Entry(2);
  EXPECT_EQ((std::array<int, 5>{b.DayPrice[0].Get(), b.DayPrice[1].Get(), b.DayPrice[2].Get(),
                                b.DayPrice[3].Get(), b.DayPrice[4].Get()}),
            (std::array<int, 5>{2101, 0, 1, 0, 2105}));
  EXPECT_EQ(b.LastPrice.Get(), 2105);
  EXPECT_EQ(s.DayPrice[0].Get(), 0);
  EXPECT_EQ(s.LastPrice.Get(), 3004);
  EXPECT_EQ(b.ScannedTo.Get(), base_ + 4);
  EXPECT_EQ(s.ScannedTo.Get(), base_ + 2);
}

TEST_F(RosterTest, StartNextWeekWhoseCacheSaveFailsKeepsTheTypedPricesAndRollsNothingOver) {
  // The save is refused (and says so) because another program changed the
  // cache file since it was read (one byte of it).
  StartWithRoster("<Esc>", kThreeShares);
  WriteShares(kThreeShares);
  Bytes cache = ReadData("SHWEEKS3.BIN");
  cache.at(cache.size() - 10) ^= 1;
  WriteData("SHWEEKS3.BIN", cache);
  const std::map<std::string, Bytes> before = DataFiles();
  gWeeksCache.Entry(1).DayPrice[2].Set(2999);  // typed, not saved yet
  PriceEntryState state;
  state.Colours = BuiltInColours();
  state.Modified = true;
  StartNextWeek(state);
  EXPECT_NE(ScreenText(11).find(" Error saving Weeks Cache file"), std::string::npos);
  EXPECT_TRUE(state.Modified);
  EXPECT_EQ(gWeeksCache.WeekBase, base_);
  EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[2].Get(), 2999);
  EXPECT_EQ(DataFiles(), before);
}

TEST_F(RosterTest, ACommitWhoseFileCannotBeWrittenKeepsTheWeek) {
  StartWithRoster("{<Esc>}", kThreeShares);
  WriteShares(kThreeShares);
  platform::InjectDosFault({platform::DosCall::Write, platform::kDosWriteFault, 0, "SHELL"});
  EXPECT_EQ(CommitShareWeek(2).Outcome, CommitOutcome::NotSaved);
  EXPECT_EQ(gWeeksCache.Entry(2).DayPrice[0].Get(), 3001);
  EXPECT_EQ(gWeeksCache.Entry(2).DayPrice[4].Get(), 3005);
}

TEST_F(RosterTest, AnImportWhoseSaveFailsDoesNotSayTheHistoryWasUpdated) {
  // The first key the program waits for is the error window's.
  StartWithRoster("<snap failed><Esc>", {{"BP.SH3"}});
  WriteShares({{"BP.SH3"}});
  const Bytes before = ReadData("BP.SH3");
  std::ofstream(fs::path(root_) / "BP.ASC") << "07FEB92 155\n";
  auto share = std::make_unique<ShareData>();
  ShowReport(LoadShare(*share, "BP.SH3"));
  platform::InjectDosFault({platform::DosCall::Write, platform::kDosDiskFull, 0, "BP"});
  EXPECT_FALSE(ImportIntoShare(*share, 1, BuiltInColours()));
  EXPECT_TRUE(ScreenMatchesGolden("failed"));
  EXPECT_EQ(ReadData("BP.SH3"), before);
}

TEST_F(RosterTest, ARenamedShareIsNamedSoInTheCacheFileAtOnce) {
  // Quit (no save) reads the cache back from its file: the roster must still
  // name the share file by the name it now has, and the prices typed but not
  // saved stay unsaved.
  StartWithRoster("", kThreeShares);
  WriteShares(kThreeShares);
  gWeeksCache.Entry(1).DayPrice[0].Set(2999);
  ASSERT_TRUE(RenameShareFiles(2, "SHELLX.SH3", BuiltInColours()));
  EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[0].Get(), 2999);
  EXPECT_EQ(gWeeksCache.Entry(2).Name.Str(), "SHELLX.SH3");
  ShowReports(ReloadWeeksCache());
  EXPECT_EQ(gWeeksCache.Entry(1).DayPrice[0].Get(), 2001);
  EXPECT_EQ(gWeeksCache.Entry(2).Name.Str(), "SHELLX.SH3");
  EXPECT_TRUE(DataExists("SHELLX.SH3"));
  EXPECT_FALSE(DataExists("SHELL.SH3"));
  EXPECT_EQ(gWeeksCache.Entry(2).DayPrice[0].Get(), 3001);
}

TEST_F(RosterTest, AYearOfWeeklyRollOversKeepsEveryFileValidAndEveryTypedPrice) {
  StartWithRoster("", kThreeShares);
  WriteShares(kThreeShares);
  // Every price typed, by share and day: the share files' four weeks before
  // and each week's prices typed into the grid (some days left empty, some
  // Closed).
  std::map<std::string, std::map<int, int>> typed;
  for (std::size_t i = 0; i < kThreeShares.size(); ++i)
    for (const Rec& r : WeekdayRecords(base_ - 28, 20, 1000 + 100 * static_cast<int>(i)))
      typed[kThreeShares[i].Name][r.Day] = r.Price;
  for (int week = 0; week < 52; ++week) {
    const DayNo base = gWeeksCache.WeekBase;
    ASSERT_EQ(base, base_ + 7 * week);
    for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
      RosterEntry& entry = gWeeksCache.Entry(i);
      for (int d = 0; d < 5; ++d) {
        const int price = (week + d + i) % 11 == 0 ? 0
                          : (week + d) % 17 == 0   ? kClosedPrice
                                                   : 500 + 37 * week + 11 * d + i;
        entry.DayPrice[d].Set(static_cast<Price>(price));
        if (price != 0) typed[entry.Name.Str()][base + 1 + d] = price;
      }
    }
    ShowReports(SaveWeeksCache().Shown);
    ASSERT_TRUE(AdvanceWeek(BuiltInColours().EntryColours)) << "week " << week;
    // What the next start finds: the cache as its file holds it.
    ShowReports(ReloadWeeksCache());
  }
  EXPECT_EQ(gWeeksCache.WeekBase, base_ + 7 * 52);
  for (const auto& [name, prices] : typed) {
    SCOPED_TRACE(name);
    auto loaded = std::make_unique<ShareData>();
    ShowReport(LoadShare(*loaded, name, ShareLoadReport::Quiet));
    ASSERT_EQ(loaded->LastIoResult, 0);
    std::map<int, int> onFile;
    for (int r = 1; r <= loaded->RecordCount; ++r) {
      if (r > 1) {
        EXPECT_GT(loaded->Records[r].Day.Get(), loaded->Records[r - 1].Day.Get()) << r;
      }
      onFile[loaded->Records[r].Day.Get()] = loaded->Records[r].Price.Get();
    }
    EXPECT_EQ(onFile, prices);
  }
}

}  // namespace
