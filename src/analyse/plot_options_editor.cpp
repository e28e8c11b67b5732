#include "analyse/plot_options_editor.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chart/chart_graphics.h"
#include "core/profile.h"
#include "indicators/graph_types.h"
#include "platform/console.h"
#include "platform/graph/graph.h"
#include "platform/video.h"
#include "ui/fields.h"
#include "ui/key_help.h"
#include "ui/key_reader.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/screen.h"
#include "values/limits.h"
#include "values/text_format.h"

namespace {

constexpr std::uint8_t kTableColour = 30;      // yellow on blue: the frame
constexpr std::uint8_t kTextColour = 23;       // light grey on blue: headings and cells
constexpr std::uint8_t kHighlightColour = 87;  // white on magenta: the cell being edited
constexpr std::uint8_t kFieldColour = 78;      // yellow on red: typed numbers and the title
constexpr int kHelpRow = 25;
constexpr int kLegendColumn = 67;
// An item number no menu defines: shown as blanks.
constexpr int kNoItem = 15;
// The longest weekly period the editor turns into days; longer ones are 255 days.
constexpr int kLongestWeeks = 51;
constexpr int kLongestPeriod = 255;

// The text colours that show colours 1 to 3 of each CGA palette.
constexpr std::uint8_t kCgaPaletteColours[4][3] = {
    {10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};

// The cells of a plot row, in the order the row edit moves through them.
enum Field : int { fNumber = 1, fGraphType, fPeriod, fUnit, fDisplay, fColour };

// The column of each cell, by field.
constexpr int kCellColumn[] = {0, 6, 12, 29, 33, 40, 59};

struct Editor {
  PlotLine Lines[kPlotLines + 1];  // the working lines, index 1 .. 8
  // The days of each weekly line as the profile held them, to keep a period
  // too long for the editor when the user leaves it alone; 0 for other lines.
  std::uint16_t LoadedDays[kPlotLines + 1];
  int MaxColour;
  std::uint8_t ColourAttr[16];  // shows each colour on the chart's background
  MenuDef GraphTypeMenu, UnitMenu, DisplayMenu;
  ScreenImage Image;  // the table as last drawn, shown again when a menu closes
  std::uint8_t LastKey;
};

void BuildMenu(MenuDef& menu, int left, int top, int width, std::span<const std::string> items,
               const PopUpColourSet& colours) {
  InitMenu(menu, left, top, width, colours);
  const int count = static_cast<int>(items.size());
  for (int i = 1; i <= count; ++i) SetPopUpItem(menu, i, items[i - 1], LeaveOnChoice);
  menu.ItemCount = static_cast<std::uint8_t>(count);
  menu.Current = 1;
  menu.LeftLeaves = menu.RightLeaves = true;
  menu.Bottom = static_cast<std::uint8_t>(top + count - 1);
}

void BuildMenus(Editor& e, const PopUpColourSet& colours) {
  std::vector<std::string> types;
  for (int code = 1; code <= kGraphTypeCount; ++code)
    types.push_back(FindGraphType(code)->EditorName);
  BuildMenu(e.GraphTypeMenu, 11, 14, 14, types, colours);
  // Moved up so that the last item stands on row 24.
  e.GraphTypeMenu.Bottom = 24;
  e.GraphTypeMenu.Top = static_cast<std::uint8_t>(24 - kGraphTypeCount + 1);
  const std::string units[] = {"Day", "Week"};
  BuildMenu(e.UnitMenu, 32, 14, 4, units, colours);
  const std::string displays[] = {"stats,top graph", "stats,low graph", "stats", "top graph",
                                  "low graph"};
  BuildMenu(e.DisplayMenu, 39, 14, 15, displays, colours);
}

// The text of a menu's item, blanks for an item it does not have.
std::string ItemText(const MenuDef& menu, int item) {
  const auto width = static_cast<std::size_t>(menu.Right - menu.Left - 1);
  if (item < 1 || item > menu.ItemCount) return std::string(width, ' ');
  return menu.Item(item).ItemText.Str().substr(0, width);
}

bool Skipped(const PlotLine& line, int field) {
  if (field == fPeriod || field == fUnit) return TakesNoPeriod(line.GraphType);
  if (field == fDisplay) return line.GraphType == gtPercentChange;
  return false;
}

void BlankHelpRow() { HorizontalRun(1, kHelpRow, kScreenColumns, kTextColour, ' '); }

// Shows line i on its row, cell k highlighted (0: none). Values the row
// cannot show are put right in the line: Close has period 1, and a colour
// above the display's highest is that colour.
void DrawPlotRow(Editor& e, int i, int k) {
  PlotLine& line = e.Lines[i];
  const int row = i + 3;
  auto colour = [k](int field) { return field == k ? kHighlightColour : kTextColour; };
  if (line.GraphType == gtClose) line.Period.Set(1);
  const bool showPeriod = !TakesNoPeriod(line.GraphType);
  const int unitItem = showPeriod ? line.PeriodUnit : kNoItem;
  int displayItem = line.GraphType == gtNone ? kNoItem : line.LineDisplay;
  if (line.GraphType == gtPercentChange || line.GraphType == gtVolatility) displayItem = 3;

  WriteAt(kCellColumn[fNumber], row, RightAligned(i, 2), colour(fNumber));
  WriteAt(kCellColumn[fGraphType], row, ItemText(e.GraphTypeMenu, line.GraphType),
          colour(fGraphType));
  // A period longer than the editor types (from a profile with long
  // periods) is shown as it is, not cut to its low byte.
  const int period = std::min<int>(line.Period.Get(), 999);
  WriteAt(kCellColumn[fPeriod], row, showPeriod && period != 0 ? RightAligned(period, 3) : "   ",
          colour(fPeriod));
  WriteAt(kCellColumn[fUnit], row, ItemText(e.UnitMenu, unitItem), colour(fUnit));
  WriteAt(kCellColumn[fDisplay], row, ItemText(e.DisplayMenu, displayItem), colour(fDisplay));
  if (line.LineColour > e.MaxColour) line.LineColour = static_cast<std::uint8_t>(e.MaxColour);
  if (line.GraphType == gtNone)
    WriteAt(kCellColumn[fColour], row, "    ", e.ColourAttr[0]);
  else
    WriteAt(kCellColumn[fColour], row, RightAligned(line.LineColour, 3) + " ",
            e.ColourAttr[line.LineColour]);
}

// Picks a field's value from its menu; the item under the bar when the menu
// closes is kept, whatever key closed it.
void ChooseInMenu(Editor& e, int line, int field, std::uint8_t& value, MenuDef& menu) {
  menu.LeaveMenu = false;
  if (Skipped(e.Lines[line], field)) return;
  DrawPlotRow(e, line, field);
  menu.Current = value;
  GeneralMenuProc(menu);
  ShowScreen(e.Image);
  if (menu.Current != value) {
    value = menu.Current;
    DrawPlotRow(e, line, 0);
    SaveScreen(e.Image);
  }
  e.LastKey = menu.LastKeyClass;
  // An item chosen by its first letter is chosen as with Enter.
  if (e.LastKey == kcChar || e.LastKey == kcDigit) e.LastKey = kcEnter;
}

// The field as a whole number: blanks around an optional "-" and digits.
bool ReadWholeNumber(const std::string& text, int& value) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(' ');
  std::size_t i = first;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  if (i > last) return false;
  int n = 0;
  for (; i <= last; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = std::min(n * 10 + (text[i] - '0'), 99999);
  }
  value = negative ? -n : n;
  return true;
}

// The number a typed field holds, and storing it.
int NumberOf(const PlotLine& line, int field) {
  return field == fPeriod ? line.Period.Get() : line.LineColour;
}
void SetNumber(PlotLine& line, int field, int value) {
  if (field == fPeriod)
    line.Period.Set(static_cast<std::uint16_t>(value));
  else
    line.LineColour = static_cast<std::uint8_t>(value);
}

// Types the period or colour of line i into a field at column, over the
// digits the cell shows: a field that is no number is asked again with the
// old value, one out of range with the nearest bound.
void EditNumberInSitu(Editor& e, int i, int field, int digits, int lowest, int highest,
                      int column) {
  PlotLine& line = e.Lines[i];
  if (Skipped(line, field)) return;
  WriteCentred(kHelpRow, " Edit number in situ ", e.GraphTypeMenu.NormalColour);
  int value = std::clamp(NumberOf(line, field), lowest, highest);
  const std::string mask(static_cast<std::size_t>(digits), '_');
  NormalCursor();
  for (;;) {
    std::string text = RightAligned(value, digits);
    e.LastKey = EditNumber(text, column, i + 3, mask, kFieldColour, ' ',
                           KeyClassSet::Of({kcEnter, kcRight, kcLeft}));
    int typed = 0;
    if (!ReadWholeNumber(text, typed)) continue;
    if (typed >= lowest && typed <= highest) {
      value = typed;
      break;
    }
    value = typed < lowest ? lowest : highest;
  }
  SetNumber(line, field, value);
  HideCursor();
  DrawPlotRow(e, i, 0);
  BlankHelpRow();
  SaveScreen(e.Image);
}

void EditField(Editor& e, int i, int field) {
  PlotLine& line = e.Lines[i];
  switch (field) {
    case fGraphType:
      ChooseInMenu(e, i, field, line.GraphType, e.GraphTypeMenu);
      break;
    case fPeriod:
      EditNumberInSitu(e, i, field, 3, 1, kLongestPeriod, 29);
      break;
    case fUnit:
      ChooseInMenu(e, i, field, line.PeriodUnit, e.UnitMenu);
      break;
    case fDisplay:
      ChooseInMenu(e, i, field, line.LineDisplay, e.DisplayMenu);
      break;
    case fColour:
      EditNumberInSitu(e, i, field, 2, 0, e.MaxColour, 60);
      break;
    default:
      break;
  }
}

// Edits the cells of line i from the graph type on, or from the colour
// back when the row was entered with Left, until the edit moves off either
// end, Esc is pressed, or the line becomes "None".
void EditRow(Editor& e, int i, std::uint8_t startKey) {
  BlankHelpRow();
  // The first plot line cannot be a percentage change.
  e.GraphTypeMenu.Item(gtPercentChange).Disabled = i == 1;
  const PlotLine& line = e.Lines[i];
  int field = startKey == kcLeft && line.GraphType != gtNone ? fColour : fGraphType;
  e.LastKey = startKey;
  while (field != fNumber) {
    EditField(e, i, field);
    switch (e.LastKey) {
      case kcEnter:
      case kcRight:
        field = field == fColour ? fNumber : field + 1;
        break;
      case kcLeft:
        field = field == fGraphType ? fNumber : field - 1;
        break;
      case kcEsc:
        field = fNumber;
        break;
      default:
        break;
    }
    if (line.GraphType == gtNone) field = fNumber;
  }
}

void RunRows(Editor& e) {
  const std::string help =
      std::string(" Valid keys: 1..8, ") + "\x18\x19\x1A\x1B" + ", ENTER (ESC when done) ";
  int row = 1;
  bool showHelp = true;
  for (;;) {
    if (showHelp) WriteCentred(kHelpRow, help, e.GraphTypeMenu.NormalColour);
    showHelp = false;
    DrawPlotRow(e, row, fNumber);
    std::uint8_t key = 0, keyClass = kcNone;
    bool extended = false;
    ReadKeyClass(key, extended, keyClass);
    if (keyClass == kcEsc) return;
    if (keyClass == kcF1)
      ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::PlotOptions), e.GraphTypeMenu.NormalColour);
    int next = row;
    if (keyClass == kcUp) next = row == 1 ? kPlotLines : row - 1;
    if (keyClass == kcDown) next = row == kPlotLines ? 1 : row + 1;
    if (keyClass == kcDigit && key >= '1' && key <= '0' + kPlotLines) {
      next = key - '0';
      keyClass = kcEnter;
    }
    if (next != row) {
      DrawPlotRow(e, row, 0);
      row = next;
    }
    if (keyClass == kcEnter || keyClass == kcRight || keyClass == kcLeft) {
      EditRow(e, row, keyClass);
      showHelp = true;
      if (e.LastKey == kcEsc) return;
    }
  }
}

void PutCell(ScreenImage& image, int column, int row, std::uint8_t character) {
  PutTextInImage(image, std::string(1, static_cast<char>(character)), column, row, kTableColour);
}

// The table's frame, column separators and headings.
void DrawTable(ScreenImage& image) {
  constexpr int left = 4, right = 65, top = 1, bottom = 12, ruleRow = 3;
  constexpr int separators[] = {10, 27, 38, 56};
  for (int column = left + 1; column < right; ++column) {
    PutCell(image, column, top, 196);
    PutCell(image, column, bottom, 196);
    PutCell(image, column, ruleRow, 196);
  }
  for (int row = top + 1; row < bottom; ++row) {
    PutCell(image, left, row, 179);
    PutCell(image, right, row, 179);
  }
  PutCell(image, left, top, 218);
  PutCell(image, right, top, 191);
  PutCell(image, left, bottom, 192);
  PutCell(image, right, bottom, 217);
  PutCell(image, left, ruleRow, 195);
  PutCell(image, right, ruleRow, 180);
  for (int column : separators) {
    PutCell(image, column, top, 194);
    PutCell(image, column, bottom, 193);
    for (int row = top + 1; row < bottom; ++row)
      PutCell(image, column, row, row == ruleRow ? 197 : 179);
  }
  PutTextInImage(image, " No. ", 5, 2, kTextColour);
  PutTextInImage(image, " Graphtype      ", 11, 2, kTextColour);
  PutTextInImage(image, " Period ", 28, 2, kTextColour);
  PutTextInImage(image, " Display      ", 39, 2, kTextColour);
  PutTextInImage(image, " Colour ", 57, 2, kTextColour);
}

// The attributes that show colours 0 .. MaxColour on the chart's background.
void FillColourAttributes(Editor& e, const PlotOptions& options, bool cga) {
  const int background = (cga ? options.CgaBackground : options.EgaBackground) & 0x0F;
  const int paper = background * 16;
  // The palette the chart will use; a mode above the four palettes counts as palette 1.
  const int palette = options.CgaGraphMode > 3 ? 1 : options.CgaGraphMode;
  e.ColourAttr[0] = static_cast<std::uint8_t>(paper);
  for (int i = 1; i <= e.MaxColour; ++i)
    e.ColourAttr[i] =
        static_cast<std::uint8_t>(paper + (cga ? kCgaPaletteColours[palette][i - 1] : i));
}

// Weekly periods are edited in weeks and kept in days.
void ToWeeks(Editor& e) {
  for (int i = 1; i <= kPlotLines; ++i) {
    PlotLine& line = e.Lines[i];
    if (line.PeriodUnit != puWeek) continue;
    e.LoadedDays[i] = line.Period.Get();
    line.Period.Set(static_cast<std::uint16_t>(line.Period.Get() / 5));
  }
}

void ToDays(Editor& e) {
  for (int i = 1; i <= kPlotLines; ++i) {
    PlotLine& line = e.Lines[i];
    if (line.PeriodUnit == puWeek) {
      const int weeks = line.Period.Get();
      int days = weeks <= kLongestWeeks ? weeks * 5 : kLongestPeriod;
      const int loaded = e.LoadedDays[i];
      if (loaded > kLongestPeriod && weeks == loaded / 5) days = loaded;
      line.Period.Set(static_cast<std::uint16_t>(days));
    }
    if (line.GraphType == gtMovingAverage && line.Period.Get() == 1) line.GraphType = gtClose;
    if (line.GraphType == gtClose) line.PeriodUnit = puDay;
  }
}

}  // namespace

PlotOptions PlotOptionsOf(const CustomProfile& profile) {
  PlotOptions options{};
  std::copy(std::begin(profile.EgaPlotLines), std::end(profile.EgaPlotLines),
            options.EgaLines.begin());
  std::copy(std::begin(profile.CgaPlotLines), std::end(profile.CgaPlotLines),
            options.CgaLines.begin());
  options.EgaBackground = profile.EgaGraphColours[0];
  options.CgaBackground = profile.CgaGraphColours[0];
  options.CgaGraphMode = profile.CgaGraphMode;
  return options;
}

void StorePlotLines(const PlotOptions& options, CustomProfile& profile) {
  std::copy(options.EgaLines.begin(), options.EgaLines.end(), std::begin(profile.EgaPlotLines));
  std::copy(options.CgaLines.begin(), options.CgaLines.end(), std::begin(profile.CgaPlotLines));
}

PlotOptions EditPlotOptions(PlotOptions current, std::string_view title,
                            const PopUpColourSet& colours) {
  auto editor = std::make_unique<Editor>();
  Editor& e = *editor;
  int driver = platform::kDetect, mode = 0;
  platform::DetectGraph(driver, mode);
  platform::GraphResult();  // a display without graphics edits the EGA/VGA set
  const bool cga = IsCgaClass(driver);
  std::array<PlotLine, kPlotLines>& lines = cga ? current.CgaLines : current.EgaLines;
  std::copy(lines.begin(), lines.end(), e.Lines + 1);
  e.MaxColour = cga ? 3 : 15;
  FillColourAttributes(e, current, cga);

  HideCursor();
  ClearArea(1, 1, kScreenColumns, kScreenRows, kTextColour);
  SaveScreen(e.Image);
  BuildMenus(e, colours);
  DrawTable(e.Image);
  ShowScreen(e.Image);
  // Light chart backgrounds need attribute bit 7 as a bright background.
  platform::SetBlinkEnabled(false);
  for (int i = 0; i <= e.MaxColour; ++i)
    WriteAt(kLegendColumn, 1 + i, RightAligned(i, 3) + " ", e.ColourAttr[i]);
  ToWeeks(e);
  for (int i = 1; i <= kPlotLines; ++i) DrawPlotRow(e, i, 0);
  if (!title.empty()) WriteAt((61 - static_cast<int>(title.size())) / 2, 1, title, kFieldColour);
  SaveScreen(e.Image);

  RunRows(e);

  ToDays(e);
  std::copy(e.Lines + 1, e.Lines + 1 + kPlotLines, lines.begin());
  platform::SetBlinkEnabled(true);
  return current;
}
