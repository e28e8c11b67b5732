// stockwright --import-prices on real files: a CSV of several shares over
// three weeks into the weeks cache and the share files, checked byte for
// byte, the dry run that writes nothing, --create, standard input and the
// runs that import nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/file_bytes.h"
#include "e2e/share_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int b = kScenarioWeekBase;
constexpr int kRosterSize = 160;  // the roster's capacity  // Sunday 20/12/2026, the cache's week
// Wednesday of the week after the cache's: a day after the week is in the file.
const std::string kToday = " --today=2026-12-30";

// Every file of the start folder but the run's own output, by path; the
// lock file, which names the last run that wrote, only when asked.
std::map<std::string, std::string> FolderFiles(const std::string& folder, bool withLock = false) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() || name == "stdout.txt" || name == "stderr.txt") continue;
    if (!withLock && name == kDataDirectoryLockFile) continue;
    files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
  }
  return files;
}

// A roster entry's week in the cache: Monday to Friday and the last price.
struct Week {
  std::string Name;
  std::vector<int> Days;
  int Last = 0;
};

// The weeks cache as the test helpers write it, with the entries' weeks
// (version 3: 48-byte records, the prices from byte 18, the last at 30).
std::string CacheBytes(const std::vector<Week>& weeks) {
  const std::string scratch = NewStartFolder(false);
  std::vector<RosterShare> roster;
  for (const Week& week : weeks) roster.push_back({week.Name});
  WriteWeeksCache(scratch, roster);
  std::string bytes = ReadFile(DataFile(scratch, "SHWEEKS3.BIN"));
  const auto put = [&bytes](std::size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  for (std::size_t i = 0; i < weeks.size(); ++i) {
    const std::size_t at = 48 * (i + 1);
    for (std::size_t d = 0; d < weeks[i].Days.size(); ++d) put(at + 18 + 2 * d, weeks[i].Days[d]);
    put(at + 30, weeks[i].Last);
  }
  return bytes;
}

std::vector<DayPrice> History(int firstPrice) { return TradingDays(b - 21, 10, firstPrice); }

// Three shares on the roster with ten trading days each, up to Friday
// 11/12/2026, two weeks before the cache's.
std::string FolderWithRoster() {
  const std::string folder = NewStartFolder(false);
  WriteShareFile(folder, "ALPHA.SH3", "ALPHA.SH3", History(1500));
  WriteShareFile(folder, "BETA.SH3", "BETA.SH3", History(800));
  WriteShareFile(folder, "GAMMA", "GAMMA", History(12000));
  WriteWeeksCache(folder, {{"ALPHA.SH3"}, {"BETA.SH3"}, {"GAMMA"}});
  return folder;
}

// Four shares over the cache's week and the two before, in no order: quoted
// fields, a thousands separator, both date forms, a Closed day, a share not
// on the roster, a bad date, unpaired quotes, and a day after the week.
const std::string kPricesCsv =
    "\"Ticker\",\"Date\",\"Open\",\"Close\"\r\n"
    "ALPHA,2026-12-22,1,156.0\r\n"
    "beta.sh3,2026-12-18,1,80.0\r\n"
    "ALPHA,2026-12-11,1,155.0\r\n"
    "\"Gamma\",14/12/2026,1,\"1,234.5\"\r\n"
    "ALPHA,2026-12-32,1,150.0\r\n"
    "DELTA,2026-12-21,1,50.0\r\n"
    "BETA,2026-12-22,1,110.0\r\n"
    "alpha,2026-12-14,1,151.0\r\n"
    "ALPHA,2026-12-15,1,152.0\r\n"
    "Beta,2026-12-21,1,Closed\r\n"
    "\"ALPHA,2026-12-23,1,150.0\r\n"
    "ALPHA,2026-12-16,1,153.0\r\n"
    "ALPHA,2026-12-17,1,154.0\r\n"
    "gamma,21/12/2026,1,\"1,240.0\"\r\n"
    "ALPHA,2026-12-18,1,154.5\r\n"
    "ALPHA,2026-12-21,1,155.5\r\n"
    "ALPHA,2026-12-28,1,160.0\r\n";

const std::string kReport =
    "ALPHA.SH3: 2 days into the week, 7 into the history (1 after this week), 1 line rejected\n"
    "  rejected ALPHA,2026-12-32,1,150.0: the date is not YYYY-MM-DD or DD/MM/YYYY (1960 to "
    "2049)\n"
    "BETA.SH3: 2 days into the week, 1 into the history\n"
    "  2026-12-22: a large move (+37.5% on 80.0p), taken\n"
    "GAMMA: 1 day into the week, 1 into the history\n"
    "DELTA: not on the roster (--create adds it), 1 line skipped\n"
    "rejected \"ALPHA,2026-12-23,1,150.0: its quotes do not pair up\n"
    "Total: 3 shares, 5 days into the week, 9 into the history, 2 lines rejected, 1 share "
    "skipped\n";

// What the import leaves: each share's history with the file's days merged
// (Friday 11/12 replaced, the week after 14/12 and the day after the cache's
// week added), and the cache's week as though typed.
void ExpectImported(const std::string& folder) {
  std::vector<DayPrice> alpha = History(1500);
  alpha.back().Price = 1550;
  alpha.insert(
      alpha.end(),
      {{b - 6, 1510}, {b - 5, 1520}, {b - 4, 1530}, {b - 3, 1540}, {b - 2, 1545}, {b + 8, 1600}});
  std::vector<DayPrice> beta = History(800);
  beta.push_back({b - 2, 800});
  std::vector<DayPrice> gamma = History(12000);
  gamma.push_back({b - 6, 12345});
  EXPECT_EQ(ReadFile(DataFile(folder, "ALPHA.SH3")), ShareBytes("ALPHA.SH3", alpha));
  EXPECT_EQ(ReadFile(DataFile(folder, "BETA.SH3")), ShareBytes("BETA.SH3", beta));
  EXPECT_EQ(ReadFile(DataFile(folder, "GAMMA")), ShareBytes("GAMMA", gamma));
  EXPECT_EQ(ReadFile(DataFile(folder, "SHWEEKS3.BIN")),
            CacheBytes({{"ALPHA.SH3", {1555, 1560}, 1560},
                        {"BETA.SH3", {1, 1100}, 1100},
                        {"GAMMA", {12400}, 12400}}));
  EXPECT_FALSE(fs::exists(DataFile(folder, "DELTA")));
}

TEST(ImportPrices, ACsvOfFourSharesOverThreeWeeksGoesIntoTheCacheAndTheShareFiles) {
  const std::string folder = FolderWithRoster();
  WriteText(folder + "/prices.csv", kPricesCsv);
  const auto before = FolderFiles(folder, true);

  // The dry run says the same and leaves every byte, the lock file not made.
  const ShellRun dry = RunInShell(folder, "--import-prices=prices.csv --dry-run" + kToday);
  EXPECT_EQ(dry.ExitCode, 0) << dry.Stderr;
  EXPECT_EQ(dry.Stdout, kReport + "Dry run: nothing was written\n");
  EXPECT_EQ(dry.Stderr, "");
  EXPECT_EQ(FolderFiles(folder, true), before);

  const ShellRun run = RunInShell(folder, "--import-prices=prices.csv" + kToday);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(run.Stdout, kReport);
  EXPECT_EQ(run.Stderr, "");
  ExpectImported(folder);

  // The same file again changes nothing, and a large move already taken is
  // no longer one.
  const auto imported = FolderFiles(folder);
  const ShellRun again = RunInShell(folder, "--import-prices=prices.csv" + kToday);
  EXPECT_EQ(again.ExitCode, 0) << again.Stderr;
  EXPECT_EQ(again.Stdout.find("large move"), std::string::npos) << again.Stdout;
  EXPECT_EQ(FolderFiles(folder), imported);

  // A dry run leaves the lock file that is there as it is, too.
  const auto locked = FolderFiles(folder, true);
  ASSERT_TRUE(locked.contains(std::string("SHARES/DATA/") + kDataDirectoryLockFile));
  EXPECT_EQ(RunInShell(folder, "--import-prices=prices.csv --dry-run" + kToday).ExitCode, 0);
  EXPECT_EQ(FolderFiles(folder, true), locked);
}

TEST(ImportPrices, CreateAddsNewSharesAndAdoptsShareFilesThatAreThere) {
  const std::string folder = FolderWithRoster();
  WriteShareFile(folder, "EPSILON.SH3", "EPSILON.SH3", History(300));
  WriteText(folder + "/prices.csv",
            "Date,Name,Close\n2026-12-21,DELTA,50.0\n2026-12-21,epsilon,31.0\n"
            "2026-12-18,epsilon.sh3,30.5\n2026-12-22,ALPHA,150.0\n");
  const ShellRun run = RunInShell(folder, "--import-prices=prices.csv --create" + kToday);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(run.Stdout,
            "ALPHA.SH3: 1 day into the week, 0 into the history\n"
            "DELTA: added to the roster (a new share file), 1 day into the week, 0 into the "
            "history\n"
            "EPSILON.SH3: added to the roster (its share file adopted), 1 day into the week, 1 "
            "into the history\n"
            "Total: 3 shares, 3 days into the week, 1 into the history, 0 lines rejected\n");
  EXPECT_EQ(ReadRoster(folder),
            (std::vector<RosterShare>{
                {"ALPHA.SH3"}, {"BETA.SH3"}, {"GAMMA"}, {"DELTA"}, {"EPSILON.SH3"}}));
  EXPECT_EQ(ReadFile(DataFile(folder, "DELTA")), ShareBytes("DELTA", {}));
  std::vector<DayPrice> epsilon = History(300);
  epsilon.push_back({b - 2, 305});
  EXPECT_EQ(ReadFile(DataFile(folder, "EPSILON.SH3")), ShareBytes("EPSILON.SH3", epsilon));
}

// A roster one short of full: --create adds the first new share by name and
// refuses the next, and never the weeks cache's own file; a bare name that fits two roster shares
// is skipped with both named; a day given two different closes is taken from neither line, one
// given twice alike is taken once.
TEST(ImportPrices, AFullRosterTwoSharesOfOneNameAndTwoClosesOfOneDayAreRefused) {
  const std::string folder = NewStartFolder(false);
  std::vector<RosterShare> roster;
  for (int i = 1; i <= kRosterSize - 3; ++i) roster.push_back({"S" + std::to_string(1000 + i)});
  roster.insert(roster.end(), {{"BP.SH3"}, {"BP.DAT"}});
  WriteWeeksCache(folder, roster);
  WriteText(folder + "/prices.csv",
            "Date,Share,Close\n2026-12-21,NEW2,2\n2026-12-21,NEW1,1\n2026-12-21,BP,3\n"
            "2026-12-21,bp.dat,4\n2026-12-21,BP.DAT,5\n2026-12-22,BP.DAT,6\n"
            "2026-12-22,BP.DAT,6\n2026-12-21,shweeks3.bin,7\n");
  const ShellRun run = RunInShell(folder, "--import-prices=prices.csv --create" + kToday);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(run.Stdout,
            "BP.DAT: 1 day into the week, 0 into the history, 2 lines rejected\n"
            "  rejected 2026-12-21,bp.dat,4: another line gives 2026-12-21 a different close\n"
            "  rejected 2026-12-21,BP.DAT,5: another line gives 2026-12-21 a different close\n"
            "NEW1: added to the roster (a new share file), 1 day into the week, 0 into the "
            "history\n"
            "BP: names several shares of the roster (BP.SH3, BP.DAT): give one with its "
            "extension, 1 line skipped\n"
            "NEW2: not added: the roster holds 160 shares, 1 line skipped\n"
            "shweeks3.bin: not a share's file name, 1 line skipped\n"
            "Total: 2 shares, 2 days into the week, 0 into the history, 2 lines rejected, 3 "
            "shares skipped\n");
  const std::vector<RosterShare> after = ReadRoster(folder);
  ASSERT_EQ(after.size(), static_cast<std::size_t>(kRosterSize));
  EXPECT_EQ(after.back().Name, "NEW1");
  EXPECT_FALSE(fs::exists(DataFile(folder, "NEW2")));
}

TEST(ImportPrices, StandardInputAndRunsThatImportNothing) {
  const std::string folder = FolderWithRoster();
  WriteText(folder + "/prices.csv", "Date,Symbol,Close\n2026-12-21,GAMMA,1201.0\n");
  const int status =
      std::system(("cd '" + folder + "' && '" STOCKWRIGHT_BINARY "' --import-prices=-" + kToday +
                   " <prices.csv >stdin.out 2>stdin.err")
                      .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(folder + "/stdin.err");
  EXPECT_EQ(ReadFile(folder + "/stdin.out"),
            "GAMMA: 1 day into the week, 0 into the history\n"
            "Total: 1 share, 1 day into the week, 0 into the history, 0 lines rejected\n");

  const auto before = FolderFiles(folder);
  struct Case {
    const char* csv;
    const char* out;
    const char* err;
  } cases[] = {
      {"Date,Symbol,Close\n2026-12-21,OMEGA,1\n2026-12-21,ALPHA,x\n",
       "ALPHA.SH3: 0 days into the week, 0 into the history, 1 line rejected\n"
       "  rejected 2026-12-21,ALPHA,x: the close is not a price below 6553.6 or Closed\n"
       "OMEGA: not on the roster (--create adds it), 1 line skipped\n"
       "Total: 1 share, 0 days into the week, 0 into the history, 1 line rejected, 1 share "
       "skipped\n",
       ""},
      {"Date,Close\n2026-12-21,1\n", "",
       "stockwright: prices.csv: its header names no Date, share (Name, Share, Symbol or Ticker) "
       "and Close columns\n"},
      {nullptr, "", "stockwright: cannot read the price file prices.csv\n"},
  };
  for (const Case& c : cases) {
    fs::remove(folder + "/prices.csv");
    if (c.csv != nullptr) WriteText(folder + "/prices.csv", c.csv);
    const ShellRun run = RunInShell(folder, "--import-prices=prices.csv" + kToday);
    EXPECT_EQ(run.ExitCode, 1) << c.out;
    EXPECT_EQ(run.Stdout, c.out);
    EXPECT_EQ(run.Stderr, c.err);
    auto after = FolderFiles(folder);
    after.erase("prices.csv");
    auto expected = before;
    expected.erase("prices.csv");
    EXPECT_EQ(after, expected) << c.out;
  }

  // No installation: the fatal report, and nothing made.
  const std::string empty = NewStartFolder(false);
  WriteText(empty + "/prices.csv", "Date,Symbol,Close\n2026-12-21,GAMMA,1201.0\n");
  const ShellRun none = RunInShell(empty, "--import-prices=prices.csv" + kToday);
  EXPECT_EQ(none.ExitCode, 1);
  EXPECT_EQ(none.Stdout, "");
  EXPECT_EQ(none.Stderr.rfind("stockwright: Fatal Error accessing Weeks Cache file", 0), 0u)
      << none.Stderr;
  EXPECT_FALSE(fs::exists(empty + "/SHARES"));
}

}  // namespace
