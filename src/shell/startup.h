// The program's start-up sequence, main menu loop and exit.
#pragma once

#include "shell/session.h"
#include "ui/menu.h"

// Applies the settings in memory to the running program: the live names,
// the text colours, the weeks cache, the session's market mood and the main
// menu (rebuilt on the session).
void ApplySettings(ProgramSession& session, MenuDef& mainMenu);

// Runs the program from start-up to the end of the exit sequence.
void RunStockwright();

// The TimeSaver scan without a screen, for cron or a script: the start-up
// that reads the profile and the weeks cache, then the scan as the main menu
// runs it, one line per new signal and the count on standard output. Every
// report goes to standard error; a fatal one ends the program with code 1.
// Returns the exit code, 0.
// The start of a run that shows no screen (--timesaver, --export): every
// report goes to standard error, the profile and the weeks cache are read.
void StartWithoutScreen();

int RunTimeSaverWithoutScreen();
