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

// A replacement stopped between its two renames (the machine went down) left
// no file under the name, the old content as .BAK and the new, complete one
// as .TMP: the .TMP takes the name, as the replacement would have done.
// True when the file is there now.
bool CompleteInterruptedReplacement(const std::string& name) {
  const std::string extension = Extension(name);
  if (SameTextNoCase(extension, ".BAK") || SameTextNoCase(extension, ".TMP")) return false;
  const std::string base = WithoutExtension(name);
  return FileExists(base + ".BAK") && FileExists(base + ".TMP") &&
         platform::DosRename(base + ".TMP", name) == 0;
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
      if (opened == platform::kDosFileNotFound && CompleteInterruptedReplacement(file.Name))
        opened = platform::DosOpen(file.Name, access, file.Handle);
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
  // Complete now: a failed rename below keeps it (and the old content) on disk.
  file.Created = false;

  if (file.ReplaceMode != 0 && file.ErrorCode == 0) {
    std::string base = WithoutExtension(file.Name);
    std::string extension = file.ReplacedExt;
    const bool dropBackup = file.OldFileExists && file.ReplaceMode == mmReplace;
    // The old file becomes the backup (a new file has none), the new one
    // takes the file's own name, and mode 1 deletes the backup.
    bool oldMoved = !file.OldFileExists ||
                    RenameManaged(base, extension, ".BAK", file.Severity, file.ErrorCode);
    if (oldMoved && RenameManaged(base, ".TMP", extension, file.Severity, file.ErrorCode) &&
        dropBackup)
      OpenManaged(mmDelete, file, base + ".BAK", file.Severity);
  }
  file.State = msClosed;
}

bool RenameManaged(const std::string& baseName, const std::string& fromExt,
                   const std::string& toExt, std::uint8_t severity, std::uint16_t& error) {
  std::string message;
  std::uint16_t result = RenameFile(baseName + fromExt, baseName + toExt, message);
  if (result != 0) {
    error = result;
    if (severity != 0) {
      std::string previous =
          std::exchange(gErrorWindow.ActivityOverride, "Unable to rename file to " + toExt);
      ShowErrorWindow(severity, result, baseName + fromExt);
      gErrorWindow.ActivityOverride = previous;
    }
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
