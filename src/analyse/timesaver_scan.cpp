#include "analyse/timesaver_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/error_window.h"
#include "indicators/indicators.h"
#include "indicators/plot_series.h"
#include "indicators/signals.h"
#include "store/adjusted_share.h"
#include "store/weeks_cache.h"

namespace {

// The working values of one scan, taken from the heap once per run.
struct ScanWork {
  ShareData Share;
  PriceSeries Series;
  PlotSeries Lines[4];
  SignalResults Results;
};

// The last weekday (1 Monday .. 5 Friday) of the cache week with a price or
// a Closed day for the entry; 0 when none.
int LastPricedWeekday(const RosterEntry& entry) {
  for (int j = 5; j >= 1; --j)
    if (entry.DayPrice[j - 1].Get() != 0) return j;
  return 0;
}

// Scans one loaded share from the entry's state and writes the new state;
// true when the scan found a change later than what the user was told of.
bool ScanEntry(const MoodState& mood, ScanWork& work, RosterEntry& entry, DayNo lastDay) {
  const PriceSeries& series = work.Series;
  // A stored day beyond the series (its file lost prices) starts at its end.
  const int from = std::min(SlotOfDay(series, entry.SignalDay.Get()), int{series.LastSlot});
  for (int k = 0; k < 4; ++k)
    ComputeMovingAverage(kTimeSaverPeriods[k], from, series.LastSlot, series.DataStart, true,
                         series.SlotAdjusted, work.Lines[k]);
  ScanSignals(mood, work.Share, series, work.Lines[0], work.Lines[1], work.Lines[2], work.Lines[3],
              entry.SignalKind, work.Results);

  const DayNo old = entry.SignalDay.Get();
  entry.ScannedTo.Set(lastDay);
  DayNo signalDay = old;
  std::uint8_t code = entry.SignalKind;
  const bool isNew = NewSignal(work.Results, std::abs(int{entry.SignalRef.Get()}), signalDay, code);
  entry.SignalDay.Set(signalDay);
  entry.SignalKind = code;
  // A Look only flags the share for the Analyse list when it had an
  // earlier signal day.
  if (isNew && (code == scBuy || code == scSell || old > 1))
    entry.SignalRef.Set(static_cast<std::int16_t>(-signalDay));
  return isNew;
}

}  // namespace

int SlotOfDay(const PriceSeries& series, DayNo day) {
  if (day < series.SlotDay[series.FirstSlot]) return series.FirstSlot;
  const int d = day - series.SlotDay[1];
  return d + 1 - 2 * (d / 7);
}

std::string TimeSaverMessage(int found) {
  return " " + (found == 0 ? std::string("No") : std::to_string(found)) + " new signal" +
         (found == 1 ? "" : "s") + " detected";
}

std::string TimeSaverSignalLine(const TimeSaverSignal& signal) {
  std::uint8_t day = 0, month = 0, yy = 0;
  DayNoToDate(signal.Day, day, month, yy);
  const int year = yy < 60 ? 2000 + yy : 1900 + yy;
  const char* kind = signal.Code == scBuy ? "Buy" : signal.Code == scSell ? "Sell" : "Look";
  char line[80];
  std::snprintf(line, sizeof line, "%-12s %-4s %04d-%02d-%02d %.1f", signal.Name.c_str(), kind,
                year, month, day, signal.Close / 10.0);
  return line;
}

TimeSaverSummary TimeSaverScan(const MoodState& mood, bool save, TimeSaverListener& listener) {
  auto work = std::make_unique<ScanWork>();
  ShowReports(LoadWeeksCache());
  TimeSaverSummary summary;
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
    RosterEntry& entry = gWeeksCache.Entry(i);
    const std::string name = entry.Name.Str();
    listener.ShareBegun(name);
    const int n = LastPricedWeekday(entry);
    const DayNo lastDay = static_cast<DayNo>(gWeeksCache.WeekBase + n);
    const int scannedTo = entry.ScannedTo.Get();
    if (scannedTo != 1 && ((n == 0 && scannedTo > 1) || (n > 0 && scannedTo == lastDay))) continue;
    const AdjustedShareLoad load =
        LoadAdjustedShare(work->Share, work->Series, name, ShareLoadReport::Quiet);
    ShowReports(load.Shown);
    if (!load) {
      listener.ShareUnreadable(name, work->Share.LastIoResult);
      continue;
    }
    summary.Scanned = true;
    if (!ScanEntry(mood, *work, entry, lastDay)) continue;
    ++summary.Found;
    const DayNo day = work->Results.StateDay;
    const int slot = std::clamp(SlotOfDay(work->Series, day), 1, kMaxSlots);
    listener.SignalFound({name, entry.SignalKind, day, work->Series.SlotAdjusted[slot]});
  }
  listener.AllProcessed();
  summary.Message = TimeSaverMessage(summary.Found);
  if (save && summary.Scanned) ShowReports(SaveWeeksCache().Shown);
  return summary;
}
