// Giving the terminal back as it was: at the normal end and on a fatal error
// (Shutdown, which Halt calls), and from the handler of a signal that ends
// the program, with only async-signal-safe calls on what was prepared when
// the backend started.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/terminal/internal.h"

namespace platform {
namespace {

struct SignalRestore {
  int OutFd = -1;
  int InFd = -1;
  bool HaveTermios = false;
  termios Saved{};
  char Sequence[256] = {};
  std::size_t Length = 0;
};

SignalRestore gSignalRestore;
volatile sig_atomic_t gSignalRestoreArmed = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGBUS, SIGFPE,  SIGILL, SIGABRT};
struct sigaction gPreviousActions[std::size(kEndingSignals)];

void RestoreTerminalFromSignal(int signal, siginfo_t* info, void*) {
  if (gSignalRestoreArmed) {
    gSignalRestoreArmed = 0;
    if (write(gSignalRestore.OutFd, gSignalRestore.Sequence, gSignalRestore.Length) < 0) {
      // Nothing more can be done for the screen; the modes below still matter.
    }
    if (gSignalRestore.HaveTermios) tcsetattr(gSignalRestore.InFd, TCSANOW, &gSignalRestore.Saved);
  }
  // Hand the signal to what was there before (the default action, or a
  // sanitizer's report). A fault raised by the processor happens again when
  // this handler returns; a signal sent by someone is raised again.
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal) sigaction(signal, &gPreviousActions[i], nullptr);
  }
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

}  // namespace

void InstallTerminalSignalHandlers() {
  struct sigaction action {};
  action.sa_sigaction = RestoreTerminalFromSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &gPreviousActions[i]);
    if (!(gPreviousActions[i].sa_flags & SA_SIGINFO) && gPreviousActions[i].sa_handler == SIG_IGN)
      continue;
    sigaction(kEndingSignals[i], &action, nullptr);
  }
}

// What the handler writes: the terminal's own strings for normal video, a
// visible cursor in its own style, the keypad's normal mode and leaving the
// full-screen mode.
void ArmSignalRestore(int inFd, int outFd, const termios* saved) {
  // String terminator first: a signal in the middle of an image would
  // otherwise leave the terminal swallowing what follows.
  std::string sequence = "\x1b\\" + std::string(kMouseOff) + TerminfoString("sgr0") +
                         TerminfoString("cnorm") + TerminfoString("Se") + TerminfoString("rmkx");
  std::string leave = TerminfoString("rmcup");
  sequence += leave.empty() ? std::string("\r\n") : leave;
  gSignalRestore.InFd = inFd;
  gSignalRestore.OutFd = outFd;
  gSignalRestore.HaveTermios = saved != nullptr;
  if (saved != nullptr) gSignalRestore.Saved = *saved;
  gSignalRestore.Length = std::min(sequence.size(), sizeof gSignalRestore.Sequence);
  std::memcpy(gSignalRestore.Sequence, sequence.data(), gSignalRestore.Length);
  gSignalRestoreArmed = 1;
}

void DisarmSignalRestore() { gSignalRestoreArmed = 0; }

void TerminalBackend::Shutdown() {
  if (!active_) return;
  active_ = false;
  if (ownTerminal_) DisarmSignalRestore();
  Select();
  if (graphicsOnScreen_) {
    WriteToTerminal(graphics_.LeaveSequence());
    graphicsOnScreen_ = false;
  }
  if (mouse_) {
    WriteToTerminal(std::string(kMouseOff));
    mouse_ = false;
  }
  if (shownCursorStyle_ != 0) {
    WriteToTerminal(ownCursor_);
    shownCursorStyle_ = 0;
  }
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
}

}  // namespace platform
