// The terminal backend's start (taking over the terminal), its time and its
// bell; the other services are in the files of this folder that
// internal.h lists.
#include "platform/terminal/backend.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/internal.h"

// After curses.h: the low-level terminfo calls (setupterm, cur_term).
#include <term.h>

namespace platform {
namespace {

constexpr int kEscapeDelayMs = 25;

// The screen is drawn in UTF-8. A locale without it (the bare "C" of many
// service environments) is replaced by C.UTF-8 for the character type only.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The process's own standard input and output must both be the terminal:
// a file or a pipe on either side would get screen codes or give no keys.
bool StandardStreamsAreATerminal(std::string& message) {
  const char* which = !isatty(STDIN_FILENO) ? "input" : !isatty(STDOUT_FILENO) ? "output" : nullptr;
  if (which == nullptr) return true;
  message = std::string("stockwright: standard ") + which +
            " is not a terminal; run it in a terminal, or use --headless --keys=FILE to "
            "drive it from a key script";
  return false;
}

// The terminal type must be one this system describes, and able to place
// the cursor anywhere. Read once on its own so that a refusal leaves nothing
// behind (a failed newterm keeps what it allocated).
bool TerminalTypeIsUsable(const char* termType, int outFd, std::string& message) {
  const char* name = termType != nullptr ? termType : std::getenv("TERM");
  if (name == nullptr || *name == '\0') {
    message =
        "stockwright: TERM is not set, so the terminal's type is unknown; set it (for "
        "example TERM=xterm-256color)";
    return false;
  }
  int found = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(name, outFd, &found) != OK) {
    if (found == -1)
      message = std::string(
                    "stockwright: no terminal descriptions (terminfo) were found to look "
                    "up TERM=") +
                name;
    else
      message = std::string("stockwright: the terminal type '") + name +
                "' (TERM) is not known on this system; set TERM to a type it knows (for example "
                "xterm-256color) or install its description";
    return false;
  }
  bool placesCursor = !TerminfoString("cup").empty();
  del_curterm(set_curterm(previous));
  if (!placesCursor) {
    message = std::string("stockwright: the terminal type '") + name +
              "' (TERM) cannot place the cursor; Stockwright needs a full-screen terminal";
    return false;
  }
  return true;
}

}  // namespace

std::string TerminfoString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool TerminalBackend::Start(std::FILE* in, std::FILE* out, const char* termType, bool mouse,
                            std::string& message) {
  ownTerminal_ = in == nullptr && out == nullptr;
  if (in == nullptr) in = stdin;
  if (out == nullptr) out = stdout;
  outFile_ = out;
  inFd_ = fileno(in);
  outFd_ = fileno(out);
  // Refused before anything reaches the terminal.
  if (ownTerminal_ && !StandardStreamsAreATerminal(message)) return false;
  if (!TerminalTypeIsUsable(termType, outFd_, message)) return false;
  UseUtf8Characters();

  termios saved{};
  bool haveSaved = false;
  if (ownTerminal_) {
    haveSaved = isatty(fileno(in)) && tcgetattr(fileno(in), &saved) == 0;
    // Before newterm, so that ncurses leaves these signals to us.
    InstallTerminalSignalHandlers();
  }

  screen_ = newterm(termType, out, in);
  if (screen_ == nullptr) {
    const char* name = termType != nullptr ? termType : std::getenv("TERM");
    message = name == nullptr || *name == '\0'
                  ? "stockwright: TERM is not set; cannot use the terminal"
                  : std::string("stockwright: cannot use the terminal type ") + name;
    return false;
  }
  Select();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Where the terminal's description names the start of a mouse report
  // (xterm's "\E[<"), ncurses would take those bytes for a key of its own and
  // hand the rest of the report on as typed characters: the reports are
  // decoded here instead, whole.
  keyok(KEY_MOUSE, FALSE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);

  SetUpCells();
  LearnModifiedKeys();
  const std::string cursorStyle = TerminfoString("Ss");
  ownCursor_ = TerminfoString("Se");
  if (!cursorStyle.empty() && !ownCursor_.empty()) {
    underlineCursor_ = tiparm(cursorStyle.c_str(), 4);
    blockCursor_ = tiparm(cursorStyle.c_str(), 2);
  }
  DetectPicture(termType);
  if (mouse) {
    WriteToTerminal(std::string(kMouseOn));
    mouse_ = true;
  }

  if (ownTerminal_) ArmSignalRestore(fileno(in), fileno(out), haveSaved ? &saved : nullptr);
  start_ = Clock::now();
  active_ = true;
  return true;
}

std::int64_t TerminalBackend::ElapsedMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

void TerminalBackend::Bell() {
  if (!active_) return;
  Select();
  beep();
}

std::unique_ptr<Backend> MakeTerminalBackend(std::FILE* in, std::FILE* out, const char* termType,
                                             std::string& message, bool mouse) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Start(in, out, termType, mouse, message)) return nullptr;
  return backend;
}

}  // namespace platform
