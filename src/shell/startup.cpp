#include "shell/startup.h"

#include "analysis/chart_graphics.h"
#include "analysis/mood.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "shell/command_line.h"
#include "shell/info_screens.h"
#include "shell/machine_speed.h"
#include "shell/main_menu.h"
#include "shell/profile.h"
#include "shell/runtime_errors.h"
#include "shell/shell_state.h"
#include "shell/title_screen.h"
#include "store/weeks_cache.h"
#include "ui/calendar.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

// How long the title screen stays after the settings are applied.
constexpr unsigned kTitleShownMs = 3000;

}  // namespace

void ApplySettings() {
  AccessProfile('U');
  ApplyTextScheme();
  // A new installation gets an empty weeks cache before the first load.
  CreateWeeksCacheIfNew();
  ReloadWeeksCache();
  OpenMood(gProfile.ActiveProfile.MoodFileName.Str());
  BuildMainMenu();
}

void RunStockwright() {
  // Screen: the adapter, its buffer and any shadow buffer.
  InitScreen();
  InstallRunTimeErrorHandler();
  CalendarStartUp();
  InitWeeksCache();
  ResetTextColours();
  // Start attribute, error window texts, the date check, and the profile.
  ProfileStartUp();
  ApplyTextScheme();
  CheckCommandLine();
  ShowStartInfo();
  // The title stays up in graphics mode while the settings are applied.
  ShowTitle();

  ApplySettings();
  CalibrateCursorDelay();
  platform::Delay(kTitleShownMs);
  LeaveChartGraphics();

  do {
    gShell.RestartRequested = false;
    RunMainMenu();
    if (gShell.RestartRequested) ApplySettings();
  } while (gShell.RestartRequested);

  ShowClosingInfo();
  platform::NormVideo();
  platform::gConsole.TextAttr = gShell.StartAttribute;
  platform::GotoXY(1, 25);
  platform::ClrEol();
}
