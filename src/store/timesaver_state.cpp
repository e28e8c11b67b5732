/*
 * Rewinds a roster entry's scan or flags its signal, editing the caller's entry in place.
 */
#include "store/timesaver_state.h"

void SetTimeSaverState(RosterEntry& entry, int kind, DayNo day) {
  if (kind == tsPriceChanged && day > entry.ScannedTo.Get()) return;
  if (kind == tsRescan || kind == tsPriceChanged) {
    entry.ScannedTo.Set(1);
    entry.SignalDay.Set(0);
    entry.SignalKind = 0;
  }
  // With day 0 or below, the rescan keeps the earlier SignalRef.
  if (kind == tsRescan && day > 0) entry.SignalRef.Set(day);
  if (kind == tsFlagSignal) entry.SignalRef.Set(static_cast<DayNo>(-day));
}
