// Sixel images of the graphics screen: bands of six pixel rows, each band a
// pass for every colour it holds, in as many colour registers as the screen
// has colours.
#include <string>
#include <vector>

#include "platform/terminal/graphics.h"

namespace platform {
namespace {

constexpr int kBand = 6;
// A run of one sixel at least this long is sent as "!count" and the sixel.
constexpr int kShortestRepeat = 4;

void AppendRun(char sixel, int count, std::string& out) {
  if (count >= kShortestRepeat) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// A colour channel (0..255) in the per cent that sixel colours are given in.
int Percent(std::uint32_t channel) { return static_cast<int>((channel * 100 + 127) / 255); }

}  // namespace

void AppendSixels(const IndexImage& image, const std::uint32_t (&palette)[16], std::string& out) {
  const int width = image.Width, height = image.Height;
  if (width <= 0 || height <= 0) return;
  auto line = [&](int y) { return image.Pixels + static_cast<std::size_t>(y) * image.Stride; };
  // Pixels no colour sets are left as they are (P2 = 1); square pixels, and
  // the image's size.
  out += "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
  bool used[16] = {};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) used[line(y)[x] & 15] = true;
  for (int colour = 0; colour < 16; ++colour) {
    if (!used[colour]) continue;
    std::uint32_t rgb = palette[colour];
    out += '#' + std::to_string(colour) + ";2;" + std::to_string(Percent((rgb >> 16) & 0xFF)) +
           ';' + std::to_string(Percent((rgb >> 8) & 0xFF)) + ';' +
           std::to_string(Percent(rgb & 0xFF));
  }

  // For each colour, the six bits of each column of the band.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(16) * width);
  for (int top = 0; top < height; top += kBand) {
    std::fill(bits.begin(), bits.end(), 0);
    bool inBand[16] = {};
    for (int row = 0; row < kBand && top + row < height; ++row) {
      const std::uint8_t* pixels = line(top + row);
      for (int x = 0; x < width; ++x) {
        int colour = pixels[x] & 15;
        bits[static_cast<std::size_t>(colour) * width + x] |= static_cast<std::uint8_t>(1 << row);
        inBand[colour] = true;
      }
    }
    if (top > 0) out += '-';  // down to the next band, at its left
    bool first = true;
    for (int colour = 0; colour < 16; ++colour) {
      if (!inBand[colour]) continue;
      if (!first) out += '$';  // back to the band's left for the next colour
      first = false;
      out += '#' + std::to_string(colour);
      const std::uint8_t* sixels = &bits[static_cast<std::size_t>(colour) * width];
      int end = width;
      while (end > 0 && sixels[end - 1] == 0) --end;  // nothing to draw at the right
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && sixels[x + run] == sixels[x]) ++run;
        AppendRun(static_cast<char>('?' + sixels[x]), run, out);
        x += run;
      }
    }
  }
  out += "\x1b\\";
}

}  // namespace platform
