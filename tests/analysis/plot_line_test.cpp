/*
 * Tests the chart's computed lines on share files written to a test directory: a share is loaded
 * and adjusted in gSeries, the lines are set up in gChart, and ComputePlotLine fills the values of
 * one numbered line. Hooks that record their calls in gLog stand in for the drawing, so a test can
 * see what was to be projected, dropped or redrawn. These are globals, so order matters: chart the
 * share, set the lines, then compute. The last test checks the scale groups and needs none of this
 * setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/indicators.h"
#include "shell/profile.h"
#include "store/events.h"
#include "store/share_file.h"
#include "store/store_test_support.h"
#include "store/weeks_cache.h"

namespace {

using namespace store_test;

// What the chart's hooks were asked to do.
struct HookLog {
  // Each list takes the line number of every call in order, so one comparison checks both which
  // lines were passed and how often.
  std::vector<int> WellesWilder;
  std::vector<int> Dropped;
  std::vector<int> Projected;
  // Filled together with Projected, so equal positions belong to the same call; -1 stands for a
  // line without a channel.
  std::vector<int> ChannelWidth;
  // A copy of the latest projection, overwritten by each call.
  PlotSeries Projection;
  int Redraws = 0;
};
HookLog gLog;

// Starts with an empty log, so a test that loops over cases can call it again and count from zero.
void InstallHooks() {
  gLog = HookLog{};
  gPlotLineHooks.FixWellesWilderArea = [](int s) { gLog.WellesWilder.push_back(s); };
  gPlotLineHooks.DropLine = [](int s) { gLog.Dropped.push_back(s); };
  gPlotLineHooks.DrawLaggedProjection = [](int s, const PlotSeries& projection, int width) {
    gLog.Projected.push_back(s);
    gLog.ChannelWidth.push_back(width);
    gLog.Projection = projection;
  };
  gPlotLineHooks.RedrawReadOut = [] { ++gLog.Redraws; };
}

// The line starts out zeroed, so whatever is not set here is 0. The type is not checked, which
// lets a test pass an unknown one such as 13.
PlotLine Line(int type, int period) {
  PlotLine line{};
  line.GraphType = static_cast<std::uint8_t>(type);
  line.Period.Set(static_cast<std::uint16_t>(period));
  line.PeriodUnit = puDay;
  line.LineColour = 15;
  line.LineDisplay = 1;
  return line;
}

void SetLines(const std::vector<PlotLine>& lines) {
  gChart.Count = static_cast<int>(lines.size());
  for (int s = 1; s <= gChart.Count; ++s) {
    gChart.Line[s] = lines[s - 1];
    gChart.Label[s] = PlotLineLabel(lines[s - 1]);
  }
}

// Share files with a price on every trading day from the Monday after base.
Bytes PricedShare(const std::string& name, int base, int days, int firstPrice, int step) {
  // The price zigzags over seven slots on top of a climb of 1 a slot, so it is not a straight
  // line. With a first price of 2000 and a step of 13, day 6 has 2000 + 78 + 6 = 2084 and day 7
  // has 2000 + 0 + 7 = 2007.
  std::vector<Rec> records;
  for (int i = 0; i < days; ++i)
    records.push_back({base + 1 + i / 5 * 7 + i % 5, firstPrice + step * (i % 7) + i});
  return ShareFileBytes(4, name, {}, records);
}

class PlotLineTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // An empty roster for the week, held as loaded: shares load without it.
    gWeeksCache.Loaded = true;
    gWeeksCache.ShareCount = 0;
    gWeeksCache.WeekBase = BaseOfJune1992();
    BuildDefaultProfile(gProfile.ActiveProfile);
    // The chart's series must exist before a test reaches one through gChart.Of; TearDown frees
    // them again.
    AllocateChartSeries();
    InstallHooks();
  }
  void TearDown() override {
    FreeChartSeries();
    // The hooks are global, so they are put back to their defaults and later tests do not write
    // into this log.
    gPlotLineHooks = PlotLineHooks{};
    StoreTest::TearDown();
  }

  // The charted share, loaded and adjusted as the Analyse screen leaves it.
  void Chart(const std::string& name, int firstSlot = 0) {
    // The order counts: the file is loaded, its slots are expanded, and then the adjusted prices
    // that the lines are computed from are made. A firstSlot of 0 keeps the first slot that
    // loading chose.
    OpenShareWithWeek(name);
    ExpandSeries();
    AdjustSeries();
    if (firstSlot > 0) gSeries.FirstSlot = static_cast<std::uint16_t>(firstSlot);
    gChart.ShareName = name;
  }

  // The longest share here has 400 days, or 80 weeks, so its prices end well before the cache's
  // week.
  const int base_ = BaseOfJune1992() - 7 * 100;  // a hundred weeks before the cache's week
};

TEST_F(PlotLineTest, DefaultLinesAreComputedAndUnknownTypesFail) {
  WriteData("ABC.SH3", PricedShare("ABC", base_, 400, 2000, 13));
  WriteData("FTSE.SH3", PricedShare("FTSE", base_, 400, 25000, -40));
  Chart("ABC.SH3");
  SetLines({Line(gtClose, 1), Line(gtMovingAverage, 5), Line(gtMomentum, 3),
            Line(gtWellesWilder, 14), Line(gtAcceleration, 10), Line(gtExponentialMa, 20),
            Line(gtVolatility, 20), Line(13, 20)});
  for (int s = 1; s <= 7; ++s) EXPECT_TRUE(ComputePlotLine(s)) << s;

  EXPECT_EQ(gChart.Of(1).Marker, 1);  // the Close line has gaps
  EXPECT_EQ(gChart.Of(1).Values[200], gSeries.SlotAdjusted[200]);
  // The moving average runs on past the last price by its period, here 5 slots, while momentum
  // stops at the last price.
  EXPECT_EQ(gChart.Of(2).Last, gSeries.LastSlot + 5);
  EXPECT_EQ(gChart.Of(3).Last, gSeries.LastSlot);
  EXPECT_EQ(gLog.WellesWilder, std::vector<int>{4});
  // Acceleration: momentum over 2 slots of the 10-slot average.
  const PlotSeries& accel = gChart.Of(5);
  EXPECT_EQ(accel.First, gSeries.DataStart + 10 + 2);
  EXPECT_EQ(accel.Last, gSeries.LastSlot);
  EXPECT_GT(gChart.Of(7).Values[gSeries.LastSlot], 0);

  // A stray value is planted so that the checks below can tell a cleared line from one that was
  // never filled.
  gChart.Of(8).Values[5] = 99;
  EXPECT_FALSE(ComputePlotLine(8));
  EXPECT_EQ(gLog.Dropped, std::vector<int>{8});
  EXPECT_EQ(gChart.Of(8).Values[5], 0);
  EXPECT_EQ(gChart.Of(8).Last, 0);
}

TEST_F(PlotLineTest, LaggedLinesEndEarlyAndDrawADashedProjection) {
  WriteData("ABC.SH3", PricedShare("ABC", base_, 400, 2000, 13));
  Chart("ABC.SH3", 200);
  const int last = gSeries.LastSlot;
  SetLines({Line(gtClose, 1), Line(gtLaggedMovAve, 20), Line(gtLaggedChannel, 20)});
  // Set by hand because gChart is global and the dash pattern checked below depends on it.
  gChart.SparseDashes = false;
  ASSERT_TRUE(ComputePlotLine(2));
  const PlotSeries& lagged = gChart.Of(2);
  EXPECT_EQ(lagged.First, 200);
  // The line ends half its period early, 20 / 2 = 10 slots, and the projection covers exactly
  // those ten slots, from last - 9 to last.
  EXPECT_EQ(lagged.Last, last - 10);
  ASSERT_EQ(gLog.Projected, std::vector<int>{2});
  EXPECT_EQ(gLog.ChannelWidth, std::vector<int>{-1});  // no channel
  const PlotSeries& projection = gLog.Projection;
  EXPECT_EQ(projection.First, last - 9);
  EXPECT_EQ(projection.Last, last);
  EXPECT_EQ(projection.Marker, 1);
  EXPECT_EQ(projection.Values[last - 8], 0);  // dashed
  EXPECT_GT(projection.Values[last - 9], 0);
  EXPECT_GT(projection.Values[last], 0);

  ASSERT_TRUE(ComputePlotLine(3));
  const int width = gLog.ChannelWidth.back();
  EXPECT_GT(width, 0);
  EXPECT_EQ(width % 10, 0);
  // The line itself ends at last - 10, so slot last lies outside its range and can carry the width
  // without being a point of the line.
  EXPECT_EQ(gChart.Of(3).Values[last], width);  // kept for the statistics
  EXPECT_EQ(gChart.Of(3).Last, last - 10);
}

TEST_F(PlotLineTest, PercentChangeIsRebasedWithItsDateLabel) {
  WriteData("ABC.SH3", PricedShare("ABC", base_, 100, 2000, 13));
  Chart("ABC.SH3", 20);
  SetLines({Line(gtClose, 1), Line(gtPercentChange, 5), Line(gtMovingAverage, 5),
            Line(gtPercentChange, 5)});
  ASSERT_TRUE(ComputePlotLine(1));
  ASSERT_TRUE(ComputePlotLine(2));
  EXPECT_EQ(gLog.Redraws, 2);  // both % Change lines
  const std::string expected = "% " + DateText(gSeries.SlotDay[20]).substr(4, 8) + ":";
  EXPECT_EQ(gChart.Label[2], expected);
  EXPECT_EQ(gChart.Label[4], expected);
  EXPECT_EQ(gChart.Label[3], PlotLineLabel(Line(gtMovingAverage, 5)));
  const std::uint16_t* price = gSeries.SlotAdjusted;
  EXPECT_EQ(gChart.Of(2).Values[20], 1000);
  // The base slot reads 1000, so a price a tenth above the base price reads 1100. Slots before the
  // base stay 0.
  EXPECT_EQ(gChart.Of(2).Values[40], std::lround(1000.0 * price[40] / price[20]));
  EXPECT_EQ(gChart.Of(2).Values[19], 0);

  // Rebased before the first slot: the first slot is the base.
  ComputePercentChange(3);
  EXPECT_EQ(gChart.Of(4).Values[20], 1000);
  ComputePercentChange(40);
  EXPECT_EQ(gChart.Of(4).Values[40], 1000);
  EXPECT_EQ(gChart.Label[4], "% " + DateText(gSeries.SlotDay[40]).substr(4, 8) + ":");

  // A zero base price gives no values.
  gChart.Of(1).Values[40] = 0;
  ComputePercentChange(40);
  EXPECT_EQ(gChart.Of(4).Values[50], 0);
}

// The index starts two weeks before the share in one case and three weeks
// after it in the other; the relative line is 1000 at its first slot and
// then the share's average over the index's, each against its first value.
TEST_F(PlotLineTest, RelativeComparesTheShareWithTheIndexOnTheSameDays) {
  for (int offsetWeeks : {-2, 3}) {
    SCOPED_TRACE(testing::Message() << "index offset " << offsetWeeks << " weeks");
    const int indexBase = base_ + 7 * offsetWeeks;
    WriteData("ABC.SH3", PricedShare("ABC", base_, 300, 2000, 13));
    WriteData("FTSE.SH3", PricedShare("FTSE", indexBase, 300, 25000, -40));
    // The second round writes another index file under the same name. With the name left in place,
    // the series cached in the first round would be used again.
    gChart.Relative->Name = "";

    // The index's average by day, from a load of its own.
    Chart("FTSE.SH3");
    PlotSeries indexAverage;
    ComputeMovingAverage(20, gSeries.FirstSlot, gSeries.LastSlot, gSeries.DataStart, true,
                         gSeries.SlotAdjusted, indexAverage);
    // Copied because charting ABC next replaces the contents of gSeries. The extra element keeps
    // the slot numbers counting from 1.
    std::vector<DayNo> indexDays(gSeries.SlotDay, gSeries.SlotDay + kMaxSlots + 1);

    Chart("ABC.SH3", 50);
    // Computing the relative line loads the index through the same global series, so the whole
    // array is kept to show that the share is put back.
    const std::vector<Price> before(gSeries.SlotAdjusted, gSeries.SlotAdjusted + kMaxSlots + 1);
    const int firstSlot = gSeries.FirstSlot;
    const int lastSlot = gSeries.LastSlot;
    SetLines({Line(gtClose, 1), Line(gtRelative, 20)});
    ASSERT_TRUE(ComputePlotLine(2));

    // The charted share is back, with its range.
    EXPECT_EQ(gSeries.FirstSlot, firstSlot);
    EXPECT_EQ(gSeries.LastSlot, lastSlot);
    EXPECT_EQ(std::vector<Price>(gSeries.SlotAdjusted, gSeries.SlotAdjusted + kMaxSlots + 1),
              before);
    EXPECT_EQ(gChart.Relative->Name.Str(), "FTSE.SH3");

    const PlotSeries& rel = gChart.Of(2);
    PlotSeries shareAverage;
    ComputeMovingAverage(20, firstSlot, lastSlot, gSeries.DataStart, true, gSeries.SlotAdjusted,
                         shareAverage);
    const int first = rel.First;
    EXPECT_GE(first, 50);
    EXPECT_EQ(rel.Values[first], 1000);
    EXPECT_EQ(rel.Period, 1);
    // The index slot of the same day as share slot i.
    auto indexValue = [&](int i) {
      for (int j = 1; j <= kMaxSlots; ++j)
        if (indexDays[j] == gSeries.SlotDay[i]) return static_cast<double>(indexAverage.Values[j]);
      return 0.0;
    };
    for (int i : {first + 1, first + 60, static_cast<int>(rel.Last)}) {
      // If the share's average has gained 10% since the first slot and the index's has not moved,
      // the line reads 1100; if both have gained 10%, it reads 1000.
      const double expected = 1000.0 * shareAverage.Values[i] / shareAverage.Values[first] *
                              indexValue(first) / indexValue(i);
      // The line holds whole numbers, so rounding may put it off by up to 0.5; the rest allows for
      // floating-point error.
      EXPECT_NEAR(rel.Values[i], expected, 0.5 + 1e-6) << i;
    }
  }
}

TEST_F(PlotLineTest, RelativeSeriesIsCachedByNameAndPeriod) {
  WriteData("ABC.SH3", PricedShare("ABC", base_, 300, 2000, 13));
  WriteData("FTSE.SH3", PricedShare("FTSE", base_, 300, 25000, -40));
  Chart("ABC.SH3");
  ASSERT_TRUE(LoadRelativeSeries(20, "ABC.SH3", "FTSE.SH3", *gChart.Relative));
  // A copy, not a reference, because the later calls work on the same cache entry.
  const PlotSeries first = gChart.Relative->Series;
  EXPECT_EQ(first.Last, gSeries.LastSlot);  // no projection

  // Cached: the file is not read again.
  std::filesystem::remove(DataDir() / "FTSE.SH3");
  // With the file gone, success can come only from the cache. The lower-case name shows that the
  // match ignores case.
  EXPECT_TRUE(LoadRelativeSeries(20, "ABC.SH3", "ftse.sh3", *gChart.Relative));
  EXPECT_EQ(std::memcmp(&gChart.Relative->Series, &first, sizeof first), 0);

  // Another period is made afresh.
  WriteData("FTSE.SH3", PricedShare("FTSE", base_, 300, 30000, -40));
  EXPECT_TRUE(LoadRelativeSeries(10, "ABC.SH3", "FTSE.SH3", *gChart.Relative));
  EXPECT_EQ(gChart.Relative->Series.Period, 10);
  // The new file starts at 30000 instead of 25000, so a higher value proves that the series was
  // read from disk again.
  EXPECT_GT(gChart.Relative->Series.Values[100], first.Values[100]);
}

TEST_F(PlotLineTest, RelativeLineIsDroppedWithoutAnIndexOrOnTheIndexItself) {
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
    // Clears the log for each case, so that Dropped holds this case's call alone.
    InstallHooks();
    gProfile.ActiveProfile.RelativeFileName = c.RelativeName;
    Chart(c.Charted);
    SetLines({Line(gtClose, 1), Line(gtRelative, 20)});
    // Planted so that the check below shows a dropped line being emptied.
    gChart.Of(2).Values[100] = 5;
    EXPECT_FALSE(ComputePlotLine(2));
    EXPECT_EQ(gLog.Dropped, std::vector<int>{2});
    EXPECT_EQ(gChart.Of(2).Values[100], 0);
  }
}

TEST(GraphGroupTest, ScaleGroupsOnTheTopAndTheLowGraph) {
  struct Case {
    int Type, Top, Low;
  };
  // The groups come in pairs, an odd number on the top graph and the next even one on the low
  // graph. Types with the same number share a scale, as momentum and acceleration do with 3 and 4.
  // A 0 means no group, and unknown types such as 13 get it too.
  const Case cases[] = {{gtClose, 1, 2},
                        {gtMovingAverage, 1, 2},
                        {gtMomentum, 3, 4},
                        {gtWellesWilder, 5, 6},
                        {gtRelative, 7, 8},
                        {gtAcceleration, 3, 4},
                        {gtPercentChange, 0, 0},
                        {gtNone, 0, 0},
                        {gtExponentialMa, 1, 2},
                        {gtVolatility, 0, 0},
                        {gtLaggedMovAve, 1, 2},
                        {gtLaggedChannel, 1, 2},
                        {0, 0, 0},
                        {13, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GraphGroup(c.Type, false), c.Top) << c.Type;
    EXPECT_EQ(GraphGroup(c.Type, true), c.Low) << c.Type;
  }
}

}  // namespace
