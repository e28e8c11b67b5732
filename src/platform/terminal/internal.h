// What the terminal backend's source files share: the backend itself, whose
// services live one to a file (backend.cpp start, time and bell; screen.cpp
// the text cells; input.cpp the keys; graphics_handoff.cpp the graphics
// frames; restore.cpp giving the terminal back), and the terminfo strings
// more than one reads.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/graphics.h"
#include "platform/terminal/graphics_probe.h"
#include "platform/terminal/keys.h"
#include "platform/video.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform {

// A terminfo string capability without its padding marks ("$<5>"); empty
// when the terminal has none.
std::string TerminfoString(const char* name);

// The signals that end the program give the terminal back first. Signals the
// program was started with ignored stay ignored.
void InstallTerminalSignalHandlers();
// From now on an ending signal restores the terminal on inFd/outFd: the modes
// in saved (none when null) and the terminal's own strings for leaving the
// full-screen mode, read now.
// Mouse reporting: button presses and the wheel, in the SGR form.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

void ArmSignalRestore(int inFd, int outFd, const termios* saved);
void DisarmSignalRestore();

class TerminalBackend final : public Backend {
 public:
  ~TerminalBackend() override { Shutdown(); }

  bool Start(std::FILE* in, std::FILE* out, const char* termType, bool mouse, std::string& message);

  bool KeyWaiting() override;
  PcKey WaitKey() override;
  void Delay(unsigned ms) override;
  std::int64_t ElapsedMs() override;
  void Present() override;
  void Bell() override;
  void Shutdown() override;

 private:
  using Clock = std::chrono::steady_clock;
  enum class ReadResult { Key, Ignored, Resized, Nothing };

  struct Style {
    bool Valid = false;
    bool Hidden = false;
    attr_t Attributes = A_NORMAL;
    int Pair = 0;
  };

  void Select() const { set_term(screen_); }
  bool LargeEnough() const { return LINES >= kTextRows && COLS >= kTextColumns; }

  // Screen output (screen.cpp).
  void SetUpCells();
  void PresentNow(bool polling = false);
  void ShowTooSmallNotice();
  const Style& StyleOf(std::uint8_t attribute);
  int PairOf(int foreground, int background);
  void DrawCell(int row, int column, std::uint8_t character, std::uint8_t attribute);
  bool UpdateCursor();
  void DrawMargins();

  // The graphics hand-off (graphics_handoff.cpp).
  void DetectPicture(const char* termType);
  void ChoosePicture();
  void AskTerminal(std::string_view queries);
  void PresentGraphics(bool polling);
  void TakeBackFromGraphics();
  void WriteToTerminal(const std::string& bytes);

  // Key input (input.cpp).
  void LearnModifiedKeys();
  int RawRead(int timeoutMs, wint_t& ch);
  void PushBack(int kind, wint_t ch);
  ReadResult ReadOne(int timeoutMs, PcKey& key);
  ReadResult ReadAfterEscape(PcKey& key);
  ReadResult ReadEscapeSequence(char introducer, PcKey& key);
  ReadResult ReadApplicationString();
  void AwaitReply(int answersBefore, int timeoutMs);
  void Keep(const PcKey& key);
  [[noreturn]] void LeaveFromTooSmallNotice(bool changesLost);
  [[noreturn]] void InputLost();

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  bool ownTerminal_ = false;
  bool mouse_ = false;  // the terminal reports the mouse (turned off again at Shutdown)
  std::FILE* outFile_ = nullptr;
  int inFd_ = -1, outFd_ = -1;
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
  bool endAsked_ = false;  // the notice asks for Y to end with unsaved changes
  bool resized_ = false;
  int top_ = 0, left_ = 0;     // where the text screen's first cell stands
  int cursorVisibility_ = -1;  // what curs_set was last given
  // The PC's cursor shapes, where the terminal can set its cursor's style
  // and set it back: an underline for the normal cursor, a block; empty when
  // it cannot. The style shown: 0 the terminal's own, else the curses level.
  std::string underlineCursor_, blockCursor_, ownCursor_;
  int shownCursorStyle_ = 0;
  int shownCursorColumn_ = -1, shownCursorRow_ = -1;

  // The graphics screen, drawn past ncurses straight onto the terminal.
  TerminalGraphics graphics_;
  TerminalPicture detectedPicture_;  // the form and colours; the size follows the terminal
  GraphicsChoice graphicsChoice_ = GraphicsChoice::Auto;
  TerminalPicture hintedPicture_;  // what the environment tells
  bool multiplexed_ = false;
  bool mayAsk_ = false;            // the terminal is asked what it shows
  TerminalReplies replies_;        // what it answered, also late
  bool graphicsOnScreen_ = false;  // the terminal shows a frame, not ncurses' cells
  bool clearBeforeFrame_ = false;
  Clock::time_point lastFrame_{};
};

}  // namespace platform
