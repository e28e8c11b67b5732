/*
 * Drives the share list and the choice of a share from it with scripted keys, against real files
 * and a saved weeks cache. A test starts a machine with its key script, writes share files, saves
 * a roster, then builds the list, which draws on both. After that it either reads the entries and
 * marks back from gFileList or lets the choice run on the keys and checks the returned position,
 * the loaded series and the screen goldens.
 */
#include "select/share_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "store/store_test_support.h"
#include "store/weeks_cache.h"
#include "support/test_machine.h"
#include "ui/file_list.h"
#include "ui/screen_golden.h"

namespace {

using namespace store_test;

struct RosterShare {
  std::string Name;
  int SignalRef = 0;
  int MondayPrice = 0;  // the current week's Monday price, 0 for none
};

struct Listed {
  std::string Name;
  int Mark;
  bool operator==(const Listed&) const = default;
};
// Found by GoogleTest for its failure messages, so a mismatched entry reads as BP.SH3/1 rather
// than as raw bytes.
void PrintTo(const Listed& l, std::ostream* out) { *out << l.Name << "/" << l.Mark; }

class ShareListTest : public StoreTest {
 protected:
  const DayNo base_ = BaseOfJune1992();

  // A weeks cache for the current week with the roster, saved by the store.
  void SaveRoster(const std::vector<RosterShare>& shares) {
    gWeeksCache.Roster.Header.Version.Set(3);
    gWeeksCache.Roster.Header.WeekBase.Set(base_);
    gWeeksCache.WeekBase = base_;
    gWeeksCache.ShareCount = static_cast<int>(shares.size());
    gWeeksCache.EventCount = 0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
      // Roster entries count from 1, the vector from 0.
      RosterEntry& entry = gWeeksCache.Entry(static_cast<int>(i) + 1);
      entry.Name = shares[i].Name;
      entry.SignalRef.Set(static_cast<std::int16_t>(shares[i].SignalRef));
      entry.DayPrice[0].Set(static_cast<std::uint16_t>(shares[i].MondayPrice));
    }
    ShowReports(SaveWeeksCache().Shown);
  }
  // A share with prices on the weekdays of the 60 weeks before this one.
  void WriteShare(const std::string& name, int records = 300) {
    // 300 records are 60 weeks of five weekdays, so the last one falls on the Friday before base_.
    WriteData(name, ShareFileBytes(3, name, {}, WeekdayRecords(base_ - 7 * 60, records)));
  }
  void StartWithShares(const std::string& keys) {
    Start(keys);
    for (const char* name : {"BP.SH3", "FTSE.SH3", "TESCO.SH3"}) WriteShare(name);
    WriteData("NOTES.TXT", {'x'});
    // Tesco's spelling differs in case from its file's, and GONE.SH3 has no file, so it must not
    // appear in the list.
    SaveRoster({{"Tesco.sh3", -5, 1234}, {"BP.SH3", 7}, {"GONE.SH3", -3}});
    BuildShareList("*.*");
  }
  std::vector<Listed> ListNow() const {
    std::vector<Listed> listed;
    for (int i = 1; i <= gFileList->Count; ++i)
      listed.push_back({gFileList->Entry(i).Name.Str(), gFileList->Entry(i).Mark});
    return listed;
  }
  int Choose() { return ChooseShareAndDates(share, series, DefaultDates{}, BuiltInColours()); }
};

TEST_F(ShareListTest, ListsTheFilesWithTheRostersSharesMarkedAndAnExitEntryLast) {
  StartWithShares("");
  // The weeks cache is left out; roster shares keep the roster's spelling,
  // mark 2 while a signal waits (SignalRef negative), else 1.
  const std::vector<Listed> expected = {
      {"BP.SH3", 1}, {"FTSE.SH3", 0}, {"NOTES.TXT", 0}, {"Tesco.sh3", 2}, {"*** Exit ***", 0}};
  EXPECT_EQ(ListNow(), expected);
}

TEST_F(ShareListTest, AFullListGivesItsLastPlaceToTheExitEntry) {
  Start("");
  // Six places for eight files: five go to shares, the sixth to the exit entry, and S06 to S08
  // drop out.
  ASSERT_TRUE(CreateFileList(gFileList, 6));
  for (int i = 1; i <= 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%02d.SH3", i);
    WriteData(name, {'x'});
  }
  SaveRoster({{"S02.SH3", -1}});
  BuildShareList("*.SH3");
  const std::vector<Listed> listed = ListNow();
  const std::vector<Listed> expected = {{"S01.SH3", 0}, {"S02.SH3", 2}, {"S03.SH3", 0},
                                        {"S04.SH3", 0}, {"S05.SH3", 0}, {"*** Exit ***", 0}};
  EXPECT_EQ(listed, expected);
}

TEST_F(ShareListTest, LeavingTheListOrChoosingExitGivesNoShare) {
  // The star jumps to the exit entry, whose name begins with one.
  for (const char* keys : {"<Esc>", "<End><Enter>", "*<Enter>"}) {
    StartWithShares(keys);
    EXPECT_EQ(Choose(), 0) << keys;
  }
}

TEST_F(ShareListTest, AChosenShareIsLoadedWithItsWeekAndItsPeriodAsked) {
  // T jumps to Tesco; Esc in the dialog brings the list back.
  StartWithShares("t<Enter><Esc><snap again><Enter><Enter><Enter>");
  // Tesco is fourth in the sorted list, after BP, FTSE and NOTES.TXT.
  EXPECT_EQ(Choose(), 4);
  EXPECT_TRUE(ScreenMatchesGolden("again"));
  // The roster's Monday price lies over the share file's history.
  EXPECT_EQ(DateText(series.SlotDay[series.LastSlot]), DateText(base_ + 1));
  // The share file ends at base_ - 2, so a last slot on base_ + 1 can only come from the roster.
  EXPECT_EQ(series.SlotPrice[series.LastSlot], 1234);
}

TEST_F(ShareListTest, AShareWithFewerThanTwoPricedDaysIsNoticedAndTheListComesBack) {
  StartWithShares("");
  WriteShare("NEWCO.SH3", 0);
  WriteShare("ONEDAY.SH3", 1);
  Start("n<Enter><snap none><Space>o<Enter><snap one><Space><Esc>");
  // Built again because the first list predates the two new files.
  BuildShareList("*.SH3");
  EXPECT_EQ(Choose(), 0);
  EXPECT_TRUE(ScreenMatchesGolden("none"));
  EXPECT_TRUE(ScreenMatchesGolden("one"));
}

TEST_F(ShareListTest, AShareThatCannotBeReadIsReportedAndTheListComesBack) {
  StartWithShares("f<Enter><snap error><Esc><snap again><Esc>");
  // Set only after the files are written and the list is built, so that the fault meets the
  // loading of FTSE.
  platform::InjectDosFault({platform::DosCall::Open, 5, 0, "FTSE.SH3"});
  EXPECT_EQ(Choose(), 0);
  EXPECT_TRUE(ScreenMatchesGolden("error"));
  EXPECT_TRUE(ScreenMatchesGolden("again"));
}

}  // namespace
