// The per-line dispatch of a chart: each working plot line computed from the
// charted share's series into its series, and the % Change lines rebased.
#include "indicators/chart_lines.h"

#include <algorithm>
#include <cstring>

#include "indicators/graph_types.h"
#include "indicators/series_values.h"

void AllocateChartSeries(ChartLines& chart) {
  // Lines count from 1, so the array needs one element beyond the highest index; element 0 goes
  // unused.
  chart.Series = std::make_unique<PlotSeries[]>(kScratchSeries + 1);
  chart.Relative = std::make_unique<RelativeCache>();
}

void FreeChartSeries(ChartLines& chart) {
  chart.Relative.reset();
  chart.Series.reset();
}

void ComputePercentChange(ChartLines& chart, const PriceSeries& series, int baseSlot) {
  const PlotSeries& base = chart.Of(1);
  if (baseSlot < base.First) baseSlot = base.First;
  const bool inside = baseSlot >= 1 && baseSlot <= kMaxSlots;
  // A slot outside 1 .. kMaxSlots counts as a zero base instead of reading past the array.
  const std::uint16_t baseValue = inside ? base.Values[baseSlot] : 0;
  // A zero base price gives no values.
  const double f = baseValue != 0 ? 1.0 / baseValue : 0.0;
  const std::string label =
      "% " + DateText(inside ? series.SlotDay[baseSlot] : 0).substr(4, 8) + ":";
  const int first = std::max<int>(base.First, 1);
  const int last = std::min<int>(base.Last, kMaxSlots);
  for (int s = 2; s <= chart.Count; ++s) {
    if (chart.Line[s].GraphType != gtPercentChange) continue;
    if (chart.Hooks.RedrawReadOut) chart.Hooks.RedrawReadOut(chart.Hooks.Context);
    chart.Label[s] = label;
    PlotSeries& out = chart.Of(s);
    std::memset(out.Values, 0, sizeof out.Values);
    for (int i = first; i <= last; ++i) out.Values[i] = NearestValue(base.Values[i] * f * 1000.0);
  }
}

// A type without a Compute function, such as None, fails like an unknown code. Failure zeroes the
// whole series, First and Last included, before DropLine is told.
bool ComputePlotLine(ChartLines& chart, const PriceSeries& series, int s) {
  const GraphTypeInfo* type = FindGraphType(chart.Line[s].GraphType);
  if (type != nullptr && type->Compute != nullptr && type->Compute(chart, series, s)) return true;
  std::memset(&chart.Of(s), 0, sizeof(PlotSeries));
  if (chart.Hooks.DropLine) chart.Hooks.DropLine(chart.Hooks.Context, s);
  return false;
}
