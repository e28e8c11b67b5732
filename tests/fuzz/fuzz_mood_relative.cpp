// The market-mood and relative files: ordinary share files read as the
// filter's index and as the Relative line's index, against a chart of the
// same file.
#include <memory>

#include "fuzz/fuzz_harness.h"
#include "indicators/mood.h"
#include "indicators/relative.h"
#include "store/adjusted_share.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto mood = std::make_unique<MoodState>();
  auto relative = std::make_unique<RelativeCache>();
  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  auto line = std::make_unique<PlotSeries>();
  try {
    BeginFuzzInput();
    InitWeeksCache();
    InitSharedFileList();
    ShowReports(CreateWeeksCacheIfNew());
    ShowReports(LoadWeeksCache());
    WriteFuzzFile(std::string(kFuzzDataDirectory) + "INDEX.SH3", data, size);
    OpenMood(*mood, "INDEX.SH3");
    const int period = size > 0 ? 1 + data[0] % 200 : 20;
    if (LoadRelativeSeries(period, "CHART.SH3", "INDEX.SH3", *relative) &&
        LoadAdjustedShare(*share, *series, "INDEX.SH3", ShareLoadReport::Quiet).Loaded) {
      for (int i = series->FirstSlot; i <= series->LastSlot && i <= kMaxSlots; ++i)
        MoodAllowsBuy(*mood, *share, *series, i);
      AlignRelativeSeries(*relative, *series, *line);
    }
  } catch (const FuzzRunEnded&) {
  }
  EndFuzzInput();
  return 0;
}
