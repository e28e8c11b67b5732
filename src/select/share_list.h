// The share picker: the share files of the data directory in the shared file
// list, the roster's shares marked by their TimeSaver state, and the choice
// of one share and its period.
#pragma once

#include <string>

#include "select/date_range.h"
#include "store/share_file.h"

constexpr const char* kShareListExit = "*** Exit ***";

// Fills the shared file list with the data directory's files that match the
// mask (the weeks cache file left out) and a last entry "*** Exit ***". Each
// share of the weeks cache roster keeps the roster's spelling of its name and
// gets mark 2 while a signal waits to be looked at, else mark 1; other files
// have mark 0.
void BuildShareList(const std::string& mask);

// Why the expanded series of a share gives no period to chart, after its
// name: " has no prices yet" (a share just created) or " has one day's price
// only"; empty when it gives one.
std::string WhyNoDateRange(const PriceSeries& series);

// Runs the share list until the user leaves it (0) or chooses a share and
// accepts a period for it: then the list index of the share, with the share
// loaded with its week, its series expanded and the period in the series'
// FirstSlot and LastSlot. A share that cannot be read, or whose file holds
// fewer than two days of prices, and a period left with Esc bring the list
// back.
int ChooseShareAndDates(ShareData& share, PriceSeries& series, const DefaultDates& defaults,
                        const TextColourState& colours);
