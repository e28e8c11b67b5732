/*
 * Builds a small price chart at compile time and draws it under the program's name, version and
 * notice. A generated price course gives two moving averages, their crossings place a buy and a
 * sell mark, and everything is packed into one byte list that the drawing code walks at run time.
 * ShowTitle controls the order: graphics start first, then the texts, then the logo. The text
 * helpers share the library's current font, size and justification, so each one builds on what the
 * call before it left set.
 */
#include "shell/title_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "chart/chart_graphics.h"
#include "core/error_window.h"
#include "core/profile.h"
#include "platform/graph/graph.h"
#include "platform/program_version.h"

namespace {

// ---- The logo --------------------------------------------------------------

constexpr int kLogoWidth = 200;
constexpr int kLogoHeight = 100;

// The price's course, every 10 units: a fall to an early low, a long rise
// and a turn down at the end.
constexpr int kPriceCourse[kLogoWidth / 10 + 1] = {34, 30, 26, 22, 20, 24, 31, 38, 44, 52, 58,
                                                   64, 70, 77, 84, 86, 80, 70, 62, 56, 52};

// Heights at x = 1 .. 200 (element 0 unused): the price with a small fixed
// wander, and its fast and slow moving averages.
struct LogoCurves {
  std::array<int, kLogoWidth + 1> Price{}, Fast{}, Slow{};
};

// Near the left edge fewer than period heights exist, so the sum is divided by the number really
// taken: x = 3 with period 8 averages heights 1 to 3.
constexpr int Average(const std::array<int, kLogoWidth + 1>& values, int x, int period) {
  int first = std::max(1, x - period + 1);
  int sum = 0;
  for (int i = first; i <= x; ++i) sum += values[i];
  return sum / (x - first + 1);
}

constexpr LogoCurves MakeCurves() {
  LogoCurves c;
  std::uint32_t seed = 20101;
  int wander = 0;
  for (int x = 1; x <= kLogoWidth; ++x) {
    const int k = x / 10, f = x % 10;
    // Interpolates between two support points: x = 15 gives (30 * 5 + 26 * 5) / 10 = 28. At x =
    // 200 there is no next point, so the last one is taken as it is.
    const int course = k < kLogoWidth / 10
                           ? (kPriceCourse[k] * (10 - f) + kPriceCourse[k + 1] * f) / 10
                           : kPriceCourse[k];
    // The arithmetic is unsigned, so it may wrap; a signed overflow would not be a constant
    // expression.
    seed = seed * 1103515245u + 12345u;
    // Each step adds -2 to 2 after shrinking the old value by a quarter, which holds the wander
    // within -5 to 5.
    wander = wander * 3 / 4 + static_cast<int>((seed >> 16) % 5) - 2;
    c.Price[x] = std::clamp(course + wander, 2, kLogoHeight - 2);
  }
  for (int x = 1; x <= kLogoWidth; ++x) {
    c.Fast[x] = Average(c.Price, x, 8);
    c.Slow[x] = Average(c.Price, x, 25);
  }
  return c;
}

constexpr LogoCurves kCurves = MakeCurves();

// Where the fast average crosses the slow one upwards (buy) or downwards
// (sell), first from x = from on.
constexpr int Crossing(int from, bool upwards) {
  // Starts at 2 at the earliest because x - 1 must be a real height. Equal averages count as not
  // above, and 0 means no crossing was found.
  for (int x = std::max(from, 2); x <= kLogoWidth; ++x) {
    const bool before = kCurves.Fast[x - 1] > kCurves.Slow[x - 1];
    const bool after = kCurves.Fast[x] > kCurves.Slow[x];
    if (after == upwards && before != upwards) return x;
  }
  return 0;
}

constexpr int kBuyX = Crossing(50, true);
// The sell is searched from 60 units right of the buy, so earlier downward crossings are passed
// over.
constexpr int kSellX = Crossing(kBuyX + 60, false);
static_assert(kBuyX > 0 && kSellX > 0, "the logo's price course gives a buy and a sell");

constexpr std::size_t kLineRecord = 6;                // L = 5: colour and 4 data bytes
constexpr std::size_t kCurveRecord = 2 + kLogoWidth;  // L = 201
// Four lines, three curves and the end byte: 24 + 606 + 1 = 631. A stroke added to MakeStrokes
// must be counted here, or the write past the array stops the build.
constexpr std::size_t kStrokeBytes = 4 * kLineRecord + 3 * kCurveRecord + 1;

constexpr std::array<std::uint8_t, kStrokeBytes> MakeStrokes() {
  std::array<std::uint8_t, kStrokeBytes> s{};
  std::size_t n = 0;
  auto line = [&](int colour, int x1, int y1, int x2, int y2) {
    for (int b : {5, colour, x1, y1, x2, y2}) s[n++] = static_cast<std::uint8_t>(b);
  };
  auto curve = [&](int colour, const std::array<int, kLogoWidth + 1>& heights) {
    s[n++] = static_cast<std::uint8_t>(kLogoWidth + 1);
    s[n++] = static_cast<std::uint8_t>(colour);
    for (int x = 1; x <= kLogoWidth; ++x) s[n++] = static_cast<std::uint8_t>(heights[x]);
  };
  line(15, 0, 0, kLogoWidth, 0);   // the date axis
  line(15, 0, 0, 0, kLogoHeight);  // the value axis
  curve(15, kCurves.Price);
  curve(1, kCurves.Slow);
  curve(11, kCurves.Fast);
  // The signals as a chart marks them: a buy from the top down to the
  // price, a sell from the bottom up to it.
  line(10, kBuyX, kLogoHeight, kBuyX, kCurves.Price[kBuyX]);
  line(12, kSellX, 0, kSellX, kCurves.Price[kSellX]);
  s[n++] = 0;
  return s;
}

constexpr std::array<std::uint8_t, kStrokeBytes> kLogoStrokes = MakeStrokes();

void DrawLogo(const LogoScale& scale) {
  using namespace platform;
  const int x0 = (GetMaxX() - scale.X(kLogoWidth)) / 2;
  // The logo's base line lies 70% down the screen; heights are subtracted from it because screen y
  // grows downwards.
  const int y0 = static_cast<int>(GetMaxY() * 0.7);
  // The box uses unscaled widths (206 is 200 plus a margin of 6), which fit only where X leaves
  // values unchanged.
  if (scale.Wide && scale.Tall) {
    SetFillStyle(kSolidFill, kDarkGray);
    Bar(x0 - 6, y0 - scale.Y(kLogoHeight) - 6, x0 + 206, y0 + 6);
  }
  const std::span<const std::uint8_t> strokes = LogoStrokes();
  for (std::size_t i = 0; i < strokes.size() && strokes[i] != 0;) {
    const std::size_t length = strokes[i];
    // A record that would run past the end of the list ends the drawing.
    if (i + 1 + length > strokes.size()) break;
    const std::uint8_t* record = &strokes[i + 1];
    const int dataBytes = static_cast<int>(length) - 1;
    SetColor(record[0]);
    if (dataBytes == 4) {
      Line(x0 + scale.X(record[1]), y0 - scale.Y(record[2]), x0 + scale.X(record[3]),
           y0 - scale.Y(record[4]));
    } else if (dataBytes > 4) {
      // The pen starts on the value axis at the first height, so the curve has a flat piece up to
      // x = 1.
      MoveTo(x0, y0 - scale.Y(record[1]));
      for (int k = 1; k <= dataBytes; ++k) LineTo(x0 + scale.X(k), y0 - scale.Y(record[k]));
    }
    i += 1 + length;
  }
}

// ---- The texts -------------------------------------------------------------

void SelectTitleStyle(const LogoScale& scale) {
  platform::SetTextStyle(platform::kTriplexFont, platform::kHorizDir, 4);
  platform::SetUserCharSize(scale.Wide ? 7 : 6, scale.Wide ? 4 : 7, scale.Tall ? 7 : 1,
                            scale.Tall ? 4 : 1);
}

void SelectSmallStyle(const LogoScale& scale) {
  // Relies on SelectTitleStyle having set the Triplex font before.
  if (scale.Wide && scale.Tall) {
    platform::SetUserCharSize(1, 1, 1, 1);  // the Triplex font stays
  } else {
    platform::SetTextStyle(platform::kSmallFont, platform::kHorizDir, 4);
    platform::SetUserCharSize(scale.Wide ? 14 : 10, 7, 2, 1);
  }
}

// The notice, smaller still, left-aligned along the bottom edge.
void WriteNotice(const LogoScale& scale) {
  using namespace platform;
  if (scale.Wide && scale.Tall) {
    SetUserCharSize(1, 2, 1, 2);
  } else {
    SetTextStyle(kSmallFont, kHorizDir, 4);
    SetUserCharSize(scale.Wide ? 1 : 5, scale.Wide ? 1 : 7, 1, 1);
  }
  SetTextJustify(kLeftText, kCenterText);
  const std::string& notice = gErrorWindow.NoticeLine;
  OutTextXY(scale.X(8), GetMaxY() - TextHeight(notice), notice);
}

}  // namespace

// Takes largest coordinates, not sizes: a 320 by 200 screen passes 319 and 199 and gets the logo
// halved both ways.
LogoScale LogoScaleFor(int maxX, int maxY) {
  LogoScale scale;
  scale.Wide = maxX >= 320;
  scale.Tall = maxY >= 200;
  scale.Taller = maxY >= 350;
  return scale;
}

std::span<const std::uint8_t> LogoStrokes() { return kLogoStrokes; }

void ShowTitle(ChartGraphicsState& graphics) {
  using namespace platform;
  // A display without graphics keeps the text screen.
  int driver = kDetect, mode = 0;
  DetectGraph(driver, mode);
  if (driver < 0) {
    GraphResult();
    return;
  }
  const int font = RegisterFont(kTriplexFont);
  if (font < 0) ReportGraphicsError(font);

  // The title is always drawn in the default palette and colours.
  gProfile.ActiveProfile = gProfile.DefaultProfile;
  EnterChartGraphics(graphics);
  // The default profile is active only while graphics start; SavedProfile takes its place
  // afterwards, whatever was active before.
  gProfile.ActiveProfile = gProfile.SavedProfile;

  const LogoScale scale = LogoScaleFor(GetMaxX(), GetMaxY());
  SetColor(GetMaxColor());
  SetTextJustify(kCenterText, kTopText);

  const std::string title(kProgramTitle);
  SelectTitleStyle(scale);
  const int x = GetMaxX() / 2;
  const int y = GetMaxY() / 20;
  OutTextXY(x, y, title);
  // Copies shifted by one pixel thicken the letters.
  if (scale.Wide) OutTextXY(x + 1, y, title);
  if (scale.Tall) {
    OutTextXY(x, y + 1, title);
    OutTextXY(x + 1, y + 1, title);
  }
  // Both sizes are measured while the title's font is still set. The title is centred on x, so
  // half its width reaches its right edge.
  const int titleRight = x + TextWidth(title) / 2;
  const int titleHeight = TextHeight("H");

  SelectSmallStyle(scale);
  SetUserCharSize(1, scale.Tall ? 3 : 1, 1, scale.Tall ? 3 : 1);
  OutTextXY(titleRight + TextWidth("X"), y + TextHeight("H"), "TM");

  // Undoes the reduced size used for the mark above.
  SelectSmallStyle(scale);
  OutTextXY(x, y + titleHeight + 5, std::string(kProgramVersion));
  OutTextXY(x, GetMaxY() - 3 * TextHeight("H"), "Technical Analysis Program");

  WriteNotice(scale);
  DrawLogo(scale);
}
