// The chart screen: the one call by which the Analyse screen shows a share's
// chart.
#pragma once

#include <string>

#include "chart/session.h"
#include "store/share_file.h"

// Shows the chart of the share file shareName (for example "FTSE.SH3"):
// share and series as LoadAdjustedShare leaves them, with the series'
// FirstSlot and LastSlot set to the chosen date range. It starts the
// session's graphics (EnterChartGraphics: the display's plot lines and
// colours of the active profile, so plot options changed since the last
// chart apply), draws the chart with its buy and sell signals (buys filtered
// by the session's mood), and runs the cursor and statistics box until the
// user presses Esc; F10 prints on the session's printer. It returns in text
// mode with graphics still initialised for the next chart:
// LeaveChartGraphics closes them when the Analyse screen closes. share and
// series are left as they were given; nothing of the chart outlives the
// call but the graphics session's image buffers.
void RunChart(Session& session, const std::string& shareName, const ShareData& share,
              PriceSeries& series);

// Draws the chart as RunChart shows it before the first key (the cursor and
// its statistics read-out on the last day) and leaves it on the graphics
// screen, graphics on: a picture of it can be taken. share and series are
// left as they were given.
void DrawChartPicture(Session& session, const std::string& shareName, const ShareData& share,
                      PriceSeries& series);

// The text after the file name in the chart's heading: empty when the name
// stored in the share file is the file name (in capitals), otherwise
// " (" + stored name + ")", at most 30 characters.
std::string ChartTitle(const std::string& shareName, const ShareData& share);
