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

// Shows the share's name and the dates its file holds and asks for a start
// and a finish day within them, proposing about the last 58 weeks (or the
// default period). True when accepted: the series' FirstSlot and LastSlot
// then hold the chosen period. False on Esc, the series unchanged. The series
// must hold at least two slots.
bool DateRangeDialog(const std::string& name, PriceSeries& series, const DefaultDates& defaults,
                     const DateRangeColourSet& colours);
