// DOS file, directory and program services. Paths are given in DOS form
// (\X\Y\, C:\X\Y\, relative, or an already absolute host path) and mapped
// onto the host as the command line's --root says; names match without
// regard to case. Every call returns a DOS error code, 0 on success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS error codes the services return.
enum DosError : std::uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosInvalidDrive = 15,
  kDosDirectoryNotEmpty = 16,
  kDosNotSameDevice = 17,
  kDosNoMoreFiles = 18,
  kDosWriteFault = 29,
  kDosGeneralFailure = 31,
  kDosReadError = 100,
  kDosDiskFull = 101,
  kDosFileNotOpen = 103,
  kDosNotOpenForInput = 104,
  kDosNotOpenForOutput = 105,
  kDosWriteProtected = 150,
  kDosDriveNotReady = 152,
};

// One row per error code above but 0: the message the error window shows
// after "ERROR <code>"; empty for a code that has none of its own.
struct DosErrorRow {
  DosError Code;
  std::string_view Message;
};
std::span<const DosErrorRow> DosErrorTable();
// The message of a code; empty for a code without one or not in the table.
std::string_view DosErrorMessage(int code);

enum class DosAccess { Read, Write, ReadWrite };

using DosHandle = int;
constexpr DosHandle kNoHandle = -1;

// The program's parameters (options removed) and its own file name (index 0).
int ParamCount();
std::string ParamStr(int index);

// The current directory in DOS form ("C:\" when it is the --root itself).
std::string GetCurrentDir();
// A name expanded to a full DOS path, as the run-time library's FExpand.
std::string FExpand(const std::string& name);
// The host path a DOS path names; existing components are found without
// regard to case, missing ones keep the case given.
std::string HostPath(const std::string& dosPath);

// Opens a plain file. The open never waits (a pipe under the name would hold
// it for ever), and anything that is not a plain file (a folder, a pipe, a
// device) is refused with 5.
std::uint16_t DosOpen(const std::string& path, DosAccess access, DosHandle& handle);
// Creates the file, or truncates it, for writing; as DosOpen, only a plain file.
std::uint16_t DosCreate(const std::string& path, DosHandle& handle);
// Creates a new file for writing that nothing else can stand in for: any
// entry under the name (a stale file, a symbolic link, which is not followed)
// is removed first, and the file is then made exclusively. For temporary
// files, whose names anybody could plant a link at.
std::uint16_t DosCreateNew(const std::string& path, DosHandle& handle);
// The full DOS path of the file a symbolic link under path leads to, through
// every link in turn (it need not exist); path itself when it is no link.
std::string DosLinkTarget(const std::string& path);
std::uint16_t DosRead(DosHandle handle, void* buffer, std::size_t count, std::size_t& done);
std::uint16_t DosWrite(DosHandle handle, const void* buffer, std::size_t count, std::size_t& done);
std::uint16_t DosSeek(DosHandle handle, std::uint32_t position);
std::uint16_t DosFileSize(DosHandle handle, std::uint32_t& size);
// Writes the file's data through to the disk.
std::uint16_t DosFlush(DosHandle handle);
// What a file holds, in brief: its size and a 64-bit hash of its bytes, so
// that a program can tell whether a file is still the one it read. Read
// beside the handle's own position (which it leaves alone); not a DOS call
// of the test hooks.
struct DosFileSum {
  std::uint64_t Size = 0;
  std::uint64_t Hash = 0;
  bool operator==(const DosFileSum&) const = default;
};
std::uint16_t DosFileSumOf(DosHandle handle, DosFileSum& sum);
std::uint16_t DosFileSumOf(const std::string& path, DosFileSum& sum);
std::uint16_t DosClose(DosHandle handle);
// Writes the folder that holds the path through to the disk, so that a
// rename or a new name in it survives a crash (the fault hook's Flush kind,
// matched against the path).
std::uint16_t DosFlushFolder(const std::string& path);
std::uint16_t DosRename(const std::string& from, const std::string& to);
std::uint16_t DosDelete(const std::string& path);
std::uint16_t DosMakeDir(const std::string& path);
// Free bytes on the file system that holds the path (or its folder).
std::uint16_t DosFreeSpace(const std::string& path, std::uint64_t& bytes);

// Directory search.
enum DosAttribute : std::uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrAnyFile = 0x3F,
};

struct SearchRec {
  std::string Name;  // as stored on the host
  std::uint8_t Attr = 0;
  std::uint32_t Size = 0;
  std::uint32_t Time = 0;  // DOS packed date and time
  // Search state.
  std::string Folder;
  std::string Pattern;
  std::uint8_t Mask = 0;
  std::size_t Next = 0;
  void* Entries = nullptr;
};

// Finds the first entry matching the pattern (DOS wildcards, 8.3 parts) whose
// attributes fit the mask: plain files always, hidden (a leading dot), system
// and directory entries only when the mask asks for them. 18 when none.
std::uint16_t FindFirst(const std::string& pattern, std::uint8_t mask, SearchRec& rec);
std::uint16_t FindNext(SearchRec& rec);
void FindClose(SearchRec& rec);

// Whether a name fits a DOS wildcard pattern: name and extension (after the
// last dot) are matched separately, "*" takes the rest of its part, "?" one
// character or none at the end of a part, letters in any case.
bool MatchesDosPattern(const std::string& pattern, const std::string& name);

// Test hook: makes calls of one kind fail with a chosen DOS code. Handle calls
// match PathContains against the path the handle was opened with, Rename
// against either name, FindNext against its FindFirst pattern.
enum class DosCall {
  Open,
  Create,
  Read,
  Write,
  Seek,
  FileSize,
  Flush,
  Close,
  Rename,
  Delete,
  MakeDir,
  FreeSpace,
  FindFirst,
  FindNext,
};

struct DosFault {
  DosCall Call = DosCall::Open;
  std::uint16_t Code = 0;       // the error returned; 0 with ShortBy > 0: a short transfer
  std::size_t ShortBy = 0;      // Read/Write: transfer this many bytes fewer, no error
  std::string PathContains;     // only calls on a path containing this (any case); empty = all
  int Skip = 0;                 // let this many matching calls succeed first
  int Times = 1;                // then fail this many (negative = every one)
  std::uint64_t FreeBytes = 0;  // FreeSpace with Code 0: report this many free bytes
};

void InjectDosFault(const DosFault& fault);
void ClearDosFaults();

// Crash-point hook: the process ends with SIGKILL just before its nth DOS call
// from now (1 = the next call; 0 = never). The environment variable
// STOCKWRIGHT_KILL_AT_DOS_CALL=N sets the same for a whole run, counted from
// the program's first DOS call. DosCallCount tells how many calls were made
// since, so a test can try every point of a save.
void KillBeforeDosCall(std::int64_t n);
std::int64_t DosCallCount();

// Test hook: while on, every DOS call is noted (its kind and the path it
// works on), so that a test can fail each call of a save in turn.
struct DosCallNote {
  DosCall Call = DosCall::Open;
  std::string Path;
};
void LogDosCalls(bool on);
// The calls noted since the log was turned on.
const std::vector<DosCallNote>& DosCallLog();

// Closes every open handle, ends every search and clears the faults (tests).
void ResetDosState();
// How many times a name lookup listed a folder since the last reset: a name
// not found as given is looked up in a listing kept per folder, made once
// and kept up to date by the kernel's change notices (tests).
std::int64_t DosFolderListings();
// Handles open at the moment (tests check that nothing is left open).
int DosOpenHandleCount();

}  // namespace platform
