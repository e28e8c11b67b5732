#include "platform/terminal_backend.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_graphics.h"
#include "platform/terminal_keys.h"
#include "platform/video.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kTypeAheadCapacity = 32;
constexpr int kEscapeDelayMs = 25;
// How long to wait for the next byte of an escape sequence already begun.
constexpr int kSequenceByteWaitMs = 10;
constexpr std::size_t kLongestSequence = 16;
// A blocking read that keeps failing means the keyboard input has gone.
constexpr int kReadFailuresBeforeGivingUp = 20;
constexpr auto kReadFailurePause = std::chrono::milliseconds(50);
// A program that draws while it polls for a key sees its graphics at most
// this often; waiting for a key or in a delay always shows them at once.
constexpr auto kPolledFrameInterval = std::chrono::milliseconds(200);
// How long a terminal that takes no more output is waited for.
constexpr int kWriteStallMs = 2000;

constexpr const char* kTooSmallNotice =
    "Stockwright needs a terminal of at least 80 x 25 characters; please enlarge this one.";

// ---------------------------------------------------------------------------
// Giving the terminal back from a signal handler: only async-signal-safe
// calls, on what was prepared when the backend started.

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

// The signals that end the program give the terminal back first. Signals the
// program was started with ignored stay ignored.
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

// A terminfo string capability without its padding marks ("$<5>").
std::string Capability(const char* name) {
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

// Prepares what the signal handler writes: the terminal's own strings for
// normal video, a visible cursor, the keypad's normal mode and leaving the
// full-screen mode.
void PrepareSignalRestore(int inFd, int outFd, const termios* saved) {
  // String terminator first: a signal in the middle of an image would
  // otherwise leave the terminal swallowing what follows.
  std::string sequence = "\x1b\\" + Capability("sgr0") + Capability("cnorm") + Capability("rmkx");
  std::string leave = Capability("rmcup");
  sequence += leave.empty() ? std::string("\r\n") : leave;
  gSignalRestore.InFd = inFd;
  gSignalRestore.OutFd = outFd;
  gSignalRestore.HaveTermios = saved != nullptr;
  if (saved != nullptr) gSignalRestore.Saved = *saved;
  gSignalRestore.Length = std::min(sequence.size(), sizeof gSignalRestore.Sequence);
  std::memcpy(gSignalRestore.Sequence, sequence.data(), gSignalRestore.Length);
}

// The screen is drawn in UTF-8. A locale without it (the bare "C" of many
// service environments) is replaced by C.UTF-8 for the character type only.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// ---------------------------------------------------------------------------

class TerminalBackend final : public Backend {
 public:
  ~TerminalBackend() override { Shutdown(); }

  bool Start(std::FILE* in, std::FILE* out, const char* termType, std::string& message);

  bool KeyWaiting() override;
  PcKey WaitKey() override;
  void Delay(unsigned ms) override;
  std::int64_t ElapsedMs() override;
  void Present() override;
  void Bell() override;
  void Shutdown() override;

 private:
  enum class ReadResult { Key, Ignored, Resized, Nothing };

  struct Style {
    bool Valid = false;
    bool Hidden = false;
    attr_t Attributes = A_NORMAL;
    int Pair = 0;
  };

  void Select() const { set_term(screen_); }
  void DetectPicture(const char* termType);
  bool LargeEnough() const { return LINES >= kTextRows && COLS >= kTextColumns; }

  void PresentNow(bool polling = false);
  void PresentGraphics(bool polling);
  void TakeBackFromGraphics();
  void WriteToTerminal(const std::string& bytes);
  void ShowTooSmallNotice();
  const Style& StyleOf(std::uint8_t attribute);
  int PairOf(int foreground, int background);
  void DrawCell(int row, int column, std::uint8_t character, std::uint8_t attribute);
  bool UpdateCursor();

  int RawRead(int timeoutMs, wint_t& ch);
  void PushBack(int kind, wint_t ch);
  ReadResult ReadOne(int timeoutMs, PcKey& key);
  ReadResult ReadAfterEscape(PcKey& key);
  ReadResult ReadEscapeSequence(char introducer, PcKey& key);
  void Keep(const PcKey& key);
  [[noreturn]] void InputLost();

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  bool ownTerminal_ = false;
  std::FILE* outFile_ = nullptr;
  int outFd_ = -1;
  Clock::time_point start_;

  // Reading.
  std::deque<PcKey> typeAhead_;
  struct Pushed {
    int Kind;
    wint_t Char;
  };
  std::vector<Pushed> pushedBack_;  // read again last one first
  std::vector<ModifiedKeyCode> modifiedKeys_;

  // Showing.
  TerminalColours colours_ = TerminalColours::None;
  int pairColours_ = 0;  // colours per side of the fixed pair table; 0 = pairs allocated as used
  wchar_t glyphs_[256] = {};
  Style styles_[256];
  std::uint8_t shown_[kTextBufferBytes] = {};
  bool shownValid_ = false;  // shown_ holds what the terminal shows
  bool shownBlink_ = true;
  std::uint8_t shownMode_ = 0;
  bool noticeShown_ = false;
  bool resized_ = false;
  int cursorVisibility_ = -1;  // what curs_set was last given
  int shownCursorColumn_ = -1, shownCursorRow_ = -1;

  // The graphics screen, drawn past ncurses straight onto the terminal.
  TerminalGraphics graphics_;
  TerminalPicture detectedPicture_;  // the form and colours; the size follows the terminal
  bool graphicsOnScreen_ = false;    // the terminal shows a frame, not ncurses' cells
  bool clearBeforeFrame_ = false;
  Clock::time_point lastFrame_{};
};

bool TerminalBackend::Start(std::FILE* in, std::FILE* out, const char* termType,
                            std::string& message) {
  ownTerminal_ = in == nullptr && out == nullptr;
  if (in == nullptr) in = stdin;
  if (out == nullptr) out = stdout;
  outFile_ = out;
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

  if (has_colors() && start_color() == OK) {
    colours_ = COLORS >= 16  ? TerminalColours::Sixteen
               : COLORS >= 8 ? TerminalColours::Eight
                             : TerminalColours::None;
    int side = colours_ == TerminalColours::Sixteen ? 16 : 8;
    if (colours_ != TerminalColours::None && COLOR_PAIRS > side * side) {
      pairColours_ = side;
      for (int fg = 0; fg < side; ++fg) {
        for (int bg = 0; bg < side; ++bg)
          init_pair(static_cast<short>(1 + fg * side + bg), static_cast<short>(fg),
                    static_cast<short>(bg));
      }
    }
  }

  for (int code = 0; code < 256; ++code) {
    wchar_t glyph = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    glyphs_[code] = glyph < 0x80 || wcwidth(glyph) == 1 ? glyph : L'?';
  }

  for (const ModifiedKeyName& name : kModifiedKeyNames) {
    std::string sequence = Capability(name.Name);
    if (sequence.empty()) continue;
    int code = key_defined(sequence.c_str());
    if (code > 0) modifiedKeys_.push_back({code, name.Scan});
  }

  DetectPicture(termType);

  if (ownTerminal_) {
    PrepareSignalRestore(fileno(in), fileno(out), haveSaved ? &saved : nullptr);
    gSignalRestoreArmed = 1;
  }
  start_ = Clock::now();
  active_ = true;
  return true;
}

// ---------------------------------------------------------------------------
// Showing the text buffer.

void TerminalBackend::Present() {
  if (!active_) return;
  Select();
  PresentNow();
}

void TerminalBackend::PresentNow(bool polling) {
  if (!LargeEnough()) {
    if (!noticeShown_ || resized_) ShowTooSmallNotice();
    resized_ = false;
    return;
  }
  if (gGraphicsScreen.Active) {
    PresentGraphics(polling);
    return;
  }
  TakeBackFromGraphics();
  bool lookChanged = gVideo.BlinkEnabled != shownBlink_ || gVideo.Mode != shownMode_;
  bool all = !shownValid_ || lookChanged || noticeShown_ || resized_;
  if (noticeShown_ || resized_) {
    // The terminal may have reflowed or lost what it showed: draw it afresh.
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  if (lookChanged) {
    for (Style& style : styles_) style.Valid = false;
  }
  noticeShown_ = false;
  resized_ = false;
  shownBlink_ = gVideo.BlinkEnabled;
  shownMode_ = gVideo.Mode;

  bool changed = all;
  for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
    std::uint8_t character = gVideo.Text[cell * 2], attribute = gVideo.Text[cell * 2 + 1];
    if (!all && shown_[cell * 2] == character && shown_[cell * 2 + 1] == attribute) continue;
    DrawCell(cell / kTextColumns, cell % kTextColumns, character, attribute);
    shown_[cell * 2] = character;
    shown_[cell * 2 + 1] = attribute;
    changed = true;
  }
  shownValid_ = true;
  if (UpdateCursor()) changed = true;
  if (changed) {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

// The frame is written past ncurses, which goes on believing the text cells
// are shown; nothing of ncurses is refreshed until text mode returns, and
// then every cell is drawn afresh.
void TerminalBackend::PresentGraphics(bool polling) {
  bool fresh = !graphicsOnScreen_ || noticeShown_ || resized_;
  if (polling && !fresh && Clock::now() - lastFrame_ < kPolledFrameInterval) return;
  if (fresh) {
    graphics_.Forget();
    clearBeforeFrame_ = true;
  }
  noticeShown_ = false;
  resized_ = false;

  TerminalPicture picture = detectedPicture_;
  picture.Columns = COLS;
  // An image down to the last line would scroll the terminal when the
  // cursor steps past it.
  picture.Rows = picture.Form == PictureForm::Symbols ? LINES : std::max(LINES - 1, 1);
  if (picture.Form != PictureForm::Symbols)
    TerminalCellPixels(outFd_, COLS, LINES, picture.CellWidth, picture.CellHeight);
  graphics_.SetPicture(picture);

  if (cursorVisibility_ != 0) {
    curs_set(0);
    cursorVisibility_ = 0;
    leaveok(stdscr, TRUE);
  }
  // A resize marks the window for a refresh that the next key read would do.
  untouchwin(stdscr);

  std::string frame;
  if (!graphics_.Frame(gGraphicsScreen, frame)) return;
  // Symbols cover every cell; an image leaves the last line and the text
  // that was there.
  if (clearBeforeFrame_ && picture.Form != PictureForm::Symbols)
    frame.insert(0, Capability("clear"));
  // The cursor goes back where ncurses believes it is: its next update moves
  // from there (and clears from there when text mode returns).
  int row = 0, column = 0;
  getyx(curscr, row, column);
  frame += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  WriteToTerminal(frame);
  graphicsOnScreen_ = true;
  clearBeforeFrame_ = false;
  lastFrame_ = Clock::now();
}

void TerminalBackend::TakeBackFromGraphics() {
  if (!graphicsOnScreen_) return;
  WriteToTerminal(graphics_.LeaveSequence());
  graphicsOnScreen_ = false;
  graphics_.Forget();
  clearok(curscr, TRUE);
  shownValid_ = false;
  shownCursorRow_ = shownCursorColumn_ = -1;
}

void TerminalBackend::WriteToTerminal(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fflush(outFile_);  // anything of ncurses' still buffered goes first
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(outFd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{outFd_, POLLOUT, 0};
      if (poll(&ready, 1, kWriteStallMs) <= 0) return;  // the terminal takes nothing more
    } else {
      return;  // the terminal has gone; reading notices and ends the program
    }
  }
}

// The form and colours the terminal can show, from the environment with
// TERM as ncurses was given it; symbols in no more colours than ncurses knows.
void TerminalBackend::DetectPicture(const char* termType) {
  std::vector<const char*> environment;
  std::string term = termType != nullptr ? std::string("TERM=") + termType : std::string();
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!term.empty() && std::strncmp(*entry, "TERM=", 5) == 0) continue;
    environment.push_back(*entry);
  }
  if (!term.empty()) environment.push_back(term.c_str());
  environment.push_back(nullptr);
  detectedPicture_ = DetectTerminalPicture(environment.data());
  if (COLORS < 256) detectedPicture_.Colours = PictureColours::Sixteen;
}

// Curses cursor levels: 0 invisible, 1 normal, 2 very visible (a block).
bool TerminalBackend::UpdateCursor() {
  bool changed = false;
  CursorShape shape = CurrentCursorShape();
  int visibility = shape == CursorShape::Hidden ? 0 : shape == CursorShape::Normal ? 1 : 2;
  if (visibility != cursorVisibility_) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursorVisibility_ = visibility;
    // A hidden cursor need not be put back after each update.
    leaveok(stdscr, visibility == 0 ? TRUE : FALSE);
    changed = true;
  }
  if (visibility != 0) {
    wmove(stdscr, gVideo.CursorRow, gVideo.CursorColumn);
    if (gVideo.CursorRow != shownCursorRow_ || gVideo.CursorColumn != shownCursorColumn_)
      changed = true;
    shownCursorRow_ = gVideo.CursorRow;
    shownCursorColumn_ = gVideo.CursorColumn;
  }
  return changed;
}

int TerminalBackend::PairOf(int foreground, int background) {
  if (pairColours_ > 0) return 1 + foreground * pairColours_ + background;
  int pair = alloc_pair(foreground, background);
  return pair < 0 ? 0 : pair;
}

const TerminalBackend::Style& TerminalBackend::StyleOf(std::uint8_t attribute) {
  Style& style = styles_[attribute];
  if (style.Valid) return style;
  CellLook look = LookOfAttribute(attribute, gVideo.BlinkEnabled, gVideo.Mode == 7, colours_);
  style.Attributes = A_NORMAL;
  if (look.Bold) style.Attributes |= A_BOLD;
  if (look.Blink) style.Attributes |= A_BLINK;
  if (look.Underline) style.Attributes |= A_UNDERLINE;
  if (look.Reverse) style.Attributes |= A_REVERSE;
  style.Hidden = look.Hidden;
  style.Pair = colours_ == TerminalColours::None ? 0 : PairOf(look.Foreground, look.Background);
  style.Valid = true;
  return style;
}

void TerminalBackend::DrawCell(int row, int column, std::uint8_t character,
                               std::uint8_t attribute) {
  const Style& style = StyleOf(attribute);
  wchar_t text[2] = {style.Hidden ? L' ' : glyphs_[character], L'\0'};
  cchar_t cell;
  int pair = style.Pair;
  setcchar(&cell, text, style.Attributes, 0, &pair);
  // The bottom right cell reports an error (the cursor cannot move past it)
  // but is written all the same.
  mvwadd_wch(stdscr, row, column, &cell);
}

void TerminalBackend::ShowTooSmallNotice() {
  TakeBackFromGraphics();
  werase(stdscr);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  std::string text = std::string(kTooSmallNotice) + " (now " + std::to_string(COLS) + " x " +
                     std::to_string(LINES) + ")";
  // Word-wrapped to the terminal's width.
  int width = std::max(COLS, 1), row = 0;
  std::size_t pos = 0;
  while (pos < text.size() && row < LINES) {
    std::size_t length = std::min<std::size_t>(width, text.size() - pos);
    if (pos + length < text.size()) {
      std::size_t space = text.rfind(' ', pos + length);
      if (space != std::string::npos && space > pos) length = space - pos;
    }
    mvwaddnstr(stdscr, row++, 0, text.c_str() + pos, static_cast<int>(length));
    pos += length;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  if (cursorVisibility_ != 0) {
    curs_set(0);
    cursorVisibility_ = 0;
  }
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  noticeShown_ = true;
  shownValid_ = false;
}

// ---------------------------------------------------------------------------
// Reading keys.

int TerminalBackend::RawRead(int timeoutMs, wint_t& ch) {
  if (!pushedBack_.empty()) {
    Pushed pushed = pushedBack_.back();
    pushedBack_.pop_back();
    ch = pushed.Char;
    return pushed.Kind;
  }
  wtimeout(stdscr, timeoutMs);
  return wget_wch(stdscr, &ch);
}

void TerminalBackend::PushBack(int kind, wint_t ch) {
  if (kind != ERR) pushedBack_.push_back({kind, ch});
}

TerminalBackend::ReadResult TerminalBackend::ReadOne(int timeoutMs, PcKey& key) {
  wint_t ch = 0;
  int kind = RawRead(timeoutMs, ch);
  if (kind == ERR) return ReadResult::Nothing;
  if (kind == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      resized_ = true;
      return ReadResult::Resized;
    }
    return DecodeCursesKey(static_cast<int>(ch), modifiedKeys_, key) ? ReadResult::Key
                                                                     : ReadResult::Ignored;
  }
  if (ch == 27) return ReadAfterEscape(key);
  return DecodeTypedCharacter(static_cast<char32_t>(ch), key) ? ReadResult::Key
                                                              : ReadResult::Ignored;
}

// ncurses has already waited the escape delay after Esc and kept what came
// with it. Esc alone is the Esc key; Esc at once followed by a letter is Alt
// with that letter; Esc [ or Esc O begins a sequence ncurses did not know.
TerminalBackend::ReadResult TerminalBackend::ReadAfterEscape(PcKey& key) {
  key = PcKey{27, 0};
  wint_t ch = 0;
  int kind = RawRead(0, ch);
  if (kind == OK) {
    if (ch == '[' || ch == 'O') return ReadEscapeSequence(static_cast<char>(ch), key);
    if (std::uint8_t scan = AltLetterScan(static_cast<char32_t>(ch)); scan != 0) {
      key = PcKey{0, scan};
      return ReadResult::Key;
    }
  }
  PushBack(kind, ch);
  return ReadResult::Key;
}

TerminalBackend::ReadResult TerminalBackend::ReadEscapeSequence(char introducer, PcKey& key) {
  std::string sequence(1, introducer);
  wint_t ch = 0;
  int kind = RawRead(kSequenceByteWaitMs, ch);
  if (introducer == 'O') {
    // Esc O with a final byte at once is a keypad or function key; Esc O
    // alone is Alt-O.
    if (kind == OK && ch >= 0x40 && ch <= 0x7E) {
      sequence += static_cast<char>(ch);
      return DecodeEscapeSequence(sequence, key) ? ReadResult::Key : ReadResult::Ignored;
    }
    PushBack(kind, ch);
    key = PcKey{0, AltLetterScan('O')};
    return ReadResult::Key;
  }
  if (kind != OK) {  // Esc and then [ typed by themselves
    PushBack(kind, ch);
    PushBack(OK, static_cast<wint_t>('['));
    return ReadResult::Key;
  }
  // Parameter and intermediate bytes (0x20-0x3F), then a final byte
  // (0x40-0x7E); a second [ at once is the Linux console's function keys.
  for (;;) {
    if (kind != OK || ch < 0x20 || ch > 0x7E) {  // broken off: drop what came
      PushBack(kind, ch);
      return ReadResult::Ignored;
    }
    sequence += static_cast<char>(ch);
    bool final = ch >= 0x40 && !(ch == '[' && sequence.size() == 2);
    if (final) break;
    if (sequence.size() > kLongestSequence) return ReadResult::Ignored;
    kind = RawRead(kSequenceByteWaitMs, ch);
  }
  return DecodeEscapeSequence(sequence, key) ? ReadResult::Key : ReadResult::Ignored;
}

// Keys typed while the terminal is too small to show the screen are dropped:
// the user cannot see what they would act on.
void TerminalBackend::Keep(const PcKey& key) {
  if (LargeEnough() && typeAhead_.size() < kTypeAheadCapacity) typeAhead_.push_back(key);
}

bool TerminalBackend::KeyWaiting() {
  if (!active_) return false;
  Select();
  PresentNow(true);
  while (typeAhead_.empty()) {
    PcKey key;
    ReadResult result = ReadOne(0, key);
    if (result == ReadResult::Nothing) break;
    if (result == ReadResult::Resized) PresentNow(true);
    if (result == ReadResult::Key) Keep(key);
  }
  return !typeAhead_.empty();
}

PcKey TerminalBackend::WaitKey() {
  if (!active_) return PcKey{27, 0};
  Select();
  int failures = 0;
  for (;;) {
    PresentNow();
    if (!typeAhead_.empty() && LargeEnough()) {
      PcKey key = typeAhead_.front();
      typeAhead_.pop_front();
      return key;
    }
    PcKey key;
    switch (ReadOne(-1, key)) {
      case ReadResult::Key:
        failures = 0;
        if (LargeEnough()) return key;
        break;
      case ReadResult::Resized:
      case ReadResult::Ignored:
        failures = 0;
        break;
      case ReadResult::Nothing:
        // A blocking read came back empty: interrupted, or the input has gone.
        if (++failures >= kReadFailuresBeforeGivingUp) InputLost();
        std::this_thread::sleep_for(kReadFailurePause);
        break;
    }
  }
}

void TerminalBackend::InputLost() {
  Shutdown();
  std::fprintf(stderr, "stockwright: the terminal's keyboard input has gone\n");
  Halt(1);
}

void TerminalBackend::Delay(unsigned ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  if (!active_) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  Select();
  PresentNow();
  // Reading while waiting keeps the keys and answers a resize at once.
  for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
    if (typeAhead_.size() >= kTypeAheadCapacity) {  // the rest wait in the terminal's queue
      std::this_thread::sleep_until(deadline);
      break;
    }
    auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    PcKey key;
    ReadResult result = ReadOne(static_cast<int>(remaining), key);
    if (result == ReadResult::Key) Keep(key);
    if (result == ReadResult::Resized) PresentNow();
    if (result == ReadResult::Nothing) {
      // Back before its time: interrupted, or no input to wait on.
      std::this_thread::sleep_until(deadline);
      break;
    }
  }
}

std::int64_t TerminalBackend::ElapsedMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

void TerminalBackend::Bell() {
  if (!active_) return;
  Select();
  beep();
}

void TerminalBackend::Shutdown() {
  if (!active_) return;
  active_ = false;
  if (ownTerminal_) gSignalRestoreArmed = 0;
  Select();
  if (graphicsOnScreen_) {
    WriteToTerminal(graphics_.LeaveSequence());
    graphicsOnScreen_ = false;
  }
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
}

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(std::FILE* in, std::FILE* out, const char* termType,
                                             std::string& message) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Start(in, out, termType, message)) return nullptr;
  return backend;
}

}  // namespace platform
