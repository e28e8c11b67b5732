// The graphics library's text: the 8 x 8 bit-mapped font and the two
// stroked fonts, their sizes and justification.
#include <algorithm>
#include <cmath>

#include "platform/graph/graph.h"
#include "platform/graph/internal.h"

namespace platform {

namespace {

using graphfont::StrokeFont;

// A stroked font's own scale (that of size 4), in pixels per font unit: the
// Triplex capitals stand 22 pixels high, the Small ones 8.
struct StrokedFace {
  const StrokeFont* Font;
  double Scale;
};

// Every font other than Triplex gets the Small face, the default font included, so callers check
// Stroked() first.
StrokedFace FaceOf(int font) {
  if (font == kTriplexFont) return {&graphfont::kTriplexFont, 1.0};
  return {&graphfont::kSmallFont, 1.0 / 3.0};
}

bool Stroked() { return gGraph.Text.Font != kDefaultFont; }

// Size 0 is a valid setting for SetTextStyle; the bitmap font draws it as size 1.
int BitmapSize() { return std::max(gGraph.Text.CharSize, 1); }

// Pixels per font unit across and down for the current stroked style.
void StrokeScale(double& sx, double& sy) {
  // The user ratio applies to the face's own scale, and starting from a double avoids integer
  // division: Triplex at 3 / 2 gives 1.5. The numbered sizes are relative to 4, so Triplex at size
  // 2 gives 0.5 both ways.
  const double scale = FaceOf(gGraph.Text.Font).Scale;
  if (gGraph.Text.CharSize == kUserCharSize) {
    sx = scale * gGraph.UserMultX / gGraph.UserDivX;
    sy = scale * gGraph.UserMultY / gGraph.UserDivY;
  } else {
    sx = sy = scale * gGraph.Text.CharSize / 4.0;
  }
}

// The glyph of a character, or nullptr for one the font lacks (drawn as a blank).
const graphfont::StrokeGlyph* GlyphOf(const StrokeFont& font, unsigned char c) {
  const int index = c - font.FirstChar;
  if (index < 0 || index >= font.GlyphCount) return nullptr;
  return &font.Glyphs[index];
}

// In font units, before scaling. A character the font lacks moves the pen as far as a space does,
// so TextWidth and DrawStrokedText agree on where the next one starts.
int Advance(const StrokeFont& font, unsigned char c) {
  const graphfont::StrokeGlyph* glyph = GlyphOf(font, c);
  if (glyph == nullptr) glyph = &font.Glyphs[0];  // the space
  return glyph->Right - glyph->Left;
}

// Rounded to the nearest pixel, and kept to 16-bit coordinates so that a
// huge user size cannot overflow.
int Round(double v) { return static_cast<int>(std::clamp(std::llround(v), -32768LL, 32767LL)); }
int Clamp16(long long v) { return static_cast<int>(std::clamp(v, -32768LL, 32767LL)); }

// Draws each set bit of the 8 x 8 glyph as a square of size x size pixels. Clear bits are skipped,
// so the background shows through.
void DrawBitmapText(int left, int top, const std::string& text) {
  const graphdetail::ClipRect clip = graphdetail::CurrentClip();
  const int size = BitmapSize();
  const int colour = gGraph.Colour;
  for (std::size_t n = 0; n < text.size(); ++n) {
    const std::uint8_t* rows = graphfont::kBitmapGlyphs[static_cast<unsigned char>(text[n])];
    // Cells are 8 * size pixels apart: at size 2 the fourth character starts 48 pixels right of
    // left. The unsigned char cast above keeps codes over 127 from indexing before the table.
    const long long cellX = left + 8LL * size * static_cast<long long>(n);
    // Cells only move to the right, so once one starts past the clip edge none of the later ones
    // can show.
    if (cellX > clip.Right) break;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if (((rows[r] >> (7 - c)) & 1) == 0) continue;
        for (int dy = 0; dy < size; ++dy) {
          const long long y = top + 1LL * r * size + dy;
          if (y < clip.Top || y > clip.Bottom) continue;
          for (int dx = 0; dx < size; ++dx) {
            const long long x = cellX + 1LL * c * size + dx;
            // StorePixel does no checking of its own, so each pixel is tested against the clip
            // rectangle before it is stored.
            if (x < clip.Left || x > clip.Right) continue;
            graphdetail::StorePixel(static_cast<int>(x), static_cast<int>(y), colour);
          }
        }
      }
    }
  }
}

// Walks each glyph's points and joins neighbours with lines until a kPenUp marker breaks the
// stroke. PlainLine does the clipping.
void DrawStrokedText(int left, int top, const std::string& text) {
  const graphdetail::ClipRect clip = graphdetail::CurrentClip();
  const StrokeFont& font = *FaceOf(gGraph.Text.Font).Font;
  double sx = 0, sy = 0;
  StrokeScale(sx, sy);
  // The pen stays in unscaled font units, so each point is rounded once from its exact position
  // and rounding errors do not add up along the text.
  long long pen = 0;  // font units from the text's left edge
  for (unsigned char c : text) {
    const graphfont::StrokeGlyph* glyph = GlyphOf(font, c);
    if (glyph != nullptr) {
      bool down = false;
      int lastX = 0, lastY = 0;
      for (int i = 0; i < glyph->Count; ++i) {
        const graphfont::StrokePoint& p = font.Points[glyph->First + i];
        if (p.X == graphfont::kPenUp) {
          down = false;
          continue;
        }
        // At a scale of 1/3, with the pen at 10 and a point 3 units right of the glyph's left
        // edge, the offset is 13 / 3, rounded to 4 pixels. The sum is clamped again because left
        // may itself be near the 16-bit limit.
        const int x = Clamp16(1LL * left + Round((pen + p.X - glyph->Left) * sx));
        const int y = Clamp16(1LL * top + Round((p.Y - font.CapTop) * sy));
        // A stroke of one point is a dot; the line of a point to itself is that pixel.
        if (!down) {
          lastX = x;
          lastY = y;
        }
        // True when the stroke starts here and also ends here, either at the glyph's last point or
        // just before a pen-up. The count is tested first so that the next point is read only if
        // it exists.
        const bool single = !down && (i + 1 == glyph->Count ||
                                      font.Points[glyph->First + i + 1].X == graphfont::kPenUp);
        if (down || single) graphdetail::PlainLine(lastX, lastY, x, y, gGraph.Colour, clip);
        lastX = x;
        lastY = y;
        down = true;
      }
    }
    pen += Advance(font, c);
  }
}

}  // namespace

// All checks come before the first assignment, so a refused call leaves the current style as it
// was.
void SetTextStyle(int font, int direction, int size) {
  if (font < kDefaultFont || font > kSmallFont) return graphdetail::Fail(grInvalidFontNum);
  if (direction != kHorizDir && direction != kVertDir) return graphdetail::Fail(grError);
  if (font != kDefaultFont && !gGraph.FontRegistered[font]) {
    // Records which font file was wanted, to go with the grFontNotFound result.
    gGraph.FontFile = font == kTriplexFont ? "TRIP.CHR" : "LITT.CHR";
    return graphdetail::Fail(grFontNotFound);
  }
  gGraph.Text.Font = font;
  gGraph.Text.Direction = direction;
  gGraph.Text.CharSize = std::clamp(size, 0, 10);
}

// Refusing zero and negative values keeps the divisors in StrokeScale usable. The ratios are
// stored even under the bitmap font, but switch the size to kUserCharSize only when a stroked font
// is current.
void SetUserCharSize(int multX, int divX, int multY, int divY) {
  if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) return graphdetail::Fail(grError);
  gGraph.UserMultX = multX;
  gGraph.UserDivX = divX;
  gGraph.UserMultY = multY;
  gGraph.UserDivY = divY;
  if (Stroked()) gGraph.Text.CharSize = kUserCharSize;
}

void SetTextJustify(int horiz, int vert) {
  if (horiz < kLeftText || horiz > kRightText || vert < kBottomText || vert > kTopText)
    return graphdetail::Fail(grError);
  gGraph.Text.Horiz = horiz;
  gGraph.Text.Vert = vert;
}

void GetTextSettings(TextSettingsType& settings) { settings = gGraph.Text; }

// The bitmap width is a plain product: 3 characters at size 2 take 8 * 2 * 3 = 48 pixels. For a
// stroked font the advances are summed in font units and rounded once at the end.
int TextWidth(const std::string& text) {
  if (!Stroked()) return Clamp16(8LL * BitmapSize() * static_cast<long long>(text.size()));
  const StrokeFont& font = *FaceOf(gGraph.Text.Font).Font;
  double sx = 0, sy = 0;
  StrokeScale(sx, sy);
  long long units = 0;
  for (unsigned char c : text) units += Advance(font, c);
  return Round(static_cast<double>(units) * sx);
}

int TextHeight(const std::string& text) {
  if (text.empty()) return 0;
  if (!Stroked()) return 8 * BitmapSize();
  const StrokeFont& font = *FaceOf(gGraph.Text.Font).Font;
  double sx = 0, sy = 0;
  StrokeScale(sx, sy);
  // The + 1 counts both the row of the capitals' top and the row of the baseline.
  return Round((font.Baseline - font.CapTop) * sy) + 1;
}

// Turns the viewport position into a screen anchor, shifts it by the justification to the text's
// top left corner, logs the text and draws it. Left and top justification need no shift; centred
// text 48 pixels wide at x = 100 starts at 76.
void OutTextXY(int x, int y, const std::string& text) {
  if (!gGraphicsScreen.Active || text.empty()) return;
  const int sx = Clamp16(1LL * gGraph.View.Left + x), sy = Clamp16(1LL * gGraph.View.Top + y);
  const int width = TextWidth(text), height = TextHeight(text);
  int left = sx, top = sy;
  if (gGraph.Text.Horiz == kCenterText) left -= width / 2;
  if (gGraph.Text.Horiz == kRightText) left -= width;
  if (gGraph.Text.Vert == kCenterText) top -= height / 2;
  if (gGraph.Text.Vert == kBottomText) top -= height;
  // The log keeps both the anchor and the justified corner. WriteGraphicsSnapshot prints the
  // anchor.
  gGraph.TextLog.push_back(
      {sx, sy, gGraph.Colour, text, left, top, width, height, gGraph.Text.Horiz, Stroked()});
  if (Stroked()) {
    DrawStrokedText(left, top, text);
  } else {
    DrawBitmapText(left, top, text);
  }
  ++gGraphicsScreen.Changes;
}

// Moves the current position on only for horizontal, left-justified text, so that a following call
// continues where this one ended. The position is relative to the viewport, as OutTextXY expects.
void OutText(const std::string& text) {
  OutTextXY(gGraph.CurX, gGraph.CurY, text);
  if (gGraph.Text.Direction == kHorizDir && gGraph.Text.Horiz == kLeftText)
    gGraph.CurX += TextWidth(text);
}

}  // namespace platform
