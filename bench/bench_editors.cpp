// One keystroke in the events editor (the selection moved up or down a list
// of 60 events) and in the historic editor (the cursor moved left or right
// over a share's year of prices). Reported per key: the CPU time of the
// whole editor run divided by its keys, and the bytes the terminal backend
// sends to an 80 x 25 xterm for the keys after the first screen.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "bench_keys.h"
#include "bench_support.h"
#include "entry/events_editor.h"
#include "entry/history_editor.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/terminal/backend.h"
#include "ui/text_scheme.h"
#include "values/calendar.h"

namespace {

constexpr int kKeys = 4000;
constexpr platform::PcKey kUp{0, 72}, kDown{0, 80}, kLeft{0, 75}, kRight{0, 77};

// ACME.SH3 on the roster: a year of prices up to last Friday and 60 events.
void SaveBenchShare(DayNo base) {
  auto share = std::make_unique<ShareData>();
  share->Header.Version.Set(3);
  int n = 0;
  for (int week = 52; week >= 1; --week) {
    for (int day = 1; day <= 5; ++day) {
      ++n;
      share->Records[n].Day.Set(static_cast<DayNo>(base - 7 * week + day));
      share->Records[n].Price.Set(static_cast<Price>(1500 + (n % 37)));
    }
  }
  share->RecordCount = static_cast<std::uint16_t>(n);
  for (int i = 1; i <= 60; ++i) {
    EventRecord& e = share->Events[i];
    e.Code = ekSuspension;
    e.Day.Set(static_cast<DayNo>(base - 400 + 5 * i));
    e.Value1.Set(static_cast<std::uint16_t>(1000 + i));
  }
  share->Header.EventCount.Set(60);
  ShowReport(SaveShare(*share, "ACME.SH3"));
  SaveBenchRoster(base, 1, [](int) { return std::string("ACME.SH3"); });
}

void RunEditorKeys(benchmark::State& state, std::function<platform::PcKey(int)> keyAt,
                   bool (*editor)(int, RosterEntry&, const TextColourState&)) {
  BenchDataFolder folder;
  const DayNo base = DateToDayNo(28, 6, 92);
  gCalendar.Today = static_cast<DayNo>(base + 3);
  SaveBenchShare(base);

  PlayedKeys played;
  if (!PlayKeysIntoScreen(
          state, kKeys, keyAt, [editor] { editor(1, gWeeksCache.Entry(1), BuiltInColours()); },
          played))
    return;
  const double keys = static_cast<double>(state.iterations()) * kKeys;
  state.counters["cpu_us_per_key"] = played.CpuSeconds / keys * 1e6;
  state.counters["bytes_per_key"] = static_cast<double>(played.Bytes) / keys;
}

void BM_EventsEditorKey(benchmark::State& state) {
  RunEditorKeys(
      state, [](int key) { return key % 2 == 0 ? kUp : kDown; }, EditEvents);
}
BENCHMARK(BM_EventsEditorKey)->Unit(benchmark::kMillisecond);

void BM_HistoryEditorKey(benchmark::State& state) {
  RunEditorKeys(
      state, [](int key) { return key % 2 == 0 ? kLeft : kRight; }, EditHistory);
}
BENCHMARK(BM_HistoryEditorKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
