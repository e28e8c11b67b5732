#include "platform/terminal/graphics.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/fixture.h"
#include "platform/video.h"

namespace platform {
namespace {

// A screen of width x height: the left half colour 4 (red), the right half
// colour 1 (blue), in the EGA's default colours.
std::unique_ptr<GraphicsScreenState> SplitScreen(int width, int height) {
  auto screen = std::make_unique<GraphicsScreenState>();
  screen->Active = true;
  screen->Width = width;
  screen->Height = height;
  screen->ColourCount = 16;
  screen->PaletteRgb[1] = 0x0000AA;
  screen->PaletteRgb[4] = 0xAA0000;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) screen->Pixels[y * width + x] = x < width / 2 ? 4 : 1;
  }
  screen->Changes = 1;
  return screen;
}

TerminalPicture Picture(PictureForm form, int columns, int rows) {
  TerminalPicture picture;
  picture.Form = form;
  picture.Colours = PictureColours::Direct;
  picture.Columns = columns;
  picture.Rows = rows;
  return picture;
}

TEST(TerminalGraphicsTest, FormFromTheEnvironment) {
  struct Case {
    std::vector<const char*> Environment;
    PictureForm Form;
  } cases[] = {
      {{"TERM=xterm-kitty"}, PictureForm::Kitty},
      {{"TERM=foot"}, PictureForm::Sixel},
      {{"TERM=mlterm"}, PictureForm::Sixel},
      {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, PictureForm::Iterm2},
      {{"TERM=xterm-256color"}, PictureForm::Symbols},
      {{"TERM=linux"}, PictureForm::Symbols},
      {{}, PictureForm::Symbols},
      // Multiplexers pass no images through, whatever the terminal outside.
      {{"TERM=foot", "TMUX=/tmp/tmux-1000/default,1,0"}, PictureForm::Symbols},
      {{"TERM=xterm-kitty", "STY=123.pts-0"}, PictureForm::Symbols},
      {{"TERM=screen-256color"}, PictureForm::Symbols},
      {{"TERM=tmux-256color"}, PictureForm::Symbols},
  };
  for (Case& c : cases) {
    std::string label = c.Environment.empty() ? "(empty)" : c.Environment[0];
    c.Environment.push_back(nullptr);
    EXPECT_EQ(DetectTerminalPicture(c.Environment.data()).Form, c.Form) << label;
  }
  const char* xterm[] = {"TERM=xterm-256color", nullptr};
  EXPECT_EQ(DetectTerminalPicture(xterm).Colours, PictureColours::Direct);
  const char* console[] = {"TERM=linux", nullptr};
  EXPECT_EQ(DetectTerminalPicture(console).Colours, PictureColours::Sixteen);
}

TEST(TerminalGraphicsTest, SymbolsFillEveryRowInPlace) {
  auto screen = SplitScreen(64, 48);
  for (PictureColours colours :
       {PictureColours::Sixteen, PictureColours::Indexed256, PictureColours::Direct}) {
    TerminalGraphics graphics;
    TerminalPicture picture = Picture(PictureForm::Symbols, 8, 3);
    picture.Colours = colours;
    graphics.SetPicture(picture);
    std::string out;
    ASSERT_TRUE(graphics.Frame(*screen, out));
    EXPECT_EQ(out.rfind("\x1b[1;1H", 0), 0u) << out;
    EXPECT_NE(out.find("\x1b[2;1H"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[3;1H"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b[4;1H"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1bP"), std::string::npos) << out;  // no sixels
    EXPECT_TRUE(out.ends_with("\x1b[0m")) << out;
  }
  // In direct colour the two halves come out in the screen's own colours.
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Symbols, 8, 3));
  std::string out;
  ASSERT_TRUE(graphics.Frame(*screen, out));
  EXPECT_NE(out.find("2;170;0;0m"), std::string::npos) << out;
  EXPECT_NE(out.find("2;0;0;170m"), std::string::npos) << out;
}

TEST(TerminalGraphicsTest, ImageForms) {
  auto screen = SplitScreen(64, 48);
  struct Case {
    PictureForm Form;
    const char* Introducer;
  } cases[] = {
      {PictureForm::Sixel, "\x1bP"},
      {PictureForm::Kitty, "\x1b_Ga=T"},
      {PictureForm::Iterm2, "\x1b]1337;File="},
  };
  for (const Case& c : cases) {
    TerminalGraphics graphics;
    graphics.SetPicture(Picture(c.Form, 8, 3));
    std::string out;
    ASSERT_TRUE(graphics.Frame(*screen, out));
    EXPECT_NE(out.find("\x1b[1;1H"), std::string::npos);
    EXPECT_NE(out.find(c.Introducer), std::string::npos) << static_cast<int>(c.Form);
  }

  // A sixel image: the introducer "ESC P ... q", at the cells' pixel size
  // (64 x 48 rounded down to whole bands of six), enlarged without blending
  // so that the screen's colours are the image's.
  auto small = SplitScreen(16, 12);
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Sixel, 8, 3));
  std::string out;
  ASSERT_TRUE(graphics.Frame(*small, out));
  std::size_t begin = out.find("\x1bP");
  ASSERT_NE(begin, std::string::npos);
  std::size_t q = out.find('q', begin);
  ASSERT_NE(q, std::string::npos);
  EXPECT_EQ(out.find_first_not_of("0123456789;", begin + 2), q);
  EXPECT_NE(out.find("\"1;1;64;48", q), std::string::npos) << out.substr(q, 40);
  EXPECT_NE(out.find(";2;67;0;0"), std::string::npos) << out.substr(q, 200);  // 0xAA red
  EXPECT_NE(out.find(";2;0;0;67"), std::string::npos) << out.substr(q, 200);
  // No colour register mixes the two halves ("#n;2;R;G;B", in per cent).
  for (std::size_t at = out.find(";2;", q); at != std::string::npos; at = out.find(";2;", at + 1)) {
    int red = -1, green = -1, blue = -1;
    ASSERT_EQ(std::sscanf(out.c_str() + at, ";2;%d;%d;%d", &red, &green, &blue), 3);
    EXPECT_TRUE(red == 0 || blue == 0 || (red == green && green == blue)) << out.substr(at, 16);
  }
  EXPECT_NE(out.find("\x1b\\", q), std::string::npos);  // the image ends

  // Kitty images live apart from the cells: leaving deletes them.
  TerminalGraphics kitty;
  kitty.SetPicture(Picture(PictureForm::Kitty, 8, 3));
  EXPECT_NE(kitty.LeaveSequence(), "");
  EXPECT_EQ(graphics.LeaveSequence(), "");
}

TEST(TerminalGraphicsTest, SameFrameIsNotSentAgain) {
  auto screen = SplitScreen(32, 20);
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Symbols, 8, 4));
  std::string out;
  ASSERT_TRUE(graphics.Frame(*screen, out));

  out.clear();
  EXPECT_FALSE(graphics.Frame(*screen, out));  // nothing changed
  EXPECT_EQ(out, "");
  screen->Changes = 2;  // drawn, but back as it was
  EXPECT_FALSE(graphics.Frame(*screen, out));
  EXPECT_EQ(out, "");

  screen->Pixels[0] = 15;
  screen->PaletteRgb[15] = 0xFFFFFF;
  screen->Changes = 3;
  EXPECT_TRUE(graphics.Frame(*screen, out));
  out.clear();
  screen->PaletteRgb[4] = 0x00AA00;  // a palette change alone shows too
  screen->Changes = 4;
  EXPECT_TRUE(graphics.Frame(*screen, out));

  out.clear();
  graphics.Forget();  // the terminal was cleared
  EXPECT_TRUE(graphics.Frame(*screen, out));
  out.clear();
  graphics.SetPicture(Picture(PictureForm::Symbols, 10, 4));  // resized
  EXPECT_TRUE(graphics.Frame(*screen, out));
  EXPECT_NE(out, "");
}

TEST(TerminalGraphicsTest, ScreenWithoutUsableSizeDrawsNothing) {
  auto screen = SplitScreen(32, 20);
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Symbols, 8, 4));
  std::string out;
  for (auto [width, height] : {std::pair{0, 20},
                               {32, 0},
                               {-1, 20},
                               {kMaxGraphicsWidth + 1, 20},
                               {32, kMaxGraphicsHeight + 1}}) {
    screen->Width = width;
    screen->Height = height;
    EXPECT_FALSE(graphics.Frame(*screen, out)) << width << " x " << height;
  }
  EXPECT_EQ(out, "");
  screen->Width = 32;
  screen->Height = 20;
  graphics.SetPicture(Picture(PictureForm::Symbols, 0, 4));
  EXPECT_FALSE(graphics.Frame(*screen, out));
}

// A sixel image as the colour indexes of its registers, row by row.
struct Sixels {
  int Width = 0, Height = 0;
  std::vector<int> Pixels;
  int At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

Sixels DecodeSixels(const std::string& out) {
  Sixels image;
  std::size_t at = out.find("\x1bP");
  if (at == std::string::npos || (at = out.find('q', at)) == std::string::npos) return image;
  std::size_t end = out.find("\x1b\\", at);
  int x = 0, band = 0, colour = 0;
  auto number = [&](std::size_t& i) {
    int value = 0;
    while (i < end && out[i] >= '0' && out[i] <= '9') value = value * 10 + (out[i++] - '0');
    return value;
  };
  for (std::size_t i = at + 1; i < end;) {
    char c = out[i];
    if (c == '"') {  // "1;1;W;H
      ++i;
      number(i), ++i, number(i), ++i;
      image.Width = number(i);
      ++i;
      image.Height = number(i);
      image.Pixels.assign(static_cast<std::size_t>(image.Width) * image.Height, -1);
    } else if (c == '#') {
      ++i;
      colour = number(i);
      while (i < end && out[i] == ';') ++i, number(i);  // a register's definition
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, band += 6, ++i;
    } else {
      int repeat = 1;
      if (c == '!') {
        ++i;
        repeat = number(i);
        c = out[i];
      }
      ++i;
      for (int n = 0; n < repeat; ++n, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          if (((c - '?') >> bit & 1) && x < image.Width && band + bit < image.Height)
            image.Pixels[static_cast<std::size_t>(band + bit) * image.Width + x] = colour;
        }
      }
    }
  }
  return image;
}

TEST(TerminalGraphicsTest, LayoutKeepsTheMonitorsShape) {
  struct Case {
    PictureForm Form;
    int Columns, Rows, CellWidth, CellHeight, ScreenWidth;
    PictureLayout Expected;
  } cases[] = {
      // 100 x 29 cells of 6 x 13: 4:3 as high as the window, centred; a sixel
      // image ends where the picture does, chafa's images fill whole cells.
      {PictureForm::Sixel, 100, 29, 6, 13, 640, {8, 0, 84, 29, 502, 377, 0, 0, 502, 377}},
      {PictureForm::Kitty, 100, 29, 6, 13, 640, {8, 0, 84, 29, 504, 377, 1, 0, 502, 377}},
      // A tall window: as wide as it, centred down it.
      {PictureForm::Iterm2, 80, 60, 8, 16, 640, {0, 15, 80, 30, 640, 480, 0, 0, 640, 480}},
      // The sixel image no larger than the terminal shows (1000 x 1000).
      {PictureForm::Sixel, 200, 69, 6, 13, 640, {16, 5, 167, 58, 1000, 750, 0, 0, 1000, 750}},
      // Symbols: 4:3 with cells twice as high as wide, but at least one column
      // for each character of the 8 x 8 font.
      {PictureForm::Symbols, 100, 30, 8, 16, 640, {10, 0, 80, 30, 160, 60, 0, 0, 160, 60}},
      {PictureForm::Symbols, 80, 25, 8, 16, 640, {0, 0, 80, 25, 160, 50, 0, 0, 160, 50}},
      {PictureForm::Symbols, 200, 60, 8, 16, 640, {20, 0, 160, 60, 320, 120, 0, 0, 320, 120}},
      {PictureForm::Symbols, 80, 25, 8, 16, 320, {6, 0, 67, 25, 134, 50, 0, 0, 134, 50}},
  };
  for (const Case& c : cases) {
    TerminalPicture picture = Picture(c.Form, c.Columns, c.Rows);
    picture.CellWidth = c.CellWidth;
    picture.CellHeight = c.CellHeight;
    if (c.Form == PictureForm::Sixel) picture.SixelWidth = picture.SixelHeight = 1000;
    PictureLayout layout = LayOutPicture(picture, c.ScreenWidth);
    EXPECT_EQ(layout, c.Expected) << static_cast<int>(c.Form) << " " << c.Columns << " x " << c.Rows
                                  << ": " << layout.Column << "," << layout.Row << " "
                                  << layout.Columns << "x" << layout.Rows << " " << layout.Width
                                  << "x" << layout.Height << " " << layout.PictureLeft << ","
                                  << layout.PictureTop << " " << layout.PictureWidth << "x"
                                  << layout.PictureHeight;
  }
}

TEST(TerminalGraphicsTest, NoOnePixelLineOrDotIsLostAtAnyWindowSize) {
  // On a field of colour 1 with a block of colour 2, one-pixel lines across
  // and down and single dots, each in a colour of its own, some over the
  // block; at every mode's resolution, in windows smaller and larger than it.
  struct Mark {
    int X0, Y0, X1, Y1;  // inclusive
    std::uint8_t Colour;
  };
  for (auto [width, height] : {std::pair{640, 480}, {640, 350}, {320, 200}}) {
    auto screen = std::make_unique<GraphicsScreenState>();
    screen->Active = true;
    screen->Width = width;
    screen->Height = height;
    for (int i = 0; i < 16; ++i) screen->PaletteRgb[i] = 0x111111u * i;
    std::fill_n(screen->Pixels, width * height, 1);
    for (int y = height / 4; y < height / 2; ++y)
      for (int x = width / 4; x < width / 2; ++x) screen->Pixels[y * width + x] = 2;
    const Mark marks[] = {
        {0, 7, width - 1, 7, 3},                            // across, near the top
        {0, height - 1, width - 1, height - 1, 4},          // the bottom row
        {width / 3, 0, width / 3, height - 1, 5},           // down, through the block
        {width - 1, 0, width - 1, height - 1, 6},           // the right edge
        {width / 5, height / 3, width / 2, height / 3, 7},  // across the block
        {11, 101, 11, 101, 8},                              // dots
        {width * 3 / 8, height * 3 / 8, width * 3 / 8, height * 3 / 8, 9},
        {width - 9, height / 2 + 13, width - 9, height / 2 + 13, 10},
    };
    for (const Mark& m : marks)
      for (int y = m.Y0; y <= m.Y1; ++y)
        for (int x = m.X0; x <= m.X1; ++x) screen->Pixels[y * width + x] = m.Colour;
    screen->Changes = 1;

    struct Window {
      int Columns, Rows, CellWidth, CellHeight;
    } windows[] = {{80, 24, 6, 13}, {100, 29, 6, 13}, {133, 37, 6, 13},
                   {80, 24, 8, 16}, {100, 40, 9, 18}, {150, 45, 7, 15}};
    for (const Window& w : windows) {
      SCOPED_TRACE(testing::Message()
                   << width << " x " << height << " in " << w.Columns << " x " << w.Rows
                   << " cells of " << w.CellWidth << " x " << w.CellHeight);
      TerminalGraphics graphics;
      TerminalPicture picture = Picture(PictureForm::Sixel, w.Columns, w.Rows);
      picture.CellWidth = w.CellWidth;
      picture.CellHeight = w.CellHeight;
      graphics.SetPicture(picture);
      std::string out;
      ASSERT_TRUE(graphics.Frame(*screen, out));
      Sixels image = DecodeSixels(out);
      // 4:3 to the pixel, as large as the window allows.
      ASSERT_GT(image.Width, 0);
      EXPECT_LE(std::abs(image.Width * 3 - image.Height * 4), 4)
          << image.Width << " x " << image.Height;
      EXPECT_TRUE(image.Width == w.Columns * w.CellWidth || image.Height == w.Rows * w.CellHeight);
      // Each mark's colour stands where each of its pixels goes, but beside
      // another mark (where lines cross), which may stand there instead.
      // (The sizes are copied in: clang 14 cannot capture a structured binding.)
      auto besideAnother = [&, width = width, height = height](int x, int y, std::uint8_t colour) {
        for (int sy = std::max(y - 1, 0); sy <= std::min(y + 1, height - 1); ++sy)
          for (int sx = std::max(x - 1, 0); sx <= std::min(x + 1, width - 1); ++sx) {
            std::uint8_t there = screen->Pixels[sy * width + sx];
            if (there > 2 && there != colour) return true;
          }
        return false;
      };
      for (const Mark& m : marks) {
        for (int y = m.Y0; y <= m.Y1; ++y) {
          for (int x = m.X0; x <= m.X1; ++x) {
            if (besideAnother(x, y, m.Colour)) continue;
            int left = x * image.Width / width, right = ((x + 1) * image.Width - 1) / width;
            int top = y * image.Height / height, bottom = ((y + 1) * image.Height - 1) / height;
            bool found = false;
            for (int dy = top; dy <= bottom && !found; ++dy)
              for (int dx = left; dx <= right && !found; ++dx) found = image.At(dx, dy) == m.Colour;
            if (!found) {
              ADD_FAILURE() << "colour " << int{m.Colour} << " lost at " << x << "," << y;
              y = m.Y1, x = m.X1;  // one report a mark
            }
          }
        }
      }
      // The picture shows only the screen's colours, in as many registers.
      std::set<int> registers(image.Pixels.begin(), image.Pixels.end());
      EXPECT_EQ(registers.count(-1), 0u) << "a pixel no colour drew";
      EXPECT_LE(registers.size(), 10u);
    }
  }
}

// A terminal that shows images, as the images sent paint it: the cursor
// moves; sixel and iTerm2 images are drawn into the pixels of the cells
// from the cursor on; kitty images are kept apart by id and stacking level
// and laid over each other when the pixels are asked for. Sixel pixels are
// colour registers, the others 0xRRGGBB; -1 where nothing was drawn.
class PixelTerminal {
 public:
  // Where an image went: its top left cell (0-based) and its size in cells.
  struct Placed {
    int Column = 0, Row = 0, Columns = 0, Rows = 0;
  };

  explicit PixelTerminal(const TerminalPicture& picture)
      : cellWidth_(picture.CellWidth),
        cellHeight_(picture.CellHeight),
        width_(picture.Columns * picture.CellWidth),
        height_(picture.Rows * picture.CellHeight),
        pixels_(static_cast<std::size_t>(width_) * height_, -1) {}

  // Applies out and returns the images it placed.
  std::vector<Placed> Apply(const std::string& out) {
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < out.size();) {
      if (out[i] != '\x1b' || i + 1 == out.size()) {
        ADD_FAILURE() << "a character among images at " << i;
        ++i;
        continue;
      }
      const char kind = out[i + 1];
      if (kind == '[') {
        std::size_t end = i + 2;
        while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
        if (end < out.size() && out[end] == 'H')
          std::sscanf(out.c_str() + i + 2, "%d;%d", &row_, &column_);
        i = end + 1;
      } else if (kind == 'P' || kind == '_') {
        std::size_t end = out.find("\x1b\\", i);
        if (end == std::string::npos) {
          ADD_FAILURE() << "an image that does not end";
          break;
        }
        if (kind == 'P') {
          Sixels image = DecodeSixels(out.substr(i, end + 2 - i));
          Paint(image.Width, image.Height,
                [&](int x, int y) -> std::int64_t { return image.At(x, y); });
          placed.push_back(Here((image.Width + cellWidth_ - 1) / cellWidth_,
                                (image.Height + cellHeight_ - 1) / cellHeight_));
        } else {
          Kitty(out.substr(i + 2, end - i - 2), placed);
        }
        i = end + 2;
      } else if (kind == ']') {
        std::size_t end = out.find('\a', i);
        if (end == std::string::npos) {
          ADD_FAILURE() << "an iTerm2 image that does not end";
          break;
        }
        Iterm2(out.substr(i + 2, end - i - 2), placed);
        i = end + 1;
      } else {
        ADD_FAILURE() << "an unknown sequence at " << i;
        i += 2;
      }
    }
    return placed;
  }

  std::vector<std::int64_t> Pixels() const {
    std::vector<std::int64_t> pixels = pixels_;
    std::vector<const KittyImage*> order;
    for (const auto& [id, image] : kitty_) order.push_back(&image);
    std::sort(order.begin(), order.end(), [](const KittyImage* a, const KittyImage* b) {
      return a->Level != b->Level ? a->Level < b->Level : a->Order < b->Order;
    });
    for (const KittyImage* image : order) {
      for (int y = 0; y < image->Height; ++y) {
        for (int x = 0; x < image->Width; ++x) {
          int px = image->Column * cellWidth_ + x, py = image->Row * cellHeight_ + y;
          if (px < width_ && py < height_)
            pixels[static_cast<std::size_t>(py) * width_ + px] =
                image->Rgb[static_cast<std::size_t>(y) * image->Width + x];
        }
      }
    }
    return pixels;
  }

  std::size_t KittyImages() const { return kitty_.size(); }

 private:
  struct KittyImage {
    int Level = 0, Order = 0, Column = 0, Row = 0, Width = 0, Height = 0;
    std::vector<std::int64_t> Rgb;
  };

  Placed Here(int columns, int rows) const { return {column_ - 1, row_ - 1, columns, rows}; }

  template <typename PixelAt>
  void Paint(int width, int height, PixelAt at) {
    const int left = (column_ - 1) * cellWidth_, top = (row_ - 1) * cellHeight_;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::int64_t value = at(x, y);
        if (value < 0) continue;
        if (left + x >= width_ || top + y >= height_) {
          ADD_FAILURE() << "an image beyond the window at " << left + x << "," << top + y;
          return;
        }
        pixels_[static_cast<std::size_t>(top + y) * width_ + left + x] = value;
      }
    }
  }

  // A PNG in base64 as 0xRRGGBB pixels.
  static bool DecodePng(const std::string& base64, int& width, int& height,
                        std::vector<std::int64_t>& rgb) {
    std::string bytes;
    int bits = 0, value = 0;
    for (char c : base64) {
      const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      const char* at = std::strchr(digits, c);
      if (c == '=' || at == nullptr) break;
      value = value << 6 | static_cast<int>(at - digits);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        bytes += static_cast<char>((value >> bits) & 0xFF);
      }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> data(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgb.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t p = 0; p < rgb.size(); ++p)
      rgb[p] = data[3 * p] << 16 | data[3 * p + 1] << 8 | data[3 * p + 2];
    return true;
  }

  // "key=value,..." before the first ';' (or '=' ... ':' for iTerm2).
  static std::map<std::string, std::string> Keys(const std::string& text, char separator) {
    std::map<std::string, std::string> keys;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find(separator, at);
      std::string field = text.substr(at, end - at);
      std::size_t equals = field.find('=');
      if (equals != std::string::npos) keys[field.substr(0, equals)] = field.substr(equals + 1);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return keys;
  }

  void Kitty(const std::string& body, std::vector<Placed>& placed) {
    // "G" keys ";" payload
    std::size_t semicolon = body.find(';');
    auto keys = Keys(body.substr(1, semicolon - 1), ',');
    std::string payload = semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
    if (keys.count("a") && keys["a"] == "d") {
      if (keys["d"] == "A")
        kitty_.clear();
      else if (keys["d"] == "I")
        EXPECT_EQ(kitty_.erase(std::stoi(keys["i"])), 1u) << body;
      else
        ADD_FAILURE() << "a deletion of another kind: " << body;
      return;
    }
    if (keys.count("a")) {
      EXPECT_EQ(keys["a"], "T");
      EXPECT_EQ(keys["f"], "100");
      pendingKeys_ = keys;
      pending_.clear();
    }
    pending_ += payload;
    if (keys.count("m") && keys["m"] == "1") return;
    KittyImage image;
    image.Level = std::stoi(pendingKeys_["z"]);
    image.Order = order_++;
    image.Column = column_ - 1;
    image.Row = row_ - 1;
    ASSERT_TRUE(DecodePng(pending_, image.Width, image.Height, image.Rgb));
    const int columns = std::stoi(pendingKeys_["c"]), rows = std::stoi(pendingKeys_["r"]);
    // Fitted to its cells without scaling.
    EXPECT_EQ(image.Width, columns * cellWidth_);
    EXPECT_EQ(image.Height, rows * cellHeight_);
    int id = std::stoi(pendingKeys_["i"]);
    EXPECT_EQ(kitty_.count(id), 0u) << "image " << id << " sent twice";
    kitty_[id] = std::move(image);
    placed.push_back(Here(columns, rows));
  }

  void Iterm2(const std::string& body, std::vector<Placed>& placed) {
    // "1337;File=" keys ":" base64
    std::size_t colon = body.find(':');
    ASSERT_EQ(body.rfind("1337;File=", 0), 0u);
    auto keys = Keys(body.substr(10, colon - 10), ';');
    int width = 0, height = 0;
    std::vector<std::int64_t> rgb;
    ASSERT_TRUE(DecodePng(body.substr(colon + 1), width, height, rgb));
    const int columns = std::stoi(keys["width"]), rows = std::stoi(keys["height"]);
    EXPECT_EQ(keys["preserveAspectRatio"], "0");
    EXPECT_EQ(width, columns * cellWidth_);
    EXPECT_EQ(height, rows * cellHeight_);
    Paint(width, height,
          [&](int x, int y) { return rgb[static_cast<std::size_t>(y) * width + x]; });
    placed.push_back(Here(columns, rows));
  }

  int cellWidth_, cellHeight_, width_, height_;
  std::vector<std::int64_t> pixels_;
  int row_ = 1, column_ = 1;
  std::map<int, KittyImage> kitty_;
  std::map<std::string, std::string> pendingKeys_;
  std::string pending_;
  int order_ = 0;
};

// A chart-like screen: a field of colour 1 with grid lines of colour 8, a
// box of colour 15 at the top left holding a value as blocks of colour 0
// (one for each bit set), and the cursor, a one-pixel line of colour 14
// down the whole screen at cursorX.
void DrawChart(GraphicsScreenState& screen, int cursorX, int value) {
  const int width = screen.Width, height = screen.Height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t colour = x % 64 == 0 || y % 40 == 0 ? 8 : 1;
      if (x >= 8 && x < 152 && y >= 8 && y < 88) colour = 15;
      screen.Pixels[y * width + x] = colour;
    }
  }
  for (int bit = 0; bit < 8; ++bit) {
    if (!(value >> bit & 1)) continue;
    for (int y = 20 + bit % 4 * 16; y < 28 + bit % 4 * 16; ++y)
      for (int x = 100 + bit / 4 * 16; x < 106 + bit / 4 * 16; ++x)
        screen.Pixels[y * width + x] = 0;
  }
  for (int y = 0; y < height; ++y) screen.Pixels[y * width + cursorX] = 14;
  ++screen.Changes;
}

std::unique_ptr<GraphicsScreenState> ChartScreen(int width, int height, int cursorX, int value) {
  auto screen = std::make_unique<GraphicsScreenState>();
  screen->Active = true;
  screen->Width = width;
  screen->Height = height;
  screen->ColourCount = 16;
  for (int i = 0; i < 16; ++i) screen->PaletteRgb[i] = 0x100000u * i + 0x0F00u * (15 - i) + 3u * i;
  DrawChart(*screen, cursorX, value);
  return screen;
}

// What a terminal shows of screen after a whole frame of it.
std::vector<std::int64_t> WholeFrame(const TerminalPicture& picture,
                                     const GraphicsScreenState& screen) {
  TerminalGraphics graphics;
  graphics.SetPicture(picture);
  std::string out;
  EXPECT_TRUE(graphics.Frame(screen, out));
  PixelTerminal terminal(picture);
  terminal.Apply(out);
  return terminal.Pixels();
}

// The three image forms in windows where the screen is shown at its own
// size, reduced across and enlarged.
struct ImageWindow {
  PictureForm Form;
  int ScreenWidth, ScreenHeight, Columns, Rows, CellWidth, CellHeight;
};
std::vector<ImageWindow> ImageWindows() {
  std::vector<ImageWindow> windows;
  for (PictureForm form : {PictureForm::Sixel, PictureForm::Kitty, PictureForm::Iterm2}) {
    windows.push_back({form, 640, 480, 80, 30, 8, 16});
    windows.push_back({form, 640, 350, 100, 29, 6, 13});
    windows.push_back({form, 320, 200, 133, 37, 7, 15});
  }
  return windows;
}

TerminalPicture WindowPicture(const ImageWindow& w) {
  TerminalPicture picture = Picture(w.Form, w.Columns, w.Rows);
  picture.CellWidth = w.CellWidth;
  picture.CellHeight = w.CellHeight;
  picture.CellsMeasured = true;
  return picture;
}

TEST(TerminalGraphicsTest, AMovedLineSendsOnlyTheCellsItLeftAndReached) {
  for (const ImageWindow& w : ImageWindows()) {
    SCOPED_TRACE(testing::Message()
                 << "form " << static_cast<int>(w.Form) << ", " << w.ScreenWidth << " x "
                 << w.ScreenHeight << " in " << w.Columns << " x " << w.Rows << " cells of "
                 << w.CellWidth << " x " << w.CellHeight);
    const TerminalPicture picture = WindowPicture(w);
    const PictureLayout layout = LayOutPicture(picture, w.ScreenWidth);
    const int from = w.ScreenWidth / 2 + 1, to = from + 4;
    auto screen = ChartScreen(w.ScreenWidth, w.ScreenHeight, from, 5);
    TerminalGraphics graphics;
    graphics.SetPicture(picture);
    PixelTerminal terminal(picture);
    std::string whole;
    ASSERT_TRUE(graphics.Frame(*screen, whole));
    terminal.Apply(whole);

    DrawChart(*screen, to, 5);
    std::string step;
    ASSERT_TRUE(graphics.Frame(*screen, step));
    std::vector<PixelTerminal::Placed> placed = terminal.Apply(step);
    EXPECT_EQ(terminal.Pixels(), WholeFrame(picture, *screen));

    // The columns of cells that show the line's screen column x: those of
    // the picture's pixels it scales to, give or take one.
    auto cellOf = [&](int x, int shift) {
      long long pixel = 1LL * (x + shift) * layout.PictureWidth / w.ScreenWidth + shift;
      return static_cast<int>((layout.PictureLeft + pixel) / w.CellWidth) + layout.Column;
    };
    const int first = cellOf(from, 0), last = cellOf(to + 1, 0);
    ASSERT_FALSE(placed.empty());
    for (const PixelTerminal::Placed& image : placed) {
      EXPECT_GE(image.Column, first - 1) << image.Column << " + " << image.Columns;
      EXPECT_LE(image.Column + image.Columns - 1, last) << image.Column << " + " << image.Columns;
      // The line runs down the whole picture.
      EXPECT_EQ(image.Row, layout.Row);
      EXPECT_EQ(image.Rows, layout.Rows);
    }
  }
}

TEST(TerminalGraphicsTest, StepsShowWhatAWholeFrameShowsAndKittyImagesDoNotPileUp) {
  for (const ImageWindow& w : ImageWindows()) {
    if (w.ScreenHeight != 350) continue;  // the reduced window
    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(w.Form));
    const TerminalPicture picture = WindowPicture(w);
    auto screen = ChartScreen(w.ScreenWidth, w.ScreenHeight, 300, 0);
    TerminalGraphics graphics;
    graphics.SetPicture(picture);
    PixelTerminal terminal(picture);
    const PictureLayout layout = LayOutPicture(picture, w.ScreenWidth);
    // The cursor walks right, then back over where it was; the value in
    // the box changes with it.
    const int walk[] = {300, 303, 306, 309, 330, 333, 336, 339, 342, 345, 348,
                        351, 354, 320, 310, 300, 297, 294, 291, 288, 285, 282};
    int step = 0;
    for (int x : walk) {
      DrawChart(*screen, x, step * 37 % 256);
      std::string out;
      ASSERT_TRUE(graphics.Frame(*screen, out)) << "step " << step;
      std::vector<PixelTerminal::Placed> placed = terminal.Apply(out);
      // After the first, each step sends part of the picture.
      int cells = 0;
      for (const PixelTerminal::Placed& image : placed) cells += image.Columns * image.Rows;
      if (step > 0) {
        EXPECT_LE(cells * 3, layout.Columns * layout.Rows) << "step " << step;
      }
      if (w.Form == PictureForm::Kitty) {
        EXPECT_LE(terminal.KittyImages(), 5u) << "step " << step;
      }
      if (step % 7 == 0 || step + 1 == static_cast<int>(std::size(walk))) {
        EXPECT_EQ(terminal.Pixels(), WholeFrame(picture, *screen)) << "step " << step;
      }
      ++step;
    }
    // The cursor back at its first place: the kitty overlays go, leaving
    // the whole image.
    DrawChart(*screen, walk[0], 0);
    std::string out;
    ASSERT_TRUE(graphics.Frame(*screen, out));
    terminal.Apply(out);
    if (w.Form == PictureForm::Kitty) {
      EXPECT_EQ(terminal.KittyImages(), 1u);
    }
    EXPECT_EQ(terminal.Pixels(), WholeFrame(picture, *screen));
  }
}

TEST(TerminalGraphicsTest, WholeFrameAfterALargeChangeOrWhatTheFrameShownDoesNotFit) {
  struct Case {
    const char* Name;
    bool Whole;
    bool Guessed;  // the cells' size is a guess
    void (*Change)(GraphicsScreenState& screen, TerminalGraphics& graphics,
                   TerminalPicture& picture);
  } cases[] = {
      {"a small change", false, false,
       [](GraphicsScreenState& screen, TerminalGraphics&, TerminalPicture&) {
         DrawChart(screen, 200, 3);
       }},
      {"more than a third changed", true, false,
       [](GraphicsScreenState& screen, TerminalGraphics&, TerminalPicture&) {
         DrawChart(screen, 100, 3);
         for (int y = 0; y < screen.Height; ++y)
           for (int x = 0; x < screen.Width * 2 / 5; ++x) screen.Pixels[y * screen.Width + x] = 2;
       }},
      {"the palette", true, false,
       [](GraphicsScreenState& screen, TerminalGraphics&, TerminalPicture&) {
         screen.PaletteRgb[14] = 0x123456;
         ++screen.Changes;
       }},
      {"another mode", true, false,
       [](GraphicsScreenState& screen, TerminalGraphics&, TerminalPicture&) {
         screen.Width = 320;
         screen.Height = 200;
         DrawChart(screen, 100, 3);
       }},
      {"the terminal resized", true, false,
       [](GraphicsScreenState& screen, TerminalGraphics& graphics, TerminalPicture& picture) {
         picture.Columns -= 10;
         graphics.SetPicture(picture);
         DrawChart(screen, 200, 3);
       }},
      {"the terminal cleared", true, false,
       [](GraphicsScreenState& screen, TerminalGraphics& graphics, TerminalPicture&) {
         graphics.Forget();
         DrawChart(screen, 200, 3);
       }},
      // Only a sixel image needs to know the cells' size to land on them.
      {"a small change in cells of a guessed size", true, true,
       [](GraphicsScreenState& screen, TerminalGraphics&, TerminalPicture&) {
         DrawChart(screen, 200, 3);
       }},
  };
  for (PictureForm form : {PictureForm::Sixel, PictureForm::Kitty, PictureForm::Iterm2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << ": " << c.Name);
      TerminalPicture picture = WindowPicture({form, 640, 350, 100, 29, 6, 13});
      picture.CellsMeasured = !c.Guessed;
      auto screen = ChartScreen(640, 350, 210, 1);
      TerminalGraphics graphics;
      graphics.SetPicture(picture);
      PixelTerminal terminal(picture);
      std::string out;
      ASSERT_TRUE(graphics.Frame(*screen, out));
      terminal.Apply(out);
      DrawChart(*screen, 205, 2);  // a step first, so that kitty has an overlay
      out.clear();
      ASSERT_TRUE(graphics.Frame(*screen, out));
      terminal.Apply(out);
      c.Change(*screen, graphics, picture);
      out.clear();
      ASSERT_TRUE(graphics.Frame(*screen, out));
      PixelTerminal after = terminal;
      std::vector<PixelTerminal::Placed> placed = after.Apply(out);
      const PictureLayout layout = LayOutPicture(picture, screen->Width);
      bool whole = placed.size() == 1 && placed[0].Column == layout.Column &&
                   placed[0].Row == layout.Row && placed[0].Columns == layout.Columns &&
                   placed[0].Rows == layout.Rows;
      bool expected = c.Whole && (form == PictureForm::Sixel || !c.Guessed);
      EXPECT_EQ(whole, expected) << placed.size() << " images";
      if (form == PictureForm::Kitty && whole) {
        EXPECT_EQ(after.KittyImages(), 1u);
      }
      if (picture.Columns == 100) {
        EXPECT_EQ(after.Pixels(), WholeFrame(picture, *screen));
      }
    }
  }
}

// What the terminal shows after out: the characters and their colours
// ("r;g;b" of direct colour) by row and column, 1-based.
struct ShownCell {
  std::string Text, Foreground, Background;
  bool operator==(const ShownCell&) const = default;
};
using ShownCells = std::map<std::pair<int, int>, ShownCell>;

// Applies out to what the terminal showed before.
void Apply(ShownCells& cells, const std::string& out) {
  int row = 1, column = 1;
  std::string foreground, background;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end =
          out.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      std::string parameters = out.substr(i + 2, end - i - 2);
      if (out[end] == 'H') {
        std::sscanf(parameters.c_str(), "%d;%d", &row, &column);
      } else if (out[end] == 'm') {
        std::size_t fg = parameters.find("38;2;"), bg = parameters.find(";48;2;");
        if (parameters == "0") foreground = background = "";
        if (fg != std::string::npos && bg != std::string::npos) {
          foreground = parameters.substr(fg + 5, bg - fg - 5);
          background = parameters.substr(bg + 6);
        } else if (parameters != "0") {
          // 16 or 256 colours: both in the parameters as they are.
          foreground = parameters;
          background = "";
        }
      }
      i = end + 1;
      continue;
    }
    std::size_t length = 1;
    while (i + length < out.size() && (out[i + length] & 0xC0) == 0x80) ++length;
    cells[{row, column++}] = {out.substr(i, length), foreground, background};
    i += length;
  }
}

ShownCells Show(const std::string& out) {
  ShownCells cells;
  Apply(cells, out);
  return cells;
}

// The text of columns [from, from + count) of a row.
std::string Row(const ShownCells& cells, int row, int from, int count) {
  std::string text;
  for (int column = from; column < from + count; ++column) {
    auto at = cells.find({row, column});
    text += at == cells.end() ? std::string("~") : at->second.Text;
  }
  return text;
}

// Frames sent after changes here and there, each laid over what the
// terminal showed, show what a whole frame of the screen shows: after
// random dots, lines and boxes, a palette change, and a large change. Half
// the screen is a field of one-pixel stripes of two colours first equally
// present, so that a reduced picture's pixels over them take the rarer of
// the two on the whole screen, which the dots drawn in those colours
// elsewhere keep turning.
TEST(TerminalGraphicsTest, FramesAfterRandomChangesShowWhatAWholeFrameShows) {
  struct Case {
    const char* Name;
    PictureForm Form;
    PictureColours Colours;
    int ScreenWidth, ScreenHeight, Columns, Rows, CellWidth, CellHeight;
  } cases[] = {
      {"symbols, reduced", PictureForm::Symbols, PictureColours::Direct, 640, 480, 100, 30, 8, 16},
      {"symbols in 16 colours, reduced unevenly", PictureForm::Symbols, PictureColours::Sixteen,
       640, 350, 80, 25, 8, 16},
      {"symbols in 256 colours", PictureForm::Symbols, PictureColours::Indexed256, 320, 200, 133,
       37, 7, 15},
      {"sixel at the screen's size", PictureForm::Sixel, PictureColours::Direct, 640, 480, 80, 30,
       8, 16},
      {"sixel, reduced across", PictureForm::Sixel, PictureColours::Direct, 640, 350, 100, 29, 6,
       13},
      {"kitty, reduced across", PictureForm::Kitty, PictureColours::Direct, 640, 350, 100, 29, 6,
       13},
      {"kitty, enlarged", PictureForm::Kitty, PictureColours::Direct, 320, 200, 133, 37, 7, 15},
      {"iTerm2, enlarged", PictureForm::Iterm2, PictureColours::Direct, 320, 200, 133, 37, 7, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TerminalPicture picture = Picture(c.Form, c.Columns, c.Rows);
    picture.Colours = c.Colours;
    picture.CellWidth = c.CellWidth;
    picture.CellHeight = c.CellHeight;
    picture.CellsMeasured = true;
    const bool symbols = c.Form == PictureForm::Symbols;
    auto screen = ChartScreen(c.ScreenWidth, c.ScreenHeight, c.ScreenWidth / 3, 0);
    const int width = screen->Width, height = screen->Height;
    auto box = [&](int left, int top, int right, int bottom, std::uint8_t colour) {
      for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x)
          screen->Pixels[y * width + x] = colour;
    };
    for (int y = height / 2; y < height; ++y)
      for (int x = 0; x < width; ++x) screen->Pixels[y * width + x] = x % 2 == 0 ? 2 : 3;
    ++screen->Changes;

    // The frames laid one over another as the terminal shows them, and what
    // a whole frame of the screen shows, in the form's own terms.
    PixelTerminal pixels(picture);
    ShownCells cells;
    auto apply = [&](const std::string& out) {
      if (symbols)
        Apply(cells, out);
      else
        pixels.Apply(out);
    };
    std::string whole;
    auto matchesWholeFrame = [&] {
      TerminalGraphics fresh;
      fresh.SetPicture(picture);
      whole.clear();
      EXPECT_TRUE(fresh.Frame(*screen, whole));
      if (symbols) return cells == Show(whole);
      PixelTerminal terminal(picture);
      terminal.Apply(whole);
      return pixels.Pixels() == terminal.Pixels();
    };

    TerminalGraphics graphics;
    graphics.SetPicture(picture);
    std::string out;
    ASSERT_TRUE(graphics.Frame(*screen, out));
    apply(out);
    std::mt19937 random(7);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Checks at which the frames since the one before sent less, together,
    // than as many whole frames.
    int partial = 0;
    std::size_t sent = 0, frames = 0;
    constexpr int kSteps = 30;
    for (int step = 0; step < kSteps; ++step) {
      const int x = below(width), y = below(height);
      const auto colour = static_cast<std::uint8_t>(below(16));
      switch (step % 10) {
        case 3:
          box(x, 0, x + 1, height, colour);  // a line down the screen
          break;
        case 5:
          box(x, y, x + 40, y + 20, colour);
          break;
        case 7:
          screen->PaletteRgb[below(16)] = static_cast<std::uint32_t>(random() & 0xFFFFFF);
          break;
        case 9:
          if (step == 19) box(0, 0, width, height / 2, colour);  // more than a third
          break;
        default:
          // Dots, most in a colour of the stripes.
          box(x, y, x + 1 + below(3), y + 1, below(3) == 0 ? colour : 2 + below(2));
      }
      ++screen->Changes;
      out.clear();
      if (!graphics.Frame(*screen, out)) continue;
      apply(out);
      sent += out.size();
      ++frames;
      // A wrong cell stays until it is drawn again: every few steps tell.
      if (step % 3 == 2 || step + 1 == kSteps) {
        ASSERT_TRUE(matchesWholeFrame()) << "step " << step;
        if (sent < whole.size() * frames) ++partial;
        sent = frames = 0;
      }
    }
    // Most steps sent part of the picture.
    EXPECT_GE(partial, kSteps / 3 / 2);
  }
}

// The graphics library on a headless machine, in VGA's 640 x 480.
class TerminalGraphicsTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine("");
    ResetGraph();
    RegisterDriver(kEgaDriver);
    RegisterFont(kSmallFont);
    RegisterFont(kTriplexFont);
    int driver = kDetect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }
  void TearDown() override { ResetGraph(); }

  // The frame as symbols over a 100 x 30 terminal, in direct colour.
  std::string Symbols() {
    TerminalGraphics graphics;
    graphics.SetPicture(Picture(PictureForm::Symbols, 100, 30));
    std::string out;
    EXPECT_TRUE(graphics.Frame(gGraphicsScreen, out, gGraph.TextLog));
    return out;
  }
};

TEST_F(TerminalGraphicsTextTest, SmallTextsShowAsCharactersWhereTheyStand) {
  // The picture takes columns 11 to 90, 8 pixels and a row of 16 each.
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 639, 479);
  SetColor(14);
  OutTextXY(80, 200, "Hello");  // the 8 x 8 font: row 13, column 21
  SetTextJustify(kRightText, kTopText);
  SetColor(15);
  OutTextXY(639, 470, "end");  // flush with the right edge, in the last row
  SetTextJustify(kCenterText, kTopText);
  SetTextStyle(kSmallFont, kHorizDir, 4);
  OutTextXY(320, 300, "Small");  // stroked and small: centred on column 50
  SetTextJustify(kLeftText, kTopText);
  SetTextStyle(kDefaultFont, kHorizDir, 1);
  OutTextXY(400, 100, "Gone");  // cleared away, so not shown
  SetFillStyle(kSolidFill, 1);
  Bar(390, 95, 450, 112);
  SetTextStyle(kTriplexFont, kHorizDir, 4);
  SetUserCharSize(4, 1, 4, 1);
  OutTextXY(40, 360, "Big");  // 88 pixels, more than five rows high: stays a picture

  ShownCells cells = Show(Symbols());
  EXPECT_EQ(Row(cells, 13, 21, 5), "Hello");
  const ShownCell& h = cells[{13, 21}];
  EXPECT_EQ(h.Foreground, "255;255;85");  // yellow on the blue
  EXPECT_EQ(h.Background, "0;0;170");
  EXPECT_EQ(Row(cells, 30, 88, 3), "end");
  EXPECT_EQ(Row(cells, 20, 48, 5), "Small");
  EXPECT_EQ(Row(cells, 7, 61, 4), "    ");  // "Gone" is gone
  std::string all;
  for (const auto& [place, cell] : cells) all += cell.Text;
  EXPECT_EQ(all.find("Big"), std::string::npos);
  EXPECT_EQ(all.find("Gone"), std::string::npos);

  // A text drawn over by another at its place shows as the later one.
  SetTextStyle(kDefaultFont, kHorizDir, 1);
  SetColor(14);
  SetFillStyle(kSolidFill, 1);
  Bar(80, 200, 200, 207);
  OutTextXY(80, 200, "Hi");
  cells = Show(Symbols());
  EXPECT_EQ(Row(cells, 13, 21, 5), "Hi   ");
}

TEST_F(TerminalGraphicsTextTest, LinesCloserThanTheRowsStackAndARedrawReplacesInPlace) {
  // Four lines 10 pixels apart (a chart's statistics box) over rows of 16:
  // two of them fall on one row, and the later one goes to the next row.
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 639, 479);
  SetColor(15);
  const char* const words[] = {"One", "Two", "Three", "Four"};
  for (int i = 0; i < 4; ++i) OutTextXY(80, 40 + 10 * i, words[i]);
  ShownCells cells = Show(Symbols());
  int first = 0;
  for (int row = 1; row <= 30 && first == 0; ++row)
    if (Row(cells, row, 21, 3) == "One") first = row;
  ASSERT_GT(first, 0);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(Row(cells, first + i, 21, 5).substr(0, std::strlen(words[i])), words[i]) << i;

  // A line brought up to date where it stands takes the place of the old
  // text and moves nothing.
  Bar(80, 50, 200, 57);
  OutTextXY(80, 50, "Deux");
  cells = Show(Symbols());
  EXPECT_EQ(Row(cells, first + 1, 21, 4), "Deux");
  EXPECT_EQ(Row(cells, first + 2, 21, 5), "Three");
  EXPECT_EQ(Row(cells, first + 3, 21, 4), "Four");
}

TEST_F(TerminalGraphicsTextTest, AHeadingPutBackOverNoticesReadsAsTheHeadingAgain) {
  // A chart's heading (its dates at the left, the share at the right), two
  // notices drawn over it in turn, the first reaching over the share, then
  // the heading put back from the image saved before them: the log still
  // ends with the notices, the screen holds the heading (row 5).
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 639, 479);
  SetColor(15);
  OutTextXY(39, 72, " Mon 22/06/26 to Mon 02/08/27");
  SetTextJustify(kRightText, kTopText);
  OutTextXY(639, 72, "ALDERTON.SH3  ");
  SetTextJustify(kLeftText, kTopText);
  std::vector<std::uint8_t> heading;
  GetImage(0, 72, 639, 79, heading);
  for (const char* notice :
       {"Picture saved as /tmp/stockwright-readout.AbCdEf/demo/ALDERTON-2027-07-30.png",
        "No printer chosen: choose one in Customise, Printer Options"}) {
    Bar(0, 72, 639, 79);
    OutTextXY(39, 72, notice);
    EXPECT_EQ(Row(Show(Symbols()), 5, 16, 15), std::string(notice).substr(0, 15));
  }
  PutImage(0, 72, heading, kCopyPut);
  EXPECT_EQ(Row(Show(Symbols()), 5, 16, 75),
            " Mon 22/06/26 to Mon 02/08/27" + std::string(32, ' ') + "ALDERTON.SH3  ");
}

// A chart's statistics box as its cursor draws it, in the 8 x 8 font with
// lines 8 pixels apart: the labels and their colons, the date a character a
// call (first whole, then its changed start again), the values right
// justified.
void DrawStatisticsBox() {
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 639, 479);
  const int left = 400, top = 40, right = 560;
  SetFillStyle(kSolidFill, 0);
  Bar(left, top, right, top + 48);
  auto rowY = [&](int r) { return top + 4 + 8 * r; };
  const char* const labels[] = {"Close", "Ma5", "Ma20"};
  const char* const values[] = {"123.4", "121.0", "119.8"};
  for (int r = 1; r <= 3; ++r) {
    SetColor(10 + r);
    OutTextXY(left + 1, rowY(r), labels[r - 1]);
    OutTextXY(left + 1 + 10 * 8, rowY(r), ":");
  }
  SetColor(15);
  const std::string dates[] = {"Thu 07/31/27", "Fri 08/01/27"};
  for (const std::string& date : dates) {
    const int count = &date == &dates[0] ? 12 : 9;  // to the last changed one
    Bar(left + 40, rowY(0) - 1, left + 40 + count * 8 - 1, rowY(0) + 6);
    for (int i = 0; i < count; ++i)
      OutTextXY(left + 40 + 8 * i, rowY(0) - 1, std::string(1, date[static_cast<std::size_t>(i)]));
  }
  SetTextJustify(kRightText, kTopText);
  for (int r = 1; r <= 3; ++r) {
    SetColor(10 + r);
    OutTextXY(right, rowY(r), values[r - 1]);
  }
  SetTextJustify(kLeftText, kTopText);
}

// The rows of cells that hold a letter, each from its first character to
// its last.
std::vector<std::string> LetteredRows(const ShownCells& cells, int rows, int columns) {
  std::vector<std::string> lettered;
  for (int row = 1; row <= rows; ++row) {
    std::string text;  // symbols read as blanks
    for (int column = 1; column <= columns; ++column) {
      auto at = cells.find({row, column});
      text += at == cells.end() || at->second.Text.size() != 1 ? ' ' : at->second.Text[0];
    }
    std::size_t first = text.find_first_not_of(" ~"), last = text.find_last_not_of(" ~");
    bool letter = first != std::string::npos &&
                  std::any_of(text.begin(), text.end(), [](char c) { return std::isalnum(c); });
    if (letter) lettered.push_back(text.substr(first, last - first + 1));
  }
  return lettered;
}

TEST_F(TerminalGraphicsTextTest, StatisticsBoxReadsAsDrawnAtEverySizeAndAfterAResize) {
  DrawStatisticsBox();
  struct Case {
    int Columns, Rows;
    std::vector<std::string> Box;  // its rows as the terminal shows them
  };
  const Case cases[] = {
      {80,
       25,
       {"Fri 08/01/27", "Close     :    123.4", "Ma5       :    121.0", "Ma20      :    119.8"}},
      {100,
       30,
       {"Fri 08/01/27", "Close     :    123.4", "Ma5       :    121.0", "Ma20      :    119.8"}},
      // Cells of half a character: the texts stand where they were drawn.
      {200,
       60,
       {"Fri 08/01/27", "Close               :              123.4",
        "Ma5                 :              121.0", "Ma20                :              119.8"}},
  };
  for (const Case& c : cases) {
    TerminalGraphics graphics;
    graphics.SetPicture(Picture(PictureForm::Symbols, c.Columns, c.Rows));
    std::string out;
    ASSERT_TRUE(graphics.Frame(gGraphicsScreen, out, gGraph.TextLog));
    const ShownCells fresh = Show(out);
    EXPECT_EQ(LetteredRows(fresh, c.Rows, c.Columns), c.Box) << c.Columns << " x " << c.Rows;

    // Resized from another size, the terminal shows what a first frame at
    // this size shows.
    TerminalGraphics resized;
    resized.SetPicture(Picture(PictureForm::Symbols, 200 + 80 - c.Columns, 60 + 25 - c.Rows));
    out.clear();
    ASSERT_TRUE(resized.Frame(gGraphicsScreen, out, gGraph.TextLog));
    resized.SetPicture(Picture(PictureForm::Symbols, c.Columns, c.Rows));
    std::string again;
    ASSERT_TRUE(resized.Frame(gGraphicsScreen, again, gGraph.TextLog));
    ShownCells cells = Show(out);
    Apply(cells, again);
    EXPECT_EQ(LetteredRows(cells, c.Rows, c.Columns), c.Box) << "resized to " << c.Columns;
  }
}

TEST_F(TerminalGraphicsTextTest, AListReadsWholeWithItsMarkerAndTheAxisBesideItKeepsItsRows) {
  // Sixteen names 10 pixels apart in a panel (a colour list, drawn where a
  // list of other names a little further left was cleared away), a frame in
  // red round the sixth, and right of the panel axis labels of the same
  // tops as three of the names.
  SetFillStyle(kSolidFill, 7);
  Bar(0, 0, 200, 479);
  SetColor(0);
  for (int i = 0; i < 5; ++i) OutTextXY(44, 26 + 10 * i, "Cleared");
  Bar(0, 0, 200, 479);
  SetFillStyle(kSolidFill, 1);
  Bar(201, 0, 639, 479);
  std::vector<std::string> names;
  SetColor(0);
  for (int i = 0; i < 16; ++i) {
    names.push_back("Name " + std::string(1, static_cast<char>('A' + i)));
    OutTextXY(52, 26 + 10 * i, names.back());
  }
  SetColor(4);
  Rectangle(50, 10 * 5 + 25, 52 + 12 * 8 + 1, 10 * 5 + 34);
  SetColor(15);
  const int labelled[] = {2, 9, 13};
  for (int i : labelled) OutTextXY(216, 26 + 10 * i, std::to_string(200 + i));

  const TerminalPicture picture = Picture(PictureForm::Symbols, 80, 25);
  const PictureLayout layout = LayOutPicture(picture, 640);
  TerminalGraphics graphics;
  graphics.SetPicture(picture);
  std::string out;
  ASSERT_TRUE(graphics.Frame(gGraphicsScreen, out, gGraph.TextLog));
  const ShownCells cells = Show(out);
  const int column = layout.Column + 1 + 52 * layout.Columns / 640;
  int first = 0;
  for (int row = 1; row <= 25 && first == 0; ++row)
    if (Row(cells, row, column, 6) == "Name A") first = row;
  ASSERT_GT(first, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Row(cells, first + i, column, 6), names[i]) << i;
  EXPECT_EQ(cells.at({first + 5, column}).Background, "170;0;0");  // the marker's red
  EXPECT_EQ(cells.at({first + 4, column}).Background, "170;170;170");
  for (int i : labelled) {
    const int natural = layout.Row + 1 + (26 + 10 * i + 4) * layout.Rows / 480;
    EXPECT_EQ(Row(cells, natural, layout.Column + 1 + 216 * layout.Columns / 640, 3),
              std::to_string(200 + i))
        << i;
  }

  // In cells narrower than the font's, every name starts in one column.
  TerminalGraphics wide;
  wide.SetPicture(Picture(PictureForm::Symbols, 200, 60));
  out.clear();
  ASSERT_TRUE(wide.Frame(gGraphicsScreen, out, gGraph.TextLog));
  const ShownCells wideCells = Show(out);
  std::set<int> starts;
  for (int row = 1; row <= 60; ++row)
    for (int column = 1; column <= 60; ++column)
      for (const std::string& name : names)
        if (Row(wideCells, row, column, 6) == name) starts.insert(column);
  EXPECT_EQ(starts.size(), 1u);
}

TEST_F(TerminalGraphicsTextTest, AStepSendsOnlyTheCellsThatChangedWithTheTextsOverThem) {
  // A chart's field, a statistics box of values (rows 2 to 7, columns 12
  // to 30 of the terminal) and the cursor line through the box.
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 639, 479);
  SetFillStyle(kSolidFill, 0);
  Bar(8, 16, 160, 112);
  SetColor(15);
  const char* const values[] = {"Close   123.45", "MA 5    121.07", "MA 20   119.80",
                                "Volume   4,500"};
  for (int i = 0; i < 4; ++i) OutTextXY(16, 24 + 20 * i, values[i]);
  auto cursor = [](int x, int colour) {
    SetColor(colour);
    Line(x, 0, x, 479);
  };
  cursor(96, 14);
  TerminalGraphics graphics;
  graphics.SetPicture(Picture(PictureForm::Symbols, 100, 30));
  std::string out;
  ASSERT_TRUE(graphics.Frame(gGraphicsScreen, out, gGraph.TextLog));
  ShownCells cells = Show(out);

  // One step: the line a cell on (put back over the field and the box as
  // they were), and a value of the box written again.
  for (int y = 0; y < 480; ++y) PutPixel(96, y, y >= 16 && y <= 112 ? 0 : 1);
  SetColor(15);
  OutTextXY(16, 44, "MA 5    121.07");
  cursor(104, 14);
  SetFillStyle(kSolidFill, 0);
  Bar(16, 24, 159, 31);
  SetColor(15);
  OutTextXY(16, 24, "Close   124.50");
  out.clear();
  ASSERT_TRUE(graphics.Frame(gGraphicsScreen, out, gGraph.TextLog));
  ShownCells step = Show(out);
  Apply(cells, out);
  EXPECT_EQ(cells, Show(Symbols()));

  // The line's two columns (23 and 24), and of the box the changed digits
  // (columns 23 to 26 of row 2).
  for (const auto& [place, cell] : step) {
    auto [row, column] = place;
    bool line = column >= 23 && column <= 24;
    bool digits = row == 2 && column >= 23 && column <= 26;
    EXPECT_TRUE(line || digits) << "row " << row << " column " << column << ": " << cell.Text;
  }
  EXPECT_EQ(Row(step, 2, 23, 4), "4.50");
}

// The backend as an 80 x 25 xterm, with the shared graphics screen
// switched on and off.
class TerminalGraphicsBackendTest : public TerminalBackendTest {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(TerminalGraphicsBackendTest, FrameShownOnceThenTextRepaintedInFull) {
  gVideo.Text[0] = 'Q';
  gVideo.Text[1] = 0x07;
  SetCursorType(6, 7);
  SetCursorPosition(9, 4);
  backend_->Present();
  ASSERT_NE(NewOutput().find('Q'), std::string::npos);

  auto screen = SplitScreen(640, 480);
  gGraphicsScreen = *screen;
  backend_->Present();
  std::string frame = NewOutput();
  EXPECT_NE(frame.find("\x1b[?25l"), std::string::npos);  // cursor hidden
  EXPECT_NE(frame.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[25;1H"), std::string::npos);  // down to the last row
  EXPECT_EQ(frame.find('Q'), std::string::npos);
  // The cursor is left where ncurses believes it is, for its next update.
  EXPECT_TRUE(frame.ends_with("\x1b[5;10H")) << frame.substr(frame.size() - 20);

  // Waiting and polling with nothing drawn send nothing.
  backend_->Delay(5);
  EXPECT_FALSE(backend_->KeyWaiting());
  backend_->Present();
  EXPECT_EQ(NewOutput(), "");

  gGraphicsScreen.Pixels[0] = 15;
  gGraphicsScreen.PaletteRgb[15] = 0xFFFFFF;
  ++gGraphicsScreen.Changes;
  backend_->Delay(1);
  EXPECT_NE(NewOutput().find("\x1b[1;1H"), std::string::npos);

  // Back in text mode the screen is cleared and every cell drawn again.
  gGraphicsScreen.Active = false;
  backend_->Present();
  std::string text = NewOutput();
  EXPECT_NE(text.find("\x1b[H\x1b[2J"), std::string::npos) << text;
  EXPECT_NE(text.find('Q'), std::string::npos) << text;
  EXPECT_NE(text.find("\x1b[?25h"), std::string::npos) << text;  // the cursor back
  backend_->Present();
  EXPECT_EQ(NewOutput(), "");
}

// The xterm description names "\E[<", the start of a mouse report, as a key
// of its own; the reports still come through whole, as clicks on the text
// screen's cell and on the frame's pixel, with nothing of them left over as
// typed characters before the key that follows.
TEST_F(TerminalGraphicsBackendTest, MouseReportsComeThroughWholeOnTextAndOnAFrame) {
  // Code, scan, and of a click its cell and pixel.
  using Seen = std::vector<int>;
  const auto read = [this] {
    const PcKey key = backend_->WaitKey();
    const MouseClick click = key.Click.value_or(MouseClick{0, 0, 0, 0});
    return Seen{key.Code, key.Scan, click.Column, click.Row, click.X, click.Y};
  };
  backend_->Present();
  Type("\x1b[<0;12;3M\x1b[<0;12;3mq");
  EXPECT_EQ(read(), (Seen{0, 0, 12, 3, -1, -1}));
  EXPECT_EQ(read(), (Seen{'q', 0, 0, 0, 0, 0}));

  auto screen = SplitScreen(640, 480);
  gGraphicsScreen = *screen;
  backend_->Present();
  Type("\x1b[<0;41;13M\x1b[<0;41;13m\x1b[<65;41;13Mq");
  EXPECT_EQ(read(), (Seen{0, 0, 41, 13, 324, 240}));
  EXPECT_EQ(read(), (Seen{0, 80, 0, 0, 0, 0}));  // the wheel turned down
  EXPECT_EQ(read(), (Seen{'q', 0, 0, 0, 0, 0}));
  EXPECT_FALSE(backend_->KeyWaiting());
}

}  // namespace
}  // namespace platform
