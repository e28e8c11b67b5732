// The roster operations of the price entry screen's options menu: following a
// new share (or adopting a share file that is there), dropping, moving and
// renaming shares, and bringing a share's history in from a text file. Each
// picks its rows from the shared file list the options menu filled and leaves
// the roster consistent in memory, marked as changed.
#pragma once

#include <string>

#include "entry/update_prices.h"
#include "store/share_file.h"

// Asks for a share name on row 23: an acceptable file name as typed (its
// first letter upper-cased), empty for Esc. inRoster tells whether the name,
// ignoring case, is one of the roster's.
std::string EnterShareName(bool& inRoster, const TextColourState& colours);

// Whether a share that has no file yet gets its empty one written (InMemory:
// the roster takes it as though it had, for a run that writes nothing).
enum class NewShareFile { Write, InMemory };

// Adds the share to the roster in front of position (ShareCount + 1 appends
// it), taking its file's name case and current week when the data directory
// holds one and creating an empty share file when it does not. False when
// the roster is full or the file could be neither read nor written.
bool InsertShare(const std::string& name, int position, const TextColourState& colours,
                 NewShareFile file = NewShareFile::Write);

// Renames roster entry's share to newName (a change of letter case renames
// no file): the share file and its header, the profile's mood and relative
// file names, the entry, and the weeks cache saved so that the roster on disk
// names the file as it is now called. False when the file cannot be renamed
// (the notice says why).
bool RenameShareFiles(int entry, const std::string& newName, const TextColourState& colours);

// Replaces the loaded share's records with the entry's import file and saves
// it; the entry takes the file's week and is scanned afresh by TimeSaver.
// False when nothing was read or the share file could not be written.
bool ImportIntoShare(ShareData& share, int entry, const TextColourState& colours);

void CreateShare(PriceEntryState& state);
void DropShare(PriceEntryState& state);
void MoveShare(PriceEntryState& state);
void RenameShare(PriceEntryState& state);
void ImportAscii(PriceEntryState& state);
