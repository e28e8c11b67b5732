/*
 * Loads a share, expands it and then adjusts it, in that order because adjusting starts from the
 * slot prices; a failed read does not skip the later steps.
 */
#include "store/adjusted_share.h"

#include "store/events.h"
#include "store/weeks_cache.h"

AdjustedShareLoad LoadAdjustedShare(ShareData& share, PriceSeries& series, const std::string& name,
                                    ShareLoadReport report) {
  AdjustedShareLoad load;
  load.Shown = OpenShareWithWeek(share, name, report);
  load.Shown.push_back(ExpandSeries(share, series));
  AdjustSeries(share, series);
  load.Loaded = share.LastIoResult == 0;
  return load;
}
