// Closing the week: every share's week is written into its share file and the
// weeks cache moves on to the next week, with the offer to skip weeks when the
// cache has fallen behind.
#pragma once

#include "entry/update_prices.h"
#include "store/share_file.h"
#include "values/calendar.h"

// Writes the entry's week into its share file (CommitShareWeek, leaving the
// share in share); a history that would grow past the series is told on row
// 25 until a key ("Price file full ..."). True when the week was written.
// Counts it in written when given.
bool CommitWeek(int entry, ShareData& share, int* written = nullptr);

// Commits every roster entry's week in roster order, then moves the cache on
// by one week, fills each entry's new week from its share file and saves
// it. A share that cannot be committed (a damaged or full file, a failed
// save: each reported) does not stop the others, but the cache does not move
// on: it is read back from its file, so every entry keeps its week, that
// share's included, and committing the others again gives the same files.
// Counts the share files written in written when given.
bool AdvanceWeek(const EntryColourSet& colours, int* written = nullptr);

// After a roll-over: the week base the cache continues with. When the cache
// is more than three weeks behind today the user may skip to the week of a
// day up to today.
DayNo SkipWeeksQuestion(const EntryColourSet& colours);

// The menu action: unsaved changes are saved first, and a refused save stops
// it with nothing rolled over; the week skipped to is filled from the files.
void StartNextWeek(PriceEntryState& state);
