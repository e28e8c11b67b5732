#include "entry/events_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "core/notices.h"
#include "entry/price_grid.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "store/events.h"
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
#include "values/text_format.h"

namespace {

// The list box and its twelve lines.
constexpr int kListLeft = 4, kListTop = 4, kListRight = 39, kListBottom = 17;
constexpr int kListLines = 12;
// The columns between the two borders: 39 - 4 - 1 gives 34 characters.
constexpr int kLineWidth = kListRight - kListLeft - 1;
// The form box; fields from row 16, labels at column 48, values at 67.
constexpr int kFormLeft = 46, kFormTop = 15, kFormRight = 80;
constexpr int kLabelColumn = 48, kValueColumn = 67;
constexpr int kDateWidth = 12;

// RunList loops while the outcome is kRunning. kQuit drops the edits, and kSave still writes
// nothing when the list equals its snapshot.
enum Outcome : int { kRunning = 0, kQuit = 1, kSave = 2 };

const EventsEditorColourSet& Colours(const TextColourState& colours) {
  return colours.EventsEditorColours;
}
std::uint8_t Background(const TextColourState& colours) {
  return colours.HistoricColours.Background;
}

// What a field edits and how its value is typed.
enum class FieldType : std::uint8_t { Date, Price, Amount, Whole };

// Where a field's value comes from in the record and goes back to.
enum class FieldSlot : std::uint8_t {
  Day,         // the record's day when the field is the form's first
  PendingDay,  // the same, stored as a pending record
  Tenths,      // value 1 in tenths
  Amount,      // value 1 / value 2; stored by the kind's check with its scale
  Count,       // value 2
  OldCount,    // value 3
};

struct FieldDef {
  char Letter;
  const char* Label;
  int Width;
  FieldType Type;
  double Limit;  // values must lie below it
  FieldSlot Slot;
};

// Total Value is held as ten times the value in a 16-bit field, so it stops
// below 6553.6 like a price.
constexpr FieldDef kFieldDefs[] = {
    {'A', "Announcement date: ", kDateWidth, FieldType::Date, 0, FieldSlot::PendingDay},
    {'D', "Due date         : ", kDateWidth, FieldType::Date, 0, FieldSlot::Day},
    {'I', "Issue date       : ", kDateWidth, FieldType::Date, 0, FieldSlot::Day},
    {'S', "Suspension date  : ", kDateWidth, FieldType::Date, 0, FieldSlot::Day},
    {'a', "Announcement due: ", kDateWidth, FieldType::Date, 0, FieldSlot::Day},
    {'t', "Transaction date : ", kDateWidth, FieldType::Date, 0, FieldSlot::Day},
    {'P', "Price            : ", 6, FieldType::Price, 6553.6, FieldSlot::Tenths},
    {'p', "Price            : ", 6, FieldType::Amount, 655.36, FieldSlot::Amount},
    {'V', "Total Value      : ", 8, FieldType::Amount, 6553.6, FieldSlot::Tenths},
    {'N', "No. New Shares   : ", 6, FieldType::Whole, 32768, FieldSlot::Count},
    {'n', "No. of Shares    : ", 6, FieldType::Whole, 32768, FieldSlot::Count},
    {'#', "Payment Number   : ", 1, FieldType::Whole, 10, FieldSlot::Count},
    {'O', "No. Old Shares   : ", 6, FieldType::Whole, 32768, FieldSlot::OldCount},
};

// An unknown letter falls back to the first row, a date field, so a new letter in kKindForms needs
// its own row here and its own case in FormLayout and RecordFromForm.
const FieldDef& DefOf(char letter) {
  for (const FieldDef& def : kFieldDefs)
    if (def.Letter == letter) return def;
  return kFieldDefs[0];
}

// The new-entry menu's code of a kind: one with ex and cum records starts
// as a new entry, which takes both dates.
std::uint8_t NewEntryCode(const EventKindRow& kind) {
  return static_cast<std::uint8_t>(kind.Kind | (kind.Prefixed ? kEventEditorFlag : 0));
}

struct EditorState {
  std::unique_ptr<ShareData> Share;
  std::unique_ptr<EventRecord[]> Snapshot;  // the event area as loaded
  int SnapshotCount = 0;
  int Selected = 1;
  int Top = 0;  // entries scrolled off the top
  EventRecord Edited{};
  EventRecord Undo{};
  EventRecord Hidden{};
  bool HasHidden = false;
  int Outcome = kRunning;
  std::uint8_t NewCode = 0;  // the new-entry menu's choice, 0 for none
  MenuDef Operations{};
  MenuDef NewEntry{};
  const TextColourState* Colours = nullptr;  // the caller's, for the whole edit

  // The header's count is clamped, so loops and copies that rely on it stay inside the event array
  // even if the stored count is out of range.
  int Count() const { return std::clamp<int>(Share->Header.EventCount.Get(), 0, kMaxShareEvents); }
  // Records the list may still take; the hidden record needs its place back.
  int Room() const { return kMaxShareEvents - Count() - (HasHidden ? 1 : 0); }
  // Compares the bytes of the records in order, so edits that end in the same records at the same
  // places count as no change. The counts are compared first, which makes SnapshotCount the right
  // length for both sides.
  bool Changed() const {
    return Count() != SnapshotCount ||
           std::memcmp(&Share->Events[1], &Snapshot[1],
                       sizeof(EventRecord) * static_cast<std::size_t>(SnapshotCount)) != 0;
  }
};

void TitledBox(int x1, int y1, int x2, int y2, const std::string& title,
               const TextColourState& colours) {
  DoubleBox(x1, y1, x2, y2, Colours(colours).TitleText);
  const int width = x2 - x1 + 1;
  const int n = std::min(static_cast<int>(title.size()), width);
  WriteAt(x1 + (width - n) / 2, y1, title.substr(0, static_cast<std::size_t>(n)),
          Colours(colours).TitleText);
}

// Closes the gap by moving the later records down one place: with 5 events, removing number 2
// moves 3 to 5 into 2 to 4. An index outside 1 to n changes nothing.
void RemoveEvent(ShareData& share, int index) {
  const int n = std::clamp<int>(share.Header.EventCount.Get(), 0, kMaxShareEvents);
  if (index < 1 || index > n) return;
  // The source and target overlap, which memmove allows and memcpy does not. Removing the last
  // record moves 0 bytes.
  std::memmove(&share.Events[index], &share.Events[index + 1],
               sizeof(EventRecord) * static_cast<std::size_t>(n - index));
  share.Header.EventCount.Set(static_cast<std::int16_t>(n - 1));
}

void RefuseFullList(const TextColourState& colours) {
  ShowNotice(" A share holds at most " + std::to_string(kMaxShareEvents) +
                 " events: the entry is not stored",
             kScreenRows, Colours(colours).Confirmation);
}

// ---- the list screen

std::string LineText(const EventRecord& event) {
  std::string text =
      event.Day.Get() == Today() ? std::string("    Today   ") : DateText(event.Day.Get());
  text += "   " + EventText(event, false);
  // Cuts or pads to the full line, so the selection bar spans the box and nothing of the previous
  // text remains.
  text.resize(kLineWidth, ' ');
  return text;
}

void DrawLine(const EditorState& state, int index) {
  const TextColourState& colours = *state.Colours;
  const int row = kListTop + 1 + index - state.Top - 1;
  if (index > state.Count()) {
    HorizontalRun(kListLeft + 1, row, kLineWidth, Colours(colours).NormalText, ' ');
    return;
  }
  const std::uint8_t attribute =
      index == state.Selected ? Colours(colours).SelectionBar : Colours(colours).NormalText;
  WriteAt(kListLeft + 1, row, LineText(state.Share->Events[index]), attribute);
}

void DrawLines(const EditorState& state) {
  for (int i = state.Top + 1; i <= state.Top + kListLines; ++i) DrawLine(state, i);
}

void DrawListScreen(const std::string& title, const TextColourState& colours) {
  HideCursor();
  ClearArea(1, 1, kScreenColumns, kScreenRows, Background(colours));
  TitledBox(kListLeft, kListTop, kListRight, kListBottom, title, colours);
  WriteCentred(kScreenRows, " \x18\x19 to select, F2 for options, ESC to exit. ",
               Colours(colours).Instructions);
}

// The selection kept inside the list and the top that shows it; a list
// that fills the box shows no blank lines after its last entry.
void PlaceSelection(EditorState& state) {
  // The upper bound is at least 1 because std::clamp needs its bounds in order; an empty list
  // therefore gives Selected = 1.
  state.Selected = std::clamp(state.Selected, 1, std::max(state.Count(), 1));
  state.Top = KeepInView(state.Top, state.Selected, state.Count(), kListLines, 0);
}

// ---- the form

struct FormField {
  // Points into the constant field table, so copies of a FormField can share it.
  const FieldDef* Def;
  // 0 stands for an unknown date, shown as "Unknown" and skipped when the form is stored.
  DayNo Date = 0;
  double Number = 0;
};

std::string FixedDecimals(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The field's value as the form shows it and as its editor starts.
std::string ValueText(const FormField& field) {
  const FieldDef& def = *field.Def;
  switch (def.Type) {
    case FieldType::Date:
      return field.Date == 0 ? std::string("Unknown") : DateText(field.Date);
    case FieldType::Price:
      // Zero is shown as an empty field, and ReadFieldNumber reads an empty field as zero, so an
      // untouched blank comes back unchanged.
      return field.Number <= 0 ? std::string() : FixedDecimals(field.Number, 1);
    case FieldType::Amount:
      return field.Number <= 0 ? std::string() : FixedDecimals(field.Number, 2);
    case FieldType::Whole:
      return field.Number == 0 ? std::string() : std::to_string(std::lround(field.Number));
  }
  return {};
}

void DrawValue(const FormField& field, int row, const TextColourState& colours) {
  std::string text = ValueText(field);
  if (field.Def->Type != FieldType::Date) {
    // Numbers stand right-aligned in their field, as their editor shows them.
    const std::size_t width = static_cast<std::size_t>(field.Def->Width);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
  }
  text.resize(kDateWidth, ' ');
  WriteAt(kValueColumn, row, text, Colours(colours).Prompts);
}

// Reads a typed number into value; false when it does not read or lies
// outside the field's range.
bool ReadFieldNumber(const FieldDef& def, const std::string& typed, double& value) {
  std::string text = WithoutTrailingBlanks(typed);
  // An empty field is a valid zero; whether zero is acceptable for the kind is decided later, in
  // RecordFromForm.
  if (text.find_first_not_of(' ') == std::string::npos) {
    value = 0;
    return true;
  }
  // A number left with a bare point, such as "12.", is read as 12. The text is known not to be
  // blank here, so back() has a character to look at.
  if (text.back() == '.') text.pop_back();
  double v = 0;
  // The limit itself is refused: a price of 6553.5 becomes 65535 tenths and just fits 16 bits,
  // while 6553.6 would not. The caller's value is left alone on failure.
  if (!ReadDecimal(text, v) || v < 0 || v >= def.Limit) return false;
  if (def.Type == FieldType::Whole && v != std::floor(v)) return false;
  value = v;
  return true;
}

const KeyClassSet& NumberExitKeys() {
  static const KeyClassSet keys = KeyClassSet::Of({kcEnter, kcUp, kcDown, kcEsc, kcF1});
  return keys;
}

// F1 in the form: its page of keys; the field goes on with what was typed.
void ShowFormKeys(const TextColourState& colours) {
  ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::EventForm), Colours(colours).Prompts);
}

// Edits a date field: "Unknown" waits for a key that starts a date (Ins or
// a digit 0 to 3 give today's date to type over), a known date is typed
// over in its dd/mm/yy slots, and Backspace or Del make it unknown again.
// Returns the key class that ended the edit.
std::uint8_t EditDateField(FormField& field, int row, const TextColourState& colours) {
  static const KeyClassSet kDateExit =
      KeyClassSet::Of({kcEnter, kcUp, kcDown, kcBackspace, kcDel, kcEsc, kcF1});
  for (;;) {
    if (field.Date == 0) {
      DrawValue(field, row, colours);
      platform::SetCursorPosition(kValueColumn - 1, row - 1);
      NormalCursor();
      std::uint8_t key = 0, keyClass = kcNone;
      bool extended = false;
      ReadKeyClass(key, extended, keyClass);
      if (keyClass == kcEnter || keyClass == kcUp || keyClass == kcDown || keyClass == kcEsc)
        return keyClass;
      if (keyClass == kcF1) ShowFormKeys(colours);
      const bool startDigit = keyClass == kcDigit && key >= '0' && key <= '3';
      if (keyClass != kcIns && !startDigit) continue;
      if (startDigit) UnreadKey();
      field.Date = Today();
    }
    std::string text = DateText(field.Date).substr(4);
    WriteAt(kValueColumn, row, DateText(field.Date), Colours(colours).HighlightedText);
    std::uint8_t exit = kcNone;
    while ((exit = EditMasked(text, kValueColumn + 4, row, "__/__/__",
                              Colours(colours).HighlightedText, ' ', kDateExit)) == kcF1)
      ShowFormKeys(colours);
    if (exit == kcBackspace || exit == kcDel) {
      field.Date = 0;
      continue;
    }
    const DayNo day = ParseDate(text);
    if (day > 0) {
      field.Date = day;
      return exit;
    }
    if (exit == kcEsc) return exit;
    platform::Bell();
  }
}

std::uint8_t EditNumberField(FormField& field, int row, const TextColourState& colours) {
  const FieldDef& def = *field.Def;
  const std::string mask(static_cast<std::size_t>(def.Width), '_');
  for (;;) {
    std::string text = ValueText(field);
    std::uint8_t exit = kcNone;
    while ((exit = EditNumber(text, kValueColumn, row, mask, Colours(colours).HighlightedText, ' ',
                              NumberExitKeys())) == kcF1)
      ShowFormKeys(colours);
    double value = 0;
    if (ReadFieldNumber(def, text, value)) {
      field.Number = value;
      return exit;
    }
    if (exit == kcEsc) return exit;
    platform::Bell();
  }
}

std::uint8_t KindOf(const EventRecord& event) { return event.Code & kEventKindMask; }

// The fields and title of the form for the record: a new entry (its code
// carries the editor's flag) has both dates, a pending one the announcement
// date, an ex one the due date.
std::string FormLayout(const EventRecord& event, std::vector<FormField>& fields) {
  const EventKindRow* form = FindEventKind(KindOf(event));
  if (form == nullptr || form->Fields.empty()) return {};
  std::string title(form->Title);
  std::string letters(form->Fields);
  if (form->Prefixed) {
    if ((event.Code & kEventEditorFlag) != 0) {
      letters = "AD" + letters;
    } else if ((event.Code & kEventPending) != 0) {
      title = "Cum " + title;
      letters = "A" + letters;
    } else {
      title = "Ex " + title;
      letters = "D" + letters;
    }
  }
  const int v1 = event.Value1.Get(), v2 = event.Value2.Get(), v3 = event.Value3.Get();
  for (std::size_t i = 0; i < letters.size(); ++i) {
    FormField field{&DefOf(letters[i])};
    switch (field.Def->Slot) {
      case FieldSlot::Day:
      case FieldSlot::PendingDay:
        // A new entry's second date starts unknown.
        if (i == 0) field.Date = event.Day.Get();
        break;
      case FieldSlot::Tenths:
        // A total value as typed, whatever the count: storing it again
        // keeps the entry as it was.
        field.Number = v1 / 10.0;
        break;
      case FieldSlot::Amount:
        if (v2 > 0) field.Number = static_cast<double>(v1) / v2;
        break;
      case FieldSlot::Count:
        field.Number = v2;
        break;
      case FieldSlot::OldCount:
        field.Number = v3;
        break;
    }
    fields.push_back(field);
  }
  return title;
}

// Runs the form's fields until Esc.
void RunFormFields(std::vector<FormField>& fields, const TextColourState& colours) {
  const int count = static_cast<int>(fields.size());
  int i = 0;
  for (;;) {
    FormField& field = fields[static_cast<std::size_t>(i)];
    const int row = kFormTop + 1 + i;
    const std::uint8_t exit = field.Def->Type == FieldType::Date
                                  ? EditDateField(field, row, colours)
                                  : EditNumberField(field, row, colours);
    DrawValue(field, row, colours);
    if (exit == kcEsc) return;
    if (exit == kcUp)
      i = (i + count - 1) % count;
    else
      i = (i + 1) % count;
  }
}

// The record the form's values make, and the days it is stored on (the
// announcement with the pending flag, the other dates without); false when
// the values do not make an entry.
struct StoredDay {
  std::uint8_t Flags;
  DayNo Day;
};

bool RecordFromForm(EventRecord& record, const std::vector<FormField>& fields,
                    std::vector<StoredDay>& days) {
  const std::uint8_t kind = KindOf(record);
  const EventKindRow* row = FindEventKind(kind);
  if (row == nullptr) return false;
  record.Code = kind;
  double amount = 0;
  for (const FormField& field : fields) {
    const long whole = std::lround(field.Number);
    switch (field.Def->Slot) {
      case FieldSlot::PendingDay:
        if (field.Date != 0) days.push_back({kEventPending, field.Date});
        break;
      case FieldSlot::Day:
        if (field.Date != 0) days.push_back({0, field.Date});
        break;
      case FieldSlot::Count:
        record.Value2.Set(static_cast<std::int16_t>(whole));
        break;
      case FieldSlot::OldCount:
        record.Value3.Set(static_cast<std::int16_t>(whole));
        break;
      case FieldSlot::Tenths:
        record.Value1.Set(static_cast<std::uint16_t>(std::lround(field.Number * 10)));
        break;
      case FieldSlot::Amount:
        amount = field.Number;
        break;
    }
  }
  const int v1 = record.Value1.Get(), v2 = record.Value2.Get(), v3 = record.Value3.Get();
  switch (row->Check) {
    case EventCheck::Dividend: {
      // A dividend without an amount is not an entry (a form left at once).
      if (amount <= 0) return false;
      const int scale = amount <= 32.0 ? 1000 : 100;
      record.Value2.Set(static_cast<std::int16_t>(scale));
      record.Value1.Set(static_cast<std::uint16_t>(std::lround(amount * scale)));
      record.Value3.Set(2500);
      break;
    }
    case EventCheck::Price:
      if (v1 == 0) return false;
      break;
    case EventCheck::Ratio:
      if (v2 == 0 || v3 == 0) return false;
      // Rights without a price to pay are a scrip issue.
      if (kind == ekRights && v1 == 0) record.Code = ekScrip;
      break;
    case EventCheck::Deal:
      if (v2 == 0 || v1 == 0) return false;
      record.Value3.Set(static_cast<std::int16_t>(v2 == 1 ? 1 : 10));
      break;
    case EventCheck::Days:
      break;
  }
  return !days.empty();
}

// The form for the edited record; what it makes is inserted into the list.
void RunForm(EditorState& state) {
  const TextColourState& colours = *state.Colours;
  std::vector<FormField> fields;
  const std::string title = FormLayout(state.Edited, fields);
  if (fields.empty()) return;
  const int bottom = kFormTop + static_cast<int>(fields.size()) + 1;
  ClearArea(kFormLeft, kFormTop, kFormRight, bottom, Colours(colours).NormalText);
  TitledBox(kFormLeft, kFormTop, kFormRight, bottom, " " + title + " ", colours);
  ClearArea(1, kScreenRows, kScreenColumns, kScreenRows, Background(colours));
  WriteCentred(kScreenRows, "Press ESC when all required data fields modified",
               Colours(colours).Instructions);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int row = kFormTop + 1 + static_cast<int>(i);
    WriteAt(kLabelColumn, row, fields[i].Def->Label, Colours(colours).NormalText);
    DrawValue(fields[i], row, colours);
  }
  RunFormFields(fields, colours);
  HideCursor();

  EventRecord record = state.Edited;
  std::vector<StoredDay> days;
  if (!RecordFromForm(record, fields, days)) return;
  if (static_cast<int>(days.size()) > state.Room()) {
    RefuseFullList(colours);
    return;
  }
  for (const StoredDay& day : days) {
    const int at = InsertEvent(*state.Share, record, day.Flags, day.Day);
    if (at > 0) state.Selected = at;
  }
  state.Edited = EventRecord{};
}

// ---- the operations

EditorState& StateOf(MenuDef& menu) {
  // Fetching the state also tells the menu to close. The actions call this first, so the menu
  // closes even when an action then finds nothing to do.
  menu.LeaveMenu = true;
  return menu.ContextAs<EditorState>();
}

bool SelectionValid(const EditorState& state) {
  return state.Selected >= 1 && state.Selected <= state.Count();
}

void DeleteSelected(EditorState& state) {
  if (!SelectionValid(state)) return;
  state.Edited = state.Share->Events[state.Selected];
  // Replaces whatever was deleted before. Modifying an entry and turning a news item into a
  // dividend also pass through here, so the old record can be undeleted after those as well.
  state.Undo = state.Edited;
  RemoveEvent(*state.Share, state.Selected);
  // Moves to the entry before the deleted one, or stays at 1 when the first was removed.
  state.Selected = std::max(state.Selected - 1, 1);
}

void ExitAction(MenuDef& menu) { StateOf(menu).Outcome = kSave; }
void QuitAction(MenuDef& menu) { StateOf(menu).Outcome = kQuit; }
void DeleteAction(MenuDef& menu) { DeleteSelected(StateOf(menu)); }

void ModifyAction(MenuDef& menu) {
  EditorState& state = StateOf(menu);
  if (!SelectionValid(state)) return;
  // The old record leaves the list before the form opens. If the form makes no entry, the record
  // stays out and can be fetched back with the undelete operation.
  DeleteSelected(state);
  RunForm(state);
}

void UndeleteAction(MenuDef& menu) {
  EditorState& state = StateOf(menu);
  if (state.Undo.Code == 0) return;
  if (state.Room() < 1) {
    RefuseFullList(*state.Colours);
    return;
  }
  state.Edited = state.Undo;
  const int at = InsertEvent(*state.Share, state.Edited, 0, state.Edited.Day.Get());
  if (at > 0) state.Selected = at;
  state.Undo = EventRecord{};
}

void NewEntryChosen(MenuDef& menu) {
  EditorState& state = StateOf(menu);
  state.NewCode = NewEntryCode(EventKinds()[menu.Current - 1u]);
}

void NewEntryAction(MenuDef& menu) {
  EditorState& state = StateOf(menu);
  if (state.Room() < 1) {
    RefuseFullList(*state.Colours);
    return;
  }
  ScreenImage saved;
  SaveScreen(saved);
  state.NewCode = 0;
  state.NewEntry.LeaveMenu = false;
  GeneralMenuProc(state.NewEntry);
  ShowScreen(saved);
  if (state.NewCode == 0) return;
  state.Edited = EventRecord{};
  state.Edited.Code = state.NewCode;
  state.Edited.Day.Set(Today());
  RunForm(state);
}

void CumToExAction(MenuDef& menu) {
  EditorState& state = StateOf(menu);
  if (!SelectionValid(state)) return;
  // A copy, not a reference: the deletion below shifts the records, and the entry's day is still
  // needed after it.
  const EventRecord entry = state.Share->Events[state.Selected];
  // True for a pending flag together with a kind. The pending entry stays in the list and the form
  // adds an ex entry beside it, with its values and today's date to start from.
  if (entry.Code > kEventPending) {
    state.Edited = entry;
    state.Edited.Code = KindOf(entry);
    state.Edited.Day.Set(Today());
    RunForm(state);
  } else if (entry.Code == ekFinalsNews || entry.Code == ekInterimNews) {
    // A news item is replaced rather than kept: it makes way for a new dividend with both dates to
    // fill in.
    DeleteSelected(state);
    state.Edited = EventRecord{};
    state.Edited.Code = ekDividend | kEventEditorFlag;
    // The announcement is offered on the news item's day but not later than today: an item due
    // tomorrow gives today, one from last week keeps its day.
    state.Edited.Day.Set(std::min(entry.Day.Get(), Today()));
    RunForm(state);
  }
}

void BuildMenus(EditorState& state) {
  const TextColourState& colours = *state.Colours;
  InitMenu(state.NewEntry, 45, 5, 14, colours.PopUpColours);
  state.NewEntry.Context = &state;
  int i = 0;
  for (const EventKindRow& kind : EventKinds()) {
    if (kind.MenuText.empty()) break;  // the kinds after are not entered
    SetPopUpItem(state.NewEntry, ++i, kind.MenuText, NewEntryChosen);
  }
  state.NewEntry.ItemCount = static_cast<std::uint8_t>(i);
  state.NewEntry.Bottom = static_cast<std::uint8_t>(state.NewEntry.Top + i - 1);

  struct Operation {
    const char* Text;
    MenuAction Action;
  };
  static constexpr Operation kOperations[] = {
      {"Exit(with save)", ExitAction},    {"Cum ==> Ex", CumToExAction},
      {"Delete entry", DeleteAction},     {"Modify entry", ModifyAction},
      {"New entry...", NewEntryAction},   {"Quit", QuitAction},
      {"Undelete entry", UndeleteAction},
  };
  InitMenu(state.Operations, 50, 3, 14, colours.PopUpColours);
  state.Operations.Context = &state;
  // Each text fills the whole inside, so "Exit(with save)" keeps its last
  // character in a menu of width 14.
  const auto inside = static_cast<std::size_t>(state.Operations.Right - state.Operations.Left);
  i = 0;
  for (const Operation& op : kOperations) {
    std::string text = op.Text;
    text.resize(inside, ' ');
    state.Operations.Item(++i).ItemText = text;
    state.Operations.Item(i).Action = op.Action;
  }
  state.Operations.ItemCount = static_cast<std::uint8_t>(i);
  state.Operations.Bottom = static_cast<std::uint8_t>(state.Operations.Top + i - 1);
}

// The position of "Undelete entry" in kOperations, counted from 1. It must change with the order
// of that table.
constexpr int kUndeleteItem = 7;

void RunOperations(EditorState& state) {
  const TextColourState& colours = *state.Colours;
  ScreenImage saved;
  SaveScreen(saved);
  ClearArea(1, kScreenRows, kScreenColumns, kScreenRows, Background(colours));
  WriteCentred(kScreenRows, "Select required operation, ESC to exit. ",
               Colours(colours).Instructions);
  state.Operations.Item(kUndeleteItem).Disabled = state.Undo.Code == 0;
  state.Operations.LeaveMenu = false;
  GeneralMenuProc(state.Operations);
  HideCursor();
  ShowScreen(saved);
}

void RunList(EditorState& state, const std::string& title) {
  const TextColourState& colours = *state.Colours;
  state.Edited = EventRecord{};
  state.Undo = EventRecord{};
  state.Selected = std::max(state.Count(), 1);
  state.Top = 0;
  bool redraw = true;
  while (state.Outcome == kRunning) {
    if (redraw) {
      DrawListScreen(title, colours);
      if (state.Count() > kListLines - 1 && state.Selected > state.Count() - kListLines)
        state.Top = state.Count() - (kListLines - 1) - 1;
      if (state.Count() == 0) state.Top = 0;
    }
    const int top = state.Top;
    PlaceSelection(state);
    if (redraw || top != state.Top) DrawLines(state);
    redraw = false;
    const int before = state.Selected;
    switch (WaitForKey()) {
      case kcUp:
        state.Selected = StepCursor(state.Selected, -1, state.Count(), false);
        break;
      case kcDown:
        state.Selected = StepCursor(state.Selected, 1, state.Count(), false);
        break;
      case kcPgUp:
        state.Selected = StepCursor(state.Selected, -kListLines, state.Count(), false);
        break;
      case kcPgDn:
        state.Selected = StepCursor(state.Selected, kListLines, state.Count(), false);
        break;
      case kcF1:
        ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::EventsList), Colours(colours).Prompts);
        break;
      case kcF2:
        RunOperations(state);
        redraw = true;
        break;
      case kcEsc:
        if (!state.Changed()) {
          state.Outcome = kQuit;
          break;
        }
        switch (AskAbandon(Colours(colours).Confirmation)) {
          case AbandonAnswer::No:
            state.Outcome = kSave;
            break;
          case AbandonAnswer::Yes:
            state.Outcome = kQuit;
            break;
          case AbandonAnswer::Continue:
            break;
        }
        break;
      default:
        break;
    }
    if (!redraw && state.Selected != before) {
      const int top2 = state.Top;
      PlaceSelection(state);
      if (top2 != state.Top) {
        DrawLines(state);
      } else {
        DrawLine(state, before);
        DrawLine(state, state.Selected);
      }
    }
  }
}

}  // namespace

bool EditEvents(int rosterIndex, RosterEntry& entry, const TextColourState& colours) {
  auto state = std::make_unique<EditorState>();
  state->Colours = &colours;
  state->Share = std::make_unique<ShareData>();
  state->Snapshot = std::make_unique<EventRecord[]>(kMaxShareEvents + 2);
  BuildMenus(*state);
  ShareData& share = *state->Share;
  const std::string name = entry.Name.Str();
  // The file's own records: the week's prices stay in the weeks cache.
  ShowReport(LoadShare(share, name));
  if (share.LastIoResult != 0) return false;

  for (int i = 1; i <= state->Count(); ++i) {
    if (share.Events[i].Code == ekReservedMarker) {
      state->Hidden = share.Events[i];
      state->HasHidden = true;
      RemoveEvent(share, i);
      break;
    }
  }
  std::memcpy(state->Snapshot.get(), share.Events, sizeof(EventRecord) * (kMaxShareEvents + 2));
  state->SnapshotCount = state->Count();

  {
    const platform::UnsavedChangesScope unsaved([&state] { return state->Changed(); });
    RunList(*state, " " + share.Header.Name.Str() + " Adjustments ");
  }

  // A list left unchanged is not written: the file keeps what it holds.
  bool saved = false;
  if (state->Outcome != kQuit && state->Changed()) {
    if (state->HasHidden) {
      const DayNo day = state->Hidden.Day.Get();
      const int at = InsertEvent(share, state->Hidden, 0, static_cast<DayNo>(day - 1));
      if (at > 0) share.Events[at].Day.Set(day);
    }
    ShowReport(SaveShare(share, name));
    saved = share.LastIoResult == 0;
    if (saved) {
      MergeWeekIntoShare(share, rosterIndex);
      ShowReport(LinkWeekEvents(share, rosterIndex));
    }
  }
  ClearArea(1, 1, kScreenColumns, kScreenRows, Background(colours));
  HideCursor();
  return saved;
}
