/*
 * Runs the price entry screen as a loop of passes: each redraws what the state's flags ask for,
 * reads one cell edit, stores the value, then turns the key that ended it into a cursor move, the
 * options menu or help. PriceEntryState carries the cursor, the scroll position and the redraw
 * flags from pass to pass, and the menu's actions work on that same state. Typed prices go
 * straight into the global weeks cache in memory, with Modified marking them as unsaved until the
 * cache is saved or reloaded. The cache has to be loaded before the state is set up, because the
 * number of day columns comes from its week base.
 */
#include "entry/update_prices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/error_window.h"
#include "core/notices.h"
#include "entry/events_editor.h"
#include "entry/history_editor.h"
#include "entry/price_grid.h"
#include "entry/roster_ops.h"
#include "entry/week_rollover.h"
#include "platform/machine.h"
#include "store/events.h"
#include "store/timesaver_state.h"
#include "store/weeks_cache.h"
#include "ui/fields.h"
#include "ui/file_list.h"
#include "ui/key_help.h"
#include "ui/key_reader.h"
#include "ui/popup_menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

// Rows 6 .. 23 hold the roster, the day columns start at column 15, eight
// apart; the name stands at column 1.
constexpr GridLayout kGrid{6, 18, 15, 8};
// The name takes columns 1 to 13, so column 14 stays free before the first day column.
constexpr int kNameWidth = 13;
constexpr int kEventWidth = 18;
constexpr int kScrollMargin = 2;
constexpr int kPageStep = 17;
// The place of "Start Next Week" in kOptionItems, counted from 1; it has to follow when items are
// added before it or moved.
constexpr int kStartNextWeekItem = 10;
constexpr const char* kEndListName = "* End List *";
// The line between the grid and the instructions carries the screen's messages.
constexpr int kMessageRow = 24;

const EntryColourSet& Colours(const PriceEntryState& state) { return state.Colours.EntryColours; }
std::uint8_t Background(const PriceEntryState& state) { return Colours(state).UnusedAreas; }

RosterEntry& EntryAt(int row) { return gWeeksCache.Entry(row); }
int ShareCount() { return gWeeksCache.ShareCount; }
// Days count from 1 here and from 0 in the entry's array. A result of 0 is a blank cell, 1 is
// Closed.
std::uint16_t CellValue(int row, int day) { return EntryAt(row).DayPrice[day - 1].Get(); }

// The event column follows the last day column shown.
int EventColumn(const PriceEntryState& state) { return 8 * (state.DayColumns + 1) + 7; }

// Clears the whole event field first, so that a shorter text leaves nothing of a longer one
// behind; event 0 stops there and leaves the field empty.
void DrawEvent(const PriceEntryState& state, int row, int event) {
  const int screenRow = kGrid.ScreenRow(row, state.TopRow);
  const int column = EventColumn(state);
  ClearArea(column, screenRow, column + kEventWidth - 1, screenRow, Background(state));
  if (event == 0) return;
  std::string text = EventTextForWeek(gWeeksCache.EventList[static_cast<std::size_t>(event)]);
  if (static_cast<int>(text.size()) > kEventWidth) text.resize(kEventWidth);
  WriteAt(column, screenRow, text, Colours(state).NormalText);
}

void DrawName(const PriceEntryState& state, int row, std::uint8_t attribute) {
  std::string name = EntryAt(row).Name.Str();
  // Padding to the full width also overwrites what the row showed before.
  name.resize(kNameWidth, ' ');
  WriteAt(1, kGrid.ScreenRow(row, state.TopRow), name, attribute);
}

void DrawCell(const PriceEntryState& state, int row, int day) {
  DrawPriceCell(kGrid, row, state.TopRow, day, CellValue(row, day), Colours(state).NormalText);
}

// Draws every row in its resting look: name in normal text, and the event of the last day column.
// The cursor's row gets its highlight and its own event from the pass that follows.
void DrawVisibleRows(PriceEntryState& state) {
  ClearArea(1, kGrid.FirstScreenRow, kScreenColumns, kGrid.FirstScreenRow + kGrid.VisibleRows - 1,
            Background(state));
  const int last = std::min(state.TopRow + kGrid.VisibleRows, ShareCount());
  for (int row = state.TopRow + 1; row <= last; ++row) {
    DrawName(state, row, Colours(state).NormalText);
    for (int day = 1; day <= state.DayColumns; ++day) DrawCell(state, row, day);
    DrawEvent(state, row, RowEvent(state, row, state.DayColumns));
  }
  if (ShareCount() == 0) {
    WriteCentred(kGrid.FirstScreenRow + 2,
                 " The roster is empty: F2, Create Share adds the first share ",
                 Colours(state).Instructions);
  }
  // Nothing drawn for the cursor is left on the screen, so both marks are forgotten; otherwise the
  // next pass would take its row as already highlighted and its event as shown.
  state.EventRow = 0;
  state.ShownRow = 0;
}

void DrawHeading(const PriceEntryState& state) {
  ClearArea(1, 1, kScreenColumns, kScreenRows, Background(state));
  CentredMessageBox(2, "Share Price Entry", Colours(state).TitleText);
  const DayNo base = gWeeksCache.WeekBase;
  // With no day columns the first day's date still stands in the heading.
  for (int day = 1; day <= std::max(state.DayColumns, 1); ++day) {
    WriteAt(kGrid.ScreenColumn(day), 4, DateText(static_cast<DayNo>(base + day)).substr(0, 6),
            Colours(state).TitleText);
  }
  std::uint8_t d = 0, month = 1, yy = 0;
  DayNoToDate(static_cast<DayNo>(base + 1), d, month, yy);
  // The abbreviations lie end to end, three letters each: month 3 starts at offset 6.
  WriteAt(7, 4, std::string(kMonthAbbreviations + 3 * (month - 1), 3), Colours(state).TitleText);
  WriteCentred(kScreenRows, " F2 for options, ESC to quit. ", Colours(state).Instructions);
}

// The state's message on the message line, or the line cleared once a key
// has been read after it.
void ShowMessage(PriceEntryState& state) {
  if (state.Message.empty() && !state.MessageShown) return;
  ClearArea(1, kMessageRow, kScreenColumns, kMessageRow, Background(state));
  state.MessageShown = !state.Message.empty();
  if (state.MessageShown) WriteCentred(kMessageRow, state.Message, Colours(state).Instructions);
  // The text is dropped once drawn while MessageShown stays set, so the next call without a new
  // message clears the line.
  state.Message.clear();
}

// The event of the cursor's day on its row; the row the cursor left shows
// its last day's event again.
void ShowCursorEvent(PriceEntryState& state) {
  const int event = RowEvent(state, state.CursorRow, state.CursorDay);
  if (state.EventRow == state.CursorRow && state.ShownEvent == event) return;
  // Only a row that is still in view is put back, and only when its resting event differs from the
  // one drawn for the cursor.
  if (state.EventRow != 0 && state.EventRow != state.CursorRow &&
      kGrid.Shows(state.EventRow, state.TopRow)) {
    const int rowEvent = RowEvent(state, state.EventRow, state.DayColumns);
    if (rowEvent != state.ShownEvent) DrawEvent(state, state.EventRow, rowEvent);
  }
  // A row the cursor has just entered still shows its last day's event, so an equal one needs no
  // drawing. On the row it was already on, that cannot be assumed: the field holds ShownEvent.
  const bool alreadyShown = state.EventRow != state.CursorRow &&
                            RowEvent(state, state.CursorRow, state.DayColumns) == event;
  if (!alreadyShown) DrawEvent(state, state.CursorRow, event);
  state.EventRow = state.CursorRow;
  state.ShownEvent = event;
}

// Every blank cell of the day, from the first blank row on, becomes Closed
// when the user agrees; a No stops the question for the rest of the visit.
void OfferClosedFill(PriceEntryState& state) {
  // Finds the first blank row of the cursor's day; with none there is nothing to fill and no
  // question is asked.
  int first = 1;
  while (first <= ShareCount() && CellValue(first, state.CursorDay) != 0) ++first;
  if (first > ShareCount()) return;
  if (!AskYesNo(" Set all other blank entries for this day to Closed ?",
                Colours(state).Confirmation)) {
    state.ClosedFill = false;
    return;
  }
  const DayNo day = static_cast<DayNo>(gWeeksCache.WeekBase + state.CursorDay);
  for (int row = first; row <= ShareCount(); ++row) {
    RosterEntry& entry = EntryAt(row);
    // Prices and Closed entries below the first blank row are kept.
    if (entry.DayPrice[state.CursorDay - 1].Get() != 0) continue;
    entry.DayPrice[state.CursorDay - 1].Set(1);
    SetTimeSaverState(entry, tsPriceChanged, day);
    state.Modified = true;
  }
  state.RedrawRows = true;
}

// The typed value into the cursor's cell; false when the user refused an
// implausible jump (the cell keeps its value and the cursor stays).
bool ApplyEntry(PriceEntryState& state, std::uint16_t old, std::uint16_t value,
                std::uint8_t keyClass) {
  // Works in a fixed order: fill in a default, confirm a large move, store, redraw, then offer the
  // Closed fill, which must see this cell already stored as Closed.
  RosterEntry& entry = EntryAt(state.CursorRow);
  const int last = entry.LastPrice.Get();
  // Enter on a blank cell repeats the last price: with 2020 as LastPrice the cell becomes 202.0.
  // Other keys leave it blank, so moving across the grid enters nothing.
  if (value == 0 && old == 0 && keyClass == kcEnter) value = static_cast<std::uint16_t>(last);
  bool accepted = true;
  if (IsLargeMove(last, old, value) &&
      !AskYesNo("Please confirm last entry (" + PriceMoveText(last, value) + ") ",
                Colours(state).Confirmation)) {
    // Going back to the old value makes the store below find no change in the cell.
    value = old;
    accepted = false;
  }
  if (StoreTypedPrice(entry, state.CursorDay, value, state.DayColumns)) state.Modified = true;
  // Drawn from the stored value, which can differ from what was typed after a refusal or a
  // repeated last price.
  DrawCell(state, state.CursorRow, state.CursorDay);
  // Asked when a day becomes Closed, not each time the cursor passes one.
  if (value == 1 && old != 1 && state.ClosedFill) OfferClosedFill(state);
  return accepted;
}

// Moves only the cursor; scrolling and highlighting are left to the next pass. Arrow keys and
// Enter wrap round at the ends of the roster, page steps stop there, and a key class with no case
// leaves the cursor where it is.
void MoveCursor(PriceEntryState& state, std::uint8_t keyClass, const GridCell& clicked) {
  const int count = ShareCount();
  if (count == 0) return;
  int& row = state.CursorRow;
  const int day = state.CursorDay;
  auto blank = [&](int r) { return state.DayColumns == 0 || CellValue(r, day) == 0; };
  switch (keyClass) {
    case kcEnter:
    case kcDown:
      row = StepCursor(row, 1, count, true);
      break;
    case kcUp:
      row = StepCursor(row, -1, count, true);
      break;
    case kcRight:
      // The cursor cannot enter a day that has no column yet.
      if (state.CursorDay < state.DayColumns && state.CursorDay < 5) ++state.CursorDay;
      break;
    case kcLeft:
      if (state.CursorDay > 1) --state.CursorDay;
      break;
    case kcPgDn:
      row = StepCursor(row, kPageStep, count, false);
      break;
    case kcPgUp:
      row = StepCursor(row, -kPageStep, count, false);
      break;
    // Looks at the row above before each step, so it stops on the first blank row under a filled
    // run. With rows 1 to 3 and 7 to 9 filled, Home from row 9 goes up to 7, then through the
    // blanks to 4.
    case kcHome:
      while (row > 1 && !blank(row - 1)) --row;
      while (row > 1 && blank(row - 1)) --row;
      break;
    case kcEnd:
      // Runs through blanks and then through filled rows to the next blank one: with rows 1 to 3
      // filled, End from row 1 stops on 4. The last row is the limit.
      row = SkipToRunEnd(row, 1, count, blank);
      break;
    case kcClick:
      row = clicked.Line;
      state.CursorDay = clicked.Column;
      break;
    default:
      break;
  }
}

// F2's menu over the grid.
void RunOptionsMenu(PriceEntryState& state) {
  const int count = ShareCount();
  // One place more than the roster has, for the end entry, which lets a share be placed after the
  // last one.
  if (gFileList->Capacity() < count + 1) CreateFileList(gFileList, count + 1);
  FileList& list = *gFileList;
  for (int i = 1; i <= count; ++i) list.Entry(i) = {EntryAt(i).Name, 0};
  list.Entry(count + 1).Name = kEndListName;
  list.Entry(count + 1).Mark = 0;
  list.Count = static_cast<std::uint16_t>(count + 1);
  list.Current = static_cast<std::int16_t>(std::max(state.CursorRow, 1));

  ScreenImage saved;
  SaveScreen(saved);
  HideCursor();
  auto menu = std::make_unique<MenuDef>();
  BuildPriceEntryMenu(*menu, state);
  menu->LeaveMenu = false;
  GeneralMenuProc(*menu);
  // An action that asked for a full redraw makes the saved picture out of date, so it is not put
  // back.
  if (!state.RedrawAll) {
    ShowScreen(saved);
    if (state.DayColumns > 0) NormalCursor();
  }
  // The cursor follows the row last chosen in the list. The test uses the present share count, as
  // an action may have changed it, and it keeps the cursor off the end entry.
  if (list.Current >= 1 && list.Current <= ShareCount()) state.CursorRow = list.Current;
  state.RedrawRows = true;
}

// The key that ends a pass of the grid loop: the cell's edit, or on a
// Sunday (no days shown) or with an empty roster one of the keys that act.
// A click on a cell gives kcClick and the cell.
std::uint8_t ReadGridKey(PriceEntryState& state, std::uint16_t& value, GridCell& clicked) {
  if (state.DayColumns > 0 && ShareCount() > 0) {
    return EditPriceCell(kGrid, state.CursorRow, state.TopRow, state.CursorDay, value,
                         Colours(state).Prompts, ShareCount(), state.DayColumns, clicked);
  }
  HideCursor();
  for (;;) {
    std::uint8_t key = 0, keyClass = kcNone;
    bool extended = false;
    ReadKeyClass(key, extended, keyClass);
    if (keyClass == kcF1 || keyClass == kcF2 || keyClass == kcEsc) return keyClass;
    // With an empty roster no other key has a row to act on.
    if (ShareCount() == 0) continue;
    for (std::uint8_t acting : {kcEnter, kcUp, kcDown, kcPgUp, kcPgDn})
      if (keyClass == acting) return keyClass;
    if (keyClass == kcDigit || keyClass == kcChar) {
      state.Message = " The week begins on Monday: prices can be typed from then ";
      // Shown from here because the loop goes on reading keys without going back to GridPass,
      // which shows messages otherwise. It stays until the next pass clears it.
      ShowMessage(state);
    }
  }
}

// One round of the screen: bring the display up to date, read one edit, store it, act on its key.
// The order matters, as a full redraw resets the cursor before the view is worked out, and the
// rows are drawn before the cursor's highlight and event go over them.
void GridPass(PriceEntryState& state) {
  if (state.RedrawAll) {
    state.RedrawAll = false;
    DrawHeading(state);
    state.CursorRow = 1;
    state.TopRow = 0;
    state.RedrawRows = true;
  }
  const int top =
      KeepInView(state.TopRow, state.CursorRow, ShareCount(), kGrid.VisibleRows, kScrollMargin);
  if (top != state.TopRow || state.RedrawRows) {
    state.TopRow = top;
    DrawVisibleRows(state);
    state.RedrawRows = false;
  }
  if (ShareCount() > 0) {
    ShowCursorEvent(state);
    if (state.CursorRow != state.ShownRow) {
      DrawName(state, state.CursorRow, Colours(state).HighlightedText);
      state.ShownRow = state.CursorRow;
    }
  }

  ShowMessage(state);

  // Without a cell under the cursor the value is 0 and is never stored, as ApplyEntry below is
  // called under the same condition.
  const std::uint16_t old = ShareCount() > 0 && state.DayColumns > 0
                                ? CellValue(state.CursorRow, state.CursorDay)
                                : std::uint16_t{0};
  std::uint16_t value = old;
  GridCell clicked;
  std::uint8_t keyClass = ReadGridKey(state, value, clicked);
  // Handled before ApplyEntry, so Esc never stores a value or asks about a large move.
  if (keyClass == kcEsc) {
    // Continue keeps the grid as it was; the field left the value alone.
    QuitNoSave(state);
    return;
  }
  // The value is stored whatever key ended the edit, so F2 opens its menu on a grid that already
  // holds it. After a refusal the key becomes kcChar, which neither opens a menu nor moves the
  // cursor, and the same cell is edited again.
  if (state.DayColumns > 0 && ShareCount() > 0 && !ApplyEntry(state, old, value, keyClass))
    keyClass = kcChar;
  const int rowBefore = state.ShownRow;
  if (keyClass == kcF2) {
    RunOptionsMenu(state);
  } else if (keyClass == kcF1) {
    ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::PriceGrid), Colours(state).Prompts);
    if (state.DayColumns > 0 && ShareCount() > 0) NormalCursor();
  } else {
    MoveCursor(state, keyClass, clicked);
  }
  // The row left behind loses its highlight here, unless a pending redraw will draw all the rows
  // anyway.
  if (state.CursorRow != rowBefore && rowBefore != 0 && !state.RedrawRows && !state.RedrawAll)
    DrawName(state, rowBefore, Colours(state).NormalText);
}

// The options menu's actions: each closes the menu after it.
PriceEntryState& StateOf(MenuDef& menu) {
  // Fetching the state also sets the flag that closes the menu, so an action that calls this needs
  // no step of its own for it.
  menu.LeaveMenu = true;
  return menu.ContextAs<PriceEntryState>();
}

void SaveAndLeaveAction(MenuDef& menu) { SavePricesAndLeave(StateOf(menu)); }
void QuitAction(MenuDef& menu) { QuitNoSave(StateOf(menu)); }
// Makes a menu action out of a function that takes the state. The function is a template argument,
// so each one gets its own plain function that fits the option table.
template <void (*Run)(PriceEntryState&)>
void StateAction(MenuDef& menu) {
  Run(StateOf(menu));
}

// The events editor on a share the user picks; saved events make TimeSaver
// scan the share afresh.
void AdjustmentsAction(MenuDef& menu) {
  PriceEntryState& state = StateOf(menu);
  const int row = PickRosterEntry("Adjust", state.Colours);
  // Esc and the end entry name no share, so nothing is edited.
  if (row < 1 || row > ShareCount()) return;
  if (EditEvents(row, EntryAt(row), state.Colours)) {
    SetTimeSaverState(EntryAt(row), tsRescan, 0);
    state.Modified = true;
  }
}

// The historic editor on a share the user picks, after the question about
// unsaved prices; a save writes the weeks cache too.
void HistoricEditAction(MenuDef& menu) {
  PriceEntryState& state = StateOf(menu);
  FileList& list = *gFileList;
  list.Title = " Position to share to Edit, ENTER to select, ESC to quit ";
  list.StatusPrefix = " Edit Historical data in ";
  const int row = PickRosterEntry("", state.Colours);
  if (row < 1 || row > ShareCount()) return;
  QuitNoSave(state);
  // QuitNoSave is called for its question about unsaved prices, but it also asks to leave the
  // screen when nothing is unsaved or the answer is Yes or No. Clearing the request keeps the grid
  // running after the editor.
  state.QuitRequested = false;
  if (EditHistory(row, EntryAt(row), state.Colours)) {
    SetTimeSaverState(EntryAt(row), tsRescan, 0);
    ShowReports(SaveWeeksCache().Shown);
    state.Modified = false;
  }
}

struct OptionItem {
  const char* Text;
  MenuAction Action;
};

// The table's order is the menu's order, with items numbered from 1.
const OptionItem kOptionItems[] = {
    {"Exit with Save", SaveAndLeaveAction},       {"Adjustments", AdjustmentsAction},
    {"Create Share", StateAction<CreateShare>},   {"Drop a Share", StateAction<DropShare>},
    {"Historic Edit", HistoricEditAction},        {"Import ASCII", StateAction<ImportAscii>},
    {"Move a Share", StateAction<MoveShare>},     {"Quit (no save)", QuitAction},
    {"Rename a Share", StateAction<RenameShare>}, {"Start Next Week", StateAction<StartNextWeek>},
};

// While the week runs, the roll-over waits until every share has its
// Friday entry (a price or Closed).
bool StartNextWeekAllowed() {
  // The week base is the day before Monday, so base + 7 is the Sunday after the week. From then on
  // missing Friday entries no longer hold the roll-over back.
  if (Today() >= gWeeksCache.WeekBase + 7) return true;
  // Index 4 is Friday. An empty roster has nothing to wait for and passes.
  for (int i = 1; i <= ShareCount(); ++i)
    if (EntryAt(i).DayPrice[4].Get() == 0) return false;
  return true;
}

}  // namespace

// The event number to show for a row and day. On the last day column the search looks ahead to
// announce a coming event: with two columns and events 0, 0, 0, 7, 7, day 2 skips day 3 as equal
// and returns 7 from day 4.
int RowEvent(const PriceEntryState& state, int row, int day) {
  const RosterEntry& entry = gWeeksCache.Entry(row);
  if (day < 1) day = 1;
  int shown = day;
  if (day == state.DayColumns && day < 5) {
    // If no later day differs, Friday's event equals the day's own, so this start value gives the
    // same answer.
    shown = 5;
    for (int later = day + 1; later <= 5; ++later) {
      if (entry.DayEvent[later - 1].Get() != entry.DayEvent[day - 1].Get()) {
        shown = later;
        break;
      }
    }
  }
  return entry.DayEvent[shown - 1].Get();
}

// Large means more than a tenth of the last price, and more than 2.0p for low prices. From 2020
// the limit is 202, so 2222 passes and 2223 is questioned. Blank, Closed and unchanged values are
// not questioned, nor is a share without a last price.
bool IsLargeMove(int last, int old, int value) {
  return value > kClosedPrice && last > 0 && value != old &&
         std::abs(value - last) > std::max(last / 10, 20);
}

bool StoreTypedPrice(RosterEntry& entry, int day, std::uint16_t value, int dayColumns) {
  const bool changed = entry.DayPrice[day - 1].Get() != value;
  if (changed)
    SetTimeSaverState(entry, tsPriceChanged, static_cast<DayNo>(gWeeksCache.WeekBase + day));
  entry.DayPrice[day - 1].Set(value);
  if (value > kClosedPrice) {
    bool laterPrice = false;
    // LastPrice belongs to the latest priced day: correcting Monday when Wednesday already has a
    // price leaves it alone. Closed on a later day does not count as a price.
    for (int d = day + 1; d <= dayColumns; ++d)
      laterPrice = laterPrice || entry.DayPrice[d - 1].Get() > kClosedPrice;
    if (!laterPrice) entry.LastPrice.Set(value);
  }
  return changed;
}

// From 2020 to 2323 the change is 303000, which gives 150 tenths and the text "+15.0% on 202.0p".
// The last price must not be 0, as it is the divisor; ApplyEntry gets here only after IsLargeMove
// has found it above 0.
std::string PriceMoveText(int last, int value) {
  const long long change = 1000LL * (value - last);
  // Tenths of a percent, rounded half away from zero.
  const long long tenths = (change + (change < 0 ? -last / 2 : last / 2)) / last;
  // The digits are taken from the absolute value, since the remainder of a negative number would
  // carry its own sign into the text.
  const long long size = tenths < 0 ? -tenths : tenths;
  auto oneDecimal = [](long long n) {
    return std::to_string(n / 10) + "." + std::to_string(n % 10);
  };
  return std::string(tenths < 0 ? "-" : "+") + oneDecimal(size) + "% on " + oneDecimal(last) + "p";
}

int PickRosterEntry(const std::string& verb, const TextColourState& colours) {
  FileList& list = *gFileList;
  // An empty verb means the caller has already set the list's title and status, which are then
  // left as they are.
  if (!verb.empty()) {
    list.StatusPrefix = " " + verb + " ";
    list.Title = " Position to share to " + verb + ", ENTER to select, ESC to quit ";
  }
  ClearArea(1, 1, kScreenColumns, kScreenRows, colours.EntryColours.UnusedAreas);
  return RunFileList(list, colours.FileListColours);
}

void SavePricesAndLeave(PriceEntryState& state) {
  if (state.Modified) ShowReports(SaveWeeksCache().Shown);
  state.Modified = false;
  state.QuitRequested = true;
}

void QuitNoSave(PriceEntryState& state) {
  if (state.Modified) {
    switch (AskAbandon(Colours(state).Confirmation)) {
      case AbandonAnswer::Continue:
        // Returns with Modified and QuitRequested untouched, so the screen carries on with the
        // unsaved prices.
        return;
      case AbandonAnswer::No:
        SavePricesAndLeave(state);
        return;
      case AbandonAnswer::Yes:
        // The typed prices are already in the global cache, so giving them up takes a reload and
        // not just a cleared flag.
        ShowReports(ReloadWeeksCache());
        state.Modified = false;
        break;
    }
  }
  state.QuitRequested = true;
}

void BuildPriceEntryMenu(MenuDef& menu, PriceEntryState& state) {
  InitMenu(menu, 60, 5, 15, state.Colours.PopUpColours);
  menu.Context = &state;
  int i = 0;
  for (const OptionItem& item : kOptionItems) SetPopUpItem(menu, ++i, item.Text, item.Action);
  menu.ItemCount = static_cast<std::uint8_t>(i);
  menu.Current = 1;
  // Bottom is derived from the item count, one row for each item, so it follows the table when
  // items are added.
  menu.Bottom = static_cast<std::uint8_t>(menu.Top + menu.ItemCount - 1);
  // Worked out each time the menu is built, so the item opens up once the last Friday entry has
  // been typed.
  menu.Item(kStartNextWeekItem).Disabled = !StartNextWeekAllowed();
}

void UpdatePrices(const TextColourState& colours) {
  ShowReports(LoadWeeksCache());
  PriceEntryState state;
  state.Colours = colours;
  // The days of the week reached so far: Sunday gives 0, Wednesday 3, and Friday or any later day
  // 5.
  state.DayColumns = std::clamp(Today() - gWeeksCache.WeekBase, 0, 5);
  // The cursor starts on the latest day, and on 1 when no day is shown, so that it remains a valid
  // index into the day arrays.
  state.CursorDay = std::max(state.DayColumns, 1);
  state.ClosedFill = true;
  state.RedrawAll = true;
  // Declared after the state its function refers to, so it is destroyed first and never outlives
  // that state.
  const platform::UnsavedChangesScope unsaved([&state] { return state.Modified; });
  while (!state.QuitRequested) GridPass(state);
  ClearArea(1, 1, kScreenColumns, kScreenRows, Background(state));
  HideCursor();
}
