#include "shell/startup.h"

#include "platform/console.h"
#include "shell/command_line.h"
#include "shell/machine_speed.h"
#include "shell/main_menu.h"
#include "shell/profile.h"
#include "shell/runtime_errors.h"
#include "shell/shell_state.h"
#include "store/weeks_cache.h"
#include "ui/calendar.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

void ApplySettings() {
  AccessProfile('U');
  ApplyTextScheme();
  // A new installation gets an empty weeks cache before the first load.
  CreateWeeksCacheIfNew();
  ReloadWeeksCache();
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

  ApplySettings();
  CalibrateCursorDelay();

  do {
    gShell.RestartRequested = false;
    RunMainMenu();
    if (gShell.RestartRequested) ApplySettings();
  } while (gShell.RestartRequested);

  platform::NormVideo();
  platform::gConsole.TextAttr = gShell.StartAttribute;
  platform::GotoXY(1, 25);
  platform::ClrEol();
}
