// The program's start-up sequence, main menu loop and exit.
#pragma once

#include "chart/session.h"
#include "platform/options.h"
#include "ui/menu.h"

// Applies the settings in memory to the running program: the live names,
// the text colours, the weeks cache, the session's market mood and the main
// menu (rebuilt on the session).
void ApplySettings(Session& session, MenuDef& mainMenu);

// Before the machine starts a run with a screen (or a key script): takes
// the data directory the profile names for this run, before anything is
// drawn or written. Another run holding it: a line on standard error naming
// it, and the exit code 1 to end with; 0 otherwise (and for the emergency
// customisation, which works on the profile only).
int ClaimDataDirectoryBeforeStart(const platform::PlatformOptions& options);

// Full: the Info screens and the title at start, the closing screens at
// Exit. Quick: straight to the main menu with the same checks and reports,
// and Exit ends at once.
enum class StartPace { Full, Quick };

// Runs the program from start-up to the end of the exit sequence.
void RunStockwright(StartPace pace);

// What a run without a screen does to the data. Write: it holds the data
// directory (waiting a few seconds for another run, then naming it on standard
// error and ending with code 1) and puts right saves cut short. DryRun: it
// waits for the directory the same way but writes nothing, not even its name
// into the lock file, and leaves saves cut short to a later run. ReadOnly: no
// lock is taken or waited for and nothing is put right, so a running session
// neither stops it nor is stopped by it (its saves replace files whole, so a
// reader sees the old file or the new one).
enum class DataUse { Write, DryRun, ReadOnly };

// The settings of the start folder's profile for a run that shows no screen,
// every report to standard error; the data directory is not claimed, and saves
// cut short are put right only when the run writes.
void ReadSettingsWithoutScreen(DataUse use);

// The start of a run that shows no screen (--timesaver, --export, --chart,
// --import-prices): every report goes to standard error, the profile and the
// weeks cache are read.
void StartWithoutScreen(DataUse use = DataUse::Write);

// The TimeSaver scan without a screen, for cron or a script: the start-up
// that reads the profile and the weeks cache, then the scan as the main menu
// runs it, one line per new signal and the count on standard output. Every
// report goes to standard error; a fatal one ends the program with code 1.
// Returns the exit code: 0, or 1 when the save was refused because the cache
// changed on disk meanwhile.
int RunTimeSaverWithoutScreen();
