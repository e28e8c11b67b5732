// Kitty and iTerm2 images of the graphics screen: PNGs of the screen's
// colour indexes through its palette, in base64, fitted to the cells given.
#include <png.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/graphics.h"

namespace platform {
namespace {

// Kitty takes an image's base64 in chunks of at most this many bytes.
constexpr std::size_t kKittyChunk = 4096;

// A PNG of the pixels, with the palette's sixteen colours as its own.
bool EncodePng(const IndexImage& image, const std::uint32_t (&palette)[16],
               std::vector<std::uint8_t>& out) {
  out.clear();
  if (image.Width <= 0 || image.Height <= 0) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.Width);
  png.height = static_cast<png_uint_32>(image.Height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = 16;
  std::uint8_t colours[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colours[3 * i] = static_cast<std::uint8_t>(palette[i] >> 16);
    colours[3 * i + 1] = static_cast<std::uint8_t>(palette[i] >> 8);
    colours[3 * i + 2] = static_cast<std::uint8_t>(palette[i]);
  }
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  out.resize(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.Pixels, image.Stride, colours)) {
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}

void AppendBase64(const std::vector<std::uint8_t>& bytes, std::string& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    unsigned group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
    out += kDigits[group >> 18];
    out += kDigits[(group >> 12) & 63];
    out += kDigits[(group >> 6) & 63];
    out += kDigits[group & 63];
  }
  if (at < bytes.size()) {
    unsigned group = bytes[at] << 16 | (at + 1 < bytes.size() ? bytes[at + 1] << 8 : 0);
    out += kDigits[group >> 18];
    out += kDigits[(group >> 12) & 63];
    out += at + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    out += '=';
  }
}

}  // namespace

void AppendKittyImage(const IndexImage& image, const std::uint32_t (&palette)[16], int id, int z,
                      int columns, int rows, std::string& out) {
  std::vector<std::uint8_t> png;
  if (!EncodePng(image, palette, png)) return;
  std::string data;
  AppendBase64(png, data);
  // Sent and shown at once (a=T), as a PNG (f=100), with no reply (q=2),
  // the cursor left where it is (C=1).
  std::string_view rest = data;
  out += "\x1b_Ga=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",z=" + std::to_string(z) +
         ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows);
  for (bool first = true; first || !rest.empty(); first = false) {
    std::string_view chunk = rest.substr(0, kKittyChunk);
    rest.remove_prefix(chunk.size());
    if (!first) out += "\x1b_G";
    out += rest.empty() ? (first ? ",m=0;" : "m=0;") : (first ? ",m=1;" : "m=1;");
    out += chunk;
    out += "\x1b\\";
  }
}

void AppendKittyDelete(int id, std::string& out) {
  out += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\";
}

void AppendIterm2Image(const IndexImage& image, const std::uint32_t (&palette)[16], int columns,
                       int rows, std::string& out) {
  std::vector<std::uint8_t> png;
  if (!EncodePng(image, palette, png)) return;
  out += "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
         ";width=" + std::to_string(columns) + ";height=" + std::to_string(rows) +
         ";preserveAspectRatio=0:";
  AppendBase64(png, out);
  out += '\a';
}

}  // namespace platform
