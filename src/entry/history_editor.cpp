#include "entry/history_editor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/date_prompt.h"
#include "core/error_window.h"
#include "entry/price_grid.h"
#include "platform/machine.h"
#include "store/share_file.h"
#include "ui/fields.h"
#include "ui/key_help.h"
#include "ui/key_reader.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"
#include "values/calendar.h"

namespace {

// The last editable slot: the Friday before the current week, 313 weeks
// after the grid's first Monday.
constexpr int kEditEnd = 1565;
// Twenty weeks of five slots. GridTop and the paging keys count in slots, so GridTop has to stay a
// multiple of five for each row to begin on a Monday.
constexpr int kVisibleSlots = 100;
constexpr int kDaysPerRow = 5;
// Rows 5 .. 24 hold 20 weeks; the days stand at columns 15, 23, .. 47 and
// each row's Monday date at column 1.
constexpr GridLayout kGrid{5, kVisibleSlots / kDaysPerRow, 15, 8};

struct HistoryState {
  std::unique_ptr<ShareData> Share;
  std::unique_ptr<PriceSeries> Series;
  std::string Name;
  int GridTop = 0;
  int ShownTop = -1;  // the GridTop the screen shows
  int GridTopMax = 0;
  int Cursor = kEditEnd;
  bool Done = false;
  bool SaveWanted = false;
  // Records of the file before the six years, lost by a save, and the
  // weeks they fall in.
  int LostRecords = 0;
  int LostWeeks = 0;
  const TextColourState* Colours = nullptr;  // the caller's, for the whole edit

  PriceSeries& S() { return *Series; }
  int LastSlot() const { return Series->LastSlot; }
  // SlotAdjusted serves here as the copy of the prices as loaded, so a value that is typed and
  // then typed back counts as no change.
  bool Changed() const {
    return std::memcmp(Series->SlotPrice, Series->SlotAdjusted, sizeof Series->SlotPrice) != 0;
  }
  bool Blank(int slot) const { return Series->SlotPrice[slot] == 0; }
};

const HistoricColourSet& Colours(const HistoryState& state) {
  return state.Colours->HistoricColours;
}

int LineOf(int slot) { return (slot - 1) / kDaysPerRow + 1; }
int ColumnOf(int slot) { return (slot - 1) % kDaysPerRow + 1; }

void DrawCell(HistoryState& state, int slot) {
  const Price value = slot > state.LastSlot() ? Price{0} : state.S().SlotPrice[slot];
  const std::uint8_t attribute = slot > kEditEnd ? Colours(state).Fixed : Colours(state).NormalText;
  DrawPriceCell(kGrid, LineOf(slot), state.GridTop / kDaysPerRow, ColumnOf(slot), value, attribute);
}

void DrawGrid(HistoryState& state) {
  state.ShownTop = state.GridTop;
  const int top = state.GridTop / kDaysPerRow;
  for (int line = top + 1; line <= top + kGrid.VisibleRows; ++line) {
    const int monday = (line - 1) * kDaysPerRow + 1;
    const int row = kGrid.ScreenRow(line, top);
    if (monday > kMaxSlots) {
      ClearArea(1, row, kScreenColumns, row, Colours(state).Background);
      continue;
    }
    WriteAt(1, row, DateText(state.S().SlotDay[monday]).substr(4), Colours(state).TitleText);
    for (int slot = monday; slot < monday + kDaysPerRow; ++slot) DrawCell(state, slot);
  }
}

void DrawHeading(const HistoryState& state) {
  ClearArea(1, 1, kScreenColumns, kScreenRows, Colours(state).Background);
  CentredMessageBox(2, "Editing share " + state.Name + " ", Colours(state).TitleText);
  const std::string days = " Mon  Tue  Wed  Thu  Fri  ";
  for (int d = 1; d <= kDaysPerRow; ++d)
    WriteAt(kGrid.ScreenColumn(d), 4, days.substr(static_cast<std::size_t>(5 * (d - 1)), 6),
            Colours(state).TitleText);
  WriteCentred(kScreenRows, " F2 for options, ESC to quit. ", Colours(state).Instructions);
}

// The grid placed around the cursor after a jump.
int CentredTop(const HistoryState& state) {
  // Slot 1000 gives a top of 950 and so stands on the tenth of the twenty rows. Within the first
  // 50 slots the grid starts at the top.
  const int top = state.Cursor <= 50 ? 0 : state.Cursor / kDaysPerRow * kDaysPerRow - 50;
  return std::clamp(top, 0, state.GridTopMax);
}

// Keeps the cursor inside the grid: a row up when it comes within a row of
// the top, a row down when it reaches the bottom row before the current week.
void KeepCursorShown(HistoryState& state) {
  // A caller may have moved GridTop freely, so it is brought into range before the row steps
  // begin.
  state.GridTop = std::clamp(state.GridTop, 0, state.GridTopMax);
  for (;;) {
    // With GridTop 950 and the cursor on 953 the grid moves up to 945, leaving the cursor on the
    // second row. A cursor in the first week goes straight to 0, as no row lies above it.
    if (state.GridTop > 0 && state.Cursor <= state.GridTop + kDaysPerRow) {
      state.GridTop = state.Cursor < 6 ? 0 : state.GridTop - kDaysPerRow;
    } else if (state.Cursor > state.GridTop + kVisibleSlots - kDaysPerRow &&
               state.Cursor < state.LastSlot() - kDaysPerRow && state.GridTop < state.GridTopMax) {
      state.GridTop += kDaysPerRow;
    } else {
      break;
    }
  }
}

// Asks before leaving with changes: Continue stays, No leaves with a save.
void QuitQuestion(HistoryState& state) {
  if (state.Changed()) {
    switch (AskAbandon(Colours(state).Confirmation)) {
      case AbandonAnswer::Continue:
        return;
      case AbandonAnswer::No:
        state.SaveWanted = true;
        break;
      case AbandonAnswer::Yes:
        break;
    }
  }
  state.Done = true;
}

HistoryState& StateOf(MenuDef& menu) {
  // Set before the action runs, so each of the three options closes the menu whatever its action
  // decides.
  menu.LeaveMenu = true;
  return menu.ContextAs<HistoryState>();
}

void ExitWithSaveAction(MenuDef& menu) {
  HistoryState& state = StateOf(menu);
  // With nothing changed this leaves without writing, and EditHistory then reports false.
  state.SaveWanted = state.Changed();
  state.Done = true;
}

void QuitAction(MenuDef& menu) { QuitQuestion(StateOf(menu)); }

void GotoDateAction(MenuDef& menu) {
  HistoryState& state = StateOf(menu);
  PriceSeries& s = state.S();
  const DateRangeColourSet& c = state.Colours->DateRangeColours;
  static const KeyClassSet kExit = KeyClassSet::Of({kcEnter, kcEsc});
  const DayNo day = AskDateInRange(
      " Go to date  ", 15, kScreenRows, {c.Border, c.Instructions, c.ReverseVideo}, s.SlotDay[1],
      static_cast<DayNo>(gWeeksCache.WeekBase - 2), s.SlotDay[state.Cursor], kExit);
  // A weekend day lands on a slot after it: back to the Friday before.
  int slot =
      std::clamp<int>(TradingDayIndex(static_cast<std::int16_t>(day - s.SlotDay[1])), 1, kEditEnd);
  while (slot > 1 && day < s.SlotDay[slot]) --slot;
  if (slot == state.Cursor) return;
  state.Cursor = slot;
  state.GridTop = CentredTop(state);
}

void RunOptions(HistoryState& state) {
  auto menu = std::make_unique<MenuDef>();
  InitMenu(*menu, 58, 5, 16, state.Colours->PopUpColours);
  menu->Context = &state;
  SetPopUpItem(*menu, 1, "Exit with Save", ExitWithSaveAction);
  SetPopUpItem(*menu, 2, "Goto date ...", GotoDateAction);
  SetPopUpItem(*menu, 3, "Quit (no save)", QuitAction);
  menu->ItemCount = 3;
  menu->Bottom = static_cast<std::uint8_t>(menu->Top + 2);
  ScreenImage saved;
  SaveScreen(saved);
  HideCursor();
  menu->LeaveMenu = false;
  GeneralMenuProc(*menu);
  ShowScreen(saved);
  NormalCursor();
}

void MoveCursor(HistoryState& state, std::uint8_t keyClass, const GridCell& clicked) {
  int& cursor = state.Cursor;
  auto blank = [&state](int slot) { return state.Blank(slot); };
  switch (keyClass) {
    case kcEnter:
    case kcRight:
      cursor = StepCursor(cursor, 1, kEditEnd, false);
      break;
    case kcLeft:
      cursor = StepCursor(cursor, -1, kEditEnd, false);
      break;
    case kcUp:
      if (cursor > kDaysPerRow) cursor -= kDaysPerRow;
      break;
    case kcDown:
      cursor = StepCursor(cursor, kDaysPerRow, kEditEnd, false);
      break;
    case kcHome:
      cursor = SkipToRunEnd(cursor, -1, 1, blank);
      if (cursor <= state.GridTop) state.GridTop = CentredTop(state);
      break;
    case kcEnd:
      cursor = SkipToRunEnd(cursor, 1, kEditEnd, blank);
      if (cursor > state.GridTop + 90) state.GridTop = CentredTop(state);
      break;
    case kcPgUp:
      if (state.GridTop >= kVisibleSlots) {
        state.GridTop -= kVisibleSlots;
        cursor -= kVisibleSlots;
      } else {
        state.GridTop = 0;
        cursor = std::max(cursor - kVisibleSlots, 1);
      }
      break;
    case kcPgDn:
      if (state.GridTop < state.GridTopMax) {
        state.GridTop = std::min(state.GridTop + kVisibleSlots, state.GridTopMax);
        cursor = std::min(cursor + kVisibleSlots, kEditEnd);
      } else {
        cursor = kEditEnd;
      }
      break;
    case kcClick:
      cursor = (clicked.Line - 1) * kDaysPerRow + clicked.Column;
      break;
    case kcF1:
      ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::HistoricGrid), Colours(state).Prompts);
      break;
    case kcF2:
      RunOptions(state);
      break;
    default:
      break;
  }
}

// Loads the share and lays its series out so that slot 1565 is the Friday
// before the current week; false when the file cannot be read.
bool OpenHistory(HistoryState& state, const std::string& name) {
  ShareData& share = *state.Share;
  PriceSeries& s = state.S();
  ShowReports(OpenShareWithWeek(share, name));
  if (share.LastIoResult != 0) return false;
  const DayNo weekBase = gWeeksCache.WeekBase;
  int count = std::min<int>(share.RecordCount, kMaxPriceRecords);
  if (count == 0 || share.Records[count].Day.Get() < weekBase) {
    if (count == kMaxPriceRecords) {
      std::memmove(&share.Records[1], &share.Records[2], sizeof(PriceRecord) * (count - 1));
      --count;
    }
    ++count;
    share.Records[count].Day.Set(static_cast<DayNo>(weekBase + 1));
    share.Records[count].Price.Set(kNoPrice);
    share.RecordCount = static_cast<std::uint16_t>(count);
  }
  // ExpandSeries drops what lies before the six years; a save would lose it.
  PriceRecord first[kMaxPriceRecords + 1];
  std::memcpy(first, share.Records, sizeof(PriceRecord) * static_cast<std::size_t>(count + 1));
  ShowReport(ExpandSeries(share, s));
  state.LostRecords = count - share.RecordCount;
  for (int i = 1; i <= state.LostRecords; ++i)
    if (i == 1 || WeekBaseOf(first[i].Day.Get()) != WeekBaseOf(first[i - 1].Day.Get()))
      ++state.LostWeeks;
  for (int j = 1; j <= kMaxSlots; ++j)
    if (s.SlotMark[j] == 1) s.SlotPrice[j] = kClosedPrice;

  const int before = (weekBase + 1 - s.SlotDay[1]) / 7 * kDaysPerRow;
  const int d = std::max(kEditEnd - before, 0);
  if (d > 0) {
    const int moved = kHistorySlots - d;
    std::memmove(&s.SlotDay[d + 1], &s.SlotDay[1], sizeof(DayNo) * static_cast<std::size_t>(moved));
    std::memmove(&s.SlotPrice[d + 1], &s.SlotPrice[1],
                 sizeof(Price) * static_cast<std::size_t>(moved));
    for (int n = d; n >= 1; --n) {
      s.SlotDay[n] = static_cast<DayNo>(s.SlotDay[n + kDaysPerRow] - 7);
      s.SlotPrice[n] = kNoPrice;
    }
    s.LastSlot = static_cast<std::uint16_t>(std::min(s.LastSlot + d, kHistorySlots));
  }
  // Days for the slots after the history, so the current week's row is whole.
  for (int j = kHistorySlots + 1; j <= kMaxSlots; ++j)
    s.SlotDay[j] = static_cast<DayNo>(s.SlotDay[j - kDaysPerRow] + 7);
  std::memset(&s.SlotPrice[kHistorySlots + 1], 0,
              sizeof(Price) * static_cast<std::size_t>(kMaxSlots + 1 - kHistorySlots));
  std::memcpy(s.SlotAdjusted, s.SlotPrice, sizeof s.SlotAdjusted);
  return true;
}

// The price records rebuilt from the editable slots, followed by the file's
// own records after the last editable day (the current week, and days an
// import brought after it), as the file holds them now. False when the file
// cannot be read back: nothing is then saved.
bool RebuildRecords(HistoryState& state) {
  ShareData& share = *state.Share;
  const PriceSeries& s = *state.Series;
  auto file = std::make_unique<ShareData>();
  ShowReport(LoadShare(*file, state.Name));
  if (file->LastIoResult != 0) return false;
  std::vector<PriceRecord> later;
  const int fileCount = std::min<int>(file->RecordCount, kMaxPriceRecords);
  for (int i = 1; i <= fileCount; ++i)
    if (file->Records[i].Day.Get() > s.SlotDay[kEditEnd]) later.push_back(file->Records[i]);

  std::vector<PriceRecord> rebuilt;
  for (int j = 1; j <= kEditEnd; ++j) {
    if (s.SlotPrice[j] == kNoPrice) continue;
    PriceRecord& record = rebuilt.emplace_back();
    record.Day.Set(s.SlotDay[j]);
    record.Price.Set(s.SlotPrice[j]);
  }
  // A full file gives up its oldest days, as a roll-over does.
  const std::size_t room = kMaxPriceRecords - std::min(later.size(), std::size_t{kMaxPriceRecords});
  if (rebuilt.size() > room)
    rebuilt.erase(rebuilt.begin(), rebuilt.end() - static_cast<long>(room));
  rebuilt.insert(rebuilt.end(), later.begin(), later.end());
  std::copy(rebuilt.begin(), rebuilt.end(), &share.Records[1]);
  share.RecordCount = static_cast<std::uint16_t>(rebuilt.size());
  return true;
}

// A save that drops the file's oldest prices asks first; No goes back to
// the grid.
bool ConfirmLoss(const HistoryState& state) {
  if (state.LostRecords == 0) return true;
  const int weeks = state.LostWeeks;
  const std::string message = " Saving drops " + std::to_string(weeks) + " week" +
                              (weeks == 1 ? "" : "s") + " of prices older than six years. Save ?";
  return AskYesNo(message, Colours(state).Confirmation);
}

void EditPass(HistoryState& state) {
  KeepCursorShown(state);
  if (state.ShownTop != state.GridTop) DrawGrid(state);
  PriceSeries& s = state.S();
  const int cursor = state.Cursor;
  const Price old = s.SlotPrice[cursor];
  Price value = old;
  GridCell clicked;
  const std::uint8_t keyClass =
      EditPriceCell(kGrid, LineOf(cursor), state.GridTop / kDaysPerRow, ColumnOf(cursor), value,
                    Colours(state).Prompts, LineOf(kEditEnd), kDaysPerRow, clicked);
  if (keyClass != kcEsc && value == 0 && old == 0 && keyClass == kcEnter && cursor > 1)
    value = s.SlotPrice[cursor - 1];
  s.SlotPrice[cursor] = value;
  DrawCell(state, cursor);
  if (keyClass == kcEsc)
    QuitQuestion(state);
  else
    MoveCursor(state, keyClass, clicked);
  if (state.Done && state.SaveWanted && !ConfirmLoss(state)) {
    state.Done = false;
    state.SaveWanted = false;
  }
}

}  // namespace

bool EditHistory(int /*rosterIndex*/, RosterEntry& entry, const TextColourState& colours) {
  auto state = std::make_unique<HistoryState>();
  state->Colours = &colours;
  state->Share = std::make_unique<ShareData>();
  state->Series = std::make_unique<PriceSeries>();
  state->Name = entry.Name.Str();
  if (!OpenHistory(*state, state->Name)) return false;
  const platform::UnsavedChangesScope unsaved([&state] { return state->Changed(); });

  DrawHeading(*state);
  state->GridTopMax = std::max((state->LastSlot() - 96) / kDaysPerRow * kDaysPerRow, 0);
  state->GridTop = state->GridTopMax;
  state->Cursor = kEditEnd;
  DrawGrid(*state);
  while (!state->Done) EditPass(*state);

  bool saved = false;
  if (state->SaveWanted) {
    if (RebuildRecords(*state)) {
      ShowReport(SaveShare(*state->Share, state->Name));
      saved = state->Share->LastIoResult == 0;
    }
  }
  HideCursor();
  return saved;
}
