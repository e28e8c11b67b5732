#include "indicators/chart_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/profile.h"
#include "indicators/graph_types.h"
#include "indicators/indicators.h"
#include "store/adjusted_share.h"
#include "store/share_file.h"
#include "store/store_test_support.h"
#include "store/weeks_cache.h"

namespace {

using namespace store_test;

// What the chart's hooks were asked to do.
struct HookLog {
  // The vectors hold line numbers in the order of the calls, so comparing one with {4} checks both
  // which line was passed and that the hook ran once.
  std::vector<int> WellesWilder;
  std::vector<int> Dropped;
  std::vector<int> Projected;
  // Runs parallel to Projected: one width for each projection drawn, -1 where the line has no
  // channel.
  std::vector<int> ChannelWidth;
  // A copy of the latest projection, so a test can read it after the hook has returned.
  PlotSeries Projection;
  int Redraws = 0;
};

HookLog& LogOf(const CallbackContext& context) { return context.As<HookLog>(); }

// The chart's hooks, writing into the log given as their context.
void InstallHooks(ChartLines& chart, HookLog& log) {
  // Clears what an earlier run logged, so a test can install the hooks again for each case. The
  // chart then keeps the log's address, and the log must outlive any compute on that chart.
  log = HookLog{};
  chart.Hooks.Context = &log;
  chart.Hooks.FixWellesWilderArea = [](const CallbackContext& c, int s) {
    LogOf(c).WellesWilder.push_back(s);
  };
  chart.Hooks.DropLine = [](const CallbackContext& c, int s) { LogOf(c).Dropped.push_back(s); };
  chart.Hooks.DrawLaggedProjection = [](const CallbackContext& c, int s,
                                        const PlotSeries& projection, int width) {
    LogOf(c).Projected.push_back(s);
    LogOf(c).ChannelWidth.push_back(width);
    LogOf(c).Projection = projection;
  };
  chart.Hooks.RedrawReadOut = [](const CallbackContext& c) { ++LogOf(c).Redraws; };
}

// A line with its period in days; fields not set here stay zero.
PlotLine Line(int type, int period) {
  PlotLine line{};
  line.GraphType = static_cast<std::uint8_t>(type);
  line.Period.Set(static_cast<std::uint16_t>(period));
  line.PeriodUnit = puDay;
  line.LineColour = 15;
  line.LineDisplay = 1;
  return line;
}

void SetLines(ChartLines& chart, const std::vector<PlotLine>& lines) {
  chart.Count = static_cast<int>(lines.size());
  for (int s = 1; s <= chart.Count; ++s) {
    chart.Line[s] = lines[s - 1];
    chart.Label[s] = PlotLineLabel(lines[s - 1]);
  }
}

// Share files with a price on every trading day from the Monday after base.
Bytes PricedShare(const std::string& name, int base, int days, int firstPrice, int step) {
  std::vector<Rec> records;
  // Five prices a week, then a jump over the weekend: i = 4 falls on base + 5 and i = 5 on base +
  // 8. The price repeats a seven-day pattern on a slow rise; from 2000 with step 13, i = 6 gives
  // 2084 and i = 7 gives 2007.
  for (int i = 0; i < days; ++i)
    records.push_back({base + 1 + i / 5 * 7 + i % 5, firstPrice + step * (i % 7) + i});
  return ShareFileBytes(4, name, {}, records);
}

class ChartLinesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // An empty roster for the week, held as loaded: shares load without it.
    gWeeksCache.Loaded = true;
    gWeeksCache.ShareCount = 0;
    gWeeksCache.WeekBase = BaseOfJune1992();
    BuildDefaultProfile(gProfile.ActiveProfile);
    // The line series must exist before a test touches chart.Of(s); TearDown frees them before the
    // base class cleans up.
    AllocateChartSeries(chart);
    InstallHooks(chart, log_);
  }
  void TearDown() override {
    FreeChartSeries(chart);
    StoreTest::TearDown();
  }

  // The charted share, loaded and adjusted as the Analyse screen leaves it.
  void Chart(const std::string& name, int firstSlot = 0) {
    ShowReports(LoadAdjustedShare(share, series, name).Shown);
    // Moves the chart's left edge after the load; 0 keeps the first slot the load chose.
    if (firstSlot > 0) series.FirstSlot = static_cast<std::uint16_t>(firstSlot);
    chart.ShareName = name;
  }

  // The member hides the function of the same name, so the call needs the leading :: to reach it.
  void SetLines(const std::vector<PlotLine>& lines) { ::SetLines(chart, lines); }

  // The longest file here has 400 prices, which is 80 weeks, so the prices end well before the
  // cache's week.
  const int base_ = BaseOfJune1992() - 7 * 100;  // a hundred weeks before the cache's week
  ChartLines chart;
  HookLog log_;
};

TEST_F(ChartLinesTest, DefaultLinesAreComputedAndUnknownTypesFail) {
  WriteData("ABC.SH3", PricedShare("ABC", base_, 400, 2000, 13));
  WriteData("FTSE.SH3", PricedShare("FTSE", base_, 400, 25000, -40));
  Chart("ABC.SH3");
  SetLines({Line(gtClose, 1), Line(gtMovingAverage, 5), Line(gtMomentum, 3),
            Line(gtWellesWilder, 14), Line(gtAcceleration, 10), Line(gtExponentialMa, 20),
            Line(gtVolatility, 20), Line(13, 20)});
  for (int s = 1; s <= 7; ++s) EXPECT_TRUE(ComputePlotLine(chart, series, s)) << s;

  EXPECT_EQ(chart.Of(1).Marker, 1);  // the Close line has gaps
  EXPECT_EQ(chart.Of(1).Values[200], series.SlotAdjusted[200]);
  // The 5-day average is carried 5 slots past the last price, while momentum stops at the last
  // price.
  EXPECT_EQ(chart.Of(2).Last, series.LastSlot + 5);
  EXPECT_EQ(chart.Of(3).Last, series.LastSlot);
  EXPECT_EQ(log_.WellesWilder, std::vector<int>{4});
  // Acceleration: momentum over 2 slots of the 10-slot average.
  const PlotSeries& accel = chart.Of(5);
  EXPECT_EQ(accel.First, series.DataStart + 10 + 2);
  EXPECT_EQ(accel.Last, series.LastSlot);
  EXPECT_GT(chart.Of(7).Values[series.LastSlot], 0);

  // A value planted in the line, so the zero found afterwards shows that a failed compute clears
  // the series.
  chart.Of(8).Values[5] = 99;
  EXPECT_FALSE(ComputePlotLine(chart, series, 8));
  EXPECT_EQ(log_.Dropped, std::vector<int>{8});
  EXPECT_EQ(chart.Of(8).Values[5], 0);
  EXPECT_EQ(chart.Of(8).Last, 0);
}

TEST_F(ChartLinesTest, LaggedLinesEndEarlyAndDrawADashedProjection) {
  WriteData("ABC.SH3", PricedShare("ABC", base_, 400, 2000, 13));
  Chart("ABC.SH3", 200);
  const int last = series.LastSlot;
  SetLines({Line(gtClose, 1), Line(gtLaggedMovAve, 20), Line(gtLaggedChannel, 20)});
  chart.SparseDashes = false;
  ASSERT_TRUE(ComputePlotLine(chart, series, 2));
  const PlotSeries& lagged = chart.Of(2);
  EXPECT_EQ(lagged.First, 200);
  // A 20-day average lagged by half its period ends 10 slots early; the projection fills those 10,
  // from last - 9 to last.
  EXPECT_EQ(lagged.Last, last - 10);
  ASSERT_EQ(log_.Projected, std::vector<int>{2});
  EXPECT_EQ(log_.ChannelWidth, std::vector<int>{-1});  // no channel
  const PlotSeries& projection = log_.Projection;
  EXPECT_EQ(projection.First, last - 9);
  EXPECT_EQ(projection.Last, last);
  EXPECT_EQ(projection.Marker, 1);
  EXPECT_EQ(projection.Values[last - 8], 0);  // dashed
  EXPECT_GT(projection.Values[last - 9], 0);
  // The last slot must hold a value although it lies 9 slots after the first dash, where a plain
  // on and off pattern would leave a gap.
  EXPECT_GT(projection.Values[last], 0);

  ASSERT_TRUE(ComputePlotLine(chart, series, 3));
  const int width = log_.ChannelWidth.back();
  EXPECT_GT(width, 0);
  EXPECT_EQ(width % 10, 0);
  // The width sits in slot last, beyond the line's own end at last - 10, so it does not take the
  // place of a plotted value.
  EXPECT_EQ(chart.Of(3).Values[last], width);  // kept for the statistics
  EXPECT_EQ(chart.Of(3).Last, last - 10);
}

TEST_F(ChartLinesTest, PercentChangeIsRebasedWithItsDateLabel) {
  WriteData("ABC.SH3", PricedShare("ABC", base_, 100, 2000, 13));
  Chart("ABC.SH3", 20);
  SetLines({Line(gtClose, 1), Line(gtPercentChange, 5), Line(gtMovingAverage, 5),
            Line(gtPercentChange, 5)});
  ASSERT_TRUE(ComputePlotLine(chart, series, 1));
  ASSERT_TRUE(ComputePlotLine(chart, series, 2));
  EXPECT_EQ(log_.Redraws, 2);  // both % Change lines
  const std::string expected = "% " + DateText(series.SlotDay[20]).substr(4, 8) + ":";
  EXPECT_EQ(chart.Label[2], expected);
  EXPECT_EQ(chart.Label[4], expected);
  EXPECT_EQ(chart.Label[3], PlotLineLabel(Line(gtMovingAverage, 5)));
  const std::uint16_t* price = series.SlotAdjusted;
  EXPECT_EQ(chart.Of(2).Values[20], 1000);
  // The base price counts as 1000, so a price of 2500 on a base of 2000 would give 1250. Slots
  // before the base stay 0.
  EXPECT_EQ(chart.Of(2).Values[40], std::lround(1000.0 * price[40] / price[20]));
  EXPECT_EQ(chart.Of(2).Values[19], 0);

  // Rebased before the first slot: the first slot is the base.
  ComputePercentChange(chart, series, 3);
  EXPECT_EQ(chart.Of(4).Values[20], 1000);
  ComputePercentChange(chart, series, 40);
  EXPECT_EQ(chart.Of(4).Values[40], 1000);
  EXPECT_EQ(chart.Label[4], "% " + DateText(series.SlotDay[40]).substr(4, 8) + ":");

  // A zero base price gives no values.
  chart.Of(1).Values[40] = 0;
  ComputePercentChange(chart, series, 40);
  EXPECT_EQ(chart.Of(4).Values[50], 0);
}

// The index starts two weeks before the share in one case and three weeks
// after it in the other; the relative line is 1000 at its first slot and
// then the share's average over the index's, each against its first value.
TEST_F(ChartLinesTest, RelativeComparesTheShareWithTheIndexOnTheSameDays) {
  for (int offsetWeeks : {-2, 3}) {
    SCOPED_TRACE(testing::Message() << "index offset " << offsetWeeks << " weeks");
    const int indexBase = base_ + 7 * offsetWeeks;
    WriteData("ABC.SH3", PricedShare("ABC", base_, 300, 2000, 13));
    WriteData("FTSE.SH3", PricedShare("FTSE", indexBase, 300, 25000, -40));
    // Both passes use the same index name and period, so the cached name is reset; otherwise the
    // second pass would reuse the first one's index although FTSE.SH3 was rewritten.
    chart.Relative->Name = "";

    // The index's average by day, from a load of its own.
    Chart("FTSE.SH3");
    PlotSeries indexAverage;
    ComputeMovingAverage(20, series.FirstSlot, series.LastSlot, series.DataStart, true,
                         series.SlotAdjusted, indexAverage);
    // Both charts load into the same series, so the index's days and average are kept aside before
    // ABC.SH3 replaces them.
    std::vector<DayNo> indexDays(series.SlotDay, series.SlotDay + kMaxSlots + 1);

    Chart("ABC.SH3", 50);
    const std::vector<Price> before(series.SlotAdjusted, series.SlotAdjusted + kMaxSlots + 1);
    const int firstSlot = series.FirstSlot;
    const int lastSlot = series.LastSlot;
    SetLines({Line(gtClose, 1), Line(gtRelative, 20)});
    // The index name is not set in this test; it comes from the default profile built in SetUp.
    ASSERT_TRUE(ComputePlotLine(chart, series, 2));

    // The charted share's series is not disturbed by the index's load.
    EXPECT_EQ(series.FirstSlot, firstSlot);
    EXPECT_EQ(series.LastSlot, lastSlot);
    EXPECT_EQ(std::vector<Price>(series.SlotAdjusted, series.SlotAdjusted + kMaxSlots + 1), before);
    EXPECT_EQ(chart.Relative->Name.Str(), "FTSE.SH3");

    const PlotSeries& rel = chart.Of(2);
    PlotSeries shareAverage;
    ComputeMovingAverage(20, firstSlot, lastSlot, series.DataStart, true, series.SlotAdjusted,
                         shareAverage);
    const int first = rel.First;
    EXPECT_GE(first, 50);
    EXPECT_EQ(rel.Values[first], 1000);
    EXPECT_EQ(rel.Period, 1);
    // The index slot of the same day as share slot i.
    auto indexValue = [&](int i) {
      // Matched by day, since the two files start on different dates and the same slot number need
      // not mean the same day.
      for (int j = 1; j <= kMaxSlots; ++j)
        if (indexDays[j] == series.SlotDay[i]) return static_cast<double>(indexAverage.Values[j]);
      return 0.0;
    };
    // Ends at rel.Last, not lastSlot: with the index two weeks early, its prices run out two weeks
    // before the share's.
    for (int i : {first + 1, first + 60, static_cast<int>(rel.Last)}) {
      // If the share's average is up 10% and the index's up 5%, the line stands at 1000 * 1.10 /
      // 1.05, about 1048. The tolerance of 0.5 allows for rounding to a whole number.
      const double expected = 1000.0 * shareAverage.Values[i] / shareAverage.Values[first] *
                              indexValue(first) / indexValue(i);
      EXPECT_NEAR(rel.Values[i], expected, 0.5 + 1e-6) << i;
    }
  }
}

TEST_F(ChartLinesTest, RelativeSeriesIsCachedByNameAndPeriod) {
  WriteData("ABC.SH3", PricedShare("ABC", base_, 300, 2000, 13));
  WriteData("FTSE.SH3", PricedShare("FTSE", base_, 300, 25000, -40));
  Chart("ABC.SH3");
  ASSERT_TRUE(LoadRelativeSeries(20, "ABC.SH3", "FTSE.SH3", *chart.Relative));
  // Copied by value, because later calls write into the same cache object.
  const PlotSeries first = chart.Relative->Series;
  EXPECT_EQ(first.Last, series.LastSlot);  // no projection

  // Cached: the file is not read again.
  std::filesystem::remove(DataDir() / "FTSE.SH3");
  // With the file gone, success has to come from the cache; the lower-case name shows that case
  // does not matter in the match.
  EXPECT_TRUE(LoadRelativeSeries(20, "ABC.SH3", "ftse.sh3", *chart.Relative));
  EXPECT_EQ(std::memcmp(&chart.Relative->Series, &first, sizeof first), 0);

  // Another period is made afresh.
  WriteData("FTSE.SH3", PricedShare("FTSE", base_, 300, 30000, -40));
  // The name is unchanged, so the new period alone forces the reload, and the higher values prove
  // that the rewritten file was read.
  EXPECT_TRUE(LoadRelativeSeries(10, "ABC.SH3", "FTSE.SH3", *chart.Relative));
  EXPECT_EQ(chart.Relative->Series.Period, 10);
  EXPECT_GT(chart.Relative->Series.Values[100], first.Values[100]);
}

TEST_F(ChartLinesTest, RelativeLineIsDroppedWithoutAnIndexOrOnTheIndexItself) {
  struct Case {
    const char* Name;
    std::string Charted;
    std::string RelativeName;
  };
  const Case cases[] = {
      {"the index itself", "FTSE.SH3", "FTSE.SH3"},
      {"the index itself, another case", "ftse.sh3", "FTSE.SH3"},
      {"no relative file named", "ABC.SH3", ""},
      {"no such file", "ABC.SH3", "DAX.SH3"},
  };
  WriteData("ABC.SH3", PricedShare("ABC", base_, 300, 2000, 13));
  WriteData("FTSE.SH3", PricedShare("FTSE", base_, 300, 25000, -40));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts each case with an empty log, or the drops of earlier cases would add up.
    InstallHooks(chart, log_);
    gProfile.ActiveProfile.RelativeFileName = c.RelativeName;
    Chart(c.Charted);
    SetLines({Line(gtClose, 1), Line(gtRelative, 20)});
    // Planted so that the check for 0 shows a dropped line is also cleared.
    chart.Of(2).Values[100] = 5;
    EXPECT_FALSE(ComputePlotLine(chart, series, 2));
    EXPECT_EQ(log_.Dropped, std::vector<int>{2});
    EXPECT_EQ(chart.Of(2).Values[100], 0);
  }
}

}  // namespace
