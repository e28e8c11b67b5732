// How long a start with --quick takes to show the main menu on a terminal:
// the program built beside this benchmark, started over an 80 x 25
// pseudo-terminal in a demo installation, timed from the fork until the
// menu's last item is on the screen; then the keys that choose Exit (Left,
// Enter), and the run is waited for. The pseudo-terminal answers the
// device attributes query as a terminal that shows no images does, so the
// program asks what every terminal answers and draws symbols. Target:
// under 30 ms to the menu. STOCKWRIGHT_PROGRAM names another build of the
// program to start instead (to set two builds side by side).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

const char* Program() {
  const char* chosen = std::getenv("STOCKWRIGHT_PROGRAM");
  return chosen != nullptr && *chosen != '\0' ? chosen : STOCKWRIGHT_PROGRAM;
}

// Runs program in folder, its output put away; true when it ends with exit
// code 0.
bool RunIn(const std::string& folder, const char* program) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    int nowhere = open("/dev/null", O_WRONLY);
    if (chdir(folder.c_str()) != 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) _exit(127);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A temporary folder holding the demo installation; removed when it goes.
class DemoFolder {
 public:
  DemoFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "stockwright-start-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    made_ = RunIn(folder_, STOCKWRIGHT_MAKE_DEMO);
  }
  ~DemoFolder() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  bool Made() const { return made_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  bool made_ = false;
};

// What one start took, or why it failed.
struct Start {
  double ToMenu = 0;  // seconds from the fork to the menu on the screen
  std::string Failure;
};

constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
constexpr std::string_view kNoImagesReply = "\x1b[?62;22c";
// The menu bar's last two items as the terminal receives them: their first
// letters stand out in another colour.
constexpr std::string_view kMenuText = "pdate Prices";
constexpr std::string_view kLastItemText = "xit";
// Left wraps round from Analyze to Exit, in the keypad mode the program
// puts the terminal in; Enter chooses it.
constexpr std::string_view kExitKeys = "\x1bOD\r";
constexpr auto kGiveUp = std::chrono::seconds(10);

Start StartOnce(const std::string& folder) {
  Start start;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const Clock::time_point began = Clock::now();
  pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) {
    start.Failure = "forkpty failed";
    return start;
  }
  if (child == 0) {
    unsetenv("TMUX");
    unsetenv("STY");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    setenv("TERM", "xterm-256color", 1);
    if (chdir(folder.c_str()) != 0) _exit(127);
    const char* program = Program();
    execl(program, program, "--quick", static_cast<char*>(nullptr));
    _exit(127);
  }

  std::string output;
  std::size_t asked = 0;
  bool onMenu = false;
  for (;;) {
    if (Clock::now() - began > kGiveUp) {
      start.Failure = onMenu ? "the run did not end after Exit" : "the main menu did not show";
      kill(child, SIGKILL);
      break;
    }
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[65536];
    ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the program has ended and closed the terminal
    output.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t at = output.find(kDeviceAttributesQuery, asked); at != std::string::npos;
         at = output.find(kDeviceAttributesQuery, asked)) {
      asked = at + kDeviceAttributesQuery.size();
      if (write(terminal, kNoImagesReply.data(), kNoImagesReply.size()) < 0) break;
    }
    if (onMenu) continue;
    std::size_t menu = output.find(kMenuText);
    if (menu == std::string::npos || output.find(kLastItemText, menu) == std::string::npos)
      continue;
    onMenu = true;
    start.ToMenu = std::chrono::duration<double>(Clock::now() - began).count();
    if (write(terminal, kExitKeys.data(), kExitKeys.size()) < 0) break;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  close(terminal);
  if (start.Failure.empty() && !onMenu) start.Failure = "the run ended before the main menu";
  if (start.Failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    start.Failure = "the run did not end with exit code 0";
  return start;
}

void BM_QuickStartToTheMainMenu(benchmark::State& state) {
  DemoFolder demo;
  if (!demo.Made()) {
    state.SkipWithError("cannot make the demo installation");
    return;
  }
  for (auto _ : state) {
    Start start = StartOnce(demo.Folder());
    if (!start.Failure.empty()) {
      state.SkipWithError(start.Failure.c_str());
      break;
    }
    state.SetIterationTime(start.ToMenu);
  }
}
BENCHMARK(BM_QuickStartToTheMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
