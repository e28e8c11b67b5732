// Snapshots of the graphics screen: a PNG through the palette and the log of
// the texts drawn.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"

namespace platform {

namespace {

// libpng's output: every block appended to the caller's bytes.
void AppendBlock(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the one EncodeScreenPng gives to png_set_write_fn, so the vector must outlive
  // the whole write.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The bytes go straight to memory, so there is nothing to flush.
void NoFlush(png_structp) {}

// The picture is encoded completely in memory before the file is opened, so a failed encoding
// leaves an existing file untouched.
bool WritePng(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!EncodeScreenPng(bytes)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts too, because buffered data may fail to reach the disk only at that point.
  return std::fclose(file) == 0 && written;
}

}  // namespace

// Encodes the screen as 8-bit RGB and leaves out empty on failure. At scale 2 a 320 x 200 screen
// gives a 640 x 400 picture.
bool EncodeScreenPng(std::vector<std::uint8_t>& out, int scale) {
  out.clear();
  if (scale < 1) return false;
  const int screenWidth = gGraphicsScreen.Width, screenHeight = gGraphicsScreen.Height;
  if (screenWidth <= 0 || screenHeight <= 0) return false;
  const int width = screenWidth * scale, height = screenHeight * scale;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    // libpng accepts a null png here, so this one call covers both a failed write struct and a
    // failed info struct.
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The rows are built before libpng is entered, so that its error return
  // (a long jump) skips no destructor.
  std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height * 3);
  std::vector<png_bytep> rows(height);
  // Each screen pixel becomes a square of scale x scale.
  for (int y = 0; y < height; ++y) {
    rows[y] = pixels.data() + static_cast<std::size_t>(y) * width * 3;
    const std::uint8_t* screenRow = &gGraphicsScreen.Pixels[(y / scale) * screenWidth];
    for (int x = 0; x < width; ++x) {
      // The mask keeps the index inside the 16 palette entries. Dividing by scale repeats each
      // source pixel: at scale 3, columns 0 to 2 all read pixel 0.
      const std::uint32_t rgb = gGraphicsScreen.PaletteRgb[screenRow[x / scale] & 15];
      rows[y][3 * x] = static_cast<png_byte>(rgb >> 16);
      rows[y][3 * x + 1] = static_cast<png_byte>(rgb >> 8);
      rows[y][3 * x + 2] = static_cast<png_byte>(rgb);
    }
  }
  // Volatile, because it is changed after setjmp and read after a possible long jump, when an
  // ordinary local would have an indeterminate value.
  volatile bool ok = false;
  // setjmp returns 0 on the first pass. An error inside libpng jumps back here with a non-zero
  // value, skips the block and goes on to the clean-up with ok still false.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, AppendBlock, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // A failure halfway may already have appended blocks, and a partial PNG must not reach the
  // caller.
  if (!ok) out.clear();
  return ok;
}

bool WriteGraphicsSnapshot(const std::string& dir, const std::string& name) {
  const std::string base = (dir.empty() ? std::string(".") : dir) + "/" + name;
  if (!WritePng(base + ".png")) return false;
  std::ofstream text(base + ".txt", std::ios::binary | std::ios::trunc);
  if (!text) return false;
  // One line per logged text: the anchor's x and y, the colour, then the text converted from code
  // page 437 to UTF-8. The loop takes unsigned char so that codes above 127 do not turn negative.
  for (const TextLogEntry& entry : gGraph.TextLog) {
    text << entry.X << ' ' << entry.Y << ' ' << entry.Colour << ' ';
    for (unsigned char c : entry.Text) text << Cp437ToUtf8(c);
    text << '\n';
  }
  // The stream remembers any failed write, so one test at the end covers the lines written so far.
  return static_cast<bool>(text);
}

}  // namespace platform
