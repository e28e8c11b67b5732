// Two real runs of the program on one data directory: the second is refused
// while the first holds it, a TimeSaver run from cron loses neither its own
// work nor the session's prices, and a save never overwrites a cache that
// changed since it was read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"
#include "support/key_scripts.h"

namespace {

namespace fs = std::filesystem;

const std::string kWednesday = "--today=2026-12-23";
// The chart of the first share, printed, and back to the main menu.
const std::string kPrintFirstChart = kToFirstChart + "<F10><Esc><Esc>";
// Wednesday's price of FTSE typed in Update Prices, and Exit with Save.
const std::string kTypeAndSave = "u3300<Enter><F2>e";

std::string CachePath(const std::string& folder) { return folder + "/SHARES/DATA/SHWEEKS3.BIN"; }
std::string Cache(const std::string& folder) { return ReadFile(CachePath(folder)); }

// A printer command that runs the program once more in the session's start
// folder, with the session's process id ($PPID) kept beside its output.
std::string LptRunning(const std::string& arguments) {
  return "--lpt1=|cat >/dev/null; echo $PPID >holder.pid; '" STOCKWRIGHT_BINARY "' " + arguments +
         " >other.out 2>other.err </dev/null; echo $? >other.part; mv other.part other.rc";
}

// The printer command's exit status, once the command has ended: a dump does
// not wait for a command that is still running, so the command may end after
// the session that started it.
std::string CommandStatus(const std::string& folder) {
  for (int tries = 0; tries < 600 && !fs::exists(folder + "/other.rc"); ++tries) usleep(50'000);
  return ReadFile(folder + "/other.rc");
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A run that holds the data directory and waits, before its key script is
// read, until the test writes the script: a session that has started.
class HeldSession {
 public:
  // root: the --root of the run, empty for its start folder.
  explicit HeldSession(const std::string& folder, const std::string& root = "") {
    const std::string fifo = folder + "/held.keys";
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(120);
      dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
      dup2(open("held.err", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      const std::string rootOption = "--root=" + (root.empty() ? folder : root);
      execl(STOCKWRIGHT_BINARY, STOCKWRIGHT_BINARY, "--headless", "--keys=held.keys",
            "--today=2026-12-22", "--snap-dir=held", rootOption.c_str(),
            static_cast<char*>(nullptr));
      _exit(121);
    }
    // Opened once the session reads its script, after it took the directory
    // (no reader yet: ENXIO); a session that never gets there is given 20 s.
    for (int tries = 0; tries < 2000 && keys_ < 0; ++tries) {
      keys_ = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (keys_ < 0) usleep(10000);
    }
    EXPECT_GE(keys_, 0) << "the session did not start";
    if (keys_ >= 0) fcntl(keys_, F_SETFL, 0);
  }
  // Types the script and waits for the end of the run; its exit code.
  int Finish(const std::string& script) {
    if (keys_ >= 0) {
      EXPECT_EQ(write(keys_, script.data(), script.size()), static_cast<ssize_t>(script.size()));
      close(keys_);
      keys_ = -1;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~HeldSession() { Finish(""); }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int keys_ = -1;
};

TEST(OneWriter, RunsOnAHeldDataDirectoryAreRefusedAndNameTheHolder) {
  const std::string folder = DemoWithPrinter(2);
  const std::string before = Cache(folder);
  HeldSession session(folder);
  const std::string holder = "in use by process " + std::to_string(session.Pid()) + " on ";

  // Another session: refused at once, before it draws or writes anything.
  std::ofstream(folder + "/second.keys") << kToMenu + kExit;
  ShellRun second = RunInShell(folder, "--headless --keys=second.keys --today=2026-12-22");
  EXPECT_EQ(second.ExitCode, 1);
  EXPECT_EQ(second.Stdout, "");
  EXPECT_EQ(second.Stderr.rfind("stockwright: the data directory ", 0), 0u) << second.Stderr;
  EXPECT_NE(second.Stderr.find(holder), std::string::npos) << second.Stderr;
  EXPECT_EQ(second.Stderr.find('\n'), second.Stderr.size() - 1) << "one line";
  EXPECT_FALSE(fs::exists(folder + "/end.txt"));

  // The runs without a screen wait a few seconds for it, then give up; an
  // import writes nothing then, its dry run neither.
  std::ofstream(folder + "/prices.csv") << "Date,Name,Close\n2026-12-22,FTSE,3400.0\n";
  const std::string shares = ReadFile(folder + "/SHARES/DATA/FTSE.SH3");
  const int waiting = std::system(("cd '" + folder +
                                   "' || exit 1; { '" STOCKWRIGHT_BINARY
                                   "' --timesaver --today=2026-12-22 >ts.out 2>ts.err;"
                                   " echo $? >ts.rc; } & { '" STOCKWRIGHT_BINARY
                                   "' --export=FTSE.SH3 --today=2026-12-22 >ex.out 2>ex.err;"
                                   " echo $? >ex.rc; } & { '" STOCKWRIGHT_BINARY
                                   "' --import-prices=prices.csv --today=2026-12-22 >im.out"
                                   " 2>im.err; echo $? >im.rc; } & { '" STOCKWRIGHT_BINARY
                                   "' --import-prices=prices.csv --dry-run --today=2026-12-22"
                                   " >dry.out 2>dry.err; echo $? >dry.rc; } & wait")
                                      .c_str());
  EXPECT_EQ(waiting, 0);
  EXPECT_EQ(ReadFile(folder + "/SHARES/DATA/FTSE.SH3"), shares);
  for (const char* run : {"ts", "ex", "im", "dry"}) {
    SCOPED_TRACE(run);
    const std::string base = folder + "/" + run;
    EXPECT_EQ(Trimmed(ReadFile(base + ".rc")), "1");
    EXPECT_EQ(ReadFile(base + ".out"), "");
    EXPECT_NE(ReadFile(base + ".err").find(holder), std::string::npos) << ReadFile(base + ".err");
  }
  EXPECT_EQ(Cache(folder), before);

  // The session itself goes on undisturbed, and once it ends the next run
  // has the folder.
  EXPECT_EQ(session.Finish(kToMenu + kExit), 0) << ReadFile(folder + "/held.err");
  EXPECT_EQ(RunInShell(folder, "--headless --keys=second.keys --today=2026-12-22").ExitCode, 0);
}

TEST(OneWriter, ATimeSaverRunDuringASessionLosesNeitherItsWorkNorTheSessionsPrices) {
  // What the two runs write one after the other: the session's price, then
  // the scan's state.
  const std::string serial = DemoWithPrinter(2);
  ASSERT_EQ(RunProgramIn(serial, kPrintFirstChart + kTypeAndSave + kExit,
                         {kWednesday, "--lpt1=|cat >/dev/null"})
                .ExitCode,
            0);
  const std::string sessionOnly = Cache(serial);
  ASSERT_EQ(RunInShell(serial, "--timesaver " + kWednesday).ExitCode, 0);
  const std::string both = Cache(serial);
  ASSERT_NE(both, sessionOnly) << "the scan saves its state";

  // The scan started while the session has the cache loaded, from the
  // session's printer command.
  const std::string folder = DemoWithPrinter(2);
  ProgramRun run = RunProgramIn(folder, kPrintFirstChart + kTypeAndSave + kExit,
                                {kWednesday, LptRunning("--timesaver " + kWednesday)});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  const std::string scan = Trimmed(CommandStatus(folder));
  if (scan == "1") {
    // It waited for the session, gave up, and said who held the folder:
    // nothing of it was lost, and the session's price is saved.
    const std::string pid = Trimmed(ReadFile(folder + "/holder.pid"));
    EXPECT_NE(ReadFile(folder + "/other.err").find("in use by process " + pid + " on "),
              std::string::npos)
        << ReadFile(folder + "/other.err");
    EXPECT_EQ(Cache(folder), sessionOnly);
    ASSERT_EQ(RunInShell(folder, "--timesaver " + kWednesday).ExitCode, 0);
  } else {
    // The session had let go within the wait: the scan ran after its save.
    EXPECT_EQ(scan, "0") << ReadFile(folder + "/other.err");
  }
  EXPECT_EQ(Cache(folder), both);
}

TEST(OneWriter, AChartIsDrawnDuringASessionAndTouchesNothingOfIts) {
  // It takes no lock: none is made in a folder no run holds.
  const std::string folder = DemoStartFolder();
  ASSERT_EQ(RunInShell(folder, "--chart=FTSE --png=alone.png --today=2026-12-22").ExitCode, 0);
  EXPECT_FALSE(fs::exists(folder + "/SHARES/DATA/" + kDataDirectoryLockFile));

  // With the session holding the folder, and what a save of the profile and
  // one of the cache leave while they are under way: the chart is drawn at
  // once and leaves both saves to the session.
  HeldSession session(folder);
  const std::string before = Cache(folder);
  const std::string profileSave = folder + "/SWCUSTOM.PRF.TMP";
  const std::string cacheSave = CachePath(folder) + ".TMP";
  std::ofstream(profileSave) << "a profile being written";
  std::ofstream(cacheSave) << "a cache being written";
  const ShellRun chart = RunInShell(folder, "--chart=FTSE --png=held.png --today=2026-12-22");
  EXPECT_EQ(chart.ExitCode, 0) << chart.Stderr;
  EXPECT_EQ(chart.Stderr, "");
  EXPECT_EQ(ReadFile(folder + "/held.png"), ReadFile(folder + "/alone.png"));
  EXPECT_EQ(ReadFile(profileSave), "a profile being written");
  EXPECT_EQ(ReadFile(cacheSave), "a cache being written");
  EXPECT_EQ(Cache(folder), before);
  fs::remove(profileSave);
  fs::remove(cacheSave);
  EXPECT_EQ(session.Finish(kToMenu + kExit), 0) << ReadFile(folder + "/held.err");
}

TEST(OneWriter, ASaveOverACacheChangedSinceItWasReadIsRefusedAndThePricesStay) {
  // A folder where the lock cannot be had (its file is a folder): the scan
  // runs while the session has the cache loaded, and writes it.
  const std::string alone = DemoWithPrinter(2);
  ASSERT_EQ(RunInShell(alone, "--timesaver " + kWednesday).ExitCode, 0);
  const std::string folder = DemoWithPrinter(2);
  fs::create_directory(folder + "/SHARES/DATA/" + kDataDirectoryLockFile);
  ProgramRun run = RunProgramIn(
      folder, kPrintFirstChart + kTypeAndSave + "<snap refused><Esc>" + "u<snap kept><Esc>" + kExit,
      {kWednesday, LptRunning("--timesaver " + kWednesday)});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(Trimmed(ReadFile(folder + "/other.rc")), "0") << ReadFile(folder + "/other.err");
  EXPECT_TRUE(MatchesGolden(run, "refused"));
  EXPECT_TRUE(MatchesGolden(run, "kept"));
  EXPECT_EQ(Cache(folder), Cache(alone));
}

TEST(OneWriter, CustomiseMovingToADataDirectoryAnotherRunHoldsEndsNamingIt) {
  // The session's own data directory, and \SHARES\OTHER\ beside it, held by
  // a run started in another folder whose profile names it.
  const std::string folder = NewStartFolder();
  fs::create_directories(folder + "/SHARES/OTHER");
  fs::copy_file(CachePath(folder), folder + "/SHARES/OTHER/SHWEEKS3.BIN");
  const std::string other = NewStartFolder(false);
  ASSERT_EQ(RunProgramIn(other, "", {"CUSTOM", "C:\\SHARES\\OTHER\\", "--root=" + folder}).ExitCode,
            0);
  HeldSession holder(other, folder);

  const std::string fiveBack = "<Backspace><Backspace><Backspace><Backspace><Backspace>";
  ProgramRun run = RunProgramIn(folder, kToMenu + "c<Down><Enter><Enter>" + fiveBack +
                                            "OTHER\\<Enter><Esc>u<snap held><Esc>");
  EXPECT_EQ(run.ExitCode, 1);
  // The window names the holder's process and the time it started: its
  // rows are checked by their text, as no golden could hold them.
  const std::vector<std::string> text = run.Text("held");
  ASSERT_GE(text.size(), 25u);
  const std::string pid = "process " + std::to_string(holder.Pid()) + " on ";
  EXPECT_NE(text[10].find("Fatal Error opening the data directory"), std::string::npos) << text[10];
  EXPECT_NE(text[12].find(" Folder   : C:\\SHARES\\OTHER\\ "), std::string::npos) << text[12];
  EXPECT_NE(text[13].find(" Reason   : in use by another run of Stockwright "), std::string::npos)
      << text[13];
  EXPECT_NE(text[14].find(" Holder   : " + pid), std::string::npos) << text[14];
  EXPECT_NE(text[14].find(" since 20"), std::string::npos) << text[14];
  EXPECT_EQ(holder.Finish(kToMenu + kExit), 0);
}

}  // namespace
