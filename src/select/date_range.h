// The dialog that picks the period of a share to analyse, and the default
// period it proposes.
#pragma once

#include <string>

#include "store/share_file.h"
#include "ui/text_scheme.h"
#include "values/calendar.h"

// The remembered default period; 0 = none. Whoever runs the pickers owns it.
struct DefaultDates {
  DayNo Start = 0;
  DayNo Finish = 0;
};

// With ask, runs the dialog titled "Default dates" over a default calendar
// and keeps the accepted period as the default; otherwise, or when the dialog
// is left with Esc, there is no default.
void SetDefaultDates(DefaultDates& defaults, bool ask, const DateRangeColourSet& colours);

// The first and last slot of a period of the series.
struct SlotPeriod {
  int Start = 0;
  int Finish = 0;
};

// Whether the day lies within the series' FirstSlot to LastSlot, as a date
// typed into the dialog must.
bool DayWithinFile(const PriceSeries& series, DayNo day);
// The first slot on or after the day (a weekend gives the Monday after), and
// the last on or before it (the Friday before): the slots a typed start or
// finish day choose.
int FirstSlotFrom(const PriceSeries& series, DayNo day);
int LastSlotUpTo(const PriceSeries& series, DayNo day);

// The period for a start and a finish day, each given or 0: a day given is
// taken as the dialog takes a typed one; without a finish the dialog's
// proposal (the last slot, or the last on or before the default finish);
// without a start, its proposal before that finish (a Monday about 58 weeks
// before today, or before the finish when the data ends well before today,
// or the default start). The days given must lie within the file.
SlotPeriod PeriodFor(const PriceSeries& series, const DefaultDates& defaults, DayNo start,
                     DayNo finish);

// Shows the share's name and the dates its file holds and asks for a start
// and a finish day within them, proposing about the last 58 weeks (or the
// default period). True when accepted: the series' FirstSlot and LastSlot
// then hold the chosen period. False on Esc, the series unchanged. The series
// must hold at least two slots.
bool DateRangeDialog(const std::string& name, PriceSeries& series, const DefaultDates& defaults,
                     const DateRangeColourSet& colours);
