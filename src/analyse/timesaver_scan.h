// The TimeSaver scan: the signal scan run over every share of the weeks
// cache roster from where its last scan stopped, reporting the shares with a
// new signal. It draws nothing itself: a listener is told of each share, so
// that the progress window and the run without a screen share one scan.
#pragma once

#include <cstdint>
#include <string>

#include "indicators/mood.h"
#include "store/share_file.h"
#include "values/calendar.h"
#include "values/price.h"

// The fixed periods of the close and the three averages the scan uses.
constexpr int kTimeSaverPeriods[4] = {1, 5, 20, 50};

// A new signal of a roster share.
struct TimeSaverSignal {
  std::string Name;
  std::uint8_t Code;  // SignalCode: Buy, Sell, or another change shown as Look
  DayNo Day;          // the day of the change
  Price Close;        // the adjusted close on that day
};

class TimeSaverListener {
 public:
  virtual ~TimeSaverListener() = default;
  // A roster share is about to be looked at (scanned or skipped).
  virtual void ShareBegun(const std::string& name) = 0;
  virtual void SignalFound(const TimeSaverSignal& signal) = 0;
  // The share's file is missing or cannot be used (ioResult as the store
  // gives it); its roster state is left as it was and the scan goes on.
  virtual void ShareUnreadable(const std::string& name, std::uint16_t ioResult) = 0;
  // Every share has been looked at; the cache is saved after this.
  virtual void AllProcessed() = 0;
};

struct TimeSaverSummary {
  int Found = 0;
  bool Scanned = false;  // at least one share was scanned (the cache was saved)
  std::string Message;   // " 3 new signals detected", " No new signals detected"
};

// The slot of a day in the share's series: FirstSlot for a day before it.
int SlotOfDay(const PriceSeries& series, DayNo day);
// " " + count (or "No") + " new signal" + "s" unless one + " detected".
std::string TimeSaverMessage(int found);
// One line for a new signal without a screen: the share's name, Buy, Sell or
// Look, the day as YYYY-MM-DD and the adjusted close in pence.
std::string TimeSaverSignalLine(const TimeSaverSignal& signal);
// Runs the scan over the roster; with save, the weeks cache is saved when at
// least one share was scanned.
TimeSaverSummary TimeSaverScan(const MoodState& mood, bool save, TimeSaverListener& listener);
