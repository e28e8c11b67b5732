/*
 * Checks the market mood filter from the single step of its state machine up to the settings that
 * switch it on. The step test feeds MoodStep hand-made averages; the file tests write a synthetic
 * market to disk, let OpenMood turn it into one flag per slot and ask MoodAllowsBuy about days of
 * a share. The file and the global weeks cache must be in place before OpenMood runs. A MoodState
 * carries over between calls of OpenMood, and several tests rely on what it remembers of the last
 * name. A MoodBaseDay of 0 means that the filter is off.
 */
#include "indicators/mood.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/profile.h"
#include "shell/startup.h"
#include "store/share_file.h"
#include "store/store_test_support.h"
#include "store/weeks_cache.h"

namespace {

using namespace store_test;

TEST(MoodStepTest, EveryStateAndItsTransitions) {
  struct Case {
    const char* what;
    // The state and flag before the step; the flag matters as input because some transitions keep
    // it instead of setting it from the price.
    std::uint8_t state, flag;
    // Price and averages at the slot being stepped; the two Before values belong to the slot in
    // front of it and give the slopes. The 5-slot pair decides cases in the falling state, so the
    // other rows leave it 0.
    int p, a5Before, a5, a15Before, a15, a50;
    // The two no-wrap rows need sums wider than 16 bits. 65300 + 400 cut to 16 bits is 164, which
    // would make an average of 65400 look overextended; 30 - 50 would become 65516, and a price of
    // 10 would seem far enough under the long average to leave the overextended state.
    std::uint8_t wantState, wantFlag;
  };
  // Rising: the 15-slot average up by more than 25; falling: down by more
  // than 10; above: the price over the 15-slot average.
  const Case cases[] = {
      {"rising, rising and above", msRising, 0, 1100, 0, 0, 1000, 1030, 1000, msRising, 1},
      {"rising, rising and under", msRising, 1, 1000, 0, 0, 1000, 1030, 1000, msRising, 0},
      {"rising, slope 25 is not rising", msRising, 1, 1100, 0, 0, 1000, 1025, 1000, msUncertain, 1},
      {"rising, no longer rising, kept flag 0", msRising, 0, 1100, 0, 0, 1000, 1000, 1000,
       msUncertain, 0},
      {"rising, no longer rising and under", msRising, 1, 900, 0, 0, 1000, 1000, 1000, msUncertain,
       0},
      {"rising, 401 over the long average", msRising, 1, 1100, 0, 0, 1000, 1030, 629,
       msOverextended, 0},
      {"rising, 400 over the long average", msRising, 1, 1100, 0, 0, 1000, 1030, 630, msRising, 1},
      {"rising, near the top of the range: no wrap", msRising, 0, 65500, 0, 0, 65370, 65400, 65300,
       msRising, 1},
      {"overextended, price 51 under the long average", msOverextended, 1, 949, 0, 0, 1100, 1100,
       1000, msUncertain, 1},
      {"overextended, price 50 under", msOverextended, 1, 950, 0, 0, 1100, 1100, 1000,
       msOverextended, 1},
      {"overextended, the 15-slot average within 50", msOverextended, 0, 1200, 0, 0, 1049, 1049,
       1000, msUncertain, 0},
      {"overextended, at 50", msOverextended, 0, 1200, 0, 0, 1050, 1050, 1000, msOverextended, 0},
      {"overextended, near 0: no wrap", msOverextended, 1, 10, 0, 0, 200, 200, 30, msOverextended,
       1},
      {"start, under", msStart, 1, 900, 0, 0, 1000, 1000, 1000, msStart, 0},
      {"start, above and flat keeps the flag", msStart, 1, 1100, 0, 0, 1000, 1000, 1000, msStart,
       1},
      {"uncertain, above and flat keeps flag 0", msUncertain, 0, 1100, 0, 0, 1000, 1000, 1000,
       msUncertain, 0},
      {"uncertain, rising and above", msUncertain, 0, 1100, 0, 0, 1000, 1026, 1000, msRising, 1},
      {"start, rising and above", msStart, 0, 1100, 0, 0, 1000, 1026, 1000, msRising, 1},
      {"uncertain, falling and under", msUncertain, 1, 900, 0, 0, 1000, 989, 1000, msFalling, 0},
      {"uncertain, falling and above", msUncertain, 1, 1100, 0, 0, 1000, 989, 1000, msUncertain, 0},
      {"uncertain, down by 10 is not falling", msUncertain, 1, 1100, 0, 0, 1000, 990, 1000,
       msUncertain, 1},
      {"falling, the 5-slot average falls", msFalling, 1, 1100, 1000, 999, 1000, 1030, 1000,
       msFalling, 0},
      {"falling, 5-slot up, rising and above", msFalling, 0, 1100, 1000, 1001, 1000, 1030, 1000,
       msRising, 1},
      {"falling, 5-slot flat and above", msFalling, 0, 1100, 1000, 1000, 1000, 1000, 1000,
       msFalling, 1},
      {"falling, 5-slot up and under", msFalling, 1, 900, 1000, 1010, 1000, 1030, 1000, msFalling,
       0},
  };
  // One object serves all the cases, which works because each case overwrites the same six values.
  auto series = std::make_unique<MoodSeries>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    series->P.Values[2] = static_cast<std::uint16_t>(c.p);
    series->A5.Values[1] = static_cast<std::uint16_t>(c.a5Before);
    series->A5.Values[2] = static_cast<std::uint16_t>(c.a5);
    series->A15.Values[1] = static_cast<std::uint16_t>(c.a15Before);
    series->A15.Values[2] = static_cast<std::uint16_t>(c.a15);
    series->A50.Values[2] = static_cast<std::uint16_t>(c.a50);
    std::uint8_t state = c.state;
    std::uint8_t flag = c.flag;
    // Slot 2 is the first that has a slot before it to take slopes from. State and flag are
    // changed in place, hence the copies of the constant case.
    MoodStep(*series, state, 2, flag);
    EXPECT_EQ(state, c.wantState);
    EXPECT_EQ(flag, c.wantFlag);
  }
}

// A market flat on 20000 for slots 1..60, rising by 30 a slot to 20600 at
// slot 80, then falling by 30 a slot to slot 130. The 15-slot average first
// rises by more than 25 at slot 73; the flat market is never above it.
int MarketPrice(int slot) {
  // The 15-slot average changes by the price less the price 15 slots earlier, over 15. At slot 72
  // that is 360 / 15 = 24, not yet rising; at slot 73 it is 390 / 15 = 26, which is over 25.
  if (slot <= 60) return 20000;
  if (slot <= 80) return 20000 + 30 * (slot - 60);
  return 20600 - 30 * (slot - 80);
}

// 26 weeks of five slots, matching the 26 weeks that SetUp goes back from the base day.
constexpr int kMarketSlots = 130;

// Builds the bytes of the market file once per test but leaves writing them to the test, which
// chooses the name and the moment.
class MoodFileTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    base_ = BaseOfJune1992() - 7 * 26;
    std::vector<Rec> records;
    // Five slots fill a week and two days are skipped: slot 5 falls on base_ + 5, slot 6 on base_
    // + 8. The last slot, 130, falls on base_ + 180, two days before the June 1992 base.
    for (int slot = 1; slot <= kMarketSlots; ++slot)
      records.push_back({base_ + 1 + (slot - 1) / 5 * 7 + (slot - 1) % 5, MarketPrice(slot)});
    market_ = ShareFileBytes(3, "MARKET", {}, records);
  }
  // The weeks cache as loaded: an empty roster, so the file is taken as it is.
  static void CacheLoaded() {
    gWeeksCache.Loaded = true;
    gWeeksCache.WeekBase = BaseOfJune1992();
  }

  // The cache as a file, for the test that goes through ApplySettings and does not fill
  // gWeeksCache by hand. It carries the same base day that CacheLoaded sets.
  void WriteEmptyCache() {
    WriteData("SHWEEKS3.BIN", ByteWriter{}
                                  .U16(4)
                                  .U16(BaseOfJune1992())
                                  .U16(5)
                                  .U16(0)
                                  .U16(0)
                                  .U16(0)
                                  .U16(0)
                                  .U16(0)
                                  .Zeros(49)
                                  .Data);
  }

  // The day before the market's slot 1, so a loaded mood file has a MoodBaseDay of base_ + 1.
  int base_ = 0;
  Bytes market_;
  MoodState mood;
};

TEST_F(MoodFileTest, LoadingTheMoodFileBuildsItsFlags) {
  WriteData("MOOD.SH3", market_);
  CacheLoaded();
  OpenMood(mood, "MOOD.SH3");
  EXPECT_EQ(mood.MoodPath, "C:\\SHARES\\DATA\\MOOD.SH3");
  EXPECT_EQ(mood.MoodBaseDay, base_ + 1);
  EXPECT_EQ(mood.MoodFirst, 1);
  EXPECT_EQ(mood.MoodLast, kMarketSlots);
  for (int slot = 1; slot <= 72; ++slot) EXPECT_EQ(mood.MoodFlags[slot], 0) << slot;
  // Slots 81 to 109 are not checked: the flag goes back to 0 somewhere in between, once the fall
  // has set in.
  for (int slot = 73; slot <= 80; ++slot) EXPECT_EQ(mood.MoodFlags[slot], 1) << slot;
  for (int slot = 110; slot <= kMarketSlots; ++slot) EXPECT_EQ(mood.MoodFlags[slot], 0) << slot;

  // The same file is not loaded twice: gone from the disk, its flags stay.
  fs::remove(DataDir() / "MOOD.SH3");
  OpenMood(mood, "MOOD.SH3");
  EXPECT_EQ(mood.MoodBaseDay, base_ + 1);
  EXPECT_EQ(mood.MoodFlags[75], 1);
}

TEST_F(MoodFileTest, MoodAllowsBuyOnTheMoodOfTheSameDay) {
  WriteData("MOOD.SH3", market_);
  CacheLoaded();
  OpenMood(mood, "MOOD.SH3");
  struct Case {
    const char* what;
    int weeksLater;  // the share's slot 1 against the mood file's
    int slot;        // of the share
    int moodFlag;    // of the share's header
    bool allowed;
  };
  // Slots are matched by day, five to a week. A share starting two weeks later has its slot 63 on
  // mood slot 73, the first with flag 1, and its slot 62 on 72. Starting four weeks earlier, slot
  // 95 falls on mood slot 75, and slot 20 on 0, before the file. Within the first 20 mood slots
  // buying is allowed although their flags are 0.
  const Case cases[] = {
      {"a rising market", 0, 75, 1, true},
      {"a falling market", 0, 125, 1, false},
      {"the flat market", 0, 72, 1, false},
      {"the first 20 slots of the mood file", 0, 20, 1, true},
      {"a share starting two weeks later", 2, 63, 1, true},
      {"a share starting two weeks later, a day earlier", 2, 62, 1, false},
      {"a share starting four weeks earlier", -4, 95, 1, true},
      {"four weeks earlier, in the flat market", -4, 92, 1, false},
      {"a slot before the mood file starts", -4, 20, 1, true},
      {"days after the mood file: its last mood", 0, 400, 1, false},
      {"a share that takes no part", 0, 125, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The day of the share's slot 1 is all that ties its slots to those of the mood file here.
    series.SlotDay[1] = static_cast<DayNo>(base_ + 1 + 7 * c.weeksLater);
    share.Header.MoodFlag.Set(static_cast<std::uint16_t>(c.moodFlag));
    EXPECT_EQ(MoodAllowsBuy(mood, share, series, c.slot), c.allowed);
  }
}

TEST_F(MoodFileTest, AnEmptyNameOrAMissingFileSwitchesTheFilterOff) {
  WriteData("MOOD.SH3", market_);
  CacheLoaded();
  // A share on the mood file's days that takes part in the filter.
  series.SlotDay[1] = static_cast<DayNo>(base_ + 1);
  // Without this flag the share would take no part and buying would be allowed in any case, so the
  // checks below would prove nothing.
  share.Header.MoodFlag.Set(1);
  OpenMood(mood, "");
  EXPECT_EQ(mood.MoodBaseDay, 0);
  EXPECT_TRUE(MoodAllowsBuy(mood, share, series, 125));

  OpenMood(mood, "MOOD.SH3");
  ASSERT_NE(mood.MoodBaseDay, 0);
  // Slot 125 lies in the falling market, so a refusal shows that the filter is on and a permission
  // that it is off.
  EXPECT_FALSE(MoodAllowsBuy(mood, share, series, 125));
  OpenMood(mood, "");
  EXPECT_TRUE(MoodAllowsBuy(mood, share, series, 125));
  // Named again after being switched off, the same file is loaded again.
  OpenMood(mood, "MOOD.SH3");
  EXPECT_FALSE(MoodAllowsBuy(mood, share, series, 125));

  // Row 11 is where the warning about an unusable mood file appears, so an unchanged row shows
  // that none was given.
  const std::string row11 = ScreenText(11);
  OpenMood(mood, "NONE.SH3");
  EXPECT_EQ(mood.MoodBaseDay, 0);
  EXPECT_TRUE(MoodAllowsBuy(mood, share, series, 125));
  EXPECT_EQ(ScreenText(11), row11) << "a missing mood file is no error";
  // Once the file exists, applying the same name again loads it.
  WriteData("NONE.SH3", market_);
  // The name of a missing file is not held back from a second try, unlike that of a file which is
  // there but cannot be used.
  OpenMood(mood, "NONE.SH3");
  EXPECT_EQ(mood.MoodBaseDay, base_ + 1);
}

// A mood file that is there but cannot be used leaves the filter off for the
// run, with one warning that names it and says where to name another.
TEST_F(MoodFileTest, AMoodFileThatCannotBeUsedSwitchesTheFilterOffWithAWarning) {
  struct Case {
    const char* what;
    Bytes file;
    // When set, the bytes in file are good and the failure comes from the injected fault alone.
    bool readError;
    const char* reason;
  };
  const Case cases[] = {
      {"version 7", ShareFileBytes(7, "MARKET", {}, {{base_ + 1, 100}}), false,
       "Reason   : data header is incorrect"},
      {"a file of one byte", Bytes{3}, false, "Reason   : data header is incorrect"},
      {"a read error", market_, true, "Reason   : ERROR 100 (Read error)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The single key answers the one expected warning.
    Start("<Esc>");
    // All cases use the same file name, so a state kept from the case before would stop OpenMood
    // from trying the new file.
    mood = MoodState{};
    WriteData("MOOD.SH3", c.file);
    CacheLoaded();
    if (c.readError) {
      platform::DosFault fault;
      fault.Call = platform::DosCall::Read;
      fault.Code = platform::kDosReadError;
      // Limits the fault to the mood file, so reads of other files are not hit.
      fault.PathContains = "MOOD.SH3";
      platform::InjectDosFault(fault);
    }
    OpenMood(mood, "MOOD.SH3");
    EXPECT_EQ(mood.MoodBaseDay, 0);
    EXPECT_NE(ScreenText(11).find(" Warning reading the Market Mood file "), std::string::npos);
    EXPECT_NE(ScreenText(13).find(" File info: C:\\SHARES\\DATA\\MOOD.SH3"), std::string::npos);
    // The reason is the one row of the warning that differs from case to case.
    EXPECT_NE(ScreenText(14).find(c.reason), std::string::npos);
    EXPECT_NE(ScreenText(16).find("The market mood filter is off for this run"), std::string::npos);
    EXPECT_NE(ScreenText(18).find("Market Mood File, or none, under Customise"), std::string::npos);
    // Applying the same name again in the run tries it no more (no key is left).
    OpenMood(mood, "MOOD.SH3");
    EXPECT_EQ(mood.MoodBaseDay, 0);
  }
}

TEST_F(MoodFileTest, ApplyingTheSettingsOpensTheMoodFile) {
  WriteData("MOOD.SH3", market_);
  WriteEmptyCache();
  // The defaults go in first, since they would overwrite the directory and file name set by the
  // test.
  BuildDefaultProfile(gProfile.ActiveProfile);
  gProfile.ActiveProfile.DataDirectory = "C:\\SHARES\\DATA\\";
  auto session = std::make_unique<Session>();
  auto mainMenu = std::make_unique<MenuDef>();
  ApplySettings(*session, *mainMenu);
  EXPECT_EQ(session->Mood.MoodBaseDay, 0) << "no mood file named by default";
  gProfile.ActiveProfile.MoodFileName = "MOOD.SH3";
  // The second call works on the same session, so a name given after the first one takes effect
  // without a new start.
  ApplySettings(*session, *mainMenu);
  EXPECT_EQ(session->Mood.MoodBaseDay, base_ + 1);
  // Slot 75 lies in the rising stretch, so a 1 here shows that the flags were built and not just
  // the base day set.
  EXPECT_EQ(session->Mood.MoodFlags[75], 1);
  EXPECT_EQ(mainMenu->Context.Get<Session>(), session.get()) << "the main menu acts on the session";
}

}  // namespace
