// The machine as a whole: which backend runs, the program's exit chain and
// the one way out of the program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/options.h"

namespace platform {

using ExitProcedure = void (*)(int exitCode);

// Whether a screen in use holds changes not yet saved (typed prices): asked
// by the ways out of the program that pass by the screens, such as the
// terminal's too-small notice.
using UnsavedChangesQuery = std::function<bool()>;

struct MachineState {
  PlatformOptions Options;
  std::unique_ptr<Backend> ActiveBackend;
  std::string StartDirectory;  // host path the program was started in
  ExitProcedure ExitChain[8] = {};
  int ExitChainLength = 0;
  bool Halting = false;
  std::vector<UnsavedChangesQuery> UnsavedChanges;  // the open scopes, oldest first
};

extern MachineState gMachine;

// Exit codes of a machine that could not start: the key script cannot be
// used (like a bad option), or the terminal or the snap folder cannot.
inline constexpr int kUnusableKeyScriptExitCode = 2;
inline constexpr int kUnusableOutputExitCode = 1;

// Brings the machine up: video, clock, console and the chosen backend, and
// the snap folder (created when missing). Returns 0 when it runs; otherwise
// the exit code to end with, and a one-line reason in message.
int StartMachine(const PlatformOptions& options, std::string& message);

// Starts the machine for unit tests: headless, with the given key script
// text and virtual clock; snapshots go to snapDir.
void StartTestMachine(const std::string& keyScript, const PlatformOptions& options = {});

// The whole of a host file (relative to the start directory), or of
// standard input for "-". False with a one-line reason in message, naming
// the file as what ("the key script") and file, when it cannot be read.
bool ReadInputFile(const std::string& file, std::string_view what, std::string& content,
                   std::string& message);

// Adds a procedure that runs when the program ends, before those added
// earlier (the head of the chain runs first).
void AddExitProcedure(ExitProcedure procedure);

// Ends the program: runs the exit chain, gives the terminal back, exits.
[[noreturn]] void Halt(int exitCode);

Backend& ActiveBackend();

// While it lives, its query tells HasUnsavedChanges about the screen that
// opened it; scopes nest (a screen opened from another).
class UnsavedChangesScope {
 public:
  explicit UnsavedChangesScope(UnsavedChangesQuery query);
  ~UnsavedChangesScope();
  UnsavedChangesScope(const UnsavedChangesScope&) = delete;
  UnsavedChangesScope& operator=(const UnsavedChangesScope&) = delete;
};

// True when a query of an open scope says so.
bool HasUnsavedChanges();

}  // namespace platform
