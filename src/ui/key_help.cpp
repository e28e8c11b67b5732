/*
 * Keeps the tables of keys for each screen and shows one of them as a framed box over the current
 * picture. The tables are constant, and a screen finds its page by using its KeyHelpScreen value
 * as an index into kPages. Row texts carry light markup, which KeyHelpShown removes before
 * WrapText breaks them into lines, so widths are counted on the characters that appear.
 * LayOutKeyHelp turns a page into one or more boxes with every text already placed, and draws
 * nothing itself. ShowKeyHelp draws those boxes one after another, with a key read between them,
 * and puts the saved picture back at the end.
 */
#include "ui/key_help.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ui/key_reader.h"
#include "ui/screen.h"

namespace {

// Rows appear in the order they stand here, and the array takes its size from them, so a row can
// be added without changing a count. Neighbouring string pieces are joined by the language with
// nothing between them: the space at the end of a piece is needed, or "share's " and "last price"
// would run together.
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

// The key side can be the taller one. In the 22 columns of the wide box the first row's keys break
// into "arrows, Home, End,", "PgUp, PgDn, a letter," and "the mouse wheel", three lines against
// two for the description, so the row takes three.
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

// Where a key text has a semicolon, its parts answer to the description in order: Enter and Right
// go to the next day, Left to the previous one.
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

// The longest texts are here. On a screen of 80 by 25 the rows take 2, 1, 1, 3, 1, 1, 4, 6 and 1
// lines, 20 in all, against room for 21, so the page still fits in one box. Two more lines would
// push the last row into a second box. The backticks and the link are markup and take no room.
constexpr std::array kChartRows = {
    KeyHelpRow{"Left, Right", "the cursor a day back or on (held down it speeds up)"},
    KeyHelpRow{"Ctrl-Left, Ctrl-Right", "25 days back or on"},
    KeyHelpRow{"Ctrl-Home, Ctrl-End", "the first or the last day of the chart"},
    KeyHelpRow{"Up, Down",
               "the cursor line up or down by 5 pixels; Home and End (a day back), PgUp and PgDn "
               "(a day on) move it diagonally"},
    KeyHelpRow{"%", "re-base the % Change lines on the cursor's day"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the chart"},
    KeyHelpRow{
        "F9",
        "save the picture as a PNG in the start folder, named after the share and the cursor's day "
        "(`FTSE-1998-08-21.png`); the heading says where it went until the next key"},
    KeyHelpRow{"F10",
               "print the chart on the printer chosen in the profile (kind and port, see "
               "[Printing](#printing)); the heading says where it went (\"Printed to LPT1.PRN\"), "
               "that no printer is chosen (choose one in Customise, Printer Options) or the "
               "printer fault, until the next key"},
    KeyHelpRow{"Esc", "back to the share list"},
};

constexpr std::array kPlotOptionsRows = {
    KeyHelpRow{"1 to 8", "edit that plot line from its graph type on"},
    KeyHelpRow{"Up, Down", "choose a plot line (from the last to the first and back)"},
    KeyHelpRow{"Enter, Right", "edit the line from its graph type on; Left from its colour back"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the editor"},
    KeyHelpRow{"Esc", "end the editor"},
};

constexpr std::array kDateRangeRows = {
    KeyHelpRow{"digits, Backspace", "type the date as dd/mm/yy"},
    KeyHelpRow{"Up, Down", "the other date"},
    KeyHelpRow{"Home, End",
               "the file's first date (on the start) or its last date (on the finish)"},
    KeyHelpRow{"Enter", "on the start: on to the finish; on the finish: accept the period"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the dialog"},
    KeyHelpRow{"Esc", "give up and go back"},
};

constexpr std::array kTimeSaverRows = {
    KeyHelpRow{"F1", "this page of keys; any key returns to the result"},
    KeyHelpRow{"any other key",
               "back to the main menu, which then takes the key as its own (Enter chooses the "
               "highlighted item)"},
};

constexpr std::array kPopUpMenuRows = {
    KeyHelpRow{"Up, Down, the mouse wheel", "move the bar (greyed items are passed over)"},
    KeyHelpRow{"Enter, an item's first letter, a click on it", "choose the item"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the menu"},
    KeyHelpRow{"Esc", "close the menu"},
};

constexpr std::array kCustomiseRows = {
    KeyHelpRow{"Up, Down", "move the bar"},
    KeyHelpRow{"Enter, an item's first letter, a click on it", "choose the item"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the menu"},
    KeyHelpRow{"Esc",
               "as Quit (restore): with changes it asks whether to abandon them (Y throws them "
               "away, N saves them, C stays)"},
};

constexpr std::array kDirectoriesRows = {
    KeyHelpRow{"Up, Down", "choose a setting"},
    KeyHelpRow{"Enter, the setting's first letter",
               "edit its value in a box: Enter keeps it upper-cased, Esc leaves it as it was"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the list"},
    KeyHelpRow{"Esc", "back to the Customise menu"},
};

// The same keys appear in more than one row because they act differently in the menus and in the
// grid, so each description starts by saying where it applies.
constexpr std::array kTextColoursRows = {
    KeyHelpRow{"Up, Down, Enter", "in the menus: choose a screen, then one of its elements"},
    KeyHelpRow{"Up, Down; Left, Right", "in the grid of colours: the text colour; the background"},
    KeyHelpRow{"PgUp, PgDn", "in the grid: the dark or the light shade"},
    KeyHelpRow{"Enter", "in the grid: keep the colour"},
    KeyHelpRow{"F1", "this page of keys; any key returns to where it was"},
    KeyHelpRow{"Esc", "in the grid: give back the old colour; in a menu: up a menu"},
};

constexpr std::array kGraphColoursRows = {
    KeyHelpRow{
        "Up, Down",
        "move the bar over the elements, or over the colours (the sample shows each at once)"},
    KeyHelpRow{"Enter", "on an element: list its colours; on a colour: keep it"},
    KeyHelpRow{"1, 2", "in the colours: the usual palette or the sixteen colours in order"},
    KeyHelpRow{"F1", "this page of keys; any key returns to where it was"},
    KeyHelpRow{"Esc",
               "on a colour: give back the old one; on the elements: back to the Customise menu"},
};

constexpr std::array kPrinterOptionsRows = {
    KeyHelpRow{"Up, Down, Enter", "choose the printer protocol, then the port LPT1 to LPT3"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the menu"},
    KeyHelpRow{"Esc", "keep what was there"},
};

constexpr std::array kEventsListRows = {
    KeyHelpRow{"Up, Down", "the entry before or after"},
    KeyHelpRow{"PgUp, PgDn", "a page of entries up or down"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the list"},
    KeyHelpRow{"F2",
               "operations: Exit(with save), Cum ==> Ex, Delete entry, Modify entry, New entry... "
               "(a menu of the kinds), Quit and Undelete entry"},
    KeyHelpRow{"Esc",
               "leave; with changes it asks: Continue stays, No saves, Yes throws them away"},
};

// The first row repeats that of kShareListRows. The two tables are separate, so a change to how
// the bar moves in both lists has to be written in both.
constexpr std::array kPickListRows = {
    KeyHelpRow{"arrows, Home, End, PgUp, PgDn, a letter, the mouse wheel",
               "move the bar (a letter jumps to the first name that starts with it)"},
    KeyHelpRow{"Enter, or a click on the name",
               "pick the share (`* End List *`: the place after the last)"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the list"},
    KeyHelpRow{"Esc", "give up and go back"},
};

constexpr std::array kEventFormRows = {
    KeyHelpRow{"Enter, Down", "the next field (from the last to the first)"},
    KeyHelpRow{"Up", "the field before"},
    KeyHelpRow{"digits, a point, Backspace", "type a price in pence or a count"},
    KeyHelpRow{"Ins, or a digit 0 to 3",
               "on an Unknown date: start from today's date, typed over as dd/mm/yy"},
    KeyHelpRow{"Backspace, Del", "on a date: make it Unknown again"},
    KeyHelpRow{"F1", "this page of keys; any key returns to the form"},
    KeyHelpRow{"Esc", "end the form: the entry is stored when it has what it needs"},
};

constexpr std::array kColourBandsRows = {
    KeyHelpRow{"F1", "this page of keys; any key returns to the bands"},
    KeyHelpRow{"Enter, Esc", "back to the Customise menu"},
};

// In the order of KeyHelpScreen.
const std::array kPages = {
    KeyHelpPage{"Keys on the Share Price Entry grid", "on the grid", kPriceGridRows},
    KeyHelpPage{"Keys in the Analyse share list", "in the share list", kShareListRows},
    KeyHelpPage{"Keys on the main menu", "on the main menu", kMainMenuRows},
    KeyHelpPage{"Keys on the historic grid", "on the historic grid", kHistoricGridRows},
    KeyHelpPage{"Keys on the chart", "on the chart", kChartRows},
    KeyHelpPage{"Keys in the plot options editor", "in the plot options editor", kPlotOptionsRows},
    KeyHelpPage{"Keys in the date-range dialog", "in the date-range dialog", kDateRangeRows},
    KeyHelpPage{"Keys on the TimeSaver result", "on the TimeSaver result", kTimeSaverRows},
    KeyHelpPage{"Keys in a pop-up menu", "in a pop-up menu", kPopUpMenuRows},
    KeyHelpPage{"Keys on the Customise menu", "on the Customise menu", kCustomiseRows},
    KeyHelpPage{"Keys in Directories/Files", "in Directories/Files", kDirectoriesRows},
    KeyHelpPage{"Keys in Text Screen Colour Selection", "in Text Screen Colour Selection",
                kTextColoursRows},
    KeyHelpPage{"Keys in Graph Screen Colour Selection", "in Graph Screen Colour Selection",
                kGraphColoursRows},
    KeyHelpPage{"Keys in Printer Options", "in Printer Options", kPrinterOptionsRows},
    KeyHelpPage{"Keys in the events list", "in the events list", kEventsListRows},
    KeyHelpPage{"Keys in a list of the roster", "in a list of the roster", kPickListRows},
    KeyHelpPage{"Keys in an entry's form", "in an entry's form", kEventFormRows},
    KeyHelpPage{"Keys in Adjust Colour Controls", "in Adjust Colour Controls", kColourBandsRows},
};
// Stops the build when a page is missing or extra, provided ColourBands stays the last value of
// KeyHelpScreen. It compares only the count: two pages in the wrong order still compile and show
// the wrong keys.
static_assert(kPages.size() == static_cast<std::size_t>(KeyHelpScreen::ColourBands) + 1);

// The text broken at spaces into lines of at most width characters.
std::vector<std::string_view> WrapText(std::string_view text, int width) {
  // The lines are views into the caller's text, which must outlive them. Width must be at least 1,
  // since a cut of 0 would take nothing off and the loop would not end.
  std::vector<std::string_view> lines;
  while (static_cast<int>(text.size()) > width) {
    // The search starts at index width, one past the last character that fits, so a line may fill
    // the width exactly. At width 48, "the cursor line up or down by 5 pixels; Home and" has 48
    // characters with a space right after it, and stays whole.
    std::size_t cut = text.rfind(' ', static_cast<std::size_t>(width));
    // With no space to break at, or only one at the very start, the word itself is cut. At width 7
    // "next or previous day" gives "next or", "previou" and "s day".
    if (cut == std::string_view::npos || cut == 0) cut = static_cast<std::size_t>(width);
    lines.push_back(text.substr(0, cut));
    // The spaces at the break are dropped as well, so the next line starts at its column with a
    // letter.
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  // The rest is added even when it is empty, so every text gives at least one line and every row
  // of a page takes up at least one.
  lines.push_back(text);
  return lines;
}

}  // namespace

// The value is used as an index without a range check, so screen must be one of the named
// KeyHelpScreen values. The page lives as long as the program, and the reference may be kept.
const KeyHelpPage& KeyHelpPageOf(KeyHelpScreen screen) {
  return kPages[static_cast<std::size_t>(screen)];
}

// The pages come in KeyHelpScreen order with their texts as written, markup included; pass a text
// through KeyHelpShown to get what the screen shows.
std::span<const KeyHelpPage> AllKeyHelpPages() { return kPages; }

// Copies the text without its backticks and with links cut down to their words; everything else
// stays as it is.
std::string KeyHelpShown(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') continue;
    // A link, [words](#anchor), shows its words.
    if (text[i] == '[') {
      // Both the "](" and a ")" after it must be found, or the bracket is treated as an ordinary
      // character and copied.
      const std::size_t close = text.find("](", i);
      const std::size_t end = close == std::string_view::npos ? close : text.find(')', close);
      if (end != std::string_view::npos) {
        shown += text.substr(i + 1, close - i - 1);
        // Moves to the link's closing bracket, and the loop's own step then passes it. In "see
        // [Printing](#printing)); the" only the first ")" belongs to the link; the second is
        // copied, giving "see Printing); the".
        i = end;
        continue;
      }
    }
    shown += text[i];
  }
  return shown;
}

// Works in screen positions counted from 1 and only computes, so any screen size can be tried
// without a screen. The result holds at least one box, even for a page without rows.
std::vector<KeyHelpLayout> LayOutKeyHelp(const KeyHelpPage& page, int columns, int rows) {
  // On 80 columns the box leaves two columns each side; a narrow screen
  // (a 40-column picture) gives it the whole width.
  const bool wide = columns >= 80;
  // On 80 columns the box runs from 3 to 78, keys start at 5 and descriptions at 29 with 48
  // columns, ending at 76, one blank short of the edge. On 40 columns the box runs from 1 to 40,
  // and descriptions have 22 columns from 17.
  const int left = wide ? 3 : 1, right = columns + 1 - left;
  const int keyWidth = wide ? 22 : 12;
  const int textColumn = left + 2 + keyWidth + 2;
  const int textWidth = right - 1 - textColumn;
  // The lines inside the box, below the title and above the bottom edge.
  const int room = std::max(1, rows - 4);
  // A table row after wrapping. Its two sides stand next to each other, so its height is that of
  // the longer one.
  struct Wrapped {
    std::vector<std::string> Key, Does;
    int Lines() const { return static_cast<int>(std::max(Key.size(), Does.size())); }
  };
  auto wrap = [](std::string_view text, int width) {
    // The stripped text needs a name of its own here: WrapText returns views into it, and they are
    // copied into strings before it goes out of scope.
    const std::string shown = KeyHelpShown(text);
    std::vector<std::string> lines;
    for (std::string_view line : WrapText(shown, width)) lines.emplace_back(line);
    return lines;
  };
  // The rows in parts that each fit in the box; a row is never split.
  std::vector<std::vector<Wrapped>> parts(1);
  int used = 0;
  for (const KeyHelpRow& row : page.Rows) {
    Wrapped wrapped{wrap(row.Key, keyWidth), wrap(row.Does, textWidth)};
    // Starts a new box when the row would not fit in the current one. The test for used keeps a
    // row taller than the whole room from leaving an empty box before it; such a row gets a box to
    // itself.
    if (used > 0 && used + wrapped.Lines() > room) {
      parts.emplace_back();
      used = 0;
    }
    // The height must be added before the row is moved, because the moved row no longer has its
    // lines to count.
    used += wrapped.Lines();
    parts.back().push_back(std::move(wrapped));
  }

  std::vector<KeyHelpLayout> layouts;
  for (const std::vector<Wrapped>& part : parts) {
    int lines = 0;
    for (const Wrapped& row : part) lines += row.Lines();
    // Matters only for a single row taller than the room; its surplus lines are left out below.
    lines = std::min(lines, room);
    KeyHelpLayout& layout = layouts.emplace_back();
    layout.Left = left;
    layout.Right = right;
    // The box is four rows taller than its lines: the two edges and a blank row inside each. Two
    // lines on 25 rows give Top 10 and Bottom 15, with the text on rows 12 and 13. The limits here
    // and on Bottom keep the box on a screen of fewer than five rows.
    layout.Top = std::max(1, (rows - (lines + 4)) / 2 + 1);
    layout.Bottom = std::min(rows, layout.Top + lines + 3);
    auto centred = [&](int row, std::string text) {
      const int column = left + (right - left + 1 - static_cast<int>(text.size())) / 2 + 1;
      layout.Texts.push_back({column, row, std::move(text)});
    };
    // The title and the closing line lie on the box's edges, and their outer spaces set them off
    // from the frame.
    centred(layout.Top, " " + std::string(page.Title) + " ");
    int line = layout.Top + 2;
    for (const Wrapped& row : part) {
      for (std::size_t i = 0; i < static_cast<std::size_t>(row.Lines()); ++i) {
        // The sides may differ in length, so each is tested by itself, and text that would reach
        // the bottom edge is dropped.
        if (line < layout.Bottom && i < row.Key.size())
          layout.Texts.push_back({left + 2, line, row.Key[i]});
        if (line < layout.Bottom && i < row.Does.size())
          layout.Texts.push_back({textColumn, line, row.Does[i]});
        // Moves on even where one side has run out, so the next row starts below the longer side.
        ++line;
      }
    }
    // The address tells the last part from the others, which works because the loop goes over the
    // parts by reference and not over copies.
    centred(layout.Bottom, &part == &parts.back() ? " Any key returns " : " Any key: more ");
  }
  return layouts;
}

// Shows the page in the one attribute, box by box, and returns with the picture as it was before
// the call.
void ShowKeyHelp(const KeyHelpPage& page, std::uint8_t attribute) {
  ScreenImage saved;
  SaveScreen(saved);
  for (const KeyHelpLayout& layout : LayOutKeyHelp(page, kScreenColumns, kScreenRows)) {
    // The boxes of one page can differ in height, so the old picture is put back first; otherwise
    // the edges of a taller box would show around a shorter one.
    ShowScreen(saved);
    ClearArea(layout.Left, layout.Top, layout.Right, layout.Bottom, attribute);
    // The frame has to be drawn before the texts, because the title and the closing line are
    // written over its edges.
    DoubleBox(layout.Left, layout.Top, layout.Right, layout.Bottom, attribute);
    for (const KeyHelpText& text : layout.Texts)
      WriteAt(text.Column, text.Row, text.Text, attribute);
    HideCursor();
    std::uint8_t key = 0, keyClass = kcNone;
    bool extended = false;
    // The key only ends the wait. Its value is not looked at or passed on, so Esc on a page of
    // several boxes also leads to the next box.
    ReadKeyClass(key, extended, keyClass);
  }
  ShowScreen(saved);
}
