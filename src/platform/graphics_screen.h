// The graphics screen as the backends show it: one colour index per pixel
// and the current palette as RGB. The graphics library draws into it; the
// terminal backend shows it and the headless backend snapshots it.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kMaxGraphicsWidth = 640;
constexpr int kMaxGraphicsHeight = 480;

struct GraphicsScreenState {
  bool Active = false;  // a graphics mode is on; otherwise the text screen shows
  int Width = 0, Height = 0;
  int ColourCount = 0;  // 2, 4 or 16
  std::uint8_t Pixels[kMaxGraphicsWidth * kMaxGraphicsHeight] = {};
  std::uint32_t PaletteRgb[16] = {};  // 0xRRGGBB of each colour index
  std::uint64_t Changes = 0;          // raised on every drawing or palette change
};

extern GraphicsScreenState gGraphicsScreen;

}  // namespace platform
