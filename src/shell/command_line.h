// The program's own command-line switch: a first parameter starting with C
// runs the emergency customisation instead of the program.
#pragma once

#include <string>

#include "chart/session.h"

void CheckCommandLine(Session& session);

// stockwright --export=NAME: the share's history as CSV on standard output
// (Date,Close,Adjusted; a Closed day has no adjusted value), with the weeks
// cache's current week, from the start folder's profile and data directory.
// Returns the exit code: 0, or 1 with the reason on standard error when the
// share cannot be read.
int RunExportWithoutScreen(const std::string& name);
