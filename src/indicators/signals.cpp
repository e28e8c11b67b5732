#include "indicators/signals.h"

#include <algorithm>
#include <cstring>

#include "indicators/mood.h"

namespace {

// Where the scan stands with the share: not yet bought, holding it, or sold.
enum class ScanPhase { Start, Holding, Out };
// What it watches for: the arming cross, an armed buy, or the trailing stop
// while holding.
enum class ScanMode { Watching, Armed, Trailing };

// The scan's working state. The stop levels are held wider than a price so
// that a level above 65535 (a close of 65535 plus one, a trailing level
// raised by a jump) never wraps round to a small one.
struct ScanState {
  SignalResults& Out;
  const ShareData& Share;
  const PriceSeries& Series;
  const MoodState& Mood;
  ScanPhase Phase = ScanPhase::Start;
  ScanMode Mode = ScanMode::Watching;
  int PriceStop = 0;
  int AverageStop = 0;
  int TrailTrigger = 0;
  int TrailStop = 0;
  int MaxS = 0;
  int MaxM = 0;
  int MaxL = 0;
};

// A series value; slots outside the series read as 0, so that no data can
// lead the scan outside its arrays.
int At(const PlotSeries& series, int slot) {
  return slot >= 1 && slot <= kMaxSlots ? series.Values[slot] : 0;
}

DayNo DayOf(const ScanState& st, int slot) {
  return st.Series.SlotDay[std::clamp(slot, 1, kMaxSlots)];
}

// Rounding to the nearest integer, halves away from zero.
int Nearest(double v) { return v >= 0.0 ? static_cast<int>(v + 0.5) : -static_cast<int>(0.5 - v); }

void AddSignal(ScanState& st, const PlotSeries& c, int slot) {
  SignalResults& r = st.Out;
  if (r.SignalCount >= kMaxSignals) {
    // Full: the oldest buy and sell go, keeping buys on odd places.
    std::memmove(&r.Signal[1], &r.Signal[3], sizeof(SignalEntry) * (r.SignalCount - 2));
    r.SignalCount -= 2;
  }
  ++r.SignalCount;
  r.Signal[r.SignalCount] = {At(c, slot) / 10.0, DayOf(st, slot), static_cast<std::int16_t>(slot)};
}

void Buy(ScanState& st, const PlotSeries& c, const PlotSeries& s, int slot) {
  st.Out.StateDay = DayOf(st, slot);
  st.Out.StateCode = scBuy;
  AddSignal(st, c, slot);
  st.Phase = ScanPhase::Holding;
  st.TrailTrigger = static_cast<int>(At(s, slot) * 1.065);
  st.PriceStop = static_cast<int>(At(c, slot) * 0.95);
  st.AverageStop = static_cast<int>(At(s, slot) * 0.98);
  st.TrailStop = st.MaxS = st.MaxM = st.MaxL = 0;
  st.Mode = ScanMode::Watching;
}

void Sell(ScanState& st, const PlotSeries& c, int slot) {
  st.Out.StateDay = DayOf(st, slot);
  st.Out.StateCode = scSell;
  AddSignal(st, c, slot);
  st.Phase = ScanPhase::Out;
  st.Mode = ScanMode::Watching;
}

void Hold(ScanState& st, const PlotSeries& c, const PlotSeries& s, const PlotSeries& m,
          const PlotSeries& l, int i) {
  const int ci = At(c, i);
  const int c1 = At(c, i - 1);
  const int si = At(s, i);
  // A jump raises the price stop close under the new close. It may also lift
  // the trailing level to at least S - 10; with S below 10 that level is
  // negative and X never exceeds MaxL, so the jump leaves MaxL alone.
  if (ci > 1.05 * c1) {
    const int v = ci > 1.2 * c1 ? Nearest(ci * 0.98) : Nearest(ci * 0.95);
    st.PriceStop = std::max(st.PriceStop, v);
    const int x = Nearest((si - 10) * 150.0 / 49.0) - si - At(m, i);
    if (x > st.MaxL) st.MaxL = x;
  }
  if (st.Mode == ScanMode::Watching && si >= st.TrailTrigger) {
    st.Mode = ScanMode::Trailing;
    st.Out.StateCode = scTrailing;
  }
  if (st.Mode == ScanMode::Trailing) {
    st.MaxS = std::max(st.MaxS, si);
    st.MaxM = std::max(st.MaxM, At(m, i));
    st.MaxL = std::max(st.MaxL, At(l, i));
    const int v = Nearest((st.MaxS + st.MaxM + st.MaxL) * 0.98 / 3.0);
    st.TrailStop = std::max(st.TrailStop, v);
    st.AverageStop = st.TrailStop;
  }
  // A fall, or trailing with the close under the long average, sells now.
  if (ci < 0.96 * c1 || ci < 0.95 * At(c, i - 2)) st.PriceStop = ci + 1;
  if (st.Mode == ScanMode::Trailing && ci < At(l, i)) st.PriceStop = ci + 1;
  if (si < st.AverageStop || ci < st.PriceStop) Sell(st, c, i);
}

bool BuyAllowed(const ScanState& st, const PlotSeries& c, const PlotSeries& s, const PlotSeries& m,
                const PlotSeries& l, int i) {
  const int si = At(s, i);
  const int s1 = At(s, i - 1);
  const int ci = At(c, i);
  return si >= s1 && s1 < At(m, i - 1) && si >= At(m, i) && s1 < At(l, i - 1) &&
         si >= 0.95 * At(l, i) && ci < 1.07 * At(c, i - 3) && ci < 1.07 * At(c, i - 2) &&
         ci < 1.07 * At(c, i - 1) && MoodAllowsBuy(st.Mood, st.Share, st.Series, i);
}

}  // namespace

void ScanSignals(const MoodState& mood, const ShareData& share, const PriceSeries& series,
                 const PlotSeries& c, const PlotSeries& s, const PlotSeries& m, const PlotSeries& l,
                 std::uint8_t initialCode, SignalResults& out) {
  std::memset(&out, 0, sizeof out);
  ScanState st{out, share, series, mood};
  const int first = l.First;
  const int last = std::min<int>(series.LastSlot, kMaxSlots);
  out.StateDay = DayOf(st, first);
  out.StateCode = initialCode;
  switch (initialCode) {
    case scBuy:
    case scTrailing:
      Buy(st, c, s, first);
      break;
    case scSell:
      // A place-holder buy first, so that the sell gets an even place.
      out.SignalCount = 1;
      Sell(st, c, first);
      break;
    case scLook:
      st.Mode = ScanMode::Armed;
      break;
    default:
      break;
  }

  for (int i = std::max(first + 1, 1); i <= last; ++i) {
    const int ci = At(c, i);
    if (st.Mode != ScanMode::Armed && st.Phase != ScanPhase::Holding && ci > At(s, i) &&
        ci > At(m, i) && ci > At(l, i) && ci * 0.98 <= At(m, i)) {
      st.Mode = ScanMode::Armed;
      out.StateDay = DayOf(st, i);
      out.StateCode = scLook;
    }
    if (st.Phase == ScanPhase::Holding) {
      Hold(st, c, s, m, l, i);
    } else if (st.Mode == ScanMode::Armed && BuyAllowed(st, c, s, m, l, i)) {
      Buy(st, c, s, i);
    }
  }

  // The open end: the price and day of the last slot.
  out.Signal[out.SignalCount + 1] = {At(c, last) / 10.0, DayOf(st, last),
                                     static_cast<std::int16_t>(last)};
  if (last <= first)
    out.ResultDay = DayOf(st, first);
  else if ((out.StateCode == scBuy || out.StateCode == scTrailing) && out.SignalCount > 0)
    out.ResultDay = out.Signal[out.SignalCount].Day;
  else
    out.ResultDay = DayOf(st, last);
}

bool NewSignal(const SignalResults& results, int referenceDay, DayNo& signalDay,
               std::uint8_t& code) {
  const bool isNew = results.StateDay > signalDay && results.StateDay > referenceDay;
  signalDay = results.ResultDay;
  code = results.StateCode;
  return isNew;
}
