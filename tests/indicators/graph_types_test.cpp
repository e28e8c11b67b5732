/*
 * Checks the label built for a plot line, the scale group of a graph type on the top and the low
 * graph, and whether a type takes a period. The first two tests compare against literal tables;
 * the third walks the type codes and holds TakesNoPeriod against the label, so that the two agree.
 * Codes that name no type are valid input to all three.
 */
#include "indicators/graph_types.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotLineLabel, ShortNamesAndPeriods) {
  struct Case {
    int type, period, unit;
    const char* label;
  } cases[] = {
      {gtMovingAverage, 20, puDay, "Ma20      :"},
      {gtMovingAverage, 100, puWeek, "Ma20w     :"},
      {gtNone, 5, puDay, "          :"},
      {gtClose, 1, puDay, "Close     :"},
      {gtPercentChange, 5, puDay, "% change  :"},
      {gtMomentum, 3, puDay, "Mom3      :"},
      {gtWellesWilder, 14, puDay, "Wwi14     :"},
      {gtRelative, 20, puDay, "Rel20     :"},
      {gtAcceleration, 1000, puDay, "Accel1000 :"},
      {gtExponentialMa, 9, puDay, "Ema9      :"},
      {gtVolatility, 65535, puDay, "Volat6553 :"},
      {gtLaggedMovAve, 50, puWeek, "Lma10w    :"},
      {gtLaggedChannel, 50, puDay, "Lma50     :"},
      {0, 5, puDay, "          :"},
      {200, 5, puDay, "          :"},
  };
  for (const auto& c : cases) {
    PlotLine line{};
    line.GraphType = static_cast<std::uint8_t>(c.type);
    line.Period.Set(static_cast<std::uint16_t>(c.period));
    line.PeriodUnit = static_cast<std::uint8_t>(c.unit);
    // Name and period together are cut to nine characters and padded to ten before the colon, so
    // Volat with 65535 becomes Volat6553. A period in weeks shows a fifth of its slots: 100 gives
    // Ma20w.
    EXPECT_EQ(PlotLineLabel(line), c.label) << c.type << " " << c.period;
  }
}

TEST(GraphGroupTest, ScaleGroupsOnTheTopAndTheLowGraph) {
  struct Case {
    int Type, Top, Low;
  };
  // Types with the same pair of numbers share a scale; 0 on both graphs means the type has no
  // group.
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

// Close, % Change and None take no period: the editor skips the cell and
// the label shows none; an unknown code is no type that lacks one.
TEST(GraphTypeTable, OnlyCloseChangeAndNoneTakeNoPeriod) {
  for (int code = 0; code <= kGraphTypeCount + 1; ++code) {
    const bool expected = code == gtClose || code == gtPercentChange || code == gtNone;
    EXPECT_EQ(TakesNoPeriod(code), expected) << code;
    // An unknown code has a blank label although TakesNoPeriod is false for it, so the comparison
    // below would fail.
    if (FindGraphType(code) == nullptr) continue;
    PlotLine line{};
    line.GraphType = static_cast<std::uint8_t>(code);
    // No short name contains a 7, so a 7 in the label can come from the period alone.
    line.Period.Set(7);
    line.PeriodUnit = puDay;
    EXPECT_EQ(PlotLineLabel(line).find('7') != std::string::npos, !expected) << code;
  }
}

}  // namespace
