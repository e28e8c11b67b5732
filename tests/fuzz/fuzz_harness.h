// A fuzz target's machine: a headless machine whose start directory and
// --root are one folder of the target's own, the program's state reset for
// every input, and the ends of a run (a fatal window, a key script used up)
// turned into an exception the target catches, so that no input ends the
// fuzzer as long as the program only ends the way it should.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Thrown by the program's end (Halt) while an input runs.
struct FuzzRunEnded {
  int ExitCode = 0;
};

// Starts one input: the folder emptied (the data directory \SHARES\DATA\ made
// again), the machine started on the key script and every subsystem reset.
// The default script answers every window with Esc.
void BeginFuzzInput(const std::string& keyScript = std::string());
// Ends it: a handle left open is a failure.
void EndFuzzInput();

// The input as a file: name is a DOS name under the root (\SHARES\DATA\X).
void WriteFuzzFile(const std::string& dosName, const std::uint8_t* data, std::size_t size);

// A property the target checks; aborts (which the fuzzer reports as a crash)
// when it does not hold.
void FuzzCheck(bool condition, const char* what);

// The data directory's path, in DOS form, as the default profile names it.
constexpr const char* kFuzzDataDirectory = "\\SHARES\\DATA\\";
