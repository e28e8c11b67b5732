// Program faults as run-time errors: the machine's fault signals, memory
// exhaustion and the program's own bounds checks end the program with a
// run-time error code (200 to 209) and the code address where it happened.
#pragma once

#include <cstdint>

namespace platform {

struct RunTimeErrorRecord {
  int Code = 0;               // the run-time error ending the program, 0 = none
  bool HaveAddress = false;   // an error address is recorded and not yet taken
  std::uint32_t Address = 0;  // where: ProgramAddress of the faulting code
};

extern RunTimeErrorRecord gRunTimeError;

// Ends the program with a run-time error raised at a code address: records
// both, then Halt (code) runs the exit chain. An address still recorded when
// the program has ended (nobody took it) is reported on standard error as
// "Runtime error <code> at XXXX:XXXX.", after the terminal has been given back.
[[noreturn]] void RunError(int code, const void* codeAddress);

// A code address as a report shows it: its offset in the program image or
// shared library it lies in, low 32 bits (the raw address when none is found).
std::uint32_t ProgramAddress(const void* codeAddress);

// The main thread's stack: Low is its limit, where an overflow faults.
struct StackBounds {
  std::uintptr_t Low = 0;
  std::uintptr_t High = 0;
};

// The run-time error a fault signal stands for, 0 when the signal is no fault
// of the program (sent by a process, or a signal that is no fault):
// SIGFPE integer or floating division by zero 200, subscript range 201,
// floating overflow 205, underflow 206, invalid or inexact 207; SIGSEGV near
// the stack limit 202, other SIGSEGV and SIGBUS 204.
int RunTimeErrorOfSignal(int signal, int siCode, std::uintptr_t faultAddress,
                         const StackBounds& stack);

// Routes the fault signals (on an alternate stack, so that a stack overflow
// can be reported too) and memory exhaustion (the new handler, 203) to
// RunError. Signals that are no fault go on to the action that was there
// before. Floating-point traps stay masked. Only the first call installs.
void InstallFaultHandlers();

}  // namespace platform
