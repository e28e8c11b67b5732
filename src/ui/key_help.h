// The key pages F1 shows: one table of screens and the keys each takes. The
// README's key tables are checked against the same rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct KeyHelpRow {
  std::string_view Key;
  std::string_view Does;
};

struct KeyHelpPage {
  std::string_view Title;   // the page's heading
  std::string_view Header;  // the README table's header: "| key | <Header> |"
  std::span<const KeyHelpRow> Rows;
};

enum class KeyHelpScreen : std::uint8_t {
  PriceGrid,
  AnalyseShareList,
  MainMenu,
  HistoricGrid,
  Chart,
  PlotOptions,
  DateRange,
  TimeSaver,
  PopUpMenu,
  Customise,
  Directories,
  TextColours,
  GraphColours,
  PrinterOptions,
  EventsList,
  PickList,
  EventForm,
  ColourBands,
};

const KeyHelpPage& KeyHelpPageOf(KeyHelpScreen screen);
std::span<const KeyHelpPage> AllKeyHelpPages();

// The text of a row as the page shows it: the README's code marks dropped.
std::string KeyHelpShown(std::string_view text);

// A page laid out on a screen of columns x rows character cells (counted
// from 1), in as many parts as it takes to fit: each a double box with the
// title on its top edge, its rows' keys and texts wrapped in two columns,
// " Any key: more " on the bottom edge, or " Any key returns " on the last.
// A row too long for the box alone is cut short.
struct KeyHelpText {
  int Column = 0, Row = 0;
  std::string Text;
};
struct KeyHelpLayout {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // the box
  std::vector<KeyHelpText> Texts;
};
std::vector<KeyHelpLayout> LayOutKeyHelp(const KeyHelpPage& page, int columns, int rows);

// Shows the page over the screen until a key (a key for each part), then
// puts the screen back as it was; the keys are used up.
void ShowKeyHelp(const KeyHelpPage& page, std::uint8_t attribute);
