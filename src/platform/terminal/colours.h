// Colour mapping for the terminal backend: a PC text attribute as the
// terminal's colours and video attributes.
#pragma once

#include <cstdint>

namespace platform {

// What the terminal can show: no colours, the eight ANSI colours (bright
// foregrounds through bold), or sixteen.
enum class TerminalColours { None, Eight, Sixteen };

struct CellLook {
  // Terminal colour numbers (ANSI order); not used with TerminalColours::None.
  int Foreground = 7;
  int Background = 0;
  bool Bold = false;
  bool Blink = false;
  bool Underline = false;
  bool Reverse = false;
  bool Hidden = false;  // show a blank: the text is invisible and the terminal cannot say so
};

// The terminal's colour number for a PC colour 0 to 15.
int AnsiColour(int pcColour);

// How a cell with that attribute looks. Bits 0-3 are the foreground, 4-6 the
// background, bit 7 blink or (blinkEnabled false) a bright background.
// monochromeAdapter: read the attribute as the monochrome adapter does
// (normal, bright, underline, reverse, invisible).
CellLook LookOfAttribute(std::uint8_t attribute, bool blinkEnabled, bool monochromeAdapter,
                         TerminalColours colours);

}  // namespace platform
