#include "entry/roster_ops.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/error_window.h"
#include "core/managed_file.h"
#include "core/notices.h"
#include "core/profile.h"
#include "entry/week_rollover.h"
#include "platform/console.h"
#include "store/ascii_import.h"
#include "store/share_file.h"
#include "store/timesaver_state.h"
#include "store/weeks_cache.h"
#include "ui/fields.h"
#include "ui/file_list.h"
#include "ui/key_reader.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

namespace {

constexpr int kNameRow = 23;
constexpr const char* kNamePrompt = "Enter Share name ";
constexpr int kNameBoxWidth = 29;
constexpr int kNameLength = 12;
// A share file whose history reaches further back than this many trading
// days before the week has little room left.
constexpr int kNearlyFullSlots = 1565;

int ShareCount() { return gWeeksCache.ShareCount; }
std::string DataPath(const std::string& name) { return gProfile.LiveDataDirectory.Str() + name; }

void Notice(const std::string& text, const TextColourState& colours) {
  ShowNotice(text, kScreenRows, colours.EntryColours.ErrorText);
}

// The roster row picked for an action on a share: 0 for Esc and for the
// end entry.
int PickShare(const std::string& verb, const TextColourState& colours) {
  const int picked = PickRosterEntry(verb, colours);
  return picked >= 1 && picked <= ShareCount() ? picked : 0;
}

// The list's title and status for a pick that is not "Position to share to".
int PickWithTitle(const std::string& title, const std::string& status,
                  const TextColourState& colours) {
  gFileList->Title = title;
  gFileList->StatusPrefix = status;
  return PickRosterEntry("", colours);
}

void SetRosterCount(int count) {
  gWeeksCache.ShareCount = count;
  gWeeksCache.Roster.Header.ShareCount.Set(static_cast<std::uint16_t>(count));
}

// Gives the profile's mood and relative file names the new name when they
// named the old one, in the copy in use and in the stored one; only the
// stored copy is written, so that settings in use but not saved stay unsaved.
void RenameInProfile(const std::string& oldName, const std::string& newName) {
  bool storedChanged = false;
  for (CustomProfile* profile : {&gProfile.ActiveProfile, &gProfile.SavedProfile}) {
    for (PString<12>* setting : {&profile->MoodFileName, &profile->RelativeFileName}) {
      if (setting->Empty() || UpperName(setting->Str()) != UpperName(oldName)) continue;
      std::memset(setting, 0, sizeof *setting);
      *setting = newName;
      storedChanged = storedChanged || profile == &gProfile.SavedProfile;
    }
  }
  if (storedChanged) SaveStoredProfile();
}

// A typed name that is one of the program's own files is no share's: a
// share saved under it would replace the weeks cache or the profile.
bool RefusedAsOwnFile(const std::string& name, const TextColourState& colours) {
  if (!IsProgramOwnFile(name)) return false;
  Notice(" " + name + " is one of the program's own files, not a share", colours);
  return true;
}

// The line messages of an import, each on its own line of a cleared screen.
void ShowImportMessages(const AsciiImport& import, const TextColourState& colours) {
  if (import.Messages.empty()) return;
  const std::uint8_t normal = colours.EntryColours.NormalText;
  platform::ClrScr(normal);
  for (const std::string& message : import.Messages) {
    platform::WriteGlyphs(message, normal);
    platform::WriteLn({}, normal);
  }
}

}  // namespace

std::string EnterShareName(bool& inRoster, const TextColourState& colours) {
  inRoster = false;
  const int column =
      CentredFieldBox(kNameRow, kNamePrompt, kNameBoxWidth, colours.EntryColours.Prompts);
  const int fieldColumn = column + static_cast<int>(std::strlen(kNamePrompt));
  std::string name;
  for (bool first = true;; first = false) {
    if (!first) platform::Bell();
    if (EditText(name, fieldColumn, kNameRow, kNameLength, colours.EntryColours.Prompts, '\0',
                 KeyClassSet::Of({kcEnter, kcEsc, kcF2})) == kcEsc)
      name.clear();
    // The check upper-cases its own copy: the name keeps the case typed.
    std::string checked = name;
    const std::size_t valid = static_cast<std::size_t>(ValidNameLength(checked));
    if (valid == name.size()) break;
    name.resize(valid);
  }
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  if (name.empty()) return name;
  name[0] = static_cast<char>(UpCase(static_cast<std::uint8_t>(name[0])));
  const std::string upper = UpperName(name);
  for (int i = 1; i <= ShareCount() && i < gFileList->Count; ++i)
    if (UpperName(gFileList->Entry(i).Name.Str()) == upper) inRoster = true;
  return name;
}

bool InsertShare(const std::string& name, int position, const TextColourState& colours,
                 NewShareFile file) {
  if (ShareCount() >= kRosterCapacity) return false;
  RosterEntry entry;
  std::memset(&entry, 0, sizeof entry);
  entry.Name = name.substr(0, kNameLength);
  if (!entry.Name.Empty())
    entry.Name.Chars[0] = static_cast<char>(UpCase(static_cast<std::uint8_t>(entry.Name.Chars[0])));
  const std::string entryName = entry.Name.Str();

  auto share = std::make_unique<ShareData>();
  const bool exists = ShareExists(DataPath(entryName));
  if (exists) {
    ShowReport(LoadShare(*share, entryName));
    // A file that is there but cannot be read is not followed: every
    // roll-over would stop at it.
    if (share->LastIoResult != 0) return false;
    if (SameTextNoCase(share->Header.Name.View(), entryName))
      entry.Name = share->Header.Name.View();
    if (share->RecordCount > 0) {
      const int offset = gWeeksCache.WeekBase - share->Records[1].Day.Get() + 1;
      if (TradingDayIndex(static_cast<std::int16_t>(std::clamp(offset, 0, 32767))) >
          kNearlyFullSlots)
        Notice(" Critical: Price file full, use Edit to erase old prices", colours);
    }
  } else {
    share->RecordCount = 0;
    std::memset(&share->Header, 0, sizeof share->Header);
    share->Header.Name = entryName;
    share->Header.MoodFlag.Set(1);
    if (file == NewShareFile::Write) {
      ShowReport(SaveShare(*share, entryName));
      if (share->LastIoResult != 0) return false;
    } else if (!ShareFileName(entryName)) {
      return false;
    }
  }

  const int count = ShareCount();
  for (int i = count; i >= position; --i) gWeeksCache.Entry(i + 1) = gWeeksCache.Entry(i);
  SetRosterCount(count + 1);
  gWeeksCache.Entry(position) = entry;
  if (exists) FillEntryFromShare(*share, position);
  ShowReport(LinkWeekEvents(*share, position));
  return true;
}

bool RenameShareFiles(int entry, const std::string& newName, const TextColourState& colours) {
  const std::string oldName = gWeeksCache.Entry(entry).Name.Str();
  const bool caseOnly = SameTextNoCase(newName, oldName);
  // Names match whatever their case, so a change of case alone renames no
  // file: the file keeps the name it has on disk.
  const std::string fileName = caseOnly ? oldName : newName;
  // The file is checked before it moves: a name that is no share file name,
  // or a file that is no share, is left where it is (the load reports why).
  auto share = std::make_unique<ShareData>();
  ShowReport(LoadShare(*share, oldName));
  if (share->LastIoResult != 0) return false;
  if (!caseOnly) {
    std::string message;
    if (RenameFile(DataPath(oldName), DataPath(newName), message) != 0) {
      Notice(message, colours);
      return false;
    }
  }
  std::memset(&share->Header.Name, 0, sizeof share->Header.Name);
  share->Header.Name = newName;
  ShowReport(SaveShare(*share, fileName));
  RenameInProfile(oldName, newName);
  // The file has its new name on disk now: the cache file learns it at once.
  if (!caseOnly) ShowReports(RenameInCacheFile(oldName, newName));
  gWeeksCache.Entry(entry).Name = newName;
  return true;
}

bool ImportIntoShare(ShareData& share, int entry, const TextColourState& colours) {
  const std::string name = gWeeksCache.Entry(entry).Name.Str();
  const AsciiImport import = ReadAsciiHistory(name);
  ShowImportMessages(import, colours);
  if (import.Records.empty()) {
    Notice(import.Notice, colours);
    return false;
  }
  // A file that is mostly not in the format is likely not the one meant.
  if (import.Rejected > import.Kept &&
      !AskYesNo(" " + std::to_string(import.Rejected) + " lines rejected, " +
                    std::to_string(import.Kept) + " kept. Replace the history of " + name + " ",
                colours.EntryColours.Confirmation)) {
    Notice(" History " + name + " not modified", colours);
    return false;
  }
  ReplaceShareRecords(share, import);
  ShowReport(SaveShare(share, name));
  if (share.LastIoResult != 0) return false;
  // The prices typed this week win over the file's for their days.
  FillEntryFromShare(share, entry, TypedWeek::Keep);
  SetTimeSaverState(gWeeksCache.Entry(entry), tsRescan, 0);
  const DayNo weekEnd = static_cast<DayNo>(gWeeksCache.WeekBase + 5);
  const auto later =
      std::count_if(import.Records.begin(), import.Records.end(),
                    [weekEnd](const PriceRecord& record) { return record.Day.Get() > weekEnd; });
  Notice(later == 0 ? import.Notice
                    : import.Notice + ", " + std::to_string(later) +
                          (later == 1 ? " day" : " days") + " after this week",
         colours);
  return true;
}

void CreateShare(PriceEntryState& state) {
  const TextColourState& colours = state.Colours;
  if (ShareCount() >= kRosterCapacity) {
    Notice(" No room in Cache file for another share", colours);
    return;
  }
  bool inRoster = false;
  const std::string name = EnterShareName(inRoster, colours);
  if (name.empty()) return;
  if (inRoster) {
    Notice(" Already collecting data for " + name, colours);
    return;
  }
  if (RefusedAsOwnFile(name, colours)) return;
  const int position =
      PickWithTitle(" Move to position for new share, ENTER to select, ESC to quit ",
                    " Create " + name + " in front of ", colours);
  if (position == 0) return;
  if (InsertShare(name, std::min(position, ShareCount() + 1), colours)) state.Modified = true;
}

void DropShare(PriceEntryState& state) {
  const TextColourState& colours = state.Colours;
  const int a = PickShare("Drop", colours);
  if (a == 0) return;
  auto committed = std::make_unique<ShareData>();
  if (!CommitWeek(a, *committed) &&
      !AskYesNo(" Continue to drop this share ", colours.EntryColours.Confirmation))
    return;
  const int count = ShareCount();
  for (int i = a; i < count; ++i) gWeeksCache.Entry(i) = gWeeksCache.Entry(i + 1);
  std::memset(&gWeeksCache.Entry(count), 0, sizeof(RosterEntry));
  SetRosterCount(count - 1);
  state.Modified = true;
  state.RedrawAll = true;
}

void MoveShare(PriceEntryState& state) {
  const TextColourState& colours = state.Colours;
  const int a = PickShare("Move", colours);
  if (a == 0) return;
  const RosterEntry moved = gWeeksCache.Entry(a);
  const int b = PickWithTitle(" Move to new position for share, ENTER to select, ESC to quit ",
                              " Move " + moved.Name.Str() + " in front of ", colours);
  if (b == 0 || b == a) return;
  if (a < b) {
    // In front of the chosen share: the place before it once the moved one
    // has left.
    const int target = b - 1;
    gFileList->Current = static_cast<std::int16_t>(target);
    for (int i = a; i < target; ++i) gWeeksCache.Entry(i) = gWeeksCache.Entry(i + 1);
    gWeeksCache.Entry(target) = moved;
  } else {
    for (int i = a; i > b; --i) gWeeksCache.Entry(i) = gWeeksCache.Entry(i - 1);
    gWeeksCache.Entry(b) = moved;
  }
  state.Modified = true;
}

void RenameShare(PriceEntryState& state) {
  const TextColourState& colours = state.Colours;
  const int a = PickShare("Rename", colours);
  if (a == 0) return;
  const std::string oldName = gWeeksCache.Entry(a).Name.Str();
  std::string newName;
  bool caseOnly = false;
  for (;;) {
    bool inRoster = false;
    newName = EnterShareName(inRoster, colours);
    if (newName.empty() || newName == oldName) return;
    caseOnly = SameTextNoCase(newName, oldName);
    if (inRoster) {
      if (caseOnly) break;
      continue;
    }
    if (RefusedAsOwnFile(newName, colours)) continue;
    if (ShareExists(DataPath(newName))) {
      Notice(" File " + newName + " already exists", colours);
      continue;
    }
    break;
  }
  if (RenameShareFiles(a, newName, colours)) state.Modified = true;
}

void ImportAscii(PriceEntryState& state) {
  const TextColourState& colours = state.Colours;
  const int picked = PickWithTitle(" Position to share to share, ENTER to select, ESC to quit ",
                                   " Import ASCII file into ", colours);
  // The end entry names no share: there is nothing to import into.
  if (picked < 1 || picked > ShareCount()) return;
  const std::string name = gWeeksCache.Entry(picked).Name.Str();
  auto share = std::make_unique<ShareData>();
  ShowReport(LoadShare(*share, name));
  // A file that cannot be read keeps whatever it holds.
  if (share->LastIoResult != 0) return;
  if (share->RecordCount > 0 &&
      !AskYesNo(" Do you really want to overwrite " + name, colours.EntryColours.Confirmation))
    return;
  if (ImportIntoShare(*share, picked, colours)) state.Modified = true;
}
