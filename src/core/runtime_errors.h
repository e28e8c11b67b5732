// The run-time error handler: program faults end in the error window with
// their run-time error code.
#pragma once

#include <cstdint>
#include <string>

enum RunTimeError : int {
  rtDivisionByZero = 200,
  rtRangeCheck = 201,
  rtStackOverflow = 202,
  rtHeapOverflow = 203,
  rtInvalidPointer = 204,
  rtFloatOverflow = 205,
  rtFloatUnderflow = 206,
  rtInvalidFloat = 207,
  rtNoOverlayManager = 208,
  rtOverlayReadError = 209,
};

// Installs the handler at the head of the exit chain and routes this
// machine's faults to it.
void InstallRunTimeErrorHandler();

// The exit procedure: for exit codes 200 to 209, once the error window is
// allowed, shows the run-time error (with its address, which it takes from
// the run-time library) in the window with severity 5. The program then
// ends with that code.
void RunTimeErrorHandler(int exitCode);

// The description of a run-time error code ("Range check error").
std::string RunTimeErrorMessage(int code);

// Ends the program with a range check error found by the program's own
// bounds checks, at the address of the call.
[[noreturn]] void RangeCheckError();
