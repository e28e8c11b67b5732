// What a chart costs on VGA: building one as the Analyse screen does (the
// share file loaded, expanded and adjusted, eight lines computed with the
// Relative line's index loaded, the whole chart drawn with its signals), and
// one step of the cursor (the line moved and the read-out written again).
// Targets: the chart under 2 ms of CPU, a cursor step under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "bench_support.h"
#include "chart/chart_cursor.h"
#include "chart/chart_graphics.h"
#include "chart/chart_layout.h"
#include "chart/chart_render.h"
#include "core/profile.h"
#include "indicators/graph_types.h"
#include "store/adjusted_share.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "values/calendar.h"

namespace {

constexpr int kDays = 1565;  // six years of trading days: what a share file holds

// Eight lines: the default seven with the Relative line drawn, and a lagged
// channel (type, period, unit, colour, display).
constexpr ShortPlotLine kLines[kPlotLines] = {
    {gtClose, 1, puDay, 15, 1},          {gtMovingAverage, 5, puDay, 13, 1},
    {gtMovingAverage, 20, puDay, 12, 1}, {gtMovingAverage, 50, puDay, 11, 1},
    {gtMomentum, 3, puDay, 13, 2},       {gtPercentChange, 5, puDay, 14, 2},
    {gtRelative, 20, puDay, 10, 1},      {gtLaggedChannel, 30, puDay, 7, 1},
};

// A share file of kDays trading days: cycles on a slow climb with some noise.
void WriteShareFile(const std::string& name, double start, std::uint32_t seed) {
  auto share = std::make_unique<ShareData>();
  const DayNo monday = DateToDayNo(6, 1, 97);
  std::uint32_t state = seed;
  for (int t = 0; t < kDays; ++t) {
    state = state * 1664525u + 1013904223u;
    const double noise = static_cast<double>(state >> 16) / 65536.0 - 0.5;
    const double level = 0.14 * std::sin(t / 37.0) + 0.06 * std::sin(t / 13.0) + 0.0004 * t;
    share->Records[t + 1].Day.Set(static_cast<DayNo>(monday + t / 5 * 7 + t % 5));
    share->Records[t + 1].Price.Set(
        static_cast<std::uint16_t>(std::lround(start * std::exp(level) * (1.0 + 0.02 * noise))));
  }
  share->RecordCount = kDays;
  share->Header.Name = name;
  ShowReport(SaveShare(*share, name));
}

class ChartFixture {
  BenchDataFolder data_;

 public:
  ChartFixture() {
    BuildDefaultProfile(gProfile.ActiveProfile);
    ShortToLongLines(kLines, gProfile.ActiveProfile.EgaPlotLines);
    gWeeksCache.Loaded = true;
    gWeeksCache.ShareCount = 0;
    gCalendar.Today = DateToDayNo(4, 1, 110);
    WriteShareFile("SHARE.SH3", 2000.0, 1);
    WriteShareFile(gProfile.ActiveProfile.RelativeFileName.Str(), 25000.0, 2);
  }

  // Loads, expands and adjusts the share, and draws its chart.
  void Build() {
    CloseChart(chart);
    chart = Chart{};
    ShowReports(LoadAdjustedShare(share, series, "SHARE.SH3").Shown);
    EnterChartGraphics(session.ChartGraphics);
    OpenChart(chart, session, "SHARE.SH3", "", share, series);
    DrawChart(chart);
  }

  ShareData share{};
  PriceSeries series{};
  Session session;
  Chart chart;
};

ChartFixture& Fixture() {
  static ChartFixture fixture;
  return fixture;
}

void BM_BuildChart(benchmark::State& state) {
  ChartFixture& f = Fixture();
  for (auto _ : state) {
    f.Build();
    benchmark::DoNotOptimize(f.chart.Area[kTopArea].Low);
  }
  state.counters["lines"] = f.chart.Lines.Count;
}
BENCHMARK(BM_BuildChart)->Unit(benchmark::kMillisecond);

// The cursor stepping between two days, the values written each time.
void BM_CursorStep(benchmark::State& state) {
  ChartFixture& f = Fixture();
  f.Build();
  PlaceStatsBox(f.chart);
  StartCursor(f.chart, f.chart.LastSlot());
  const int slot = f.chart.LastSlot() - 100;
  int step = 0;
  for (auto _ : state) {
    MoveCursor(f.chart, slot + (step++ & 1), f.chart.Cursor.LineTop);
  }
}
BENCHMARK(BM_CursorStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
