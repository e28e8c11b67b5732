#include "platform/terminal/colours.h"

namespace platform {
namespace {

// How light each PC colour looks (0 black .. 255 white), for terminals
// without colours.
constexpr int kLightness[16] = {0,  19,  100, 119, 51,  70,  101, 170,
                                85, 104, 185, 204, 136, 155, 236, 255};

}  // namespace

int AnsiColour(int pcColour) {
  // The PC counts blue, green, red as bits 0, 1, 2; ANSI counts red, green, blue.
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pcColour & 7] + (pcColour & 8);
}

CellLook LookOfAttribute(std::uint8_t attribute, bool blinkEnabled, bool monochromeAdapter,
                         TerminalColours colours) {
  CellLook look;
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  if (attribute & 0x80) {
    if (blinkEnabled)
      look.Blink = true;
    else
      bg |= 8;
  }
  if (monochromeAdapter) {
    int lowFg = attribute & 7, lowBg = (attribute >> 4) & 7;
    if (lowFg == 0 && lowBg == 7) {  // reverse video
      fg = 0;
      bg = 7 | (bg & 8);
    } else if (lowFg == 0 && lowBg == 0) {  // not shown
      fg = 0;
      bg = 0;
    } else {
      look.Underline = lowFg == 1;
      fg = 7 | (attribute & 8);
      bg = 0;
    }
  }
  switch (colours) {
    case TerminalColours::Sixteen:
      look.Foreground = AnsiColour(fg);
      look.Background = AnsiColour(bg);
      break;
    case TerminalColours::Eight:
      look.Foreground = AnsiColour(fg & 7);
      look.Bold = fg & 8;
      look.Background = AnsiColour(bg & 7);
      break;
    case TerminalColours::None:
      look.Hidden = fg == bg;
      look.Reverse = kLightness[bg] > kLightness[fg];
      look.Bold = !look.Reverse && (fg & 8);
      break;
  }
  return look;
}

}  // namespace platform
