// The weeks cache: the roster of followed shares with the current week's
// prices, each share's TimeSaver state, and the events bearing on the week.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/error_window.h"
#include "platform/dos/file_lock.h"
#include "platform/dos/files.h"
#include "platform/le_int.h"
#include "platform/pstring.h"
#include "store/share_file.h"
#include "values/calendar.h"
#include "values/event_record.h"
#include "values/limits.h"

struct RosterEntry {
  PString<12> Name;
  LeU16 DayEvent[5];
  LeU16 DayPrice[5];
  LeU16 LastPrice;
  LeI16 SignalRef;
  LeI16 SignalDay;
  LeI16 ScannedTo;
  std::uint8_t SignalKind;
  std::uint8_t Reserved[23];
};
static_assert(sizeof(RosterEntry) == 65);

struct RosterHeader {
  LeU16 Version;
  LeI16 WeekBase;
  LeU16 WeekDays;
  LeU16 ShareCount;
  LeU16 RecordSlots;
  LeU16 Spare;
  LeU16 Spare2;
  LeU16 EventListCount;
  std::uint8_t Reserved[49];
};
static_assert(sizeof(RosterHeader) == 65);

// A roster record of a version-3 file.
struct RosterRecordV3 {
  PString<12> Name;
  std::uint8_t DayEvent[5];
  LeU16 DayPrice[5];
  std::uint8_t Zero1[2];
  LeU16 LastPrice;
  LeI16 SignalRef;
  LeI16 SignalDay;
  LeI16 ScannedTo;
  std::uint8_t SignalKind;
  std::uint8_t Zero2[9];
};
static_assert(sizeof(RosterRecordV3) == 48);

// The header and the entries in one block, as a version-4 file stores them.
struct RosterBlock {
  RosterHeader Header;
  RosterEntry Entries[kRosterCapacity + 1];  // entry i is Entries[i - 1]
};
static_assert(sizeof(RosterBlock) == 65 * (kRosterCapacity + 2));

struct WeeksCacheState {
  RosterBlock Roster;
  int ShareCount;
  DayNo WeekBase;
  // Index 1 .. EventCapacity (element 0 unused); index 1 is never filled.
  // Allocated by the first load and kept for the run.
  std::unique_ptr<EventRecord[]> EventList;
  int EventCapacity;
  int EventCount;  // the highest index in use
  bool Loaded;
  bool LossWarned;
  // The roster's names that are not share file names have been reported.
  bool NamesWarned;
  // What the file held when it was last loaded: a save checks that it
  // still holds that before it replaces it.
  platform::DosFileSum ReadSum;
  bool ReadSumKnown;

  RosterEntry& Entry(int i) { return Roster.Entries[i - 1]; }
};

extern WeeksCacheState gWeeksCache;

void ResetWeeksCache();

void InitWeeksCache();
// A new installation: when the weeks cache file is missing and the data
// directory holds no share files, creates the directory if need be and an
// empty cache for the current week, and returns the Info report that says
// so. A folder that cannot be made is a fatal report (nothing is written),
// a cache that cannot be written fatal in its managed file; the cache is
// written through .TMP, so a failure leaves no cache file.
[[nodiscard]] Reports CreateWeeksCacheIfNew();
// Loads the cache unless it is loaded, and returns what the caller shows. A
// missing or unreadable cache is fatal in its managed file; one of another
// version, too large, or shorter than its header says (damaged, never loaded
// in part) is a fatal report, and the cache stays unloaded. Roster entries
// whose names are not share file names (a folder, "..", the cache's own name)
// are kept as the file holds them, so that the user can drop them, and named
// in one Warning report, once in the run; every load and save of a share
// refuses them. Events past the event list's room give the loss's warning.
[[nodiscard]] Reports LoadWeeksCache();
[[nodiscard]] Reports ReloadWeeksCache();
// A cache file that holds all its header says.
bool WeeksCacheFileWhole(const std::string& path);
// One run at a time works on a data directory: a run holds the lock file
// kDataDirectoryLockName in it from before the weeks cache is first read
// until it lets go, ends or moves to another directory. True when this run holds the
// directory now, waiting up to waitMs for another run to let go; false when
// another run holds it, and holder then says which. A folder that cannot
// hold a lock (missing, read-only, no locks on its file system) is worked on
// without one, guarded by the check a save makes.
inline constexpr const char* kDataDirectoryLockName = ".stockwright.lock";
// With LockWrite::No the lock file is neither created nor written.
bool HoldDataDirectory(const std::string& directory, unsigned waitMs, std::string& holder,
                       platform::LockWrite write = platform::LockWrite::Yes);
// Lets go of the data directory once nothing more is written there.
void LetGoOfDataDirectory();
// The one-line report of a data directory that another run holds.
std::string DataDirectoryBusyText(const std::string& directory, const std::string& holder);
// True when the weeks cache file on disk no longer holds what the cache in
// memory was read from (another program wrote it since); false when it holds
// the same bytes, is gone, or was never read.
bool WeeksCacheChangedOnDisk();
// Puts right what a save cut short left in the data directory: the weeks
// cache and every share file beside a .TMP or .BAK of its name (see
// RecoverReplacedFile). Runs before the cache is first read.
void RecoverDataFiles();
// Writes the cache and reads it back. A cache file that changed on disk
// since it was read is not overwritten: the Error report says so, the cache
// in memory (with the user's prices) stays as it is, and it is not Saved.
// Shown holds that and what reading it back reported, for the caller to show.
struct CacheSave {
  bool Saved = false;
  Reports Shown;
  explicit operator bool() const { return Saved; }
};
[[nodiscard]] CacheSave SaveWeeksCache();
// Writes a share's new name into the cache file's own roster (read afresh),
// leaving the roster in memory, with its unsaved prices and changes, as it
// is: a renamed share file must not be lost to a cache that names the old
// file after Quit (no save) or a crash. Nothing is written when the file's
// roster has no entry of that name. Returns what reading the file reported.
[[nodiscard]] Reports RenameInCacheFile(const std::string& oldName, const std::string& newName);
// Loads the share and lays the current week's prices of its roster entry (if
// it has one) over it; returns what loading the cache (if it was not loaded)
// reported.
[[nodiscard]] Reports OpenShareWithWeek(ShareData& share, const std::string& name,
                                        ShareLoadReport report = ShareLoadReport::Report);
// The week of roster entry into the share's records: its prices replace the
// records of the week's five days, and the records before and after the week
// stay. True when that changed them.
bool MergeWeekIntoShare(ShareData& share, int entry);
// Whether the prices already in an entry's week give way to the share's.
enum class TypedWeek { Replace, Keep };
// The entry's week and last price from the share's records; with Keep, a day
// that already holds a price (or Closed) keeps it.
void FillEntryFromShare(const ShareData& share, int entry, TypedWeek typed = TypedWeek::Replace);
// The share's events that bear on the week into the event list and the
// entry's day events; an event the full list cannot take gives the loss's
// warning (once in the run) for the caller to show.
[[nodiscard]] Report LinkWeekEvents(const ShareData& share, int entry);
// Whether a share's records span no more trading days than the series holds.
bool HistorySpanFits(const ShareData& share);
// What writing a week into its share file came to. Full: the history would
// span more than the series holds (the caller tells the user to delete old
// prices); NotRead and NotSaved: the share file could not be read or written
// (its managed file has reported a failed transfer, Shown holds the rest).
enum class CommitOutcome { Committed, NotRead, Full, NotSaved };
struct WeekCommit {
  CommitOutcome Outcome;
  Reports Shown;         // for the caller to show
  bool Written = false;  // the share file was written (a week it already held is not)
};
// Writes the entry's week into its share file (a copy of its own) and clears
// the week; unless Committed, the entry keeps its week.
[[nodiscard]] WeekCommit CommitShareWeek(int entry);
// The same, leaving the share as it was committed (with the week) in share.
[[nodiscard]] WeekCommit CommitShareWeek(int entry, ShareData& share);
// The warning of an event lost to the full event list; once in the run (an
// empty report after that).
Report EventLossReport();
