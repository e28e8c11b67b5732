// What the graphics library's source files share: the embedded font data and
// the pixel-level helpers the drawing calls are built from.
#pragma once

#include <cstdint>

#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"

namespace platform {

namespace graphfont {

// A stroked glyph: its horizontal extent (the advance is Right - Left) and
// its points, Count of them from First in the font's point table.
struct StrokeGlyph {
  std::int8_t Left, Right;
  std::uint16_t First, Count;
};

// A point in font units, y growing downwards; kPenUp lifts the pen.
struct StrokePoint {
  std::int8_t X, Y;
};
constexpr std::int8_t kPenUp = -128;

struct StrokeFont {
  int CapTop, Baseline;  // y of the top of a capital and of the baseline
  const StrokeGlyph* Glyphs;
  int GlyphCount;
  int FirstChar;  // character code of Glyphs[0]
  const StrokePoint* Points;
};

// Generated at build time (tools/graph_fontgen.cpp).
extern const std::uint8_t kBitmapGlyphs[256][8];  // code page 437, bit 7 leftmost
extern const StrokeFont kSmallFont;
extern const StrokeFont kTriplexFont;

}  // namespace graphfont

namespace graphdetail {

// The rectangle drawing is clipped to, in screen coordinates.
struct ClipRect {
  int Left, Top, Right, Bottom;
};
ClipRect CurrentClip();

inline int MaxColour() { return gGraphicsScreen.ColourCount - 1; }

// Stores a pixel already known to be inside the clip rectangle.
inline void StorePixel(int x, int y, int colour) {
  gGraphicsScreen.Pixels[y * gGraphicsScreen.Width + x] = static_cast<std::uint8_t>(colour);
}

// A solid one-pixel line in screen coordinates, copied, clipped to clip.
void PlainLine(int x1, int y1, int x2, int y2, int colour, const ClipRect& clip);

// Records a failure for GraphResult.
inline void Fail(int code) { gGraph.Result = code; }

}  // namespace graphdetail

}  // namespace platform
