// The machine as a whole: which backend runs, the program's exit chain and
// the one way out of the program.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/options.h"

namespace platform {

using ExitProcedure = void (*)(int exitCode);

struct MachineState {
  PlatformOptions Options;
  std::unique_ptr<Backend> ActiveBackend;
  std::string StartDirectory;  // host path the program was started in
  ExitProcedure ExitChain[8] = {};
  int ExitChainLength = 0;
  bool Halting = false;
};

extern MachineState gMachine;

// Brings the machine up: video, clock, console and the chosen backend.
// Returns false with a message when the backend cannot start (for example an
// unreadable key script); the caller exits with code 2.
bool StartMachine(const PlatformOptions& options, std::string& message);

// Starts the machine for unit tests: headless, with the given key script
// text and virtual clock; snapshots go to snapDir.
void StartTestMachine(const std::string& keyScript, const PlatformOptions& options = {});

// Adds a procedure that runs when the program ends, before those added
// earlier (the head of the chain runs first).
void AddExitProcedure(ExitProcedure procedure);

// Ends the program: runs the exit chain, gives the terminal back, exits.
[[noreturn]] void Halt(int exitCode);

Backend& ActiveBackend();

}  // namespace platform
