/*
 * Fills a bar menu from a fixed table of choices and runs it. Actions that need the session reach
 * it through the menu's Context pointer, so BuildMainMenu must come before RunMainMenu and the
 * session must outlive the menu. Customise and Exit can both end the bar through LeaveMenu;
 * RestartRequested tells the caller which of them it was.
 */
#include "shell/main_menu.h"

#include <string>

#include "analyse/analyse_screen.h"
#include "analyse/timesaver_screen.h"
#include "custom/customise.h"
#include "entry/update_prices.h"
#include "platform/program_version.h"
#include "shell/info_screens.h"
#include "ui/text_scheme.h"

namespace {

void AnalyzeAction(MenuDef& menu) { AnalyseScreen(menu.ContextAs<Session>()); }

void UpdatePricesAction(MenuDef& menu) { UpdatePrices(menu.ContextAs<Session>().TextColours); }

// The scan never ends the main menu.
void TimeSaverAction(MenuDef& menu) {
  const Session& session = menu.ContextAs<Session>();
  TimeSaverScreen(session.Mood, session.TextColours.TimeSaverColours);
  menu.LeaveMenu = false;
}

// Kept changes end the bar once, so that the settings are applied again.
void CustomiseAction(MenuDef& menu) {
  Session& session = menu.ContextAs<Session>();
  const bool changed = Customise(session, CustomiseMode::MainMenu);
  // RunStockwright clears this flag before each run of the bar and, when it comes back set,
  // applies the settings and rebuilds the menu.
  session.RestartRequested = changed;
  menu.LeaveMenu = changed;
}

// All five Info screens: the start-up ones, then the closing ones.
void InfoAction(MenuDef&) {
  ShowStartInfo();
  ShowClosingInfo();
}

void ExitAction(MenuDef& menu) { menu.LeaveMenu = true; }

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
  std::string banner = "  " + std::string(kProgramTitle) + " " + std::string(kProgramVersion);
  // Padding to 80 first makes position 68 valid, as insert throws beyond a string's end. The
  // second resize drops what the insert pushed out, so the reference starts in column 69 with room
  // for 12 characters.
  banner.resize(80, ' ');
  banner.insert(68, kProgramReference);
  banner.resize(80);
  return banner;
}

}  // namespace

void BuildMainMenu(MenuDef& menu, Session& session) {
  // The same menu is built again after a restart, so nothing of the earlier build may remain.
  menu = MenuDef{};
  menu.Context = &session;
  const MainMenuColourSet& colours = session.TextColours.MainMenuColours;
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
  menu.LeaveHint = "Choose Exit to leave Stockwright";
  menu.Help = &KeyHelpPageOf(KeyHelpScreen::MainMenu);
  for (int row = 3; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      int offset = CellOffset(column, row);
      menu.Image.Bytes[offset] = ' ';
      menu.Image.Bytes[offset + 1] = colours.UnusedAreas;
    }
  }
}

void RunMainMenu(MenuDef& menu) { RunBarMenu(menu); }
