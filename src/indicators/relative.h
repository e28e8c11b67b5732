// The Relative line: the share's moving average against the relative file's,
// the latter made from a load of the relative file and cached by name and
// period.
#pragma once

#include <string>

#include "indicators/plot_series.h"
#include "platform/pstring.h"
#include "store/share_file.h"
#include "values/calendar.h"

// The relative file's simple moving average, kept while the Analyse screen
// is open: making it needs a second file load.
struct RelativeCache {
  PString<12> Name;     // empty when nothing is cached
  DayNo BaseDay;        // the day of the relative file's slot 1
  PlotSeries Series;    // in the relative file's own slots
  PString<12> Refused;  // a relative file that cannot be used, reported once
};

// Before a chart with a Relative line is drawn (in text mode): a relative
// file that is there but cannot be used (damaged, unreadable) is named with
// the reason in a Warning window and refused in the cache, so that the
// chart's Relative lines are left out. True when a window was shown.
bool WarnIfRelativeUnusable(const std::string& shareName, const std::string& relName,
                            RelativeCache& cache);

// Makes the cache hold the relative file's average of period, loading the
// relative file into a share of its own when the cache does not hold it yet;
// the charted share is not touched. False when relName is empty, names the
// charted share itself, does not exist or cannot be read.
bool LoadRelativeSeries(int period, const std::string& shareName, const std::string& relName,
                        RelativeCache& cache);
// The cached series moved onto the slots of the charted share's series.
void AlignRelativeSeries(const RelativeCache& cache, const PriceSeries& series, PlotSeries& out);
// The share series against the index series, 1000 at their first common
// slot; the result replaces the index series.
void ComputeRelative(PlotSeries& index, const PlotSeries& share);
