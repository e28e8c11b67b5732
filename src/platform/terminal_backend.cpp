// The terminal backend's start (taking over the terminal), its time and its
// bell; the other services are in the terminal_*.cpp files that
// terminal_internal.h lists.
#include "platform/terminal_backend.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_internal.h"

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

bool TerminalBackend::Start(std::FILE* in, std::FILE* out, const char* termType,
                            std::string& message) {
  ownTerminal_ = in == nullptr && out == nullptr;
  if (in == nullptr) in = stdin;
  if (out == nullptr) out = stdout;
  outFile_ = out;
  inFd_ = fileno(in);
  outFd_ = fileno(out);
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
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);

  SetUpCells();
  LearnModifiedKeys();
  DetectPicture(termType);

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
                                             std::string& message) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Start(in, out, termType, message)) return nullptr;
  return backend;
}

}  // namespace platform
