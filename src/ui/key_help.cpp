#include "ui/key_help.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ui/key_reader.h"
#include "ui/screen.h"

namespace {

constexpr std::array kPriceGridRows = {
    KeyHelpRow{"a price, Backspace", "type or correct the cell's price"},
    KeyHelpRow{"Enter, Down",
               "next share (from the last to the first); Enter on a blank cell copies the share's "
               "last price"},
    KeyHelpRow{"Up", "previous share (from the first to the last)"},
    KeyHelpRow{"Left, Right", "previous or next day"},
    KeyHelpRow{"PgUp, PgDn", "17 shares up or down"},
    KeyHelpRow{"Home, End",
               "up or down to the end of the run of filled (or blank) cells of the day"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the grid"},
    KeyHelpRow{"F2",
               "options: Exit with Save, Quit (no save), Adjustments, Historic Edit, the roster "
               "items and Start Next Week (below)"},
    KeyHelpRow{"Esc",
               "leave; with unsaved changes it asks: Continue stays, No saves, Yes throws the "
               "changes away"},
};

constexpr std::array kShareListRows = {
    KeyHelpRow{"arrows, Home, End, PgUp, PgDn, a letter, the mouse wheel",
               "move the bar (a letter jumps to the first name that starts with it)"},
    KeyHelpRow{"Enter, or a click on the name",
               "chart the share: the date-range dialog asks for the period first"},
    KeyHelpRow{"Ins", "flag the share's signal as waiting to be looked at"},
    KeyHelpRow{"Del (or Backspace)",
               "acknowledge the signal: TimeSaver scans the share again from the start"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the list"},
    KeyHelpRow{"F2",
               "options: exit to the main menu, adjust the plot options for this visit, restore "
               "the saved plot options, set a default period for every share"},
    KeyHelpRow{"Esc, or Enter on `*** Exit ***`", "back to the main menu"},
};

constexpr std::array kMainMenuRows = {
    KeyHelpRow{"Left, Right", "move the highlight (from the last item to the first and back)"},
    KeyHelpRow{"Enter, Down, an item's first letter", "choose the item"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the menu"},
    KeyHelpRow{"q, Esc, Ctrl-C",
               "leave nothing: the bottom line says \"Choose Exit to leave Stockwright\" until "
               "the next key"},
};

constexpr std::array kHistoricGridRows = {
    KeyHelpRow{"Enter, Right; Left",
               "next or previous day; Enter on a blank cell copies the day before"},
    KeyHelpRow{"Up, Down", "a week back or on"},
    KeyHelpRow{"Home, End", "back or on to the end of the next run of prices"},
    KeyHelpRow{"PgUp, PgDn", "20 weeks back or on"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the grid"},
    KeyHelpRow{
        "F2",
        "Exit with Save, Goto date ... (a weekend goes to the Friday before), Quit (no save)"},
    KeyHelpRow{"Esc",
               "leave; with changes it asks: Continue stays, No saves, Yes throws them away"},
};

// In the order of KeyHelpScreen.
const std::array kPages = {
    KeyHelpPage{"Keys on the Share Price Entry grid", "on the grid", kPriceGridRows},
    KeyHelpPage{"Keys in the Analyse share list", "in the share list", kShareListRows},
    KeyHelpPage{"Keys on the main menu", "on the main menu", kMainMenuRows},
    KeyHelpPage{"Keys on the historic grid", "on the historic grid", kHistoricGridRows},
};

constexpr int kLeft = 3, kRight = 78, kKeyWidth = 22;
constexpr int kTextColumn = kLeft + 2 + kKeyWidth + 2;
constexpr int kTextWidth = kRight - 1 - kTextColumn;

// The text as the screen shows it: the README's code marks dropped.
std::string Shown(std::string_view text) {
  std::string shown;
  for (char c : text)
    if (c != '`') shown += c;
  return shown;
}

// The text broken at spaces into lines of at most width characters.
std::vector<std::string_view> WrapText(std::string_view text, int width) {
  std::vector<std::string_view> lines;
  while (static_cast<int>(text.size()) > width) {
    std::size_t cut = text.rfind(' ', static_cast<std::size_t>(width));
    if (cut == std::string_view::npos || cut == 0) cut = static_cast<std::size_t>(width);
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  lines.push_back(text);
  return lines;
}

}  // namespace

const KeyHelpPage& KeyHelpPageOf(KeyHelpScreen screen) {
  return kPages[static_cast<std::size_t>(screen)];
}

std::span<const KeyHelpPage> AllKeyHelpPages() { return kPages; }

void ShowKeyHelp(const KeyHelpPage& page, std::uint8_t attribute) {
  ScreenImage saved;
  SaveScreen(saved);
  int lines = 0;
  for (const KeyHelpRow& row : page.Rows) {
    const std::string key = Shown(row.Key), does = Shown(row.Does);
    lines += static_cast<int>(
        std::max(WrapText(key, kKeyWidth).size(), WrapText(does, kTextWidth).size()));
  }
  const int top = std::max(1, (kScreenRows - (lines + 4)) / 2 + 1);
  const int bottom = std::min(kScreenRows, top + lines + 3);
  ClearArea(kLeft, top, kRight, bottom, attribute);
  DoubleBox(kLeft, top, kRight, bottom, attribute);
  const std::string title = " " + std::string(page.Title) + " ";
  WriteAt(kLeft + (kRight - kLeft + 1 - static_cast<int>(title.size())) / 2 + 1, top, title,
          attribute);
  int line = top + 2;
  for (const KeyHelpRow& row : page.Rows) {
    const std::string key = Shown(row.Key), does = Shown(row.Does);
    const std::vector<std::string_view> keyLines = WrapText(key, kKeyWidth);
    const std::vector<std::string_view> doesLines = WrapText(does, kTextWidth);
    for (std::size_t i = 0; i < std::max(keyLines.size(), doesLines.size()); ++i) {
      if (line < bottom && i < keyLines.size()) WriteAt(kLeft + 2, line, keyLines[i], attribute);
      if (line < bottom && i < doesLines.size())
        WriteAt(kTextColumn, line, doesLines[i], attribute);
      ++line;
    }
  }
  const std::string_view leave = " Any key returns ";
  WriteAt(kLeft + (kRight - kLeft + 1 - static_cast<int>(leave.size())) / 2 + 1, bottom, leave,
          attribute);
  HideCursor();
  std::uint8_t key = 0, keyClass = kcNone;
  bool extended = false;
  ReadKeyClass(key, extended, keyClass);
  ShowScreen(saved);
}
