// The title screen, drawn in graphics mode at start-up: the program's name,
// version and subtitle, a notice line and the logo, a small chart in a box.
#pragma once

#include <cstdint>
#include <span>

#include "chart/chart_graphics.h"

// How logo units (200 across, 100 up) become pixels on a screen whose
// largest coordinates are maxX, maxY: x halved on a narrow screen, y halved
// on a low one, unchanged at 200 and more, doubled at 350 and more.
struct LogoScale {
  bool Wide = false;    // maxX >= 320
  bool Tall = false;    // maxY >= 200
  bool Taller = false;  // maxY >= 350

  int X(int v) const { return Wide ? v : (v + 1) / 2; }
  int Y(int v) const { return !Tall ? (v + 1) / 2 : Taller ? 2 * v : v; }
};

LogoScale LogoScaleFor(int maxX, int maxY);

// The logo's stroke list: records of a length byte L, a colour and L - 1
// data bytes (4 data bytes: a line x1 y1 x2 y2; more: a curve, the heights
// at x = 1, 2, 3, ...), ended by a length byte 0.
std::span<const std::uint8_t> LogoStrokes();

// Draws the title screen; it stays until graphics are closed. On a display
// without graphics nothing is drawn. A font that cannot be registered is
// fatal. The graphics started are the session's chart graphics.
void ShowTitle(ChartGraphicsState& graphics);
