// The corporate events editor behind "Adjustments": the list of one share's
// events, with forms to add, modify, delete and restore entries and to turn
// an announcement into its ex entry.
#pragma once

#include "store/weeks_cache.h"
#include "ui/text_scheme.h"

// Runs the editor on the share of roster entry index; true when the share
// file was written (the events changed and the save worked).
bool EditEvents(int rosterIndex, RosterEntry& entry, const TextColourState& colours);
