// One keystroke on the Update Prices grid: a cell's price changed (its last
// digit rubbed out and typed anew) and Down to the next row, over a roster of
// twenty shares on a Wednesday: three keys. Reported per edit: the CPU time
// of the whole program's work for it and the bytes the terminal backend
// sends to an 80 x 25 xterm; and the bytes per key.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "bench_keys.h"
#include "bench_support.h"
#include "entry/update_prices.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/terminal/backend.h"
#include "ui/text_scheme.h"
#include "values/calendar.h"

namespace {

constexpr int kRosterShares = 20;
constexpr int kEdits = 2000;
constexpr int kKeysPerEdit = 3;

// An edit: Backspace, the other last digit (each lap of the roster types the
// other one, so every edit changes the cell), Down. The edits are then
// abandoned (Esc, Y).
platform::PcKey EditKey(int key) {
  const int edit = key / kKeysPerEdit;
  const int step = key % kKeysPerEdit;
  if (step == 0) return {8, 14};  // Backspace
  if (step == 1) return {static_cast<std::uint8_t>((edit / kRosterShares) % 2 ? '0' : '1'), 2};
  return {0, 80};  // Down
}
platform::PcKey AbandonKey(int key) {
  return key == 0 ? platform::PcKey{27, 1} : platform::PcKey{'y', 21};
}

void BM_GridEditAndMove(benchmark::State& state) {
  BenchDataFolder folder;
  const DayNo base = DateToDayNo(28, 6, 92);
  gCalendar.Today = static_cast<DayNo>(base + 3);
  gWeeksCache.Roster.Header.Version.Set(3);
  gWeeksCache.Roster.Header.WeekBase.Set(base);
  gWeeksCache.WeekBase = base;
  gWeeksCache.EventCount = 0;
  gWeeksCache.ShareCount = kRosterShares;
  for (int i = 1; i <= kRosterShares; ++i) {
    RosterEntry& entry = gWeeksCache.Entry(i);
    entry.Name = "SHARE" + std::to_string(i) + ".SH3";
    entry.DayPrice[2].Set(1500);
    entry.LastPrice.Set(1500);
  }
  ShowReports(SaveWeeksCache().Shown);

  PlayedKeys played;
  if (!PlayKeysIntoScreen(
          state, kEdits * kKeysPerEdit, EditKey, [] { UpdatePrices(BuiltInColours()); }, played,
          AbandonKey))
    return;
  const double edits = static_cast<double>(state.iterations()) * kEdits;
  state.counters["cpu_us_per_edit"] = played.CpuSeconds / edits * 1e6;
  state.counters["bytes_per_edit"] = static_cast<double>(played.Bytes) / edits;
  state.counters["bytes_per_key"] = static_cast<double>(played.Bytes) / (edits * kKeysPerEdit);
}
BENCHMARK(BM_GridEditAndMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
