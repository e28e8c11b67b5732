// --import-prices over a full roster: a CSV of 160 shares x 5 days read,
// split by share and put where it goes, with every save. Argument 0: the
// days of the cache's current week (the weeks cache saved); 1: the week
// before it (each of the 160 share files, six years of prices, merged and
// saved, then the cache with the new last prices). The target: under 20 ms
// for the file. Each pass brings other prices than the one before, so that
// every save writes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "shell/import_prices.h"
#include "store/ascii_import.h"
#include "store/price_import.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "values/calendar.h"

namespace {

constexpr int kShares = kRosterCapacity;
constexpr int kWeeks = 313;

std::string ShareName(int i) { return BenchShareName('I', i); }

void WriteShare(const std::string& name, DayNo weekBase, int seed) {
  auto share = std::make_unique<ShareData>();
  FillBenchHistory(*share, weekBase, kWeeks, [&](int n) { return 1500 + seed + n % 50; });
  ShowReport(SaveShare(*share, name));
}

// The file: every share's five days from Monday, prices moved by step.
std::string PricesCsv(DayNo monday, int step) {
  std::string csv = "Date,Symbol,Close\n";
  for (int i = 1; i <= kShares; ++i)
    for (int d = 0; d < 5; ++d)
      csv += IsoDateText(static_cast<DayNo>(monday + d)) + "," + ShareName(i).substr(0, 8) + "," +
             PriceWithDecimal(static_cast<Price>(1600 + i + d + step)) + "\n";
  return csv;
}

void BM_ImportPrices(benchmark::State& state) {
  BenchDataFolder data;
  const DayNo weekBase = WeekBaseOf(DateToDayNo(1, 7, 92));
  gCalendar.Today = static_cast<DayNo>(weekBase + 5);
  for (int i = 1; i <= kShares; ++i) WriteShare(ShareName(i), weekBase, i);
  SaveBenchRoster(weekBase, kShares, ShareName);
  const DayNo monday = static_cast<DayNo>(weekBase + 1 - (state.range(0) == 0 ? 0 : 7));
  const std::string files[2] = {PricesCsv(monday, 0), PricesCsv(monday, 1)};
  int pass = 0;
  int days = 0;
  CpuTally cpu;
  for (auto _ : state) {
    cpu.Run([&] {
      const PriceTable table = ReadPriceTable(files[pass++ % 2]);
      const PriceImportOutcome outcome = ImportPriceTable(table, {});
      days = outcome.WeekDays + outcome.HistoryDays;
      if (!outcome.CacheSaved) state.SkipWithError("the weeks cache was not saved");
    });
  }
  cpu.Report(state);
  if (days != kShares * 5) state.SkipWithError("not every day was imported");
}
BENCHMARK(BM_ImportPrices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
