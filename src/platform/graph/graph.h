// The graphics library: a procedural drawing interface over the emulated
// graphics screen (gGraphicsScreen). Adapter detection follows --adapter;
// the CGA driver has four 320 x 200 modes (palettes 0 to 3) and a 640 x 200
// two-colour mode, the EGA/VGA driver 640 x 350 and 640 x 480 with sixteen
// colours and the 64-colour palette codes.
//
// Coordinates given to drawing calls are relative to the viewport; drawing is
// clipped to the viewport when its clip flag is set, and always to the screen.
// A call that fails records its result code for GraphResult; nothing throws.
// Drawing while no graphics mode is on does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// ---- Drivers and modes -----------------------------------------------------

// Driver numbers. kDetect asks InitGraph to detect the adapter itself.
constexpr int kDetect = 0;
constexpr int kCgaDriver = 1;
constexpr int kMcgaDriver = 2;  // never detected here; CGA-class
constexpr int kEgaDriver = 3;
constexpr int kAtt400Driver = 8;  // never detected here; CGA-class
constexpr int kVgaDriver = 9;

// Modes of the CGA driver: 320 x 200 with palette 0..3, and 640 x 200 in two colours.
constexpr int kCgaC0 = 0;
constexpr int kCgaC1 = 1;
constexpr int kCgaC2 = 2;
constexpr int kCgaC3 = 3;
constexpr int kCgaHi = 4;
// Modes of the EGA driver.
constexpr int kEgaLo = 0;  // 640 x 200, 16 colours
constexpr int kEgaHi = 1;  // 640 x 350, 16 colours
// Modes of the VGA driver.
constexpr int kVgaLo = 0;   // 640 x 200, 16 colours
constexpr int kVgaMed = 1;  // 640 x 350, 16 colours
constexpr int kVgaHi = 2;   // 640 x 480, 16 colours

// ---- Results ---------------------------------------------------------------

constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;      // graphics not initialised
constexpr int grNotDetected = -2;      // no graphics adapter (monochrome display)
constexpr int grFileNotFound = -3;     // driver not registered; names its file
constexpr int grInvalidDriver = -4;    // driver number unknown or not for this adapter
constexpr int grNoLoadMem = -5;        // no memory for an image or driver
constexpr int grFontNotFound = -8;     // stroked font not registered; names its file
constexpr int grInvalidMode = -10;     // mode not offered by the driver
constexpr int grError = -11;           // bad argument (viewport, palette entry, image)
constexpr int grInvalidFont = -13;     // font data not usable
constexpr int grInvalidFontNum = -14;  // font number unknown

// The result of the last failing call since the previous GraphResult, then grOk again.
int GraphResult();
// The message for a result code. The driver and font messages name the file
// in brackets, for example "Font file not found (TRIP.CHR)".
std::string GraphErrorMsg(int code);

// ---- Registration of the built-in drivers and fonts ------------------------

// The drivers and stroked fonts are linked into the program; they must be
// registered before InitGraph (drivers) and SetTextStyle (fonts) can use
// them. Each returns the driver or font number, or a negative result code.
// RegisterDriver takes kCgaDriver, or kEgaDriver or kVgaDriver for the one
// EGA/VGA driver; RegisterFont kTriplexFont or kSmallFont (kDefaultFont is
// always there).
int RegisterDriver(int driver);
int RegisterFont(int font);

// ---- Start and end ---------------------------------------------------------

// The adapter from --adapter (gMachine.Options.DisplayAdapter) and its best
// mode: CGA -> kCgaDriver, kCgaHi; EGA -> kEgaDriver, kEgaHi; VGA -> kVgaDriver,
// kVgaHi; monochrome -> driver grNotDetected (and that result), mode 0.
void DetectGraph(int& driver, int& mode);

// Switches to graphics: driver kDetect detects (mode then set to the best).
// The driver must fit the adapter (CGA on CGA, EGA or VGA; EGA on EGA or
// VGA; VGA on VGA only) and must have been
// registered; path is where a driver file would be looked for (none is ever
// read). On failure driver is set to the (negative) result and text mode stays.
// On success the screen is cleared, every setting takes its default, and the
// graphics snapshot writer is installed.
void InitGraph(int& driver, int& mode, const std::string& path);
// Back to text mode for good: the screen goes, the text screen shows again.
void CloseGraph();
// Back to the text mode that was on before InitGraph, keeping the driver, so
// that SetGraphMode can return to graphics.
void RestoreCrtMode();
// Enters a mode of the current driver (also after RestoreCrtMode): clears the
// screen and sets every setting to its default.
void SetGraphMode(int mode);
int GetGraphMode();
bool GraphicsActive();  // a graphics mode is on now

int GetMaxX();                                    // largest x coordinate of the screen (width - 1)
int GetMaxY();                                    // largest y coordinate
int GetMaxColor();                                // largest colour number: 1, 3 or 15
void GetAspectRatio(int& xAspect, int& yAspect);  // pixel width : height, as xAspect / yAspect

// ---- Colours and palettes --------------------------------------------------

constexpr int kMaxColours = 16;

// Colour numbers of the default palette.
enum Colour : int {
  kBlack = 0,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGray,
  kDarkGray,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite
};

// A palette: Size entries (16 in EGA/VGA modes, the colour count in CGA modes);
// in SetAllPalette an entry of -1 leaves that entry as it is.
struct PaletteType {
  std::uint8_t Size = 0;
  std::int8_t Colors[kMaxColours] = {};
};

// EGA/VGA modes: entry 0..15 gets a 64-colour code (bits 0-2 blue, green, red
// at two thirds; bits 3-5 the same at one third). CGA modes: only entry 0, the
// background, can be set, to one of the sixteen text colours 0..15.
void SetPalette(int entry, int code);
void SetAllPalette(const PaletteType& palette);
void GetPalette(PaletteType& palette);
void GetDefaultPalette(PaletteType& palette);
int GetPaletteSize();
// The background: EGA/VGA: entry 0 shows what colour number colour shows in the
// current palette (0 gives back entry 0's own code); CGA: the text colour 0..15.
void SetBkColor(int colour);
int GetBkColor();
void SetColor(int colour);  // taken modulo the colour count
int GetColor();

// 0xRRGGBB of an EGA 64-colour code, and of a text colour 0..15 (the CGA's).
std::uint32_t EgaCodeToRgb(int code);
std::uint32_t TextColourToRgb(int colour);

// ---- Viewport --------------------------------------------------------------

struct ViewPortType {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Clip = false;
};

// Absolute screen coordinates; grError (and no change) when the rectangle is
// not on the screen. Moves the current position to (0, 0).
void SetViewPort(int left, int top, int right, int bottom, bool clip);
void GetViewSettings(ViewPortType& viewport);
// Fills the viewport with colour 0 and moves to (0, 0).
void ClearViewPort();
// Clears the whole screen (the viewport stays), moves to (0, 0) and empties
// the snapshot's text log, as does clearing a viewport that is the whole screen.
void ClearDevice();

// ---- Lines -----------------------------------------------------------------

// Line styles; the pattern's bit 15 is the first pixel of a line.
constexpr int kSolidLn = 0;
constexpr int kDottedLn = 1;   // 0xCCCC
constexpr int kCenterLn = 2;   // 0xFC78
constexpr int kDashedLn = 3;   // 0xF8F8
constexpr int kUserBitLn = 4;  // the pattern given to SetLineStyle
constexpr int kNormWidth = 1;
constexpr int kThickWidth = 3;

constexpr std::uint16_t kSolidPattern = 0xFFFF;
constexpr std::uint16_t kDottedPattern = 0xCCCC;
constexpr std::uint16_t kCenterPattern = 0xFC78;
constexpr std::uint16_t kDashedPattern = 0xF8F8;

struct LineSettingsType {
  int Style = kSolidLn;
  std::uint16_t Pattern = kSolidPattern;
  int Thickness = kNormWidth;
};

// pattern is used only with kUserBitLn; thickness kNormWidth or kThickWidth.
void SetLineStyle(int style, std::uint16_t pattern, int thickness);
void GetLineSettings(LineSettingsType& settings);

// Write modes for lines and rectangles (and the operations of PutImage).
constexpr int kCopyPut = 0;
constexpr int kXorPut = 1;    // drawing the same figure twice restores the screen
constexpr int kOrPut = 2;     // PutImage only
constexpr int kAndPut = 3;    // PutImage only
constexpr int kNotPut = 4;    // PutImage only: the image inverted, copied
void SetWriteMode(int mode);  // kCopyPut or kXorPut

void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
int GetX();
int GetY();
void Line(int x1, int y1, int x2, int y2);
void LineTo(int x, int y);  // also moves there
void LineRel(int dx, int dy);
// The outline in the line style; every pixel is drawn once (corners too).
void Rectangle(int left, int top, int right, int bottom);
// Outline in the current colour, solid; corrected by the aspect ratio.
void Circle(int x, int y, int radius);

// ---- Fills and pixels ------------------------------------------------------

constexpr int kEmptyFill = 0;  // the background colour
constexpr int kSolidFill = 1;  // the fill colour
constexpr int kLineFill = 2;   // 2..11: eight-by-eight patterns of the fill colour
constexpr int kLtSlashFill = 3;
constexpr int kSlashFill = 4;
constexpr int kBkSlashFill = 5;
constexpr int kLtBkSlashFill = 6;
constexpr int kHatchFill = 7;
constexpr int kXHatchFill = 8;
constexpr int kInterleaveFill = 9;
constexpr int kWideDotFill = 10;
constexpr int kCloseDotFill = 11;

struct FillSettingsType {
  int Pattern = kSolidFill;
  int Colour = 15;
};

void SetFillStyle(int pattern, int colour);
void GetFillSettings(FillSettingsType& settings);
// Filled rectangle in the fill style, no outline, always copied.
void Bar(int left, int top, int right, int bottom);

void PutPixel(int x, int y, int colour);  // always copied
int GetPixel(int x, int y);               // 0 off the screen

// ---- Images ----------------------------------------------------------------

// An image is a 4-byte header (width - 1 and height - 1 as little-endian
// 16-bit words) followed by the pixel rows from the top:
//  - CGA driver: (width + 3) / 4 bytes per row, two bits per pixel, the
//    leftmost pixel in the top two bits (also in the two-colour mode);
//  - EGA/VGA driver: four plane rows of (width + 7) / 8 bytes each, colour
//    bit 3 (intensity) first down to bit 0, the leftmost pixel in bit 7.
// For a block eight pixels wide a row is therefore four bytes, one per plane.
// Bits beyond the right edge are 0.
std::size_t ImageSize(int left, int top, int right, int bottom);
// Reads the block (viewport coordinates, not clipped; pixels off the screen
// read as 0) into image, resized to ImageSize.
void GetImage(int left, int top, int right, int bottom, std::vector<std::uint8_t>& image);
// Puts an image with its top left corner at (x, y) with kCopyPut, kXorPut,
// kOrPut, kAndPut or kNotPut; clipped like drawing. grError when the image is
// shorter than its header says.
void PutImage(int x, int y, std::span<const std::uint8_t> image, int op);

// ---- Text ------------------------------------------------------------------

constexpr int kDefaultFont = 0;  // 8 x 8 bit-mapped, always available
constexpr int kTriplexFont = 1;  // stroked, bold serif
constexpr int kSmallFont = 2;    // stroked, small sans serif

constexpr int kHorizDir = 0;
constexpr int kVertDir = 1;  // accepted; text is drawn horizontally

constexpr int kUserCharSize = 0;

constexpr int kLeftText = 0;
constexpr int kCenterText = 1;
constexpr int kRightText = 2;
constexpr int kBottomText = 0;
constexpr int kTopText = 2;

struct TextSettingsType {
  int Font = kDefaultFont;
  int Direction = kHorizDir;
  int CharSize = 1;
  int Horiz = kLeftText;
  int Vert = kTopText;
};

// size: the default font is drawn size times 8 x 8 (1..10); a stroked font
// at size/4 of its own scale (1..10), size 0 keeping the user character
// size. A stroked font that is not registered gives grFontNotFound and the
// style stays as it was.
void SetTextStyle(int font, int direction, int size);
// Stroked fonts: width multx/divx and height multy/divy of the font's own
// scale (the scale of size 4), whatever size was set; the default font ignores it.
void SetUserCharSize(int multX, int divX, int multY, int divY);
void SetTextJustify(int horiz, int vert);
void GetTextSettings(TextSettingsType& settings);

// The text box: TextWidth columns wide and TextHeight rows high; stroked
// descenders hang below it. Left/top justification puts the box's top left at
// (x, y); centre puts its middle there (x - width / 2, y - height / 2);
// right/bottom ends it just before x or above y (x - width, y - height).
// TextHeight is the same for every string of a font and size (0 for "").
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);
// Draws in the current colour, always copied. Characters are code page 437.
void OutTextXY(int x, int y, const std::string& text);
// How many texts the snapshot's text log holds, and the log cut back to an
// earlier length: for texts drawn over a part of the picture that was then
// put back as it was (a page shown over the chart), which are gone.
std::size_t TextLogLength();
void ForgetTextsAfter(std::size_t length);
// At the current position; left-justified horizontal text moves it on by its width.
void OutText(const std::string& text);

// ---- State -----------------------------------------------------------------

// One line of the snapshot's text log: where the text was drawn (its
// justification point in screen coordinates), the colour and the text; and
// for the terminal, which shows small texts as characters, the text's box
// (left, top, TextWidth and TextHeight), its horizontal justification and
// whether a stroked font drew it (whose strokes reach out of the box).
struct TextLogEntry {
  int X = 0, Y = 0, Colour = 0;
  std::string Text;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Horiz = kLeftText;
  bool Stroked = false;
};

// Everything the library keeps.
struct GraphState {
  int Result = grOk;
  // Files named by the last driver and font errors; before any, the driver for
  // the adapter and the Triplex font.
  std::string DriverFile, FontFile;
  bool DriverRegistered[2] = {};  // CGA, EGA/VGA
  bool FontRegistered[3] = {};    // by font number (0 unused)
  bool Initialised = false;       // InitGraph succeeded, CloseGraph not yet called
  int Driver = 0, Mode = 0;
  std::uint8_t SavedTextMode = 3;  // the text mode to go back to
  PaletteType Palette;
  int Entry0Code = 0;  // EGA/VGA: entry 0's own code, for SetBkColor(0)
  int BkColour = 0;
  int Colour = 0;
  ViewPortType View;
  int CurX = 0, CurY = 0;
  LineSettingsType LineStyle;
  int WriteMode = kCopyPut;
  FillSettingsType Fill;
  TextSettingsType Text;
  int UserMultX = 1, UserDivX = 1, UserMultY = 1, UserDivY = 1;
  std::vector<TextLogEntry> TextLog;
};

extern GraphState gGraph;

// Forgets everything, registrations included; a graphics mode still on is
// dropped (the screen inactive, text mode back) without further ado. For tests.
void ResetGraph();

// Writes NAME.png (the screen through its palette) and NAME.txt (the text log,
// one "X Y COLOUR TEXT" line per text). False when a file cannot be written.
bool WriteGraphicsSnapshot(const std::string& dir, const std::string& name);
// The screen through its palette as the bytes of a PNG file, at the mode's
// own resolution, or with each pixel enlarged to scale x scale. False (and
// out empty) when no mode has given it a size.
bool EncodeScreenPng(std::vector<std::uint8_t>& out, int scale = 1);

}  // namespace platform
