// The graphics library's images: blocks of pixels in the adapter's own
// layout (two bits per pixel on the CGA, four bit planes on the EGA and VGA).
#include <algorithm>

#include "platform/graph/graph.h"
#include "platform/graph/internal.h"

namespace platform {

namespace {

// The header is width - 1 then height - 1, each as two bytes with the low byte first. GetImage
// writes it and PutImage reads it back, so both must change together.
constexpr std::size_t kHeaderBytes = 4;
constexpr long long kMaxSide = 65536;  // the header holds side - 1 in 16 bits

bool TwoBitLayout() { return gGraph.Driver == kCgaDriver; }

// Bytes in one row of an image, padded to whole bytes. A row 10 pixels wide takes (10 + 3) / 4 = 3
// bytes in the two-bit layout, and 4 * ((10 + 7) / 8) = 8 bytes in the plane layout, two for each
// plane.
std::size_t RowBytes(int width) {
  const std::size_t w = static_cast<std::size_t>(width);
  return TwoBitLayout() ? (w + 3) / 4 : 4 * ((w + 7) / 8);
}

// Width and height of a block; false when it is empty or too large.
bool BlockSize(int left, int top, int right, int bottom, int& width, int& height) {
  // The sides are worked out in 64 bits because right - left can overflow an int when the corners
  // are far apart. Both corners belong to the block, hence the + 1: left 5 and right 5 give width
  // 1.
  const long long w = 1LL * right - left + 1, h = 1LL * bottom - top + 1;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

// Bytes GetImage will produce for the same corners under the same driver. A 10 x 10 block in the
// plane layout needs 4 + 10 * 8 = 84. A bad block records grError and returns 0.
std::size_t ImageSize(int left, int top, int right, int bottom) {
  int width = 0, height = 0;
  if (!BlockSize(left, top, right, bottom, width, height)) {
    graphdetail::Fail(grError);
    return 0;
  }
  return kHeaderBytes + static_cast<std::size_t>(height) * RowBytes(width);
}

void GetImage(int left, int top, int right, int bottom, std::vector<std::uint8_t>& image) {
  int width = 0, height = 0;
  if (!BlockSize(left, top, right, bottom, width, height)) {
    image.clear();
    return graphdetail::Fail(grError);
  }
  const std::size_t rowBytes = RowBytes(width);
  // The whole buffer is zeroed first, since the loops below only OR bits in and skip what lies off
  // the screen.
  image.assign(kHeaderBytes + static_cast<std::size_t>(height) * rowBytes, 0);
  image[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
  image[1] = static_cast<std::uint8_t>((width - 1) >> 8);
  image[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
  image[3] = static_cast<std::uint8_t>((height - 1) >> 8);
  // With no graphics mode on, the caller still gets a well-formed image of the right size, with
  // every pixel 0.
  if (!gGraphicsScreen.Active) return;

  // The corners are relative to the viewport, so its origin is added. Reading is limited by the
  // screen's edges, not by the clip rectangle that PutImage obeys.
  const long long x0 = 1LL * gGraph.View.Left + left, y0 = 1LL * gGraph.View.Top + top;
  const std::size_t planeBytes = rowBytes / 4;
  for (int j = 0; j < height; ++j) {
    const long long sy = y0 + j;
    if (sy < 0 || sy >= gGraphicsScreen.Height) continue;
    std::uint8_t* row = image.data() + kHeaderBytes + static_cast<std::size_t>(j) * rowBytes;
    const std::uint8_t* screen = gGraphicsScreen.Pixels + sy * gGraphicsScreen.Width;
    // Only the columns that lie on the screen; the rest stay 0.
    const int first = static_cast<int>(std::clamp<long long>(-x0, 0, width));
    // A block starting at x0 = 630 on a 640-pixel screen stops after column 9, so screen[x0 + i]
    // stays inside the row.
    const int last = static_cast<int>(std::clamp<long long>(gGraphicsScreen.Width - x0, 0, width));
    for (int i = first; i < last; ++i) {
      const int colour = screen[x0 + i];
      if (TwoBitLayout()) {
        // The leftmost pixel sits in the top two bits. Pixel 5 goes into byte 1, shifted left by 6
        // - 2 * 1 = 4.
        row[i / 4] |= static_cast<std::uint8_t>((colour & 3) << (6 - 2 * (i % 4)));
        continue;
      }
      // Each row holds its four planes one after another, the plane for colour bit 8 first. Colour
      // 5 (4 + 1) therefore sets its bit in planes 1 and 3.
      const auto bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
      for (int plane = 0; plane < 4; ++plane)
        if (colour & (8 >> plane)) row[plane * planeBytes + i / 8] |= bit;
    }
  }
}

// Checks the image completely before touching the screen. The header does not record the layout,
// so the rows are decoded in the layout of the driver current now.
void PutImage(int x, int y, std::span<const std::uint8_t> image, int op) {
  if (op < kCopyPut || op > kNotPut || image.size() < kHeaderBytes)
    return graphdetail::Fail(grError);
  const int width = (image[0] | image[1] << 8) + 1, height = (image[2] | image[3] << 8) + 1;
  const std::size_t rowBytes = RowBytes(width);
  // The size in the header comes from the caller's bytes, so the buffer must hold every row it
  // promises before any is read. Extra bytes at the end are ignored.
  if (image.size() < kHeaderBytes + static_cast<std::size_t>(height) * rowBytes)
    return graphdetail::Fail(grError);
  if (!gGraphicsScreen.Active) return;

  const graphdetail::ClipRect clip = graphdetail::CurrentClip();
  const long long x0 = 1LL * gGraph.View.Left + x, y0 = 1LL * gGraph.View.Top + y;
  const std::size_t planeBytes = rowBytes / 4;
  const int maxColour = graphdetail::MaxColour();
  for (int j = 0; j < height; ++j) {
    const long long sy = y0 + j;
    if (sy < clip.Top || sy > clip.Bottom) continue;
    const std::uint8_t* row = image.data() + kHeaderBytes + static_cast<std::size_t>(j) * rowBytes;
    std::uint8_t* screen = gGraphicsScreen.Pixels + sy * gGraphicsScreen.Width;
    // Columns outside the clip rectangle are cut off here, once per row. With clip.Left 10 and x0
    // 4, drawing starts at image column 6.
    const int first = static_cast<int>(std::clamp<long long>(clip.Left - x0, 0, width));
    const int last = static_cast<int>(std::clamp<long long>(clip.Right + 1 - x0, 0, width));
    for (int i = first; i < last; ++i) {
      int colour = 0;
      if (TwoBitLayout()) {
        colour = (row[i / 4] >> (6 - 2 * (i % 4))) & 3;
      } else {
        const auto bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
        for (int plane = 0; plane < 4; ++plane)
          if (row[plane * planeBytes + i / 8] & bit) colour |= 8 >> plane;
      }
      // Masking works because the colour count is a power of two. Together with the mask in the
      // inverting case it keeps stored indexes within the mode's colours.
      colour &= maxColour;
      std::uint8_t& pixel = screen[x0 + i];
      switch (op) {
        case kCopyPut:
          pixel = static_cast<std::uint8_t>(colour);
          break;
        case kXorPut:
          pixel = static_cast<std::uint8_t>(pixel ^ colour);
          break;
        case kOrPut:
          pixel = static_cast<std::uint8_t>(pixel | colour);
          break;
        case kAndPut:
          pixel = static_cast<std::uint8_t>(pixel & colour);
          break;
        // The range check at the top leaves only kNotPut for this case. It stores the inverted
        // image colour and ignores the old pixel: with 16 colours, 5 becomes 10.
        default:
          pixel = static_cast<std::uint8_t>(~colour & maxColour);
          break;
      }
    }
  }
  ++gGraphicsScreen.Changes;
}

}  // namespace platform
