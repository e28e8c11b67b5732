#include "entry/week_rollover.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "core/date_prompt.h"
#include "core/error_window.h"
#include "core/notices.h"
#include "platform/console.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "ui/key_reader.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

constexpr std::uint8_t kPriceFullAttr = 207;  // 0xCF
constexpr int kProcessingColumn = 50;
constexpr int kProcessingRow = 24;
constexpr int kNameWidth = 12;
// A cache this many days behind today offers to skip weeks.
constexpr int kSkipAfterDays = 21;

// The base is held both in the cache and in its roster header, so it changes only here to keep the
// two equal.
void SetWeekBase(DayNo base) {
  gWeeksCache.WeekBase = base;
  gWeeksCache.Roster.Header.WeekBase.Set(base);
}

// Every roster entry's days of the cache's week from its share file (an
// import may have brought them before the cache got there), so that the grid
// shows them and a blank day is one the user cleared. A share that cannot be
// read (reported) keeps a blank week. The day events and the TimeSaver state
// stay, and so does the last price unless the week brings a later one.
void FillWeekFromShareFiles(ShareData& share) {
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
    RosterEntry& e = gWeeksCache.Entry(i);
    const std::string name = e.Name.Str();
    if (!ShareFileName(name)) continue;
    ShowReport(LoadShare(share, name));
    if (share.LastIoResult != 0) continue;
    const Price last = e.LastPrice.Get();
    FillEntryFromShare(share, i);
    if (std::none_of(std::begin(e.DayPrice), std::end(e.DayPrice),
                     [](const LeU16& price) { return price.Get() > kClosedPrice; }))
      e.LastPrice.Set(last);
  }
}

}  // namespace

bool CommitWeek(int entry, ShareData& share, int* written) {
  const WeekCommit commit = CommitShareWeek(entry, share);
  if (written != nullptr && commit.Written) ++*written;
  ShowReports(commit.Shown);
  const CommitOutcome outcome = commit.Outcome;
  if (outcome == CommitOutcome::Full)
    CentredNoticeUntilKey(25, "Price file full. Use Historic Edit to delete old prices",
                          kPriceFullAttr);
  return outcome == CommitOutcome::Committed;
}

bool AdvanceWeek(const EntryColourSet& colours, int* written) {
  gWeeksCache.EventCount = 1;
  auto share = std::make_unique<ShareData>();
  bool allCommitted = true;
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
    std::string name = PrintableName(gWeeksCache.Entry(i).Name.Str());
    name.resize(kNameWidth, ' ');
    WriteAt(kProcessingColumn, kProcessingRow, " Processing  " + name, colours.Instructions);
    // A share that cannot take its week (reported) does not stop the others.
    if (!CommitWeek(i, *share, written)) {
      allCommitted = false;
      continue;
    }
    ShowReport(LinkWeekEvents(*share, i));
  }
  if (!allCommitted) {
    // The week stays open: the roster as the file holds it, every entry with
    // its week again (those committed hold the same prices as their files).
    ShowReports(ReloadWeeksCache());
    return false;
  }
  SetWeekBase(static_cast<DayNo>(gWeeksCache.WeekBase + 7));
  FillWeekFromShareFiles(*share);
  ShowReports(SaveWeeksCache().Shown);
  return true;
}

DayNo SkipWeeksQuestion(const EntryColourSet& colours) {
  const DayNo base = gWeeksCache.WeekBase;
  if (base + kSkipAfterDays >= Today()) return base;
  const platform::ConsoleState savedConsole = platform::gConsole;
  const std::uint8_t normal = colours.NormalText;
  DoubleBox(4, 9, 77, 17, normal);
  platform::Window(5, 10, 76, 16);
  platform::ClrScr(normal);
  platform::Write(
      " This option normally advances a single week.  However, the data in the  cache file is "
      "over 3 weeks old and it is unlikely that you possess all  of the information to fully "
      "update the share price files.",
      normal);
  platform::WriteLn({}, normal);
  platform::WriteLn({}, normal);
  platform::Write(
      " It is therefore suggested that you  skip  the weeks for which you have  no data (missing "
      "data can be entered using the Historic Edit option)",
      normal);
  platform::gConsole = savedConsole;
  const DatePromptColours prompt{colours.Prompts, colours.Instructions, colours.Prompts};
  const DayNo day = AskDateInRange(" Skip to week containing the date  ", 19, 23, prompt, base,
                                   Today(), base, KeyClassSet::Of({kcEnter, kcEsc, kcIns}));
  return WeekBaseOf(day);
}

void StartNextWeek(PriceEntryState& state) {
  state.RedrawAll = true;
  if (state.Modified) {
    // A failed save (reported) rolls nothing over: the typed prices stay in
    // memory, unsaved, and a roll-over that stopped would read them back lost.
    const CacheSave saved = SaveWeeksCache();
    ShowReports(saved.Shown);
    if (!saved) return;
    state.Modified = false;
  }
  int written = 0;
  if (AdvanceWeek(state.Colours.EntryColours, &written)) {
    const DayNo next = SkipWeeksQuestion(state.Colours.EntryColours);
    state.DayColumns = std::clamp(Today() - next, 0, 5);
    state.CursorDay = 1;
    state.Modified = next != gWeeksCache.WeekBase;
    if (state.Modified) {
      SetWeekBase(next);
      auto share = std::make_unique<ShareData>();
      FillWeekFromShareFiles(*share);
    }
    state.Message = " " + std::to_string(written) +
                    (written == 1 ? " share file" : " share files") + " written; the week of " +
                    DateText(static_cast<DayNo>(next + 1)) + " begins ";
  }
}
