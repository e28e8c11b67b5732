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
