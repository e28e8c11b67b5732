#include "indicators/relative.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/error_window.h"
#include "core/profile.h"
#include "indicators/indicators.h"
#include "indicators/series_values.h"
#include "store/adjusted_share.h"

namespace {

// The file name of a path: what follows its last directory separator.
std::string FileNamePart(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Whether the relative file is one a chart would load: named, not the
// charted share, and there.
bool RelativeWanted(const std::string& shareName, const std::string& relName) {
  return !relName.empty() && UpperName(relName) != UpperName(FileNamePart(shareName)) &&
         ShareExists(gProfile.LiveDataDirectory.Str() + relName);
}

}  // namespace

bool WarnIfRelativeUnusable(const std::string& shareName, const std::string& relName,
                            RelativeCache& cache) {
  if (!RelativeWanted(shareName, relName)) return false;
  auto share = std::make_unique<ShareData>();
  ShowReport(LoadShare(*share, relName, ShareLoadReport::Quiet));
  if (share->LastIoResult == 0) return false;
  cache.Refused = relName;
  ShowErrorLines(svWarning, "reading the Relative file ",
                 {FileInfoLine(share->FilePath), ReasonLine(ShareResultReason(share->LastIoResult)),
                  "", "The Relative line is left out of the chart."},
                 ErrorAdvice::OtherRelativeFile);
  return true;
}

bool LoadRelativeSeries(int period, const std::string& shareName, const std::string& relName,
                        RelativeCache& cache) {
  if (relName.empty()) return false;
  const std::string rel = UpperName(relName);
  if (rel == UpperName(FileNamePart(shareName))) return false;  // the chart is of the index
  if (rel == UpperName(cache.Refused.Str())) return false;
  const bool sameName = rel == UpperName(cache.Name.Str());
  if (!sameName && !ShareExists(gProfile.LiveDataDirectory.Str() + relName)) return false;
  if (sameName && period == cache.Series.Period) return true;

  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  // A file that exists but cannot be used leaves the cache as it was; the
  // warning before the chart has named it (no window opens over a chart).
  const AdjustedShareLoad load =
      LoadAdjustedShare(*share, *series, relName, ShareLoadReport::Quiet);
  ShowReports(load.Shown);
  if (!load) return false;
  cache.Name = relName;
  cache.BaseDay = series->SlotDay[1];
  ComputeMovingAverage(period, series->FirstSlot, series->LastSlot, series->DataStart, true,
                       series->SlotAdjusted, cache.Series);
  cache.Series.Last = SlotField(series->LastSlot);  // without the projection
  return true;
}

void AlignRelativeSeries(const RelativeCache& cache, const PriceSeries& series, PlotSeries& out) {
  std::memset(&out, 0, sizeof out);
  const PlotSeries& from = cache.Series;
  const int shareDay = series.SlotDay[1];
  const int shift = std::abs(shareDay - cache.BaseDay) / 7 * 5;
  if (shareDay >= cache.BaseDay) {
    // The share file starts later: its slot i is the relative file's i + shift.
    out.First = SlotField(std::max(1, from.First - shift));
    out.Last = SlotField(std::max(1, from.Last - shift));
    for (int i = 1; i <= out.Last && i + shift <= kMaxSlots; ++i)
      out.Values[i] = from.Values[i + shift];
  } else {
    out.First = SlotField(std::min(kHistorySlots, from.First + shift));
    out.Last = SlotField(std::min(kHistorySlots, from.Last + shift));
    for (int i = 1; i <= out.Last - shift; ++i) out.Values[i + shift] = from.Values[i];
  }
  out.Period = from.Period;
}

void ComputeRelative(PlotSeries& index, const PlotSeries& share) {
  const int first = std::max(share.First, index.First);
  const int last = std::min(share.Last, index.Last);
  index.First = SlotField(first);
  index.Last = SlotField(last);
  index.Period = 1;
  index.Marker = 0;
  if (first > last) return;
  ClearSlots(index, 1, first - 1);
  // With no share value at the first slot there is no base: no values at all.
  const std::uint16_t base = share.Values[first];
  const double k = base != 0 ? 1000.0 * index.Values[first] / base : 0.0;
  for (int i = first; i <= last; ++i) {
    const std::uint16_t divisor = index.Values[i];
    if (base == 0 || divisor == 0) {
      index.Values[i] = 0;  // no value: a gap
      index.Marker = 1;
    } else {
      index.Values[i] = NearestValue(share.Values[i] * k / divisor);
    }
  }
}
