// DOS file, directory and program services on a POSIX host.
//
// A DOS path is first expanded to its full form (FExpand): "X:\A\B" for a
// path that lies under the --root, or an absolute host path ("/a/b") for one
// that lies outside it. The host path then follows by putting the --root in
// front of the drive form and looking up each existing component without
// regard to case.
#include "platform/dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/machine.h"
#include "platform/pstring.h"

namespace platform {

namespace {

struct OpenFile {
  int Fd = -1;
  DosAccess Access = DosAccess::Read;
  std::string Path;  // as the caller gave it, for fault matching
};

struct FoundEntry {
  std::string Name;
  std::uint8_t Attr = 0;
  std::uint32_t Size = 0;
  std::uint32_t Time = 0;
};

// The names of a folder that a lookup listed, by their upper-cased form
// (several when names differ only in case).
struct FolderListing {
  dev_t Device = 0;
  ino_t Inode = 0;
  timespec Changed{};  // the folder's time of change when last checked
  int Watch = -1;
  bool Noticed = false;  // a change notice was applied since Changed was taken
  std::unordered_map<std::string, std::vector<std::string>> Names;
};

// The listings of the folders lookups needed, kept true by the kernel's
// change notices: every entry made, removed or renamed in a watched folder,
// by this run or by any other program, is applied before the next lookup
// there. A folder whose time of change moved without a notice (a network
// file system changed from another machine), whose notices were lost or
// that cannot be watched is listed afresh.
struct FolderNames {
  int Notify = -1;
  pid_t Owner = 0;  // the process that opened (or tried) Notify: a forked child opens its own
  std::vector<FolderListing> Folders;
  std::int64_t Listings = 0;  // folders listed since the last reset
};

// Everything the DOS services remember between calls.
struct DosState {
  std::map<DosHandle, OpenFile> Files;
  std::vector<DosFault> Faults;
  std::map<std::uintptr_t, std::vector<FoundEntry>> Searches;  // keyed by SearchRec::Entries
  std::uintptr_t NextSearchId = 1;
  std::int64_t CallCount = 0;    // DOS calls made since the last reset
  std::int64_t KillAtCall = -1;  // crash-point hook: 0 = off, -1 = not yet read
  bool Logging = false;
  std::vector<DosCallNote> Log;
  FolderNames Names;
};

DosState gDos;

constexpr DosHandle kFirstHandle = 5;  // 0 to 4 are the standard devices under DOS

// ---------------------------------------------------------------------------
// Names and paths

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return static_cast<char>(UpCase(static_cast<std::uint8_t>(c))); }

bool ContainsNoCase(const std::string& text, const std::string& part) {
  return UpperCopy(text).find(UpperCopy(part)) != std::string::npos;
}

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Appends the components of text to parts, resolving "." and ".."; ".." at
// the top stays at the top, as DOS does at a drive's root.
void AppendComponents(const std::string& text, std::vector<std::string>& parts) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && !IsSeparator(text[j])) ++j;
    std::string part = text.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
}

std::string JoinHost(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string HostCurrentDirectory() {
  if (!gMachine.StartDirectory.empty()) return gMachine.StartDirectory;
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

std::vector<std::string> StartParts() {
  std::vector<std::string> parts;
  AppendComponents(HostCurrentDirectory(), parts);
  return parts;
}

// The --root as host components (a relative --root lies in the start directory).
std::vector<std::string> RootParts() {
  const std::string& root = gMachine.Options.Root;
  if (root.empty()) return StartParts();
  std::vector<std::string> parts;
  if (!IsSeparator(root[0])) parts = StartParts();
  AppendComponents(root, parts);
  return parts;
}

bool IsPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& whole) {
  return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

std::vector<std::string> CanonicalParts(const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  char buffer[PATH_MAX];
  if (realpath(JoinHost(parts).c_str(), buffer) != nullptr) AppendComponents(buffer, out);
  return out;
}

// When the host folder lies under the --root, fills below with its
// components under the root and returns true.
bool BelowRoot(const std::vector<std::string>& host, std::vector<std::string>& below) {
  std::vector<std::string> root = RootParts();
  if (IsPrefix(root, host)) {
    below.assign(host.begin() + static_cast<std::ptrdiff_t>(root.size()), host.end());
    return true;
  }
  // The same folders reached through symbolic links.
  std::vector<std::string> realRoot = CanonicalParts(root);
  std::vector<std::string> realHost = CanonicalParts(host);
  if (realRoot.empty() || realHost.empty() || !IsPrefix(realRoot, realHost)) return false;
  below.assign(realHost.begin() + static_cast<std::ptrdiff_t>(realRoot.size()), realHost.end());
  return true;
}

std::string DriveForm(char drive, const std::vector<std::string>& parts, bool trailing) {
  std::string out(1, UpperAscii(drive));
  out += ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += parts[i];
  }
  if (trailing && !parts.empty()) out += '\\';
  return out;
}

std::string HostForm(const std::vector<std::string>& parts, bool trailing) {
  std::string out = JoinHost(parts);
  if (trailing && !parts.empty()) out += '/';
  return out;
}

// A host folder in DOS form: under the root as "C:\...", else the host path.
std::string DosFormOfHost(const std::vector<std::string>& host, bool trailing) {
  std::vector<std::string> below;
  if (BelowRoot(host, below)) return DriveForm('C', below, trailing);
  return HostForm(host, trailing);
}

constexpr std::uint32_t kNoticeMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
constexpr std::size_t kMaxListings = 8;

void DropListings(FolderNames& names) {
  for (const FolderListing& listing : names.Folders) inotify_rm_watch(names.Notify, listing.Watch);
  names.Folders.clear();
}

void CloseNotices(FolderNames& names) {
  if (names.Notify >= 0) close(names.Notify);
  names.Notify = -1;
  names.Folders.clear();
}

// Opens the notice queue once per process; false when the host has none.
bool OpenNotices(FolderNames& names) {
  const pid_t self = getpid();
  if (names.Owner == self) return names.Notify >= 0;  // a queue refused is not asked for again
  // A forked child shares its parent's queue: reading it would take the
  // parent's notices away, so the child starts a queue of its own.
  CloseNotices(names);
  names.Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  names.Owner = self;
  return names.Notify >= 0;
}

FolderListing* ListingOfWatch(FolderNames& names, int watch) {
  for (FolderListing& listing : names.Folders)
    if (listing.Watch == watch) return &listing;
  return nullptr;
}

void AddName(FolderListing& listing, const std::string& name) {
  std::vector<std::string>& same = listing.Names[UpperCopy(name)];
  if (std::find(same.begin(), same.end(), name) == same.end()) same.push_back(name);
}

void RemoveName(FolderListing& listing, const std::string& name) {
  auto it = listing.Names.find(UpperCopy(name));
  if (it == listing.Names.end()) return;
  std::erase(it->second, name);
  if (it->second.empty()) listing.Names.erase(it);
}

// Applies every notice queued so far to the listings.
void ApplyNotices(FolderNames& names) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t length = read(names.Notify, buffer, sizeof buffer);
    if (length <= 0) {
      if (length < 0 && errno == EINTR) continue;
      return;  // EAGAIN: nothing more queued
    }
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        DropListings(names);  // notices were lost: nothing kept can be trusted
        continue;
      }
      FolderListing* listing = ListingOfWatch(names, event->wd);
      if (listing == nullptr) continue;
      if (event->mask & IN_IGNORED) {  // the folder went, or its file system
        std::erase_if(names.Folders, [&](const FolderListing& l) { return l.Watch == event->wd; });
        continue;
      }
      if (event->len == 0) continue;
      const std::string name = event->name;
      if (event->mask & (IN_CREATE | IN_MOVED_TO)) AddName(*listing, name);
      if (event->mask & (IN_DELETE | IN_MOVED_FROM)) RemoveName(*listing, name);
      listing->Noticed = true;
    }
  }
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Lists the open folder into listing; the folder is closed.
void ReadListing(DIR* dir, FolderListing& listing) {
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") AddName(listing, name);
  }
  closedir(dir);
}

// The listing of the folder (st its stat), up to date: kept, or made now
// under a watch set before the folder is read, so that no change between
// the two is missed. Null when the folder cannot be watched.
FolderListing* CurrentListing(const std::string& folder, const struct stat& st) {
  FolderNames& names = gDos.Names;
  if (!OpenNotices(names)) return nullptr;
  ApplyNotices(names);
  for (auto it = names.Folders.begin(); it != names.Folders.end(); ++it) {
    if (it->Device != st.st_dev || it->Inode != st.st_ino) continue;
    if (it->Noticed || SameTime(it->Changed, st.st_mtim)) {
      it->Changed = st.st_mtim;
      it->Noticed = false;
      return &*it;
    }
    names.Folders.erase(it);  // changed without a notice: listed again
    break;
  }
  if (names.Folders.size() >= kMaxListings) DropListings(names);
  const int watch = inotify_add_watch(names.Notify, folder.c_str(), kNoticeMask);
  if (watch < 0) return nullptr;
  DIR* dir = opendir(folder.c_str());
  struct stat opened;
  if (dir == nullptr) return nullptr;
  // The name may have come to mean another folder since the stat.
  if (fstat(dirfd(dir), &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    closedir(dir);
    return nullptr;
  }
  ++names.Listings;
  FolderListing listing;
  listing.Device = st.st_dev;
  listing.Inode = st.st_ino;
  listing.Changed = st.st_mtim;
  listing.Watch = watch;
  ReadListing(dir, listing);
  names.Folders.push_back(std::move(listing));
  // Notices of changes made while the folder was read.
  ApplyNotices(names);
  FolderListing* kept = ListingOfWatch(names, watch);
  if (kept != nullptr) kept->Noticed = false;
  return kept;
}

// Finds the entry of folder (st its stat) whose name equals name without
// regard to case, the first such entry in byte order, without looking for
// the exact name first.
bool FindListed(const std::string& folder, const struct stat& st, const std::string& name,
                std::string& found) {
  FolderListing uncached;
  FolderListing* listing = CurrentListing(folder, st);
  if (listing == nullptr) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    ++gDos.Names.Listings;
    ReadListing(dir, uncached);
    listing = &uncached;
  }
  const auto it = listing->Names.find(UpperCopy(name));
  if (it == listing->Names.end() || it->second.empty()) return false;
  found = *std::min_element(it->second.begin(), it->second.end());
  return true;
}

// Finds the entry of folder whose name equals name without regard to case:
// the exact name first, else the first such entry in byte order.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
  struct stat st;
  if (lstat((folder == "/" ? "/" + name : folder + "/" + name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return FindListed(folder, st, name, found);
}

// ---------------------------------------------------------------------------
// Error codes

std::uint16_t MapErrno(int error, bool reading) {
  switch (error) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case ENOTEMPTY:
      return kDosDirectoryNotEmpty;
    case EXDEV:
      return kDosNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosDiskFull;
    case EROFS:
      return kDosWriteProtected;
    case ENODEV:
    case ENXIO:
      return kDosDriveNotReady;
    case EIO:
      return reading ? kDosReadError : kDosWriteFault;
    default:
      return kDosGeneralFailure;
  }
}

std::string ParentOf(const std::string& host) {
  std::string path = host;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name that is not there: 2 when its folder exists, 3 when the folder is missing.
std::uint16_t MissingCode(const std::string& host) {
  return IsDirectory(ParentOf(host)) ? kDosFileNotFound : kDosPathNotFound;
}

std::uint16_t PathErrno(int error, const std::string& host) {
  return error == ENOENT ? MissingCode(host) : MapErrno(error, false);
}

constexpr int kMaxLinkHops = 40;

// Keeps a descriptor opened without waiting when it is a plain file, whose
// reads and writes then wait as usual (the open's flags again, without
// O_NONBLOCK: of them only the status flags change); closes it otherwise.
bool KeepPlainFile(int fd, int flags) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, flags);
  return true;
}

// Opens a plain file that stands under host with flags, or -1 without a
// cause; nothing is created and the open never waits.
int OpenExisting(const std::string& host, int flags) {
  const int fd = open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return fd >= 0 && KeepPlainFile(fd, flags) ? fd : -1;
}

// Opens host with flags for a plain file only, without ever waiting: a pipe
// or a device under the name would hold an open (a pipe without a writer, a
// modem line) until something else happens. The descriptor, or minus the
// DOS code; anything that is not a plain file is refused with 5.
int OpenPlainFile(const std::string& host, int flags) {
  int fd = open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat st;
  if (fd < 0) {
    const int error = errno;
    // A pipe opened for writing with no reader says ENXIO: it is no file either.
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return -kDosAccessDenied;
    return -static_cast<int>(PathErrno(error, host));
  }
  // DOS opens no folder or device as a file.
  return KeepPlainFile(fd, flags) ? fd : -kDosAccessDenied;
}

// ---------------------------------------------------------------------------
// Faults

// The fault that takes this call, if any; a matching fault with Skip left
// lets the call through and counts it.
const DosFault* TakeFault(DosCall call, const std::string& path,
                          const std::string& otherPath = std::string()) {
  // The crash-point hook: a test (or STOCKWRIGHT_KILL_AT_DOS_CALL in a child
  // process) stops the process dead before a chosen call, as a power cut would.
  if (gDos.KillAtCall < 0) {
    const char* text = std::getenv("STOCKWRIGHT_KILL_AT_DOS_CALL");
    gDos.KillAtCall = text ? std::max<std::int64_t>(0, std::strtoll(text, nullptr, 10)) : 0;
  }
  if (++gDos.CallCount == gDos.KillAtCall) raise(SIGKILL);
  if (gDos.Logging) gDos.Log.push_back(DosCallNote{call, path});
  for (DosFault& fault : gDos.Faults) {
    if (fault.Call != call || fault.Times == 0) continue;
    if (!fault.PathContains.empty() && !ContainsNoCase(path, fault.PathContains) &&
        !(otherPath.size() > 0 && ContainsNoCase(otherPath, fault.PathContains)))
      continue;
    if (fault.Skip > 0) {
      --fault.Skip;
      return nullptr;
    }
    if (fault.Times > 0) --fault.Times;
    return &fault;
  }
  return nullptr;
}

OpenFile* FindFile(DosHandle handle) {
  auto it = gDos.Files.find(handle);
  return it == gDos.Files.end() ? nullptr : &it->second;
}

DosHandle NewHandle() {
  DosHandle handle = kFirstHandle;
  while (gDos.Files.count(handle) != 0) ++handle;
  return handle;
}

// ---------------------------------------------------------------------------
// Directory search

std::uint32_t PackDosTime(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) return (1u << 5 | 1u) << 16;
  int year = std::min(local.tm_year - 80, 127);
  std::uint32_t date =
      static_cast<std::uint32_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  std::uint32_t time =
      static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
}

void SplitExtension(const std::string& name, std::string& base, std::string& ext) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    base = name;
    ext.clear();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

bool MatchPart(const std::string& pattern, const std::string& text) {
  std::size_t j = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (j < text.size()) ++j;  // at the end of the part "?" matches nothing
      continue;
    }
    if (j >= text.size() || UpperAscii(p) != UpperAscii(text[j])) return false;
    ++j;
  }
  return j == text.size();
}

void FillRec(SearchRec& rec, const FoundEntry& entry) {
  rec.Name = entry.Name;
  rec.Attr = entry.Attr;
  rec.Size = entry.Size;
  rec.Time = entry.Time;
}

void DropSearch(SearchRec& rec) {
  if (rec.Entries != nullptr) gDos.Searches.erase(reinterpret_cast<std::uintptr_t>(rec.Entries));
  rec.Entries = nullptr;
}

constexpr DosErrorRow kDosErrors[] = {
    {kDosFileNotFound, "File not found"},
    {kDosPathNotFound, "Path not found"},
    {kDosTooManyOpenFiles, "Too many open files"},
    {kDosAccessDenied, "Access denied"},
    {kDosInvalidHandle, "Invalid file handle"},
    {kDosNotEnoughMemory, "Not enough memory"},
    {kDosInvalidDrive, "Invalid Drive"},
    {kDosDirectoryNotEmpty, "Directory not empty"},
    {kDosNotSameDevice, "Cannot move to disk"},
    {kDosNoMoreFiles, ""},
    {kDosWriteFault, ""},
    {kDosGeneralFailure, ""},
    {kDosReadError, "Read error"},
    {kDosDiskFull, "Write error - Disk Full"},
    {kDosFileNotOpen, "File not open"},
    {kDosNotOpenForInput, "File not open for Read"},
    {kDosNotOpenForOutput, "File not open for Write"},
    {kDosWriteProtected, "Disk Write Protected"},
    {kDosDriveNotReady, "Drive Not Ready"},
};

}  // namespace

std::span<const DosErrorRow> DosErrorTable() { return kDosErrors; }

std::string_view DosErrorMessage(int code) {
  for (const DosErrorRow& row : kDosErrors)
    if (row.Code == code) return row.Message;
  return {};
}

// ---------------------------------------------------------------------------
// Program services

int ParamCount() { return static_cast<int>(gMachine.Options.Parameters.size()); }

std::string ParamStr(int index) {
  if (index == 0) {
    const std::string& program = gMachine.Options.ProgramPath;
    // A name found through the search path carries no folder; leave it as it is.
    if (program.find('/') == std::string::npos) return program;
    std::vector<std::string> parts;
    if (program[0] != '/') parts = StartParts();
    AppendComponents(program, parts);
    return DosFormOfHost(parts, false);
  }
  if (index < 0 || index > ParamCount()) return std::string();
  return gMachine.Options.Parameters[static_cast<std::size_t>(index - 1)];
}

std::string GetCurrentDir() { return DosFormOfHost(StartParts(), false); }

std::string FExpand(const std::string& name) {
  bool trailing = !name.empty() && IsSeparator(name.back());
  if (!name.empty() && name[0] == '/') {
    std::vector<std::string> parts;
    AppendComponents(name, parts);
    return HostForm(parts, trailing);
  }
  char drive = 'C';
  std::string rest = name;
  if (HasDrive(name)) {
    drive = name[0];
    rest = name.substr(2);
  }
  if (!rest.empty() && IsSeparator(rest[0])) {
    std::vector<std::string> parts;
    AppendComponents(rest, parts);
    return DriveForm(drive, parts, trailing);
  }
  // Relative to the current directory, in its own form.
  std::vector<std::string> host = StartParts();
  std::vector<std::string> below;
  if (BelowRoot(host, below)) {
    AppendComponents(rest, below);
    return DriveForm(drive, below, trailing);
  }
  AppendComponents(rest, host);
  return HostForm(host, trailing);
}

namespace {

// A DOS path as host components: the folder they lie in (empty for the host's
// root), the components below it, and whether the path ends in a separator.
struct HostParts {
  std::string Base;
  std::vector<std::string> Parts;
  bool Trailing = false;
};

HostParts SplitHostPath(const std::string& dosPath) {
  const std::string full = FExpand(dosPath);
  HostParts split;
  if (full[0] == '/') {
    AppendComponents(full, split.Parts);
  } else {
    split.Base = JoinHost(RootParts());
    if (split.Base == "/") split.Base.clear();
    AppendComponents(full.substr(2), split.Parts);
  }
  split.Trailing = IsSeparator(full.back()) && !split.Parts.empty();
  return split;
}

// The host path of the first count components in the case given.
std::string ExactPrefix(const HostParts& split, std::size_t count) {
  std::string host = split.Base;
  for (std::size_t i = 0; i < count; ++i) host += "/" + split.Parts[i];
  return host;
}

std::string Finished(std::string host, const HostParts& split) {
  if (host.empty()) return "/";
  if (split.Trailing) host += '/';
  return host;
}

// A DOS path's host path, and what its lookup learnt of the name on the way:
// the name's own lstat where the lookup made it of the path it returns, and
// whether the folder that holds the name was seen to be a folder. The calls
// below then ask the host nothing twice.
struct HostName {
  std::string Path;
  bool Looked = false;  // Error and Stat hold the lstat of Path
  int Error = 0;        // its errno, 0 when the name stands
  struct stat Stat {};
  bool InFolder = false;  // ParentOf(Path) is a folder
};

HostName LookUpHost(const std::string& dosPath) {
  const HostParts split = SplitHostPath(dosPath);
  const std::size_t count = split.Parts.size();
  HostName name;
  // Names are mostly given in the case they stand in: when the whole path
  // stands as given, each of its components is its own exact match, which
  // the lookup below prefers. When only the last is missing (a new file),
  // the folder's listing answers for it alone.
  struct stat st;
  if (count > 0) {
    const std::string exact = ExactPrefix(split, count);
    // A path with a trailing separator is looked at as a folder: not this lstat.
    name.Looked = !split.Trailing;
    if (lstat(exact.c_str(), &name.Stat) == 0) {
      name.Path = Finished(exact, split);
      return name;
    }
    name.Error = errno;
    const std::string folder = ExactPrefix(split, count - 1);
    const std::string folderOrRoot = folder.empty() ? "/" : folder;
    if (stat(folderOrRoot.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::string found;
      const bool listed = FindListed(folderOrRoot, st, split.Parts.back(), found);
      name.Path = Finished(folder + "/" + (listed ? found : split.Parts.back()), split);
      name.Looked = name.Looked && !listed;
      name.InFolder = true;
      return name;
    }
  }
  name.Looked = false;
  std::string host = split.Base;
  bool missing = false;
  for (const std::string& part : split.Parts) {
    std::string found;
    if (!missing && FindNoCase(host.empty() ? "/" : host, part, found)) {
      host += "/" + found;
    } else {
      missing = true;
      host += "/" + part;
    }
  }
  name.Path = Finished(host, split);
  return name;
}

// lstat of the name, as lstat says it (errno set on failure), taken from its
// lookup where that made it.
int LstatOf(const HostName& name, struct stat& st) {
  if (!name.Looked) return lstat(name.Path.c_str(), &st);
  if (name.Error != 0) {
    errno = name.Error;
    return -1;
  }
  st = name.Stat;
  return 0;
}

bool FolderStands(const HostName& name) {
  return name.InFolder || IsDirectory(ParentOf(name.Path));
}

// PathErrno of the name, its folder's look taken from the lookup.
std::uint16_t PathErrno(int error, const HostName& name) {
  if (error != ENOENT) return MapErrno(error, false);
  return FolderStands(name) ? kDosFileNotFound : kDosPathNotFound;
}

}  // namespace

std::string HostPath(const std::string& dosPath) { return LookUpHost(dosPath).Path; }

// ---------------------------------------------------------------------------
// Files

std::uint16_t DosOpen(const std::string& path, DosAccess access, DosHandle& handle) {
  handle = kNoHandle;
  if (const DosFault* fault = TakeFault(DosCall::Open, path); fault && fault->Code != 0)
    return fault->Code;
  int flags = access == DosAccess::Read ? O_RDONLY : access == DosAccess::Write ? O_WRONLY : O_RDWR;
  // The name as given first: a file that opens so is the one the lookup
  // would find, and costs no look at its folders. Any failure takes the
  // lookup, which tells the cause.
  const HostParts split = SplitHostPath(path);
  int fd = split.Parts.empty() || split.Trailing
               ? -1
               : OpenExisting(ExactPrefix(split, split.Parts.size()), flags);
  if (fd < 0) fd = OpenPlainFile(HostPath(path), flags);
  if (fd < 0) return static_cast<std::uint16_t>(-fd);
  handle = NewHandle();
  gDos.Files[handle] = OpenFile{fd, access, path};
  return kDosOk;
}

std::uint16_t DosCreate(const std::string& path, DosHandle& handle) {
  handle = kNoHandle;
  if (const DosFault* fault = TakeFault(DosCall::Create, path); fault && fault->Code != 0)
    return fault->Code;
  std::string host = HostPath(path);
  int fd = OpenPlainFile(host, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) return static_cast<std::uint16_t>(-fd);
  handle = NewHandle();
  gDos.Files[handle] = OpenFile{fd, DosAccess::ReadWrite, path};
  return kDosOk;
}

std::uint16_t DosCreateNew(const std::string& path, DosHandle& handle) {
  handle = kNoHandle;
  if (const DosFault* fault = TakeFault(DosCall::Create, path); fault && fault->Code != 0)
    return fault->Code;
  const HostName name = LookUpHost(path);
  const std::string& host = name.Path;
  struct stat st;
  if (LstatOf(name, st) == 0) {
    if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
    if (unlink(host.c_str()) != 0) return PathErrno(errno, host);
  }
  // Exclusive: a link planted between the removal and here makes the create fail.
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return PathErrno(errno, host);
  handle = NewHandle();
  gDos.Files[handle] = OpenFile{fd, DosAccess::ReadWrite, path};
  return kDosOk;
}

std::string DosLinkTarget(const std::string& path) {
  const HostName name = LookUpHost(path);
  std::string host = name.Path;
  bool linked = false;
  // A loop of links ends here; opening its last name then fails.
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    const int looked = hop == 0 ? LstatOf(name, st) : lstat(host.c_str(), &st);
    if (looked != 0 || !S_ISLNK(st.st_mode)) break;
    char buffer[PATH_MAX];
    const ssize_t length = readlink(host.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) break;
    const std::string target(buffer, static_cast<std::size_t>(length));
    host = target[0] == '/' ? target : ParentOf(host) + "/" + target;
    linked = true;
  }
  if (!linked) return FExpand(path);
  // The folder as the host resolves it (a ".." after a linked folder goes
  // where the host goes), then the name itself.
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  const std::size_t slash = host.rfind('/');
  const std::string folder = slash == 0 ? "/" : host.substr(0, slash);
  std::vector<std::string> parts;
  char resolved[PATH_MAX];
  AppendComponents(realpath(folder.c_str(), resolved) != nullptr ? resolved : folder, parts);
  parts.push_back(host.substr(slash + 1));
  return DosFormOfHost(parts, false);
}

std::uint16_t DosRead(DosHandle handle, void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosInvalidHandle;
  if (const DosFault* fault = TakeFault(DosCall::Read, file->Path)) {
    if (fault->Code != 0) return fault->Code;
    count -= std::min(count, fault->ShortBy);
  }
  if (file->Access == DosAccess::Write) return kDosAccessDenied;
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (done < count) {
    ssize_t n = read(file->Fd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return MapErrno(errno, true);
    }
    if (n == 0) break;  // end of file: a short read, not an error
    done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

std::uint16_t DosWrite(DosHandle handle, const void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosInvalidHandle;
  if (const DosFault* fault = TakeFault(DosCall::Write, file->Path)) {
    if (fault->Code != 0) return fault->Code;
    count -= std::min(count, fault->ShortBy);
  }
  if (file->Access == DosAccess::Read) return kDosAccessDenied;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (done < count) {
    ssize_t n = write(file->Fd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return MapErrno(errno, false);  // done tells how much got out before the failure
    }
    done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

std::uint16_t DosSeek(DosHandle handle, std::uint32_t position) {
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosInvalidHandle;
  if (const DosFault* fault = TakeFault(DosCall::Seek, file->Path); fault && fault->Code != 0)
    return fault->Code;
  if (lseek(file->Fd, static_cast<off_t>(position), SEEK_SET) < 0) return MapErrno(errno, true);
  return kDosOk;
}

std::uint16_t DosFileSize(DosHandle handle, std::uint32_t& size) {
  size = 0;
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosInvalidHandle;
  if (const DosFault* fault = TakeFault(DosCall::FileSize, file->Path); fault && fault->Code != 0)
    return fault->Code;
  struct stat st;
  if (fstat(file->Fd, &st) != 0) return MapErrno(errno, true);
  size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                     : static_cast<std::uint32_t>(st.st_size);
  return kDosOk;
}

namespace {

// FNV-1a over the whole file, read with pread from its start.
std::uint16_t SumOfDescriptor(int fd, DosFileSum& sum) {
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
  constexpr std::uint64_t kPrime = 1099511628211ull;
  sum = DosFileSum{};
  std::uint64_t hash = kOffsetBasis;
  std::uint64_t size = 0;
  unsigned char buffer[8192];
  for (;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return MapErrno(errno, true);
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) hash = (hash ^ buffer[i]) * kPrime;
    size += static_cast<std::uint64_t>(n);
  }
  sum.Size = size;
  sum.Hash = hash;
  return kDosOk;
}

}  // namespace

std::uint16_t DosFileSumOf(DosHandle handle, DosFileSum& sum) {
  sum = DosFileSum{};
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosInvalidHandle;
  return SumOfDescriptor(file->Fd, sum);
}

std::uint16_t DosFileSumOf(const std::string& path, DosFileSum& sum) {
  sum = DosFileSum{};
  const std::string host = HostPath(path);
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PathErrno(errno, host);
  const std::uint16_t result = SumOfDescriptor(fd, sum);
  close(fd);
  return result;
}

std::uint16_t DosFlush(DosHandle handle) {
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosInvalidHandle;
  if (const DosFault* fault = TakeFault(DosCall::Flush, file->Path); fault && fault->Code != 0)
    return fault->Code;
  // Devices and pipes have nothing to write through (EINVAL).
  if (fsync(file->Fd) != 0 && errno != EINVAL) return MapErrno(errno, false);
  return kDosOk;
}

std::uint16_t DosClose(DosHandle handle) {
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosInvalidHandle;
  if (const DosFault* fault = TakeFault(DosCall::Close, file->Path); fault && fault->Code != 0)
    return fault->Code;
  int fd = file->Fd;
  gDos.Files.erase(handle);
  // The descriptor is released even when close reports an error.
  if (close(fd) != 0 && errno != EINTR) return MapErrno(errno, false);
  return kDosOk;
}

std::uint16_t DosFlushFolder(const std::string& path) {
  if (const DosFault* fault = TakeFault(DosCall::Flush, path); fault && fault->Code != 0)
    return fault->Code;
  const std::string folder = ParentOf(HostPath(path));
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return PathErrno(errno, folder);
  // File systems that cannot write a folder through say so with EINVAL.
  const bool flushed = fsync(fd) == 0 || errno == EINVAL;
  const int flushError = errno;
  close(fd);
  return flushed ? static_cast<std::uint16_t>(kDosOk) : MapErrno(flushError, false);
}

std::uint16_t DosRename(const std::string& from, const std::string& to) {
  if (const DosFault* fault = TakeFault(DosCall::Rename, from, to); fault && fault->Code != 0)
    return fault->Code;
  const HostName nameFrom = LookUpHost(from);
  const HostName nameTo = LookUpHost(to);
  const std::string& hostFrom = nameFrom.Path;
  const std::string& hostTo = nameTo.Path;
  struct stat st;
  if (LstatOf(nameFrom, st) != 0) return PathErrno(errno, nameFrom);
  if (LstatOf(nameTo, st) == 0) return kDosAccessDenied;  // DOS replaces no file
  if (!FolderStands(nameTo)) return kDosPathNotFound;
  int result = renameat2(AT_FDCWD, hostFrom.c_str(), AT_FDCWD, hostTo.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS))  // file system without the flag
    result = rename(hostFrom.c_str(), hostTo.c_str());
  if (result != 0) return PathErrno(errno, hostTo);
  return kDosOk;
}

std::uint16_t DosDelete(const std::string& path) {
  if (const DosFault* fault = TakeFault(DosCall::Delete, path); fault && fault->Code != 0)
    return fault->Code;
  const HostName name = LookUpHost(path);
  const std::string& host = name.Path;
  struct stat st;
  if (LstatOf(name, st) != 0) return PathErrno(errno, name);
  if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
  if (unlink(host.c_str()) != 0) return PathErrno(errno, host);
  return kDosOk;
}

std::uint16_t DosMakeDir(const std::string& path) {
  if (const DosFault* fault = TakeFault(DosCall::MakeDir, path); fault && fault->Code != 0)
    return fault->Code;
  std::string host = HostPath(path);
  if (mkdir(host.c_str(), 0777) != 0) {
    if (errno == ENOENT) return kDosPathNotFound;
    return MapErrno(errno, false);
  }
  return kDosOk;
}

std::uint16_t DosFreeSpace(const std::string& path, std::uint64_t& bytes) {
  bytes = 0;
  if (const DosFault* fault = TakeFault(DosCall::FreeSpace, path)) {
    if (fault->Code != 0) return fault->Code;
    bytes = fault->FreeBytes;
    return kDosOk;
  }
  const HostName name = LookUpHost(path);
  std::string folder = name.Path;
  // A name not there whose folder is one: that folder, without looking again.
  if (name.Looked && name.Error != 0 && name.InFolder)
    folder = ParentOf(folder);
  else
    while (!IsDirectory(folder) && folder != "/") folder = ParentOf(folder);
  struct statvfs fs;
  if (statvfs(folder.c_str(), &fs) != 0) return MapErrno(errno, true);
  bytes = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
  return kDosOk;
}

// ---------------------------------------------------------------------------
// Directory search

bool MatchesDosPattern(const std::string& pattern, const std::string& name) {
  std::string patternBase, patternExt, nameBase, nameExt;
  SplitExtension(pattern, patternBase, patternExt);
  SplitExtension(name, nameBase, nameExt);
  return !pattern.empty() && MatchPart(patternBase, nameBase) && MatchPart(patternExt, nameExt);
}

std::uint16_t FindFirst(const std::string& pattern, std::uint8_t mask, SearchRec& rec) {
  if (const DosFault* fault = TakeFault(DosCall::FindFirst, pattern); fault && fault->Code != 0)
    return fault->Code;
  DropSearch(rec);
  std::size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string::npos) cut = HasDrive(pattern) ? 1 : std::string::npos;
  rec.Folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  rec.Pattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  rec.Mask = mask;
  rec.Next = 0;

  std::string folder = HostPath(rec.Folder);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT) return kDosPathNotFound;
    return MapErrno(errno, true);
  }
  std::vector<FoundEntry> entries;
  while (dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name == "." || name == ".." || !MatchesDosPattern(rec.Pattern, name)) continue;
    bool hidden = name[0] == '.';
    if (hidden && (mask & kAttrHidden) == 0) continue;
    struct stat st;
    if (stat((folder + "/" + name).c_str(), &st) != 0) continue;  // a broken link
    FoundEntry entry;
    entry.Name = name;
    if (S_ISDIR(st.st_mode)) {
      if ((mask & kAttrDirectory) == 0) continue;
      entry.Attr = kAttrDirectory;
    } else if (S_ISREG(st.st_mode)) {
      entry.Attr = kAttrArchive;
      entry.Size = st.st_size > static_cast<off_t>(UINT32_MAX)
                       ? UINT32_MAX
                       : static_cast<std::uint32_t>(st.st_size);
    } else {
      continue;  // devices, pipes and sockets are no DOS files
    }
    if (hidden) entry.Attr |= kAttrHidden;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) entry.Attr |= kAttrReadOnly;
    entry.Time = PackDosTime(st.st_mtime);
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  if (entries.empty()) return kDosNoMoreFiles;
  std::sort(entries.begin(), entries.end(), [](const FoundEntry& a, const FoundEntry& b) {
    std::string ua = UpperCopy(a.Name), ub = UpperCopy(b.Name);
    return ua != ub ? ua < ub : a.Name < b.Name;
  });
  FillRec(rec, entries[0]);
  rec.Next = 1;
  std::uintptr_t id = gDos.NextSearchId++;
  gDos.Searches[id] = std::move(entries);
  rec.Entries = reinterpret_cast<void*>(id);
  return kDosOk;
}

std::uint16_t FindNext(SearchRec& rec) {
  if (const DosFault* fault = TakeFault(DosCall::FindNext, rec.Folder + rec.Pattern);
      fault && fault->Code != 0)
    return fault->Code;
  auto it = gDos.Searches.find(reinterpret_cast<std::uintptr_t>(rec.Entries));
  if (rec.Entries == nullptr || it == gDos.Searches.end()) return kDosNoMoreFiles;
  if (rec.Next >= it->second.size()) {
    DropSearch(rec);  // the run-time library has no close call: end the search here
    return kDosNoMoreFiles;
  }
  FillRec(rec, it->second[rec.Next]);
  ++rec.Next;
  return kDosOk;
}

void FindClose(SearchRec& rec) { DropSearch(rec); }

// ---------------------------------------------------------------------------
// Test hooks

void InjectDosFault(const DosFault& fault) { gDos.Faults.push_back(fault); }

void ClearDosFaults() { gDos.Faults.clear(); }

void KillBeforeDosCall(std::int64_t n) {
  gDos.CallCount = 0;
  gDos.KillAtCall = n;
}

std::int64_t DosCallCount() { return gDos.CallCount; }

void LogDosCalls(bool on) {
  gDos.Logging = on;
  gDos.Log.clear();
}

const std::vector<DosCallNote>& DosCallLog() { return gDos.Log; }

void ResetDosState() {
  for (auto& [handle, file] : gDos.Files) close(file.Fd);
  CloseNotices(gDos.Names);
  gDos = DosState{};
}

std::int64_t DosFolderListings() { return gDos.Names.Listings; }

int DosOpenHandleCount() { return static_cast<int>(gDos.Files.size()); }

}  // namespace platform
