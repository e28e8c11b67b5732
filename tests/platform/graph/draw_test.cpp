// The graphics library: detection, modes, palettes, viewport clipping, line
// styles, exclusive-or drawing and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace {

using namespace platform;

// Graphics state outlives a test, so each one boots its own machine through Machine or Start and
// TearDown wipes the state again. The helpers are static and keep nothing in the fixture. Checks
// read gGraphicsScreen directly where they must not depend on the viewport, and GetPixel where the
// viewport's origin matters.
class Graph : public ::testing::Test {
 protected:
  void TearDown() override { ResetGraph(); }

  // A headless machine with the adapter, both drivers registered unless told not to.
  static void Machine(Adapter adapter, bool registerDrivers = true) {
    PlatformOptions options;
    options.DisplayAdapter = adapter;
    StartTestMachine("", options);
    // Forgets drivers registered by an earlier call. A loop that calls Machine once per case needs
    // this, or a case with registerDrivers false would still find the drivers of the case before
    // it.
    ResetGraph();
    if (registerDrivers) {
      RegisterDriver(kCgaDriver);
      RegisterDriver(kEgaDriver);
    }
  }
  static void Start(Adapter adapter, int driver, int mode) {
    Machine(adapter);
    // InitGraph writes to its driver argument, so the by-value parameters serve as its variables
    // and the caller's constants stay untouched.
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }
  static void StartVga() { Start(Adapter::Vga, kVgaDriver, kVgaHi); }

  // The pixels of a rectangle of the screen, one hexadecimal digit each, rows
  // separated by '|'.
  static std::string Region(int x, int y, int width, int height) {
    // Indexes the screen row by row in absolute coordinates, whatever viewport is set. Colours 0,
    // 5 and 10 come out as "05A". The rectangle must lie on the screen and the colours below 16,
    // since neither is checked here.
    std::string out;
    for (int j = 0; j < height; ++j) {
      if (j) out += '|';
      for (int i = 0; i < width; ++i)
        out += "0123456789ABCDEF"[gGraphicsScreen.Pixels[(y + j) * gGraphicsScreen.Width + x + i]];
    }
    return out;
  }
  static std::vector<std::uint8_t> Screen() {
    // The two pointers select the vector's range constructor, which copies Width * Height bytes.
    // The result is a snapshot that later drawing cannot change, so it can be compared with a
    // second one.
    return {gGraphicsScreen.Pixels,
            gGraphicsScreen.Pixels + gGraphicsScreen.Width * gGraphicsScreen.Height};
  }
  static int CountColour(int colour) {
    // Counts over the whole screen and not just the viewport, so a test can prove that nothing was
    // drawn anywhere else.
    int n = 0;
    for (int i = 0; i < gGraphicsScreen.Width * gGraphicsScreen.Height; ++i)
      n += gGraphicsScreen.Pixels[i] == colour;
    return n;
  }
  // Something to draw over: stripes of every colour.
  static void Stripes() {
    // The highest colour is 15, 3 or 1 in the modes tested here, which makes it a bit mask that
    // wraps the stripe number. With 15, x = 48 and y = 0 give 16 & 15 = 0; with 3, x = 12 gives 4
    // & 3 = 0. PutPixel follows the viewport, so the full screen must be selected for the stripes
    // to cover it.
    for (int y = 0; y <= GetMaxY(); ++y)
      for (int x = 0; x <= GetMaxX(); ++x) PutPixel(x, y, (x / 3 + y / 5) & GetMaxColor());
  }
};

// ---- Detection and modes ------------------------------------------------------

TEST_F(Graph, DetectionFollowsTheAdapter) {
  // Each adapter is expected to report its own driver with its finest mode. Without a graphics
  // adapter the driver variable itself carries the error code and the mode is 0.
  struct Case {
    Adapter Display;
    int Driver, Mode, Result;
  } cases[] = {
      {Adapter::Vga, kVgaDriver, kVgaHi, grOk},
      {Adapter::Ega, kEgaDriver, kEgaHi, grOk},
      {Adapter::Cga, kCgaDriver, kCgaHi, grOk},
      {Adapter::Mono, grNotDetected, 0, grNotDetected},
  };
  for (const Case& c : cases) {
    Machine(c.Display);
    // Values that no case expects, so a DetectGraph that left either variable alone would fail the
    // checks.
    int driver = -99, mode = -99;
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, c.Driver);
    EXPECT_EQ(mode, c.Mode);
    EXPECT_EQ(GraphResult(), c.Result);
  }
}

TEST_F(Graph, ModesHaveTheirResolutionAndColours) {
  // With kDetect the mode passed in does not decide the result: 0 still leads to 640 x 480 on the
  // VGA and to 640 x 200 in two colours on the CGA. The last case shows that a VGA also runs the
  // CGA driver.
  struct Case {
    Adapter Display;
    int Driver, Mode, MaxX, MaxY, MaxColour;
  } cases[] = {
      {Adapter::Vga, kDetect, 0, 639, 479, 15},
      {Adapter::Vga, kVgaDriver, kVgaMed, 639, 349, 15},
      {Adapter::Ega, kDetect, 0, 639, 349, 15},
      {Adapter::Cga, kDetect, 0, 639, 199, 1},
      {Adapter::Cga, kCgaDriver, kCgaC1, 319, 199, 3},
      {Adapter::Vga, kCgaDriver, kCgaC3, 319, 199, 3},
  };
  for (const Case& c : cases) {
    Machine(c.Display);
    // Fresh copies for each case, because InitGraph takes variables it can write to while the case
    // is const.
    int driver = c.Driver, mode = c.Mode;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
    EXPECT_TRUE(GraphicsActive());
    EXPECT_EQ(GetMaxX(), c.MaxX);
    EXPECT_EQ(GetMaxY(), c.MaxY);
    EXPECT_EQ(GetMaxColor(), c.MaxColour);
    EXPECT_EQ(gGraphicsScreen.Width, c.MaxX + 1);
    // Mode 3 is the colour text mode that the tests below expect after closing, so any other value
    // shows that the video mode was really switched.
    EXPECT_NE(gVideo.Mode, 3);
    // Drawing starts in the highest colour of the mode: 15 on the VGA, 3 or 1 on the CGA.
    EXPECT_EQ(GetColor(), c.MaxColour);
    CloseGraph();
  }
}

TEST_F(Graph, FailedStartsKeepTextModeAndSayWhy) {
  // Each row breaks one condition: no adapter, no registered driver, a driver the adapter cannot
  // run, a mode the driver lacks, or an unknown driver number. The file named in the message
  // depends on the driver: EGAVGA.BGI for a detected VGA, CGA.BGI for the CGA driver.
  struct Case {
    Adapter Display;
    bool Registered;
    int Driver, Mode, Result;
    const char* Message;
  } cases[] = {
      {Adapter::Mono, true, kDetect, 0, grNotDetected, "Graphics adapter not detected"},
      {Adapter::Vga, false, kDetect, 0, grFileNotFound,
       "Device driver file not found (EGAVGA.BGI)"},
      {Adapter::Cga, false, kCgaDriver, kCgaC0, grFileNotFound,
       "Device driver file not found (CGA.BGI)"},
      {Adapter::Cga, true, kEgaDriver, kEgaHi, grNotDetected, "Graphics adapter not detected"},
      {Adapter::Ega, true, kVgaDriver, kVgaHi, grNotDetected, "Graphics adapter not detected"},
      {Adapter::Ega, true, kEgaDriver, kVgaHi, grInvalidMode,
       "Invalid graphics mode for selected driver"},
      {Adapter::Vga, true, 5, 0, grInvalidDriver, "Invalid device driver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    Machine(c.Display, c.Registered);
    int driver = c.Driver, mode = c.Mode;
    InitGraph(driver, mode, "");
    // A failed start overwrites the requested driver with the error code, so the caller can see
    // the failure in either place.
    EXPECT_EQ(driver, c.Result);
    const int result = GraphResult();
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(GraphErrorMsg(result), c.Message);
    EXPECT_EQ(GraphResult(), grOk) << "GraphResult clears the result";
    EXPECT_FALSE(GraphicsActive());
    // The monochrome adapter's text mode is 7 and the others' is 3. Either way a failed start must
    // leave the machine in it.
    EXPECT_EQ(gVideo.Mode, c.Display == Adapter::Mono ? 7 : 3);
  }
}

TEST_F(Graph, ClosingAndRestoringTextMode) {
  StartVga();
  // Moves the colour away from its default and puts pixels on the screen, so that the checks after
  // SetGraphMode have something to find reset.
  SetColor(4);
  Bar(0, 0, 9, 9);
  // Leaves graphics without ending the session, which is why SetGraphMode can go back in. After
  // CloseGraph the same call fails with grNoInitGraph.
  RestoreCrtMode();
  EXPECT_FALSE(GraphicsActive());
  EXPECT_EQ(gVideo.Mode, 3);
  // Back to graphics: a clear screen and every setting at its default.
  SetGraphMode(kVgaMed);
  ASSERT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphicsActive());
  EXPECT_EQ(GetMaxY(), 349);
  // All 224000 pixels of the new mode are 0. The count checks the size too, as a blank 640 x 480
  // screen would give 307200.
  EXPECT_EQ(CountColour(0), 640 * 350);
  EXPECT_EQ(GetColor(), 15);
  CloseGraph();
  EXPECT_FALSE(GraphicsActive());
  EXPECT_EQ(gVideo.Mode, 3);
  EXPECT_EQ(GraphResult(), grOk);
  SetGraphMode(kVgaHi);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  CloseGraph();
  // Closing a second time is an error and not a silent no-op.
  EXPECT_EQ(GraphResult(), grNoInitGraph);
}

// ---- Palettes -------------------------------------------------------------------

TEST_F(Graph, PaletteCodesToRgb) {
  // A code has six bits: bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to
  // the same three. Code 20 is 010100 in binary, red at 0xAA and green at 0x55, which gives
  // 0xAA5500. Code 36 is 100100, both red bits, hence 0xFF0000.
  struct Case {
    int Code;
    std::uint32_t Rgb;
  } cases[] = {{0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {4, 0xAA0000},
               {7, 0xAAAAAA},  {20, 0xAA5500}, {56, 0x555555}, {57, 0x5555FF},
               {62, 0xFFFF55}, {63, 0xFFFFFF}, {9, 0x0000FF},  {36, 0xFF0000}};
  for (const Case& c : cases) EXPECT_EQ(EgaCodeToRgb(c.Code), c.Rgb) << c.Code;
}

TEST_F(Graph, EgaPaletteEntriesAndBackground) {
  StartVga();
  // The default palette shows the sixteen text colours.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(gGraphicsScreen.PaletteRgb[i], TextColourToRgb(i)) << i;

  // Taken before the call to show that a palette change alone raises the counter, although no
  // pixel is drawn.
  const auto changes = gGraphicsScreen.Changes;
  SetPalette(3, 36);
  EXPECT_EQ(gGraphicsScreen.PaletteRgb[3], 0xFF0000u);
  EXPECT_GT(gGraphicsScreen.Changes, changes);
  // The first values out of range: codes end at 63 and entries at 15. Reading GraphResult after
  // each call clears it for the next.
  SetPalette(3, 64);
  EXPECT_EQ(GraphResult(), grError);
  SetPalette(16, 1);
  EXPECT_EQ(GraphResult(), grError);

  PaletteType palette;
  // Starts from the palette in force, so the entries not edited below are written back as they
  // were. Entry 3 therefore keeps code 36, which the background check relies on.
  GetPalette(palette);
  palette.Colors[1] = -1;  // stays
  palette.Colors[2] = 63;
  SetAllPalette(palette);
  EXPECT_EQ(gGraphicsScreen.PaletteRgb[1], 0x0000AAu);
  EXPECT_EQ(gGraphicsScreen.PaletteRgb[2], 0xFFFFFFu);

  // The background shows what its colour number shows; 0 gives entry 0 back.
  SetBkColor(3);
  // GetBkColor returns the colour number that was set, while entry 0 takes the red of entry 3.
  EXPECT_EQ(GetBkColor(), 3);
  EXPECT_EQ(gGraphicsScreen.PaletteRgb[0], 0xFF0000u);
  SetBkColor(0);
  EXPECT_EQ(gGraphicsScreen.PaletteRgb[0], 0x000000u);
}

TEST_F(Graph, CgaPalettesAndBackground) {
  // Entries 1 to 3 are fixed by the mode. kCgaC2 and kCgaC3 hold the darker versions of kCgaC0 and
  // kCgaC1, for example 0x00AA00 for 0x55FF55.
  struct Case {
    int Mode;
    std::uint32_t Colours[3];
  } cases[] = {{kCgaC0, {0x55FF55, 0xFF5555, 0xFFFF55}},
               {kCgaC1, {0x55FFFF, 0xFF55FF, 0xFFFFFF}},
               {kCgaC2, {0x00AA00, 0xAA0000, 0xAA5500}},
               {kCgaC3, {0x00AAAA, 0xAA00AA, 0xAAAAAA}}};
  for (const Case& c : cases) {
    Start(Adapter::Cga, kCgaDriver, c.Mode);
    // Entry 0 is the background and not part of the mode's three colours, hence the i + 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gGraphicsScreen.PaletteRgb[i + 1], c.Colours[i]);
    EXPECT_EQ(GetPaletteSize(), 4);
    SetBkColor(1);
    EXPECT_EQ(gGraphicsScreen.PaletteRgb[0], 0x0000AAu);
    // The value is a text colour number here, not a six-bit EGA code: 14 is yellow, 0xFFFF55,
    // while EGA code 14 would give 0xAAAA55.
    SetPalette(0, 14);
    EXPECT_EQ(gGraphicsScreen.PaletteRgb[0], 0xFFFF55u);
    // Only the background can be chosen on the CGA.
    SetPalette(1, 4);
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(gGraphicsScreen.PaletteRgb[1], c.Colours[0]);
  }
}

// ---- Viewport and clipping ------------------------------------------------------

TEST_F(Graph, DrawingIsClippedToTheViewport) {
  StartVga();
  // Ten columns by five rows, with the origin at screen (10, 10). All drawing below uses
  // coordinates relative to that.
  SetViewPort(10, 10, 19, 14, true);
  SetColor(5);
  Line(-5, 2, 30, 2);  // across, beyond both ends
  PutPixel(-1, 0, 5);  // left of it
  PutPixel(10, 0, 5);  // right of it
  SetFillStyle(kSolidFill, 6);
  Bar(8, 3, 20, 20);        // over the bottom right corner
  Rectangle(-3, -3, 3, 3);  // only its lower right part shows
  // The region starts two pixels outside the viewport, so the viewport fills columns 2 to 11 and
  // rows 2 to 6 of the picture. The line at y = 2 lands in row 4 and is cut to ten pixels. The
  // rectangle's right side at x = 3 is column 5, and the bar from x = 8 keeps columns 10 and 11.
  EXPECT_EQ(Region(8, 8, 14, 9),
            "00000000000000|"
            "00000000000000|"
            "00000500000000|"
            "00000500000000|"
            "00555555555500|"
            "00555500006600|"
            "00000000006600|"
            "00000000000000|"
            "00000000000000");
  // Without clipping the same viewport only moves the origin.
  ClearDevice();
  SetViewPort(10, 10, 19, 14, false);
  // Runs from screen column 5 to 40, which is 36 pixels. The region below takes one more at each
  // end to show that they stay blank.
  Line(-5, 2, 30, 2);
  EXPECT_EQ(Region(4, 12, 38, 1), "0" + std::string(36, '5') + "0");
  // GetPixel counts from the viewport's origin too, so -6 is screen column 4, just left of the
  // line.
  EXPECT_EQ(GetPixel(-6, 2), 0);
  EXPECT_EQ(GetPixel(-5, 2), 5);
}

TEST_F(Graph, ViewportSettingsAndClearing) {
  StartVga();
  SetFillStyle(kSolidFill, 2);
  Bar(0, 0, 39, 39);
  SetViewPort(10, 10, 19, 19, true);
  ViewPortType view;
  GetViewSettings(view);
  EXPECT_EQ(view.Left, 10);
  EXPECT_EQ(view.Bottom, 19);
  EXPECT_TRUE(view.Clip);
  ClearViewPort();
  // The bar sets 1600 pixels and clearing the 10 x 10 viewport inside it takes 100 back, which
  // leaves 1500 that are not 0.
  EXPECT_EQ(CountColour(0), 640 * 480 - 40 * 40 + 100);
  // A viewport off the screen or inside out is refused and nothing changes.
  SetViewPort(0, 0, 640, 10, true);
  EXPECT_EQ(GraphResult(), grError);
  // Left 20 lies beyond right 10. The case above fails because column 640 is one past the last.
  SetViewPort(20, 5, 10, 10, true);
  EXPECT_EQ(GraphResult(), grError);
  GetViewSettings(view);
  EXPECT_EQ(view.Left, 10);
  // Clears the whole screen although the small viewport is still set; ClearViewPort above cleared
  // only its inside.
  ClearDevice();
  EXPECT_EQ(CountColour(0), 640 * 480);
}

// ---- Lines ---------------------------------------------------------------------

TEST_F(Graph, LineStylesFollowTheirPatterns) {
  // 0x1234 reads differently backwards (0x2C48), so it would expose a pattern applied from the
  // wrong end.
  struct Case {
    int Style;
    std::uint16_t Pattern;
  } cases[] = {{kSolidLn, 0xFFFF},  {kDottedLn, 0xCCCC},  {kCenterLn, 0xFC78},
               {kDashedLn, 0xF8F8}, {kUserBitLn, 0x8080}, {kUserBitLn, 0x1234}};
  StartVga();
  for (const Case& c : cases) {
    ClearDevice();
    SetLineStyle(c.Style, c.Pattern, kNormWidth);
    LineSettingsType settings;
    GetLineSettings(settings);
    EXPECT_EQ(settings.Pattern, c.Pattern);
    SetColor(1);
    Line(5, 7, 40, 7);  // 36 pixels: the pattern twice and a quarter, from its bit 15
    std::string expected;
    // Pixel i shows bit 15 - i % 16: pixels 0 and 16 both show bit 15, and the last, 35, shows bit
    // 12. Pattern 0x8080 therefore sets pixels 0, 8, 16, 24 and 32.
    for (int i = 0; i < 36; ++i) expected += (c.Pattern >> (15 - i % 16)) & 1 ? '1' : '0';
    EXPECT_EQ(Region(5, 7, 36, 1), expected) << c.Pattern;
    EXPECT_EQ(Region(4, 6, 1, 3), "0|0|0");
    EXPECT_EQ(Region(41, 7, 1, 1), "0");
    // The whole screen holds no more pixels of the colour than the line itself should have, so
    // nothing strayed outside the regions checked above.
    EXPECT_EQ(CountColour(1), static_cast<int>(std::count(expected.begin(), expected.end(), '1')));
  }
}

TEST_F(Graph, ThickLinesAreThreePixelsAcross) {
  StartVga();
  // The pattern argument is 0 and the line still comes out solid, so a solid line does not take
  // its pattern from here.
  SetLineStyle(kSolidLn, 0, kThickWidth);
  SetColor(3);
  Line(10, 10, 14, 10);
  Line(20, 10, 20, 12);
  // Thickness adds one pixel on each side across the line and none at its ends: the horizontal one
  // covers rows 9 to 11 but only columns 10 to 14, the vertical one columns 19 to 21 but only rows
  // 10 to 12.
  EXPECT_EQ(Region(9, 8, 13, 6),
            "0000000000000|"
            "0333330000000|"
            "0333330000333|"
            "0333330000333|"
            "0000000000333|"
            "0000000000000");
  SetLineStyle(kSolidLn, 0, 2);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(Graph, ExclusiveOrTwiceRestoresTheScreen) {
  StartVga();
  Stripes();
  const std::vector<std::uint8_t> before = Screen();
  SetWriteMode(kXorPut);
  SetColor(9);
  // Sets every line style and the start position itself, so both runs flip exactly the same
  // pixels. Without that the second run would begin with the last style of the first and leave
  // traces.
  auto figures = [] {
    SetLineStyle(kSolidLn, 0, kNormWidth);
    Line(0, 0, 639, 479);
    Rectangle(100, 100, 200, 150);
    Circle(320, 240, 50);
    MoveTo(10, 400);
    LineTo(60, 420);
    LineTo(30, 470);
    // Goes from (30, 470) back to (10, 400) and closes the triangle, which covers the relative
    // form as well.
    LineRel(-20, -70);
    SetLineStyle(kDashedLn, 0, kThickWidth);
    Line(600, 10, 400, 300);
    Rectangle(300, 20, 330, 40);
    SetLineStyle(kUserBitLn, 0x8080, kNormWidth);
    Line(0, 300, 639, 300);
  };
  figures();
  // Guards the final check, which would also pass if nothing had been drawn at all.
  EXPECT_NE(Screen(), before);
  figures();
  EXPECT_EQ(Screen(), before);
}

TEST_F(Graph, ExclusiveOrDrawsEachPixelOfAFigureOnce) {
  StartVga();
  SetWriteMode(kXorPut);
  SetColor(6);
  SetLineStyle(kSolidLn, 0, kThickWidth);
  // Near a corner the thick sides share pixels. (10, 10) belongs to both the top and the left
  // side, and flipping it twice would give 6 ^ 6 = 0, a hole. The corner pixel (9, 9) stays blank
  // because sides are not lengthened.
  Rectangle(10, 10, 20, 16);
  // Where the thick sides overlap every pixel is set, none cancelled.
  EXPECT_EQ(Region(8, 8, 15, 11),
            "000000000000000|"
            "006666666666600|"
            "066666666666660|"
            "066666666666660|"
            "066600000006660|"
            "066600000006660|"
            "066600000006660|"
            "066666666666660|"
            "066666666666660|"
            "006666666666600|"
            "000000000000000");
  // Copy mode is back to plain drawing, whatever is under it.
  SetWriteMode(kCopyPut);
  SetLineStyle(kSolidLn, 0, kNormWidth);
  SetColor(1);
  // Crosses both blank pixels and pixels of colour 6. Exclusive-or would leave 6 ^ 1 = 7 there, so
  // a row of plain 1s proves that the mode changed.
  Line(8, 11, 22, 11);
  EXPECT_EQ(Region(8, 11, 15, 1), "111111111111111");
}

TEST_F(Graph, CircleFollowsTheAspectRatio) {
  StartVga();
  SetColor(2);
  Circle(100, 100, 20);
  EXPECT_EQ(GetPixel(120, 100), 2);
  EXPECT_EQ(GetPixel(80, 100), 2);
  EXPECT_EQ(GetPixel(100, 80), 2);
  EXPECT_EQ(GetPixel(100, 120), 2);
  // Colours are not negative, so a sum of 0 means that all three are blank: the two pixels just
  // outside the circle and the unfilled centre.
  EXPECT_EQ(GetPixel(121, 100) + GetPixel(100, 121) + GetPixel(100, 100), 0);
  // EGA pixels are taller than wide: the circle is flatter in pixels.
  Start(Adapter::Ega, kEgaDriver, kEgaHi);
  Circle(100, 100, 20);
  EXPECT_EQ(GetPixel(120, 100), 15);
  // The vertical radius is 15.5, which must round up to 16; row 83 below has to stay blank. The
  // colour is 15 because the new start restored the default.
  EXPECT_EQ(GetPixel(100, 100 - 16), 15);  // 20 x 0.775, rounded
  EXPECT_EQ(GetPixel(100, 100 - 17), 0);
}

TEST_F(Graph, BarsFillInTheirPattern) {
  StartVga();
  SetFillStyle(kLtSlashFill, 4);
  Bar(7, 2, 0, 0);  // corners in either order
  // The slash moves one pixel left per row, from column 7 in row 0 to column 5 in row 2. Column 8
  // and row 3 lie outside the bar and stay blank.
  EXPECT_EQ(Region(0, 0, 9, 4), "000000040|000000400|000004000|000000000");
  SetFillStyle(kEmptyFill, 4);
  // An empty fill paints background over what is there: the pixels at columns 7 and 6 vanish, and
  // the one at column 5 is outside the bar and stays.
  Bar(6, 0, 7, 2);
  EXPECT_EQ(Region(0, 0, 9, 4), "000000000|000000000|000004000|000000000");
  SetFillStyle(12, 4);
  EXPECT_EQ(GraphResult(), grError);
}

// ---- Images --------------------------------------------------------------------

TEST_F(Graph, ImageSizeCountsTheLayoutRows) {
  // Four header bytes come first, then whole bytes per row. In 16 colours a row has four planes of
  // one bit per pixel, so 9 pixels take 2 bytes in each plane, 8 per row and 16 for two rows. The
  // CGA uses two bits per pixel, even in two-colour kCgaHi, where 8 pixels take 2 bytes.
  struct Case {
    Adapter Display;
    int Driver, Mode, Right, Bottom;
    std::size_t Size;
  } cases[] = {
      {Adapter::Vga, kVgaDriver, kVgaHi, 7, 0, 4 + 4},
      {Adapter::Vga, kVgaDriver, kVgaHi, 8, 1, 4 + 2 * 8},
      {Adapter::Vga, kVgaDriver, kVgaHi, 0, 159, 4 + 160 * 4},
      {Adapter::Cga, kCgaDriver, kCgaC1, 3, 0, 4 + 1},
      {Adapter::Cga, kCgaDriver, kCgaC1, 4, 1, 4 + 2 * 2},
      {Adapter::Cga, kCgaDriver, kCgaHi, 7, 2, 4 + 3 * 2},
  };
  for (const Case& c : cases) {
    Start(c.Display, c.Driver, c.Mode);
    EXPECT_EQ(ImageSize(0, 0, c.Right, c.Bottom), c.Size) << c.Right << "," << c.Bottom;
    std::vector<std::uint8_t> image;
    // The vector arrives empty, so GetImage must size it itself, to what ImageSize promised.
    GetImage(0, 0, c.Right, c.Bottom, image);
    EXPECT_EQ(image.size(), c.Size);
  }
  EXPECT_EQ(ImageSize(5, 0, 4, 0), 0u);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(Graph, SixteenColourImagesAreFourPlanesIntensityFirst) {
  StartVga();
  SetViewPort(100, 50, 200, 100, true);
  for (int i = 0; i < 8; ++i) {
    PutPixel(i, 0, i);      // colours 0..7
    PutPixel(i, 1, 8 + i);  // colours 8..15
  }
  PutPixel(8, 0, 15);  // the ninth column starts the next byte of each plane
  std::vector<std::uint8_t> image;
  GetImage(0, 0, 8, 1, image);
  // In each byte the leftmost pixel is the highest bit. Colours 0 to 7 have bit 2 set only in the
  // last four pixels, hence 0x0F for plane 2, and bit 0 in each second pixel, hence 0x55 for plane
  // 0. The ninth pixel has colour 15 in row 0 and gives 0x80 in each plane.
  const std::vector<std::uint8_t> expected = {
      8,    0,    1,    0,                             // width - 1, height - 1
      0x00, 0x80, 0x0F, 0x80, 0x33, 0x80, 0x55, 0x80,  // row 0: planes 3, 2, 1, 0
      0xFF, 0x00, 0x0F, 0x00, 0x33, 0x00, 0x55, 0x00,  // row 1
  };
  EXPECT_EQ(image, expected);
}

TEST_F(Graph, CgaImagesAreTwoBitsPerPixel) {
  Start(Adapter::Cga, kCgaDriver, kCgaC0);
  const int colours[] = {0, 1, 2, 3, 3, 2, 1, 0, 1};
  for (int i = 0; i < 9; ++i) PutPixel(i, 0, colours[i]);
  std::vector<std::uint8_t> image;
  GetImage(0, 0, 8, 0, image);
  // Four pixels share a byte, the leftmost in the top bits: 0, 1, 2, 3 is 00 01 10 11, or 0x1B.
  // The ninth pixel fills only the top two bits of the last byte, 0x40.
  EXPECT_EQ(image, (std::vector<std::uint8_t>{8, 0, 0, 0, 0x1B, 0xE4, 0x40}));
}

TEST_F(Graph, ImagesRoundTripInBothLayouts) {
  struct Case {
    Adapter Display;
    int Driver, Mode;
  } cases[] = {{Adapter::Vga, kVgaDriver, kVgaHi}, {Adapter::Cga, kCgaDriver, kCgaC2}};
  for (const Case& c : cases) {
    Start(c.Display, c.Driver, c.Mode);
    Stripes();
    // 13 x 5 pixels, the same block as the inclusive corners (3, 4) to (15, 8) below. Neither its
    // start nor its width is a multiple of 8 or 4, so partly used bytes are covered.
    const std::string block = Region(3, 4, 13, 5);
    std::vector<std::uint8_t> image;
    GetImage(3, 4, 15, 8, image);
    ClearDevice();
    PutImage(40, 30, image, kCopyPut);
    EXPECT_EQ(Region(40, 30, 13, 5), block);
    // The string has 69 characters, 4 of them separators. Taking off the zeros too leaves the
    // coloured pixels, the only ones that may be set on the cleared screen.
    EXPECT_EQ(CountColour(0),
              gGraphicsScreen.Width * gGraphicsScreen.Height -
                  static_cast<int>(block.size() - 4 - std::count(block.begin(), block.end(), '0')));
    // Exclusive-or twice gives the screen back.
    Stripes();
    const std::vector<std::uint8_t> before = Screen();
    PutImage(101, 7, image, kXorPut);
    EXPECT_NE(Screen(), before);
    PutImage(101, 7, image, kXorPut);
    EXPECT_EQ(Screen(), before);
  }
}

TEST_F(Graph, ImagesAreClippedAndCheckedAgainstTheirHeader) {
  StartVga();
  SetFillStyle(kSolidFill, 7);
  Bar(0, 0, 3, 3);
  std::vector<std::uint8_t> image;
  // Reads a 4 x 4 block of which only the lower right 2 x 2 is on the screen and on the bar.
  GetImage(-2, -2, 1, 1, image);  // off the screen reads as 0
  ClearDevice();
  PutImage(10, 10, image, kCopyPut);
  EXPECT_EQ(Region(10, 10, 4, 4), "0000|0000|0077|0077");

  // Put into a viewport: only its part shows, the blank pixels too.
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 639, 479);
  SetViewPort(20, 20, 21, 21, true);
  // The block would cover columns and rows 17 to 20, but the viewport begins at 20. Only the
  // block's last pixel, a 7, gets through.
  PutImage(-3, -3, image, kCopyPut);
  EXPECT_EQ(Region(18, 18, 5, 5), "11111|11111|11711|11111|11111");

  // A buffer shorter than its header says is refused untouched.
  image.pop_back();
  ClearDevice();
  PutImage(0, 0, image, kCopyPut);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(CountColour(0), 640 * 480);
  // Too short even for the four header bytes, so its size must be checked before the header is
  // read.
  PutImage(0, 0, std::vector<std::uint8_t>{0, 0}, kCopyPut);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(Graph, ImageOperationsCombineWithTheScreen) {
  StartVga();
  PutPixel(0, 0, 0b1010);
  std::vector<std::uint8_t> image;
  GetImage(0, 0, 0, 0, image);
  // Image 1010 and screen 0110 pair up every combination of two bits, so one pixel tests an
  // operation's whole truth table. kNotPut inverts the image within its four bits and ignores the
  // screen: 1010 becomes 0101.
  struct Case {
    int Op, Under, Result;
  } cases[] = {{kCopyPut, 0b0110, 0b1010},
               {kXorPut, 0b0110, 0b1100},
               {kOrPut, 0b0110, 0b1110},
               {kAndPut, 0b0110, 0b0010},
               {kNotPut, 0b0110, 0b0101}};
  for (const Case& c : cases) {
    // Each operation needs the same pixel beneath it, so the result of the one before is painted
    // over first.
    PutPixel(5, 5, c.Under);
    PutImage(5, 5, image, c.Op);
    EXPECT_EQ(GetPixel(5, 5), c.Result) << c.Op;
  }
}

}  // namespace
