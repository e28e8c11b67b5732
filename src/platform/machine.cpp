/*
 * Holds gMachine, the state shared by the whole platform, and takes it from start to exit. Both
 * ways of starting run ResetMachineState, then make a backend, then start the clock, so the
 * backend, options and exit chain of an earlier run do not carry over. Halt runs the exit chain
 * while the backend still stands, shuts the backend down and ends the process. The queries about
 * unsaved changes form a stack that the scopes push and pop.
 */
#include "platform/machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include "platform/console.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/headless/backend.h"
#include "platform/keyboard.h"
#include "platform/output_text.h"
#include "platform/printer_port.h"
#include "platform/terminal/backend.h"
#include "platform/video.h"

namespace platform {

MachineState gMachine;

bool ReadInputFile(const std::string& file, std::string_view what, std::string& content,
                   std::string& message) {
  std::stringstream text;
  if (file == "-") {
    text << std::cin.rdbuf();
  } else {
    // A folder opens like a file on Linux and reads as nothing at all.
    std::error_code error;
    // With an error_code a missing file does not throw here; it falls through to the open below,
    // which gives the reason.
    if (std::filesystem::is_directory(file, error)) {
      message = "stockwright: " + std::string(what) + " " + file + " is a folder, not a file";
      return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      message = "stockwright: cannot read " + std::string(what) + " " + file;
      return false;
    }
    text << in.rdbuf();
    // The input stream is asked, not the string stream: copying an empty file sets the fail bit of
    // text, yet an empty file counts as read and gives empty content.
    if (in.bad()) {
      message = "stockwright: cannot read " + std::string(what) + " " + file;
      return false;
    }
  }
  content = text.str();
  return true;
}

namespace {

std::string CurrentHostDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

bool ReadKeyScript(const std::string& file, std::string& script, std::string& message) {
  return ReadInputFile(file, "the key script", script, message);
}

// The snap folder, made with its parents when it is not there yet.
bool PrepareSnapFolder(const std::string& dir, std::string& message) {
  std::error_code error, ignored;
  std::filesystem::create_directories(dir, error);
  // The folder itself decides, so one that was there already is fine. This call has its own error
  // variable to keep the reason from create_directories for the message.
  if (std::filesystem::is_directory(dir, ignored)) return true;
  message = "stockwright: cannot create the snap folder " + dir +
            (error ? ": " + error.message() : std::string(": a file is in the way"));
  return false;
}

void ResetMachineState(const PlatformOptions& options) {
  gMachine.ActiveBackend.reset();
  gMachine.Options = options;
  gMachine.StartDirectory = CurrentHostDirectory();
  gMachine.ExitChainLength = 0;
  gMachine.Halting = false;
  ResetGraph();
  ResetVideo(options.DisplayAdapter == Adapter::Mono);
  ResetConsole();
  ResetKeyboard();
  ResetPrinterPorts();
}

}  // namespace

int StartMachine(const PlatformOptions& options, std::string& message) {
  ResetMachineState(options);
  if (options.Headless) {
    std::string script;
    // The script is read and parsed before the snap folder is made, so a refused script creates no
    // folder.
    if (!ReadKeyScript(options.KeysFile, script, message)) return kUnusableKeyScriptExitCode;
    std::string snapDir = options.SnapDir.empty() ? gMachine.StartDirectory : options.SnapDir;
    gMachine.ActiveBackend = MakeHeadlessBackend(script, snapDir, message);
    if (!gMachine.ActiveBackend) return kUnusableKeyScriptExitCode;
    if (!PrepareSnapFolder(snapDir, message)) {
      gMachine.ActiveBackend.reset();
      return kUnusableOutputExitCode;
    }
  } else {
    gMachine.ActiveBackend =
        MakeTerminalBackend(nullptr, nullptr, nullptr, message, !options.NoMouse);
    if (!gMachine.ActiveBackend) return kUnusableOutputExitCode;
  }
  StartClock(options);
  return 0;
}

// Takes the script text itself instead of a file name, and does not create the snap folder. A
// refused script aborts the test run, since there is no caller to hand the message to.
void StartTestMachine(const std::string& keyScript, const PlatformOptions& options) {
  PlatformOptions testOptions = options;
  testOptions.Headless = true;
  ResetMachineState(testOptions);
  std::string message;
  std::string snapDir = options.SnapDir.empty() ? gMachine.StartDirectory : options.SnapDir;
  gMachine.ActiveBackend = MakeHeadlessBackend(keyScript, snapDir, message);
  if (!gMachine.ActiveBackend) {
    std::fprintf(stderr, "test key script refused: %s\n", PrintableText(message).c_str());
    std::abort();
  }
  StartClock(testOptions);
}

void AddExitProcedure(ExitProcedure procedure) {
  if (gMachine.ExitChainLength < static_cast<int>(std::size(gMachine.ExitChain)))
    gMachine.ExitChain[gMachine.ExitChainLength++] = procedure;
}

void Halt(int exitCode) {
  if (gMachine.Halting) {
    // An exit procedure ended the program again: finish without the chain.
    if (gMachine.ActiveBackend) gMachine.ActiveBackend->Shutdown();
    std::exit(exitCode);
  }
  // Set before the first procedure runs, so that a Halt from inside one takes the short way out
  // above instead of starting the chain again.
  gMachine.Halting = true;
  while (gMachine.ExitChainLength > 0) {
    // The entry is taken off before its call, so a procedure added during the call lands in the
    // freed place and runs next.
    ExitProcedure procedure = gMachine.ExitChain[--gMachine.ExitChainLength];
    procedure(exitCode);
  }
  if (gMachine.ActiveBackend) gMachine.ActiveBackend->Shutdown();
  std::fflush(stdout);
  std::exit(exitCode);
}

// Needs a started machine: before that, or after a failed start, there is no backend to refer to.
Backend& ActiveBackend() { return *gMachine.ActiveBackend; }

UnsavedChangesScope::UnsavedChangesScope(UnsavedChangesQuery query) {
  gMachine.UnsavedChanges.push_back(std::move(query));
}

UnsavedChangesScope::~UnsavedChangesScope() {
  // Takes off the newest query, whichever scope this is, so scopes must end in the reverse order
  // of their start, as local variables do.
  if (!gMachine.UnsavedChanges.empty()) gMachine.UnsavedChanges.pop_back();
}

bool HasUnsavedChanges() {
  for (const UnsavedChangesQuery& query : gMachine.UnsavedChanges)
    if (query && query()) return true;
  return false;
}

}  // namespace platform
