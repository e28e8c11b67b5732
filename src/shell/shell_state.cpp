/*
 * Holds one global state; resetting assigns a fresh one with the defaults.
 */
#include "shell/shell_state.h"

ShellState gShell;

void ResetShellState() { gShell = ShellState{}; }
