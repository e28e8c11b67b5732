// The graph type table and what each type computes.
#include "indicators/graph_types.h"

#include "indicators/chart_lines.h"
#include "indicators/indicators.h"
#include "indicators/series_values.h"

namespace {

constexpr double kChannelPercent = 97.0;

// The closing prices come out of the moving average code with a period of 1, where each average is
// the price itself.
bool ComputeClose(ChartLines& chart, const PriceSeries& p, int s) {
  PlotSeries& out = chart.Of(s);
  ComputeMovingAverage(1, p.FirstSlot, p.LastSlot, p.DataStart, true, p.SlotAdjusted, out);
  out.Marker = 1;
  return true;
}

// Serves both Moving Average and Exponential ma; the flag is true only for the former and selects
// the kind of average.
bool ComputeAverage(ChartLines& chart, const PriceSeries& p, int s) {
  const PlotLine& line = chart.Line[s];
  ComputeMovingAverage(line.Period.Get(), p.FirstSlot, p.LastSlot, p.DataStart,
                       line.GraphType == gtMovingAverage, p.SlotAdjusted, chart.Of(s));
  return true;
}

bool ComputeMomentumLine(ChartLines& chart, const PriceSeries& p, int s) {
  ComputeMomentum(chart.Line[s].Period.Get(), p.FirstSlot, p.LastSlot, p.DataStart, p.SlotAdjusted,
                  chart.Of(s));
  return true;
}

bool ComputeWellesWilderLine(ChartLines& chart, const PriceSeries& p, int s) {
  if (chart.Hooks.FixWellesWilderArea) chart.Hooks.FixWellesWilderArea(chart.Hooks.Context, s);
  ComputeWellesWilder(chart.Line[s].Period.Get(), p.FirstSlot, p.LastSlot, p.DataStart,
                      p.SlotAdjusted, chart.Of(s));
  return true;
}

// Leaves the aligned relative series in the line's own series and the share's average over the
// same period in the scratch series, then combines the two in place. Returning false makes
// ComputePlotLine clear and drop the line.
bool ComputeRelativeLine(ChartLines& chart, const PriceSeries& p, int s) {
  const int period = chart.Line[s].Period.Get();
  if (!LoadRelativeSeries(period, chart.ShareName, gProfile.ActiveProfile.RelativeFileName.Str(),
                          *chart.Relative))
    return false;
  PlotSeries& out = chart.Of(s);
  PlotSeries& scratch = chart.Of(kScratchSeries);
  AlignRelativeSeries(*chart.Relative, p, out);
  ComputeMovingAverage(period, p.FirstSlot, p.LastSlot, p.DataStart, true, p.SlotAdjusted, scratch);
  scratch.Last = SlotField(p.LastSlot);  // without the projection
  ComputeRelative(out, scratch);
  return true;
}

// Acceleration is the momentum, over a fixed 3, of the moving average; the line's period applies
// only to the average, which is held in the scratch series.
bool ComputeAccelerationLine(ChartLines& chart, const PriceSeries& p, int s) {
  PlotSeries& scratch = chart.Of(kScratchSeries);
  ComputeMovingAverage(chart.Line[s].Period.Get(), p.FirstSlot, p.LastSlot, p.DataStart, true,
                       p.SlotAdjusted, scratch);
  // Starts two slots into the average, so that three averaged values exist by then: an average
  // beginning at slot 20 gives a start at 22.
  ComputeMomentum(3, scratch.First + 2, p.LastSlot, p.DataStart, scratch.Values, chart.Of(s));
  return true;
}

// The line number is ignored because each call rebases all the % Change lines together, here on
// the first charted slot.
bool ComputePercentChangeLine(ChartLines& chart, const PriceSeries& p, int) {
  ComputePercentChange(chart, p, p.FirstSlot);
  return true;
}

bool ComputeVolatilityLine(ChartLines& chart, const PriceSeries& p, int s) {
  ComputeVolatility(chart.Line[s].Period.Get(), p.FirstSlot, p.LastSlot, p.DataStart,
                    p.SlotAdjusted, chart.Of(s));
  return true;
}

bool ComputeLaggedLine(ChartLines& chart, const PriceSeries& p, int s) {
  const PlotLine& line = chart.Line[s];
  PlotSeries& out = chart.Of(s);
  PlotSeries& scratch = chart.Of(kScratchSeries);
  // Fills the line's series as well as returning the width, which only Lagged Channel goes on to
  // use.
  const int width = LaggedChannelWidth(kChannelPercent, line.Period.Get(), p.FirstSlot, p.LastSlot,
                                       p.DataStart, p.SlotAdjusted, out);
  // The projection and its dashes are worked on a copy, so the line itself stays whole. The copy
  // must come before the channel width overwrites the last slot below, or the projection would
  // take that width for a value of the line.
  scratch = out;
  // A negative width tells the drawing hook that there is no channel.
  int channel = -1;
  if (line.GraphType == gtLaggedChannel) {
    // The half-width in price units, kept at the last slot for the statistics.
    channel = ClampValue(10L * width);
    out.Values[p.LastSlot] = static_cast<std::uint16_t>(channel);
  }
  // Project first, then dash: the dashing works on the projected series. The hook has to draw it
  // at once, since the next line to use the scratch series overwrites it.
  ProjectLaggedAverage(p.LastSlot, p.SlotAdjusted, scratch);
  DashSeries(scratch, chart.SparseDashes);
  if (chart.Hooks.DrawLaggedProjection)
    chart.Hooks.DrawLaggedProjection(chart.Hooks.Context, s, scratch, channel);
  return true;
}

// Indexed by code; entry 0 is unused.
const GraphTypeInfo kGraphTypes[kGraphTypeCount + 1] = {
    {"", "", false, 0, nullptr},
    {"Close", "Close", false, 1, ComputeClose},
    {"Moving Average", "Ma", true, 1, ComputeAverage},
    {"Momentum", "Mom", true, 3, ComputeMomentumLine},
    {"Welles Wilder", "Wwi", true, 5, ComputeWellesWilderLine},
    {"Relative", "Rel", true, 7, ComputeRelativeLine},
    {"Acceleration", "Accel", true, 3, ComputeAccelerationLine},
    {"% Change", "% change", false, 0, ComputePercentChangeLine},
    {"None", "", false, 0, nullptr},
    {"Exponential ma", "Ema", true, 1, ComputeAverage},
    {"Volatility pa", "Volat", true, 0, ComputeVolatilityLine},
    {"Lagged Mov Ave", "Lma", true, 1, ComputeLaggedLine},
    {"Lagged Channel", "Lma", true, 1, ComputeLaggedLine},
};

}  // namespace

// The range check keeps the unused entry 0 from being handed out, so callers need only test for
// null.
const GraphTypeInfo* FindGraphType(int graphType) {
  if (graphType < 1 || graphType > kGraphTypeCount) return nullptr;
  return &kGraphTypes[graphType];
}

// An unknown code also gives false, so false alone does not prove that the type takes a period.
bool TakesNoPeriod(int graphType) {
  const GraphTypeInfo* type = FindGraphType(graphType);
  return type != nullptr && !type->TakesPeriod;
}

// Each group number in the table leaves the next one free for the low graph: Momentum is 3 on the
// top graph and 4 on the low one, a pair it shares with Acceleration. 0 means no group, for either
// graph.
int GraphGroup(int graphType, bool lowGraph) {
  const GraphTypeInfo* type = FindGraphType(graphType);
  if (type == nullptr || type->TopGroup == 0) return 0;
  return type->TopGroup + (lowGraph ? 1 : 0);
}

std::string PlotLineLabel(const PlotLine& line) {
  const GraphTypeInfo* type = FindGraphType(line.GraphType);
  std::string label = type != nullptr ? type->ShortName : "";
  if (type != nullptr && type->TakesPeriod) {
    std::uint16_t period = line.Period.Get();
    // Periods are held in days and shown in weeks by whole division by 5: 20 gives "20" or "4w",
    // and 22 also gives "4w".
    std::string text =
        line.PeriodUnit == puDay ? std::to_string(period) : std::to_string(period / 5) + "w";
    // Four characters of period after a short name of at most five stay within the ten columns set
    // below. A period of 1000 weeks loses its "w".
    label += text.substr(0, 4);
  }
  // Padding to ten puts the colon in the same column for each label, as in "Ma20" followed by six
  // spaces and ":".
  label.resize(10, ' ');
  return label + ":";
}
