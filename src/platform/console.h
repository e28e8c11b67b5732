// Console output services, as the run-time library offers them: a current
// text attribute, a text window with its own cursor, clearing, writing with
// wrap and scroll inside the window, and the bell. Output goes into the
// adapter's text buffer like every other screen write.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

struct ConsoleState {
  std::uint8_t TextAttr = 0x07;
  std::uint8_t NormalAttr = 0x07;  // the attribute the console started with
  // The window, 0-based inclusive.
  std::uint8_t WindowLeft = 0, WindowTop = 0, WindowRight = 79, WindowBottom = 24;
};

extern ConsoleState gConsole;

void ResetConsole();

// Window corners are 1-based, as GotoXY's coordinates; a bad window is ignored.
void Window(int x1, int y1, int x2, int y2);
void ClrScr();
void ClrEol();
void GotoXY(int x, int y);  // 1-based, inside the window
int WhereX();
int WhereY();
void TextColor(std::uint8_t colour);
void TextBackground(std::uint8_t colour);
void NormVideo();
// Writes at the cursor: CR, LF, BS and BEL act, other codes are shown.
void Write(std::string_view text);
void WriteLn(std::string_view text = {});
// Writes every byte as its code page 437 glyph, control codes included, with
// wrap and scroll as Write: for texts from files (share names, import lines),
// which must never move the cursor or ring the bell.
void WriteGlyphs(std::string_view text);
void Bell();

}  // namespace platform
