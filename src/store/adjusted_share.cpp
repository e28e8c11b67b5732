#include "store/adjusted_share.h"

#include "store/events.h"
#include "store/weeks_cache.h"

// Expansion and adjustment run even after a failed load; only the share's LastIoResult decides the
// result.
bool LoadAdjustedShare(ShareData& share, PriceSeries& series, const std::string& name,
                       ShareLoadReport report) {
  OpenShareWithWeek(share, name, report);
  ExpandSeries(share, series);
  AdjustSeries(share, series);
  return share.LastIoResult == 0;
}
