// Every screen over an installation at the program's limits (160 shares of
// six years with 100 events each, the weeks cache at its largest): Update
// Prices opened and left, and one keystroke on its grid; a chart as Analyse
// builds it; TimeSaver over the roster; the events and historic editors
// opened and left; Start Next Week. Targets: a keystroke under 1 ms of CPU,
// the chart under 2 ms, TimeSaver under 20 ms, Start Next Week under 1 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analyse/timesaver_scan.h"
#include "bench_keys.h"
#include "chart/chart_graphics.h"
#include "chart/chart_layout.h"
#include "chart/chart_render.h"
#include "core/profile.h"
#include "entry/events_editor.h"
#include "entry/history_editor.h"
#include "entry/update_prices.h"
#include "entry/week_rollover.h"
#include "full_installation.h"
#include "platform/machine.h"
#include "store/adjusted_share.h"
#include "ui/text_scheme.h"

namespace {

using namespace full_installation;

constexpr int kMiddle = kShares / 2;

class Installation {
  BenchDataFolder data_;

 public:
  Installation() {
    BuildDefaultProfile(gProfile.ActiveProfile);
    gProfile.ActiveProfile.RelativeFileName = ShareName(1);
    Write();
  }
};

Installation& Fixture() {
  static Installation installation;
  return installation;
}

// Runs a screen on the keys and reports its CPU time per run and per key.
void RunScreen(benchmark::State& state, int keys, std::function<platform::PcKey(int)> keyAt,
               const std::function<void()>& screen) {
  Fixture();
  PlayedKeys played;
  if (!PlayKeysIntoScreen(state, keys, keyAt, screen, played)) return;
  const double cpu = played.CpuSeconds;
  const double runs = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_run"] = cpu / runs * 1e3;
  if (keys > 0) state.counters["cpu_us_per_key"] = cpu / (runs * keys) * 1e6;
}

constexpr platform::PcKey kBackspace{8, 14}, kDown{0, 80}, kEsc{27, 1}, kYes{'y', 21};

void BM_FullUpdatePricesOpen(benchmark::State& state) {
  RunScreen(state, 0, nullptr, [] { UpdatePrices(BuiltInColours()); });
}
BENCHMARK(BM_FullUpdatePricesOpen)->Unit(benchmark::kMillisecond);

// A cell's last digit rubbed out and typed anew and Down, over every row of
// the roster; the grid then left abandoning the edits.
void BM_FullGridKey(benchmark::State& state) {
  constexpr int kEdits = 3 * kShares;
  RunScreen(
      state, 3 * kEdits + 2,
      [](int key) {
        if (key == 3 * kEdits) return kEsc;
        if (key == 3 * kEdits + 1) return kYes;
        const int edit = key / 3;
        if (key % 3 == 0) return kBackspace;
        if (key % 3 == 1)
          return platform::PcKey{static_cast<std::uint8_t>((edit / kShares) % 2 ? '0' : '1'), 2};
        return kDown;
      },
      [] { UpdatePrices(BuiltInColours()); });
}
BENCHMARK(BM_FullGridKey)->Unit(benchmark::kMillisecond);

void BM_FullEventsEditorOpen(benchmark::State& state) {
  RunScreen(state, 0, nullptr,
            [] { EditEvents(kMiddle, gWeeksCache.Entry(kMiddle), BuiltInColours()); });
}
BENCHMARK(BM_FullEventsEditorOpen)->Unit(benchmark::kMillisecond);

void BM_FullHistoryEditorOpen(benchmark::State& state) {
  RunScreen(state, 0, nullptr,
            [] { EditHistory(kMiddle, gWeeksCache.Entry(kMiddle), BuiltInColours()); });
}
BENCHMARK(BM_FullHistoryEditorOpen)->Unit(benchmark::kMillisecond);

// The share loaded with its week, expanded and adjusted for its 100 events,
// and its chart drawn with the default lines (Relative against share 1).
void BM_FullAnalyseChart(benchmark::State& state) {
  Fixture();
  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  auto session = std::make_unique<Session>();
  Chart chart;
  for (auto _ : state) {
    CloseChart(chart);
    chart = Chart{};
    ShowReports(LoadAdjustedShare(*share, *series, ShareName(kMiddle)).Shown);
    EnterChartGraphics(session->ChartGraphics);
    OpenChart(chart, *session, ShareName(kMiddle), "", *share, *series);
    DrawChart(chart);
    benchmark::DoNotOptimize(chart.Area[kTopArea].Low);
  }
  state.counters["lines"] = chart.Lines.Count;
  state.counters["records"] = share->RecordCount;
  state.counters["events"] = share->Header.EventCount.Get();
  CloseChart(chart);
}
BENCHMARK(BM_FullAnalyseChart)->Unit(benchmark::kMillisecond);

struct Quiet : TimeSaverListener {
  int Shares = 0, Signals = 0, Unreadable = 0;
  void ShareBegun(const std::string&) override { ++Shares; }
  void SignalFound(const TimeSaverSignal&) override { ++Signals; }
  void ShareUnreadable(const std::string&, std::uint16_t) override { ++Unreadable; }
  void AllProcessed() override {}
};

// Every share scanned from the start of its history.
void BM_FullTimeSaver(benchmark::State& state) {
  Fixture();
  Quiet listener;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 1; i <= kShares; ++i) gWeeksCache.Entry(i).ScannedTo.Set(1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(TimeSaverScan(MoodState{}, false, listener).Found);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["shares"] = listener.Shares / runs;
  state.counters["signals"] = listener.Signals / runs;
  state.counters["unreadable"] = listener.Unreadable / runs;
}
BENCHMARK(BM_FullTimeSaver)->Unit(benchmark::kMillisecond);

// The roll-over of the full roster; the installation is written afresh
// (untimed) before each, as every share file holds its last free week.
void BM_FullStartNextWeek(benchmark::State& state) {
  Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    Write();
    state.ResumeTiming();
    if (!AdvanceWeek(BuiltInColours().EntryColours)) state.SkipWithError("the roll-over stopped");
  }
}
BENCHMARK(BM_FullStartNextWeek)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
