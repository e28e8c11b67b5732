/*
 * Turns the exit codes 200 to 209 into an error window. Installation registers the handler as an
 * exit procedure and then routes machine faults, while a failed bounds check enters through
 * platform::RunError. The handler takes the pending address from platform::gRunTimeError and puts
 * the finished text in gErrorWindow before the window is shown.
 */
#include "core/runtime_errors.h"

#include <cstdio>

#include "core/error_window.h"
#include "platform/faults.h"
#include "platform/machine.h"

namespace {

constexpr std::size_t kDetailLimit = 50;

// "XXXX:XXXX": the high and the low 16 bits, four hexadecimal digits each.
std::string AddressText(std::uint32_t address) {
  // Nine characters and the closing zero: 0x12345678 becomes "1234:5678".
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(address >> 16),
                static_cast<unsigned>(address & 0xFFFF));
  return text;
}

}  // namespace

std::string RunTimeErrorMessage(int code) {
  static const char* const kMessages[] = {
      "Division by zero",
      "Range check error",
      "Stack overflow error",
      "Heap overflow error",
      "Invalid pointer operation",
      "Floating point overflow",
      "Floating point underflow",
      "Invalid floating point operation",
      "Overlay manager not installed",
      "Overlay file read error",
  };
  // Keeps the index inside the table, which stands in code order: 201 gives index 1.
  if (code < rtDivisionByZero || code > rtOverlayReadError) return std::string();
  return kMessages[code - rtDivisionByZero];
}

void RunTimeErrorHandler(int exitCode) {
  if (gErrorWindow.ErrorWindowOff || exitCode < rtDivisionByZero || exitCode > rtOverlayReadError)
    return;
  std::string text = RunTimeErrorMessage(exitCode);
  if (platform::gRunTimeError.HaveAddress) {
    text += " at address " + AddressText(platform::gRunTimeError.Address);
    // "Range check error" comes to 17 + 12 + 9 = 38 characters and stays whole.
    if (text.size() > kDetailLimit) text.resize(kDetailLimit);
    // Taken: the run-time library reports nothing of its own.
    platform::gRunTimeError.HaveAddress = false;
  }
  const bool memory = exitCode == rtHeapOverflow;
  gErrorWindow.RunTimeErrorText = text;
  ShowErrorWindow(svFatalReturns, 0,
                  memory ? "Insufficient free memory" : "Problem with Program Logic",
                  memory ? ErrorAdvice::FreeMemory : ErrorAdvice::ReportToAuthor);
}

void InstallRunTimeErrorHandler() {
  platform::AddExitProcedure(RunTimeErrorHandler);
  platform::InstallFaultHandlers();
}

// Inlined, it would report its caller's return address instead of the place of the call.
[[gnu::noinline]] void RangeCheckError() {
  platform::RunError(rtRangeCheck, __builtin_return_address(0));
}
