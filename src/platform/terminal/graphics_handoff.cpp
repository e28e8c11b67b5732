// The terminal backend's graphics hand-off: while the graphics screen is
// active its frames go straight onto the terminal past ncurses, and ncurses
// gets the terminal back when text mode returns.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/terminal/internal.h"

namespace platform {
namespace {

// A program that draws while it polls for a key sees its graphics at most
// this often; waiting for a key or in a delay always shows them at once.
constexpr auto kPolledFrameInterval = std::chrono::milliseconds(200);
// How long a terminal that takes no more output is waited for.
constexpr int kWriteStallMs = 2000;

}  // namespace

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

  if (cursorVisibility_ != 0) {
    curs_set(0);
    cursorVisibility_ = 0;
    leaveok(stdscr, TRUE);
  }
  // A resize marks the window for a refresh that the next key read would do.
  untouchwin(stdscr);

  if (fresh) {
    // The window's size in pixels, where the terminal tells it only when
    // asked; and late replies to earlier questions may change the form.
    if (mayAsk_ && replies_.Answers > 0 && replies_.CellWidth == 0 && !WindowReportsPixels(outFd_))
      AskTerminal(SizeQueries());
    ChoosePicture();
  }
  TerminalPicture picture = detectedPicture_;
  picture.Columns = COLS;
  // An image down to the last line would scroll the terminal when the
  // cursor steps past it.
  picture.Rows = picture.Form == PictureForm::Symbols ? LINES : std::max(LINES - 1, 1);
  picture.CellsMeasured =
      TerminalCellPixels(outFd_, COLS, LINES, replies_, picture.CellWidth, picture.CellHeight);
  graphics_.SetPicture(picture);

  std::string frame;
  if (!graphics_.Frame(gGraphicsScreen, frame, gGraph.TextLog)) return;
  // The picture leaves cells around it, and an image the last line.
  if (clearBeforeFrame_) frame.insert(0, TerminfoString("clear"));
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

// The form and colours the terminal can show: asked of the terminal itself
// unless --graphics forces a form or a multiplexer stands between, with the
// environment (TERM as ncurses was given it) as hint and fallback. A
// terminal is asked only when both ends are one.
void TerminalBackend::DetectPicture(const char* termType) {
  std::vector<const char*> environment;
  std::string term = termType != nullptr ? std::string("TERM=") + termType : std::string();
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!term.empty() && std::strncmp(*entry, "TERM=", 5) == 0) continue;
    environment.push_back(*entry);
  }
  if (!term.empty()) environment.push_back(term.c_str());
  environment.push_back(nullptr);
  hintedPicture_ = DetectTerminalPicture(environment.data());
  multiplexed_ = InsideMultiplexer(environment.data());
  graphicsChoice_ = gMachine.Options.Graphics;
  mayAsk_ = graphicsChoice_ != GraphicsChoice::Symbols &&
            !(graphicsChoice_ == GraphicsChoice::Auto && multiplexed_) && isatty(inFd_) &&
            isatty(outFd_);
  if (mayAsk_) AskTerminal(StartQueries());
  ChoosePicture();
}

// Symbols in no more colours than ncurses knows.
void TerminalBackend::ChoosePicture() {
  detectedPicture_ = ChooseTerminalPicture(graphicsChoice_, hintedPicture_, multiplexed_, replies_);
  if (COLORS < 256) detectedPicture_.Colours = PictureColours::Sixteen;
}

void TerminalBackend::AskTerminal(std::string_view queries) {
  int answers = replies_.Answers;
  WriteToTerminal(std::string(queries));
  AwaitReply(answers, kProbeTimeoutMs);
}

}  // namespace platform
