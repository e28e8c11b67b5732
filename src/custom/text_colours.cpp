/*
 * Edits a working copy of the text colour scheme in three nested steps: a menu of screens, a menu
 * of the chosen screen's elements and a grid of colour pairs. Sample cells hold scheme entry
 * numbers instead of colours, so changing one entry and redrawing recolours its cells at once. The
 * entries the samples use must be marked before the menus are built, since unused ones are left
 * out. The copy goes back to the profile when the screen menu is left.
 */
#include "custom/text_colours.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/profile.h"
#include "custom/sample_screens.h"
#include "platform/console.h"
#include "ui/key_reader.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

constexpr std::uint8_t kHelpColour = 112;  // black on light grey
constexpr int kSampleLeft = 30;
constexpr int kGridLeft = 1, kGridTop = 2, kGridRight = 28, kGridBottom = 21;

// The sample image that shows each screen.
constexpr int kImageOfScreen[kSchemeScreens + 1] = {0, 1, 1, 2, 2, 3, 3};

// State shared by the menu actions and the drawing functions. The screen menu's Context points to
// it, so it must stay in place while the menus run.
struct TextColourEditor {
  TextScheme Working;
  bool Used[kTextSchemeBytes];
  MenuDef ScreenMenu, ElementMenu;
  // The attribute the editor's screens are cleared in.
  std::uint8_t Clear = 0;
  // The element each shown item of the element menu stands for.
  int ShownElement[kSchemeElements + 1];
  int Image;  // the sample image being shown
  ScreenImage Screen;
};

// The sample at columns 30 to 79 in the working colours; with characters
// the screen is taken afresh and the sample's characters put in.
void ShowSample(TextColourEditor& e, bool withCharacters) {
  const SampleImage& sample = GetSampleImage(e.Image);
  // Capturing here keeps whatever stands left of the sample in e.Screen. Calls without characters
  // change attributes alone and so need an earlier call with them.
  if (withCharacters) SaveScreen(e.Screen);
  for (int row = 1; row <= kSampleRows; ++row) {
    for (int column = 0; column < kSampleColumns; ++column) {
      // Two bytes a cell, character first: row 2, column 3 gives (50 + 3) * 2 = 106 for the
      // character and 107 for the entry number, shown at screen column 33.
      const int cell = ((row - 1) * kSampleColumns + column) * 2;
      const int offset = CellOffset(kSampleLeft + column, row);
      if (withCharacters) e.Screen.Bytes[offset] = sample[static_cast<std::size_t>(cell)];
      e.Screen.Bytes[offset + 1] = e.Working[sample[static_cast<std::size_t>(cell + 1)]];
    }
  }
  ShowScreen(e.Screen);
}

void PutCell(int column, int row, std::uint8_t character, const ScreenImage& under) {
  // A frame character keeps the background under it and is white.
  const auto attribute =
      static_cast<std::uint8_t>((under.Bytes[CellOffset(column, row) + 1] & 0xF0) | 0x0F);
  WriteAt(column, row, std::string(1, static_cast<char>(character)), attribute);
}

// A single-line frame round the grid cell of background b, foreground f.
void FrameCell(const TextColourEditor& e, int b, int f) {
  // The pair's text covers columns 3b + 3 to 3b + 5 in row f + 4, and the frame lies one cell
  // further out on each side. For b = 7, f = 15 it spans columns 23 to 27 and rows 18 to 20, just
  // inside the double box.
  const int left = 3 * b + 2, right = 3 * b + 6;
  for (int column = left; column <= right; ++column) {
    const bool end = column == left || column == right;
    PutCell(column, f + 3, column == left ? 218 : column == right ? 191 : 196, e.Screen);
    if (end) PutCell(column, f + 4, 179, e.Screen);
    PutCell(column, f + 5, column == left ? 192 : column == right ? 217 : 196, e.Screen);
  }
}

// The grid of the 128 colour pairs; the entry's attribute follows the
// frame, Esc gives back the one it had.
void PickColour(TextColourEditor& e, int entry, bool backgroundOnly, const std::string& name) {
  ScreenImage before;
  SaveScreen(before);
  ClearArea(kGridLeft + 1, kGridTop + 1, kGridRight - 1, kGridBottom - 1, 0);
  DoubleBox(kGridLeft, kGridTop, kGridRight, kGridBottom, kHelpColour);
  WriteAt((25 - static_cast<int>(name.size())) / 2 + 2, kGridTop, " " + name + " ", kHelpColour);
  for (int b = 0; b <= 7; ++b)
    for (int f = 0; f <= 15; ++f)
      WriteAt(3 * b + 3, f + 4, " x ", static_cast<std::uint8_t>(f + 16 * b));

  int f = e.Working[static_cast<std::size_t>(entry)] & 0x0F;
  int b = (e.Working[static_cast<std::size_t>(entry)] >> 4) & 7;
  // A foreground equal to the background confines the choice to the grid's diagonal, where Left
  // and Right alone move the frame.
  if (backgroundOnly) f = b;
  const int firstF = f, firstB = b;
  WriteAt(1, 23, " Use cursor keys to adjust. ", kHelpColour);
  WriteAt(1, 24, " Press ENTER to select or   ", kHelpColour);
  WriteAt(1, 25, " ESC   to abandon change    ", kHelpColour);
  // This must come after the grid is drawn and before the first frame: e.Screen then holds a grid
  // without a frame, which gives PutCell its backgrounds and wipes the old frame at each redraw.
  ShowSample(e, true);

  bool changed = true;
  std::uint8_t key = 0, keyClass = 0;
  bool extended = false;
  do {
    if (changed) FrameCell(e, b, f);
    ReadKeyClass(key, extended, keyClass);
    if (keyClass == kcF1) ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::TextColours), kHelpColour);
    if (keyClass == kcUp && f > 0) --f;
    if (keyClass == kcDown && f < 15) ++f;
    if (keyClass == kcRight && b < 7) ++b;
    if (keyClass == kcLeft && b > 0) --b;
    // Flipping bit 3 switches between the dark and bright halves of the foregrounds, 3 to 11 and
    // back, so both keys do the same.
    if (keyClass == kcPgUp || keyClass == kcPgDn) f ^= 8;
    if (keyClass == kcEsc) {
      f = firstF;
      b = firstB;
    }
    if (backgroundOnly) f = b;
    const auto attribute = static_cast<std::uint8_t>(f + 16 * b);
    changed = attribute != e.Working[static_cast<std::size_t>(entry)];
    e.Working[static_cast<std::size_t>(entry)] = attribute;
    if (changed) ShowSample(e, false);
  } while (keyClass != kcEnter && keyClass != kcEsc);

  // Only the first 28 columns, 56 bytes a row, go back to what they were before the grid; the
  // sample on the right keeps the colours just chosen.
  ScreenImage now;
  SaveScreen(now);
  for (int row = 1; row <= kScreenRows; ++row) {
    const int offset = CellOffset(1, row);
    std::copy(before.Bytes + offset, before.Bytes + offset + 2 * kGridRight, now.Bytes + offset);
  }
  ShowScreen(now);
}

// The element menu of the screen menu's current screen over its sample.
void ChooseScreenElement(MenuDef& screenMenu) {
  TextColourEditor& e = screenMenu.ContextAs<TextColourEditor>();
  const int screen = screenMenu.Current;
  // Each screen has 13 consecutive entries: screen 3, element 5 is entry 26 + 5 = 31.
  const int base = 13 * (screen - 1);
  MenuDef& menu = e.ElementMenu;
  menu.Title = std::string(kSchemeScreenNames[screen]) + " " + screenMenu.Title.Str();
  e.Image = kImageOfScreen[screen];
  int shown = 0;
  for (int element = 1; element <= kSchemeElements; ++element) {
    // Skipped elements make item and element numbers differ: if 1 and 3 are the first used, item 2
    // stands for element 3, which ShownElement records.
    if (!e.Used[base + element]) continue;
    ++shown;
    SetPopUpItem(menu, shown, kScreenElementNames[element], LeaveOnChoice);
    e.ShownElement[shown] = element;
  }
  menu.ItemCount = static_cast<std::uint8_t>(shown);
  menu.Current = 1;
  menu.Bottom = static_cast<std::uint8_t>(menu.Top + shown - 1);

  platform::ClrScr(e.Clear);
  WriteAt(1, 23, "Use cursor keys and ENTER to", kHelpColour);
  WriteAt(1, 24, "select required entry type. ", kHelpColour);
  WriteAt(1, 25, "ESC to go up a menu         ", kHelpColour);
  ShowSample(e, true);
  for (;;) {
    menu.LeaveMenu = false;
    GeneralMenuProc(menu);
    if (menu.LastKeyClass == kcEsc) break;
    const int element = e.ShownElement[menu.Current];
    const bool unused = element == seUnusedAreas;
    PickColour(e, base + element, unused, kScreenElementNames[element]);
    // The unused areas' foreground is the inverse of their background, and
    // bit 7 set.
    auto& stored = e.Working[static_cast<std::size_t>(base + element)];
    // PickColour leaves both halves equal, so background 1 arrives as 0x11 and is stored as 0x9E;
    // picking again reads background 1 from that.
    if (unused) stored = static_cast<std::uint8_t>((stored ^ 0x0F) | 0x80);
  }
  // Esc in the element menu goes up one level, so the screen menu has to stay open.
  screenMenu.LeaveMenu = false;
}

void BuildMenus(TextColourEditor& e, const PopUpColourSet& colours) {
  InitMenu(e.ElementMenu, 2, 2, 22, colours);
  e.ElementMenu.Help = &KeyHelpPageOf(KeyHelpScreen::TextColours);
  for (int i = 1; i <= kSchemeElements; ++i)
    SetPopUpItem(e.ElementMenu, i, kScreenElementNames[i], LeaveOnChoice);
  e.ElementMenu.ItemCount = kSchemeElements;
  InitMenu(e.ScreenMenu, 2, 2, 22, colours);
  e.ScreenMenu.Help = &KeyHelpPageOf(KeyHelpScreen::TextColours);
  e.ScreenMenu.Title = "Colour";
  e.ScreenMenu.Context = &e;
  for (int s = 1; s <= kSchemeScreens; ++s) {
    SetPopUpItem(e.ScreenMenu, s, kSchemeScreenNames[s], ChooseScreenElement);
    bool any = false;
    for (int element = 1; element <= kSchemeElements; ++element)
      any = any || e.Used[13 * (s - 1) + element];
    e.ScreenMenu.Item(s).Disabled = !any;
  }
  e.ScreenMenu.ItemCount = kSchemeScreens;
  e.ScreenMenu.Current = 1;
  e.ScreenMenu.Bottom = static_cast<std::uint8_t>(e.ScreenMenu.Top + kSchemeScreens - 1);
}

}  // namespace

void EditTextColours(std::uint8_t background, const PopUpColourSet& colours) {
  auto editor = std::make_unique<TextColourEditor>();
  TextColourEditor& e = *editor;
  // Dropping the high four bits leaves a black background: 0x1E becomes 0x0E.
  e.Clear = static_cast<std::uint8_t>(background & 0x0F);
  platform::ClrScr(e.Clear);
  for (bool& used : e.Used) used = false;
  for (int image = kSampleImages; image >= 1; --image) {
    const SampleImage& sample = GetSampleImage(image);
    for (std::size_t cell = 1; cell < sample.size(); cell += 2) e.Used[sample[cell]] = true;
  }
  BuildMenus(e, colours);
  e.Working = gProfile.EditProfile.TextColours;
  // Entries no sample uses always hold the unused marker.
  for (int entry = 1; entry < kTextSchemeBytes; ++entry)
    if (!e.Used[entry]) e.Working[static_cast<std::size_t>(entry)] = e.Working[0];
  HideCursor();
  WriteCentred(25, " Select required screen using \x18\x19, ESC when done ", kHelpColour);
  do {
    e.ScreenMenu.LeaveMenu = false;
    GeneralMenuProc(e.ScreenMenu);
  } while (e.ScreenMenu.LastKeyClass != kcEsc);
  NormalCursor();
  // Esc is the normal way out of the screen menu and keeps the edits; a colour change is abandoned
  // with Esc in the grid.
  if (e.Working != gProfile.EditProfile.TextColours) gProfile.EditProfile.TextColours = e.Working;
}
