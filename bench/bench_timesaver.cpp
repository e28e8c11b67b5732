// TimeSaver over a full roster: 160 shares of six years of daily prices,
// each loaded from its file with the week laid over it, adjusted, its four
// series made and scanned from the start of its history (the costliest
// scan: every share reset). The target: under 20 ms for the roster. Argument
// 1 also saves the weeks cache, as the menu's scan does. The large folder
// holds 2,000 share files, 160 of them on the roster. The scan's reading of
// the roster's files alone: under 2 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "analyse/timesaver_scan.h"
#include "bench_support.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "values/calendar.h"

namespace {

constexpr int kShares = kRosterCapacity;
constexpr int kWeeks = 313;

std::string ShareName(int i) { return BenchShareName('T', i); }

// Prices on every trading day, wandering so that the scan arms, buys and
// sells now and then.
void WriteShare(const std::string& name, DayNo weekBase, int seed) {
  auto share = std::make_unique<ShareData>();
  int price = 1500 + seed * 7;
  FillBenchHistory(*share, weekBase, kWeeks, [&](int n) {
    price += ((n * 37 + seed * 11) % 41) - 20 + (n / 60 % 2 == 0 ? 3 : -3);
    if (price < 200) price = 200;
    return price;
  });
  ShowReport(SaveShare(*share, name));
}

constexpr int kLargeFolderShares = 2000;

// The roster's shares, and with largeFolder copies of them under further
// share names off the roster.
class RosterFixture {
  BenchDataFolder data_;

 public:
  explicit RosterFixture(bool largeFolder) {
    const DayNo weekBase = WeekBaseOf(DateToDayNo(1, 7, 92));
    gCalendar.Today = static_cast<DayNo>(weekBase + 3);
    for (int i = 1; i <= kShares; ++i) WriteShare(ShareName(i), weekBase, i);
    for (int i = kShares + 1; largeFolder && i <= kLargeFolderShares; ++i)
      std::filesystem::copy_file(data_.Folder() + "/" + ShareName(1 + i % kShares),
                                 data_.Folder() + "/" + ShareName(i));
    SaveBenchRoster(weekBase, kShares, ShareName);
  }
};

struct Quiet : TimeSaverListener {
  int Signals = 0;
  void ShareBegun(const std::string&) override {}
  void SignalFound(const TimeSaverSignal&) override { ++Signals; }
  void ShareUnreadable(const std::string&, std::uint16_t) override {}
  void AllProcessed() override {}
};

void ResetRoster() {
  for (int i = 1; i <= kShares; ++i) {
    RosterEntry& e = gWeeksCache.Entry(i);
    e.SignalRef.Set(0);
    e.SignalDay.Set(0);
    e.ScannedTo.Set(1);
    e.SignalKind = 0;
  }
}

void ScanRoster(benchmark::State& state) {
  const bool save = state.range(0) == 1;
  Quiet listener;
  for (auto _ : state) {
    state.PauseTiming();
    ResetRoster();
    state.ResumeTiming();
    TimeSaverSummary summary = TimeSaverScan(MoodState{}, save, listener);
    benchmark::DoNotOptimize(summary.Found);
  }
  state.counters["shares"] = kShares;
  state.counters["signals/run"] =
      benchmark::Counter(listener.Signals, benchmark::Counter::kAvgIterations);
}

// One data folder at a time: the one asked for, made when the last was the other.
void UseFixture(bool largeFolder) {
  static std::unique_ptr<RosterFixture> fixture;
  static bool large = false;
  if (fixture && large == largeFolder) return;
  fixture.reset();
  fixture = std::make_unique<RosterFixture>(largeFolder);
  large = largeFolder;
}

void BM_TimeSaverRoster(benchmark::State& state) {
  UseFixture(false);
  ScanRoster(state);
}
BENCHMARK(BM_TimeSaverRoster)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TimeSaverLargeFolder(benchmark::State& state) {
  UseFixture(true);
  ScanRoster(state);
}
BENCHMARK(BM_TimeSaverLargeFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every roster share's file read, as the scan reads it, and nothing more.
void BM_TimeSaverFileReads(benchmark::State& state) {
  UseFixture(false);
  auto share = std::make_unique<ShareData>();
  for (auto _ : state) {
    for (int i = 1; i <= kShares; ++i) {
      ShowReport(LoadShare(*share, ShareName(i), ShareLoadReport::Quiet));
      benchmark::DoNotOptimize(share->RecordCount);
    }
  }
  state.counters["shares"] = kShares;
}
BENCHMARK(BM_TimeSaverFileReads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
