// The chart screen: the one call by which the Analyse screen shows a share's
// chart.
#pragma once

#include <string>

#include "analysis/mood.h"
#include "store/share_file.h"

// Shows the chart of the share file shareName (for example "FTSE.SH3"):
// share and series as LoadAdjustedShare leaves them, with the series'
// FirstSlot and LastSlot set to the chosen date range. It starts graphics
// (EnterChartGraphics: the display's plot lines and colours of the active
// profile, so plot options changed since the last chart apply), draws the
// chart with its buy and sell signals (buys filtered by mood), and runs the
// cursor and statistics box until the user presses Esc. It returns in text
// mode with graphics still initialised for the next chart:
// LeaveChartGraphics closes them when the Analyse screen closes. share and
// series are left as they were given; nothing of the chart outlives the
// call but the graphics session's image buffers.
void RunChart(const std::string& shareName, const ShareData& share, PriceSeries& series,
              const MoodState& mood);

// The text after the file name in the chart's heading: empty when the name
// stored in the share file is the file name (in capitals), otherwise
// " (" + stored name + ")", at most 30 characters.
std::string ChartTitle(const std::string& shareName, const ShareData& share);
