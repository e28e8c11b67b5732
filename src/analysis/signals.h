// The buy and sell signal scan: a trading state machine run slot by slot over
// a share's close and three moving averages, and the signals it found.
#pragma once

#include <cstdint>

#include "analysis/plot_series.h"
#include "ui/calendar.h"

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

// The results of the last scan, kept until the next one.
struct SignalResults {
  int SignalCount;
  // Signal[1 .. SignalCount]: odd entries are buys, even entries sells;
  // Signal[SignalCount + 1] is the open end at the last slot.
  SignalEntry Signal[kSignalPlaces + 1];
  std::uint8_t StateCode;  // code of the last change (SignalCode)
  DayNo StateDay;          // day of the last change
  DayNo ResultDay;         // the day the next scan starts from
};

extern SignalResults gSignals;

void ResetSignals();

// Runs the scan over close c and the short, middle and long averages s, m
// and l of the loaded share, from l's first slot to its LastSlot, starting in
// the given state code, and fills gSignals. Buys are asked of the market
// mood filter. When more than 49 signals are found the oldest buy and sell
// pairs are dropped, so the list always ends with the latest signals.
void ScanSignals(const PlotSeries& c, const PlotSeries& s, const PlotSeries& m, const PlotSeries& l,
                 std::uint8_t initialCode);

// True when the last scan's last change lies after both signalDay and
// referenceDay; signalDay then (and always) takes the scan's ResultDay and
// code its StateCode.
bool NewSignal(int referenceDay, DayNo& signalDay, std::uint8_t& code);
