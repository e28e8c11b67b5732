// Fault signals, memory exhaustion and bounds checks as run-time errors.
//
// A fault ends the program from inside its signal handler: RunError runs the
// exit chain (which shows the error window while the terminal still works)
// and Halt gives the terminal back. None of that is async-signal-safe; a
// program that has just faulted has no safer way to tell the user, and the
// handler runs on its own stack so that a stack overflow gets that far too.
#include "platform/faults.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>

#include "platform/machine.h"

namespace platform {

RunTimeErrorRecord gRunTimeError;

namespace {

constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS};
struct sigaction gPreviousActions[std::size(kFaultSignals)];
StackBounds gStack;
bool gInstalled = false;

// Room for the exit chain, the error window and the backend's drawing.
constexpr std::size_t kAltStackBytes = 1 << 20;
alignas(64) unsigned char gAltStack[kAltStackBytes];

// How far below the stack limit an overflowing frame may touch, and how far
// above it a fault still counts as the stack running out.
constexpr std::uintptr_t kBelowLimitReach = 1 << 20;
constexpr std::uintptr_t kAboveLimitReach = 64 << 10;

bool gReportRegistered = false;

void ReportUntakenRunTimeError() {
  if (!gRunTimeError.HaveAddress) return;
  std::fprintf(stderr, "Runtime error %d at %04X:%04X.\n", gRunTimeError.Code,
               static_cast<unsigned>(gRunTimeError.Address >> 16),
               static_cast<unsigned>(gRunTimeError.Address & 0xFFFF));
}

// The instruction that faulted: from the interrupted context where the
// machine's layout is known, else the signal's own address.
const void* FaultingCode(siginfo_t* info, void* context) {
#if defined(__x86_64__)
  if (context != nullptr)
    return reinterpret_cast<const void*>(
        static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (context != nullptr)
    return reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#endif
  return info != nullptr ? info->si_addr : nullptr;
}

// Hands a signal that is no fault to the action installed before ours.
void ChainToPrevious(int signal, siginfo_t* info, void* context) {
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    if (kFaultSignals[i] != signal) continue;
    const struct sigaction& previous = gPreviousActions[i];
    if (previous.sa_flags & SA_SIGINFO) {
      previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
      // Pending until this handler returns, then the default action ends the program.
      sigaction(signal, &previous, nullptr);
      raise(signal);
    } else if (previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    }
    return;
  }
}

void OnFaultSignal(int signal, siginfo_t* info, void* context) {
  int code = info == nullptr
                 ? 0
                 : RunTimeErrorOfSignal(signal, info->si_code,
                                        reinterpret_cast<std::uintptr_t>(info->si_addr), gStack);
  if (code == 0) {
    ChainToPrevious(signal, info, context);
    return;
  }
  RunError(code, FaultingCode(info, context));
}

void OnMemoryExhausted() { RunError(203, __builtin_return_address(0)); }

StackBounds MainStackBounds() {
  StackBounds bounds;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return bounds;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0) {
    bounds.Low = reinterpret_cast<std::uintptr_t>(low);
    bounds.High = bounds.Low + size;
  }
  pthread_attr_destroy(&attr);
  return bounds;
}

}  // namespace

void RunError(int code, const void* codeAddress) {
  gRunTimeError.Code = code;
  gRunTimeError.Address = ProgramAddress(codeAddress);
  gRunTimeError.HaveAddress = true;
  if (!gReportRegistered) {
    gReportRegistered = true;
    std::atexit(ReportUntakenRunTimeError);
  }
  Halt(code);
}

std::uint32_t ProgramAddress(const void* codeAddress) {
  auto address = reinterpret_cast<std::uintptr_t>(codeAddress);
  Dl_info info;
  if (dladdr(codeAddress, &info) != 0 && info.dli_fbase != nullptr)
    address -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  return static_cast<std::uint32_t>(address);
}

int RunTimeErrorOfSignal(int signal, int siCode, std::uintptr_t faultAddress,
                         const StackBounds& stack) {
  if (siCode <= 0) return 0;  // kill, raise, sigqueue: sent, not a fault
  switch (signal) {
    case SIGFPE:
      switch (siCode) {
        case FPE_FLTOVF:
          return 205;
        case FPE_FLTUND:
          return 206;
        case FPE_FLTINV:
        case FPE_FLTRES:
          return 207;
        case FPE_FLTSUB:
          return 201;
        default:  // FPE_INTDIV, FPE_FLTDIV, FPE_INTOVF
          return 200;
      }
    case SIGSEGV: {
      bool nearLimit = stack.Low != 0 && faultAddress + kBelowLimitReach >= stack.Low &&
                       faultAddress < stack.Low + kAboveLimitReach;
      return nearLimit ? 202 : 204;
    }
    case SIGBUS:
      return 204;
    default:
      return 0;
  }
}

void InstallFaultHandlers() {
  if (gInstalled) return;
  gInstalled = true;
  gStack = MainStackBounds();

  stack_t alternate{};
  alternate.ss_sp = gAltStack;
  alternate.ss_size = sizeof gAltStack;
  sigaltstack(&alternate, nullptr);

  struct sigaction action {};
  action.sa_sigaction = OnFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i)
    sigaction(kFaultSignals[i], &action, &gPreviousActions[i]);

  std::set_new_handler(OnMemoryExhausted);
  // Floating-point traps stay masked: the program guards its own divisions,
  // and the libraries it links (ncurses, chafa, the C library's number
  // conversions) count on arithmetic that gives infinities and NaNs instead
  // of trapping. The mapping above serves code that unmasks them.
}

}  // namespace platform
