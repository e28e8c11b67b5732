/*
 * Runs a loop of choosing a share from the list, charting it and returning to the list, until the
 * choice comes back as 0. The loop, the list's key hook and the options menu's actions share one
 * AnalyseState, passed along as a callback context. Menu actions change the global active profile
 * or the state's dates, and the next pass picks the changes up. After each choice the marks that
 * changed go to the weeks cache, and on leaving, the profile found on entry is put back.
 */
#include "analyse/analyse_screen.h"

#include <memory>
#include <string>

#include "analyse/plot_options_editor.h"
#include "chart/chart.h"
#include "chart/chart_graphics.h"
#include "core/error_window.h"
#include "core/profile.h"
#include "select/date_range.h"
#include "select/share_list.h"
#include "store/events.h"
#include "store/timesaver_state.h"
#include "store/weeks_cache.h"
#include "ui/key_help.h"
#include "ui/key_reader.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

constexpr const char* kListTitle =
    "Position to share to Plot, ENTER to select, F2 Options, ESC to quit";
constexpr const char* kListStatus = " Plot share ";
constexpr const char* kTemporaryTitle = " Any changes made are TEMPORARY ";
constexpr std::uint8_t kWhiteOnBlack = 0x0F;

// What the Analyse screen keeps while it is open, handed to the list's hook
// and to the options menu's actions.
struct AnalyseState {
  // Filled before the first list is shown and replaced by the menu's "Default Date Range"; every
  // later choice of a share is handed these dates.
  DefaultDates Dates;
  const TextColourState& Colours;
};

// The list ends at its next key as though Esc had been pressed.
void PushBackEsc() {
  gKeyReader.LastKey = 27;
  gKeyReader.LastExtended = false;
  gKeyReader.LastClass = kcEsc;
  UnreadKey();
}

// Closes the menu only; the Esc left unread is then what ends the list behind it.
void ExitToMainMenu(MenuDef& menu) {
  PushBackEsc();
  menu.LeaveMenu = true;
}

// Only the plot lines are stored back, into the active profile; SavedProfile stays untouched, so
// "Restore Plot Options" can still return to it.
void AdjustPlotOptions(MenuDef& menu) {
  CustomProfile& active = gProfile.ActiveProfile;
  const PopUpColourSet& colours = menu.ContextAs<AnalyseState>().Colours.PopUpColours;
  StorePlotLines(EditPlotOptions(PlotOptionsOf(active), kTemporaryTitle, colours), active);
  menu.LeaveMenu = true;
}

// Copies the whole saved profile over the active one, not just its plot lines.
void RestorePlotOptions(MenuDef& menu) {
  gProfile.ActiveProfile = gProfile.SavedProfile;
  menu.LeaveMenu = true;
}

void DefaultDateRange(MenuDef& menu) {
  AnalyseState& state = menu.ContextAs<AnalyseState>();
  SetDefaultDates(state.Dates, true, state.Colours.DateRangeColours);
  menu.LeaveMenu = true;
}

// The mark of entry i lands at index i - 1, the offset WriteBackMarks relies on.
std::vector<std::uint8_t> MarksOf(const FileList& list) {
  std::vector<std::uint8_t> marks;
  for (int i = 1; i <= list.Count; ++i) marks.push_back(list.Entry(i).Mark);
  return marks;
}

}  // namespace

void AnalyseOptionsMenu(FileList&, const CallbackContext& context) {
  // The key that leaves the page is used up, F2 as well.
  if (gKeyReader.LastClass == kcF1) {
    ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::AnalyseShareList),
                context.As<AnalyseState>().Colours.PopUpColours.NormalText);
    return;
  }
  if (gKeyReader.LastClass != kcF2) return;
  ScreenImage saved;
  SaveScreen(saved);
  auto menu = std::make_unique<MenuDef>();
  MenuDef& m = *menu;
  InitMenu(m, 50, 6, 22, context.As<AnalyseState>().Colours.PopUpColours);
  // The actions fetch the AnalyseState through the menu, so the context must be set before
  // GeneralMenuProc runs.
  m.Context = context;
  SetPopUpItem(m, 1, "Exit to Main Menu", ExitToMainMenu);
  SetPopUpItem(m, 2, "Adjust Plot Options", AdjustPlotOptions);
  SetPopUpItem(m, 3, "Restore Plot Options", RestorePlotOptions);
  SetPopUpItem(m, 4, "Default Date Range", DefaultDateRange);
  m.ItemCount = 4;
  m.Current = 1;
  // Four items end at Top + 3. The box below reaches Top + 6, three rows past that, so another
  // item needs both changed.
  m.Bottom = static_cast<std::uint8_t>(m.Top + m.ItemCount - 1);
  // The box around the menu hides the list behind it.
  const int x1 = m.Left - 4, y1 = m.Top - 3, x2 = m.Right + 4, y2 = m.Top + 6;
  ClearArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, m.NormalColour);
  DoubleBox(x1, y1, x2, y2, m.FrameColour);
  HideCursor();
  GeneralMenuProc(m);
  m.LeaveMenu = false;
  ShowScreen(saved);
}

// Entries past the end of marksBefore count as unchanged. With marks 0, 1, 0 before and 0, 1, 1
// now, only entry 3 is written.
void WriteBackMarks(const FileList& list, const std::vector<std::uint8_t>& marksBefore) {
  auto changed = [&](int i) {
    return static_cast<std::size_t>(i) <= marksBefore.size() &&
           list.Entry(i).Mark != marksBefore[static_cast<std::size_t>(i - 1)];
  };
  bool anyChanged = false;
  for (int i = 1; i <= list.Count; ++i) anyChanged = anyChanged || changed(i);
  if (!anyChanged) return;
  // Reloading must precede the changes, which are made in the loaded roster that is then saved.
  ShowReports(ReloadWeeksCache());
  for (int i = 1; i <= list.Count; ++i) {
    if (!changed(i)) continue;
    const FileListEntry& entry = list.Entry(i);
    for (int r = 1; r <= gWeeksCache.ShareCount; ++r) {
      RosterEntry& share = gWeeksCache.Entry(r);
      // Names match regardless of case; a share that is not on the roster is passed over, and its
      // mark is not stored.
      if (!SameTextNoCase(share.Name.View(), entry.Name.View())) continue;
      SetTimeSaverState(share, entry.Mark, Today());
      break;
    }
  }
  ShowReports(SaveWeeksCache().Shown);
}

void AnalyseScreen(Session& session) {
  const auto profileOnEntry = std::make_unique<CustomProfile>(gProfile.ActiveProfile);
  WriteAt(3, 5, "Determining files to analyse...", session.TextColours.MainMenuColours.UnusedAreas);
  AnalyseState state{{}, session.TextColours};
  SetDefaultDates(state.Dates, false, session.TextColours.DateRangeColours);

  FileList& list = *gFileList;
  list.Title = kListTitle;
  list.StatusPrefix = kListStatus;
  list.Current = 1;
  BuildShareList(gProfile.ActiveProfile.AnalyseFileList.Str());

  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  for (;;) {
    // Taken afresh on each pass, so only marks changed during this showing of the list are written
    // back.
    const std::vector<std::uint8_t> marks = MarksOf(list);
    ClearArea(1, 1, kScreenColumns, kScreenRows, kWhiteOnBlack);
    list.KeyHook = AnalyseOptionsMenu;
    list.HookContext = &state;
    const int index = ChooseShareAndDates(*share, *series, state.Dates, session.TextColours);
    // The list is global and outlives the local state, so hook and context are cleared as soon as
    // the choice is made.
    list.KeyHook = nullptr;
    list.HookContext = {};
    // Done before the test for 0, so marks changed just before leaving are kept too.
    WriteBackMarks(list, marks);
    if (index == 0) break;
    // The chosen range is charted from the adjusted prices.
    AdjustSeries(*share, *series);
    RunChart(session, list.Entry(index).Name.Str(), *share, *series);
  }
  // Graphics stay initialised between the charts of one visit.
  if (session.ChartGraphics.GraphicsStarted) LeaveChartGraphics(session.ChartGraphics);
  gProfile.ActiveProfile = *profileOnEntry;
}
