/*
 * Gives each fuzz input a fresh simulated machine inside one temporary folder per process.
 * BeginFuzzInput empties that folder and restarts the program state, WriteFuzzFile then puts the
 * input in place, and EndFuzzInput looks for leaked file handles. A broken expectation ends the
 * process through FuzzCheck.
 */
#include "fuzz/fuzz_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/dos/files.h"
#include "platform/machine.h"
#include "shell/program_reset.h"
#include "values/calendar.h"

namespace {

namespace fs = std::filesystem;

// Every window waits for Esc: enough of them for any report a load gives.
constexpr int kEscapes = 64;

const std::string& FuzzFolder() {
  // Kept to the very end: the atexit handler below still needs it.
  static const std::string& folder = *new std::string([] {
    std::string pattern =
        (fs::temp_directory_path() / ("stockwright-fuzz-" + std::to_string(getpid()) + "-XXXXXX"))
            .string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("stockwright fuzz: cannot make a folder");
      std::abort();
    }
    // Registered while folder is still being initialised, so a plain static string would be
    // destroyed before this handler ran.
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(FuzzFolder(), ignored);
    });
    return pattern;
  }());
  return folder;
}

// Turns a program halt into an exception, so the fuzzing process can outlive it.
void ThrowAtHalt(int exitCode) { throw FuzzRunEnded{exitCode}; }

}  // namespace

void BeginFuzzInput(const std::string& keyScript) {
  const std::string& folder = FuzzFolder();
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry, ignored);
  fs::create_directories(fs::path(folder) / "SHARES" / "DATA", ignored);

  std::string script = keyScript;
  if (script.empty())
    for (int i = 0; i < kEscapes; ++i) script += "<Esc>";
  // The fixed date, 15 March 2024, keeps a result from depending on the day of the run.
  platform::PlatformOptions options;
  options.Root = folder;
  options.SnapDir = folder;
  options.HasToday = true;
  options.TodayYear = 2024;
  options.TodayMonth = 3;
  options.TodayDay = 15;
  platform::StartTestMachine(script, options);
  platform::gMachine.StartDirectory = folder;
  ResetProgramState();
  CalendarStartUp();
  platform::ResetDosState();
  platform::AddExitProcedure(ThrowAtHalt);
}

void EndFuzzInput() {
  FuzzCheck(platform::DosOpenHandleCount() == 0, "a file handle was left open");
  platform::ResetDosState();
}

// Call after BeginFuzzInput, which would delete a file written earlier.
void WriteFuzzFile(const std::string& dosName, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(platform::HostPath(dosName), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  FuzzCheck(out.good(), "the input could not be written to the fuzz folder");
}

// abort skips the atexit handler, so the folder stays on disk after a failure.
void FuzzCheck(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "stockwright fuzz: %s\n", what);
  std::abort();
}
