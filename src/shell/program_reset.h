// One call that brings every piece of program-wide state back to the start
// of a run: the text screen, keyboard, colours, calendar, error window,
// profiles, machine speed, weeks cache, shared file list and graphics.
#pragma once

void ResetProgramState();
