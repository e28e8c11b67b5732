// The weeks cache file in its two versions: loading, saving, and the empty
// file a new installation starts with.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/error_window.h"
#include "core/managed_file.h"
#include "core/profile.h"
#include "platform/dos/file_lock.h"
#include "platform/dos/files.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "values/array_checks.h"

namespace {

constexpr std::size_t kV3HeaderBytes = 48;
constexpr std::size_t kV3RecordBytes = sizeof(RosterRecordV3);
constexpr std::size_t kV4RecordBytes = sizeof(RosterEntry);
constexpr int kV3EventSlots = 90;
constexpr int kV3MinRecordSlots = 7;
constexpr int kMinEventCapacity = 8;
constexpr int kEventHeadroom = 50;
// The heading of the cache's own reports while it is read or first written.
constexpr const char* kCacheActivity = "accessing Weeks Cache file ";

std::string WeeksCachePath() {
  return gProfile.LiveDataDirectory.Str() + gProfile.LiveWeeksFileName.Str();
}

// Moves the file position; a failure becomes the file's error.
void SeekManaged(ManagedFile& file, std::uint32_t position) {
  // A file already in error is not moved. PendingResult takes the seek's result only when it holds
  // none, so an earlier failure is the one CheckManaged sees.
  if (file.ErrorCode != 0) return;
  std::uint16_t result = platform::DosSeek(file.Handle, position);
  if (result != 0 && file.PendingResult == 0) file.PendingResult = result;
  CheckManaged(file);
}

void FromV3Record(const RosterRecordV3& record, RosterEntry& entry) {
  std::memset(&entry, 0, sizeof entry);
  entry.Name = record.Name;
  for (int j = 0; j < 5; ++j) {
    entry.DayEvent[j].Set(record.DayEvent[j]);
    entry.DayPrice[j] = record.DayPrice[j];
  }
  entry.LastPrice = record.LastPrice;
  entry.SignalRef = record.SignalRef;
  entry.SignalDay = record.SignalDay;
  entry.ScannedTo = record.ScannedTo;
  entry.SignalKind = record.SignalKind;
}

// The day events narrow to one byte, so this relies on event numbers of 255 or less;
// SaveWeeksCache chooses this format only while the event list has at most 90 entries.
RosterRecordV3 ToV3Record(const RosterEntry& entry) {
  RosterRecordV3 record;
  std::memset(&record, 0, sizeof record);
  record.Name = entry.Name;
  for (int j = 0; j < 5; ++j) {
    record.DayEvent[j] = static_cast<std::uint8_t>(entry.DayEvent[j].Get());
    record.DayPrice[j] = entry.DayPrice[j];
  }
  record.LastPrice = entry.LastPrice;
  record.SignalRef = entry.SignalRef;
  record.SignalDay = entry.SignalDay;
  record.ScannedTo = entry.ScannedTo;
  record.SignalKind = entry.SignalKind;
  return record;
}

// What the roster may not hold whatever the file holds: names longer than
// their field, and day events pointing past the event list.
void SanitiseRoster(int shareCount) {
  // The bound for day events is the EventCount of the list in memory: with 12 events a day event
  // of 12 stays and one of 13 becomes 0.
  for (int i = 1; i <= shareCount; ++i) {
    RosterEntry& entry = gWeeksCache.Entry(i);
    if (entry.Name.Length > decltype(entry.Name)::Capacity)
      entry.Name.Length = decltype(entry.Name)::Capacity;
    for (LeU16& event : entry.DayEvent)
      if (event.Get() > gWeeksCache.EventCount) event.Set(0);
  }
}

// The entries whose names no share file may have, in one Warning window:
// the roster keeps them for the user to drop.
Report UnusableNamesReport(int shareCount) {
  if (gWeeksCache.NamesWarned) return {};
  std::vector<std::string> lines;
  int count = 0;
  for (int i = 1; i <= shareCount; ++i) {
    const std::string name = gWeeksCache.Entry(i).Name.Str();
    if (ShareFileName(name)) continue;
    ++count;
    if (lines.size() >= 2) continue;
    lines.push_back(" Entry " + std::to_string(i) + ": \"" + PrintableName(name) + "\"");
  }
  if (count == 0) return {};
  gWeeksCache.NamesWarned = true;
  lines.insert(lines.begin(), FileInfoLine(WeeksCachePath()));
  lines.insert(
      lines.begin() + 1,
      ReasonLine(std::to_string(count) + (count == 1 ? " roster name is" : " roster names are") +
                 " not a share file name of the data directory"));
  lines.push_back("No file is read or written for it: drop it from the roster.");
  return LinesReport(svWarning, "reading the Weeks Cache file ", lines);
}

// A cache this program cannot read: fatal.
Report RefuseCacheFile(ManagedFile& file, const char* reason) {
  CloseManaged(file);
  return TextReport(svFatal, reason, ErrorAdvice::ContactAuthor);
}

// The bytes a cache needs for what its header (and, in version 3, its event
// count byte) says it holds: the roster area, then a version 3 file's event
// slots (at least 90) or a version 4 file's events.
std::uint32_t CacheBytesNeeded(int version, int shareCount, int recordSlots, int eventCount) {
  // The roster area is sized by the larger of the two counts, plus one for the header. A version 4
  // file with 10 shares and 10 slots needs 65 * 11 = 715 bytes and its events; a version 3 file
  // with 3 shares and 7 slots needs 48 * 8 = 384, the count byte and 90 event slots.
  const std::uint32_t records = static_cast<std::uint32_t>(std::max(shareCount, recordSlots)) + 1;
  const std::uint32_t events = static_cast<std::uint32_t>(eventCount) * sizeof(EventRecord);
  if (version == 3)
    return static_cast<std::uint32_t>(kV3RecordBytes) * records + 1 +
           std::max<std::uint32_t>(events, kV3EventSlots * sizeof(EventRecord));
  return static_cast<std::uint32_t>(kV4RecordBytes) * records + events;
}

// A cache that does not hold what it says is never used in part: the fatal
// window of an unreadable cache, advising the backup a save left when there
// is one.
Report RefuseDamagedCache(ManagedFile& file, const std::string& reason) {
  CloseManaged(file);
  const std::string name = gProfile.LiveWeeksFileName.Str();
  // The backup a save keeps, or the one an earlier version kept under the
  // name without its extension.
  std::string backup = BackupNameOf(name);
  const std::string earlier = name.substr(0, name.rfind('.')) + ".BAK";
  if (!ShareExists(gProfile.LiveDataDirectory.Str() + backup) && !SameTextNoCase(earlier, name))
    backup = earlier;
  const AdviceLine advice = ShareExists(gProfile.LiveDataDirectory.Str() + backup)
                                ? AdviceLine::RestoreCacheBackup(backup, name)
                                : AdviceLine(ErrorAdvice::Customise);
  return LinesReport(svFatal, kCacheActivity, {FileInfoLine(file.ReportName), ReasonLine(reason)},
                     advice);
}

std::string DamagedReason(std::uint32_t size, std::uint32_t needed) {
  if (size == 0) return "the file is empty or damaged";
  return "the file is damaged: " + std::to_string(size) + " bytes, its header needs " +
         std::to_string(needed);
}

// Writes header, records, event count byte and events in the order LoadWeeksCache reads them. The
// share count comes from the roster header, so that must be current: SaveWeeksCache sets it just
// before, and CreateWeeksCacheIfNew zeroes it.
void WriteVersion3(ManagedFile& file) {
  RosterBlock& roster = gWeeksCache.Roster;
  int shareCount = roster.Header.ShareCount.Get();
  // With 3 shares 7 records are written, the last 4 all zero; with 20 shares there are 20 and no
  // padding.
  int recordSlots = std::max(shareCount, kV3MinRecordSlots);
  RosterHeader header;
  std::memset(&header, 0, sizeof header);
  header.Version.Set(3);
  header.WeekBase = roster.Header.WeekBase;
  header.WeekDays.Set(5);
  header.ShareCount.Set(static_cast<std::uint16_t>(shareCount));
  header.RecordSlots.Set(static_cast<std::uint16_t>(recordSlots));
  header.Spare = roster.Header.Spare;

  std::size_t done = 0;
  ReadWriteManaged(file, &header, kV3HeaderBytes, done);
  for (int i = 1; i <= recordSlots; ++i) {
    RosterRecordV3 record;
    if (i <= shareCount) {
      record = ToV3Record(gWeeksCache.Entry(i));
    } else {
      std::memset(&record, 0, sizeof record);
    }
    ReadWriteManaged(file, &record, kV3RecordBytes, done);
  }
  int count = std::max(gWeeksCache.EventCount, 0);
  std::uint8_t countByte = static_cast<std::uint8_t>(std::min(count, 255));
  ReadWriteManaged(file, &countByte, 1, done);
  // On a new installation the event list may not have been allocated yet, so element 1 is touched
  // only when there is an event to write.
  if (countByte > 0)
    ReadWriteManaged(file, &gWeeksCache.EventList[1], sizeof(EventRecord) * countByte, done);
  EventRecord empty;
  std::memset(&empty, 0, sizeof empty);
  // The padding brings the events to 90 slots, the least CacheBytesNeeded accepts for version 3;
  // without it the next load would refuse the file as too short.
  for (int i = countByte + 1; i <= kV3EventSlots; ++i)
    ReadWriteManaged(file, &empty, sizeof empty, done);
}

void WriteVersion4(ManagedFile& file) {
  RosterBlock& roster = gWeeksCache.Roster;
  int shareCount = roster.Header.ShareCount.Get();
  std::size_t done = 0;
  // Header and entries lie back to back in RosterBlock, so one write covers both. The events
  // follow straight after the last share, which is right only while the header's RecordSlots is no
  // larger than the share count; otherwise a load would seek past records that were not written.
  ReadWriteManaged(file, &roster, kV4RecordBytes * (shareCount + 1), done);
  if (gWeeksCache.EventCount > 0)
    ReadWriteManaged(file, &gWeeksCache.EventList[1], sizeof(EventRecord) * gWeeksCache.EventCount,
                     done);
}

// What stands under a path: nothing, a file or a folder.
enum class Entry { None, File, Folder };
Entry EntryAt(const std::string& path) {
  platform::SearchRec found;
  Entry entry = Entry::None;
  if (platform::FindFirst(path, platform::kAttrAnyFile, found) == 0)
    entry = (found.Attr & platform::kAttrDirectory) != 0 ? Entry::Folder : Entry::File;
  platform::FindClose(found);
  return entry;
}

// Every directory level of the path that is missing is made; a level that
// cannot be made is reported in the fatal window with its own name and why.
Report MakeDataDirectory(const std::string& directory) {
  for (std::size_t i = 1; i < directory.size(); ++i) {
    if (directory[i] != '\\' && directory[i] != '/') continue;
    if (directory[i - 1] == ':') continue;  // a drive's root
    const std::string level = directory.substr(0, i);
    const std::uint16_t result = platform::DosMakeDir(level);
    if (result == 0) continue;
    const Entry entry = EntryAt(level);
    if (entry == Entry::Folder) continue;  // there already
    const std::string reason =
        entry == Entry::File ? "a file of that name is in the way" : DosErrorText(result);
    return LinesReport(svFatal, "creating the data directory ",
                       {" Folder   : " + platform::FExpand(level), ReasonLine(reason)},
                       ErrorAdvice::OtherDataDirectory);
  }
  return {};
}

}  // namespace

Reports CreateWeeksCacheIfNew() {
  std::string path = WeeksCachePath();
  ManagedFile probe;
  OpenManaged(mmRead, probe, path, svSilent);
  std::uint16_t openResult = probe.ErrorCode;
  CloseManaged(probe);
  if (openResult != platform::kDosFileNotFound && openResult != platform::kDosPathNotFound)
    return {};

  std::string directory = gProfile.LiveDataDirectory.Str();
  platform::SearchRec found;
  bool hasShares =
      platform::FindFirst(directory + "*.SH3", platform::kAttrReadOnly | platform::kAttrArchive,
                          found) == 0;
  platform::FindClose(found);
  if (hasShares) return {};  // the load reports the missing cache

  if (Report refused = MakeDataDirectory(directory); refused.Severity != svSilent) return {refused};
  RosterBlock& roster = gWeeksCache.Roster;
  std::memset(&roster, 0, sizeof roster);
  roster.Header.Version.Set(3);
  roster.Header.WeekBase.Set(WeekBaseOf(Today()));
  gWeeksCache.ShareCount = 0;
  gWeeksCache.EventCount = 0;
  gWeeksCache.Loaded = false;

  ManagedFile file;
  OpenManaged(mmReplace, file, path, svFatal, ErrorAdvice::Customise, kCacheActivity);
  WriteVersion3(file);
  CloseManaged(file);
  return {TextReport(svInfo, "New weeks cache file created: " + path)};
}

Reports LoadWeeksCache() {
  if (gWeeksCache.Loaded) return {};
  ManagedFile file;
  OpenManaged(mmRead, file, WeeksCachePath(), svFatal, ErrorAdvice::Customise, kCacheActivity);
  const std::uint32_t size = ManagedFileSize(file);
  platform::DosFileSum sum;
  const bool sumKnown = platform::DosFileSumOf(file.Handle, sum) == 0;

  RosterHeader header;
  std::memset(&header, 0, sizeof header);
  std::size_t done = 0;
  ReadWriteManaged(file, &header, kV3HeaderBytes, done);
  if (done < kV3HeaderBytes) {
    return {RefuseDamagedCache(file, DamagedReason(size, kV3HeaderBytes))};
  }
  int version = header.Version.Get();
  int shareCount = header.ShareCount.Get();
  if (version != 3 && version != 4) {
    return {RefuseCacheFile(file, "Cache file version not supported by this program")};
  }
  if (shareCount > kRosterCapacity) {
    return {RefuseCacheFile(file, "Cache file too large for this version of the program")};
  }
  int recordSlots = header.RecordSlots.Get();
  // Version 3 keeps its event count after the roster; the 90 slots it always
  // has are counted first.
  std::uint32_t needed = CacheBytesNeeded(version, shareCount, recordSlots,
                                          version == 4 ? header.EventListCount.Get() : 0);
  if (size < needed) {
    return {RefuseDamagedCache(file, DamagedReason(size, needed))};
  }

  RosterBlock& roster = gWeeksCache.Roster;
  std::memset(&roster, 0, sizeof roster);
  std::uint32_t recordsEnd = 0;
  std::uint32_t areaEnd = 0;
  int eventCount = 0;
  if (version == 3) {
    std::memcpy(&roster.Header, &header, kV3HeaderBytes);
    RosterRecordV3 records[kRosterCapacity];
    std::memset(records, 0, sizeof records);
    CheckArrayRange(records, 0, shareCount, "version 3 roster read");
    if (shareCount > 0) ReadWriteManaged(file, records, kV3RecordBytes * shareCount, done);
    for (int i = 1; i <= shareCount; ++i) FromV3Record(records[i - 1], gWeeksCache.Entry(i));
    recordsEnd = kV3RecordBytes * (shareCount + 1);
    areaEnd = kV3RecordBytes * (recordSlots + 1);
  } else {
    // The header read so far starts the block; the rest follows it.
    std::memcpy(&roster.Header, &header, kV3HeaderBytes);
    auto* block = reinterpret_cast<std::uint8_t*>(&roster);
    ReadWriteManaged(file, block + kV3HeaderBytes,
                     kV4RecordBytes * (shareCount + 1) - kV3HeaderBytes, done);
    eventCount = roster.Header.EventListCount.Get();
    recordsEnd = kV4RecordBytes * (shareCount + 1);
    areaEnd = kV4RecordBytes * (recordSlots + 1);
  }
  if (areaEnd > recordsEnd) SeekManaged(file, areaEnd);
  if (version == 3) {
    std::uint8_t countByte = 0;
    ReadWriteManaged(file, &countByte, 1, done);
    eventCount = done == 1 ? countByte : 0;
    needed = CacheBytesNeeded(version, shareCount, recordSlots, eventCount);
    if (size < needed) {
      return {RefuseDamagedCache(file, DamagedReason(size, needed))};
    }
  }

  if (!gWeeksCache.EventList) {
    int capacity =
        std::min(std::max(kMinEventCapacity, eventCount + kEventHeadroom), kMaxEventList);
    gWeeksCache.EventList = std::make_unique<EventRecord[]>(capacity + 1);
    gWeeksCache.EventCapacity = capacity;
  }
  std::memset(gWeeksCache.EventList.get(), 0,
              sizeof(EventRecord) * (gWeeksCache.EventCapacity + 1));
  // The list keeps the room it was given first: events past it are lost, as
  // when linking fills it.
  bool eventsLost = eventCount > gWeeksCache.EventCapacity;
  if (eventsLost) eventCount = gWeeksCache.EventCapacity;
  if (eventCount > 0)
    ReadWriteManaged(file, &gWeeksCache.EventList[1], sizeof(EventRecord) * eventCount, done);
  gWeeksCache.EventCount = eventCount;

  CloseManaged(file);
  Reports reports;
  if (eventsLost) reports.push_back(EventLossReport());
  SanitiseRoster(shareCount);
  gWeeksCache.ShareCount = shareCount;
  gWeeksCache.WeekBase = roster.Header.WeekBase.Get();
  roster.Header.RecordSlots.Set(kRosterCapacity);
  gWeeksCache.ReadSum = sum;
  gWeeksCache.ReadSumKnown = sumKnown;
  gWeeksCache.Loaded = true;
  reports.push_back(UnusableNamesReport(shareCount));
  return reports;
}

namespace {

// The share names of the roster in the cache file, read without a report
// (none when the file cannot be read).
std::vector<std::string> RosterNamesOnDisk() {
  std::vector<std::string> names;
  ManagedFile file;
  OpenManaged(mmRead, file, WeeksCachePath(), svSilent);
  RosterHeader header{};
  std::size_t done = 0;
  ReadWriteManaged(file, &header, kV3HeaderBytes, done);
  const int version = header.Version.Get();
  const int shareCount = std::min<int>(header.ShareCount.Get(), kRosterCapacity);
  if (done == kV3HeaderBytes && (version == 3 || version == 4)) {
    const std::size_t recordBytes = version == 3 ? kV3RecordBytes : kV4RecordBytes;
    for (int i = 1; i <= shareCount && file.ErrorCode == 0; ++i) {
      PString<12> name;  // each record starts with its name
      SeekManaged(file, static_cast<std::uint32_t>(recordBytes * i));
      ReadWriteManaged(file, &name, sizeof name, done);
      if (done == sizeof name && name.Length > 0 && name.Length <= decltype(name)::Capacity)
        names.push_back(name.Str());
    }
  }
  CloseManaged(file);
  return names;
}

}  // namespace

// A cache file that holds all its header says.
bool WeeksCacheFileWhole(const std::string& path) {
  ManagedFile file;
  OpenManaged(mmRead, file, path, svSilent);
  const std::uint32_t size = ManagedFileSize(file);
  RosterHeader header{};
  std::size_t done = 0;
  ReadWriteManaged(file, &header, kV3HeaderBytes, done);
  const int version = header.Version.Get();
  const int shareCount = header.ShareCount.Get();
  const int recordSlots = header.RecordSlots.Get();
  bool whole =
      done == kV3HeaderBytes && (version == 3 || version == 4) && shareCount <= kRosterCapacity;
  if (whole && version == 4) {
    // Version 4 must match to the byte, since WriteVersion4 writes nothing after the events; a
    // version 3 file may be longer than needed.
    whole = size == CacheBytesNeeded(4, shareCount, recordSlots, header.EventListCount.Get());
  } else if (whole) {
    std::uint8_t countByte = 0;
    // The count byte comes after the header and the record slots: at 48 * 8 = 384 for 7 slots.
    SeekManaged(
        file, static_cast<std::uint32_t>(kV3RecordBytes * (std::max(shareCount, recordSlots) + 1)));
    ReadWriteManaged(file, &countByte, 1, done);
    whole = done == 1 && size >= CacheBytesNeeded(3, shareCount, recordSlots, countByte);
  }
  CloseManaged(file);
  return whole && file.ErrorCode == 0;
}

void RecoverDataFiles() {
  const std::string directory = gProfile.LiveDataDirectory.Str();
  const std::string cacheName = gProfile.LiveWeeksFileName.Str();
  const std::string cacheBase = cacheName.substr(0, cacheName.rfind('.'));
  // The names first: putting a file right changes the folder being searched.
  std::vector<std::string> stems;
  for (const char* pattern : {"*.TMP", "*.BAK"}) {
    platform::SearchRec found;
    for (std::uint16_t result = platform::FindFirst(
             directory + pattern, platform::kAttrArchive | platform::kAttrReadOnly, found);
         result == 0; result = platform::FindNext(found)) {
      std::string stem = UpperName(found.Name.substr(0, found.Name.rfind('.')));
      if (std::find(stems.begin(), stems.end(), stem) == stems.end()) stems.push_back(stem);
    }
    platform::FindClose(found);
  }
  if (stems.empty()) return;
  const auto whole = [&](const std::string& owner, const std::string& path) {
    const std::string name = owner.substr(owner.find_last_of("\\/") + 1);
    return SameTextNoCase(name, cacheName) ? WeeksCacheFileWhole(path) : ShareFileWhole(path);
  };
  // The cache first: its roster then names the shares that may own what an
  // earlier version left under a name without its extension.
  RecoverReplacedFile(directory + cacheName, WeeksCacheFileWhole);
  RecoverEarlierLeftovers(directory + cacheBase, {directory + cacheName}, whole);
  std::vector<std::string> known = RosterNamesOnDisk();
  for (std::string& name : known) name = directory + name;
  known.push_back(directory + cacheName);
  for (const std::string& stem : stems) {
    if (SameTextNoCase(stem, cacheName) || SameTextNoCase(stem, cacheBase)) continue;
    if (stem.find('.') != std::string::npos)
      RecoverReplacedFile(directory + stem, ShareFileWhole);  // NAME.EXT.TMP: NAME.EXT's own
    else
      RecoverEarlierLeftovers(directory + stem, known, whole);
  }
}

Reports ReloadWeeksCache() {
  gWeeksCache.Loaded = false;
  return LoadWeeksCache();
}

Reports RenameInCacheFile(const std::string& oldName, const std::string& newName) {
  // The state in memory, with whatever the user has not saved yet, is set
  // aside whole and put back once the file's own roster has taken the name.
  auto kept = std::make_unique<WeeksCacheState>(std::move(gWeeksCache));
  gWeeksCache = WeeksCacheState{};
  gWeeksCache.NamesWarned = kept->NamesWarned;
  Reports reports = LoadWeeksCache();
  // The file read here is the one the kept cache came from, or another
  // program changed it since: then the kept cache may not overwrite it later.
  const bool sameFile =
      kept->ReadSumKnown && gWeeksCache.ReadSumKnown && kept->ReadSum == gWeeksCache.ReadSum;
  for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
    if (SameTextNoCase(gWeeksCache.Entry(i).Name.Str(), oldName)) {
      gWeeksCache.Entry(i).Name = newName;
      CacheSave save = SaveWeeksCache();
      reports.insert(reports.end(), save.Shown.begin(), save.Shown.end());
      if (save && sameFile) kept->ReadSum = gWeeksCache.ReadSum;
      break;
    }
  }
  kept->LossWarned = kept->LossWarned || gWeeksCache.LossWarned;
  kept->NamesWarned = kept->NamesWarned || gWeeksCache.NamesWarned;
  gWeeksCache = std::move(*kept);
  return reports;
}

bool WeeksCacheChangedOnDisk() {
  if (!gWeeksCache.ReadSumKnown) return false;
  platform::DosFileSum now;
  if (platform::DosFileSumOf(WeeksCachePath(), now) != 0) return false;
  return !(now == gWeeksCache.ReadSum);
}

bool HoldDataDirectory(const std::string& directory, unsigned waitMs, std::string& holder,
                       platform::LockWrite write) {
  platform::LockHolder found;
  const platform::LockOutcome outcome =
      platform::HoldLock(directory + kDataDirectoryLockName, waitMs, found, write);
  holder = outcome == platform::LockOutcome::Busy ? platform::LockHolderText(found) : "";
  return outcome != platform::LockOutcome::Busy;
}

void LetGoOfDataDirectory() { platform::ReleaseLock(); }

std::string DataDirectoryBusyText(const std::string& directory, const std::string& holder) {
  return "the data directory " + platform::FExpand(directory) + " is in use by " + holder +
         "; end that run of Stockwright first";
}

CacheSave SaveWeeksCache() {
  CacheSave save;
  // Another program wrote the file since it was read (on a folder where the
  // lock does not hold, or by hand): replacing it would lose what it wrote.
  if (WeeksCacheChangedOnDisk()) {
    save.Shown = {LinesReport(svError, "saving Weeks Cache file ",
                              {FileInfoLine(platform::FExpand(WeeksCachePath())),
                               ReasonLine("changed by another program since it was read")},
                              ErrorAdvice::RestartToSave)};
    return save;
  }

  RosterHeader& header = gWeeksCache.Roster.Header;
  int shareCount = std::clamp(gWeeksCache.ShareCount, 0, kRosterCapacity);
  header.ShareCount.Set(static_cast<std::uint16_t>(shareCount));
  header.RecordSlots.Set(static_cast<std::uint16_t>(shareCount));
  header.WeekDays.Set(5);

  ManagedFile file;
  if (header.Version.Get() == 3 && shareCount <= kRosterCapacity &&
      gWeeksCache.EventCount <= kV3EventSlots) {
    OpenManaged(mmReplace, file, WeeksCachePath(), svFatal);
    WriteVersion3(file);
    CloseManaged(file);
    save.Shown = ReloadWeeksCache();
    save.Saved = file.ErrorCode == 0;
    return save;
  }
  // Once a cache outgrows version 3 it stays version 4.
  if (header.Version.Get() != 4) {
    header.Version.Set(4);
    header.Spare2.Set(0);
  }
  header.EventListCount.Set(static_cast<std::uint16_t>(std::max(gWeeksCache.EventCount, 0)));
  OpenManaged(mmReplace, file, WeeksCachePath(), svFatal);
  WriteVersion4(file);
  CloseManaged(file);
  save.Shown = ReloadWeeksCache();
  save.Saved = file.ErrorCode == 0;
  return save;
}
