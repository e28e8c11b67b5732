// Damaged files and folders that cannot be made, met at start-up by the real
// program: each scenario writes its files, runs a key script, compares the
// windows with their goldens and checks the files afterwards. (Full disks
// and write errors need the DOS fault hook: tests/shell/damaged_files_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/file_bytes.h"
#include "e2e/golden_snapshots.h"
#include "e2e/share_files.h"
#include "support/key_scripts.h"

namespace {

namespace fs = std::filesystem;
using file_bytes::Bytes;
using file_bytes::ByteWriter;

// The start-up keys up to the main menu (the two prompts of the Info
// screens), and Exit with the keys of the two closing screens.
// The week base of the empty cache NewStartFolder writes: Sunday 20/12/2026.
constexpr int kWeekBase = 24461;

using file_bytes::ReadBytes;
using file_bytes::WriteBytes;

// Every file below the folder with its content, the run's own files (key
// script, snapshots, standard error, the data directory's lock) left out:
// what a scenario compares before and after.
std::map<std::string, Bytes> DataFiles(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    const std::string extension = entry.path().extension().string();
    if (name == "script.keys" || name == "stderr.txt" ||
        entry.path().filename() == kDataDirectoryLockFile || extension == ".txt" ||
        extension == ".attr" || extension == ".png")
      continue;
    files[name] = entry.is_directory() ? Bytes() : ReadBytes(entry.path());
  }
  return files;
}

// A share file of the version holding the records (day, price).
Bytes ShareFile(int version, const std::vector<std::pair<int, int>>& records) {
  ByteWriter w;
  w.U16(version).U16(1).Str("MARKET", 13).U16(0);
  for (const auto& [day, price] : records) w.U16(day).U16(price);
  return w.Data;
}

// Starts the program in the folder and runs it to a window of the start-up,
// compared with its golden; a fatal window ends the program (exit code 1),
// any other is followed by the main menu and Exit. Starting writes nothing.
void ExpectStartShowsTheWindowAndLeavesTheFiles(const std::string& folder, const std::string& snap,
                                                bool fatal) {
  const auto before = DataFiles(folder);
  std::string script = std::string(kToMenu) + "<snap " + snap + "><Esc>";
  if (!fatal) script += std::string("<snap menu>") + kExit;
  ProgramRun run = RunProgramIn(folder, script);
  EXPECT_EQ(run.ExitCode, fatal ? 1 : 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, snap));
  if (!fatal) {
    EXPECT_TRUE(MatchesGolden(run, "menu"));
  }
  EXPECT_EQ(DataFiles(folder), before) << "the files are left as they were";
}

// A start folder whose profile names MOOD.SH3 as the market mood file, which
// holds the bytes given.
std::string FolderWithMoodFile(const Bytes& mood) {
  std::string folder = NewStartFolder();
  Bytes profile = file_bytes::DefaultProfileBytes();
  file_bytes::PutProfileString(profile, file_bytes::kProfileMoodFileName, "MOOD.SH3");
  WriteBytes(fs::path(folder) / "SWCUSTOM.PRF", profile);
  WriteBytes(fs::path(folder) / "SHARES/DATA/MOOD.SH3", mood);
  return folder;
}

TEST(DamagedFiles, SequenceErrorsOfTheMoodFileShowInOneWindowOverTheTitle) {
  // A good header, one record on a Monday and 100 weekdays before it in
  // falling order.
  const int monday = kWeekBase + 1 - 7 * 40;
  std::vector<std::pair<int, int>> records = {{monday, 20000}};
  for (int i = 1; records.size() < 101; ++i)
    if ((monday - i) % 7 != 2 && (monday - i) % 7 != 3) records.push_back({monday - i, 20000 + i});
  // The window in text mode, the title gone; one Esc and the menu follows.
  ExpectStartShowsTheWindowAndLeavesTheFiles(FolderWithMoodFile(ShareFile(3, records)), "sequence",
                                             false);
}

TEST(DamagedFiles, AMoodFileThatCannotBeUsedSwitchesTheFilterOffAndTheProgramGoesOn) {
  ExpectStartShowsTheWindowAndLeavesTheFiles(
      FolderWithMoodFile(ShareFile(7, {{kWeekBase + 1, 20000}})), "warning", false);
}

TEST(DamagedFiles, ADamagedRelativeFileIsAWarningAndTheChartGoesOnWithoutItsLine) {
  // The default plot lines hold a Relative line; FTSE.SH3 is the relative file.
  const std::string folder = NewStartFolder(false);
  WriteShareFile(folder, "BP.SH3", "BP", TradingDays(kScenarioWeekBase - 7 * 30, 140, 3000));
  WriteWeeksCache(folder, {{"BP.SH3"}});
  WriteBytes(fs::path(folder) / "SHARES/DATA/FTSE.SH3", ShareFile(7, {{kWeekBase + 1, 20000}}));
  const auto before = DataFiles(folder);
  ProgramRun run = RunProgramIn(folder, std::string(kToMenu) +
                                            "a<Home><Enter><Enter><Enter><snap warning><Esc>" +
                                            "<snap chart><Esc><Esc>" + kExit);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "warning"));
  EXPECT_TRUE(MatchesGolden(run, "chart"));
  EXPECT_EQ(DataFiles(folder), before);
}

// Every file and folder below the sentinel folder with its content, but for
// the files directly in the start folder's data directory and the run's own
// files directly in the start folder (key script, output streams,
// snapshots): what a crafted name must leave as it was.
std::map<std::string, Bytes> FilesOutsideData(const fs::path& sentinel, const fs::path& start) {
  const fs::path data = start / "SHARES/DATA";
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(sentinel)) {
    const fs::path& path = entry.path();
    const std::string extension = path.extension().string();
    if (path.parent_path() == data) continue;
    if (path.parent_path() == start && (path.filename() == "script.keys" || extension == ".txt" ||
                                        extension == ".attr" || extension == ".png"))
      continue;
    files[fs::relative(path, sentinel).string()] = entry.is_directory() ? Bytes() : ReadBytes(path);
  }
  return files;
}

// The first control character of an output stream: C0 but the line break,
// DEL, and the bytes 0x80 to 0x9F (which hold C1 and the second byte of its
// UTF-8 form); npos when there is none.
std::size_t ControlCharacterAt(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b < 0x20 && b != '\n') || (b >= 0x7F && b <= 0x9F)) return i;
  }
  return std::string::npos;
}

// A weeks cache holding a name that is not one file of the data directory,
// met by every reader of the roster: start-up, TimeSaver (menu and
// --timesaver), --export, Analyse, Historic Edit, Rename, Start Next Week and
// Drop. Share files planted where each name leads, in the start folder and
// in a sentinel folder around it, are never read (their name and prices are
// shown nowhere) or written, nothing is made or moved outside the data
// directory, no output stream holds a control character, and the entry can
// be dropped.
TEST(CraftedFolder, RosterNamesThatLeaveTheDataDirectoryTouchNoFileThere) {
  struct Case {
    const char* name;
    const char* shown;  // as the output streams give it
    const char* golden;
  } cases[] = {
      {"..\\OUT.SH3", "..\\OUT.SH3", "parent"},
      {"../OUT.SH3", "../OUT.SH3", "slash"},
      {"..\\..\\X.SH3", "..\\..\\X.SH3", "start"},
      {"..\\..\\..\\X", "..\\..\\..\\X", "above"},
      {"C:\\X.SH3", "C:\\X.SH3", "drive"},
      {"SUB\\IN.SH3", "SUB\\IN.SH3", "folder"},
      {"SHWEEKS3.BIN", "SHWEEKS3.BIN", "cache"},
      // A clipboard write and a window title of terminal controls, and a
      // line break that would make a line of its own.
      {"\x1b]52;c;QQ==\a", "\\x1b]52;c;QQ==\\x07", "clipboard"},
      {"\x1b]0;T\a.SH3", "\\x1b]0;T\\x07.SH3", "title"},
      {"A\r\nOUT.SH3", "A\\x0d\\x0aOUT.SH3", "lines"},
  };
  // The planted files' stored name and first price (432.1) are in no share
  // of the data directory.
  const auto planted = TradingDays(kScenarioWeekBase - 70, 50, 4321);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const fs::path sentinel = NewStartFolder(false);
    const fs::path start = sentinel / "start";
    const std::string folder = start.string();
    fs::create_directories(start / "SHARES/DATA");
    WriteShareFile(folder, "BP.SH3", "BP", TradingDays(kScenarioWeekBase - 7 * 30, 140, 3000));
    for (const char* path : {"../X", "X", "X.SH3", "SHARES/OUT.SH3", "SHARES/DATA/SUB/IN.SH3"}) {
      fs::create_directories((start / path).parent_path());
      WriteShareFile(folder, std::string("../../") + path, "PLANTED", planted);
    }
    WriteWeeksCache(folder, {{"BP.SH3"}, {c.name}});
    const auto before = FilesOutsideData(sentinel, start);

    const ShellRun scan = RunInShell(folder, "--timesaver --today=2026-12-22");
    EXPECT_EQ(scan.ExitCode, 0) << scan.Stderr;
    EXPECT_NE(scan.Stderr.find(std::string(c.shown) +
                               " not scanned: not a share file name of the data directory"),
              std::string::npos)
        << scan.Stderr;
    const ShellRun exported =
        RunInShell(folder, std::string("'--export=") + c.name + "' --today=2026-12-22");
    EXPECT_EQ(exported.ExitCode, 1);
    EXPECT_EQ(exported.Stdout, "");

    // The start-up warning; TimeSaver; a chart of BP; then on the grid each
    // operation on the entry is refused with its window, and Drop drops it.
    // Run from the shell, so that its standard output is kept too.
    const std::string grid = "u<F2>h<Home><Down><Enter><Esc>" +
                             std::string("<F2>r<Home><Down><Enter>NEW.SH3<Enter><Esc>") +
                             "<F2>s<Esc><F2>d<Home><Down><Enter><Esc>y<F2>e";
    std::ofstream(start / "script.keys")
        << kToMenu << "<snap warning><Esc>t<snap scan><Esc>a<Home><Enter><Enter><Enter>"
        << "<snap chart><Esc><Esc>" << grid << kExit;
    const ShellRun screens =
        RunInShell(folder, "--headless --keys=script.keys --today=2026-12-22 --time=09:00:00");
    const ProgramRun run{screens.ExitCode, folder, screens.Stderr};
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "warning", std::string("warning-") + c.golden));
    EXPECT_TRUE(MatchesGolden(run, "scan", std::string("scan-") + c.golden));
    EXPECT_EQ(FilesOutsideData(sentinel, start), before);
    const std::vector<RosterShare> roster = ReadRoster(folder);
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_EQ(roster[0].Name, "BP.SH3");
    EXPECT_FALSE(fs::exists(start / "SHARES/DATA/NEW.SH3"));

    // The output streams, and the snapshots (whose frames are UTF-8 and
    // are not checked for control bytes).
    const struct {
      const char* what;
      std::string text;
      bool stream;
    } outputs[] = {
        {"--timesaver stdout", scan.Stdout, true},
        {"--timesaver stderr", scan.Stderr, true},
        {"--export stdout", exported.Stdout, true},
        {"--export stderr", exported.Stderr, true},
        {"screens stdout", screens.Stdout, true},
        {"screens stderr", screens.Stderr, true},
        {"warning", ReadFile(folder + "/warning.txt"), false},
        {"scan", ReadFile(folder + "/scan.txt"), false},
        {"chart", ReadFile(folder + "/chart.txt"), false},
    };
    for (const auto& output : outputs) {
      if (output.stream) {
        EXPECT_EQ(ControlCharacterAt(output.text), std::string::npos)
            << output.what << ": " << output.text;
      }
      EXPECT_EQ(output.text.find("PLANTED"), std::string::npos) << output.what;
      EXPECT_EQ(output.text.find("432.1"), std::string::npos) << output.what;
    }
  }
}

TEST(DamagedFiles, AJunkProfileGivesTheDefaultsAndNothingIsMadeFromItsNames) {
  // Random bytes with the version a record needs, and names of control
  // characters; both sizes a profile may have.
  std::mt19937 random(5);
  Bytes junk(1024);
  for (auto& byte : junk) byte = static_cast<std::uint8_t>(random());
  junk[0] = 2, junk[1] = 0;
  file_bytes::PutProfileString(junk, file_bytes::kProfileDataDirectory, "\\\x01JUNK\x02\\");
  file_bytes::PutProfileString(junk, file_bytes::kProfileWeeksFileName, "\x07WEEKS.BIN");
  for (std::size_t size : {std::size_t{1024}, std::size_t{370}}) {
    SCOPED_TRACE(size);
    std::string folder = NewStartFolder(false);
    WriteBytes(fs::path(folder) / "SWCUSTOM.PRF", Bytes(junk.begin(), junk.begin() + size));
    const auto before = DataFiles(folder);

    ProgramRun run = RunProgramIn(folder, std::string("<snap warning><Esc>") + kToMenu +
                                              "<snap info><Esc><snap menu>" + kExit);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "warning"));
    // The defaults' new installation: the default data directory and cache.
    EXPECT_TRUE(MatchesGolden(run, "info"));
    EXPECT_TRUE(MatchesGolden(run, "menu"));
    auto after = before;
    after["SHARES"] = after["SHARES/DATA"] = Bytes();
    after["SHARES/DATA/SHWEEKS3.BIN"] = ReadBytes(fs::path(folder) / "SHARES/DATA/SHWEEKS3.BIN");
    EXPECT_EQ(after["SHARES/DATA/SHWEEKS3.BIN"].size(), 48u * 8 + 1 + 810);
    EXPECT_EQ(DataFiles(folder), after) << "the profile as it was and the defaults' files only";
  }
}

TEST(DamagedFiles, ACacheShorterThanItsHeaderIsDamagedAndTheBackupIsAdvised) {
  // The first 1024 bytes of an empty cache, as a disk with 1 KB free left
  // them before the cache went through the safe replacement.
  std::string folder = NewStartFolder();
  const fs::path cache = fs::path(folder) / "SHARES/DATA/SHWEEKS3.BIN";
  const Bytes whole = ReadBytes(cache);
  WriteBytes(fs::path(folder) / "SHARES/DATA/SHWEEKS3.BIN.BAK", whole);
  WriteBytes(cache, Bytes(whole.begin(), whole.begin() + 1024));
  ExpectStartShowsTheWindowAndLeavesTheFiles(folder, "damaged", true);
}

TEST(DamagedFiles, AnEmptyCacheIsEmptyOrDamaged) {
  std::string folder = NewStartFolder();
  WriteBytes(fs::path(folder) / "SHARES/DATA/SHWEEKS3.BIN", Bytes());
  ExpectStartShowsTheWindowAndLeavesTheFiles(folder, "empty", true);
}

TEST(DamagedFiles, ADataFolderThatCannotBeMadeIsNamedWithTheReason) {
  // A file named SHARES where the data directory's parent should go.
  std::string folder = NewStartFolder(false);
  WriteBytes(fs::path(folder) / "SHARES", Bytes{'n', 'o', 't', 'e', 's'});
  ExpectStartShowsTheWindowAndLeavesTheFiles(folder, "folder", true);
}

TEST(DamagedFiles, AReadOnlyParentOfTheDataFolderIsNamedWithTheReason) {
  if (geteuid() == 0) GTEST_SKIP() << "root makes folders in a read-only folder";
  std::string folder = NewStartFolder(false);
  const fs::path root = fs::path(folder) / "root";
  fs::create_directories(root);
  fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
  ProgramRun run = RunProgramIn(folder, std::string(kToMenu) + "<snap folder><Esc>",
                                {"--root=" + root.string()});
  fs::permissions(root, fs::perms::owner_all);
  EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
  // The window of the scenario above, with the reason the folder gives.
  const auto screen = run.Text("folder");
  ASSERT_GE(screen.size(), 14u);
  EXPECT_NE(screen[10].find("Fatal Error creating the data directory"), std::string::npos);
  EXPECT_NE(screen[12].find(" Folder   : C:\\SHARES "), std::string::npos) << screen[12];
  EXPECT_NE(screen[13].find(" Reason   : ERROR 5 (Access denied)"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(root));
}

}  // namespace
