#include "select/share_list.h"

#include "core/profile.h"
#include "store/weeks_cache.h"
#include "ui/file_list.h"
#include "ui/key_reader.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

constexpr int kNoticeRow = 12;

// The days of the series' period that hold a price.
int PricedDays(const PriceSeries& series) {
  int days = 0;
  for (int slot = series.FirstSlot; slot <= series.LastSlot; ++slot)
    if (series.SlotPrice[slot] > kClosedPrice) ++days;
  return days;
}

// A share without a period to chart: the user is told and goes back to the
// list.
bool HasDateRange(const std::string& name, const PriceSeries& series,
                  const DateRangeColourSet& colours) {
  const std::string what = WhyNoDateRange(series);
  if (what.empty()) return true;
  CentredMessageBox(kNoticeRow, name + what + ": nothing to chart.  Press any key",
                    colours.ErrorText);
  WaitForKey();
  return false;
}

}  // namespace

std::string WhyNoDateRange(const PriceSeries& series) {
  if (series.FirstSlot < series.LastSlot) return {};
  return PricedDays(series) == 0 ? " has no prices yet" : " has one day's price only";
}

void BuildShareList(const std::string& mask) {
  ShowReports(LoadWeeksCache());
  LoadFileList(gProfile.LiveDataDirectory.View(), mask, gProfile.LiveWeeksFileName.View(), 0);
  FileList& list = *gFileList;
  if (list.Capacity() == 0) return;
  if (list.Count < list.Capacity()) ++list.Count;
  FileListEntry& exit = list.Entry(list.Count);
  exit.Name = kShareListExit;
  exit.Mark = 0;
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
    const RosterEntry& share = gWeeksCache.Entry(i);
    int index = 0;
    if (!FindInFileList(share.Name.View(), index)) continue;
    FileListEntry& entry = list.Entry(index);
    entry.Name = share.Name.View();
    entry.Mark = share.SignalRef.Get() < 0 ? 2 : 1;
  }
}

int ChooseShareAndDates(ShareData& share, PriceSeries& series, const DefaultDates& defaults,
                        const TextColourState& colours) {
  FileList& list = *gFileList;
  // What lies behind the list; an error window or the dialog drawn over it
  // goes before the list is offered again.
  ScreenImage background;
  SaveScreen(background);
  for (;;) {
    ShowScreen(background);
    const int index = RunFileList(list, colours.FileListColours);
    if (index <= 0 || index >= list.Count) return 0;
    const std::string name = list.Entry(index).Name.Str();
    HideCursor();
    ShowReports(OpenShareWithWeek(share, name));
    // A file that cannot be read has been reported just now.
    if (share.LastIoResult != 0) continue;
    ShowReport(ExpandSeries(share, series));
    if (!HasDateRange(name, series, colours.DateRangeColours)) continue;
    if (DateRangeDialog(name, series, defaults, colours.DateRangeColours)) return index;
  }
}
