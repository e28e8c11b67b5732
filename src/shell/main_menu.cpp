#include "shell/main_menu.h"

#include <cstring>
#include <string>

#include "shell/info_screens.h"
#include "shell/shell_state.h"
#include "ui/text_scheme.h"

namespace {

// The screens behind Analyze, Update Prices, TimeSaver and Customise arrive
// with their own subsystems; until then choosing one comes straight back.
void AnalyzeAction() {}
void UpdatePricesAction() {}

void TimeSaverAction() { gShell.LeaveMenu = false; }

// All five Info screens: the start-up ones, then the closing ones.
void InfoAction() {
  ShowStartInfo();
  ShowClosingInfo();
}

void CustomiseAction() {
  bool changed = false;
  gShell.RestartRequested = changed;
  gShell.LeaveMenu = changed;
}

void ExitAction() { gShell.LeaveMenu = true; }

struct MainMenuEntry {
  const char* Text;
  MenuAction Action;
};

const MainMenuEntry kMainMenuEntries[] = {
    {"Analyze", AnalyzeAction},     {"Update Prices", UpdatePricesAction},
    {"TimeSaver", TimeSaverAction}, {"Info", InfoAction},
    {"Customise", CustomiseAction}, {"Exit", ExitAction},
};

std::string MainMenuBanner() {
  std::string banner = "  Stockwright Version 2.01s";
  banner.resize(80, ' ');
  banner.insert(68, "SW/KMT201s");
  banner.resize(80);
  return banner;
}

}  // namespace

void BuildMainMenu() {
  MenuDef& menu = gShell.MainMenu;
  std::memset(&menu, 0, sizeof menu);
  const MainMenuColourSet& colours = gTextColours.MainMenuColours;
  menu.NormalColour = colours.TitleText;
  menu.HotColour = colours.FirstLetter;
  menu.HighlightColour = colours.SelectionBar;
  menu.TitleColour = colours.TitleText;
  int count = 0;
  for (const MainMenuEntry& entry : kMainMenuEntries) {
    MenuItem& item = menu.Items[count++];
    item.ItemText = entry.Text;
    item.Action = entry.Action;
  }
  menu.ItemCount = static_cast<std::uint8_t>(count);
  menu.Current = 1;
  menu.Title = MainMenuBanner();
  for (int row = 3; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      int offset = CellOffset(column, row);
      menu.Image.Bytes[offset] = ' ';
      menu.Image.Bytes[offset + 1] = colours.UnusedAreas;
    }
  }
}

void RunMainMenu() { RunBarMenu(gShell.MainMenu); }
