#include "platform/terminal_graphics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/terminal_backend.h"
#include "platform/terminal_test_fixture.h"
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

  // Kitty images live apart from the cells: each frame and leaving delete them.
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
      auto besideAnother = [&](int x, int y, std::uint8_t colour) {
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

// What the terminal shows after out: the characters and their colours
// ("r;g;b" of direct colour) by row and column, 1-based.
struct ShownCell {
  std::string Text, Foreground, Background;
};
using ShownCells = std::map<std::pair<int, int>, ShownCell>;

ShownCells Show(const std::string& out) {
  ShownCells cells;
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

}  // namespace
}  // namespace platform
