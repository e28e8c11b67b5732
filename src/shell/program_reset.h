// One call that brings every piece of program-wide state back to the start
// of a run: the text screen, keyboard (with the text fields' insert state),
// calendar, error window, profiles, weeks cache and shared file list. What a
// run's screens share beyond these (printer, chart graphics, text colours,
// cursor pause, mood) lives in its Session and starts afresh with it.
#pragma once

void ResetProgramState();
