// What the indicator engine costs: each graph type over a full history of
// 1570 slots as a chart computes it, the whole default EGA chart (seven
// lines once "None" is dropped), and a TimeSaver-style pass of four averages
// (periods 1, 5, 20 and 50) and the signal scan over a roster of 160 shares
// (the target for that pass: under 5 ms on one core). Prices are a seeded
// random walk made in memory; only the Relative line's index and the
// charted share are also written as files, into a temporary data directory,
// for the uncached Relative line that loads the index.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/profile.h"
#include "indicators/chart_lines.h"
#include "indicators/graph_types.h"
#include "indicators/indicators.h"
#include "indicators/mood.h"
#include "indicators/signals.h"
#include "platform/machine.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "values/calendar.h"

namespace {

constexpr int kSlots = kHistorySlots;
constexpr int kShares = kRosterCapacity;
constexpr int kFileWeeks = 313;  // six years: what a share file holds after expansion

using SlotPrices = std::vector<std::uint16_t>;  // indexed by slot

// A random walk of about +/-1.5 % a day from the start price, by slot.
SlotPrices RandomWalk(std::uint32_t seed, double start) {
  SlotPrices prices(kMaxSlots + 2, 0);
  std::uint32_t state = seed * 2654435761u + 1;
  double price = start;
  for (int i = 1; i <= kSlots; ++i) {
    state = state * 1664525u + 1013904223u;
    const double u = static_cast<double>(state >> 8) / (1 << 24) - 0.499;
    price = std::max(50.0, price * (1.0 + 0.05 * u));
    prices[i] = static_cast<std::uint16_t>(std::lround(price));
  }
  return prices;
}

// A share file priced on every trading day of the six years before the week.
void WriteShare(const std::string& name, DayNo weekBase, const SlotPrices& prices) {
  auto owner = std::make_unique<ShareData>();
  ShareData& gShare = *owner;
  FillBenchHistory(gShare, weekBase, kFileWeeks, [&](int n) { return prices[n]; });
  ShowReport(SaveShare(gShare, name));
}

class IndicatorFixture {
  BenchDataFolder data_;

 public:
  IndicatorFixture() : share_(RandomWalk(1, 1500.0)), index_(RandomWalk(2, 25000.0)) {
    BuildDefaultProfile(gProfile.ActiveProfile);
    // An empty roster held as loaded: the shares load without a week.
    weekBase_ = WeekBaseOf(DateToDayNo(1, 7, 92));
    gCalendar.Today = static_cast<DayNo>(weekBase_ + 3);
    gWeeksCache.Loaded = true;
    gWeeksCache.ShareCount = 0;
    gWeeksCache.WeekBase = weekBase_;

    WriteShare("SHARE.SH3", weekBase_, share_);
    WriteShare(gProfile.ActiveProfile.RelativeFileName.Str(), weekBase_, index_);
    AllocateChartSeries(chart);
    chart.ShareName = "SHARE.SH3";
  }
  ~IndicatorFixture() { FreeChartSeries(chart); }

  // The charted share as the store leaves it, over 1570 slots from a Monday.
  void LoadSeries() {
    const int firstMonday = weekBase_ + 1 - 7 * (kSlots / 5);
    for (int j = 1; j <= kMaxSlots; ++j) {
      series.SlotDay[j] = static_cast<DayNo>(firstMonday + (j - 1) / 5 * 7 + (j - 1) % 5);
      series.SlotAdjusted[j] = share_[j];
    }
    series.DataStart = series.FirstSlot = 1;
    series.LastSlot = kSlots;
  }

 public:
  // The charted share, its chart, the market mood and the scan's results.
  ShareData share{};
  PriceSeries series{};
  ChartLines chart;
  MoodState mood;
  SignalResults results{};

 private:
  SlotPrices share_;
  SlotPrices index_;
  DayNo weekBase_ = 0;
};

IndicatorFixture& Fixture() {
  static IndicatorFixture fixture;
  return fixture;
}

PlotLine MakeLine(int type, int period) {
  PlotLine line{};
  line.GraphType = static_cast<std::uint8_t>(type);
  line.Period.Set(static_cast<std::uint16_t>(period));
  line.PeriodUnit = puDay;
  line.LineColour = 15;
  line.LineDisplay = 1;
  return line;
}

// Line 1 is Close (the base of % Change), line 2 the graph type measured.
void SetTwoLines(int type, int period) {
  Fixture().chart.Count = 2;
  Fixture().chart.Line[1] = MakeLine(gtClose, 1);
  Fixture().chart.Line[2] = MakeLine(type, period);
  Fixture().chart.Label[1] = PlotLineLabel(Fixture().chart.Line[1]);
  Fixture().chart.Label[2] = PlotLineLabel(Fixture().chart.Line[2]);
}

// Argument 0: the graph type; argument 1: the period.
void BM_Indicator(benchmark::State& state) {
  Fixture().LoadSeries();
  SetTwoLines(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ComputePlotLine(Fixture().chart, Fixture().series, 2);  // a Relative line fills its cache here
  Fixture().LoadSeries();
  ComputePlotLine(Fixture().chart, Fixture().series, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputePlotLine(Fixture().chart, Fixture().series, 2));
    benchmark::ClobberMemory();
  }
  state.SetLabel(Fixture().chart.Label[2]);
}
BENCHMARK(BM_Indicator)
    ->ArgNames({"type", "period"})
    ->Args({gtClose, 1})
    ->Args({gtMovingAverage, 20})
    ->Args({gtMovingAverage, 200})
    ->Args({gtExponentialMa, 20})
    ->Args({gtMomentum, 20})
    ->Args({gtWellesWilder, 14})
    ->Args({gtRelative, 20})
    ->Args({gtAcceleration, 20})
    ->Args({gtPercentChange, 5})
    ->Args({gtVolatility, 250})
    ->Args({gtLaggedMovAve, 20})
    ->Args({gtLaggedChannel, 20})
    ->Unit(benchmark::kMicrosecond);

// The Relative line when its cache does not hold the index: the index file
// is loaded, expanded and adjusted.
void BM_RelativeUncached(benchmark::State& state) {
  Fixture().LoadSeries();
  SetTwoLines(gtRelative, 20);
  for (auto _ : state) {
    Fixture().chart.Relative->Name = "";
    benchmark::DoNotOptimize(ComputePlotLine(Fixture().chart, Fixture().series, 2));
  }
}
BENCHMARK(BM_RelativeUncached)->Unit(benchmark::kMicrosecond);

// Every line of the default EGA chart, as a chart build computes them.
void BM_DefaultChart(benchmark::State& state) {
  Fixture().LoadSeries();
  Fixture().chart.Count = 0;
  for (const PlotLine& line : gProfile.ActiveProfile.EgaPlotLines) {
    if (line.GraphType == gtNone) continue;
    ++Fixture().chart.Count;
    Fixture().chart.Line[Fixture().chart.Count] = line;
    Fixture().chart.Label[Fixture().chart.Count] = PlotLineLabel(line);
  }
  for (int s = 1; s <= Fixture().chart.Count; ++s)
    ComputePlotLine(Fixture().chart, Fixture().series, s);  // the Relative cache is filled
  Fixture().LoadSeries();
  for (auto _ : state) {
    for (int s = 1; s <= Fixture().chart.Count; ++s)
      benchmark::DoNotOptimize(ComputePlotLine(Fixture().chart, Fixture().series, s));
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = Fixture().chart.Count;
}
BENCHMARK(BM_DefaultChart)->Unit(benchmark::kMicrosecond);

// The computing half of a TimeSaver run over a full roster: for each share
// the four averages from its first data slot, then (argument 1) the scan.
void BM_TimeSaverPass(benchmark::State& state) {
  Fixture().LoadSeries();
  std::vector<SlotPrices> roster;
  for (int i = 0; i < kShares; ++i) roster.push_back(RandomWalk(100 + i, 200.0 + 37.0 * i));
  const bool scan = state.range(0) != 0;
  auto series = std::make_unique<PlotSeries[]>(4);
  static constexpr int kPeriods[4] = {1, 5, 20, 50};
  for (auto _ : state) {
    for (const SlotPrices& prices : roster) {
      for (int k = 0; k < 4; ++k)
        ComputeMovingAverage(kPeriods[k], 1, kSlots, 1, true, prices.data(), series[k]);
      if (scan)
        ScanSignals(Fixture().mood, Fixture().share, Fixture().series, series[0], series[1],
                    series[2], series[3], scNone, Fixture().results);
      benchmark::DoNotOptimize(series[3].Values[kSlots]);
    }
  }
  state.counters["shares"] = kShares;
  if (scan) state.counters["signals"] = Fixture().results.SignalCount;
}
BENCHMARK(BM_TimeSaverPass)->ArgName("scan")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
