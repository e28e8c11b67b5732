#include "core/managed_file.h"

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

bool FileExists(const std::string& name) {
  platform::DosHandle probe;
  bool exists = platform::DosOpen(name, platform::DosAccess::Read, probe) == 0;
  if (exists) platform::DosClose(probe);
  return exists;
}

// A file this open made and that failed before it was complete goes, before
// any report (a fatal one ends the program).
void DiscardCreated(ManagedFile& file) {
  if (!file.Created) return;
  file.Created = false;
  CloseHandle(file);
  platform::DosDelete(file.Name);  // what cannot be removed is no second error
}

void ReportRenameFailure(const std::string& base, const std::string& fromExt,
                         const std::string& toExt, std::uint8_t severity, std::uint16_t code) {
  if (severity == 0) return;
  std::string previous =
      std::exchange(gErrorWindow.ActivityOverride, "Unable to rename file to " + toExt);
  ShowErrorWindow(severity, code, base + fromExt);
  gErrorWindow.ActivityOverride = previous;
}

// The renames that put a written .TMP in the place of the file. The old file
// becomes the backup (a new file has none), the new one takes the file's own
// name, the folder is written through so that the new name survives a crash,
// and mode 1 deletes the backup. A rename that fails leaves the old file
// under its own name, whole, and takes the .TMP away (the caller still holds
// what it wanted to save); this is done before the report, since a fatal one
// ends the program.
void CompleteReplacement(ManagedFile& file) {
  const std::string base = WithoutExtension(file.Name);
  const std::string extension = file.ReplacedExt;
  const std::string target = base + extension;
  std::string ignored;
  if (file.OldFileExists) {
    const std::uint16_t moved = RenameFile(target, base + ".BAK", ignored);
    if (moved != 0) {
      file.ErrorCode = moved;
      platform::DosDelete(file.Name);
      file.ReportPending = false;
      ReportRenameFailure(base, extension, ".BAK", file.Severity, moved);
      return;
    }
  }
  const std::uint16_t placed = RenameFile(file.Name, target, ignored);
  if (placed != 0) {
    file.ErrorCode = placed;
    // The old file goes back under its name; only when that fails too are
    // both left (.BAK old, .TMP new) for the start-up check to sort out.
    if (!file.OldFileExists || RenameFile(base + ".BAK", target, ignored) == 0)
      platform::DosDelete(file.Name);
    file.ReportPending = false;
    ReportRenameFailure(base, ".TMP", extension, file.Severity, placed);
    return;
  }
  file.Name = target;
  Pend(file, platform::DosFlushFolder(target));
  CheckManaged(file);
  if (file.ErrorCode == 0 && file.OldFileExists && file.ReplaceMode == mmReplace)
    OpenManaged(mmDelete, file, base + ".BAK", file.Severity);
}

}  // namespace

ManagedFile::ManagedFile(ManagedFile&& other) noexcept { *this = std::move(other); }

ManagedFile& ManagedFile::operator=(ManagedFile&& other) noexcept {
  if (this == &other) return *this;
  CloseHandle(*this);
  Severity = other.Severity;
  State = other.State;
  ErrorCode = other.ErrorCode;
  ReportPending = other.ReportPending;
  ReplaceMode = other.ReplaceMode;
  ReplacedExt = std::move(other.ReplacedExt);
  Name = std::move(other.Name);
  ReportName = std::move(other.ReportName);
  OldFileExists = other.OldFileExists;
  Created = std::exchange(other.Created, false);
  Handle = std::exchange(other.Handle, platform::kNoHandle);
  PendingResult = other.PendingResult;
  return *this;
}

ManagedFile::~ManagedFile() { CloseHandle(*this); }

void OpenManaged(std::uint8_t mode, ManagedFile& file, const std::string& name,
                 std::uint8_t severity) {
  CloseHandle(file);
  const bool readWrite = mode == mmReadWrite;
  if (readWrite) mode = mmRead;
  file.State = msOpening;
  file.Severity = severity;
  file.ReportPending = true;
  file.ReplaceMode = 0;
  file.ReplacedExt.clear();
  file.Name = platform::FExpand(name);
  file.ReportName = file.Name;
  file.OldFileExists = false;
  file.Created = false;
  file.ErrorCode = 0;
  file.PendingResult = 0;

  const bool writing = mode == mmReplace || mode == mmReplaceKeepBak || mode == mmWriteInPlace;
  bool exists = writing && FileExists(file.Name);
  if (mode == mmReplace || mode == mmReplaceKeepBak) {
    std::string extension = Extension(file.Name);
    if (!SameTextNoCase(extension, ".BAK") && !SameTextNoCase(extension, ".TMP")) {
      file.ReplaceMode = mode;
      file.ReplacedExt = extension;
      file.OldFileExists = exists;
      std::string base = WithoutExtension(file.Name);
      if (exists)
        platform::DosDelete(base + ".BAK");  // an old backup that will not go is no error here
      file.Name = base + ".TMP";
      exists = false;  // a .TMP left by an earlier run is this save's to replace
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
      std::uint64_t freeBytes = 0;
      if (platform::DosFreeSpace(file.Name, freeBytes) == 0 && freeBytes > 0) {
        std::uint16_t created = platform::DosCreate(file.Name, file.Handle);
        file.Created = created == 0 && !exists;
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
  ShowErrorWindow(file.Severity, file.ErrorCode, file.ReportName);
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
    ReportRenameFailure(baseName, fromExt, toExt, severity, result);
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
  gErrorWindow.ErrorAdvice = " A save was cut short: check the file before you go on ";
  ShowErrorLines(svWarning, "recovering a save cut short ",
                 {FileInfoLine(platform::FExpand(name)), ReasonLine(what)});
  gErrorWindow.ErrorAdvice.clear();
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

bool RecoverReplacedFile(const std::string& name, WholeFileCheck whole) {
  const std::string full = platform::FExpand(name);
  const std::size_t cut = ExtensionStart(full);
  const std::string extension = full.substr(cut);
  if (SameTextNoCase(extension, ".TMP") || SameTextNoCase(extension, ".BAK")) return false;
  const std::string base = full.substr(0, cut);
  const std::string temporary = base + ".TMP";
  const std::string backup = base + ".BAK";
  const bool haveTemporary = FileExists(temporary);
  if (FileExists(full)) {
    if (haveTemporary) platform::DosDelete(temporary);  // a save that never began its renames
    return haveTemporary;
  }
  const bool haveBackup = FileExists(backup);
  const bool temporaryWhole = haveTemporary && (whole == nullptr || whole(temporary));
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
