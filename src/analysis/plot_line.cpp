// The per-line dispatch of a chart: each working plot line computed from the
// loaded share into its series, and the % Change lines rebased.
#include <algorithm>
#include <cstring>

#include "analysis/indicators.h"
#include "analysis/series_values.h"
#include "shell/profile.h"
#include "store/share_file.h"

ChartLines gChart;
PlotLineHooks gPlotLineHooks;

namespace {

constexpr double kChannelPercent = 97.0;

}  // namespace

// The extra element makes kScratchSeries itself a valid index. make_unique zeroes the series, so
// one not yet computed reads as zeros; ComputePlotLine needs this call first.
void AllocateChartSeries() {
  gChart.Series = std::make_unique<PlotSeries[]>(kScratchSeries + 1);
  gChart.Relative = std::make_unique<RelativeCache>();
}

void FreeChartSeries() {
  gChart.Relative.reset();
  gChart.Series.reset();
}

void ComputePercentChange(int baseSlot) {
  const PlotSeries& base = gChart.Of(1);
  if (baseSlot < base.First) baseSlot = base.First;
  // A slot outside the array is not read: it counts as a base of 0, and the label is then made
  // from day 0.
  const bool inside = baseSlot >= 1 && baseSlot <= kSeriesCapacity;
  const std::uint16_t baseValue = inside ? base.Values[baseSlot] : 0;
  // A zero base price gives no values.
  const double f = baseValue != 0 ? 1.0 / baseValue : 0.0;
  const std::string label =
      "% " + DateText(inside ? gSeries.SlotDay[baseSlot] : 0).substr(4, 8) + ":";
  const int first = std::max<int>(base.First, 1);
  const int last = std::min<int>(base.Last, kSeriesCapacity);
  for (int s = 2; s <= gChart.Count; ++s) {
    if (gChart.Line[s].GraphType != gtPercentChange) continue;
    if (gPlotLineHooks.RedrawReadOut) gPlotLineHooks.RedrawReadOut();
    gChart.Label[s] = label;
    PlotSeries& out = gChart.Of(s);
    // Clears values left from an earlier range, which would otherwise stay outside first .. last.
    std::memset(out.Values, 0, sizeof out.Values);
    for (int i = first; i <= last; ++i) out.Values[i] = NearestValue(base.Values[i] * f * 1000.0);
  }
}

// Fills the line's series by its type and period and returns true. On false the series is all
// zeros and the DropLine hook, when set, has been told. The scratch series is shared by the lines,
// so its contents must not be relied on after the call.
bool ComputePlotLine(int s) {
  const PlotLine& line = gChart.Line[s];
  const int period = line.Period.Get();
  PlotSeries& out = gChart.Of(s);
  PlotSeries& scratch = gChart.Of(kScratchSeries);
  const std::uint16_t* prices = gSeries.SlotAdjusted;

  switch (line.GraphType) {
    case gtClose:
      // An average over one slot is the price itself.
      ComputeMovingAverage(1, gSeries.FirstSlot, gSeries.LastSlot, gSeries.DataStart, true, prices,
                           out);
      out.Marker = 1;
      return true;
    case gtMovingAverage:
    case gtExponentialMa:
      ComputeMovingAverage(period, gSeries.FirstSlot, gSeries.LastSlot, gSeries.DataStart,
                           line.GraphType == gtMovingAverage, prices, out);
      return true;
    case gtMomentum:
      ComputeMomentum(period, gSeries.FirstSlot, gSeries.LastSlot, gSeries.DataStart, prices, out);
      return true;
    case gtWellesWilder:
      if (gPlotLineHooks.FixWellesWilderArea) gPlotLineHooks.FixWellesWilderArea(s);
      ComputeWellesWilder(period, gSeries.FirstSlot, gSeries.LastSlot, gSeries.DataStart, prices,
                          out);
      return true;
    case gtRelative:
      // Loading the relative file reloads the share: the slots are read after it.
      if (!LoadRelativeSeries(period, gChart.ShareName,
                              gProfile.ActiveProfile.RelativeFileName.Str(), *gChart.Relative))
        break;
      // At first out holds the relative file's average and scratch the share's, both of the same
      // period; ComputeRelative then overwrites out with their ratio.
      AlignRelativeSeries(*gChart.Relative, out);
      ComputeMovingAverage(period, gSeries.FirstSlot, gSeries.LastSlot, gSeries.DataStart, true,
                           prices, scratch);
      scratch.Last = SlotField(gSeries.LastSlot);  // without the projection
      ComputeRelative(out, scratch);
      return true;
    case gtAcceleration:
      ComputeMovingAverage(period, gSeries.FirstSlot, gSeries.LastSlot, gSeries.DataStart, true,
                           prices, scratch);
      // Momentum of the average in scratch, not of the prices.
      ComputeMomentum(3, scratch.First + 2, gSeries.LastSlot, gSeries.DataStart, scratch.Values,
                      out);
      return true;
    case gtPercentChange:
      ComputePercentChange(gSeries.FirstSlot);
      return true;
    case gtVolatility:
      ComputeVolatility(period, gSeries.FirstSlot, gSeries.LastSlot, gSeries.DataStart, prices,
                        out);
      return true;
    case gtLaggedMovAve:
    case gtLaggedChannel: {
      const int width = LaggedChannelWidth(kChannelPercent, period, gSeries.FirstSlot,
                                           gSeries.LastSlot, gSeries.DataStart, prices, out);
      // Copied before the width goes into out's last slot, so that the projection starts from the
      // average there and not from the width.
      scratch = out;
      int channel = -1;
      if (line.GraphType == gtLaggedChannel) {
        // The half-width in price units, kept at the last slot for the statistics.
        channel = ClampValue(10L * width);
        out.Values[gSeries.LastSlot] = static_cast<std::uint16_t>(channel);
      }
      ProjectLaggedAverage(gSeries.LastSlot, prices, scratch);
      DashSeries(scratch, gChart.SparseDashes);
      if (gPlotLineHooks.DrawLaggedProjection)
        gPlotLineHooks.DrawLaggedProjection(s, scratch, channel);
      return true;
    }
    default:
      break;
  }
  std::memset(&out, 0, sizeof out);
  if (gPlotLineHooks.DropLine) gPlotLineHooks.DropLine(s);
  return false;
}
