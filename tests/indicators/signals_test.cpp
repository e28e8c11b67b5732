#include "indicators/signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "indicators/indicators.h"
#include "indicators/mood.h"
#include "store/share_file.h"

namespace {

// One slot of a scenario: the close and the short, middle and long averages.
struct Row {
  int C, S, M, L;
};

// Building blocks of a trade. Neutral: the close is not above all averages.
// Arm: the close is above them all and within 2 % of the middle one. Cross:
// the short average crosses up through the middle one (a buy when armed).
// Hold: a quiet day while holding. Fall: 4.5 % under the Hold close.
constexpr Row kNeutral{1000, 1000, 1010, 1020};
constexpr Row kArm{1030, 1000, 1012, 1020};
constexpr Row kCross{1040, 1015, 1013, 1021};
constexpr Row kHold{1045, 1020, 1015, 1022};
constexpr Row kFall{998, 1020, 1015, 1022};

// After the four neutral slots 1..4 (the long average starts at slot 4) a
// trade repeated every eight slots: armed at 6 + 8r, bought at 7 + 8r and
// sold at 9 + 8r.
const std::vector<Row> kTrade{kNeutral, kArm, kCross, kHold, kFall, kNeutral, kNeutral, kNeutral};

constexpr DayNo kBaseDay = 10503;  // a Sunday

DayNo DayOfSlot(int slot) {
  return static_cast<DayNo>(kBaseDay + 1 + (slot - 1) / 5 * 7 + (slot - 1) % 5);
}

std::vector<Row> Lead() { return {kNeutral, kNeutral, kNeutral, kNeutral}; }

std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Row> Trades(int n) {
  std::vector<Row> rows = Lead();
  for (int r = 0; r < n; ++r) rows = rows + kTrade;
  return rows;
}

// Closes from the last row's down to target in steps of at most 2 %, so that
// no fall rule fires on the way; the averages stay those of the last row.
std::vector<Row> WalkDown(std::vector<Row> rows, int target) {
  Row r = rows.back();
  while (r.C > target) {
    r.C = std::max(target, static_cast<int>(std::ceil(r.C * 0.98)));
    rows.push_back(r);
  }
  return rows;
}

class SignalScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    share.Header.MoodFlag.Set(1);
    for (int j = 1; j <= kMaxSlots; ++j) series.SlotDay[j] = DayOfSlot(j);
  }

  // Puts the rows into the four series from slot 1, the long average
  // starting at lFirst, and scans.
  void Scan(const std::vector<Row>& rows, std::uint8_t code = 0, int lFirst = 4) {
    for (PlotSeries* p : {&c_, &s_, &m_, &l_}) std::memset(p, 0, sizeof *p);
    const int n = static_cast<int>(rows.size());
    for (int i = 1; i <= n; ++i) {
      c_.Values[i] = static_cast<std::uint16_t>(rows[i - 1].C);
      s_.Values[i] = static_cast<std::uint16_t>(rows[i - 1].S);
      m_.Values[i] = static_cast<std::uint16_t>(rows[i - 1].M);
      l_.Values[i] = static_cast<std::uint16_t>(rows[i - 1].L);
    }
    for (PlotSeries* p : {&c_, &s_, &m_}) p->First = 1;
    l_.First = static_cast<std::int16_t>(lFirst);
    for (PlotSeries* p : {&c_, &s_, &m_, &l_}) p->Last = static_cast<std::int16_t>(n);
    series.LastSlot = static_cast<std::uint16_t>(n);
    ScanSignals(mood, share, series, c_, s_, m_, l_, code, results);
  }

  std::vector<int> Slots() const {
    std::vector<int> slots;
    for (int k = 1; k <= results.SignalCount; ++k) slots.push_back(results.Signal[k].Slot);
    return slots;
  }

  PlotSeries c_, s_, m_, l_;
  // The scanned share, the market mood and the scan's results.
  ShareData share{};
  PriceSeries series{};
  MoodState mood;
  SignalResults results{};
};

TEST_F(SignalScanTest, ATradeArmsBuysAndSellsOnAFall) {
  Scan(Lead() + kTrade);
  EXPECT_EQ(Slots(), (std::vector<int>{7, 9}));
  EXPECT_DOUBLE_EQ(results.Signal[1].Price, 104.0);
  EXPECT_EQ(results.Signal[1].Day, DayOfSlot(7));
  EXPECT_DOUBLE_EQ(results.Signal[2].Price, 99.8);
  EXPECT_EQ(results.StateCode, scSell);
  EXPECT_EQ(results.StateDay, DayOfSlot(9));
  EXPECT_EQ(results.ResultDay, DayOfSlot(12));
  // The open end: the last slot's close and day.
  EXPECT_EQ(results.Signal[3].Slot, 12);
  EXPECT_EQ(results.Signal[3].Day, DayOfSlot(12));
  EXPECT_DOUBLE_EQ(results.Signal[3].Price, 100.0);

  // Ending on the arming day: a Look, reported on the last slot's day.
  Scan(Lead() + std::vector<Row>{kNeutral, kArm});
  EXPECT_EQ(results.SignalCount, 0);
  EXPECT_EQ(results.StateCode, scLook);
  EXPECT_EQ(results.StateDay, DayOfSlot(6));
  // Ending holding: the buy's day.
  Scan(Lead() + std::vector<Row>{kNeutral, kArm, kCross, kHold});
  EXPECT_EQ(results.StateCode, scBuy);
  EXPECT_EQ(results.ResultDay, DayOfSlot(7));
}

TEST_F(SignalScanTest, NoSignalWithoutACloseAboveAllAveragesAndNearTheMiddleOne) {
  struct Case {
    const char* what;
    Row arm;
    bool buys;
  };
  const Case cases[] = {
      {"above all, within 2 % of the middle average", {1032, 1000, 1012, 1020}, true},
      {"more than 2 % above the middle average", {1033, 1000, 1012, 1020}, false},
      {"not above the long average", {1030, 1000, 1012, 1031}, false},
      {"not above the middle average", {1011, 1000, 1012, 1005}, false},
      {"equal to the short average", {1000, 1000, 999, 990}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scan(Lead() + std::vector<Row>{kNeutral, c.arm, kCross, kHold, kFall});
    EXPECT_EQ(Slots(), (c.buys ? std::vector<int>{7, 9} : std::vector<int>{}));
    if (!c.buys) {
      EXPECT_EQ(results.StateCode, scNone);
    }
  }
}

TEST_F(SignalScanTest, EachBuyConditionMustHold) {
  const Row r1010{1010, 1000, 1012, 1020};
  const Row r1000{1000, 1000, 1012, 1020};
  const Row r1001{1001, 1000, 1012, 1020};
  const Row late{1070, 1015, 1013, 1021};
  struct Case {
    const char* what;
    std::vector<Row> rows;  // from slot 5, armed at slot 5
    bool buys;
  };
  const Case cases[] = {
      {"armed, then the cross", {kArm, kCross}, true},
      {"the short average falls", {{1030, 1011, 1012, 1020}, {1040, 1010, 1009, 1021}}, false},
      {"the short average does not reach the middle one", {kArm, {1040, 1012, 1013, 1021}}, false},
      {"the short average was not under the long one", {{1030, 1000, 1012, 999}, kCross}, false},
      {"the short average under 95 % of the long one", {kArm, {1040, 1015, 1013, 1069}}, false},
      {"the short average at 95 % of the long one", {kArm, {1040, 1015, 1013, 1068}}, true},
      {"a rise under 7 % in three days", {kArm, r1010, r1010, r1001, late}, true},
      {"7 % above the close three days before", {kArm, r1000, r1010, r1010, late}, false},
      {"7 % above the close two days before", {kArm, r1010, r1000, r1010, late}, false},
      {"7 % above the previous close", {kArm, r1010, r1010, r1000, late}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scan(Lead() + c.rows);
    const int crossSlot = 4 + static_cast<int>(c.rows.size());
    EXPECT_EQ(Slots(), (c.buys ? std::vector<int>{crossSlot} : std::vector<int>{}));
  }
}

TEST_F(SignalScanTest, HoldingSellsOnAFallOrUnderTheStops) {
  const std::vector<Row> bought = Lead() + std::vector<Row>{kNeutral, kArm, kCross};
  struct Case {
    const char* what;
    std::vector<Row> rows;  // after the buy at slot 7 (close 1040, short average 1015)
    bool sells;
  };
  const Case cases[] = {
      {"4.5 % under the previous close", {kHold, {998, 1020, 1015, 1022}}, true},
      {"3.9 % under the previous close", {kHold, {1004, 1020, 1015, 1022}}, false},
      {"5.6 % over two days",
       {{1080, 1020, 1015, 1022}, {1050, 1020, 1015, 1022}, {1020, 1020, 1015, 1022}},
       true},
      {"4.9 % over two days",
       {{1080, 1020, 1015, 1022}, {1050, 1020, 1015, 1022}, {1027, 1020, 1015, 1022}},
       false},
      {"short average at 98 % of its buy value", {kHold, {1045, 994, 1015, 1022}}, false},
      {"short average 1 under that", {kHold, {1045, 993, 1015, 1022}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scan(bought + c.rows);
    const int last = static_cast<int>(bought.size() + c.rows.size());
    EXPECT_EQ(Slots(), (c.sells ? std::vector<int>{7, last} : std::vector<int>{7}));
  }
  // Walking down in small steps, the price stop of 95 % of the buy close.
  Scan(WalkDown(bought + std::vector<Row>{kHold}, 988));
  EXPECT_EQ(results.SignalCount, 1);
  Scan(WalkDown(bought + std::vector<Row>{kHold}, 987));
  EXPECT_EQ(Slots(), (std::vector<int>{7, static_cast<int>(series.LastSlot)}));
}

TEST_F(SignalScanTest, AJumpRaisesThePriceStop) {
  struct Case {
    const char* what;
    int jump;  // the close after the buy close of 1040
    int stop;  // the price stop after it
  };
  const Case cases[] = {
      {"25 %: 98 % of the new close", 1300, 1274},
      {"10 %: 95 % of the new close", 1144, 1087},
      {"20 % exactly: still 95 %", 1248, 1186},
      {"5 % exactly: no jump, the buy's stop", 1092, 988},
  };
  const std::vector<Row> bought = Lead() + std::vector<Row>{kNeutral, kArm, kCross};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Row> jumped = bought + std::vector<Row>{{c.jump, 1020, 1015, 1022}};
    Scan(WalkDown(jumped, c.stop));
    EXPECT_EQ(results.SignalCount, 1) << "holds at the stop";
    Scan(WalkDown(jumped, c.stop - 1));
    EXPECT_EQ(Slots(), (std::vector<int>{7, static_cast<int>(series.LastSlot)}));
  }
}

TEST_F(SignalScanTest, TrailingStartsAtTheTriggerAndSellsUnderItsLevelOrTheLongAverage) {
  // Bought at slot 7 with the short average at 1015: trailing starts when it
  // reaches Trunc(1015 x 1.065) = 1080, and the level follows 98 % of the
  // mean of the highest averages.
  const std::vector<Row> trailing =
      Lead() +
      std::vector<Row>{kNeutral, kArm, kCross, {1060, 1050, 1020, 1022}, {1080, 1080, 1040, 1030}};
  Scan(trailing);
  EXPECT_EQ(Slots(), (std::vector<int>{7}));
  EXPECT_EQ(results.StateCode, scTrailing);
  EXPECT_EQ(results.StateDay, DayOfSlot(7)) << "trailing is no new change of day";
  EXPECT_EQ(results.ResultDay, DayOfSlot(7));

  // Level Nearest((1080 + 1045 + 1035) x 0.98 / 3) = 1032.
  const std::vector<Row> raised = trailing + std::vector<Row>{{1100, 1060, 1045, 1035}};
  Scan(raised + std::vector<Row>{{1100, 1032, 1045, 1035}});
  EXPECT_EQ(results.SignalCount, 1);
  Scan(raised + std::vector<Row>{{1100, 1031, 1045, 1035}});
  EXPECT_EQ(Slots(), (std::vector<int>{7, 11}));
  // A close under the long average sells while trailing.
  Scan(WalkDown(raised, 1035));
  EXPECT_EQ(results.SignalCount, 1);
  Scan(WalkDown(raised, 1034));
  EXPECT_EQ(Slots(), (std::vector<int>{7, static_cast<int>(series.LastSlot)}));
}

TEST_F(SignalScanTest, AJumpLiftsTheTrailingLevelToTheShortAverageLess10) {
  // Bought at slot 4 (initial code 1) with S 939: the trigger is 1000. The
  // jump day reaches it: without the jump the level would be
  // Nearest((1000 + 900 + 850) x 0.98 / 3) = 898; the jump makes it 990.
  const std::vector<Row> rows{{1000, 900, 950, 950},
                              {1000, 900, 950, 950},
                              {1000, 900, 950, 950},
                              {1000, 939, 950, 950},
                              {1100, 1000, 900, 850}};
  Scan(rows + std::vector<Row>{{1100, 990, 900, 850}}, scBuy);
  EXPECT_EQ(Slots(), (std::vector<int>{4}));
  Scan(rows + std::vector<Row>{{1100, 989, 900, 850}}, scBuy);
  EXPECT_EQ(Slots(), (std::vector<int>{4, 6}));

  // Under 10 (a price below 1p) S - 10 is negative: the jump leaves the
  // level alone instead of setting it far above the price.
  const std::vector<Row> tiny{{8, 7, 9, 9}, {8, 7, 9, 9},  {8, 7, 9, 9},
                              {9, 8, 8, 8}, {12, 8, 8, 8}, {12, 8, 8, 8}};
  Scan(tiny, scBuy);
  EXPECT_EQ(Slots(), (std::vector<int>{4}));
  EXPECT_EQ(results.StateCode, scTrailing);
}

TEST_F(SignalScanTest, EveryInitialState) {
  const Row crossUnarmed{1000, 1015, 1013, 1021};  // a cross with the close under L
  const Row fall{955, 1000, 1010, 1020};           // 4.5 % under the neutral close
  struct Case {
    const char* what;
    std::uint8_t code;
    std::vector<Row> rows;  // from slot 5
    std::vector<int> slots;
    std::uint8_t stateCode;
    int resultSlot;
  };
  const Case cases[] = {
      {"none: a cross without arming is no buy", scNone, {crossUnarmed}, {}, scNone, 5},
      {"Look: armed from the start", scLook, {crossUnarmed}, {5}, scBuy, 5},
      {"Buy: bought at L's first slot", scBuy, {kNeutral}, {4}, scBuy, 4},
      {"Buy, then a fall sells", scBuy, {fall}, {4, 5}, scSell, 5},
      {"trailing: bought again at L's first slot", scTrailing, {kNeutral}, {4}, scBuy, 4},
      {"Sell: a place-holder and the sell", scSell, {kNeutral}, {0, 4}, scSell, 5},
      {"Sell, then armed and bought", scSell, {kArm, kCross}, {0, 4, 6}, scBuy, 6},
      {"an unknown code stays", 9, {kNeutral}, {}, 9, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scan(Lead() + c.rows, c.code);
    EXPECT_EQ(Slots(), c.slots);
    EXPECT_EQ(results.StateCode, c.stateCode);
    EXPECT_EQ(results.ResultDay, DayOfSlot(c.resultSlot));
  }
  // With no slot after L's first, the result day is that slot's.
  Scan(Lead(), scNone);
  EXPECT_EQ(results.ResultDay, DayOfSlot(4));
  EXPECT_EQ(results.StateDay, DayOfSlot(4));
}

TEST_F(SignalScanTest, AStoredStateFindsOnlyTheNewSignals) {
  // The stored state as the roster keeps it, and a scan from it as TimeSaver
  // makes one: from the slot of the signal day, in the stored code.
  DayNo signalDay = 0;
  int signalRef = 0;
  std::uint8_t kind = 0;
  auto scanFrom = [&](const std::vector<Row>& rows) {
    int from = 4;
    while (signalDay > 0 && series.SlotDay[from] < signalDay) ++from;
    Scan(rows, kind, from);
    const bool isNew = NewSignal(results, std::abs(signalRef), signalDay, kind);
    if (isNew && (kind == scBuy || kind == scSell)) signalRef = -signalDay;
    return isNew;
  };

  std::vector<Row> rows = Trades(1) + std::vector<Row>{kNeutral, kArm, kCross};
  EXPECT_TRUE(scanFrom(rows));
  EXPECT_EQ(kind, scBuy);
  EXPECT_EQ(signalDay, DayOfSlot(15));
  EXPECT_FALSE(scanFrom(rows)) << "nothing new: the buy is made again on its own day";
  EXPECT_EQ(signalDay, DayOfSlot(15));

  rows = rows + std::vector<Row>{kHold, kFall};
  EXPECT_TRUE(scanFrom(rows));
  EXPECT_EQ(Slots(), (std::vector<int>{15, 17}));
  EXPECT_EQ(kind, scSell);
  rows = rows + std::vector<Row>{kNeutral, kNeutral};
  EXPECT_FALSE(scanFrom(rows));
  EXPECT_EQ(signalDay, DayOfSlot(19));
  rows = rows + std::vector<Row>{kNeutral, kArm};
  EXPECT_TRUE(scanFrom(rows));
  EXPECT_EQ(kind, scLook);

  // A signal the user has acknowledged at a later day is not new.
  Scan(rows);
  DayNo day = 0;
  EXPECT_FALSE(NewSignal(results, DayOfSlot(22), day, kind));
  EXPECT_EQ(day, DayOfSlot(21));
}

TEST_F(SignalScanTest, MoreThan49SignalsKeepTheLatest) {
  // 30 trades: 60 signals, of which the last 48 (from the 7th buy) are kept,
  // buys still on odd places.
  Scan(Trades(30));
  ASSERT_EQ(results.SignalCount, 48);
  for (int k = 1; k <= 48; ++k) {
    const int trade = 6 + (k - 1) / 2;
    EXPECT_EQ(results.Signal[k].Slot, (k % 2 == 1 ? 7 : 9) + 8 * trade) << k;
  }
  EXPECT_EQ(results.Signal[49].Slot, 244) << "the open end";
  EXPECT_EQ(results.StateCode, scSell);

  // One more buy fits the 49th place.
  Scan(Trades(30) + std::vector<Row>{kNeutral, kArm, kCross});
  ASSERT_EQ(results.SignalCount, 49);
  EXPECT_EQ(results.Signal[1].Slot, 55);
  EXPECT_EQ(results.Signal[49].Slot, 247);
  EXPECT_EQ(results.Signal[50].Slot, 247) << "the open end";
}

TEST_F(SignalScanTest, SeriesOutsideTheirRangeStayInsideTheArrays) {
  // A long average starting at slot 1 or beyond the capacity, and a last slot
  // past it: the scan reads slots before 1 and after the capacity as 0.
  Scan(std::vector<Row>{kArm, kCross, kHold}, scLook, 1);
  EXPECT_EQ(results.SignalCount, 0) << "no three closes of history: no buy";
  Scan(Lead(), scBuy, 2000);
  EXPECT_EQ(results.Signal[1].Slot, 2000);
  EXPECT_EQ(results.ResultDay, DayOfSlot(kMaxSlots));
  Scan(Lead(), scBuy, -5);
  EXPECT_EQ(results.Signal[1].Slot, -5);
  EXPECT_EQ(results.Signal[1].Day, DayOfSlot(1));
  series.LastSlot = 40000;
  ScanSignals(mood, share, series, c_, s_, m_, l_, scLook, results);
  EXPECT_EQ(results.Signal[results.SignalCount + 1].Slot, kMaxSlots)
      << "the open end at the last slot held";
}

// A share's history, through the moving averages as TimeSaver makes them.
class SignalHistoryTest : public SignalScanTest {
 protected:
  void SetUp() override {
    SignalScanTest::SetUp();
    series_ = std::make_unique<PlotSeries[]>(4);
    const int n = 600;
    for (int i = 1; i <= n; ++i) {
      const double wave =
          1500.0 * std::sin(i * 2 * std::numbers::pi / 90.0) + 400.0 * std::sin(i * 0.31);
      series.SlotAdjusted[i] = static_cast<Price>(20000 + 5 * i + wave);
    }
    series.FirstSlot = series.DataStart = 1;
    series.LastSlot = n;
  }

  void ScanHistory() {
    const int periods[] = {1, 5, 20, 50};
    for (int k = 0; k < 4; ++k)
      ComputeMovingAverage(periods[k], 1, series.LastSlot, 1, true, series.SlotAdjusted,
                           series_[k]);
    ScanSignals(mood, share, series, series_[0], series_[1], series_[2], series_[3], scNone,
                results);
  }

  std::unique_ptr<PlotSeries[]> series_;
};

TEST_F(SignalHistoryTest, TheFilterOffGivesTheSignalsOfAnAlwaysPositiveMood) {
  ScanHistory();
  const std::vector<int> free = Slots();
  ASSERT_GE(free.size(), 4u);
  for (std::size_t k = 1; k < free.size(); ++k) EXPECT_LT(free[k - 1], free[k]);

  // A mood file starting ten weeks before the share, buying allowed on all
  // its slots.
  mood.MoodBaseDay = static_cast<DayNo>(series.SlotDay[1] - 70);
  mood.MoodFirst = 1;
  mood.MoodLast = 700;
  std::memset(mood.MoodFlags, 1, sizeof mood.MoodFlags);
  ScanHistory();
  EXPECT_EQ(Slots(), free);

  // Falling on every slot: no buy at all.
  std::memset(mood.MoodFlags, 0, sizeof mood.MoodFlags);
  ScanHistory();
  EXPECT_EQ(Slots(), std::vector<int>{});
  // Unless the share does not take part in the filter.
  share.Header.MoodFlag.Set(0);
  ScanHistory();
  EXPECT_EQ(Slots(), free);
}

TEST_F(SignalScanTest, NoBuyInAFallingMood) {
  // The mood file starts ten weeks earlier: share slot 6 is its slot 56.
  mood.MoodBaseDay = static_cast<DayNo>(kBaseDay + 1 - 70);
  mood.MoodFirst = 1;
  mood.MoodLast = 100;
  std::memset(mood.MoodFlags, 1, sizeof mood.MoodFlags);
  mood.MoodFlags[56] = 0;
  const std::vector<Row> rows = Lead() + std::vector<Row>{kArm, kCross, kHold};
  Scan(rows);
  EXPECT_EQ(Slots(), std::vector<int>{}) << "and no later buy: the cross has passed";
  EXPECT_EQ(results.StateCode, scLook);
  mood.MoodFlags[56] = 1;
  Scan(rows);
  EXPECT_EQ(Slots(), (std::vector<int>{6}));
}

}  // namespace
