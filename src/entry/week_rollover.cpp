#include "entry/week_rollover.h"

#include <algorithm>
#include <cstdint>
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

const EntryColourSet& Colours() { return gTextColours.EntryColours; }

void SetWeekBase(DayNo base) {
  gWeeksCache.WeekBase = base;
  gWeeksCache.Roster.Header.WeekBase.Set(base);
}

}  // namespace

bool CommitWeek(int entry, ShareData& share) {
  const WeekCommit commit = CommitShareWeek(entry, share);
  ShowReports(commit.Shown);
  const CommitOutcome outcome = commit.Outcome;
  if (outcome == CommitOutcome::Full)
    CentredNoticeUntilKey(25, "Price file full. Use Historic Edit to delete old prices",
                          kPriceFullAttr);
  return outcome == CommitOutcome::Committed;
}

bool AdvanceWeek() {
  gWeeksCache.EventCount = 1;
  auto share = std::make_unique<ShareData>();
  bool allCommitted = true;
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
    std::string name = PrintableName(gWeeksCache.Entry(i).Name.Str());
    name.resize(kNameWidth, ' ');
    WriteAt(kProcessingColumn, kProcessingRow, " Processing  " + name, Colours().Instructions);
    // A share that cannot take its week (reported) does not stop the others.
    if (!CommitWeek(i, *share)) {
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
  ShowReports(SaveWeeksCache().Shown);
  return true;
}

DayNo SkipWeeksQuestion() {
  const DayNo base = gWeeksCache.WeekBase;
  if (base + kSkipAfterDays >= Today()) return base;
  const platform::ConsoleState savedConsole = platform::gConsole;
  DoubleBox(4, 9, 77, 17, Colours().NormalText);
  platform::Window(5, 10, 76, 16);
  platform::gConsole.TextAttr = Colours().NormalText;
  platform::ClrScr();
  platform::Write(
      " This option normally advances a single week.  However, the data in the  cache file is "
      "over 3 weeks old and it is unlikely that you possess all  of the information to fully "
      "update the share price files.");
  platform::WriteLn();
  platform::WriteLn();
  platform::Write(
      " It is therefore suggested that you  skip  the weeks for which you have  no data (missing "
      "data can be entered using the Historic Edit option)");
  platform::gConsole = savedConsole;
  const DatePromptColours colours{Colours().Prompts, Colours().Instructions, Colours().Prompts};
  const DayNo day = AskDateInRange(" Skip to week containing the date  ", 19, 23, colours, base,
                                   Today(), base, KeyClassSet::Of({kcEnter, kcEsc, kcIns}));
  return WeekBaseOf(day);
}

void StartNextWeek(PriceEntryState& state) {
  if (state.Modified) {
    ShowReports(SaveWeeksCache().Shown);
    state.Modified = false;
  }
  if (AdvanceWeek()) {
    const DayNo next = SkipWeeksQuestion();
    state.DayColumns = std::clamp(Today() - next, 0, 5);
    state.CursorDay = 1;
    state.Modified = next != gWeeksCache.WeekBase;
    SetWeekBase(next);
  }
  state.RedrawAll = true;
}
