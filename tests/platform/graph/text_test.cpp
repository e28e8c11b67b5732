// The graphics library's text (fonts, sizes, justification) and its snapshots.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

using namespace platform;

// Starts inside out, with Left and Top beyond the screen sizes used here, so that the first pixel
// found sets all four edges through min and max. Right stays -1 when there was none, which is what
// Empty tests.
struct Box {
  int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
  bool Empty() const { return Right < 0; }
};

// Each test starts on a VGA in graphics mode with both stroked fonts registered. A test that needs
// another adapter or a key script calls Start again, which replaces the machine, the graphics
// state and the snapshot folder.
class GraphText : public ::testing::Test {
 protected:
  void SetUp() override { Start(Adapter::Vga); }
  void TearDown() override { ResetGraph(); }

  void Start(Adapter adapter, const std::string& script = "") {
    PlatformOptions options;
    options.DisplayAdapter = adapter;
    // Each start gets a new folder, so files from an earlier start cannot satisfy a later check.
    options.SnapDir = snapDir_ = MakeTempFolder();
    StartTestMachine(script, options);
    ResetGraph();
    RegisterDriver(kCgaDriver);
    RegisterDriver(kEgaDriver);
    RegisterFont(kSmallFont);
    RegisterFont(kTriplexFont);
    int driver = kDetect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }

  // The rectangle the drawing covers.
  static Box Drawn() {
    // Counts any pixel that is not 0, in screen coordinates. The tests clear the screen before
    // each drawing, as leftovers would widen the box.
    Box box;
    for (int y = 0; y < gGraphicsScreen.Height; ++y)
      for (int x = 0; x < gGraphicsScreen.Width; ++x) {
        if (gGraphicsScreen.Pixels[y * gGraphicsScreen.Width + x] == 0) continue;
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
    return box;
  }

  static std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they were written. A missing file gives an empty string, and
    // the comparison with the expected text then fails.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string snapDir_;
};

// The styles the program uses and a few more: the width and height measured
// are what is drawn. Capitals of a stroked font stand exactly TextHeight
// rows from the top; the bitmap font's cell holds its glyphs.
TEST_F(GraphText, WidthAndHeightMatchTheDrawing) {
  // Heights count rows, and scaling applies to the steps between them. Triplex at size 4 has 22
  // rows, 21 steps: a third of that is 7 steps and 8 rows, and 7/4 is 36.75 steps, rounded to 37,
  // so 38 rows.
  struct Case {
    int Font, Size;
    int MultX, DivX, MultY, DivY;  // 0: no user size
    int Width, Height;             // of "H"; 0: not fixed here
  } cases[] = {
      {kDefaultFont, 1, 0, 0, 0, 0, 8, 8},   {kDefaultFont, 2, 0, 0, 0, 0, 16, 16},
      {kDefaultFont, 3, 0, 0, 0, 0, 24, 24}, {kSmallFont, 4, 0, 0, 0, 0, 7, 8},
      {kSmallFont, 2, 0, 0, 0, 0, 0, 0},     {kSmallFont, 8, 0, 0, 0, 0, 0, 0},
      {kSmallFont, 4, 5, 7, 1, 1, 0, 8},     {kSmallFont, 4, 14, 7, 2, 1, 0, 15},
      {kTriplexFont, 4, 0, 0, 0, 0, 0, 22},  {kTriplexFont, 4, 7, 4, 7, 4, 0, 38},
      {kTriplexFont, 4, 6, 7, 1, 1, 0, 22},  {kTriplexFont, 4, 1, 3, 1, 3, 0, 8},
      {kTriplexFont, 10, 0, 0, 0, 0, 0, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.Font << " size " << c.Size << " user "
                                    << c.MultX << "/" << c.DivX << " " << c.MultY << "/" << c.DivY);
    ClearDevice();
    SetTextStyle(c.Font, kHorizDir, c.Size);
    // Must follow SetTextStyle, because naming a size there replaces the user size.
    if (c.MultX) SetUserCharSize(c.MultX, c.DivX, c.MultY, c.DivY);
    SetTextJustify(kLeftText, kTopText);
    const int width = TextWidth("H"), height = TextHeight("H");
    if (c.Width) {
      EXPECT_EQ(width, c.Width);
    }
    if (c.Height) {
      EXPECT_EQ(height, c.Height);
    }
    EXPECT_EQ(TextHeight("gypsy"), height) << "one height for every string";
    EXPECT_EQ(TextHeight(""), 0);

    OutTextXY(100, 100, "H");
    Box box = Drawn();
    ASSERT_FALSE(box.Empty());
    EXPECT_GE(box.Left, 100);
    EXPECT_LT(box.Right, 100 + width);
    EXPECT_EQ(box.Top, 100);
    // A bitmap glyph may leave rows at the foot of its cell blank, so only the limit is checked.
    // An "H" of a stroked font has to reach the last row: with height 8 it ends in row 107.
    if (c.Font == kDefaultFont) {
      EXPECT_LT(box.Bottom, 100 + height);
    } else {
      EXPECT_EQ(box.Bottom, 100 + height - 1);
    }

    // A longer text: the widths add up to within rounding, and it is drawn inside its width.
    const std::string text = "Stock 2.01";
    ClearDevice();
    OutTextXY(10, 100, text);
    box = Drawn();
    const int total = TextWidth(text);
    EXPECT_GE(box.Left, 10);
    EXPECT_LE(box.Right, 10 + total - 1);
    // At least seven eighths of the width must be used. In the default font at size 1 the ten
    // characters measure 80, so the right edge has to lie between 80 and 89.
    EXPECT_GE(box.Right, 10 + total - total / 8) << "the text fills its width";
    int sum = 0;
    for (char ch : text) sum += TextWidth(std::string(1, ch));
    // Allows half a pixel of rounding per character and one more: 10 / 2 + 1 = 6 pixels here.
    EXPECT_NEAR(total, sum, static_cast<double>(text.size()) / 2 + 1);
  }
}

TEST_F(GraphText, SizesScaleTheStrokedFonts) {
  const std::string text = "Technical Analysis";
  SetTextStyle(kTriplexFont, kHorizDir, 4);
  const int width4 = TextWidth(text), height4 = TextHeight(text);
  SetTextStyle(kTriplexFont, kHorizDir, 8);
  EXPECT_NEAR(TextWidth(text), 2 * width4, 1);
  // Twice the steps and not twice the rows: 22 rows are 21 steps, doubled 42, which makes 43 rows
  // or 2 * 22 - 1.
  EXPECT_NEAR(TextHeight(text), 2 * height4 - 1, 1);
  // The user size counts from size 4, whatever size was set.
  SetUserCharSize(7, 4, 1, 1);
  EXPECT_NEAR(TextWidth(text), width4 * 7 / 4, 1);
  // A vertical factor of 1/1 gives the height of size 4, although size 8 was set just before.
  EXPECT_EQ(TextHeight(text), height4);
  // A size of 0 keeps the user size; the default font has no user size.
  SetTextStyle(kSmallFont, kHorizDir, kUserCharSize);
  // The 7/4 set for the triplex font carries over to the small font, as the next comparison with
  // its own size 4 shows.
  const int userWidth = TextWidth(text);
  SetTextStyle(kSmallFont, kHorizDir, 4);
  EXPECT_NEAR(userWidth, TextWidth(text) * 7 / 4, 1);
  SetTextStyle(kDefaultFont, kHorizDir, 1);
  SetUserCharSize(3, 1, 3, 1);
  // The text has 18 characters of 8 pixels, 144 in all. The factor of 3 set just above must not
  // show.
  EXPECT_EQ(TextWidth(text), 8 * static_cast<int>(text.size()));
  SetUserCharSize(0, 1, 1, 1);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(GraphText, JustificationPlacesTheTextBox) {
  // A full block fills its 8 x 8 cell, so the drawn box is the text box itself. Centring moves it
  // left by 8 and up by 4; right and bottom justification move it by its full 16 and 8, so that it
  // ends just before the point.
  struct Case {
    int Horiz, Vert;
    int Left, Top;  // of the box of "\xDB\xDB" (two full blocks, 16 x 8) written at (100, 100)
  } cases[] = {
      {kLeftText, kTopText, 100, 100},    {kCenterText, kTopText, 92, 100},
      {kRightText, kTopText, 84, 100},    {kLeftText, kCenterText, 100, 96},
      {kCenterText, kCenterText, 92, 96}, {kRightText, kBottomText, 84, 92},
      {kLeftText, kBottomText, 100, 92},
  };
  for (const Case& c : cases) {
    ClearDevice();
    SetTextJustify(c.Horiz, c.Vert);
    OutTextXY(100, 100, "\xDB\xDB");
    const Box box = Drawn();
    EXPECT_EQ(box.Left, c.Left) << c.Horiz << " " << c.Vert;
    EXPECT_EQ(box.Top, c.Top) << c.Horiz << " " << c.Vert;
    EXPECT_EQ(box.Right - box.Left + 1, 16);
    EXPECT_EQ(box.Bottom - box.Top + 1, 8);
  }
  // The same offsets for a stroked font, by its own width and height.
  SetTextStyle(kTriplexFont, kHorizDir, 4);
  const int width = TextWidth("HH"), height = TextHeight("HH");
  ClearDevice();
  SetTextJustify(kRightText, kBottomText);
  OutTextXY(300, 200, "HH");
  const Box box = Drawn();
  // Strokes need not touch the sides of the text's width, so left and right are only bounded. Top
  // and bottom are exact, since an "H" fills the height.
  EXPECT_LE(box.Right, 299);
  EXPECT_GE(box.Left, 300 - width);
  EXPECT_EQ(box.Top, 200 - height);
  EXPECT_EQ(box.Bottom, 199);
  ClearDevice();
  SetTextJustify(kCenterText, kCenterText);
  OutTextXY(300, 200, "HH");
  // The height at this size is 22, so the text starts 11 rows above the point, in row 189.
  EXPECT_EQ(Drawn().Top, 200 - height / 2);
}

TEST_F(GraphText, TextIsClippedAndTheCurrentPositionMoves) {
  // Only rows 50 to 53 and columns up to 59 are open. The blocks start at column 55 and would run
  // on to column 70 and row 57, so they are cut on the right and below.
  SetViewPort(50, 50, 59, 53, true);
  OutTextXY(5, 0, "\xDB\xDB");
  Box box = Drawn();
  EXPECT_EQ(box.Left, 55);
  EXPECT_EQ(box.Right, 59);
  EXPECT_EQ(box.Top, 50);
  EXPECT_EQ(box.Bottom, 53);

  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  MoveTo(10, 20);
  OutText("abc");
  // Three characters of 8 pixels move the position from 10 to 34; the row does not change.
  EXPECT_EQ(GetX(), 34);
  EXPECT_EQ(GetY(), 20);
  SetTextJustify(kCenterText, kTopText);
  OutText("abc");
  EXPECT_EQ(GetX(), 34) << "only left-justified text moves on";
}

TEST_F(GraphText, StrokedFontsMustBeRegistered) {
  ResetGraph();
  Start(Adapter::Vga);
  // Drops the fonts that Start registered. Only the driver is put back, so graphics can start
  // while the stroked fonts are missing.
  ResetGraph();
  RegisterDriver(kEgaDriver);
  int driver = kDetect, mode = 0;
  InitGraph(driver, mode, "");
  struct Case {
    int Font;
    const char* Message;
  } cases[] = {{kTriplexFont, "Font file not found (TRIP.CHR)"},
               {kSmallFont, "Font file not found (LITT.CHR)"}};
  for (const Case& c : cases) {
    SetTextStyle(c.Font, kHorizDir, 4);
    const int result = GraphResult();
    EXPECT_EQ(result, grFontNotFound);
    EXPECT_EQ(GraphErrorMsg(result), c.Message);
    TextSettingsType settings;
    GetTextSettings(settings);
    // A refused call must not leave a half-set style behind, so text can still be drawn in the
    // font chosen before.
    EXPECT_EQ(settings.Font, kDefaultFont) << "the style stays";
  }
  // Returns the font's own number on success and an error code otherwise. Registering works after
  // graphics has started, and the same SetTextStyle call then succeeds.
  EXPECT_EQ(RegisterFont(kTriplexFont), kTriplexFont);
  SetTextStyle(kTriplexFont, kHorizDir, 4);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(RegisterFont(7), grInvalidFontNum);
  // A number that is no font at all gets a different error from a known font that is not
  // registered.
  SetTextStyle(7, kHorizDir, 4);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
}

TEST_F(GraphText, SnapshotsShowTheScreenAndTheTextsSinceItWasCleared) {
  Start(Adapter::Ega, "<snap chart>x<snap text>y");
  // Written and then cleared, so it must not appear in the snapshot's list of texts.
  OutTextXY(1, 2, "gone");
  ClearDevice();
  SetColor(14);
  SetViewPort(10, 20, 100, 100, true);
  OutTextXY(3, 4, "Close \x18");
  SetTextStyle(kSmallFont, kHorizDir, 4);
  SetColor(2);
  SetTextJustify(kRightText, kTopText);
  OutTextXY(50, 0, "0");
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetFillStyle(kSolidFill, 2);
  // Sets just the top left pixel, which becomes the first three bytes of the picture read below.
  Bar(0, 0, 0, 0);
  SetPalette(2, 36);          // shown in bright red
  EXPECT_EQ(ReadKey(), 'x');  // the snapshot is written when the program waits

  // Each line holds x, y, colour and text, in drawing order. The position is the point on the
  // screen: 10 + 3 and 20 + 4 give 13 24. Right-justified text is listed at the point it was
  // given, 10 + 50 = 60, not at its left edge. Character 0x18 is written as the Unicode up arrow.
  EXPECT_EQ(ReadFile(snapDir_ + "/chart.txt"), "13 24 14 Close \u2191\n60 20 2 0\n");
  png_image image{};
  // libpng requires the version before reading begins. The format has to be chosen before
  // PNG_IMAGE_SIZE, which works out the buffer from it: 640 x 350 x 3 bytes.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (snapDir_ + "/chart.png").c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // The picture holds the colours as shown: pixel value 2 appears as the red that the palette
  // gives it, not as green.
  EXPECT_EQ(rgb[0], 0xFF);
  EXPECT_EQ(rgb[1], 0x00);
  EXPECT_EQ(rgb[3], 0x00) << "the next pixel is the black background";

  // Out of graphics the snapshots are of the text screen again.
  CloseGraph();
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_TRUE(std::filesystem::exists(snapDir_ + "/text.attr"));
  EXPECT_FALSE(std::filesystem::exists(snapDir_ + "/text.png"));
}

}  // namespace
