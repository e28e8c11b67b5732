// The real program's start on a terminal and its refusals: run through a
// shell with files for its streams, or on a pseudo-terminal of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using namespace std::chrono_literals;

struct PtyPlan {
  std::optional<std::string> Term = "xterm-256color";  // none: TERM unset
  unsigned short Rows = 25, Columns = 80;
  bool InputFromNull = false;
  std::string OutputFile;  // standard output into this file instead
  std::string WaitFor;     // once this has reached the terminal, Type is typed
  std::string Type;
  // After typing: SIGTERM once this long has passed with the program running.
  std::chrono::milliseconds StopAfter{0};
};

struct PtyRun {
  int ExitCode = -1;  // -1 when it ended by a signal
  int Signal = 0;
  bool Typed = false;
  std::string Output;  // everything that reached the terminal
};

// Runs the program (today 22/12/2026) on a pseudo-terminal of its own in a
// fresh start folder. Gives up after 20 s.
PtyRun RunOnPty(const PtyPlan& plan) {
  const std::string folder = NewStartFolder();
  winsize size{};
  size.ws_row = plan.Rows;
  size.ws_col = plan.Columns;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    if (plan.Term)
      setenv("TERM", plan.Term->c_str(), 1);
    else
      unsetenv("TERM");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    if (plan.InputFromNull) dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    if (!plan.OutputFile.empty())
      dup2(open(plan.OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    execl(STOCKWRIGHT_BINARY, STOCKWRIGHT_BINARY, "--today=2026-12-22", "--time=09:00:00",
          static_cast<char*>(nullptr));
    _exit(121);
  }
  PtyRun run;
  if (child < 0) return run;
  const auto start = std::chrono::steady_clock::now();
  auto typedAt = start;
  bool stopped = false;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 20) > 0) {
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        run.Output.append(buffer, static_cast<std::size_t>(n));
      } else if (!(n < 0 && errno == EINTR)) {
        break;  // every copy of the terminal's other side is closed: the program ended
      }
    }
    if (!run.Typed && !plan.Type.empty() && run.Output.find(plan.WaitFor) != std::string::npos) {
      run.Typed = write(master, plan.Type.data(), plan.Type.size()) ==
                  static_cast<ssize_t>(plan.Type.size());
      typedAt = now;
    }
    if (run.Typed && plan.StopAfter.count() > 0 && !stopped && now - typedAt > plan.StopAfter) {
      kill(child, SIGTERM);
      stopped = true;
    }
    if (now - start > 20s) {
      kill(child, SIGKILL);
      break;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  return run;
}

bool DrewAnything(const std::string& output) { return output.find('\x1b') != std::string::npos; }

TEST(CommandLine, ShortHelpAndVersionPrintWhatTheLongOnesDo) {
  const std::string folder = NewStartFolder(false);
  ShellRun help = RunInShell(folder, "--help"), version = RunInShell(folder, "--version");
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_NE(help.Stdout.find("-h, --help"), std::string::npos) << help.Stdout;
  EXPECT_NE(help.Stdout.find("-V, --version"), std::string::npos) << help.Stdout;
  const std::pair<const char*, std::string> shortForms[] = {{"-h", help.Stdout},
                                                            {"-V", version.Stdout}};
  for (const auto& [option, wanted] : shortForms) {
    ShellRun run = RunInShell(folder, option);
    EXPECT_EQ(run.ExitCode, 0) << option;
    EXPECT_EQ(run.Stdout, wanted) << option;
    EXPECT_EQ(run.Stderr, "") << option;
  }
}

TEST(HeadlessStart, KeyScriptsAndSnapshotsThatCannotBeUsedEndWithTheirOwnCodes) {
  const std::string folder = NewStartFolder();
  std::filesystem::create_directory(folder + "/folder.keys");
  std::ofstream(folder + "/a-file") << "x";
  std::ofstream(folder + "/menu.keys") << "<Space><Space><snap menu>e<Space><Space>";
  std::ofstream(folder + "/ends.keys") << "<Space><Space>";
  struct Case {
    const char* Arguments;
    const char* Blocker;  // a folder made where a snapshot's file would go
    int ExitCode;
    const char* Message;
  } cases[] = {
      {"--keys=folder.keys", nullptr, 2, "the key script folder.keys is a folder"},
      {"--keys=missing.keys", nullptr, 2, "cannot read the key script missing.keys"},
      // A window title in the name is shown as escapes, never sent.
      {"\"--keys=$(printf 'bad\\033]0;T\\007.keys')\"", nullptr, 2,
       "cannot read the key script bad\\x1b]0;T\\x07.keys\n"},
      {"--keys=menu.keys --snap-dir=a-file/snaps", nullptr, 1, "cannot create the snap folder"},
      {"--keys=menu.keys --snap-dir=s1", "s1/menu.txt", 1, "cannot write the snapshot menu in s1"},
      // The end snapshot of a script that ran out: 1, not 99.
      {"--keys=ends.keys --snap-dir=s2", "s2/end.txt", 1, "cannot write the snapshot end in s2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    if (c.Blocker != nullptr) std::filesystem::create_directories(folder + "/" + c.Blocker);
    ShellRun run = RunInShell(folder, std::string("--headless --today=2026-12-22 ") + c.Arguments);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Stderr;
    EXPECT_EQ(run.Stderr.rfind(std::string("stockwright: ") + c.Message, 0), 0u) << run.Stderr;
    EXPECT_EQ(run.Stdout, "");
  }
}

TEST(TerminalStart, StreamsThatAreNoTerminalAreRefusedBeforeAnyScreen) {
  // Both redirected, as from a script.
  ShellRun both = RunInShell(NewStartFolder(), "");
  EXPECT_EQ(both.ExitCode, 1);
  EXPECT_EQ(both.Stdout, "");
  EXPECT_NE(both.Stderr.find("not a terminal"), std::string::npos) << both.Stderr;
  EXPECT_NE(both.Stderr.find("--headless"), std::string::npos) << both.Stderr;

  // One side on a terminal, the other not: nothing drawn on the terminal side.
  PtyPlan noInput;
  noInput.InputFromNull = true;
  PtyRun in = RunOnPty(noInput);
  EXPECT_EQ(in.ExitCode, 1) << in.Output;
  EXPECT_NE(in.Output.find("standard input is not a terminal"), std::string::npos) << in.Output;
  EXPECT_NE(in.Output.find("--headless"), std::string::npos) << in.Output;
  EXPECT_FALSE(DrewAnything(in.Output)) << in.Output;

  PtyPlan toFile;
  toFile.OutputFile = NewStartFolder(false) + "/out.txt";
  PtyRun out = RunOnPty(toFile);
  EXPECT_EQ(out.ExitCode, 1) << out.Output;
  EXPECT_NE(out.Output.find("standard output is not a terminal"), std::string::npos) << out.Output;
  EXPECT_EQ(ReadFile(toFile.OutputFile), "");
  EXPECT_FALSE(DrewAnything(out.Output)) << out.Output;
}

TEST(TerminalStart, UnusableTerminalTypeIsRefusedWithItsReason) {
  struct Case {
    std::optional<std::string> Term;
    const char* Message;
  } cases[] = {
      {"no-such-terminal", "the terminal type 'no-such-terminal' (TERM) is not known"},
      {"", "TERM is not set"},
      {std::nullopt, "TERM is not set"},
      {"dumb", "the terminal type 'dumb' (TERM) cannot place the cursor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Term.value_or("(unset)"));
    PtyPlan plan;
    plan.Term = c.Term;
    PtyRun run = RunOnPty(plan);
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find(std::string("stockwright: ") + c.Message), std::string::npos)
        << run.Output;
    EXPECT_FALSE(DrewAnything(run.Output)) << run.Output;
  }
}

TEST(TerminalStart, CtrlCEndsTheProgramFromTheTooSmallNoticeOnly) {
  // One row short, wide enough for the notice on one line.
  PtyPlan small;
  small.Rows = 24;
  small.Columns = 200;
  small.WaitFor = "or press q, Esc or Ctrl-C to end Stockwright without saving.";
  small.Type = "\x03";
  PtyRun left = RunOnPty(small);
  ASSERT_TRUE(left.Typed) << left.Output;
  EXPECT_EQ(left.ExitCode, 130) << left.Output;
  const std::string after = left.Output.substr(left.Output.find(small.WaitFor));
  EXPECT_NE(after.find("\x1b[?1049l"), std::string::npos) << after;  // full-screen mode left
  EXPECT_NE(after.find("stockwright: ended from the notice"), std::string::npos) << after;

  // At full size Ctrl-C is a key like any other: typed on the first Info
  // screen, it leaves the program running until it is stopped.
  PtyPlan full;
  full.WaitFor = "Technical analysis for private investors";
  full.Type = "\x03";
  full.StopAfter = 1000ms;
  PtyRun kept = RunOnPty(full);
  ASSERT_TRUE(kept.Typed) << kept.Output;
  EXPECT_EQ(kept.Signal, SIGTERM) << "exit code " << kept.ExitCode;
}

}  // namespace
