#include "shell/startup.h"

#include "platform/console.h"
#include "shell/command_line.h"
#include "shell/machine_speed.h"
#include "shell/main_menu.h"
#include "shell/shell_state.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

void ApplySettings() {
  ApplyTextScheme();
  BuildMainMenu();
}

void RunStockwright() {
  // Screen: the adapter, its buffer and any shadow buffer.
  InitScreen();
  // The attribute in effect at start comes back at the end.
  gShell.StartAttribute = platform::gConsole.TextAttr;
  ResetTextColours();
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
