// The graphics library's lines, rectangles, circles, bars and pixels.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/graph/internal.h"

namespace platform {

namespace {

using graphdetail::ClipRect;
using graphdetail::CurrentClip;

// Coordinates are those of a 16-bit machine; anything further out is pulled
// in so that the arithmetic below cannot overflow.
int Clamp16(long long v) { return static_cast<int>(std::clamp<long long>(v, -32768, 32767)); }
// Viewport coordinates become screen coordinates here; the sum is widened first, so with Left 10
// and x 32767 it clamps to 32767.
int ScreenX(int x) { return Clamp16(static_cast<long long>(gGraph.View.Left) + x); }
int ScreenY(int y) { return Clamp16(static_cast<long long>(gGraph.View.Top) + y); }

// All four edges belong to the clip rectangle, so a rectangle with Left equal to Right is still
// one pixel wide.
bool Inside(const ClipRect& c, int x, int y) {
  return x >= c.Left && x <= c.Right && y >= c.Top && y <= c.Bottom;
}

// Where one figure's pixels go. Copying stores them at once; exclusive-or
// collects each pixel once and inverts them all at the end, so that a figure
// whose parts overlap (rectangle corners, thick lines, circle ends) still
// comes back exactly when drawn a second time.
class Pen {
 public:
  // The clip is read once, so it stays fixed for the whole figure.
  Pen(int colour, bool exclusiveOr) : colour_(colour), xor_(exclusiveOr), clip_(CurrentClip()) {
    if (!xor_) return;
    // Allocated by the first exclusive-or pen at the largest screen size and kept from then on.
    if (stamps_.empty()) stamps_.assign(kMaxGraphicsWidth * kMaxGraphicsHeight, 0);
    // A new generation number makes all old stamps stale without clearing the array for each
    // figure. When the counter wraps to 0, stamps from long ago could match again, so they are
    // wiped and counting restarts at 1, as 0 marks a pixel not yet stamped.
    if (++generation_ == 0) {
      std::fill(stamps_.begin(), stamps_.end(), 0);
      generation_ = 1;
    }
    // The list is shared by all pens, so two exclusive-or pens must not be alive at once: the
    // second would drop the first one's pixels.
    touched_.clear();
  }
  // Exclusive-or figures reach the screen only here, so the pen must go out of scope before
  // anything reads the pixels. Changes goes up once per figure, even when clipping left nothing of
  // it.
  ~Pen() {
    if (xor_)
      for (int index : touched_)
        gGraphicsScreen.Pixels[index] ^= static_cast<std::uint8_t>(colour_);
    ++gGraphicsScreen.Changes;
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  void Plot(int x, int y) {
    if (!Inside(clip_, x, y)) return;
    const int index = y * gGraphicsScreen.Width + x;
    if (!xor_) {
      gGraphicsScreen.Pixels[index] = static_cast<std::uint8_t>(colour_);
      return;
    }
    // A second entry in touched_ would invert the pixel twice and so leave it unchanged.
    if (stamps_[index] == generation_) return;
    stamps_[index] = generation_;
    touched_.push_back(index);
  }

 private:
  int colour_;
  bool xor_;
  ClipRect clip_;
  static inline std::vector<std::uint32_t> stamps_;
  static inline std::uint32_t generation_ = 0;
  static inline std::vector<int> touched_;
};

// Visits the pixels of the line from (x1, y1) to (x2, y2) in order, with the
// step number and whether the line is steep (more rows than columns).
template <typename Visit>
void WalkLine(int x1, int y1, int x2, int y2, Visit visit) {
  // Bresenham's algorithm in whole numbers. From (0, 0) to (3, 1), error starts at 2 and the
  // visits are (0, 0), (1, 0), (2, 1), (3, 1).
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool steep = dy > dx;
  int error = dx - dy;
  for (int step = 0;; ++step) {
    visit(x1, y1, step, steep);
    // Tested after the visit, so both end points are drawn and a line of no length still gives one
    // pixel.
    if (x1 == x2 && y1 == y2) return;
    // Both tests below use this one value, taken before error changes, so a single step can move
    // in x and y together.
    const int twice = 2 * error;
    if (twice > -dy) {
      error -= dy;
      x1 += sx;
    }
    if (twice < dx) {
      error += dx;
      y1 += sy;
    }
  }
}

// The pattern of a predefined style.
std::uint16_t StylePatternFor(int style) {
  switch (style) {
    case kDottedLn:
      return kDottedPattern;
    case kCenterLn:
      return kCenterPattern;
    case kDashedLn:
      return kDashedPattern;
    default:
      return kSolidPattern;
  }
}

// A line in the line style, screen coordinates, into pen. The pattern starts
// afresh at the line's first pixel; a thick line adds the pixel on either side
// across its direction.
void StyledLine(Pen& pen, int x1, int y1, int x2, int y2) {
  const std::uint16_t pattern = gGraph.LineStyle.Pattern;
  const bool thick = gGraph.LineStyle.Thickness == kThickWidth;
  WalkLine(x1, y1, x2, y2, [&](int x, int y, int step, bool steep) {
    // Bit 15 belongs to the first pixel and the pattern repeats every 16: step 0 tests bit 15,
    // step 17 tests bit 14. A gap also leaves out the side pixels of a thick line.
    if (((pattern >> (15 - (step & 15))) & 1) == 0) return;
    pen.Plot(x, y);
    if (!thick) return;
    if (steep) {
      pen.Plot(x - 1, y);
      pen.Plot(x + 1, y);
    } else {
      pen.Plot(x, y - 1);
      pen.Plot(x, y + 1);
    }
  });
}

bool Drawable() { return gGraphicsScreen.Active; }

// Eight-by-eight fill patterns, bit 7 leftmost, aligned to the screen.
constexpr std::uint8_t kFillPatterns[12][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

}  // namespace

namespace graphdetail {

// Takes screen coordinates and ignores line style and write mode. The clip must lie within the
// screen, since it is the only bound on the index; Changes is left to the caller.
void PlainLine(int x1, int y1, int x2, int y2, int colour, const ClipRect& clip) {
  const auto value = static_cast<std::uint8_t>(colour);
  WalkLine(x1, y1, x2, y2, [&](int x, int y, int, bool) {
    if (Inside(clip, x, y)) gGraphicsScreen.Pixels[y * gGraphicsScreen.Width + x] = value;
  });
}

}  // namespace graphdetail

// ---- Lines ------------------------------------------------------------------

void SetLineStyle(int style, std::uint16_t pattern, int thickness) {
  if (style < kSolidLn || style > kUserBitLn ||
      (thickness != kNormWidth && thickness != kThickWidth))
    return graphdetail::Fail(grError);
  // The pattern argument counts only for kUserBitLn. A rejected call has returned by now, so the
  // former style stays whole.
  gGraph.LineStyle = {style, style == kUserBitLn ? pattern : StylePatternFor(style), thickness};
}

void GetLineSettings(LineSettingsType& settings) { settings = gGraph.LineStyle; }

void SetWriteMode(int mode) {
  if (mode != kCopyPut && mode != kXorPut) return graphdetail::Fail(grError);
  // Lines, rectangles and circles read this when they create their pen; Bar stores its pixels
  // whatever the mode.
  gGraph.WriteMode = mode;
}

// The position is kept relative to the viewport; Line adds the viewport's origin when it draws.
void MoveTo(int x, int y) {
  gGraph.CurX = x;
  gGraph.CurY = y;
}

void MoveRel(int dx, int dy) {
  MoveTo(Clamp16(1LL * gGraph.CurX + dx), Clamp16(1LL * gGraph.CurY + dy));
}

int GetX() { return gGraph.CurX; }
int GetY() { return gGraph.CurY; }

void Line(int x1, int y1, int x2, int y2) {
  if (!Drawable()) return;
  Pen pen(gGraph.Colour, gGraph.WriteMode == kXorPut);
  StyledLine(pen, ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2));
}

// The position moves even when graphics is inactive and Line draws nothing.
void LineTo(int x, int y) {
  Line(gGraph.CurX, gGraph.CurY, x, y);
  MoveTo(x, y);
}

void LineRel(int dx, int dy) {
  LineTo(Clamp16(1LL * gGraph.CurX + dx), Clamp16(1LL * gGraph.CurY + dy));
}

void Rectangle(int left, int top, int right, int bottom) {
  if (!Drawable()) return;
  const int l = ScreenX(left), t = ScreenY(top), r = ScreenX(right), b = ScreenY(bottom);
  // One pen serves all four sides, so a corner shared by two of them is inverted once.
  Pen pen(gGraph.Colour, gGraph.WriteMode == kXorPut);
  StyledLine(pen, l, t, r, t);
  StyledLine(pen, r, t, r, b);
  StyledLine(pen, l, b, r, b);
  StyledLine(pen, l, t, l, b);
}

void Circle(int x, int y, int radius) {
  if (!Drawable() || radius < 0) return;
  int xAspect = 0, yAspect = 0;
  GetAspectRatio(xAspect, yAspect);
  const long long rx = std::min(radius, 32767);
  // The radius is horizontal; the vertical one is scaled by the aspect ratio and rounded to
  // nearest. With an aspect of 5 to 6, radius 100 gives (500 + 3) / 6 = 83.
  const long long ry = (rx * xAspect + yAspect / 2) / yAspect;
  const int cx = ScreenX(x), cy = ScreenY(y);
  Pen pen(gGraph.Colour, gGraph.WriteMode == kXorPut);
  // Mirrors one quadrant into four. On an axis, where px or py is 0, points coincide and the pen
  // drops the repeats.
  auto plot4 = [&](long long px, long long py) {
    pen.Plot(Clamp16(cx + px), Clamp16(cy + py));
    pen.Plot(Clamp16(cx - px), Clamp16(cy + py));
    pen.Plot(Clamp16(cx + px), Clamp16(cy - py));
    pen.Plot(Clamp16(cx - px), Clamp16(cy - py));
  };
  // A radius that is 0 or rounds to 0 vertically leaves a flat row of 2 * rx + 1 pixels.
  if (rx == 0 || ry == 0) {
    for (long long px = -rx; px <= rx; ++px) pen.Plot(Clamp16(cx + px), cy);
    return;
  }
  // Midpoint ellipse: the region where x moves faster, then the one where y does.
  const long long a2 = rx * rx, b2 = ry * ry;
  long long px = 0, py = ry;
  // d is the ellipse equation at the midpoint (1, ry - 1/2), negative inside the curve. With rx =
  // ry = 2 it starts at 4 - 8 + 1 = -3, and the two loops plot (0, 2), (1, 2), (2, 1), (2, 0).
  long long d = b2 - a2 * ry + a2 / 4;
  while (b2 * px < a2 * py) {
    plot4(px, py);
    if (d < 0) {
      d += b2 * (2 * px + 3);
    } else {
      // Uses px and py from before the step, so both must change after d.
      d += b2 * (2 * px + 3) + a2 * (2 - 2 * py);
      --py;
    }
    ++px;
  }
  // d starts again for the midpoint (px + 1/2, py - 1), because from here each step goes down one
  // row and the choice is whether x moves too.
  d = b2 * (2 * px + 1) * (2 * px + 1) / 4 + a2 * (py - 1) * (py - 1) - a2 * b2;
  while (py >= 0) {
    plot4(px, py);
    if (d > 0) {
      d += a2 * (3 - 2 * py);
    } else {
      d += b2 * (2 * px + 2) + a2 * (3 - 2 * py);
      ++px;
    }
    --py;
  }
}

// ---- Fills and pixels -------------------------------------------------------

void SetFillStyle(int pattern, int colour) {
  // Bar indexes kFillPatterns with the stored number unchecked, so a pattern out of range has to
  // be turned away here.
  if (pattern < kEmptyFill || pattern > kCloseDotFill) return graphdetail::Fail(grError);
  // The colour is masked, not refused: with a MaxColour of 15, 18 becomes 2. The floor of 0 keeps
  // a negative MaxColour from acting as a mask that lets high bits through.
  gGraph.Fill = {pattern, colour & std::max(graphdetail::MaxColour(), 0)};
}

void GetFillSettings(FillSettingsType& settings) { settings = gGraph.Fill; }

void Bar(int left, int top, int right, int bottom) {
  if (!Drawable()) return;
  const ClipRect clip = CurrentClip();
  int l = ScreenX(left), t = ScreenY(top), r = ScreenX(right), b = ScreenY(bottom);
  // The corners may come in either order; they are sorted before clipping, which relies on l and t
  // being the lower edges.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  l = std::max(l, clip.Left);
  r = std::min(r, clip.Right);
  t = std::max(t, clip.Top);
  b = std::min(b, clip.Bottom);
  const std::uint8_t* pattern = kFillPatterns[gGraph.Fill.Pattern];
  const auto colour = static_cast<std::uint8_t>(gGraph.Fill.Colour);
  for (int y = t; y <= b; ++y) {
    std::uint8_t* row = gGraphicsScreen.Pixels + y * gGraphicsScreen.Width;
    const std::uint8_t bits = pattern[y & 7];
    if (bits == 0xFF || bits == 0) {
      std::fill(row + l, row + r + 1, bits ? colour : std::uint8_t{0});
      continue;
    }
    // Clear pattern bits store colour 0, so the old picture does not show through. At x = 10, 10 &
    // 7 is 2 and bit 5 decides.
    for (int x = l; x <= r; ++x) row[x] = (bits >> (7 - (x & 7))) & 1 ? colour : 0;
  }
  ++gGraphicsScreen.Changes;
}

void PutPixel(int x, int y, int colour) {
  if (!Drawable()) return;
  const int sx = ScreenX(x), sy = ScreenY(y);
  if (!Inside(CurrentClip(), sx, sy)) return;
  graphdetail::StorePixel(sx, sy, colour & graphdetail::MaxColour());
  ++gGraphicsScreen.Changes;
}

// Bounded by the screen, not the clip, so pixels outside the viewport can be read. The 0 returned
// off the screen looks the same as a pixel of colour 0.
int GetPixel(int x, int y) {
  if (!Drawable()) return 0;
  const int sx = ScreenX(x), sy = ScreenY(y);
  if (sx < 0 || sy < 0 || sx > GetMaxX() || sy > GetMaxY()) return 0;
  return gGraphicsScreen.Pixels[sy * gGraphicsScreen.Width + sx];
}

}  // namespace platform
