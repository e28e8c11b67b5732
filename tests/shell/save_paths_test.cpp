// Every save path against a failing disk and a crash at every point: with
// each DOS call of the save failed in turn, and with the process killed
// before each of them, the file on disk is the old one or the new one,
// whole (after the start-up check has put right what a crash left), no
// .TMP is left, and a failure is reported naming the file and its cause.
// A new save path is one more row of kSavePaths.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/error_window.h"
#include "core/profile.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"
#include "support/crash_points.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using platform::DosCall;

// A data folder with the profile's defaults: the cache and its roster.
void StartData() {
  CalendarStartUp();
  ProfileStartUp();
  InitWeeksCache();
  CreateWeeksCacheIfNew();
  LoadWeeksCache();
}

void AddRosterShare(int entry, const std::string& name, std::uint16_t price) {
  gWeeksCache.ShareCount = std::max(gWeeksCache.ShareCount, entry);
  RosterEntry& e = gWeeksCache.Entry(entry);
  e.Name = name;
  for (LeU16& p : e.DayPrice) p.Set(price);
}

void WriteShareFile(const std::string& name) {
  auto share = std::make_unique<ShareData>();
  share->Header.Version.Set(3);
  const DayNo monday = static_cast<DayNo>(gWeeksCache.WeekBase - 6);  // the week before
  for (int i = 1; i <= 5; ++i) {
    share->Records[i].Day.Set(static_cast<DayNo>(monday + i - 1));
    share->Records[i].Price.Set(static_cast<std::uint16_t>(1000 + i));
  }
  share->RecordCount = 5;
  SaveShare(*share, name);
}

struct SavePath {
  const char* Name;
  const char* File;  // host path under the root
  bool Fatal;        // a failure ends the program
  void (*Prepare)();
  void (*Save)();
  void (*Recover)();  // the start-up check for the file
};

const SavePath kSavePaths[] = {
    {"profile", "SWCUSTOM.PRF", false, [] { StartData(), AccessProfile('W'); },
     [] {
       gProfile.ActiveProfile.RelativeFileName = "OTHER.SH3";
       AccessProfile('W');
     },
     [] { ProfileStartUp(); }},
    {"weeks cache", "SHARES/DATA/SHWEEKS3.BIN", true,
     [] {
       StartData();
       AddRosterShare(1, "ABC.SH3", 1200);
       SaveWeeksCache();
     },
     [] {
       AddRosterShare(2, "XYZ.SH3", 800);
       SaveWeeksCache();
     },
     [] { RecoverDataFiles(); }},
    {"share file with the week", "SHARES/DATA/ABC.SH3", false,
     [] {
       StartData();
       WriteShareFile("ABC.SH3");
       AddRosterShare(1, "ABC.SH3", 1200);
     },
     [] { CommitShareWeek(1); }, [] { RecoverDataFiles(); }},
    {"new cache of a first start", "SHARES/DATA/SHWEEKS3.BIN", true,
     [] {
       CalendarStartUp();
       ProfileStartUp();
       InitWeeksCache();
     },
     [] { CreateWeeksCacheIfNew(); }, [] { RecoverDataFiles(); }},
};

using Files = std::map<std::string, std::string>;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a child reports: how it ended and the window left on the screen.
struct ChildEnd {
  int ExitCode = -1;
  std::string Heading, FileInfo, Reason;
};

int gResultFd = -1;

std::string Row(int row) {
  std::string text = ScreenText(row, 2, 79);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string()
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void SendWindow(int) {
  const std::string lines = Row(11) + "\n" + Row(13) + "\n" + Row(14) + "\n";
  if (write(gResultFd, lines.data(), lines.size()) < 0) _exit(3);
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
  return end;
}

class SavePathsTest : public TempRootTest {
 protected:
  void SetUp() override {
    std::string escapes;
    for (int i = 0; i < 40; ++i) escapes += "<Esc>";
    StartInRoot(escapes);
  }

  Files Snapshot() {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(root_))
      if (entry.is_regular_file())
        files[fs::relative(entry.path(), root_).string()] = Read(entry.path());
    return files;
  }
  void Restore(const Files& files) {
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry);
    for (const auto& [name, bytes] : files) {
      fs::create_directories((fs::path(root_) / name).parent_path());
      std::ofstream(fs::path(root_) / name, std::ios::binary) << bytes;
    }
    fs::create_directories(fs::path(root_) / "SHARES" / "DATA");
  }
  std::optional<std::string> Content(const std::string& file) {
    const fs::path path = fs::path(root_) / file;
    if (!fs::exists(path)) return std::nullopt;
    return Read(path);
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
};

// The calls of one save, as the log notes them, that touch its file.
std::vector<platform::DosCallNote> CallsOfSave(const SavePath& path) {
  std::vector<platform::DosCallNote> calls;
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
  const std::string base = fs::path(path.File).stem().string();
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    platform::DosCallNote note;
    note.Call = static_cast<DosCall>(std::stoi(line));
    note.Path = line.substr(line.find(' ') + 1);
    std::string upper = note.Path;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    if (upper.find(base) != std::string::npos) calls.push_back(note);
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

TEST_F(SavePathsTest, EveryDosCallOfEverySaveFailsInTurn) {
  int failed = 0;
  for (const SavePath& path : kSavePaths) {
    SCOPED_TRACE(path.Name);
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry);
    path.Prepare();
    const Files before = Snapshot();
    const std::optional<std::string> oldContent = Content(path.File);
    const std::vector<platform::DosCallNote> calls = CallsOfSave(path);
    const std::optional<std::string> newContent = Content(path.File);
    ASSERT_TRUE(newContent.has_value());
    ASSERT_NE(oldContent, newContent);
    std::map<DosCall, int> seen;
    for (const platform::DosCallNote& call : calls) {
      const int skip = seen[call.Call]++;
      for (const CallFailure& failure : kFailures) {
        if (failure.Call != call.Call) continue;
        SCOPED_TRACE(std::string(failure.Label) + " of " + call.Path);
        Restore(before);
        const ChildEnd end = RunChild([&] {
          platform::DosFault fault;
          fault.Call = failure.Call;
          fault.Code = failure.Code;
          fault.ShortBy = failure.ShortBy;
          fault.Skip = skip;
          platform::InjectDosFault(fault);
          path.Save();
        });
        ++failed;
        const std::optional<std::string> after = Content(path.File);
        EXPECT_TRUE(after == oldContent || after == newContent) << "the file is torn";
        EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
        const bool windowShown = end.Heading.find("Error") != std::string::npos ||
                                 end.Heading.find("Warning") != std::string::npos;
        // The save failed: the user is told which file and why (a refused
        // probe of a new cache writes nothing, and the load reports it).
        if (after != newContent && !(failure.Call == DosCall::Open && !oldContent)) {
          EXPECT_TRUE(windowShown) << end.Heading;
          EXPECT_NE(end.FileInfo.find(fs::path(path.File).stem().string()), std::string::npos)
              << end.FileInfo;
          const bool diskFull = failure.ShortBy > 0 || failure.Call == DosCall::FreeSpace;
          const int code = diskFull ? static_cast<int>(platform::kDosDiskFull) : failure.Code;
          if (failure.Call != DosCall::Open) {  // a missed probe shows as the refused rename
            EXPECT_EQ(end.Reason, "Reason   : " + DosErrorText(code));
          }
        }
        EXPECT_EQ(end.ExitCode, path.Fatal && windowShown && end.Heading.find("Fatal") == 0 ? 1 : 0)
            << end.Heading;
      }
    }
  }
  RecordProperty("DosCallsFailed", failed);
}

TEST_F(SavePathsTest, AKillBeforeEveryDosCallOfEverySaveLeavesTheOldOrTheNewFile) {
  int points = 0;
  for (const SavePath& path : kSavePaths) {
    SCOPED_TRACE(path.Name);
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry);
    path.Prepare();
    const Files before = Snapshot();
    const std::optional<std::string> oldContent = Content(path.File);
    const std::int64_t calls = CountDosCalls(path.Save);
    const std::optional<std::string> newContent = Content(path.File);
    ASSERT_GT(calls, 0);
    for (std::int64_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE("killed before DOS call " + std::to_string(n));
      Restore(before);
      ASSERT_TRUE(RunKilledBeforeDosCall(n, path.Save));
      ++points;
      const ChildEnd end = RunChild(path.Recover);
      EXPECT_EQ(end.ExitCode, 0) << end.Heading << " / " << end.FileInfo << " / " << end.Reason;
      const std::optional<std::string> after = Content(path.File);
      EXPECT_TRUE(after == oldContent || after == newContent) << "torn or missing";
      if (oldContent) {
        EXPECT_TRUE(after.has_value()) << "both missing";
      }
      EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
    }
  }
  RecordProperty("CrashPoints", points);
}

}  // namespace
