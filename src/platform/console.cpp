/*
 * Paints text into the video adapter's cell buffer, inside a window. The window's edges live in
 * gConsole and the cursor in gVideo, so the calls share one position. Write and WriteGlyphs first
 * pull the cursor into the window, then pass each byte to be shown to PutGlyph. That wraps at the
 * right edge through LineFeed, which scrolls the window when the cursor is on its last row.
 */
#include "platform/console.h"

#include <cstring>

#include "platform/machine.h"
#include "platform/video.h"

namespace platform {

ConsoleState gConsole;

namespace {

// A cell is two bytes, character then attribute, and the coordinates are 0-based screen positions:
// with 80 columns, column 3 of row 2 starts at byte (160 + 3) * 2 = 326.
std::uint8_t* Cell(int column, int row) { return &gVideo.Text[(row * kTextColumns + column) * 2]; }

void FillCells(int row, int fromColumn, int toColumn, std::uint8_t attribute) {
  for (int c = fromColumn; c <= toColumn; ++c) {
    std::uint8_t* cell = Cell(c, row);
    cell[0] = ' ';
    cell[1] = attribute;
  }
}

// Moves the window's lines up by one and blanks its last line.
void ScrollWindowUp(std::uint8_t attribute) {
  int width = gConsole.WindowRight - gConsole.WindowLeft + 1;
  // Going down from the top, each row is copied up before the next step overwrites it. Only the
  // window's columns move, and a window of one row is just blanked.
  for (int r = gConsole.WindowTop; r < gConsole.WindowBottom; ++r)
    std::memmove(Cell(gConsole.WindowLeft, r), Cell(gConsole.WindowLeft, r + 1), width * 2);
  FillCells(gConsole.WindowBottom, gConsole.WindowLeft, gConsole.WindowRight, attribute);
}

void LineFeed(std::uint8_t attribute) {
  if (gVideo.CursorRow < gConsole.WindowBottom)
    ++gVideo.CursorRow;
  else
    ScrollWindowUp(attribute);
}

// Keeps the cursor inside the window (a window change can leave it outside).
void ClampCursor() {
  if (gVideo.CursorColumn < gConsole.WindowLeft) gVideo.CursorColumn = gConsole.WindowLeft;
  if (gVideo.CursorColumn > gConsole.WindowRight) gVideo.CursorColumn = gConsole.WindowRight;
  if (gVideo.CursorRow < gConsole.WindowTop) gVideo.CursorRow = gConsole.WindowTop;
  if (gVideo.CursorRow > gConsole.WindowBottom) gVideo.CursorRow = gConsole.WindowBottom;
}

}  // namespace

void ResetConsole() {
  gConsole = ConsoleState{};
  // The console starts with the attribute of the cell under the cursor.
  gConsole.NormalAttr = Cell(gVideo.CursorColumn, gVideo.CursorRow)[1];
}

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kTextColumns || y2 > kTextRows || x1 > x2 || y1 > y2) return;
  // Kept 0-based: Window(11, 5, 70, 20) stores 10, 4, 69 and 19, and GotoXY(1, 1) then means
  // column 10, row 4 of the screen.
  gConsole.WindowLeft = static_cast<std::uint8_t>(x1 - 1);
  gConsole.WindowTop = static_cast<std::uint8_t>(y1 - 1);
  gConsole.WindowRight = static_cast<std::uint8_t>(x2 - 1);
  gConsole.WindowBottom = static_cast<std::uint8_t>(y2 - 1);
  GotoXY(1, 1);
}

void ClrScr(std::uint8_t attribute) {
  for (int r = gConsole.WindowTop; r <= gConsole.WindowBottom; ++r)
    FillCells(r, gConsole.WindowLeft, gConsole.WindowRight, attribute);
  GotoXY(1, 1);
}

void ClrEol(std::uint8_t attribute) {
  ClampCursor();
  FillCells(gVideo.CursorRow, gVideo.CursorColumn, gConsole.WindowRight, attribute);
}

void GotoXY(int x, int y) {
  int column = gConsole.WindowLeft + x - 1;
  int row = gConsole.WindowTop + y - 1;
  // A target outside the window leaves the cursor where it was.
  if (x < 1 || y < 1 || column > gConsole.WindowRight || row > gConsole.WindowBottom) return;
  SetCursorPosition(column, row);
}

int WhereX() { return gVideo.CursorColumn - gConsole.WindowLeft + 1; }
int WhereY() { return gVideo.CursorRow - gConsole.WindowTop + 1; }

namespace {

// Shows the character at the cursor and moves on, wrapping and scrolling
// inside the window.
void PutGlyph(std::uint8_t c, std::uint8_t attribute) {
  std::uint8_t* cell = Cell(gVideo.CursorColumn, gVideo.CursorRow);
  cell[0] = c;
  cell[1] = attribute;
  // The wrap comes at once, not with the next character: 80 characters from the left edge of an
  // 80-column window already move the cursor down a row, so a WriteLn of them leaves an empty
  // line.
  if (gVideo.CursorColumn < gConsole.WindowRight) {
    ++gVideo.CursorColumn;
  } else {
    gVideo.CursorColumn = gConsole.WindowLeft;
    LineFeed(attribute);
  }
}

}  // namespace

void Write(std::string_view text, std::uint8_t attribute) {
  ClampCursor();
  for (char ch : text) {
    auto c = static_cast<std::uint8_t>(ch);
    switch (c) {
      case 7:
        Bell();
        break;
      case 8:
        if (gVideo.CursorColumn > gConsole.WindowLeft) --gVideo.CursorColumn;
        break;
      case 10:
        // LF keeps the column, so WriteLn has to send CR as well.
        LineFeed(attribute);
        break;
      case 13:
        gVideo.CursorColumn = gConsole.WindowLeft;
        break;
      default:
        PutGlyph(c, attribute);
    }
  }
}

void WriteGlyphs(std::string_view text, std::uint8_t attribute) {
  ClampCursor();
  for (char ch : text) PutGlyph(static_cast<std::uint8_t>(ch), attribute);
}

void WriteLn(std::string_view text, std::uint8_t attribute) {
  Write(text, attribute);
  Write("\r\n", attribute);
}

void Bell() {
  if (gMachine.ActiveBackend) gMachine.ActiveBackend->Bell();
}

}  // namespace platform
