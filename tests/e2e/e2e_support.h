// Runs the real program headless on a key script in a fresh start folder and
// reads back its snapshots; golden_snapshots.h compares them with goldens.
#pragma once

#include <string>
#include <vector>

#include "support/golden_compare.h"

struct ProgramRun {
  int ExitCode = -1;
  std::string Folder;  // the start folder, also the snap folder
  std::string Stderr;

  bool HasSnap(const std::string& name) const;
  // Lines of NAME.txt: 25 screen rows and the cursor line, or a graphics
  // screen's text log.
  std::vector<std::string> Text(const std::string& name) const;
};

// The file in a data directory that a run holds while it works there; it
// stays when the run ends and holds no data.
inline constexpr const char* kDataDirectoryLockFile = ".stockwright.lock";

// A fresh start folder; with a cache, its data directory (SHARES/DATA)
// holds an empty weeks cache for the week of 22/12/2026, as after the first
// start of a new installation.
std::string NewStartFolder(bool withEmptyCache = true);

// A fresh start folder holding the demo installation of 22/12/2026, as
// `make run` makes it in an empty demo/ (tools/make_demo).
std::string DemoStartFolder();

// The demo installation with the profile's printer set to kind (2: a
// LaserJet) on LPT1, black only.
std::string DemoWithPrinter(int kind);

// The whole of a file.
std::string ReadFile(const std::string& path);
// A file that holds the text and nothing else.
void WriteText(const std::string& path, const std::string& text);

// A run of the program from the shell, not headless, and what it printed.
struct ShellRun {
  int ExitCode = -1;
  std::string Stdout, Stderr;
};

// Runs the program with arguments (shell words) in folder, standard input
// from /dev/null and the output streams into stdout.txt and stderr.txt there;
// standard output may go to another file of the folder or to a device such
// as /dev/full (Stdout is then left empty).
ShellRun RunInShell(const std::string& folder, const std::string& arguments,
                    const std::string& stdoutFile = "stdout.txt");

// Runs stockwright --headless (today 22/12/2026 at 09:00:00) with the script and extra
// arguments in a fresh start folder with an empty cache, or in a given one.
ProgramRun RunProgram(const std::string& script, const std::vector<std::string>& args = {});
ProgramRun RunProgramIn(const std::string& folder, const std::string& script,
                        const std::vector<std::string>& args = {});
