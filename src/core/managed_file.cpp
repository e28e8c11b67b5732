#include "core/managed_file.h"

#include <algorithm>
#include <utility>

#include "core/error_window.h"
#include "platform/pstring.h"

namespace {

// The name's extension with its dot (empty when it has none); the dot must
// stand in the last path component and not at its start.
std::size_t ExtensionStart(const std::string& name) {
  std::size_t separator = name.find_last_of("\\/");
  std::size_t componentStart = separator == std::string::npos ? 0 : separator + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= componentStart) return name.size();
  return dot;
}

std::string Extension(const std::string& name) { return name.substr(ExtensionStart(name)); }
std::string WithoutExtension(const std::string& name) {
  return name.substr(0, ExtensionStart(name));
}

bool IsLeftoverName(const std::string& name) {
  const std::string extension = Extension(name);
  return SameTextNoCase(extension, ".TMP") || SameTextNoCase(extension, ".BAK");
}

// Keeps a result for CheckManaged; a failure not yet collected stays.
void Pend(ManagedFile& file, std::uint16_t result) {
  if (file.PendingResult == 0) file.PendingResult = result;
}

// Closes the handle if one is open; the result of the close.
std::uint16_t CloseHandle(ManagedFile& file) {
  if (file.Handle == platform::kNoHandle) return platform::kDosFileNotOpen;
  std::uint16_t result = platform::DosClose(file.Handle);
  file.Handle = platform::kNoHandle;
  return result;
}

// Whether a plain file can be opened under the name: 0 when it can.
std::uint16_t Probe(const std::string& name) {
  platform::DosHandle probe;
  const std::uint16_t result = platform::DosOpen(name, platform::DosAccess::Read, probe);
  if (result == 0) platform::DosClose(probe);
  return result;
}

bool FileExists(const std::string& name) { return Probe(name) == 0; }

bool IsMissing(std::uint16_t result) {
  return result == platform::kDosFileNotFound || result == platform::kDosPathNotFound;
}

// A file this open made and that failed before it was complete goes, before
// any report (a fatal one ends the program).
void DiscardCreated(ManagedFile& file) {
  if (!file.Created) return;
  file.Created = false;
  CloseHandle(file);
  platform::DosDelete(file.Name);  // what cannot be removed is no second error
}

void ReportRenameFailure(const std::string& from, const std::string& toExt, std::uint8_t severity,
                         std::uint16_t code, ErrorAdvice advice) {
  if (severity == 0) return;
  ShowErrorWindow(severity, code, from, advice, "Unable to rename file to " + toExt);
}

// The renames that put a written .TMP in the place of the file. The old file
// becomes the backup (a new file has none), the new one takes the file's own
// name, the folder is written through so that the new name survives a crash,
// and mode 1 deletes the backup. A rename that fails leaves the old file
// under its own name, whole, and takes the .TMP away (the caller still holds
// what it wanted to save); this is done before the report, since a fatal one
// ends the program.
void CompleteReplacement(ManagedFile& file) {
  const std::string extension = file.ReplacedExt;
  const std::string target = file.Target;
  const std::string backup = BackupNameOf(target);
  std::string ignored;
  if (file.OldFileExists) {
    const std::uint16_t moved = RenameFile(target, backup, ignored);
    if (moved != 0) {
      file.ErrorCode = moved;
      platform::DosDelete(file.Name);
      file.ReportPending = false;
      ReportRenameFailure(target, ".BAK", file.Severity, moved, file.Advice);
      return;
    }
  }
  const std::uint16_t placed = RenameFile(file.Name, target, ignored);
  if (placed != 0) {
    file.ErrorCode = placed;
    // The old file goes back under its name; only when that fails too are
    // both left (.BAK old, .TMP new) for the start-up check to sort out.
    if (!file.OldFileExists || RenameFile(backup, target, ignored) == 0)
      platform::DosDelete(file.Name);
    file.ReportPending = false;
    ReportRenameFailure(file.Name, extension, file.Severity, placed, file.Advice);
    return;
  }
  file.Name = target;
  Pend(file, platform::DosFlushFolder(target));
  CheckManaged(file);
  if (file.ErrorCode == 0 && file.OldFileExists && file.ReplaceMode == mmReplace) {
    const std::string activity = file.Activity;
    OpenManaged(mmDelete, file, backup, file.Severity, file.Advice, activity);
  }
}

}  // namespace

ManagedFile::ManagedFile(ManagedFile&& other) noexcept { *this = std::move(other); }

ManagedFile& ManagedFile::operator=(ManagedFile&& other) noexcept {
  if (this == &other) return *this;
  CloseHandle(*this);
  Severity = other.Severity;
  Advice = other.Advice;
  Activity = std::move(other.Activity);
  State = other.State;
  ErrorCode = other.ErrorCode;
  ReportPending = other.ReportPending;
  ReplaceMode = other.ReplaceMode;
  ReplacedExt = std::move(other.ReplacedExt);
  Name = std::move(other.Name);
  ReportName = std::move(other.ReportName);
  Target = std::move(other.Target);
  OldFileExists = other.OldFileExists;
  Created = std::exchange(other.Created, false);
  Handle = std::exchange(other.Handle, platform::kNoHandle);
  PendingResult = other.PendingResult;
  return *this;
}

ManagedFile::~ManagedFile() { CloseHandle(*this); }

void OpenManaged(std::uint8_t mode, ManagedFile& file, const std::string& name,
                 std::uint8_t severity, ErrorAdvice advice, const std::string& activity) {
  CloseHandle(file);
  const bool readWrite = mode == mmReadWrite;
  if (readWrite) mode = mmRead;
  file.State = msOpening;
  file.Severity = severity;
  file.Advice = advice;
  file.Activity = activity;
  file.ReportPending = true;
  file.ReplaceMode = 0;
  file.ReplacedExt.clear();
  file.Name = platform::FExpand(name);
  file.ReportName = file.Name;
  file.Target.clear();
  file.OldFileExists = false;
  file.Created = false;
  file.ErrorCode = 0;
  file.PendingResult = 0;

  const bool writing = mode == mmReplace || mode == mmReplaceKeepBak || mode == mmWriteInPlace;
  const std::uint16_t probe =
      writing ? Probe(file.Name) : static_cast<std::uint16_t>(platform::kDosFileNotFound);
  const bool exists = probe == 0;
  if (mode == mmReplace || mode == mmReplaceKeepBak) {
    if (!IsLeftoverName(file.Name)) {
      file.ReplaceMode = mode;
      // A file that is a symbolic link is saved through it: the file it leads
      // to is replaced, beside itself, and the link stays as it was.
      file.Target = platform::DosLinkTarget(file.Name);
      file.ReplacedExt = Extension(file.Target);
      file.OldFileExists = exists;
      // What stands under the name and cannot be read (a pipe, a device, a
      // file without read access) is not replaced.
      if (!exists && !IsMissing(probe)) file.ErrorCode = probe;
      if (exists)  // an old backup that will not go is no error here
        platform::DosDelete(BackupNameOf(file.Target));
      file.Name = TemporaryNameOf(file.Target);
    }
  }

  switch (mode) {
    case mmRead: {
      const platform::DosAccess access =
          readWrite ? platform::DosAccess::ReadWrite : platform::DosAccess::Read;
      std::uint16_t opened = platform::DosOpen(file.Name, access, file.Handle);
      Pend(file, opened);
      file.State = msReading;
      break;
    }
    case mmReplace:
    case mmReplaceKeepBak:
    case mmWriteInPlace: {
      if (file.ErrorCode != 0) break;
      std::uint64_t freeBytes = 0;
      if (platform::DosFreeSpace(file.Name, freeBytes) == 0 && freeBytes > 0) {
        // A .TMP is made anew, so that a stale one (or a link planted under
        // its name) is never written through.
        const bool temporary = file.ReplaceMode != 0;
        std::uint16_t created = temporary ? platform::DosCreateNew(file.Name, file.Handle)
                                          : platform::DosCreate(file.Name, file.Handle);
        file.Created = created == 0 && (temporary || !exists);
        Pend(file, created);
        file.State = msWriting;
      } else {
        file.ErrorCode = platform::kDosDiskFull;
      }
      break;
    }
    case mmPrepareRename:
      file.State = msReadyToRename;
      break;
    case mmDelete:
      file.State = msDeleted;
      Pend(file, platform::DosDelete(file.Name));
      break;
    default:
      break;
  }
  CheckManaged(file);
}

void CheckManaged(ManagedFile& file) {
  std::uint16_t result = std::exchange(file.PendingResult, 0);
  if (!file.ReportPending) return;
  if (file.ErrorCode == 0) file.ErrorCode = result;
  if (file.ErrorCode == 0) return;
  DiscardCreated(file);
  if (file.Severity == 0) return;
  file.ReportPending = false;
  ShowErrorWindow(file.Severity, file.ErrorCode, file.ReportName, file.Advice, file.Activity);
}

void ReadWriteManaged(ManagedFile& file, void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (file.ErrorCode != 0) return;
  std::uint16_t result = platform::kDosFileNotOpen;
  if (file.Handle != platform::kNoHandle) {
    if (file.State == msWriting)
      result = platform::DosWrite(file.Handle, buffer, count, done);
    else if (file.State == msReading)
      result = platform::DosRead(file.Handle, buffer, count, done);
  }
  Pend(file, result);
  CheckManaged(file);
  if (file.State == msWriting && result == 0 && done < count && file.ErrorCode == 0) {
    file.ErrorCode = platform::kDosDiskFull;
    CheckManaged(file);
  }
}

std::uint32_t ManagedFileSize(ManagedFile& file) {
  if (file.ErrorCode != 0) return 0;
  std::uint32_t size = 0;
  std::uint16_t result = platform::kDosFileNotOpen;
  if (file.Handle != platform::kNoHandle) result = platform::DosFileSize(file.Handle, size);
  Pend(file, result);
  CheckManaged(file);
  return file.ErrorCode == 0 ? size : 0;
}

void CloseManaged(ManagedFile& file) {
  file.State = msClosing;
  // A replacement is written through to the disk before any rename.
  std::uint16_t flushed = 0;
  if (file.ReplaceMode != 0 && file.ErrorCode == 0 && file.Handle != platform::kNoHandle)
    flushed = platform::DosFlush(file.Handle);
  std::uint16_t closed = CloseHandle(file);
  Pend(file, flushed != 0 ? flushed : closed);
  CheckManaged(file);
  // Complete now: what becomes of it is the replacement's to decide.
  file.Created = false;

  if (file.ReplaceMode != 0 && file.ErrorCode == 0) CompleteReplacement(file);
  file.State = msClosed;
}

bool RenameManaged(const std::string& baseName, const std::string& fromExt,
                   const std::string& toExt, std::uint8_t severity, std::uint16_t& error) {
  std::string message;
  std::uint16_t result = RenameFile(baseName + fromExt, baseName + toExt, message);
  if (result != 0) {
    error = result;
    ReportRenameFailure(baseName + fromExt, toExt, severity, result, ErrorAdvice::None);
  }
  return result == 0;
}

std::uint16_t RenameFile(const std::string& from, const std::string& to, std::string& message) {
  std::string target = platform::FExpand(to);
  ManagedFile file;
  OpenManaged(mmPrepareRename, file, from, svSilent);
  Pend(file, platform::DosRename(file.Name, target));
  CheckManaged(file);
  message = DosErrorText(file.ErrorCode);
  return file.ErrorCode;
}

namespace {

void TellRecovery(const std::string& name, const std::string& what) {
  ShowErrorLines(svWarning, "recovering a save cut short ",
                 {FileInfoLine(platform::FExpand(name)), ReasonLine(what)},
                 ErrorAdvice::CheckRecoveredFile);
}

// Moves from to name; told, or reported when the rename fails.
void TakeInto(const std::string& from, const std::string& name, const std::string& what) {
  std::string message;
  if (RenameFile(from, name, message) == 0)
    TellRecovery(name, what);
  else
    TellRecovery(from, "could not be taken: " + message);
}

}  // namespace

std::uint32_t FileSizeOf(const std::string& name) {
  ManagedFile file;
  OpenManaged(mmRead, file, name, svSilent);
  const std::uint32_t size = ManagedFileSize(file);
  CloseManaged(file);
  return size;
}

namespace {

// The cases of RecoverReplacedFile, for a file and the two names beside it.
bool RecoverLeftovers(const std::string& full, const std::string& temporary,
                      const std::string& backup, const WholeFileCheck& whole) {
  const bool haveTemporary = FileExists(temporary);
  if (FileExists(full)) {
    if (haveTemporary) platform::DosDelete(temporary);  // a save that never began its renames
    return haveTemporary;
  }
  const bool haveBackup = FileExists(backup);
  const bool temporaryWhole = haveTemporary && (!whole || whole(temporary));
  if (temporaryWhole) {
    const std::string backupName = backup.substr(backup.find_last_of("\\/") + 1);
    TakeInto(temporary, full,
             haveBackup ? "the last save taken; the one before is kept as " + backupName
                        : "the last save (a new file) taken");
    return true;
  }
  if (haveTemporary) {
    platform::DosDelete(temporary);
    if (!haveBackup) TellRecovery(temporary, "an unfinished new file, removed");
  }
  if (haveBackup) {
    TakeInto(backup, full, "the file before the unfinished save put back");
    return true;
  }
  return haveTemporary;
}

std::string Folder(const std::string& full) { return full.substr(0, full.find_last_of("\\/") + 1); }

}  // namespace

std::string TemporaryNameOf(const std::string& name) { return name + ".TMP"; }
std::string BackupNameOf(const std::string& name) { return name + ".BAK"; }

bool RecoverReplacedFile(const std::string& name, const WholeFileCheck& whole) {
  const std::string full = platform::FExpand(name);
  if (IsLeftoverName(full)) return false;
  return RecoverLeftovers(full, TemporaryNameOf(full), BackupNameOf(full), whole);
}

bool RecoverEarlierLeftovers(const std::string& base, const std::vector<std::string>& mayOwn,
                             const OwnerWholeCheck& whole) {
  const std::string full = platform::FExpand(base);
  const std::string temporary = full + ".TMP";
  const std::string backup = full + ".BAK";
  const bool haveTemporary = FileExists(temporary);
  const bool haveBackup = FileExists(backup);
  if (!haveTemporary && !haveBackup) return false;
  // The files that could own them: those there now and those the caller
  // knows of (one of them may be missing just because a save was cut short).
  std::vector<std::string> owners;
  auto add = [&](const std::string& candidate) {
    if (IsLeftoverName(candidate)) return;
    if (!SameTextNoCase(WithoutExtension(candidate), full)) return;
    for (const std::string& owner : owners)
      if (SameTextNoCase(owner, candidate)) return;
    owners.push_back(candidate);
  };
  const std::string folder = Folder(full);
  platform::SearchRec found;
  for (std::uint16_t result = platform::FindFirst(
           full + ".*", platform::kAttrArchive | platform::kAttrReadOnly, found);
       result == 0; result = platform::FindNext(found))
    add(folder + found.Name);
  platform::FindClose(found);
  if (FileExists(full)) add(full);  // a file without an extension
  for (const std::string& name : mayOwn) add(platform::FExpand(name));
  std::sort(owners.begin(), owners.end(),
            [](const std::string& a, const std::string& b) { return UpperCopy(a) < UpperCopy(b); });

  if (owners.size() == 1) {
    const std::string owner = owners.front();
    return RecoverLeftovers(owner, temporary, backup,
                            [&](const std::string& path) { return !whole || whole(owner, path); });
  }
  std::string reason = "kept as it is: ";
  if (owners.empty()) {
    reason += "no file here it belongs to";
  } else {
    reason += "it may belong to ";
    for (std::size_t i = 0; i < owners.size(); ++i)
      reason += (i == 0                   ? ""
                 : i + 1 == owners.size() ? " or "
                                          : ", ") +
                owners[i].substr(folder.size());
  }
  TellRecovery(haveTemporary ? temporary : backup, reason.substr(0, 66));
  return true;
}
