// The file selection list: a full-screen pick list of short names in columns
// inside a double-line frame, with per-entry marks, first-letter jumps and a
// function-key hook. One shared list, created at start-up, serves every
// picker; it is filled from a directory search or directly by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pstring.h"
#include "ui/callback_context.h"
#include "ui/text_scheme.h"

// One name of the list and its mark: 0 plain, 1 or 2 (the caller decides
// what marks 1 and 2 mean; the list shows them and lets the user switch).
struct FileListEntry {
  PString<12> Name;
  std::uint8_t Mark;
};
static_assert(sizeof(FileListEntry) == 14);
static_assert(alignof(FileListEntry) == 1);

struct FileList;
// Called on F1 to F10 with the list and the caller's HookContext.
using FileListHook = void (*)(FileList& list, const CallbackContext& context);

// Colour slots of the list, loaded from the "Select File Menu" colours.
enum FileListSlot : int {
  flsNormal = 0,        // names (mark 0 or 1), blanks, the frame and edge markers
  flsFirstLetter = 1,   // the first letter of a name (mark 0 or 1)
  flsBar = 2,           // the selection bar (mark 0 or 1)
  flsBorder = 3,        // not used by the list
  flsTitle = 4,         // the title and the status text
  flsMarked = 5,        // names with mark 2
  flsMarkedLetter = 6,  // the first letter of a name with mark 2
  flsMarkedBar = 7,     // the selection bar on a name with mark 2
};

constexpr int kFileListMaxCapacity = 1000;
constexpr const char* kFileListDefaultTitle =
    " Use Cursor Keys (and ENTER) to select required File ";

// The list: its layout, colours and texts, and its names in a vector of
// Capacity() entries, Count of them in use. Create it through CreateFileList.
struct FileList {
  std::int16_t Current;       // highlighted entry (from 1); preset by the caller
  std::int16_t FirstVisible;  // entry in the first slot; 0 = nothing drawn yet
  std::uint16_t LeftColumn;   // screen column of the first column's names
  std::uint16_t TopRow;       // screen row of the first list row
  std::uint16_t ColumnWidth;  // distance between column starts
  std::uint16_t Columns;
  std::uint16_t Rows;
  std::uint16_t PageSize;       // Columns x Rows
  FileListHook KeyHook;         // called on F1 to F10 when set
  CallbackContext HookContext;  // what the hook acts on; the caller's
  std::uint8_t Colours[8];      // the colours of the run in progress
  PString<255> Title;
  PString<255> StatusPrefix;  // shown with the highlighted name when not empty
  std::uint16_t Count;        // entries in use, 1 .. Count
  std::vector<FileListEntry> Entries;

  int Capacity() const { return static_cast<int>(Entries.size()); }
  // Index counts from 1 to Capacity().
  FileListEntry& Entry(int index) { return Entries[static_cast<std::size_t>(index - 1)]; }
  const FileListEntry& Entry(int index) const {
    return Entries[static_cast<std::size_t>(index - 1)];
  }
};

// The shared list; created at start-up by InitSharedFileList.
extern FileList* gFileList;
// Room in the shared list for the roster and a data directory of many share files.
constexpr int kSharedFileListCapacity = kFileListMaxCapacity;
// Creates the shared list with that room (once more clears it).
void InitSharedFileList();

// Releases the shared list (tests, and a fresh start).
void ResetFileList();

// Makes list a cleared list of the capacity (cut to 0 .. 1000) with the
// default layout, title and colours; a list that exists is cleared in place.
// False, with list null, when no memory could be had.
bool CreateFileList(FileList*& list, int capacity);
// Releases a list made by CreateFileList and clears the pointer.
void ReleaseFileList(FileList*& list);

// Shows the list and runs its keyboard loop: the index of the entry chosen
// with Enter, 0 on Esc, drawn in the given colours. The screen is left as the
// list drew it.
int RunFileList(FileList& list, const FileListColourSet& colours);

// Fills the shared list from a directory search (directory ending in a
// backslash), through comma-separated include and exclude pattern lists, and
// sorts it. Attributes is a DOS attribute mask, 0 meaning 27h. Names are
// upper-cased; names longer than 12 characters are left out. All marks are 0.
void LoadFileList(std::string_view directory, std::string_view includes, std::string_view excludes,
                  std::uint8_t attributes);

// Binary search of the shared list for a name (cut to 12 characters, and
// compared upper-cased): whether it was found, and the index it stopped at.
bool FindInFileList(std::string_view name, int& index);

// Internal steps, open to the tests.

// Sorts entries 1 .. Count by name, in place; returns the most (low, high)
// pairs its stack held at once (at most 14).
int SortFileList(FileList& list);
// Applies a comma-separated pattern list to the marks: inclusions mark the
// entries they match 1, exclusions (items ending in "-", or every item when
// allExclusions) mark them 0; later items override earlier ones.
void ApplyFilePatterns(FileList& list, std::string_view patterns, bool allExclusions);
// Gives every entry whose name matches the pattern by positions the mark.
void MarkMatchingEntries(FileList& list, std::string_view pattern, std::uint8_t value);
