// Console output services, as the run-time library offers them: a text
// window with its own cursor, clearing, writing with wrap and scroll inside
// the window, and the bell. Each clear and write takes the attribute it
// paints with, so no colour is left behind for the next caller. Output goes
// into the adapter's text buffer like every other screen write.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

struct ConsoleState {
  std::uint8_t NormalAttr = 0x07;  // the attribute the console started with
  // The window, 0-based inclusive.
  std::uint8_t WindowLeft = 0, WindowTop = 0, WindowRight = 79, WindowBottom = 24;
};

extern ConsoleState gConsole;

void ResetConsole();

// Window corners are 1-based, as GotoXY's coordinates; a bad window is ignored.
void Window(int x1, int y1, int x2, int y2);
// Clears the window, or the cursor's line to the window's right edge, in
// the attribute.
void ClrScr(std::uint8_t attribute);
void ClrEol(std::uint8_t attribute);
void GotoXY(int x, int y);  // 1-based, inside the window
int WhereX();
int WhereY();
// Writes at the cursor in the attribute (a line scrolled in is blanked in it
// too): CR, LF, BS and BEL act, other codes are shown.
void Write(std::string_view text, std::uint8_t attribute);
void WriteLn(std::string_view text, std::uint8_t attribute);
// Writes every byte as its code page 437 glyph, control codes included, with
// wrap and scroll as Write: for texts from files (share names, import lines),
// which must never move the cursor or ring the bell.
void WriteGlyphs(std::string_view text, std::uint8_t attribute);
void Bell();

}  // namespace platform
