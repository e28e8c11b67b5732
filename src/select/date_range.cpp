#include "select/date_range.h"

#include <cstdint>
#include <memory>

#include "ui/fields.h"
#include "ui/key_help.h"
#include "ui/key_reader.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

constexpr const char* kOrderMessage = " Start date must precede Finish date ";
constexpr const char* kRangeMessage =
    " Date format is dd/mm/yy AND must be within date range of file ";
constexpr int kOrderMessageRow = 18;
constexpr int kRangeMessageRow = 19;
constexpr int kStartRow = 13;
constexpr int kFinishRow = 15;
constexpr int kDateColumn = 32;   // the date text with its day name
constexpr int kFieldColumn = 35;  // the typed part, after the day name
constexpr const char* kDateMask = " __/__/__";
// About 58 weeks back from the last day, to the Monday on or before.
constexpr int kProposedSpanDays = 406;
// A last price this many days or more before today counts as old: the
// proposal then ends at the last price instead of today.
constexpr int kOldDataDays = 21;

// The dialog's own period and its two error lines.
struct DateRange {
  PriceSeries& Series;
  const DateRangeColourSet& Colours;
  int Start;
  int Finish;
  bool OrderShown = false;
  bool RangeShown = false;
};

// The typed part of a day's date text: a blank and dd/mm/yy.
std::string FieldText(DayNo day) { return DateText(day).substr(3); }

// An attribute that hides text on the dialog: its foreground is the normal
// colour's background.
std::uint8_t HiddenColour(std::uint8_t normal) {
  return static_cast<std::uint8_t>((normal & 0xF0) | ((normal >> 4) & 0x07));
}

// Draws an error line only when its state changes.
void ShowMessage(DateRange& dialog, bool& shown, bool show, int row, const char* text) {
  if (shown == show) return;
  shown = show;
  WriteAt(5, row, text, show ? dialog.Colours.ErrorText : HiddenColour(dialog.Colours.NormalText));
}

// Whether the typed date is a date within the file's period; the range
// message shows while it is not.
bool CheckTypedDate(DateRange& dialog, const std::string& text, DayNo& day) {
  day = ParseDate(text);
  const bool good = DayWithinFile(dialog.Series, day);
  ShowMessage(dialog, dialog.RangeShown, !good, kRangeMessageRow, kRangeMessage);
  return good;
}

void DrawDialog(const DateRange& dialog, const std::string& name) {
  const DateRangeColourSet& c = dialog.Colours;
  const PriceSeries& s = dialog.Series;
  ClearArea(4, 4, 68, 21, c.NormalText);
  DoubleBox(3, 3, 69, 21, c.Border);
  struct Line {
    int Row;
    const char* Label;
    std::string Value;
  };
  const Line lines[] = {{5, "Selected share          :  ", name},
                        {7, "File contains data from :  ", DateText(s.SlotDay[s.FirstSlot])},
                        {9, "                   to   :  ", DateText(s.SlotDay[s.LastSlot])}};
  for (const Line& line : lines) {
    WriteAt(5, line.Row, line.Label, c.NormalText);
    WriteAt(5 + static_cast<int>(std::string_view(line.Label).size()), line.Row, line.Value,
            c.ReverseVideo);
  }
  WriteAt(5, 11, "Specify required dates for analysis", c.NormalText);
  WriteAt(5, 20, " Valid Keystrokes: 0 thro 9, Arrow keys, Escape and Enter ", c.Instructions);
  WriteAt(19, kStartRow, "Start  date  ", c.NormalText);
  WriteAt(19, kFinishRow, "Finish date  ", c.NormalText);
}

// The finish slot the dialog opens with: the last, or the last on or before
// the default finish.
int ProposedFinish(const PriceSeries& s, const DefaultDates& defaults) {
  int k = s.LastSlot;
  if (defaults.Finish != 0 && defaults.Finish >= s.SlotDay[s.FirstSlot])
    k = LastSlotUpTo(s, defaults.Finish);
  return k;
}

// The start slot the dialog opens with: a Monday about 58 weeks before today
// (or before the finish when the data ends well before today), or the
// default start.
int ProposedStart(const PriceSeries& s, const DefaultDates& defaults, int k) {
  int t = Today();
  if (t - s.SlotDay[k] >= kOldDataDays) t = s.SlotDay[k];
  // Day numbers congruent to 4 modulo 7 are Mondays; the arithmetic is the
  // unsigned 16-bit kind of the day numbers.
  const auto back = static_cast<std::uint16_t>(t - kProposedSpanDays);
  t = static_cast<DayNo>(static_cast<std::uint16_t>(back / 7 * 7 + 4));
  if (defaults.Start != 0 && defaults.Start <= s.SlotDay[k]) t = defaults.Start;
  return FirstSlotFrom(s, static_cast<DayNo>(t));
}

// Edits the start (or finish) field once and returns the key the dialog goes
// on with: the exit key (Esc leaves), None when the typed date is refused so
// that the same field is edited again, Up when the period has become empty so
// that the other field is edited next.
KeyClass EditEnd(DateRange& dialog, bool start) {
  const PriceSeries& s = dialog.Series;
  std::string text = FieldText(s.SlotDay[start ? dialog.Start : dialog.Finish]);
  const KeyClass jumpKey = start ? kcHome : kcEnd;
  KeyClass exit = kcNone;
  for (;;) {
    exit = EditMasked(text, kFieldColumn, start ? kStartRow : kFinishRow, kDateMask,
                      dialog.Colours.ReverseVideo, '\0',
                      KeyClassSet::Of({kcEnter, kcUp, kcDown, jumpKey, kcEsc, kcF1}));
    if (exit != kcF1) break;
    ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::DateRange), dialog.Colours.NormalText);
  }
  if (exit == kcEsc) return exit;
  if (exit == jumpKey) text = FieldText(s.SlotDay[start ? s.FirstSlot : s.LastSlot]);
  DayNo day = 0;
  if (!CheckTypedDate(dialog, text, day)) return kcNone;
  if (start)
    dialog.Start = FirstSlotFrom(s, day);
  else
    dialog.Finish = LastSlotUpTo(s, day);
  return dialog.Start >= dialog.Finish ? kcUp : exit;
}

}  // namespace

bool DayWithinFile(const PriceSeries& s, DayNo day) {
  return day > 0 && day >= s.SlotDay[s.FirstSlot] && day <= s.SlotDay[s.LastSlot];
}

int FirstSlotFrom(const PriceSeries& s, DayNo day) {
  int j = s.FirstSlot;
  while (j < s.LastSlot && s.SlotDay[j] < day) ++j;
  return j;
}

int LastSlotUpTo(const PriceSeries& s, DayNo day) {
  int k = s.LastSlot;
  while (k > s.FirstSlot && s.SlotDay[k] > day) --k;
  return k;
}

SlotPeriod PeriodFor(const PriceSeries& series, const DefaultDates& defaults, DayNo start,
                     DayNo finish) {
  const int k = finish != 0 ? LastSlotUpTo(series, finish) : ProposedFinish(series, defaults);
  const int j = start != 0 ? FirstSlotFrom(series, start) : ProposedStart(series, defaults, k);
  return {j, k};
}

bool DateRangeDialog(const std::string& name, PriceSeries& series, const DefaultDates& defaults,
                     const DateRangeColourSet& colours) {
  const SlotPeriod proposed = PeriodFor(series, defaults, 0, 0);
  DateRange dialog{series, colours, proposed.Start, proposed.Finish};
  DrawDialog(dialog, name);
  bool editingStart = true;
  KeyClass next = kcNone;
  do {
    WriteAt(kDateColumn, kStartRow, DateText(series.SlotDay[dialog.Start]),
            dialog.Colours.ReverseVideo);
    WriteAt(kDateColumn, kFinishRow, DateText(series.SlotDay[dialog.Finish]),
            dialog.Colours.ReverseVideo);
    next = EditEnd(dialog, editingStart);
    if (next == kcEsc) return false;
    ShowMessage(dialog, dialog.OrderShown, dialog.Start >= dialog.Finish, kOrderMessageRow,
                kOrderMessage);
    // Enter on the start goes on to the finish.
    if (editingStart && next == kcEnter) next = kcUp;
    if (next == kcUp || next == kcDown) editingStart = !editingStart;
  } while (next != kcEnter);
  series.FirstSlot = static_cast<std::uint16_t>(dialog.Start);
  series.LastSlot = static_cast<std::uint16_t>(dialog.Finish);
  return true;
}

void SetDefaultDates(DefaultDates& defaults, bool ask, const DateRangeColourSet& colours) {
  bool accepted = false;
  if (ask) {
    auto share = std::make_unique<ShareData>();
    auto series = std::make_unique<PriceSeries>();
    BuildDefaultCalendar(*share, *series);
    accepted = DateRangeDialog("Default dates", *series, defaults, colours);
    if (accepted) {
      defaults.Start = series->SlotDay[series->FirstSlot];
      defaults.Finish = series->SlotDay[series->LastSlot];
    }
  }
  if (!accepted) defaults = DefaultDates{};
}
