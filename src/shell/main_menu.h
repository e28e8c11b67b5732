// The main menu: the bar of the program's six choices under its banner.
#pragma once

#include "chart/session.h"
#include "ui/menu.h"

// Builds the bar; its actions act on the session.
void BuildMainMenu(MenuDef& menu, Session& session);
void RunMainMenu(MenuDef& menu);
