// The key pages F1 shows: one table of screens and the keys each takes. The
// README's key tables are checked against the same rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct KeyHelpRow {
  std::string_view Key;
  std::string_view Does;
};

struct KeyHelpPage {
  std::string_view Title;   // the page's heading
  std::string_view Header;  // the README table's header: "| key | <Header> |"
  std::span<const KeyHelpRow> Rows;
};

enum class KeyHelpScreen : std::uint8_t { PriceGrid, AnalyseShareList, MainMenu, HistoricGrid };

const KeyHelpPage& KeyHelpPageOf(KeyHelpScreen screen);
std::span<const KeyHelpPage> AllKeyHelpPages();

// Shows the page over the screen until a key, then puts the screen back as it
// was; the key is used up.
void ShowKeyHelp(const KeyHelpPage& page, std::uint8_t attribute);
