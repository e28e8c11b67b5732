// A share as its readers take it: loaded with the current week's prices,
// expanded into slots and adjusted for its events.
#pragma once

#include <string>

#include "core/error_window.h"
#include "store/share_file.h"

// What LoadAdjustedShare came to: whether the file was read, and what
// loading the cache and expanding the series reported, for the caller to show.
struct AdjustedShareLoad {
  bool Loaded = false;
  Reports Shown;
  explicit operator bool() const { return Loaded; }
};

// OpenShareWithWeek, ExpandSeries and AdjustSeries on the caller's share and
// series; not Loaded when the file could not be read (with its report in
// Shown unless the report is Quiet).
[[nodiscard]] AdjustedShareLoad LoadAdjustedShare(ShareData& share, PriceSeries& series,
                                                  const std::string& name,
                                                  ShareLoadReport report = ShareLoadReport::Report);
