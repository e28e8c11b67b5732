// Start Next Week over a full roster of 160 shares (every file read, merged,
// flushed and replaced, then the cache saved), also in a data folder that
// holds other files beside them (a user's downloads and pictures, or share
// files not on the roster), and reading a share's history from a text file
// of 1576 lines. The target: a folder of 4,000 other files costs within
// 1.2x of one without.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "entry/week_rollover.h"
#include "platform/dos/files.h"
#include "store/ascii_import.h"
#include "values/calendar.h"

namespace {

constexpr int kShares = kRosterCapacity;
// Trading days of history before the week: six years less a little room.
constexpr int kHistoryDays = 1500;

std::string ShareName(int i) { return "S" + std::to_string(i) + ".SH3"; }

void WriteShare(const std::string& name, DayNo weekBase, int seed) {
  auto share = std::make_unique<ShareData>();
  FillBenchHistory(*share, weekBase, kHistoryDays / 5,
                   [&](int n) { return 1000 + (n * 13 + seed) % 500; });
  ShowReport(SaveShare(*share, name));
}

// The roster's week, its prices different each round so that every share
// file changes.
void TypeWeek(DayNo weekBase, int round) {
  RosterBlock& roster = gWeeksCache.Roster;
  std::memset(&roster, 0, sizeof roster);
  roster.Header.Version.Set(4);
  roster.Header.WeekBase.Set(weekBase);
  for (int i = 1; i <= kShares; ++i) {
    RosterEntry& e = gWeeksCache.Entry(i);
    e.Name = ShareName(i);
    for (int j = 0; j < 5; ++j) e.DayPrice[j].Set(static_cast<Price>(1600 + i + j + round % 100));
  }
  gWeeksCache.ShareCount = kShares;
  gWeeksCache.WeekBase = weekBase;
  gWeeksCache.EventCount = 0;
  ShowReports(SaveWeeksCache().Shown);
}

// What else stands in the data folder beside the roster's share files.
enum OtherFiles { kDownloads = 0, kShareFiles = 1 };

// count files beside the roster: small text files under names of their own,
// or copies of a roster share under share names off the roster.
void WriteOtherFiles(const std::string& folder, int count, int kind) {
  for (int i = 1; i <= count; ++i) {
    if (kind == kShareFiles) {
      std::filesystem::copy_file(folder + "/" + ShareName(1),
                                 folder + "/" + ShareName(kShares + i));
    } else {
      std::ofstream(folder + "/dl" + std::to_string(i) + ".csv") << "Date,Close\n";
    }
  }
}

// Argument 0: how many other files stand in the folder; argument 1 what they are.
void BM_StartNextWeek(benchmark::State& state) {
  BenchDataFolder data;
  const DayNo weekBase = WeekBaseOf(DateToDayNo(1, 7, 92));
  gCalendar.Today = static_cast<DayNo>(weekBase + 7);
  for (int i = 1; i <= kShares; ++i) WriteShare(ShareName(i), weekBase, i);
  WriteOtherFiles(data.Folder(), static_cast<int>(state.range(0)),
                  static_cast<int>(state.range(1)));
  int round = 0;
  const std::int64_t listedBefore = platform::DosFolderListings();
  CpuTally cpu;
  for (auto _ : state) {
    state.PauseTiming();
    TypeWeek(weekBase, ++round);
    state.ResumeTiming();
    cpu.Run([] { benchmark::DoNotOptimize(AdvanceWeek(BuiltInColours().EntryColours)); });
  }
  cpu.Report(state);
  state.counters["shares"] = kShares;
  state.counters["other_files"] = static_cast<double>(state.range(0));
  // Folders a name lookup listed, over all the runs: the data folder once at most.
  state.counters["folders_listed"] =
      static_cast<double>(platform::DosFolderListings() - listedBefore);
}
BENCHMARK(BM_StartNextWeek)
    ->ArgNames({"others", "shares"})
    ->Args({0, kDownloads})
    ->Args({840, kDownloads})
    ->Args({1840, kDownloads})
    ->Args({3840, kDownloads})
    ->Args({2000 - kShares, kShareFiles})
    ->Unit(benchmark::kMillisecond);

void BM_ImportAscii(benchmark::State& state) {
  BenchDataFolder data;
  // The import reads from the start folder.
  platform::gMachine.StartDirectory = data.Folder();
  std::ofstream out(data.Folder() + "/BENCH.ASC", std::ios::binary);
  const DayNo firstMonday = WeekBaseOf(DateToDayNo(1, 7, 92)) + 1;
  for (int i = 0; i < kMaxPriceRecords; ++i) {
    std::uint8_t d = 0, m = 0, yy = 0;
    DayNoToDate(static_cast<DayNo>(firstMonday + i / 5 * 7 + i % 5), d, m, yy);
    char line[32];
    std::snprintf(line, sizeof line, "%02d%.3s%02d %d.%d\r\n", d, kMonthAbbreviations + 3 * (m - 1),
                  yy % 100, 100 + i % 900, i % 10);
    out << line;
  }
  out.close();
  auto share = std::make_unique<ShareData>();
  for (auto _ : state) {
    const AsciiImport import = ReadAsciiHistory("BENCH.SH3");
    ReplaceShareRecords(*share, import);
    benchmark::DoNotOptimize(share->RecordCount);
  }
  state.counters["records"] = share->RecordCount;
}
BENCHMARK(BM_ImportAscii)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
