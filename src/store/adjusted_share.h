// A share as its readers take it: loaded with the current week's prices,
// expanded into slots and adjusted for its events.
#pragma once

#include <string>

#include "store/share_file.h"

// OpenShareWithWeek, ExpandSeries and AdjustSeries on the caller's share and
// series; false when the file could not be read (reported by the store
// unless the report is Quiet).
bool LoadAdjustedShare(ShareData& share, PriceSeries& series, const std::string& name,
                       ShareLoadReport report = ShareLoadReport::Report);
