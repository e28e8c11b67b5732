#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "analyse/timesaver_scan.h"
#include "analyse/timesaver_screen.h"
#include "core/profile.h"
#include "indicators/signals.h"
#include "store/adjusted_share.h"
#include "store/store_test_support.h"
#include "store/timesaver_state.h"
#include "store/weeks_cache.h"
#include "ui/key_reader.h"
#include "ui/screen_golden.h"
#include "ui/text_scheme.h"

namespace {

using namespace store_test;

// How a share's closes run over its 300 trading days before the cache week.
enum class Shape {
  Rising,   // a steady rise of 1 a day: armed ("Look") at once, never bought
  Bought,   // flat, a short dip, then flat above it: one buy, still held
  Sold,     // as Bought, then a fall of over 5 % in a day: bought and sold
  Falling,  // a steady fall: no signal at all
};

constexpr int kDays = 300;
constexpr int kBuyDip = 150, kBuyAfter = 160, kSellAt = 250;

std::vector<Rec> ShapeRecords(DayNo base, Shape shape) {
  std::vector<Rec> records;
  for (int i = 0; i < kDays; ++i) {
    int price = 1000;
    switch (shape) {
      case Shape::Rising:
        price = 1000 + i;
        break;
      case Shape::Falling:
        price = 2000 - i;
        break;
      case Shape::Bought:
      case Shape::Sold:
        price = i < kBuyDip ? 1000 : i < kBuyAfter ? 970 : 1005;
        if (shape == Shape::Sold && i >= kSellAt) price = 950;
        break;
    }
    records.push_back({base - 7 * 60 + 1 + i / 5 * 7 + i % 5, price});
  }
  return records;
}

struct Entry {
  std::string Name;
  int SignalRef = 0, SignalDay = 0, ScannedTo = 1, SignalKind = 0;
  bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& e, std::ostream* out) {
  *out << e.Name << " " << e.SignalRef << "," << e.SignalDay << "," << e.ScannedTo << ","
       << e.SignalKind;
}

// Collects what the scan reports.
struct Recorder : TimeSaverListener {
  std::vector<std::string> Lines;
  void ShareBegun(const std::string&) override {}
  void SignalFound(const TimeSaverSignal& s) override {
    Lines.push_back(s.Name + " " + std::to_string(s.Code) + " " + std::to_string(s.Day) + " " +
                    std::to_string(s.Close));
  }
  void ShareUnreadable(const std::string& name, std::uint16_t io) override {
    Lines.push_back(name + " unreadable " + std::to_string(io));
  }
  void AllProcessed() override { Lines.push_back("end"); }
};

class TimeSaverTest : public StoreTest {
 protected:
  const DayNo base_ = BaseOfJune1992();

  void SetUp() override { Begin(""); }
  void Begin(const std::string& keys) {
    Start(keys);
    fs::create_directories(DataDir());
    BuildDefaultProfile(gProfile.ActiveProfile);
    RosterBlock& roster = gWeeksCache.Roster;
    roster.Header.Version.Set(3);
    roster.Header.WeekBase.Set(base_);
    gWeeksCache.WeekBase = base_;
    gWeeksCache.EventCount = 0;
    gWeeksCache.ShareCount = 0;
    ShowReports(SaveWeeksCache().Shown);
  }
  // A share file of that shape and its roster entry.
  void Add(const Entry& e, Shape shape) {
    WriteData(e.Name, ShareFileBytes(3, e.Name, {}, ShapeRecords(base_, shape)));
    AddEntry(e);
  }
  void AddEntry(const Entry& e) {
    RosterEntry& entry = gWeeksCache.Entry(++gWeeksCache.ShareCount);
    entry = RosterEntry{};
    entry.Name = e.Name;
    entry.SignalRef.Set(static_cast<std::int16_t>(e.SignalRef));
    entry.SignalDay.Set(static_cast<std::int16_t>(e.SignalDay));
    entry.ScannedTo.Set(static_cast<std::int16_t>(e.ScannedTo));
    entry.SignalKind = static_cast<std::uint8_t>(e.SignalKind);
  }
  static std::vector<Entry> Roster() {
    std::vector<Entry> entries;
    for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
      const RosterEntry& e = gWeeksCache.Entry(i);
      entries.push_back(
          {e.Name.Str(), e.SignalRef.Get(), e.SignalDay.Get(), e.ScannedTo.Get(), e.SignalKind});
    }
    return entries;
  }
  TimeSaverSummary Scan(Recorder& recorder, bool save = true) {
    return TimeSaverScan(MoodState{}, save, recorder);
  }
  // The day of trading day i of a shape (as ShapeRecords numbers them).
  DayNo DayOf(int i) const { return static_cast<DayNo>(base_ - 7 * 60 + 1 + i / 5 * 7 + i % 5); }
  fs::path CachePath() const { return DataDir() / "SHWEEKS3.BIN"; }
};

TEST(TimeSaverMessageTest, CountsAndPlural) {
  EXPECT_EQ(TimeSaverMessage(0), " No new signals detected");
  EXPECT_EQ(TimeSaverMessage(1), " 1 new signal detected");
  EXPECT_EQ(TimeSaverMessage(12), " 12 new signals detected");
}

TEST_F(TimeSaverTest, SlotOfDayCountsTradingDaysAndStartsAtTheFirstSlot) {
  Add({"A.SH3"}, Shape::Rising);
  ShowReports(SaveWeeksCache().Shown);
  ASSERT_TRUE(LoadAdjustedShare(share, series, "A.SH3"));
  const DayNo first = series.SlotDay[series.FirstSlot];
  EXPECT_EQ(SlotOfDay(series, 0), series.FirstSlot);
  EXPECT_EQ(SlotOfDay(series, first - 30), series.FirstSlot);
  for (int slot : {int{series.FirstSlot}, series.FirstSlot + 4, series.FirstSlot + 5, 200})
    EXPECT_EQ(SlotOfDay(series, series.SlotDay[slot]), slot) << slot;
}

// Each kind of change, reported once, and the state each leaves.
TEST_F(TimeSaverTest, EachSignalIsReportedWithTheStateItLeaves) {
  const DayNo lastDay = DayOf(kDays - 1);
  struct Case {
    Shape Form;
    Entry Before;
    std::string Line;  // name, code, day, adjusted close
    Entry After;
  };
  // The short average crosses the middle one two days after the rise.
  const DayNo buyDay = DayOf(kBuyAfter + 2);
  const std::vector<Case> cases = {
      // A first Look does not flag the share for the Analyse list ...
      {Shape::Rising,
       {"LOOK.SH3"},
       "LOOK.SH3 4 " + std::to_string(DayOf(51)) + " 1051",
       {"LOOK.SH3", 0, lastDay, base_, 4}},
      // ... but one after an earlier signal day does.
      {Shape::Rising,
       {"LOOK2.SH3", 0, DayOf(10), 1, 0},
       "LOOK2.SH3 4 " + std::to_string(DayOf(50)) + " 1050",
       {"LOOK2.SH3", -lastDay, lastDay, base_, 4}},
      // A buy still held keeps its day as the start of the next scan.
      {Shape::Bought,
       {"BUY.SH3"},
       "BUY.SH3 1 " + std::to_string(buyDay) + " 1005",
       {"BUY.SH3", -buyDay, buyDay, base_, 1}},
      {Shape::Sold,
       {"SELL.SH3"},
       "SELL.SH3 2 " + std::to_string(DayOf(kSellAt)) + " 950",
       {"SELL.SH3", -lastDay, lastDay, base_, 2}},
  };
  for (const Case& c : cases) Add(c.Before, c.Form);
  // A first scan counts the start of the history as a change, even when
  // nothing happened after it; it is reported as a Look.
  Add({"NONE.SH3"}, Shape::Falling);
  Recorder recorder;
  const TimeSaverSummary summary = Scan(recorder);
  EXPECT_EQ(summary.Found, 5);
  EXPECT_TRUE(summary.Scanned);
  std::vector<std::string> lines;
  std::vector<Entry> after;
  for (const Case& c : cases) {
    lines.push_back(c.Line);
    after.push_back(c.After);
  }
  lines.push_back("NONE.SH3 0 " + std::to_string(DayOf(50)) + " 1950");
  lines.push_back("end");
  after.push_back({"NONE.SH3", 0, lastDay, base_, 0});
  EXPECT_EQ(recorder.Lines, lines);
  EXPECT_EQ(Roster(), after);
  // What was kept is what the file holds.
  ShowReports(ReloadWeeksCache());
  EXPECT_EQ(Roster(), after);
}

TEST_F(TimeSaverTest, ASecondRunFindsNothingNewAndDoesNotSave) {
  Add({"A.SH3"}, Shape::Rising);
  Add({"B.SH3"}, Shape::Bought);
  gWeeksCache.Entry(2).DayPrice[0].Set(1005);  // Monday of the cache week
  ShowReports(SaveWeeksCache().Shown);
  Recorder first;
  EXPECT_EQ(Scan(first).Found, 2);
  const std::vector<Entry> scanned = Roster();
  EXPECT_EQ(scanned[1].ScannedTo, base_ + 1);

  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(CachePath(), old);
  const Bytes bytes = ReadData("SHWEEKS3.BIN");
  Recorder second;
  const TimeSaverSummary summary = Scan(second);
  EXPECT_EQ(summary.Message, " No new signals detected");
  EXPECT_FALSE(summary.Scanned);
  EXPECT_EQ(second.Lines, std::vector<std::string>{"end"});
  EXPECT_EQ(Roster(), scanned);
  EXPECT_EQ(fs::last_write_time(CachePath()), old);
  EXPECT_EQ(ReadData("SHWEEKS3.BIN"), bytes);

  // A later price in the week makes the share scanned (and saved) again.
  gWeeksCache.Entry(2).DayPrice[1].Set(1006);
  Recorder third;
  const TimeSaverSummary again = Scan(third);
  EXPECT_TRUE(again.Scanned);
  EXPECT_EQ(again.Found, 0);
  EXPECT_EQ(Roster()[1].ScannedTo, base_ + 2);
  EXPECT_NE(fs::last_write_time(CachePath()), old);
}

TEST_F(TimeSaverTest, AResetShareIsScannedFromTheStart) {
  Add({"A.SH3"}, Shape::Bought);
  Recorder first;
  Scan(first);
  // Acknowledged from the Analyse list: scanned afresh, and the buy already
  // seen is not new.
  const DayNo buyDay = DayOf(kBuyAfter + 2);
  ASSERT_EQ(gWeeksCache.Entry(1).SignalDay.Get(), buyDay);
  SetTimeSaverState(gWeeksCache.Entry(1), tsRescan, buyDay);
  Recorder second;
  const TimeSaverSummary summary = Scan(second);
  EXPECT_TRUE(summary.Scanned);
  EXPECT_EQ(summary.Found, 0);
  const Entry expected{"A.SH3", buyDay, buyDay, base_, 1};
  EXPECT_EQ(Roster(), std::vector<Entry>{expected});
  // Without the save the state still changes in memory, but the file keeps
  // the reset.
  SetTimeSaverState(gWeeksCache.Entry(1), tsRescan, 0);
  ShowReports(SaveWeeksCache().Shown);
  Recorder third;
  Scan(third, false);
  ShowReports(ReloadWeeksCache());
  EXPECT_EQ(Roster()[0].ScannedTo, 1);
}

TEST_F(TimeSaverTest, AMissingOrDamagedShareIsReportedAndTheScanGoesOn) {
  Add({"A.SH3"}, Shape::Rising);
  AddEntry({"GONE.SH3", -500, 600, 1, 2});
  AddEntry({"BAD.SH3", -500, 600, 1, 2});
  WriteData("BAD.SH3", Bytes{9, 0, 1, 0, 'x'});
  Add({"B.SH3"}, Shape::Bought);
  Recorder recorder;
  const TimeSaverSummary summary = Scan(recorder);
  EXPECT_EQ(summary.Found, 2);
  ASSERT_EQ(recorder.Lines.size(), 5u);
  EXPECT_EQ(recorder.Lines[1], "GONE.SH3 unreadable 2");
  EXPECT_EQ(recorder.Lines[2].substr(0, 19), "BAD.SH3 unreadable ");
  ShowReports(ReloadWeeksCache());
  const std::vector<Entry> roster = Roster();
  EXPECT_EQ(roster[1], (Entry{"GONE.SH3", -500, 600, 1, 2}));
  EXPECT_EQ(roster[2], (Entry{"BAD.SH3", -500, 600, 1, 2}));
  EXPECT_EQ(roster[3].ScannedTo, base_);
}

// The progress window: names overwritten until one has a signal, each kind
// in its colour, unreadable files named, then the result line.
TEST_F(TimeSaverTest, ProgressWindowAndResult) {
  Begin("<snap progress><Esc>");
  Add({"LOOK.SH3"}, Shape::Rising);
  Add({"NONE.SH3"}, Shape::Falling);
  Add({"BUY.SH3"}, Shape::Bought);
  AddEntry({"GONE.SH3"});
  Add({"SELL.SH3"}, Shape::Sold);
  Add({"LAST.SH3"}, Shape::Falling);
  ShowReports(SaveWeeksCache().Shown);
  TimeSaverScreen(MoodState{}, BuiltInColours().TimeSaverColours);
  EXPECT_TRUE(ScreenMatchesGolden("progress"));
  // The key that ended the result is left for the caller.
  std::uint8_t key = 0, keyClass = 0;
  bool extended = false;
  ReadKeyClass(key, extended, keyClass);
  EXPECT_EQ(keyClass, kcEsc);
}

TEST_F(TimeSaverTest, ProgressWindowScrollsAndTheSecondRunFindsNothing) {
  Begin("<snap many><Space><snap again><Space>");
  for (int i = 1; i <= 18; ++i) Add({"S" + std::to_string(i) + ".SH3"}, Shape::Rising);
  ShowReports(SaveWeeksCache().Shown);
  TimeSaverScreen(MoodState{}, BuiltInColours().TimeSaverColours);
  EXPECT_TRUE(ScreenMatchesGolden("many"));
  std::uint8_t key = 0, keyClass = 0;
  bool extended = false;
  ReadKeyClass(key, extended, keyClass);
  TimeSaverScreen(MoodState{}, BuiltInColours().TimeSaverColours);
  EXPECT_TRUE(ScreenMatchesGolden("again"));
}

}  // namespace
