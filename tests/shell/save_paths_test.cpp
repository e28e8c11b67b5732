// Every save path against a failing disk and a crash at every point: with
// each DOS call of the save failed in turn, and with the process killed
// before each of them, the file on disk is the old one or the new one,
// whole (after the start-up check has put right what a crash left), no
// .TMP is left, and a failure is reported naming the file and its cause.
// A new save path is one more row of kSavePaths.
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/error_window.h"
#include "core/profile.h"
#include "entry/events_editor.h"
#include "entry/history_editor.h"
#include "entry/roster_ops.h"
#include "entry/week_rollover.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "support/crash_points.h"
#include "support/test_machine.h"
#include "ui/file_list.h"
#include "values/calendar.h"

namespace {

namespace fs = std::filesystem;
using platform::DosCall;

// A data folder with the profile's defaults: the cache and its roster.
void StartData() {
  CalendarStartUp();
  ProfileStartUp();
  InitWeeksCache();
  InitSharedFileList();
  ShowReports(CreateWeeksCacheIfNew());
  ShowReports(LoadWeeksCache());
}

void AddRosterShare(int entry, const std::string& name, std::uint16_t price) {
  gWeeksCache.ShareCount = std::max(gWeeksCache.ShareCount, entry);
  RosterEntry& e = gWeeksCache.Entry(entry);
  e.Name = name;
  for (LeU16& p : e.DayPrice) p.Set(price);
}

// A share with the week before the cache's in it (and a dividend in that
// week when asked).
void WriteShareFile(const std::string& name, bool withEvent = false) {
  auto share = std::make_unique<ShareData>();
  share->Header.Version.Set(3);
  share->Header.Name = name;
  const DayNo monday = static_cast<DayNo>(gWeeksCache.WeekBase - 6);  // the week before
  for (int i = 1; i <= 5; ++i) {
    share->Records[i].Day.Set(static_cast<DayNo>(monday + i - 1));
    share->Records[i].Price.Set(static_cast<std::uint16_t>(1000 + i));
  }
  share->RecordCount = 5;
  if (withEvent) {
    EventRecord& event = share->Events[1];
    event.Code = ekDividend;
    event.Day.Set(static_cast<DayNo>(monday + 2));
    event.Value1.Set(1500);
    event.Value2.Set(1);
    event.Value3.Set(4);
    share->Header.EventCount.Set(1);
  }
  ShowReport(SaveShare(*share, name));
}

// The roster of ABC.SH3 (and XYZ.SH3) with their share files and this
// week's prices, saved.
void StartRoster(bool two, bool withEvent = false) {
  StartData();
  WriteShareFile("ABC.SH3", withEvent);
  AddRosterShare(1, "ABC.SH3", 1200);
  if (two) {
    WriteShareFile("XYZ.SH3");
    AddRosterShare(2, "XYZ.SH3", 800);
  }
  ShowReports(SaveWeeksCache().Shown);
}

std::string gRoot;  // the test's folder, for the rows that put files beside the program

using FileSet = std::map<std::string, std::string>;

constexpr const char* kCache = "SHARES/DATA/SHWEEKS3.BIN";
constexpr const char* kAbc = "SHARES/DATA/ABC.SH3";

struct SavePath {
  const char* Name;
  // Host paths under the root of the files the save writes: after a failure
  // or a crash each is its old or its new self, whole.
  std::vector<const char*> Files;
  bool Fatal;  // a failure ends the program
  void (*Prepare)();
  void (*Save)();
  void (*Recover)();       // the start-up check for the files
  bool KilledHere = true;  // false when its crash points are tried elsewhere
  const char* Keys = "";   // the keys the save's screens are driven with
  // The save's report of a refused call is a notice on row 25 (gone from the
  // screen once its key is read) rather than the error window.
  bool NoticeReports = false;
  // A state between old and new the save may also leave, whole.
  bool (*AlsoWhole)(const FileSet& before, const FileSet& now) = nullptr;
};

std::optional<std::string> In(const FileSet& files, const std::string& name) {
  const auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

const SavePath kSavePaths[] = {
    {"profile",
     {"SWCUSTOM.PRF"},
     false,
     [] { StartData(), AccessProfile(ProfileAccess::Write); },
     [] {
       gProfile.ActiveProfile.RelativeFileName = "OTHER.SH3";
       AccessProfile(ProfileAccess::Write);
     },
     [] { ProfileStartUp(); }},
    {"weeks cache",
     {kCache},
     true,
     [] {
       StartData();
       AddRosterShare(1, "ABC.SH3", 1200);
       ShowReports(SaveWeeksCache().Shown);
     },
     [] {
       AddRosterShare(2, "XYZ.SH3", 800);
       ShowReports(SaveWeeksCache().Shown);
     },
     [] { RecoverDataFiles(); }},
    {"share file with the week",
     {kAbc},
     false,
     [] {
       StartData();
       WriteShareFile("ABC.SH3");
       AddRosterShare(1, "ABC.SH3", 1200);
     },
     [] { ShowReports(CommitShareWeek(1).Shown); },
     [] { RecoverDataFiles(); }},
    {"new cache of a first start",
     {kCache},
     true,
     [] {
       CalendarStartUp();
       ProfileStartUp();
       InitWeeksCache();
       InitSharedFileList();
     },
     [] { ShowReports(CreateWeeksCacheIfNew()); },
     [] { RecoverDataFiles(); }},
    // Start Next Week: every share's week written, the cache moved on. Its
    // crash points, with the roll-over run again after each, are tried in
    // the roster operations' tests.
    {"roll-over",
     {kCache, kAbc, "SHARES/DATA/XYZ.SH3"},
     true,
     [] { StartRoster(true); },
     [] { AdvanceWeek(BuiltInColours().EntryColours); },
     [] { RecoverDataFiles(); },
     false},
    {"create share",
     {"SHARES/DATA/NEW.SH3"},
     false,
     [] { StartRoster(false); },
     [] { InsertShare("NEW.SH3", 1, BuiltInColours()); },
     [] { RecoverDataFiles(); }},
    // Drop writes the share's week through the row of the share file with
    // the week (CommitShareWeek) and nothing else.
    {"rename share",
     {kAbc, "SHARES/DATA/NEW.SH3", "SWCUSTOM.PRF", kCache},
     true,
     [] {
       StartRoster(false);
       gProfile.ActiveProfile.RelativeFileName = "ABC.SH3";
       AccessProfile(ProfileAccess::Write);
     },
     [] { RenameShareFiles(1, "NEW.SH3", BuiltInColours()); },
     [] {
       ProfileStartUp();
       RecoverDataFiles();
     },
     true,
     "",
     true,
     // Renamed, the header (and what follows) not yet written: the history
     // whole under its new name.
     [](const FileSet& before, const FileSet& now) {
       return !In(now, kAbc) && In(now, "SHARES/DATA/NEW.SH3") == In(before, kAbc);
     }},
    {"import ASCII",
     {kAbc},
     false,
     [] {
       StartRoster(false);
       std::ofstream(fs::path(gRoot) / "ABC.ASC") << "04MAR24 150.5\r\n05MAR24 151.0\r\n";
     },
     [] {
       auto share = std::make_unique<ShareData>();
       ShowReport(LoadShare(*share, "ABC.SH3"));
       ImportIntoShare(*share, 1, BuiltInColours());
     },
     [] { RecoverDataFiles(); },
     true,
     "",
     true},
    // The events editor: the dividend deleted, Exit with Save.
    {"events editor",
     {kAbc},
     false,
     [] { StartRoster(false, true); },
     [] { EditEvents(1, gWeeksCache.Entry(1), BuiltInColours()); },
     [] { RecoverDataFiles(); },
     true,
     "<Esc><Up><F2>d<F2>e<snap window>"},
    // The historic editor: the last day's price typed again, Exit with Save.
    {"historic edit",
     {kAbc},
     false,
     [] { StartRoster(false); },
     [] { EditHistory(1, gWeeksCache.Entry(1), BuiltInColours()); },
     [] { RecoverDataFiles(); },
     true,
     "<Esc><Backspace><Backspace><Backspace><Backspace><Backspace><Backspace>99.5<F2>e"},
    // The TimeSaver state and the Analyse list marks live in the roster
    // entries: they are saved through the row of the weeks cache.
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a child reports: how it ended and the window left on the screen.
struct ChildEnd {
  int ExitCode = -1;
  std::string Heading, FileInfo, Reason, Notice;
};

int gResultFd = -1;

std::string Row(int row) {
  std::string text = ScreenText(row, 2, 79);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string()
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void SendWindow(int) {
  const std::string lines =
      Row(11) + "\n" + Row(13) + "\n" + Row(14) + "\n" + ScreenText(25, 1, 80) + "\n";
  if (write(gResultFd, lines.data(), lines.size()) < 0) _exit(3);
}

// The error window's lines from the snap named window, when one was taken:
// each row without its frame and blanks.
void TakeWindowSnap(ChildEnd& end) {
  const fs::path snap = fs::path(platform::gMachine.Options.SnapDir) / "window.txt";
  if (!fs::exists(snap)) return;
  std::istringstream text(Read(snap));
  std::vector<std::string> rows;
  for (std::string line; std::getline(text, line);) {
    const std::string frame = "\xe2\x95\x91";  // the window's side, as the snap writes it
    for (std::size_t at; (at = line.find(frame)) != std::string::npos;) line.erase(at, 3);
    const std::size_t first = line.find_first_not_of(' ');
    rows.push_back(first == std::string::npos
                       ? std::string()
                       : line.substr(first, line.find_last_not_of(' ') - first + 1));
  }
  fs::remove(snap);
  if (rows.size() < 14 || end.Heading.find("Error") != std::string::npos) return;
  end.Heading = rows[10];
  end.FileInfo = rows[12];
  end.Reason = rows[13];
}

// Runs work in a child on a cleared screen; a program end (a fatal window)
// reports too.
ChildEnd RunChild(const std::function<void()>& work) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    gResultFd = ends[1];
    for (int i = 0; i < platform::kTextBufferBytes; i += 2) {
      platform::gVideo.Text[i] = ' ';
      platform::gVideo.Text[i + 1] = 7;
    }
    platform::AddExitProcedure(SendWindow);
    work();
    SendWindow(0);
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ChildEnd end;
  end.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  std::getline(lines, end.Heading);
  std::getline(lines, end.FileInfo);
  std::getline(lines, end.Reason);
  std::getline(lines, end.Notice);
  TakeWindowSnap(end);
  return end;
}

// One test of each kind for every row, so that the rows run side by side.
class SavePathsTest : public TempRootTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { StartRow(kSavePaths[0]); }

  // A fresh machine on the row's keys (and Esc for every window after them)
  // in an emptied folder: the children the row forks each read the keys
  // from the start.
  void StartRow(const SavePath& path) {
    std::string keys = path.Keys;
    for (int i = 0; i < 40; ++i) keys += "<Esc>";
    StartInRoot(keys);
    gRoot = root_;
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry);
  }

  FileSet Snapshot() {
    FileSet files;
    for (const auto& entry : fs::recursive_directory_iterator(root_))
      if (entry.is_regular_file())
        files[fs::relative(entry.path(), root_).string()] = Read(entry.path());
    return files;
  }
  void Restore(const FileSet& files) {
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry);
    for (const auto& [name, bytes] : files) {
      fs::create_directories((fs::path(root_) / name).parent_path());
      std::ofstream(fs::path(root_) / name, std::ios::binary) << bytes;
    }
    fs::create_directories(fs::path(root_) / "SHARES" / "DATA");
  }
  std::vector<std::string> Leftovers() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      std::string ext = entry.path().extension().string();
      for (char& c : ext) c = static_cast<char>(toupper(c));
      if (ext == ".TMP") found.push_back(entry.path().string());
    }
    return found;
  }
  // The save's files now: each old or new, or as the row also allows.
  void ExpectWhole(const SavePath& path, const FileSet& before, const FileSet& after) {
    const FileSet now = Snapshot();
    if (path.AlsoWhole && path.AlsoWhole(before, now)) return;
    for (const char* file : path.Files) {
      const std::optional<std::string> was = In(before, file), is = In(now, file);
      EXPECT_TRUE(is == was || is == In(after, file)) << file << " is torn";
    }
  }
};

bool NewEverywhere(const SavePath& path, const FileSet& after, const FileSet& now) {
  for (const char* file : path.Files)
    if (In(now, file) != In(after, file)) return false;
  return true;
}

// The row's file a text names (by its name without extension), or nullptr.
const char* FileNamed(const SavePath& path, const std::string& text) {
  for (const char* file : path.Files)
    if (text.find(fs::path(file).stem().string()) != std::string::npos) return file;
  return nullptr;
}
bool NamesAFile(const SavePath& path, const std::string& text) {
  return FileNamed(path, text) != nullptr;
}

// A call of a save that touches one of its files, with how many calls of
// its kind come before it.
struct SaveCall {
  platform::DosCallNote Note;
  int Skip = 0;
};

std::vector<SaveCall> CallsOfSave(const SavePath& path) {
  std::vector<SaveCall> calls;
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  if (fork() == 0) {
    close(fds[0]);
    platform::LogDosCalls(true);
    path.Save();
    std::string text;
    for (const auto& note : platform::DosCallLog())
      text += std::to_string(static_cast<int>(note.Call)) + " " + note.Path + "\n";
    if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fds[0]);
  wait(nullptr);
  std::map<DosCall, int> before;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    SaveCall call;
    call.Note.Call = static_cast<DosCall>(std::stoi(line));
    call.Note.Path = line.substr(line.find(' ') + 1);
    call.Skip = before[call.Note.Call]++;
    std::string upper = call.Note.Path;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    if (NamesAFile(path, upper)) calls.push_back(call);
  }
  return calls;
}

// The error each kind of call fails with.
struct CallFailure {
  DosCall Call;
  std::uint16_t Code;
  std::size_t ShortBy;
  const char* Label;
};
const CallFailure kFailures[] = {
    {DosCall::Open, platform::kDosAccessDenied, 0, "open"},
    {DosCall::FreeSpace, 0, 0, "no free space"},
    {DosCall::Create, platform::kDosAccessDenied, 0, "create"},
    {DosCall::Write, platform::kDosWriteProtected, 0, "write"},
    {DosCall::Write, 0, 1, "short write"},
    {DosCall::Flush, platform::kDosDriveNotReady, 0, "flush"},
    {DosCall::Close, platform::kDosInvalidHandle, 0, "close"},
    {DosCall::Rename, platform::kDosAccessDenied, 0, "rename"},
    {DosCall::Delete, platform::kDosAccessDenied, 0, "delete"},
};

TEST_P(SavePathsTest, EveryDosCallOfTheSaveFailsInTurn) {
  const SavePath& path = kSavePaths[GetParam()];
  {
    StartRow(path);
    path.Prepare();
    const FileSet before = Snapshot();
    const std::vector<SaveCall> calls = CallsOfSave(path);
    const FileSet after = Snapshot();
    ASSERT_TRUE(before != after) << "the save wrote nothing";
    int pathFailed = 0;
    for (const SaveCall& call : calls) {
      for (const CallFailure& failure : kFailures) {
        if (failure.Call != call.Note.Call) continue;
        SCOPED_TRACE(std::string(failure.Label) + " of " + call.Note.Path);
        Restore(before);
        const ChildEnd end = RunChild([&] {
          platform::DosFault fault;
          fault.Call = failure.Call;
          fault.Code = failure.Code;
          fault.ShortBy = failure.ShortBy;
          fault.Skip = call.Skip;
          platform::InjectDosFault(fault);
          path.Save();
        });
        ++pathFailed;
        ExpectWhole(path, before, after);
        EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
        const bool windowShown = end.Heading.find("Error") != std::string::npos ||
                                 end.Heading.find("Warning") != std::string::npos;
        const bool diskFull = failure.ShortBy > 0 || failure.Call == DosCall::FreeSpace;
        const int code = diskFull ? static_cast<int>(platform::kDosDiskFull) : failure.Code;
        std::string upper = call.Note.Path;
        for (char& c : upper) c = static_cast<char>(toupper(c));
        const bool firstOpen = failure.Call == DosCall::Open && !In(before, FileNamed(path, upper));
        // The save failed: the user is told which file and why (a refused
        // probe of a new file writes nothing, and the load reports it; a
        // refused rename of a share is told on row 25, as the rename's own
        // report).
        if (!NewEverywhere(path, after, Snapshot()) && !firstOpen) {
          const bool noticed = end.Notice.find(DosErrorText(code)) != std::string::npos;
          EXPECT_TRUE(windowShown || noticed || path.NoticeReports)
              << end.Heading << " / " << end.Notice;
          if (windowShown) {
            EXPECT_TRUE(NamesAFile(path, end.FileInfo)) << end.FileInfo;
            if (failure.Call != DosCall::Open) {  // a missed probe shows as the refused rename
              EXPECT_EQ(end.Reason, "Reason   : " + DosErrorText(code));
            }
          }
        }
        EXPECT_EQ(end.ExitCode, path.Fatal && windowShown && end.Heading.find("Fatal") == 0 ? 1 : 0)
            << end.Heading;
      }
    }
    EXPECT_GT(pathFailed, 0);
    RecordProperty("DosCallsFailed", pathFailed);
  }
}

TEST_P(SavePathsTest, AKillBeforeEveryDosCallOfTheSaveLeavesTheOldOrTheNewFiles) {
  const SavePath& path = kSavePaths[GetParam()];
  if (!path.KilledHere) GTEST_SKIP() << "its crash points are tried with the roll-over's rerun";
  {
    StartRow(path);
    path.Prepare();
    const FileSet before = Snapshot();
    const std::int64_t calls = CountDosCalls(path.Save);
    const FileSet after = Snapshot();
    ASSERT_TRUE(before != after) << "the save wrote nothing";
    ASSERT_GT(calls, 0);
    for (std::int64_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE("killed before DOS call " + std::to_string(n));
      Restore(before);
      ASSERT_TRUE(RunKilledBeforeDosCall(n, path.Save));
      const ChildEnd end = RunChild(path.Recover);
      EXPECT_EQ(end.ExitCode, 0) << end.Heading << " / " << end.FileInfo << " / " << end.Reason;
      ExpectWhole(path, before, after);
      EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
    }
    RecordProperty("CrashPoints", static_cast<int>(calls));
  }
}

std::string RowName(const ::testing::TestParamInfo<int>& info) {
  std::string name;
  for (const char* c = kSavePaths[info.param].Name; *c != 0; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, SavePathsTest,
                         ::testing::Range(0, static_cast<int>(std::size(kSavePaths))), RowName);

}  // namespace
