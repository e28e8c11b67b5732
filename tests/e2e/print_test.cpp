// Printing a chart with F10 on the real program: without a printer, to the
// LPT1 file, on a port whose file cannot grow, and through a real print
// spooler started for the test.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"
#include "support/key_scripts.h"

extern char** environ;

namespace {

const std::string kPrintChart = kToFirstChart + "<snap chart><F10><snap printed>" + kOutOfChart;
// The LaserJet's raster start for the VGA chart, after the probe byte.
const std::string kLaserStart = std::string(1, '\0') + "\x1b*r1920S\x1b&a448h768V\x1b*t75R\x1b*r1A";
const std::string kLaserEnd =
    "\x1b*rB\x1b"
    "E";

std::size_t Count(const std::string& bytes, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
    ++n;
  return n;
}

TEST(Print, WithoutAPrinterF10PrintsNothingAndTheChartStays) {
  ProgramRun run = RunProgramIn(DemoStartFolder(), kPrintChart);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "chart"));
  EXPECT_TRUE(MatchesGolden(run, "printed"));
  EXPECT_FALSE(std::filesystem::exists(run.Folder + "/LPT1.PRN"));
}

TEST(Print, F10PrintsOneDumpIntoTheLpt1File) {
  ProgramRun run = RunProgramIn(DemoWithPrinter(2), kPrintChart);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "chart"));
  EXPECT_TRUE(MatchesGolden(run, "printed"));
  const std::string bytes = ReadFile(run.Folder + "/LPT1.PRN");
  EXPECT_TRUE(bytes.starts_with(kLaserStart));
  EXPECT_TRUE(bytes.ends_with(kLaserEnd));
  EXPECT_EQ(Count(bytes, "\x1b*r1A"), 1u);
  EXPECT_EQ(Count(bytes, "\x1b*b0m"), 640u) << "a raster row for every screen column";
}

TEST(Print, APortThatFailsInTheMiddleGetsNothingMoreAndTheProgramGoesOn) {
  // The first run's dump as it should be; then the same dump on a port whose
  // file may not grow past 20480 bytes (the shell's limit of 40 blocks of
  // 512): the writes beyond it fail, and the rest of the dump is dropped.
  const std::string folder = DemoWithPrinter(2);
  ProgramRun whole = RunProgramIn(folder, kPrintChart, {"--lpt1=whole.prn"});
  ASSERT_EQ(whole.ExitCode, 0) << whole.Stderr;
  const std::string expected = ReadFile(folder + "/whole.prn");
  ASSERT_GT(expected.size(), 20480u);
  {
    std::ofstream keys(folder + "/limited.keys");
    keys << kToFirstChart + "<snap chart><F10><snap printed><Esc><snap list><Esc>e<Space><Space>";
  }
  const std::string command = "cd '" + folder + "' && trap '' XFSZ && ulimit -f 40 && '" +
                              STOCKWRIGHT_BINARY +
                              "' --headless --keys=limited.keys --today=2026-12-22 "
                              "--time=09:00:00 --lpt1=limited.prn 2>stderr.txt </dev/null";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.Folder = folder;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(folder + "/stderr.txt");
  EXPECT_TRUE(ReadFile(folder + "/limited.prn") == expected.substr(0, 20480));
  EXPECT_TRUE(MatchesGolden(run, "printed"));
  EXPECT_TRUE(MatchesGolden(run, "list"));
}

// A print spooler of this machine's own, started for one test in its own
// folder and port, with one raw queue whose backend appends each job to a file.
class Spooler {
 public:
  ~Spooler() {
    Stop();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // Starts the scheduler and adds the queue; false, with the reason, when it
  // cannot run here. Its folder is one of its own that every user can pass
  // through, as the scheduler runs its backends only from such a folder.
  bool Start(std::string& reason) {
    for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lp"})
      if (access(tool, X_OK) != 0) {
        reason = std::string(tool) + " is not installed (scripts/setup installs it)";
        return false;
      }
    char name[] = "/tmp/stockwright-spooler-XXXXXX";
    if (mkdtemp(name) == nullptr) {
      reason = "no folder for the spooler";
      return false;
    }
    const std::string folder = folder_ = name;
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log", "bin/backend", "out"})
      fs::create_directories(folder + "/" + sub);
    fs::permissions(folder + "/out", fs::perms::all);
    // Its helpers (it starts every backend through one) and filters are the installed ones.
    fs::create_directory_symlink("/usr/lib/cups/filter", folder + "/bin/filter");
    fs::create_directory_symlink("/usr/lib/cups/daemon", folder + "/bin/daemon");
    // The backend runs as the scheduler's own user because only its owner may run it.
    const std::string backend = folder + "/bin/backend/tofile";
    std::ofstream(backend)
        << "#!/bin/sh\n"
           "[ $# -eq 0 ] && { echo 'direct tofile \"Unknown\" \"File\"'; exit 0; }\n"
           "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi >>\"${DEVICE_URI#tofile:}\"\n";
    fs::permissions(backend, fs::perms::owner_all);
    port_ = FreePort();
    host_ = "127.0.0.1:" + std::to_string(port_);
    std::ofstream(folder + "/conf/cupsd.conf")
        << "Listen " << host_ << "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
        << "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
        << "</Policy>\n";
    std::ofstream(folder + "/conf/cups-files.conf")
        << "ServerRoot " << folder << "/conf\nServerBin " << folder << "/bin\nRequestRoot "
        << folder << "/spool\nCacheDir " << folder << "/cache\nStateDir " << folder
        << "/state\nTempDir " << folder << "/tmp\nErrorLog " << folder
        << "/log/error_log\nAccessLog " << folder << "/log/access_log\nPageLog " << folder
        << "/log/page_log\n";
    const std::string conf = folder + "/conf/cupsd.conf", files = folder + "/conf/cups-files.conf";
    char* argv[] = {const_cast<char*>("cupsd"),
                    const_cast<char*>("-f"),
                    const_cast<char*>("-c"),
                    const_cast<char*>(conf.c_str()),
                    const_cast<char*>("-s"),
                    const_cast<char*>(files.c_str()),
                    nullptr};
    if (posix_spawn(&pid_, "/usr/sbin/cupsd", nullptr, nullptr, argv, environ) != 0) {
      reason = "cupsd could not be started";
      pid_ = -1;
      return false;
    }
    for (int tries = 0; tries < 100; ++tries) {
      if (Shell("lpstat -h " + host_ + " -r >/dev/null 2>&1")) {
        if (Shell("lpadmin -h " + host_ + " -p " + kQueue + " -E -v tofile:" + Output() +
                  " >/dev/null 2>&1"))
          return true;
        break;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    reason = "the print scheduler does not run here: " + ReadFile(folder + "/log/error_log");
    return false;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::string Log() const { return ReadFile(folder_ + "/log/error_log"); }
  std::string Output() const { return folder_ + "/out/queue.prn"; }
  std::string PrintCommand() const { return "|lp -h " + host_ + " -d " + kQueue + " -o raw"; }

 private:
  static constexpr const char* kQueue = "CHARTS";

  static bool Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // A port nobody listens on now.
  static int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
  }

  std::string folder_, host_;
  int port_ = 0;
  pid_t pid_ = -1;
};

TEST(Print, F10ReachesARealPrintSpoolerThroughAnLptCommand) {
  const std::string folder = DemoWithPrinter(2);
  Spooler spooler;
  std::string reason;
  if (!spooler.Start(reason)) GTEST_SKIP() << reason;
  ProgramRun direct = RunProgramIn(folder, kPrintChart, {"--lpt1=direct.prn"});
  ASSERT_EQ(direct.ExitCode, 0) << direct.Stderr;
  const std::string expected = ReadFile(folder + "/direct.prn");
  ProgramRun run = RunProgramIn(folder, kPrintChart, {"--lpt1=" + spooler.PrintCommand()});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "chart"));
  // The heading names the command, whose spooler port differs from run to run.
  bool named = false;
  for (const std::string& line : run.Text("printed"))
    named = named || line.find(" Printed through the command " +
                               spooler.PrintCommand().substr(1)) != std::string::npos;
  EXPECT_TRUE(named);
  // The spooler prints in its own time.
  std::string printed;
  for (int tries = 0; tries < 200 && printed.size() < expected.size(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    printed = ReadFile(spooler.Output());
  }
  EXPECT_TRUE(printed.starts_with(kLaserStart)) << spooler.Log();
  EXPECT_EQ(printed.size(), expected.size());
  EXPECT_TRUE(printed == expected) << "the spooler's file holds the dump as the port file does";
}

// A print command that never reads its input: F10 comes back to the chart
// after the printer's time-out and the program goes on and ends as usual,
// leaving the command to itself. The time-out command is the bound on a
// program that would otherwise hang.
TEST(Print, APrintCommandThatNeverReadsTimesOutAndTheProgramGoesOn) {
  const std::string folder = DemoWithPrinter(3);
  {
    std::fstream profile(folder + "/SWCUSTOM.PRF", std::ios::in | std::ios::out | std::ios::binary);
    profile.seekp(470);
    profile.put(0);  // in colour: four planes, more than a pipe holds
    std::ofstream keys(folder + "/hang.keys");
    keys << kToFirstChart + "<snap chart><F10><snap printed><Esc><snap list><Esc>e<Space><Space>";
  }
  const std::string command = "cd '" + folder + "' && timeout 60 '" + STOCKWRIGHT_BINARY +
                              "' --headless --keys=hang.keys --today=2026-12-22 "
                              "--time=09:00:00 '--lpt1=|echo $$ >sleeper.pid; exec sleep 600' "
                              "2>stderr.txt </dev/null";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.Folder = folder;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "status " << status << " " << ReadFile(folder + "/stderr.txt");
  EXPECT_TRUE(MatchesGolden(run, "chart"));
  EXPECT_TRUE(MatchesGolden(run, "printed"));
  EXPECT_TRUE(MatchesGolden(run, "list"));
  const pid_t sleeper = std::atoi(ReadFile(folder + "/sleeper.pid").c_str());
  ASSERT_GT(sleeper, 0);
  EXPECT_EQ(kill(sleeper, 0), 0) << "the command was left to run";
  kill(sleeper, SIGKILL);
}

}  // namespace
