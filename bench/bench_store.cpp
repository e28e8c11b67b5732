// What every reader of a share pays before it can analyse: the share file
// loaded with the weeks cache's current week laid over it, expanded into its
// trading-day slots and adjusted for its events. Measured for one full
// six-year share with 100 events and for a roster of 160 such shares (the
// target for the whole roster: under 20 ms on one core). The data directory
// is generated into a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/profile.h"
#include "platform/machine.h"
#include "store/adjusted_share.h"
#include "store/events.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "values/calendar.h"

namespace {

constexpr int kRosterShares = kRosterCapacity;
constexpr int kEvents = 100;
constexpr int kWeeks = 313;  // six years of trading days

constexpr const char* kRescalingShare = "RESCALE.SH3";

std::string ShareName(int i) { return BenchShareName('S', i); }

// A share's events over a year and a half, repeated: quarterly dividends
// (announced and ex), results news, purchases and sales, one rights issue and
// one scrip issue, consolidation or call payment (the events that rescale
// the whole history before them).
constexpr std::uint8_t kTypicalCycle[25] = {ekDividend + kEventPending,
                                            ekDividend,
                                            ekFinalsNews,
                                            ekDividend + kEventPending,
                                            ekDividend,
                                            ekBought,
                                            ekDividend + kEventPending,
                                            ekDividend,
                                            ekInterimNews,
                                            ekDividend + kEventPending,
                                            ekDividend,
                                            ekSold,
                                            ekBought,
                                            ekDividend + kEventPending,
                                            ekDividend,
                                            ekFinalsNews,
                                            ekDividend + kEventPending,
                                            ekDividend,
                                            ekBought,
                                            ekRights,
                                            ekDividend + kEventPending,
                                            ekDividend,
                                            ekInterimNews,
                                            ekSold,
                                            ekScrip};
// Every event one that rescales the whole history: the costliest mix.
constexpr std::uint8_t kRescalingCycle[4] = {ekRights, ekScrip, ekConsolidation, ekPayment};

void AddEvent(ShareData& share, int index, std::uint8_t code, DayNo day) {
  EventRecord& e = share.Events[index];
  std::memset(&e, 0, sizeof e);
  e.Code = code;
  e.Day.Set(day);
  switch (code & kEventKindMask) {
    case ekDividend:
      e.Value1.Set(5250);
      e.Value2.Set(1000);
      e.Value3.Set(2500);
      break;
    case ekPayment:
      e.Value1.Set(50);
      e.Value2.Set(1);
      break;
    case ekRights:
      e.Value1.Set(1500);
      e.Value2.Set(1);
      e.Value3.Set(4);
      break;
    case ekScrip:
      e.Value2.Set(1);
      e.Value3.Set(10);
      break;
    case ekConsolidation:
      e.Value2.Set(1);
      e.Value3.Set(2);
      break;
    case ekBought:
    case ekSold:
      e.Value1.Set(15000);
      e.Value2.Set(1000);
      e.Value3.Set(10);
      break;
    default:
      break;
  }
}

// A share priced on every trading day of the six years before the week,
// with a Closed day now and then, and 100 events in day order, one every
// three weeks on a weekday.
void WriteShare(const std::string& name, DayNo weekBase, int seed, bool rescaling) {
  auto owner = std::make_unique<ShareData>();
  ShareData& share = *owner;
  int price = 1500 + seed * 7;
  FillBenchHistory(share, weekBase, kWeeks, [&](int n) {
    price += ((n * 37 + seed) % 41) - 20;
    if (price < 200) price = 200;
    return n % 97 == 0 ? kClosedPrice : static_cast<Price>(price);
  });
  const int firstMonday = weekBase + 1 - 7 * kWeeks;
  for (int i = 1; i <= kEvents; ++i) {
    DayNo day = static_cast<DayNo>(firstMonday + 21 * i + i % 5);
    std::uint8_t code = rescaling ? kRescalingCycle[i % 4] : kTypicalCycle[(i - 1) % 25];
    // The scrip place of the cycle takes scrip, consolidation and payment in turn.
    if (!rescaling && code == ekScrip) code = kRescalingCycle[1 + (i - 1) / 25 % 3];
    AddEvent(share, i, code, day);
  }
  share.Header.EventCount.Set(kEvents);
  ShowReport(SaveShare(share, name));
}

// The data directory: the roster's share files and a cache whose week holds
// Monday to Wednesday for every share.
class StoreFixture {
  BenchDataFolder data_;

 public:
  StoreFixture() {
    const DayNo weekBase = WeekBaseOf(DateToDayNo(1, 7, 92));
    gCalendar.Today = static_cast<DayNo>(weekBase + 3);
    for (int i = 1; i <= kRosterShares; ++i) WriteShare(ShareName(i), weekBase, i, false);
    WriteShare(kRescalingShare, weekBase, 0, true);
    SaveBenchRoster(weekBase, kRosterShares, ShareName);
  }
};

StoreFixture& Fixture() {
  static StoreFixture fixture;
  return fixture;
}

// The share and series every load fills, as a chart's would be.
ShareData benchShare;
PriceSeries benchSeries;

// Argument 0: the typical events; 1: every event rescales the history.
void BM_OneShare(benchmark::State& state) {
  Fixture();
  const std::string name = state.range(0) == 0 ? ShareName(1) : kRescalingShare;
  for (auto _ : state) {
    ShowReports(LoadAdjustedShare(benchShare, benchSeries, name).Shown);
    benchmark::DoNotOptimize(benchSeries.SlotAdjusted[benchSeries.LastSlot]);
  }
  state.counters["slots"] = benchSeries.LastSlot;
  state.counters["marks"] = benchSeries.MarkCount;
}
BENCHMARK(BM_OneShare)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Roster(benchmark::State& state) {
  Fixture();
  std::string names[kRosterShares];
  for (int i = 0; i < kRosterShares; ++i) names[i] = ShareName(i + 1);
  for (auto _ : state) {
    for (const std::string& name : names) {
      ShowReports(LoadAdjustedShare(benchShare, benchSeries, name).Shown);
      benchmark::DoNotOptimize(benchSeries.SlotAdjusted[benchSeries.LastSlot]);
    }
  }
  state.counters["shares"] = kRosterShares;
}
BENCHMARK(BM_Roster)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
