#include "custom/graph_colours.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "chart/chart_cursor.h"
#include "chart/chart_graphics.h"
#include "chart/chart_layout.h"
#include "chart/chart_render.h"
#include "chart/key_help_picture.h"
#include "core/error_window.h"
#include "core/profile.h"
#include "custom/sample_share.h"
#include "indicators/chart_lines.h"
#include "platform/console.h"
#include "platform/dos/files.h"
#include "platform/graph/graph.h"
#include "store/events.h"
#include "ui/key_reader.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"
#include "values/text_format.h"

namespace {

constexpr int kElements = 7;     // on EGA and VGA
constexpr int kCgaElements = 6;  // without the sample price
constexpr int kColours = 16;

const char* const kGraphElementNames[kElements] = {
    "Background", "Titles & Axes", "Cursor Line",  "Adjustments",
    "Buy Signal", "Sell Signal",   "Sample price",
};

// Twelve characters each.
const char* const kColourNames[kColours] = {
    "Black       ", "Blue        ", "Green       ", "Cyan        ", "Red         ", "Magenta     ",
    "Brown       ", "LightGray   ", "DarkGray    ", "LightBlue   ", "LightGreen  ", "LightCyan   ",
    "LightRed    ", "LightMagenta", "Yellow      ", "White       ",
};

// The text colours that show colours 1 to 3 of each CGA palette.
constexpr std::uint8_t kCgaPaletteColours[4][3] = {
    {10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};

// ---- CGA: three text menus and a sample box -----------------------------------

struct CgaForm {
  PopUpColourSet Colours{};
  std::uint8_t ElementColours[16];
  int Palette;
  bool BoxDue = true;
  MenuDef PaletteMenu, ElementMenu, ColourMenu;
  bool ColourChosen = false;  // an item of the colour menu was chosen
};

void ShowCgaSampleBox(CgaForm& f) {
  if (f.BoxDue) DoubleBox(34, 15, 45, 19, f.PaletteMenu.FrameColour);
  f.BoxDue = false;
  for (int k = 0; k < 3; ++k) {
    // The low four bits are the text colour, the bits above them the background: LightGreen (10)
    // on Blue (1) gives 10 + 16 = 26.
    const auto attribute =
        static_cast<std::uint8_t>(kCgaPaletteColours[f.Palette][k] + 16 * f.ElementColours[0]);
    WriteAt(35, 16 + k, "  Sample  ", attribute);
  }
}

// The background is a text colour by number, while the other elements hold numbers within the
// palette, where 0 means the background itself: colour 2 in palette 1 is text colour 13,
// LightMagenta.
std::string CgaColourName(const CgaForm& f, int element, int colour) {
  if (element == 0) return WithoutTrailingBlanks(kColourNames[colour & 7]);
  if (colour == 0) return "Background";
  return WithoutTrailingBlanks(kColourNames[kCgaPaletteColours[f.Palette][(colour - 1) & 3]]);
}

void StoreColourChoice(MenuDef& menu) {
  // Only marks the choice; the colour itself is taken from menu.Current once GeneralMenuProc
  // returns.
  menu.ContextAs<CgaForm>().ColourChosen = true;
  menu.LeaveMenu = true;
}

// The colours of one element: the background's eight with a live sample,
// the palette's three and the background for the others. Esc keeps the
// colour under the bar.
void CgaColourMenu(MenuDef& elementMenu) {
  CgaForm& f = elementMenu.ContextAs<CgaForm>();
  const int e = elementMenu.Current - 1;
  ScreenImage saved;
  SaveScreen(saved);
  MenuDef& menu = f.ColourMenu;
  InitMenu(menu, 55, 3, 16, f.Colours);
  menu.Help = &KeyHelpPageOf(KeyHelpScreen::GraphColours);
  menu.Context = &f;
  f.ColourChosen = false;
  const int count = e == 0 ? 8 : 4;
  for (int i = 0; i < count; ++i)
    SetPopUpItem(menu, i + 1, std::to_string(i) + " " + CgaColourName(f, e, i), StoreColourChoice);
  menu.ItemCount = static_cast<std::uint8_t>(count);
  menu.Bottom = static_cast<std::uint8_t>(menu.Top + count - 1);
  menu.Current = static_cast<std::uint8_t>(
      std::min(f.ElementColours[e], static_cast<std::uint8_t>(count - 1)) + 1);
  do {
    ShowCgaSampleBox(f);
    menu.LeaveMenu = e == 0;  // the background: one key at a time
    GeneralMenuProc(menu);
    f.ElementColours[e] = static_cast<std::uint8_t>(menu.Current - 1);
  } while (!f.ColourChosen && menu.LastKeyClass != kcEsc);
  ShowScreen(saved);
  elementMenu.LeaveMenu = true;
}

// Called again before each key, since the names depend on the palette as well as on the stored
// colours. Padding to 19 characters lines up the colons.
void BuildCgaElementItems(CgaForm& f) {
  MenuDef& menu = f.ElementMenu;
  for (int i = 0; i < kCgaElements; ++i) {
    std::string text = std::to_string(i) + " " + kGraphElementNames[i];
    text.resize(19, ' ');
    text += ": ";
    SetPopUpItem(menu, i + 1, text + CgaColourName(f, i, f.ElementColours[i]), CgaColourMenu);
  }
}

// The elements of the palette chosen, one key at a time.
void CgaElementMenu(MenuDef& paletteMenu) {
  CgaForm& f = paletteMenu.ContextAs<CgaForm>();
  MenuDef& menu = f.ElementMenu;
  InitMenu(menu, 10, 3, 40, f.Colours);
  menu.Help = &KeyHelpPageOf(KeyHelpScreen::GraphColours);
  menu.Context = &f;
  menu.Title = " Choose required Plot element ";
  menu.ItemCount = kCgaElements;
  menu.Current = 1;
  menu.Bottom = static_cast<std::uint8_t>(menu.Top + kCgaElements - 1);
  do {
    BuildCgaElementItems(f);
    ShowCgaSampleBox(f);
    menu.LeaveMenu = true;
    GeneralMenuProc(menu);
  } while (menu.LastKeyClass != kcEsc);
  paletteMenu.LeaveMenu = true;
}

void RunCgaForm(std::uint8_t background, const TextColourState& colours) {
  auto form = std::make_unique<CgaForm>();
  CgaForm& f = *form;
  f.Colours = colours.PopUpColours;
  platform::ClrScr(background);
  HideCursor();
  WriteCentred(25, " \x18\x19 to position, ENTER to select, ESC when done ",
               colours.LiveTextScheme[SchemeIndex(ssPopUpMenus, seTitleText)]);
  CustomProfile& edit = gProfile.EditProfile;
  std::memcpy(f.ElementColours, edit.CgaGraphColours, sizeof f.ElementColours);
  f.Palette = edit.CgaGraphMode & 3;
  MenuDef& menu = f.PaletteMenu;
  InitMenu(menu, 10, 3, 40, f.Colours);
  menu.Help = &KeyHelpPageOf(KeyHelpScreen::GraphColours);
  menu.Context = &f;
  menu.Title = " Choose Basic CGA Palette ";
  for (int p = 0; p < 4; ++p) {
    std::string text = std::to_string(p) + " ";
    for (int k = 0; k < 3; ++k)
      text += std::string(kColourNames[kCgaPaletteColours[p][k]]) + (k < 2 ? "," : "");
    SetPopUpItem(menu, p + 1, text, CgaElementMenu);
  }
  menu.ItemCount = 4;
  menu.Bottom = static_cast<std::uint8_t>(menu.Top + 3);
  menu.Current = static_cast<std::uint8_t>(f.Palette + 1);
  do {
    ShowCgaSampleBox(f);
    menu.LeaveMenu = true;
    GeneralMenuProc(menu);
    f.Palette = menu.Current - 1;
  } while (menu.LastKeyClass != kcEsc);
  edit.CgaGraphMode = static_cast<std::uint8_t>(f.Palette);
  std::memcpy(edit.CgaGraphColours, f.ElementColours, sizeof f.ElementColours);
}

// ---- EGA and VGA: the element and colour lists beside a sample chart ------------

constexpr int kPanelColour = 15;  // the panel's ground
constexpr int kPanelText = 14;    // its text and edge
constexpr int kPanelMarker = 13;  // the frame round the current name
constexpr int kSampleColour = 6;  // the sample price, drawn in its element's number
constexpr int kHaloBase = 6;      // entries 7 to 12: the rim round elements 1 to 6 on the sample
constexpr int kSetCount = 2;

// The two palette sets: the adapter's usual palette and the colours 0 to 15
// in order.
constexpr std::int8_t kPaletteSets[kSetCount][kColours] = {
    {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
};

struct EgaForm {
  EgaPaletteRecord Working;
  EgaPaletteRecord Sets[kSetCount + 1];  // 1 and 2
  int Set = 1;
  std::uint8_t ElementColours[16];
  int PanelWidth = 200;
  int CharWidth = 8, CharHeight = 8;
  int Element = 0;             // n: the element being coloured
  int Colour = 0;              // c: the colour being tried
  PlotLine Lines[kPlotLines];  // the chart's own lines, which vanish on a background of theirs
};

bool SamePalette(const EgaPaletteRecord& a, const EgaPaletteRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Despite the name nothing is set: it looks up the palette value behind a colour number. With the
// usual sets, colour 6 is 20 in set 1 and 6 in set 2.
std::int8_t SetColour(const EgaForm& f, int set, int colour) {
  return f.Sets[set].Colours[colour & 15];
}

// Black on a light colour, white on a dark one (an EGA code holds each of red,
// green and blue at two intensities: bits 2 1 0 strong, 5 4 3 weak).
std::int8_t ContrastOf(std::int8_t code) {
  const auto level = [code](int strong, int weak) {
    return 2 * ((code >> strong) & 1) + ((code >> weak) & 1);
  };
  const int luma = 30 * level(2, 5) + 59 * level(1, 4) + 11 * level(0, 3);  // 0 to 300
  return luma > 150 ? 0 : 63;
}

// Whether an element is drawn in the background's colour as the palette
// stands: it cannot be seen on the sample or on a chart. For the background
// itself, whether any other element or any of the chart's lines (with their
// statistics rows) vanishes on it.
bool Invisible(const EgaForm& f, int element) {
  const std::int8_t* shown = f.Working.Colours;
  if (element != 0) return shown[element] == shown[0];
  for (int i = 1; i < kElements; ++i)
    if (shown[i] == shown[0]) return true;
  for (const PlotLine& line : f.Lines)
    if (line.GraphType != gtNone && SetColour(f, f.Set, line.LineColour) == shown[0]) return true;
  return false;
}

// The working palette, and each element's rim on the sample: the
// background's colour while the element can be seen, a contrasting one
// while it cannot, so that the sample still shows where it lies.
void LoadWorkingPalette(const EgaForm& f) {
  platform::PaletteType palette;
  palette.Size = kColours;
  std::copy(std::begin(f.Working.Colours), std::end(f.Working.Colours), palette.Colors);
  const std::int8_t background = f.Working.Colours[0];
  for (int i = 1; i < kElements; ++i)
    palette.Colors[kHaloBase + i] = Invisible(f, i) ? ContrastOf(background) : background;
  platform::SetAllPalette(palette);
}

void ShowStoredColours(EgaForm& f) {
  for (int i = 0; i < kElements; ++i)
    f.Working.Colours[i] = SetColour(f, f.Set, f.ElementColours[i]);
  LoadWorkingPalette(f);
}

// The colour numbers stay, and only their values change with the set. The element being coloured
// shows the colour being tried, not its stored one, so it is filled in last.
void SwitchPaletteSet(EgaForm& f, int set) {
  f.Set = set;
  for (int i = 0; i < kElements; ++i) f.Working.Colours[i] = SetColour(f, set, f.ElementColours[i]);
  f.Working.Colours[f.Element] = SetColour(f, set, f.Colour);
  LoadWorkingPalette(f);
}

void PanelText(const EgaForm& f, int linesUp, const std::string& text) {
  platform::SetColor(kPanelText);
  platform::OutTextXY(f.PanelWidth, platform::GetMaxY() + 1 - linesUp * f.CharHeight, text);
}

// The panel at the left and across the bottom right, with its help.
void DrawPanel(const EgaForm& f, bool colourList) {
  const int maxX = platform::GetMaxX(), maxY = platform::GetMaxY();
  platform::SetTextJustify(platform::kLeftText, platform::kTopText);
  platform::SetFillStyle(platform::kSolidFill, kPanelColour);
  // The bars also wipe the list and the help drawn before, which is why both lists start with this
  // call.
  platform::Bar(0, 0, f.PanelWidth, maxY);
  platform::SetColor(kPanelText);
  platform::Line(f.PanelWidth, 0, f.PanelWidth, maxY);
  platform::Bar(f.PanelWidth, maxY + 1 - 5 * f.CharHeight, maxX, maxY);
  PanelText(f, 2,
            std::string("Use \x18\x19 to position,  ENTER to select,  ESC ") +
                (colourList ? "to restore" : "when done"));
  if (colourList) PanelText(f, 4, "Use 1 2 for palette");
}

// "invisible" on the help bar, right of the palette keys' help, while the
// element in hand cannot be seen; cleared otherwise.
void ShowInvisibleMark(const EgaForm& f, int element) {
  const int x = f.PanelWidth + 24 * f.CharWidth;
  const int y = platform::GetMaxY() + 1 - 4 * f.CharHeight;
  platform::SetFillStyle(platform::kSolidFill, kPanelColour);
  platform::Bar(x, y, x + 9 * f.CharWidth, y + f.CharHeight - 1);
  if (!Invisible(f, element)) return;
  platform::SetColor(kPanelText);
  platform::OutTextXY(x, y, "invisible");
}

// Colour c's name, chosen (white on the marker's bar) or not; the bar holds
// that one name's rows only.
void ShowColourName(const EgaForm& f, int x, int c, bool chosen) {
  platform::SetFillStyle(platform::kSolidFill, chosen ? kPanelMarker : kPanelColour);
  platform::Bar(x - 2, 10 * c + 25, x + 12 * f.CharWidth + 1, 10 * c + 26 + f.CharHeight);
  platform::SetColor(chosen ? kColours - 1 : kPanelText);
  platform::OutTextXY(x, 26 + 10 * c, kColourNames[c]);
}

void MarkName(int left, int top, int right, int bottom, int colour) {
  platform::SetColor(colour);
  platform::Rectangle(left, top, right, bottom);
}

// Whether a key ends a list's wait: Up, Down, Enter or Esc. F1 shows the
// page of keys over the picture on its way, and the wait goes on.
bool EndsWait(std::uint8_t keyClass) {
  if (keyClass == kcF1)
    ShowKeyHelpOverPicture(KeyHelpPageOf(KeyHelpScreen::GraphColours), kPanelText, kPanelColour);
  return keyClass == kcUp || keyClass == kcDown || keyClass == kcEnter || keyClass == kcEsc;
}

void ChooseColour(EgaForm& f) {
  const int n = f.Element;
  f.Colour = f.ElementColours[n];
  const int keptSet = f.Set;
  DrawPanel(f, true);
  const std::string name = kGraphElementNames[n];
  const int w = platform::TextWidth(name);
  const int nameX = (f.PanelWidth - w) / 2;
  platform::SetFillStyle(platform::kSolidFill, kPanelMarker);
  platform::Bar(nameX - 2, 9, nameX + w + 2, 20);
  platform::SetColor(kColours - 1);
  platform::OutTextXY(nameX, 11, name);
  const int x = (f.PanelWidth - 12 * f.CharWidth) / 2;
  platform::SetColor(kPanelText);
  for (int i = 0; i < kColours; ++i) platform::OutTextXY(x, 26 + 10 * i, kColourNames[i]);
  for (;;) {
    int& c = f.Colour;
    f.Working.Colours[n] = SetColour(f, f.Set, c);
    LoadWorkingPalette(f);
    ShowColourName(f, x, c, true);
    ShowInvisibleMark(f, n);
    std::uint8_t key = 0, keyClass = 0;
    bool extended = false;
    do {
      ReadKeyClass(key, extended, keyClass);
      if (keyClass == kcDigit && (key == '1' || key == '2') && key - '0' != f.Set)
        SwitchPaletteSet(f, key - '0');
    } while (!EndsWait(keyClass));
    ShowColourName(f, x, c, false);
    if (keyClass == kcUp) c = c == 0 ? kColours - 1 : c - 1;
    if (keyClass == kcDown) c = c == kColours - 1 ? 0 : c + 1;
    if (keyClass == kcEnter) {
      f.ElementColours[n] = static_cast<std::uint8_t>(c);
      return;
    }
    if (keyClass == kcEsc) break;
  }
  // Esc: the set in use before and every element's stored colour.
  f.Colour = f.ElementColours[n];
  if (f.Set != keptSet) SwitchPaletteSet(f, keptSet);
  ShowStoredColours(f);
}

void ChooseElement(EgaForm& f) {
  int& n = f.Element;
  n = 0;
  bool due = true;
  const int x = (f.PanelWidth - 14 * f.CharWidth) / 2;
  for (;;) {
    if (due) {
      DrawPanel(f, false);
      platform::SetColor(kPanelText);
      for (int i = 0; i < kElements; ++i) platform::OutTextXY(x, 6 + 10 * i, kGraphElementNames[i]);
      due = false;
    }
    MarkName(x - 2, 10 * n + 5, x + 14 * f.CharWidth + 1, 10 * n + 14, kPanelMarker);
    ShowInvisibleMark(f, n);
    std::uint8_t key = 0, keyClass = 0;
    bool extended = false;
    do {
      ReadKeyClass(key, extended, keyClass);
    } while (!EndsWait(keyClass));
    MarkName(x - 2, 10 * n + 5, x + 14 * f.CharWidth + 1, 10 * n + 14, kPanelColour);
    if (keyClass == kcUp) n = n == 0 ? kElements - 1 : n - 1;
    if (keyClass == kcDown) n = n == kElements - 1 ? 0 : n + 1;
    if (keyClass == kcEsc) return;
    if (keyClass == kcEnter) {
      ChooseColour(f);
      due = true;
    }
  }
}

// The sample chart right of the panel: the sample's prices as line 1 and
// five empty lines, all in the sample price's colour, its signals, the
// cursor line on its last day (as a chart's cursor stands, so that its
// colour shows too) and the read-out of that day.
void DrawSampleChart(Session& session, const EgaForm& f, const ShareData& share,
                     PriceSeries& series) {
  auto chart = std::make_unique<Chart>();
  OpenChart(*chart, session, "Share Name", "", share, series);
  chart->FrameLeft = f.PanelWidth + 1;
  chart->FrameBottom = platform::GetMaxY() - 3 * f.CharHeight;
  ChartLines& lines = chart->Lines;
  lines.Count = 6;
  for (int s = 1; s <= lines.Count; ++s) {
    PlotLine& line = lines.Line[s];
    line = PlotLine{};
    line.GraphType = gtMovingAverage;
    line.Period.Set(1);
    line.PeriodUnit = puDay;
    line.LineColour = kSampleColour;
    line.LineDisplay = 1;
    lines.Label[s] = s == 1 ? "Sample price" : "  . . .  ";
    lines.LineColour[s] = kSampleColour;
  }
  ComputePlotLine(lines, series, 1);
  // The last day carries an adjustment mark.
  if (series.MarkCount < kMaxMarks) {
    ++series.MarkCount;
    series.MarkText[series.MarkCount] = "Adjustments";
    series.SlotMark[series.LastSlot] = series.MarkCount;
  }
  GraphArea& top = chart->Area[kTopArea];
  DrawChartFrame(*chart, top, kLayoutFull);
  DrawSeries(*chart, lines.Of(1), top, kSampleColour);
  for (int i = 0; i < kSampleSignalSlots && kSampleShare.SignalSlots[i].Get() != 0; ++i)
    DrawSignalMark(*chart, i % 2 == 0, kSampleShare.SignalSlots[i].Get(), top);
  const int cursorX = SlotX(*chart, top, series.LastSlot);
  platform::SetViewPort(0, 0, platform::GetMaxX(), platform::GetMaxY(), true);
  platform::SetColor(chart->Graphics->Colour[ccCursorLine]);
  platform::Line(cursorX, top.Bottom - (platform::GetMaxY() + 1) / 3, cursorX, top.Bottom - 1);
  OpenReadOut(*chart, true);
  CloseChart(*chart);
}

// A rim one pixel wide round every pixel of elements 1 to 6 on the sample,
// each element's in its own entry, which the palette shows only while the
// element cannot be seen. Only the sample has it; charts keep their colours.
void DrawSampleRims(const EgaForm& f) {
  const int maxX = platform::GetMaxX(), maxY = platform::GetMaxY();
  platform::SetViewPort(0, 0, maxX, maxY, true);
  const int bottom = maxY - 5 * f.CharHeight;  // above the help bar
  for (int y = 0; y <= bottom; ++y) {
    for (int x = f.PanelWidth + 1; x <= maxX; ++x) {
      if (platform::GetPixel(x, y) != 0) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        int element = 0;
        for (int dx = -1; dx <= 1 && element == 0; ++dx) {
          const int neighbour = platform::GetPixel(x + dx, y + dy);
          if (neighbour >= 1 && neighbour < kElements && x + dx > f.PanelWidth && y + dy <= bottom)
            element = neighbour;
        }
        if (element == 0) continue;
        platform::PutPixel(x, y, kHaloBase + element);
        break;
      }
    }
  }
}

void RunEgaForm(Session& session) {
  auto form = std::make_unique<EgaForm>();
  EgaForm& f = *form;
  CustomProfile& active = gProfile.ActiveProfile;
  const CustomProfile kept = active;
  active.EgaPalette = gProfile.EditProfile.EgaPalette;
  for (int i = 0; i < 16; ++i) active.EgaGraphColours[i] = static_cast<std::uint8_t>(i);
  f.Working = kept.EgaPalette;
  std::memcpy(f.ElementColours, kept.EgaGraphColours, sizeof f.ElementColours);
  std::copy(std::begin(gProfile.EditProfile.EgaPlotLines),
            std::end(gProfile.EditProfile.EgaPlotLines), f.Lines);
  for (int k = 1; k <= kSetCount; ++k) {
    f.Sets[k].Count = kColours;
    std::copy(std::begin(kPaletteSets[k - 1]), std::end(kPaletteSets[k - 1]), f.Sets[k].Colours);
  }

  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  LoadSampleShare(*share);
  ShowReport(ExpandSeries(*share, *series));
  AdjustSeries(*share, *series);
  EnterChartGraphics(session.ChartGraphics);
  f.CharWidth = platform::TextWidth("M");
  f.CharHeight = platform::TextHeight("H");
  f.PanelWidth = platform::GetMaxX() < 320 ? 100 : 200;

  if (SamePalette(f.Working, f.Sets[1])) {
    f.Set = 1;
  } else if (SamePalette(f.Working, f.Sets[2])) {
    f.Set = 2;
  } else {
    f.Sets[1] = f.Sets[2] = f.Working;
    f.Set = 1;
  }
  for (int i = 0; i < kElements; ++i)
    f.Working.Colours[i] = SetColour(f, f.Set, f.ElementColours[i]);
  f.Working.Colours[kPanelMarker] = SetColour(f, f.Set, 4);
  f.Working.Colours[kPanelText] = SetColour(f, f.Set, 0);
  f.Working.Colours[kPanelColour] = SetColour(f, f.Set, 7);
  LoadWorkingPalette(f);

  DrawPanel(f, false);
  DrawSampleChart(session, f, *share, *series);
  DrawSampleRims(f);
  SelectNormalTextStyle();
  ChooseElement(f);

  gProfile.EditProfile.EgaPalette = f.Sets[f.Set];
  std::memcpy(gProfile.EditProfile.EgaGraphColours, f.ElementColours, sizeof f.ElementColours);
  LeaveChartGraphics(session.ChartGraphics);
  active = kept;
}

}  // namespace

void EditGraphColours(Session& session, std::uint8_t background) {
  int driver = platform::kDetect;
  int mode = 0;
  platform::DetectGraph(driver, mode);
  // Without a graphics adapter there is nothing to colour: said, and the
  // customisation goes on with its changes.
  if (driver < 0) {
    ShowErrorWindow(svError, driver, platform::GetCurrentDir());
    return;
  }
  if (IsCgaClass(driver))
    RunCgaForm(background, session.TextColours);
  else
    RunEgaForm(session);
}
