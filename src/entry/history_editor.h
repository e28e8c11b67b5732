// The historic editor behind "Historic Edit": one share's past prices on a
// grid of five trading days a row, reaching back six years from the Friday
// before the current week, saved by rebuilding the share's price records.
#pragma once

#include "store/weeks_cache.h"
#include "ui/text_scheme.h"

// Runs the editor on the share of roster entry index; true when the share
// file was written.
bool EditHistory(int rosterIndex, RosterEntry& entry, const TextColourState& colours);
