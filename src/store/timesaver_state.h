// The TimeSaver state a roster entry carries, reset or flagged by the
// screens that change a share: the Analyse list marks, and price entry and
// roster operations.
#pragma once

#include "store/weeks_cache.h"
#include "values/calendar.h"

// The kinds of change a caller reports.
enum TimeSaverChange : int {
  // Scan the share again from the start; a day above 0 is taken as the last
  // signal the user has seen.
  tsRescan = 1,
  // A signal is waiting to be looked at (the Analyse list shows the share
  // marked): SignalRef becomes minus the day.
  tsFlagSignal = 2,
  // A price on or before the day scanned to has changed: scan again from
  // the start; nothing when the day lies after what was scanned.
  tsPriceChanged = 3,
};

void SetTimeSaverState(RosterEntry& entry, int kind, DayNo day);
