// The Analyse screen: the share list of the data directory, a chart of the
// chosen share over the chosen period, and the list again, until the user
// leaves the list. Plot options changed from the list (F2) last until the
// screen is left; marks changed in the list go to the weeks cache.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/session.h"
#include "ui/file_list.h"

// The main menu's "Analyze": runs the screen with the session's market mood,
// graphics and printer.
void AnalyseScreen(Session& session);

// The list's function-key hook while the Analyse screen runs; F2 opens the
// options menu, other keys do nothing. The context is the screen's own.
void AnalyseOptionsMenu(FileList& list, const CallbackContext& context);

// Writes the marks of the list's entries that differ from marksBefore (one
// per entry, from entry 1) to the weeks cache roster as the shares'
// TimeSaver state, and saves the cache; nothing when no mark changed.
void WriteBackMarks(const FileList& list, const std::vector<std::uint8_t>& marksBefore);
