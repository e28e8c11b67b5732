// The program's start-up sequence, main menu loop and exit.
#pragma once

// Applies the settings in memory to the running program and rebuilds the
// main menu.
void ApplySettings();

// Runs the program from start-up to the end of the exit sequence.
void RunStockwright();
