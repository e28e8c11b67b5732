// The buy and sell signal scan: a trading state machine run slot by slot over
// a share's close and three moving averages, and the signals it found.
#pragma once

#include <cstdint>

#include "indicators/mood.h"
#include "indicators/plot_series.h"
#include "store/share_file.h"
#include "values/calendar.h"

// The list has 50 places: at most 49 signals and the open end.
constexpr int kSignalPlaces = 50;
constexpr int kMaxSignals = kSignalPlaces - 1;

enum SignalCode : std::uint8_t {
  scNone = 0,
  scBuy = 1,
  scSell = 2,
  scTrailing = 3,  // trailing stop started while holding
  scLook = 4,      // armed: the close is above all three averages
};

struct SignalEntry {
  double Price;  // pence: the close divided by 10
  DayNo Day;
  std::int16_t Slot;  // 0 in the place-holder before a sell the scan starts with
};

// The results of a scan.
struct SignalResults {
  int SignalCount;
  // Signal[1 .. SignalCount]: odd entries are buys, even entries sells;
  // Signal[SignalCount + 1] is the open end at the last slot.
  SignalEntry Signal[kSignalPlaces + 1];
  std::uint8_t StateCode;  // code of the last change (SignalCode)
  DayNo StateDay;          // day of the last change
  DayNo ResultDay;         // the day the next scan starts from
};

// Runs the scan over close c and the short, middle and long averages s, m
// and l of the share's series, from l's first slot to the series' LastSlot,
// starting in the given state code, and fills out. Buys are asked of the
// market mood filter. When more than 49 signals are found the oldest buy and
// sell pairs are dropped, so the list always ends with the latest signals.
void ScanSignals(const MoodState& mood, const ShareData& share, const PriceSeries& series,
                 const PlotSeries& c, const PlotSeries& s, const PlotSeries& m, const PlotSeries& l,
                 std::uint8_t initialCode, SignalResults& out);

// True when the scan's last change lies after both signalDay and
// referenceDay; signalDay then (and always) takes the scan's ResultDay and
// code its StateCode.
bool NewSignal(const SignalResults& results, int referenceDay, DayNo& signalDay,
               std::uint8_t& code);
