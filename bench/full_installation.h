// Benchmark fixture: an installation at the program's limits. A full roster
// of 160 shares, each with six years of daily prices (1565 trading days) and
// 100 events, this week's prices typed up to Wednesday, and the weeks cache
// at its largest (version 4, every roster entry, the event list full).
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench_support.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "values/calendar.h"
#include "values/limits.h"

namespace full_installation {

constexpr int kShares = kRosterCapacity;
constexpr int kDays = 1565;
// The week the installation stands at, and today (its Wednesday).
inline DayNo WeekBase() { return WeekBaseOf(DateToDayNo(1, 7, 98)); }

inline std::string ShareName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%07d.SH3", i);
  return name;
}

// Share i: prices wandering on every trading day up to last Friday, and
// events spread over its history (dividends, results, a suspension now and
// then, purchases and sales).
inline void WriteShare(int i) {
  auto share = std::make_unique<ShareData>();
  share->Header.Version.Set(3);
  share->Header.Name = ShareName(i);
  share->Header.MoodFlag.Set(1);
  const int firstMonday = WeekBase() + 1 - 7 * (kDays / 5);
  int price = 1500 + 7 * i;
  for (int n = 1; n <= kDays; ++n) {
    price += ((n * 37 + i * 11) % 41) - 20 + (n / 60 % 2 == 0 ? 3 : -3);
    if (price < 200) price = 200;
    share->Records[n].Day.Set(static_cast<DayNo>(firstMonday + (n - 1) / 5 * 7 + (n - 1) % 5));
    share->Records[n].Price.Set(static_cast<Price>(price));
  }
  share->RecordCount = kDays;
  static constexpr std::uint8_t kKinds[] = {ekDividend, ekFinalsNews, ekInterimNews,
                                            ekBought,   ekSold,       ekSuspension};
  for (int e = 1; e <= kMaxShareEvents; ++e) {
    EventRecord& event = share->Events[e];
    event.Code = kKinds[e % 6];
    event.Day.Set(static_cast<DayNo>(firstMonday + 15 * e + 2));
    event.Value1.Set(static_cast<std::uint16_t>(event.Code == ekDividend ? 40 + e % 20 : 0));
  }
  share->Header.EventCount.Set(kMaxShareEvents);
  ShowReport(SaveShare(*share, ShareName(i)));
}

// Writes every share file and the weeks cache into the folder's data
// directory, and leaves the cache loaded.
inline void Write() {
  gCalendar.Today = static_cast<DayNo>(WeekBase() + 3);
  for (int i = 1; i <= kShares; ++i) WriteShare(i);
  SaveBenchRoster(WeekBase(), kShares, [](int i) { return ShareName(i); });
  for (int e = 2; e <= gWeeksCache.EventCapacity; ++e) {
    EventRecord& event = gWeeksCache.EventList[e];
    std::memset(&event, 0, sizeof event);
    event.Code = ekDividend;
    event.Day.Set(static_cast<DayNo>(WeekBase() + 2));
    event.Value1.Set(static_cast<std::uint16_t>(e % 90 + 10));
  }
  gWeeksCache.EventCount = gWeeksCache.EventCapacity;
  ShowReports(SaveWeeksCache().Shown);
  ShowReports(ReloadWeeksCache());
}

}  // namespace full_installation
