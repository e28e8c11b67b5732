/*
 * Checks that the TimeSaver scan gives the same result from the program's menu, driven by key
 * scripts, and from the command line with --timesaver. Scenarios that compare the two start each
 * route in its own identically prepared folder, because a scan rewrites the weeks cache it reads.
 * The signals of both routes are boiled down to "name kind" strings, from the progress window's
 * snapshot or from standard output, and compared in order; the caches are compared as bytes or as
 * rosters. Other scenarios cover unreadable shares, the singular count, a folder without a cache
 * and control characters in names.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"
#include "e2e/share_files.h"

namespace {

namespace fs = std::filesystem;

// stockwright --timesaver in the folder on the scenarios' day.
ShellRun RunTimeSaver(const std::string& folder) {
  // The fixed date keeps the scan in the week whose base day is 24461, whatever the real clock
  // says.
  return RunInShell(folder, "--timesaver --today=2026-12-22");
}

std::string CachePath(const std::string& folder) { return folder + "/SHARES/DATA/SHWEEKS3.BIN"; }

// The names and kinds of the progress window's lines with a signal.
std::vector<std::string> WindowSignals(const ProgramRun& run, const std::string& snap) {
  // Only snapshot rows 6 to 19, counted from 1, are searched, and fewer if the snapshot is
  // shorter; a list that moves outside them would be missed without an error.
  std::vector<std::string> found;
  const std::vector<std::string> text = run.Text(snap);
  for (int row = 6; row <= 19 && row <= static_cast<int>(text.size()); ++row) {
    const std::string& rowText = text[row - 1];
    const std::size_t frame = rowText.find("\u2551");  // the window's left side
    if (frame == std::string::npos) continue;
    // The frame character takes three bytes in UTF-8, so frame + 3 is the first byte inside the
    // window.
    std::istringstream line(rowText.substr(frame + 3));
    std::string name, kind;
    line >> name >> kind;
    // The second word decides: a row whose second word is not one of the three kinds is passed
    // over.
    if (kind == "Buy" || kind == "Sell" || kind == "Look") found.push_back(name + " " + kind);
  }
  return found;
}

// Builds the same "name kind" strings as WindowSignals, so the two lists compare directly. The
// closing count line drops out by itself: in "1 new signal detected" the second word is "new",
// which is no kind.
std::vector<std::string> PrintedSignals(const std::string& out) {
  std::vector<std::string> found;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, kind;
    words >> name >> kind;
    if (kind == "Buy" || kind == "Sell" || kind == "Look") found.push_back(name + " " + kind);
  }
  return found;
}

TEST(TimeSaverScenario, MenuAndCommandLineFindTheSameSignalsAndWriteTheSameCache) {
  const std::string menuFolder = DemoStartFolder();
  const std::string lineFolder = DemoStartFolder();
  // Equal caches at the start are what give the comparison after both scans its meaning, so a
  // difference here stops the test.
  ASSERT_EQ(ReadFile(CachePath(menuFolder)), ReadFile(CachePath(lineFolder)));

  // The menu's TimeSaver twice: the second run finds nothing new.
  ProgramRun run =
      RunProgramIn(menuFolder, "<Space><Space>t<snap scan><Esc>t<snap again><Esc>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "scan"));
  EXPECT_TRUE(MatchesGolden(run, "again"));

  const ShellRun line = RunTimeSaver(lineFolder);
  EXPECT_EQ(line.ExitCode, 0) << line.Stderr;
  EXPECT_EQ(line.Stderr, "");
  const std::vector<std::string> printed = PrintedSignals(line.Stdout);
  EXPECT_EQ(printed, WindowSignals(run, "scan"));
  // Takes the last line: the search for a newline starts at size - 2, before the final one, and
  // finds the end of the line above. With a single line rfind gives npos, and npos + 1 is 0, so
  // the whole output is compared.
  EXPECT_EQ(line.Stdout.substr(line.Stdout.rfind('\n', line.Stdout.size() - 2) + 1),
            std::to_string(printed.size()) + " new signals detected\n");
  EXPECT_NE(line.Stdout.find("MARLOW.SH3   Look 2026-11-13 296.9\n"), std::string::npos)
      << line.Stdout;
  EXPECT_EQ(ReadFile(CachePath(menuFolder)), ReadFile(CachePath(lineFolder)));

  // Nothing new either way round, and the cache is not written again.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  // Dating the file two days back makes a rewrite visible even if it stored identical bytes, since
  // writing would set the time to now.
  fs::last_write_time(CachePath(lineFolder), old);
  const ShellRun second = RunTimeSaver(lineFolder);
  EXPECT_EQ(second.ExitCode, 0);
  EXPECT_EQ(second.Stdout, "No new signals detected\n");
  EXPECT_EQ(fs::last_write_time(CachePath(lineFolder)), old);
  fs::last_write_time(CachePath(menuFolder), old);
  EXPECT_EQ(RunTimeSaver(menuFolder).Stdout, "No new signals detected\n");
  EXPECT_EQ(fs::last_write_time(CachePath(menuFolder)), old);
  ProgramRun after = RunProgramIn(lineFolder, "<Space><Space>t<snap after><Esc>e<Space><Space>");
  EXPECT_EQ(after.ExitCode, 0) << after.Stderr;
  // Index 24 is the 25th row, the bottom line of the screen.
  EXPECT_NE(after.Text("after")[24].find("No new signals detected."), std::string::npos);
  EXPECT_EQ(fs::last_write_time(CachePath(lineFolder)), old);
}

TEST(TimeSaverScenario, MissingAndDamagedRosterSharesAreReportedAndTheScanGoesOn) {
  auto makeFolder = [] {
    const std::string folder = NewStartFolder(false);
    const std::string data = folder + "/SHARES/DATA";
    fs::create_directories(data);
    // Going back 70 whole weeks lands on a Sunday again, day 23971. From there 340 trading days
    // are 68 full weeks, so the last price is on Friday 24445, 16 days before the week's base day.
    WriteShareFile(folder, "ALPHA.SH3", "ALPHA",
                   TradingDays(kScenarioWeekBase - 7 * 70, 340, 1500));
    WriteShareFile(folder, "OMEGA.SH3", "OMEGA", TradingDays(kScenarioWeekBase - 7 * 70, 340, 800));
    std::ofstream(data + "/BROKEN.SH3", std::ios::binary) << "not a share file";
    // The two unreadable shares carry distinct non-zero signal fields, so any change to them
    // shows. OMEGA stands after them to prove that the scan gets past both.
    WriteWeeksCache(folder, {{"ALPHA.SH3", 0, 0, 1, 0},
                             {"GONE.SH3", -9000, 9000, 1, 2},
                             {"BROKEN.SH3", -9000, 9000, 1, 2},
                             {"OMEGA.SH3", 0, 0, 1, 0}});
    return folder;
  };
  const std::string menuFolder = makeFolder();
  ProgramRun run = RunProgramIn(menuFolder, "<Space><Space>t<snap scan><Esc>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "scan"));
  const std::vector<RosterShare> roster = ReadRoster(menuFolder);
  ASSERT_EQ(roster.size(), 4u);
  // A share that cannot be scanned keeps its whole entry, ScannedTo 1 included, while the readable
  // ones move on from 1 to the week's base day.
  EXPECT_EQ(roster[1], (RosterShare{"GONE.SH3", -9000, 9000, 1, 2}));
  EXPECT_EQ(roster[2], (RosterShare{"BROKEN.SH3", -9000, 9000, 1, 2}));
  EXPECT_EQ(roster[0].ScannedTo, kScenarioWeekBase);
  EXPECT_EQ(roster[3].ScannedTo, kScenarioWeekBase);

  const std::string lineFolder = makeFolder();
  const ShellRun line = RunTimeSaver(lineFolder);
  // Skipped shares do not make the run a failure: they are named on standard error and the exit
  // code stays 0.
  EXPECT_EQ(line.ExitCode, 0);
  EXPECT_EQ(line.Stderr,
            "stockwright: GONE.SH3 not scanned: ERROR 2 (File not found)\n"
            "stockwright: BROKEN.SH3 not scanned: not a share file\n");
  EXPECT_EQ(PrintedSignals(line.Stdout), WindowSignals(run, "scan"));
  EXPECT_EQ(ReadRoster(lineFolder), roster);
}

TEST(TimeSaverScenario, OneNewSignalIsCountedWithoutAnS) {
  const std::string folder = NewStartFolder(false);
  fs::create_directories(folder + "/SHARES/DATA");
  WriteShareFile(folder, "ALPHA.SH3", "ALPHA", TradingDays(kScenarioWeekBase - 7 * 70, 340, 1500));
  WriteWeeksCache(folder, {{"ALPHA.SH3", 0, 0, 1, 0}});
  ProgramRun run = RunProgramIn(folder, "<Space><Space>t<snap one><Esc>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_NE(run.Text("one")[24].find(" 1 new signal detected.  (Press any Key) "),
            std::string::npos);
  // Scanned again from the start, the same signal is found again.
  WriteWeeksCache(folder, {{"ALPHA.SH3", 0, 0, 1, 0}});
  const ShellRun line = RunTimeSaver(folder);
  // Dropping the first line, the signal's own, must leave exactly the count line, which also
  // proves that only one signal was printed.
  EXPECT_EQ(line.Stdout.substr(line.Stdout.find('\n') + 1), "1 new signal detected\n");
  EXPECT_EQ(PrintedSignals(line.Stdout), WindowSignals(run, "one"));
}

TEST(TimeSaverScenario, AFatalErrorGoesToStandardErrorWithExitCodeOne) {
  // No installation: no weeks cache to scan.
  const std::string folder = NewStartFolder(false);
  const ShellRun run = RunTimeSaver(folder);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_NE(run.Stderr.find("stockwright: Fatal Error"), std::string::npos) << run.Stderr;
  EXPECT_NE(run.Stderr.find("SHWEEKS3.BIN"), std::string::npos) << run.Stderr;
  // The failed run must not leave a new cache behind.
  EXPECT_FALSE(fs::exists(folder + "/SHARES/DATA/SHWEEKS3.BIN"));
}

// Roster names with terminal controls in them: a window title, forged lines
// and a C1 control. The first two are no file names: the start warns of
// them. The progress window shows all three as glyphs on their own lines;
// standard output and standard error show them as escapes.
TEST(TimeSaverScenario, ControlCharactersInNamesReachNeitherTheWindowNorTheOutputRaw) {
  // The last literal is split because a hex escape takes in every hex digit that follows: unsplit,
  // the 2 would become part of it.
  const std::string title = "\x1b]0;PWN\a.SH3", lines = "B\r\nFAKE.SH3",
                    c1 = "\x9b"
                         "2J.SH3";
  auto makeFolder = [&] {
    const std::string folder = NewStartFolder(false);
    fs::create_directories(folder + "/SHARES/DATA");
    // Only the first name gets a share file, with usable prices; the other two roster entries have
    // none.
    WriteShareFile(folder, title, "ALPHA", TradingDays(kScenarioWeekBase - 7 * 70, 340, 1500));
    WriteWeeksCache(folder, {{title, 0, 0, 1, 0}, {lines, 0, 0, 1, 0}, {c1, 0, 0, 1, 0}});
    return folder;
  };
  ProgramRun run = RunProgramIn(
      makeFolder(), "<Space><Space><snap warning><Esc>t<snap scan><Esc>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "warning"));
  EXPECT_TRUE(MatchesGolden(run, "scan"));

  const ShellRun line = RunTimeSaver(makeFolder());
  EXPECT_EQ(line.ExitCode, 0);
  for (const std::string& out : {line.Stdout, line.Stderr}) {
    for (char c : out) {
      // Where char is signed, byte 0x9b would be reported as -101; the cast makes it 155. Newline
      // is the one control allowed, so a raw carriage return fails too.
      const auto b = static_cast<unsigned char>(c);
      EXPECT_TRUE(b == '\n' || (b >= 0x20 && b < 0x7F)) << "byte " << int{b} << " in " << out;
    }
  }
  // The doubled backslashes stand for literal text: each control byte is expected as \x and two
  // lowercase hex digits, with the printable characters around it unchanged.
  EXPECT_NE(line.Stderr.find("\\x1b]0;PWN\\x07.SH3"), std::string::npos) << line.Stderr;
  EXPECT_NE(line.Stderr.find("B\\x0d\\x0aFAKE.SH3"), std::string::npos) << line.Stderr;
  EXPECT_NE(line.Stderr.find("\\x9b2J.SH3"), std::string::npos) << line.Stderr;
}

}  // namespace
