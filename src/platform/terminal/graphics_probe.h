// Asking the terminal what it can show: the queries, the replies as the key
// input reads them back (so that none arrives as keys), and the picture form
// chosen from the replies, the environment's hints and --graphics.
#pragma once

#include <string_view>

#include "platform/options.h"
#include "platform/terminal/graphics.h"

namespace platform {

// How long a round of queries waits for its replies. A terminal that answers
// does so within a few milliseconds; one that never answers costs this once,
// at start.
constexpr int kProbeTimeoutMs = 100;

// What the terminal said about itself; zero for what it did not say.
struct TerminalReplies {
  int Answers = 0;                        // device attributes replies read: each one closes a round
  bool Sixel = false;                     // attribute 4 among the device attributes
  bool Kitty = false;                     // the kitty graphics query came back OK
  int WindowWidth = 0, WindowHeight = 0;  // the text area in pixels
  int CellWidth = 0, CellHeight = 0;      // one cell in pixels
  int SixelWidth = 0, SixelHeight = 0;    // the largest sixel image shown
};

// The round asked at start: the kitty graphics query, the window's and a
// cell's size in pixels, the largest sixel image, and last the primary
// device attributes. Every
// terminal answers those, and answers in order, so their reply closes the
// round: whatever was not answered before it is not known.
std::string_view StartQueries();
// The sizes alone, again closed by the device attributes.
std::string_view SizeQueries();

// When sequence (what followed ESC: "[?62;4c", "[4;480;640t", "_Gi=...;OK")
// is a reply to one of the queries, notes it in replies and returns true.
bool TakeTerminalReply(std::string_view sequence, TerminalReplies& replies);

// True inside tmux or screen, which show their own cells on the terminal
// outside and pass no images through.
bool InsideMultiplexer(const char* const* environment);

// The form to use: the one forced by choice; or for Auto, symbols inside a
// multiplexer, else what the terminal said it shows (kitty before sixel;
// iTerm2 where the environment names it), else when it did not answer the
// form hinted by the environment. Colours are those hinted; a sixel image
// is kept to the size the terminal said it shows.
TerminalPicture ChooseTerminalPicture(GraphicsChoice choice, const TerminalPicture& hinted,
                                      bool multiplexed, const TerminalReplies& replies);

// The size of a cell in pixels: from the terminal's window size (TIOCGWINSZ
// on fd) where it reports pixels, else from the replies, else 8 x 16. True
// when the size is the terminal's, false for the guess.
bool TerminalCellPixels(int fd, int columns, int rows, const TerminalReplies& replies,
                        int& cellWidth, int& cellHeight);
// True when fd's window size reports pixels, so that asking is not needed.
bool WindowReportsPixels(int fd);

}  // namespace platform
