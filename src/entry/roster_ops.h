// The roster operations of the price entry screen's options menu: following a
// new share (or adopting a share file that is there), dropping, moving and
// renaming shares, and bringing a share's history in from a text file. Each
// picks its rows from the shared file list the options menu filled and leaves
// the roster consistent in memory, marked as changed.
#pragma once

#include <string>

#include "entry/update_prices.h"

// Asks for a share name on row 23: an acceptable file name as typed (its
// first letter upper-cased), empty for Esc. inRoster tells whether the name,
// ignoring case, is one of the roster's.
std::string EnterShareName(bool& inRoster);

// Adds the share to the roster in front of position (ShareCount + 1 appends
// it), taking its file's name case and current week when the data directory
// holds one and creating an empty share file when it does not. False when
// the roster is full or the file could be neither read nor written.
bool InsertShare(const std::string& name, int position);

void CreateShare(PriceEntryState& state);
void DropShare(PriceEntryState& state);
void MoveShare(PriceEntryState& state);
void RenameShare(PriceEntryState& state);
void ImportAscii(PriceEntryState& state);
