// Key decoding for the terminal backend: what ncurses and the terminal
// deliver, turned into the keys the PC's keyboard service gives.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/terminal/graphics.h"

namespace platform {

// The key code ncurses gave one of the Ctrl-modified keys on this terminal
// (those with a terminfo name in the key table, platform/pc_keys.h).
struct ModifiedKeyCode {
  int CursesCode;
  std::uint8_t Scan;
};

// An ncurses key code (KEY_...) as a PC key; false for keys the PC has no
// code for. modified: the run-time codes of the Ctrl-modified keys.
bool DecodeCursesKey(int code, const std::vector<ModifiedKeyCode>& modified, PcKey& key);

// A typed character (a byte, or a Unicode character of a UTF-8 terminal) as
// a PC key; false when code page 437 has no such character.
bool DecodeTypedCharacter(char32_t ch, PcKey& key);

// An escape sequence that ncurses did not know, without its leading Esc
// ("[1;5D", "OP"), as a PC key; false when it stands for no PC key. A mouse
// report's cell counts from the window's corner: top and left are the rows
// and columns of the window before the text screen's first cell.
bool DecodeEscapeSequence(std::string_view sequence, PcKey& key, int top = 0, int left = 0);

// Where a click lands while the terminal shows a graphics frame: the picture
// it was drawn as and the graphics screen's size in pixels.
struct ClickedPicture {
  TerminalPicture Picture;
  int Width = 0, Height = 0;
};
// The same, a click landing on the graphics screen.
bool DecodeEscapeSequence(std::string_view sequence, PcKey& key, const ClickedPicture& picture);

// The click at the window's cell column, row (from 1) on a frame drawn as
// picture of a graphics screen width x height: the pixel under the cell's
// middle and the 80 x 25 cell of the screen it lies in; false when the cell
// lies outside the screen's picture.
bool ClickOnPicture(const TerminalPicture& picture, int width, int height, int column, int row,
                    MouseClick& click);

}  // namespace platform
