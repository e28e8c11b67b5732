// The demo installation of make_demo, read back with the program's own store:
// the profile, the roster and its week, every share with its events, and the
// series a chart and TimeSaver would make of them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/profile.h"
#include "indicators/indicators.h"
#include "indicators/mood.h"
#include "indicators/relative.h"
#include "indicators/signals.h"
#include "platform/rounding.h"
#include "store/adjusted_share.h"
#include "store/events.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "support/temp_folders.h"
#include "support/test_machine.h"
#include "ui/file_list.h"
#include "values/calendar.h"

namespace {

namespace fs = std::filesystem;

const char* const kDemoShares[] = {"FTSE.SH3",    "ALDERTON.SH3", "BRACKEN.SH3", "CALDER.SH3",
                                   "DUNMORE.SH3", "ELMSTEAD.SH3", "KESTREL.SH3", "MARLOW.SH3"};

// Runs make_demo in the folder, as `make run` does; its exit code.
int RunMakeDemo(const std::string& folder, const std::string& today) {
  const std::string command = "cd '" + folder +
                              "' && '" STOCKWRIGHT_MAKE_DEMO "' --today=" + today +
                              " >make_demo.out 2>&1";
  const int status = std::system(command.c_str());
  fs::remove(folder + "/make_demo.out");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file below the folder, by its path inside it, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), folder).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

DayNo DateOf(const std::string& iso) {
  const int y = std::stoi(iso.substr(0, 4)), m = std::stoi(iso.substr(5, 2)),
            d = std::stoi(iso.substr(8, 2));
  return DateToDayNo(static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m),
                     static_cast<std::uint8_t>(y - 1900));
}

// A demo installation made for a date, loaded as the program loads it at
// start: the profile, then the weeks cache.
class DemoInstallation : public TempRootTest {
 protected:
  void Install(const std::string& today) {
    root_ = MakeTempFolder("stockwright-demo");
    ASSERT_EQ(RunMakeDemo(root_, today), 0);
    StartInRoot("");
    gCalendar.Today = DateOf(today);
    BuildDefaultProfile(gProfile.DefaultProfile);
    AccessProfile(ProfileAccess::Read);
    InitWeeksCache();
    InitSharedFileList();
    ShowReports(LoadWeeksCache());
  }

  // Loads, expands and adjusts the share as every reader does; a sequence
  // error or an error window would wait for a key and end the test (exit 99).
  void Load(const std::string& name) {
    ASSERT_TRUE(LoadAdjustedShare(*share, *series, name)) << name;
    EXPECT_TRUE(series->SeriesValid);
  }

  int RosterIndex(const std::string& name) {
    for (int i = 1; i <= gWeeksCache.ShareCount; ++i)
      if (gWeeksCache.Entry(i).Name.View() == name) return i;
    return 0;
  }
  // The text of the event the roster shows for a share on a weekday (1 Monday).
  std::string DayEventText(const std::string& name, int weekday) {
    const int index = gWeeksCache.Entry(RosterIndex(name)).DayEvent[weekday - 1].Get();
    return index == 0 ? "" : EventText(gWeeksCache.EventList[index], false);
  }
  // The first event of the share with the code, or null.
  const EventRecord* FindEvent(std::uint8_t code) const {
    for (int i = 1; i <= share->Header.EventCount.Get(); ++i)
      if (share->Events[i].Code == code) return &share->Events[i];
    return nullptr;
  }
  int SlotOfDay(DayNo day) const {
    return TradingDayIndex(static_cast<std::int16_t>(day - series->SlotDay[1]));
  }

  std::unique_ptr<ShareData> share = std::make_unique<ShareData>();
  std::unique_ptr<PriceSeries> series = std::make_unique<PriceSeries>();
};

TEST_F(DemoInstallation, TheProfileNamesTheIndexAsTheMoodFileAndKeepsTheDefaults) {
  Install("2026-12-22");
  CustomProfile expected;
  BuildDefaultProfile(expected);
  expected.MoodFileName = "FTSE.SH3";
  EXPECT_EQ(std::memcmp(&expected, &gProfile.ActiveProfile, sizeof expected), 0);
  EXPECT_EQ(gProfile.ActiveProfile.RelativeFileName.Str(), "FTSE.SH3");
  EXPECT_TRUE(fs::is_regular_file(fs::path(root_) / "SHARES" / "DATA" / "FTSE.SH3"));
}

TEST_F(DemoInstallation, TheRosterHoldsEveryShareWithTheWeekTypedSoFar) {
  Install("2026-12-22");  // a Tuesday
  EXPECT_EQ(gWeeksCache.WeekBase, WeekBaseOf(Today()));
  ASSERT_EQ(gWeeksCache.ShareCount, 8);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(root_) / "SHARES" / "DATA"))
    if (entry.path().extension() == ".SH3") files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  std::vector<std::string> roster;
  for (int i = 1; i <= 8; ++i) {
    const RosterEntry& e = gWeeksCache.Entry(i);
    roster.push_back(e.Name.Str());
    // Monday and Tuesday typed, the rest of the week still blank.
    EXPECT_GT(e.DayPrice[0].Get(), kClosedPrice) << e.Name.Str();
    EXPECT_GT(e.DayPrice[1].Get(), kClosedPrice) << e.Name.Str();
    for (int j = 2; j < 5; ++j) EXPECT_EQ(e.DayPrice[j].Get(), kNoPrice) << e.Name.Str();
    EXPECT_EQ(e.LastPrice.Get(), e.DayPrice[1].Get());
  }
  EXPECT_EQ(roster.front(), "FTSE.SH3") << "the index leads the roster";
  std::sort(roster.begin(), roster.end());
  EXPECT_EQ(roster, files) << "the roster is the data directory's shares";

  // The events about the week: a dividend announced on Tuesday that goes
  // ex in three weeks, shown on Friday, and results due in two weeks.
  EXPECT_EQ(DayEventText("ALDERTON.SH3", 1), "");
  for (int day : {2, 3, 4}) EXPECT_EQ(DayEventText("ALDERTON.SH3", day), "cd   9.50");
  EXPECT_EQ(DayEventText("ALDERTON.SH3", 5), "xd   9.50");
  EXPECT_EQ(DayEventText("BRACKEN.SH3", 5), "Finals due");
  EXPECT_EQ(DayEventText("CALDER.SH3", 5), "");
}

TEST_F(DemoInstallation, EveryShareLoadsWithOverFiveYearsOfPlausibleCloses) {
  Install("2026-12-22");
  for (const char* name : kDemoShares) {
    SCOPED_TRACE(name);
    Load(name);
    const ShareData& s = *share;
    const PriceSeries& p = *series;
    EXPECT_EQ(s.Header.Version.Get(), 3);
    EXPECT_EQ(s.Header.MoodFlag.Get(), 1);
    EXPECT_EQ(s.Header.Name.Str(), name);
    EXPECT_GE(p.SlotDay[p.LastSlot] - p.SlotDay[p.DataStart], 5 * 365);
    EXPECT_LE(p.LastSlot, kHistorySlots);
    EXPECT_EQ(p.SlotDay[p.LastSlot], Today()) << "the week typed so far is laid over the file";

    int closed = 0;
    double biggestMove = 0;
    for (int j = p.DataStart; j <= p.LastSlot; ++j) {
      if (p.SlotMark[j] == 1) ++closed;
      ASSERT_GT(p.SlotAdjusted[j], kClosedPrice) << "slot " << j << ": every gap filled";
      if (j > p.DataStart)
        biggestMove = std::max(
            biggestMove,
            std::fabs(std::log(static_cast<double>(p.SlotAdjusted[j]) / p.SlotAdjusted[j - 1])));
    }
    // Christmas and New Year: a few Closed days every year.
    EXPECT_GE(closed, 12);
    EXPECT_LE(closed, 20);
    // The events adjusted away: no day moves by as much as a third.
    EXPECT_LT(biggestMove, std::log(1.33));
    const double volatility =
        AnnualVolatility(p.LastSlot - p.DataStart + 1, p.DataStart, p.LastSlot, p.SlotAdjusted);
    EXPECT_GT(volatility, 0.08);
    EXPECT_LT(volatility, 0.6);
  }
}

TEST_F(DemoInstallation, EventsAreRecordedAndAdjustedAsTheirKindsLayThemOut) {
  Install("2026-12-22");
  struct Case {
    const char* share;
    std::uint8_t kind;
    int value2;  // new shares, or a dividend's scale
    int value3;  // old shares, or 2500 for a dividend
    const char* markPrefix;
  } cases[] = {
      {"ALDERTON.SH3", ekDividend, 1000, 2500, "xd "},
      {"ELMSTEAD.SH3", ekDividend, 100, 2500, "xd "},
      {"CALDER.SH3", ekRights, 1, 4, "xr    1/4 @"},
      {"DUNMORE.SH3", ekConsolidation, 1, 10, "xCon   1/10"},
      {"MARLOW.SH3", ekScrip, 1, 2, "xs    1/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    Load(c.share);
    const PriceSeries& p = *series;
    // The first ex record of the kind with these counts, announced by a
    // pending record before it.
    const EventRecord* ex = nullptr;
    for (int i = share->Header.EventCount.Get(); i >= 1; --i) {
      const EventRecord& e = share->Events[i];
      if (e.Code == c.kind && e.Value2.Get() == c.value2 && e.Value3.Get() == c.value3) ex = &e;
    }
    ASSERT_NE(ex, nullptr);
    const EventRecord* pending = FindEvent(static_cast<std::uint8_t>(c.kind + kEventPending));
    ASSERT_NE(pending, nullptr);
    EXPECT_LT(pending->Day.Get(), ex->Day.Get());
    if (c.kind == ekDividend) {
      const double pence = static_cast<double>(ex->Value1.Get()) / ex->Value2.Get();
      EXPECT_EQ(pence <= 32.0, ex->Value2.Get() == 1000) << pence;
    }
    bool marked = false;
    for (int m = 2; m <= p.MarkCount; ++m)
      marked = marked || p.MarkText[m].Str().rfind(c.markPrefix, 0) == 0;
    EXPECT_TRUE(marked) << "a chart mark beginning " << c.markPrefix;

    // A dividend is added back from its ex day on, the other kinds scale
    // the slots before it.
    const int a = SlotOfDay(ex->Day.Get());
    ASSERT_EQ(p.SlotDay[a], ex->Day.Get()) << "an ex day the market was open";
    if (c.kind == ekDividend) {
      const double tenths = ex->Value1.Get() * 10.0 / ex->Value2.Get();
      EXPECT_EQ(p.SlotAdjusted[a], NearestValue(p.SlotPrice[a] + tenths));
    }
    const double raw = p.SlotPrice[a - 1];
    const double adjusted = p.SlotAdjusted[a - 1];
    if (c.kind == ekConsolidation) {
      EXPECT_EQ(adjusted, raw * 10);
    }
    if (c.kind == ekScrip) {
      EXPECT_NEAR(adjusted, raw * 2 / 3, 0.5);
    }
    if (c.kind == ekRights) {
      EXPECT_LT(ex->Value1.Get(), raw) << "the rights come at a discount";
      EXPECT_NEAR(adjusted, (raw * 4 + ex->Value1.Get()) / 5, 0.5);
    }
  }
  // The user's own purchase, at that day's price.
  Load("KESTREL.SH3");
  const EventRecord* bought = FindEvent(ekBought);
  ASSERT_NE(bought, nullptr);
  const Price price = series->SlotPrice[SlotOfDay(bought->Day.Get())];
  EXPECT_EQ(EventText(*bought, false),
            "Bght 2000@" + std::to_string(price / 10) + "." + std::to_string(price % 10));
}

TEST_F(DemoInstallation, ChartsAndTimeSaverFindTrendsAgainstTheIndexAndItsMood) {
  Install("2026-12-22");
  MoodState mood;
  OpenMood(mood, gProfile.ActiveProfile.MoodFileName.Str());
  ASSERT_NE(mood.MoodBaseDay, 0) << "the mood file loads";
  int allowed = 0, barred = 0;
  for (int j = mood.MoodFirst + kMoodWarmUp; j <= mood.MoodLast; ++j)
    (mood.MoodFlags[j] ? allowed : barred)++;
  EXPECT_GT(allowed, 100) << "the market rose in spells";
  EXPECT_GT(barred, 100) << "and fell in others";

  auto lines = std::make_unique<PlotSeries[]>(4);
  auto relative = std::make_unique<RelativeCache>();
  for (const char* name : kDemoShares) {
    SCOPED_TRACE(name);
    Load(name);
    // TimeSaver's close and 5, 20 and 50-day averages give buys and sells.
    const int periods[] = {1, 5, 20, 50};
    for (int k = 0; k < 4; ++k)
      ComputeMovingAverage(periods[k], series->DataStart, series->LastSlot, series->DataStart, true,
                           series->SlotAdjusted, lines[k]);
    auto results = std::make_unique<SignalResults>();
    ScanSignals(mood, *share, *series, lines[0], lines[1], lines[2], lines[3], scNone, *results);
    EXPECT_GE(results->SignalCount, 2) << "a buy and a sell at least";
    if (std::string(name) == "FTSE.SH3") continue;
    EXPECT_TRUE(
        LoadRelativeSeries(20, name, gProfile.ActiveProfile.RelativeFileName.Str(), *relative));
  }
}

TEST_F(DemoInstallation, EveryDayOfTheWeekGivesACleanStart) {
  struct Case {
    const char* today;
    int typedDays;
    bool mondayClosed;
    bool fridayClosed;
  } cases[] = {
      {"2027-01-04", 1, false, false},  // a Monday after the New Year
      {"2026-12-26", 5, false, true},   // a Saturday: the whole week, Christmas Day Closed
      {"2026-12-27", 0, false, false},  // a Sunday: the week ahead, nothing typed yet
      {"2027-12-28", 2, true, false},   // Christmas on a Saturday: Monday and Tuesday Closed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    root_.clear();
    Install(c.today);
    ASSERT_EQ(gWeeksCache.ShareCount, 8);
    const RosterEntry& index = gWeeksCache.Entry(1);
    int typed = 0;
    for (const LeU16& price : index.DayPrice) typed += price.Get() != kNoPrice;
    EXPECT_EQ(typed, c.typedDays);
    EXPECT_EQ(index.DayPrice[0].Get() == kClosedPrice, c.mondayClosed);
    EXPECT_EQ(index.DayPrice[4].Get() == kClosedPrice, c.fridayClosed);
    for (const char* name : kDemoShares) Load(name);
    TearDown();
  }
}

TEST(MakeDemo, TheSameDateGivesTheSameFiles) {
  const std::string first = MakeTempFolder("stockwright-demo");
  const std::string second = MakeTempFolder("stockwright-demo");
  ASSERT_EQ(RunMakeDemo(first, "2026-12-22"), 0);
  ASSERT_EQ(RunMakeDemo(second, "2026-12-22"), 0);
  const auto files = FolderFiles(first);
  EXPECT_EQ(files.size(), 10u) << "the profile, eight shares and the weeks cache";
  EXPECT_TRUE(files == FolderFiles(second));
}

TEST(MakeDemo, LeavesAnInstallationAsItIs) {
  // A profile, a data directory in any letter case (an empty cache of a
  // first start), and a demo installation made before.
  const std::string withProfile = MakeTempFolder("stockwright-demo");
  std::ofstream(withProfile + "/swcustom.prf") << "mine";
  const std::string withData = MakeTempFolder("stockwright-demo");
  fs::create_directories(withData + "/shares/data");
  std::ofstream(withData + "/shares/data/SHWEEKS3.BIN") << "mine";
  const std::string demo = MakeTempFolder("stockwright-demo");
  ASSERT_EQ(RunMakeDemo(demo, "2026-12-22"), 0);

  for (const std::string& folder : {withProfile, withData, demo}) {
    SCOPED_TRACE(folder);
    const auto before = FolderFiles(folder);
    EXPECT_EQ(RunMakeDemo(folder, "2027-03-10"), 0);
    EXPECT_TRUE(FolderFiles(folder) == before);
  }
}

}  // namespace
