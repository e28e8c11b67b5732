// The managed file: a file whose first error is kept and reported once, and
// which can be replaced safely through a temporary file and a backup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "platform/dos/files.h"

enum ManagedMode : std::uint8_t {
  mmRead = 0,            // read-only access
  mmReplace = 1,         // write through NAME.EXT.TMP, backup removed afterwards
  mmReplaceKeepBak = 2,  // write through NAME.EXT.TMP, backup kept as NAME.EXT.BAK
  mmWriteInPlace = 3,
  mmReadWrite = 4,      // read with read-write access
  mmPrepareRename = 5,  // name assigned, nothing opened
  mmDelete = 6,
};

enum ManagedState : std::uint8_t {
  msReading = 0,
  msWriting = 1,
  msOpening = 2,
  msClosing = 3,
  msReadyToRename = 4,
  msDeleted = 5,
  msClosed = 6,
};

// A handle still open when the record goes (or is assigned over) is closed
// with it, so no path can leave a file open. The handle has one owner: the
// record moves but is not copied.
struct ManagedFile {
  ManagedFile() = default;
  ManagedFile(const ManagedFile&) = delete;
  ManagedFile& operator=(const ManagedFile&) = delete;
  ManagedFile(ManagedFile&& other) noexcept;
  ManagedFile& operator=(ManagedFile&& other) noexcept;
  ~ManagedFile();

  std::uint8_t Severity = 0;  // 0 = never report
  // What the file's reports show beside the error: the advice line, and the
  // activity of the heading when not empty (otherwise the error's own).
  ErrorAdvice Advice = ErrorAdvice::None;
  std::string Activity;
  std::uint8_t State = msClosed;
  std::uint16_t ErrorCode = 0;
  bool ReportPending = false;
  std::uint8_t ReplaceMode = 0;
  std::string ReplacedExt;  // with its dot
  std::string Name;         // full path of the file the handle names
  // Full path of the file the caller named: errors are reported with it, so
  // that a replacement names the file it was writing, not its .TMP.
  std::string ReportName;
  // Full path of the file a replacement puts the new content under: the file
  // named, or the one a symbolic link under that name leads to.
  std::string Target;
  // A replacement found a file under the name: the close keeps it as the
  // backup. A new file is written through .TMP too and only renamed.
  bool OldFileExists = false;
  // This open made the file under Name (a .TMP, or a new file written in
  // place): it is removed again when an error strikes before it is complete,
  // so that a failed save leaves nothing of its own behind.
  bool Created = false;
  platform::DosHandle Handle = platform::kNoHandle;
  // The result of the last input/output operation, until CheckManaged
  // collects it; a later operation does not replace a failure not yet collected.
  std::uint16_t PendingResult = 0;
};

// The names a replacement of a file uses beside it: the file's whole name
// with .TMP or .BAK added (BP.DAT.TMP, BP.DAT.BAK), so that no two files of
// one folder share them.
std::string TemporaryNameOf(const std::string& name);
std::string BackupNameOf(const std::string& name);

// Any handle the record still holds is closed first. Modes 1 and 2 write
// through the .TMP name also when no file stands under the name yet; the
// .TMP is made anew (whatever stood under its name is removed, a link there
// is not followed). A name that is a symbolic link is saved through the link.
// What stands under the name and is no plain file is not replaced (error 5).
// A replacement stopped between its renames is completed by
// RecoverReplacedFile, not here. The file's reports carry advice and, when
// not empty, activity in their heading, until the record is opened again.
void OpenManaged(std::uint8_t mode, ManagedFile& file, const std::string& name,
                 std::uint8_t severity, ErrorAdvice advice = ErrorAdvice::None,
                 const std::string& activity = {});
void ReadWriteManaged(ManagedFile& file, void* buffer, std::size_t count, std::size_t& done);
// Closes, and completes a replacement: the new content is written through to
// the disk before the renames and the folder after them, so the old or the
// new content always stands under the names a replacement documents. A
// replacement that fails leaves the old file under its own name and no .TMP
// (both stay only when the old file cannot be put back). A file this open
// made that failed before its close completed is gone afterwards.
void CloseManaged(ManagedFile& file);
void CheckManaged(ManagedFile& file);
// Size of an open file (0 when it has an error).
std::uint32_t ManagedFileSize(ManagedFile& file);
// Renames base + fromExt to base + toExt; a failure is kept in error and
// reported (severity 0: not reported) with the heading "Unable to rename file
// to " + toExt.
bool RenameManaged(const std::string& baseName, const std::string& fromExt,
                   const std::string& toExt, std::uint8_t severity, std::uint16_t& error);
// Renames without reporting; message is DosErrorText of the result.
std::uint16_t RenameFile(const std::string& from, const std::string& to, std::string& message);

// What a save cut short (a crash, a power cut) can leave beside a file
// replaced through its .TMP and .BAK names, put right at start-up:
// - the file and its .TMP: the renames had not begun, the file is the last
//   whole save; the .TMP goes;
// - no file, a .TMP and a .BAK: cut between the renames; the .TMP (written
//   through before them) takes the name, the .BAK stays;
// - no file and only a .BAK: the backup takes the name again;
// - no file and only a .TMP (a new file): it takes the name when whole says
//   it is whole, otherwise it goes (there was nothing older).
// Each file taken or removed is told in a Warning window naming it. whole
// (may be null: any) judges a candidate by its full DOS path. False when
// nothing was there to put right.
using WholeFileCheck = std::function<bool(const std::string& path)>;
bool RecoverReplacedFile(const std::string& name, const WholeFileCheck& whole);
// An earlier version named the .TMP and .BAK after the name without its
// extension (BP.TMP, BP.BAK), shared by BP.DAT and BP.SH3. Leftovers under
// base (a full path without extension) + .TMP or .BAK are put right as
// above for their owner when exactly one file can own them: of the files in
// the folder named base.*, and of mayOwn (full paths: the names the caller
// knows of, there or not). Otherwise they are left as they are and a Warning
// says so. whole judges a candidate for the owner. False when there were none.
using OwnerWholeCheck = std::function<bool(const std::string& owner, const std::string& path)>;
bool RecoverEarlierLeftovers(const std::string& base, const std::vector<std::string>& mayOwn,
                             const OwnerWholeCheck& whole);
// The size of a file under a name without opening it for the caller (0 when
// it cannot be read); for the whole-file checks.
std::uint32_t FileSizeOf(const std::string& name);
