/*
 * Runs the customisation menu over three copies of the profile. The actions change only
 * gProfile.EditProfile; on leaving, that copy is dropped, put into ActiveProfile, or put into both
 * ActiveProfile and SavedProfile and written. Customise fills the working copy from the active one
 * first and lends the actions a CustomiseRun through the menu's context. An action ends the menu
 * by setting LeaveMenu, and SettingsChanged tells Customise whether to select the printer again.
 */
#include "custom/customise.h"

#include <cstring>
#include <memory>
#include <string>

#include "analyse/plot_options_editor.h"
#include "core/error_window.h"
#include "core/profile.h"
#include "custom/directories.h"
#include "custom/graph_colours.h"
#include "custom/printer_options.h"
#include "custom/text_colours.h"
#include "platform/console.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "print/printer_select.h"
#include "store/share_file.h"
#include "ui/key_reader.h"
#include "ui/menu.h"
#include "ui/popup_menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

constexpr std::uint8_t kWarningColour = 79;  // white on red
constexpr std::size_t kLongestDirectory = 50;

// What one run of the menu shares with its actions.
struct CustomiseRun {
  Session* Run = nullptr;
  bool SettingsChanged = false;
  bool EmergencyMode = false;
  std::uint8_t Background = 0;
};

// The context is a local of Customise, so the reference holds only while that call runs.
CustomiseRun& RunOf(MenuDef& menu) { return menu.ContextAs<CustomiseRun>(); }

// Zeroes the characters past the current length: they are no part of the text, but a comparison of
// bytes would count them. With N = 12 and 8 characters in use, the last 4 are cleared.
template <std::size_t N>
void ClearTail(PString<N>& text) {
  const std::size_t used = text.Size();
  std::memset(text.Chars + used, 0, N - used);
}

// Makes the working copy the settings in use and the stored ones, and writes
// it; nothing is written when it equals the stored copy, but settings in use
// from an earlier "Use" still give way to it. False when the file could not
// be written: the stored copy then stays as it was, so that a later save
// tries again.
bool SaveEditProfile(bool& settingsChanged) {
  if (!ProfileDiffers(pcSaved)) {
    if (ProfileDiffers(pcActive)) {
      settingsChanged = true;
      gProfile.ActiveProfile = gProfile.EditProfile;
    }
    return true;
  }
  settingsChanged = true;
  // Kept because the stored copy is replaced before the write and must come back if that fails.
  // The active copy is not put back, so after a failed write the new settings still serve this
  // run.
  const CustomProfile stored = gProfile.SavedProfile;
  gProfile.ActiveProfile = gProfile.EditProfile;
  gProfile.SavedProfile = gProfile.EditProfile;
  if (AccessProfile(ProfileAccess::Write)) return true;
  gProfile.SavedProfile = stored;
  return false;
}

void ExitWithSave(MenuDef& menu) {
  menu.LeaveMenu = true;
  SaveEditProfile(RunOf(menu).SettingsChanged);
}

void UseNoSave(MenuDef& menu) {
  menu.LeaveMenu = true;
  // Compared before the copy below, after which the two would be equal. SavedProfile is left
  // alone, so a later save still finds the difference and writes it.
  RunOf(menu).SettingsChanged = ProfileDiffers(pcActive);
  gProfile.ActiveProfile = gProfile.EditProfile;
}

// Serves both the Quit item and Esc. The question comes only when the working copy differs from
// the active one: Continue returns with LeaveMenu still false, so the menu goes on; No means the
// changes are not abandoned and saves them; any other answer leaves without copying anything, and
// the next Customise overwrites the working copy.
void QuitRestore(MenuDef& menu) {
  if (ProfileDiffers(pcActive)) {
    const AbandonAnswer answer = AskAbandon(kWarningColour);
    if (answer == AbandonAnswer::Continue) return;
    RunOf(menu).SettingsChanged = answer == AbandonAnswer::No;
    if (answer == AbandonAnswer::No) ExitWithSave(menu);
  }
  menu.LeaveMenu = true;
}

// Bands of the sixteen background colours for setting the monitor's
// brightness and contrast; the light ones need bit 7 as a bright background.
void ColourTestScreen(MenuDef& menu) {
  const std::uint8_t background = RunOf(menu).Background;
  platform::ClrScr(background);
  for (int i = 0; i <= 15; ++i) {
    // The band number is the background and 14 the text colour: band 9 gives 9 * 16 + 14 = 158,
    // which has bit 7 set. Sixteen bands of five columns fill columns 1 to 80.
    const auto attribute = static_cast<std::uint8_t>(i * 16 + 14);
    ClearArea(5 * i + 1, 1, 5 * i + 5, 20, attribute);
    WriteAt(5 * i + 1, 1, " test", attribute);
  }
  ShowStatusLine(" Press ESC ", background, menu.NormalColour);
  platform::SetBlinkEnabled(false);
  std::uint8_t key = 0, keyClass = 0;
  bool extended = false;
  do {
    ReadKeyClass(key, extended, keyClass);
    if (keyClass == kcF1) ShowKeyHelp(KeyHelpPageOf(KeyHelpScreen::ColourBands), menu.NormalColour);
  } while (keyClass != kcEnter && keyClass != kcEsc);
  // Must follow the loop on each way out, or bit 7 would go on meaning a bright background on
  // later screens.
  platform::SetBlinkEnabled(true);
  platform::ClrScr(background);
}

void DirectoriesAction(MenuDef& menu) {
  EditDirectories(RunOf(menu).Background, RunOf(menu).Run->TextColours.PopUpColours);
}

void GraphColoursAction(MenuDef& menu) {
  EditGraphColours(*RunOf(menu).Run, RunOf(menu).Background);
  HideCursor();
}

void TextColoursAction(MenuDef& menu) {
  EditTextColours(RunOf(menu).Background, RunOf(menu).Run->TextColours.PopUpColours);
  HideCursor();
}

void PlotOptionsAction(MenuDef& menu) {
  CustomProfile& edit = gProfile.EditProfile;
  // The editor works on options taken from the working copy, and its result goes back into that
  // copy, so quitting the menu can still drop it.
  StorePlotLines(
      EditPlotOptions(PlotOptionsOf(edit), "", RunOf(menu).Run->TextColours.PopUpColours), edit);
  HideCursor();
}

void PrinterOptionsAction(MenuDef& menu) {
  CustomProfile& edit = gProfile.EditProfile;
  EditPrinterOptions(edit.PrinterProtocol, edit.PrinterPort, edit.PrinterBlackOnly,
                     RunOf(menu).Background, RunOf(menu).Run->TextColours.PopUpColours);
}

struct CustomiseItem {
  const char* Text;
  MenuAction Action;
};

// The place of the "Use" entry in the table below, counted from 1; it must change when entries
// before it are added, removed or moved.
constexpr int kUseNoSaveItem = 8;
const CustomiseItem kCustomiseItems[] = {
    {"Adjust Colour Controls", ColourTestScreen},
    {"Directories/Files", DirectoriesAction},
    {"Graph Screen Colour Selection", GraphColoursAction},
    {"Text Screen Colour Selection", TextColoursAction},
    {"Plot Options", PlotOptionsAction},
    {"Printer Options", PrinterOptionsAction},
    {"Quit (restore  )", QuitRestore},
    {"Use  (no save  )", UseNoSave},
    {"Exit (with Save)", ExitWithSave},
};

// The emergency form with a data directory: stored and saved without a
// screen; a profile that cannot be written ends the program with code 1.
[[noreturn]] void SetDataDirectoryAndEnd(const std::string& directory) {
  // Customise has already filled the working copy from the active profile, so the other settings
  // are saved unchanged. A directory equal to the stored one needs no write and also ends with
  // code 0.
  gProfile.EditProfile.DataDirectory = UpperName(directory).substr(0, kLongestDirectory);
  gErrorWindow.NoScreen = true;
  bool changed = false;
  platform::Halt(SaveEditProfile(changed) ? 0 : 1);
}

void ApplySchemeOf(const CustomProfile& profile, Session& session) {
  session.TextColours = ApplyTextScheme(profile.TextColours);
}

}  // namespace

bool ProfileDiffers(ProfileCompare against) {
  CustomProfile& edit = gProfile.EditProfile;
  // The comparison changes the working copy. SaveEditProfile and UseNoSave call it before they
  // copy, so the other profiles receive cleared tails too. A further string in the profile needs
  // its own call here, or equal texts could compare as different.
  ClearTail(edit.DataDirectory);
  ClearTail(edit.WeeksFileName);
  ClearTail(edit.AnalyseFileList);
  ClearTail(edit.MoodFileName);
  ClearTail(edit.RelativeFileName);
  const CustomProfile& other = against == pcActive ? gProfile.ActiveProfile : gProfile.SavedProfile;
  return std::memcmp(&edit, &other, sizeof edit) != 0;
}

void ShowStatusLine(std::string_view text, std::uint8_t blankAttribute,
                    std::uint8_t textAttribute) {
  HorizontalRun(1, kScreenRows, kScreenColumns, blankAttribute, ' ');
  WriteCentred(kScreenRows, text, textAttribute);
}

void ShowWarning(int row, std::string_view text) {
  WriteCentred(row, " Warning: " + std::string(text), kWarningColour);
}

bool Customise(Session& session, CustomiseMode mode) {
  gProfile.EditProfile = gProfile.ActiveProfile;
  CustomiseRun run;
  run.Run = &session;
  run.EmergencyMode = mode == CustomiseMode::Emergency;
  std::string prefix;
  if (run.EmergencyMode) {
    const std::string directory = platform::ParamStr(2).substr(0, kLongestDirectory);
    if (!directory.empty()) SetDataDirectoryAndEnd(directory);
    prefix = " Emergency";
  }
  // Bit 7 is dropped to leave a background without blinking or brightness: 0xF1 becomes 0x71.
  run.Background = static_cast<std::uint8_t>(
      session.TextColours.LiveTextScheme[SchemeIndex(ssMainMenu, seUnusedAreas)] & 0x7F);
  ApplySchemeOf(gProfile.EditProfile, session);

  auto menu = std::make_unique<MenuDef>();
  InitMenu(*menu, 10, 2, 30, session.TextColours.PopUpColours);
  menu->Context = &run;
  menu->Title = prefix + " Customisation ";
  menu->Help = &KeyHelpPageOf(KeyHelpScreen::Customise);
  int count = 0;
  for (const CustomiseItem& item : kCustomiseItems) {
    ++count;
    SetPopUpItem(*menu, count, item.Text, item.Action);
  }
  menu->Item(kUseNoSaveItem).Disabled = run.EmergencyMode;
  menu->ItemCount = static_cast<std::uint8_t>(count);
  menu->Current = 1;
  // Bottom is the last item's row, hence the 1 taken off: nine items end at Top + 8.
  menu->Bottom = static_cast<std::uint8_t>(menu->Top + count - 1);
  platform::ClrScr(run.Background);
  WriteCentred(kScreenRows, " Position with \x18\x19, ENTER to select ", menu->NormalColour);

  menu->LeaveMenu = false;
  do {
    HideCursor();
    GeneralMenuProc(*menu);
    // Esc sets no LeaveMenu by itself; it takes the same path as Quit, and the loop repeats if the
    // user chooses to continue.
    if (menu->LastKeyClass == kcEsc) QuitRestore(*menu);
  } while (!menu->LeaveMenu);

  NormalCursor();
  menu.reset();
  // The actions copy the profile before they leave, so this one call suits each way out: it
  // applies the new colours after Use or Exit and brings back the earlier ones after an abandoned
  // edit.
  ApplySchemeOf(gProfile.ActiveProfile, session);
  if (run.SettingsChanged) SelectProfilePrinter(session.Printer);
  if (run.EmergencyMode) {
    platform::ClrScr(platform::gConsole.NormalAttr);
  }
  return run.SettingsChanged;
}
