// The main menu: the bar of the program's six choices under its banner.
#pragma once

void BuildMainMenu();
void RunMainMenu();
