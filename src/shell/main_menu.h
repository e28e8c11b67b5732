// The main menu: the bar of the program's six choices under its banner.
#pragma once

#include "shell/session.h"
#include "ui/menu.h"

// Builds the bar; its actions act on the session.
void BuildMainMenu(MenuDef& menu, ProgramSession& session);
void RunMainMenu(MenuDef& menu);
