// The graphics library's modes, palettes, viewport and results.
#include "platform/graph/graph.h"

#include <algorithm>

#include "platform/graph/internal.h"
#include "platform/headless/backend.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace platform {

// Keeps the graphics library's settings in gGraph and the emulated screen in gGraphicsScreen. A
// driver has to be registered before InitGraph accepts it; InitGraph checks its arguments and
// hands over to EnterMode, which sets the screen size, clears the pixels and resets the drawing
// settings. Palette calls change gGraph.Palette, and UpdatePaletteRgb then turns it into the RGB
// table of the screen. RestoreCrtMode leaves graphics but stays initialised, so that SetGraphMode
// can return, while CloseGraph requires a new InitGraph. Failures are stored as a code that
// GraphResult hands out once.
GraphicsScreenState gGraphicsScreen;
GraphState gGraph;

namespace {

using graphdetail::Fail;

// XAspect to YAspect is the width of a pixel to its height: at 320 x 200, 320 * 0.8333 against 200
// gives a picture of about 4:3.
struct ModeInfo {
  int Width, Height, Colours;
  std::uint8_t BiosMode;  // what GetVideoMode reports while the mode is on
  int XAspect, YAspect;
};

bool IsCgaDriver(int driver) { return driver == kCgaDriver; }

// The modes of a driver; nullptr when it has no such mode.
const ModeInfo* FindMode(int driver, int mode) {
  static const ModeInfo kCga[] = {{320, 200, 4, 4, 8333, 10000},
                                  {320, 200, 4, 4, 8333, 10000},
                                  {320, 200, 4, 4, 8333, 10000},
                                  {320, 200, 4, 4, 8333, 10000},
                                  {640, 200, 2, 6, 4167, 10000}};
  // Both drivers share this table, indexed by mode. EGA may use only the first two rows, so mode 2
  // is valid for VGA and refused for EGA.
  static const ModeInfo kEgaVga[] = {{640, 200, 16, 0x0E, 4167, 10000},
                                     {640, 350, 16, 0x10, 7750, 10000},
                                     {640, 480, 16, 0x12, 10000, 10000}};
  switch (driver) {
    case kCgaDriver:
      return mode >= 0 && mode <= 4 ? &kCga[mode] : nullptr;
    case kEgaDriver:
      return mode >= 0 && mode <= 1 ? &kEgaVga[mode] : nullptr;
    case kVgaDriver:
      return mode >= 0 && mode <= 2 ? &kEgaVga[mode] : nullptr;
    default:
      return nullptr;
  }
}

// The three colours of each 320 x 200 palette, as text colours.
constexpr int kCgaPalettes[4][3] = {{10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};
// EGA codes that look like the sixteen text colours. Entry 6 is 20 (bits 4 and 2), which
// EgaCodeToRgb turns into 0xAA5500, the same brown as text colour 6.
constexpr std::int8_t kDefaultEgaCodes[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                              56, 57, 58, 59, 60, 61, 62, 63};

void Touch() { ++gGraphicsScreen.Changes; }

// Recomputes the RGB of every colour index from the palette.
void UpdatePaletteRgb() {
  // Entries beyond the palette's size become black, so nothing stays behind when a 16-colour mode
  // gives way to one with 2 or 4 colours.
  for (int i = 0; i < kMaxColours; ++i) gGraphicsScreen.PaletteRgb[i] = 0;
  for (int i = 0; i < gGraph.Palette.Size; ++i) {
    // The same number means different things per driver: a text colour 0 to 15 on CGA, a 64-colour
    // code on EGA/VGA.
    int value = gGraph.Palette.Colors[i];
    gGraphicsScreen.PaletteRgb[i] =
        IsCgaDriver(gGraph.Driver) ? TextColourToRgb(value) : EgaCodeToRgb(value);
  }
  Touch();
}

// Starts from an all-zero palette, so entry 0 is black on CGA too. The mode must be valid for the
// CGA driver, because modes 0 to 3 index kCgaPalettes directly.
void DefaultPalette(int driver, int mode, PaletteType& palette) {
  palette = PaletteType{};
  if (IsCgaDriver(driver)) {
    if (mode == kCgaHi) {
      palette.Size = 2;
      palette.Colors[1] = kWhite;
    } else {
      palette.Size = 4;
      for (int i = 0; i < 3; ++i)
        palette.Colors[i + 1] = static_cast<std::int8_t>(kCgaPalettes[mode][i]);
    }
  } else {
    palette.Size = 16;
    std::copy(std::begin(kDefaultEgaCodes), std::end(kDefaultEgaCodes), palette.Colors);
  }
}

// Turns a mode on: a cleared screen and every setting at its default.
void EnterMode(int mode) {
  // Callers must have set gGraph.Driver and checked the mode with FindMode, since the result is
  // used here without a null test.
  const ModeInfo* info = FindMode(gGraph.Driver, mode);
  gGraph.Mode = mode;
  gGraphicsScreen.Width = info->Width;
  gGraphicsScreen.Height = info->Height;
  gGraphicsScreen.ColourCount = info->Colours;
  std::fill(std::begin(gGraphicsScreen.Pixels), std::end(gGraphicsScreen.Pixels), 0);
  gGraphicsScreen.Active = true;
  gVideo.Mode = info->BiosMode;

  const int maxColour = info->Colours - 1;
  DefaultPalette(gGraph.Driver, mode, gGraph.Palette);
  gGraph.Entry0Code = 0;
  gGraph.BkColour = 0;
  gGraph.Colour = maxColour;
  // The viewport's edges are inclusive, hence the - 1: 640 x 350 gives 0, 0, 639, 349.
  gGraph.View = {0, 0, info->Width - 1, info->Height - 1, true};
  gGraph.CurX = gGraph.CurY = 0;
  gGraph.LineStyle = LineSettingsType{};
  gGraph.WriteMode = kCopyPut;
  gGraph.Fill = {kSolidFill, maxColour};
  gGraph.Text = TextSettingsType{};
  gGraph.UserMultX = gGraph.UserDivX = gGraph.UserMultY = gGraph.UserDivY = 1;
  gGraph.TextLog.clear();
  UpdatePaletteRgb();
  SetSnapshotWriter(WriteGraphicsSnapshot);
}

// Leaves the graphics screen for the text mode that was on before; setting
// the text mode blanks the text screen, as the adapter does.
void LeaveMode() {
  // Makes a second call harmless: CloseGraph after RestoreCrtMode neither blanks the text screen
  // again nor overwrites a text mode set in between.
  if (!gGraphicsScreen.Active) return;
  gGraphicsScreen.Active = false;
  gVideo.Mode = gGraph.SavedTextMode;
  ClearTextBuffer();
  Touch();
  SetSnapshotWriter(nullptr);
}

Adapter CurrentAdapter() { return gMachine.Options.DisplayAdapter; }

// Whether the adapter can run the driver.
bool DriverFitsAdapter(int driver) {
  switch (CurrentAdapter()) {
    case Adapter::Vga:
      return true;
    case Adapter::Ega:
      return driver != kVgaDriver;
    case Adapter::Cga:
      return driver == kCgaDriver;
    case Adapter::Mono:
      return false;
  }
  return false;
}

}  // namespace

// ---- Results ----------------------------------------------------------------

int GraphResult() {
  // Reading clears the code, so a second call without a new failure in between returns grOk.
  // Callers that need it twice must keep it.
  int result = gGraph.Result;
  gGraph.Result = grOk;
  return result;
}

std::string GraphErrorMsg(int code) {
  // The file stored by the last failed InitGraph wins; with none stored, the name follows the
  // adapter, and any adapter other than CGA gives EGAVGA.BGI.
  const std::string driverFile = !gGraph.DriverFile.empty()         ? gGraph.DriverFile
                                 : CurrentAdapter() == Adapter::Cga ? "CGA.BGI"
                                                                    : "EGAVGA.BGI";
  const std::string fontFile = gGraph.FontFile.empty() ? "TRIP.CHR" : gGraph.FontFile;
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "Graphics not initialised";
    case grNotDetected:
      return "Graphics adapter not detected";
    case grFileNotFound:
      return "Device driver file not found (" + driverFile + ")";
    case grInvalidDriver:
      return "Invalid device driver";
    case grNoLoadMem:
      return "Not enough memory for graphics";
    case grFontNotFound:
      return "Font file not found (" + fontFile + ")";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grInvalidFont:
      return "Invalid font data";
    case grInvalidFontNum:
      return "Invalid font number";
    default:
      return "Graphics error number " + std::to_string(code);
  }
}

// ---- Registration -----------------------------------------------------------

int RegisterDriver(int driver) {
  if (driver == kCgaDriver) {
    gGraph.DriverRegistered[0] = true;
  } else if (driver == kEgaDriver || driver == kVgaDriver) {
    // EGA and VGA share one slot, so registering either makes both available to InitGraph.
    gGraph.DriverRegistered[1] = true;
  } else {
    Fail(grInvalidDriver);
    return grInvalidDriver;
  }
  return driver;
}

int RegisterFont(int font) {
  // The range check also protects the three-element FontRegistered array. The default font, number
  // 0, is accepted.
  if (font < kDefaultFont || font > kSmallFont) {
    Fail(grInvalidFontNum);
    return grInvalidFontNum;
  }
  gGraph.FontRegistered[font] = true;
  return font;
}

// ---- Start and end ----------------------------------------------------------

void DetectGraph(int& driver, int& mode) {
  mode = 0;
  switch (CurrentAdapter()) {
    case Adapter::Vga:
      driver = kVgaDriver;
      mode = kVgaHi;
      return;
    case Adapter::Ega:
      driver = kEgaDriver;
      mode = kEgaHi;
      return;
    case Adapter::Cga:
      driver = kCgaDriver;
      mode = kCgaHi;
      return;
    case Adapter::Mono:
      break;
  }
  // The negative result doubles as the driver number, which is how InitGraph notices that
  // detection failed.
  driver = grNotDetected;
  Fail(grNotDetected);
}

void InitGraph(int& driver, int& mode, const std::string& /*path: nothing is read*/) {
  // Failures reach the caller twice: through GraphResult and as a negative driver number.
  auto fail = [&](int code) {
    Fail(code);
    driver = code;
  };
  if (driver == kDetect) {
    DetectGraph(driver, mode);
    // DetectGraph has already recorded the failure and set driver, so nothing is added here.
    if (driver < 0) return;
  }
  if (driver != kCgaDriver && driver != kEgaDriver && driver != kVgaDriver)
    return fail(grInvalidDriver);
  // The order of the checks decides the code reported: a VGA driver on an EGA adapter gives
  // grNotDetected, whether or not it is registered.
  if (!DriverFitsAdapter(driver)) return fail(grNotDetected);
  if (!gGraph.DriverRegistered[IsCgaDriver(driver) ? 0 : 1]) {
    gGraph.DriverFile = IsCgaDriver(driver) ? "CGA.BGI" : "EGAVGA.BGI";
    return fail(grFileNotFound);
  }
  if (FindMode(driver, mode) == nullptr) return fail(grInvalidMode);
  // Saved only when coming from text. With graphics already on, gVideo.Mode holds a graphics mode,
  // and LeaveMode would later restore that instead of the text mode.
  if (!gGraphicsScreen.Active) gGraph.SavedTextMode = gVideo.Mode;
  gGraph.Initialised = true;
  // Must precede EnterMode, which looks up the mode and default palette through gGraph.Driver.
  gGraph.Driver = driver;
  EnterMode(mode);
}

void CloseGraph() {
  if (!gGraph.Initialised) return Fail(grNoInitGraph);
  LeaveMode();
  gGraph.Initialised = false;
}

void RestoreCrtMode() {
  if (!gGraph.Initialised) return Fail(grNoInitGraph);
  // Initialised and Driver are kept, which is what lets SetGraphMode work afterwards.
  LeaveMode();
}

void SetGraphMode(int mode) {
  if (!gGraph.Initialised) return Fail(grNoInitGraph);
  if (FindMode(gGraph.Driver, mode) == nullptr) return Fail(grInvalidMode);
  if (!gGraphicsScreen.Active) gGraph.SavedTextMode = gVideo.Mode;
  EnterMode(mode);
}

int GetGraphMode() {
  if (!gGraph.Initialised) Fail(grNoInitGraph);
  return gGraph.Mode;
}

bool GraphicsActive() { return gGraphicsScreen.Active; }

int GetMaxX() { return gGraphicsScreen.Width - 1; }
int GetMaxY() { return gGraphicsScreen.Height - 1; }
int GetMaxColor() { return gGraphicsScreen.ColourCount - 1; }

void GetAspectRatio(int& xAspect, int& yAspect) {
  // Square pixels are the answer when graphics is not initialised.
  xAspect = yAspect = 10000;
  if (const ModeInfo* info = FindMode(gGraph.Driver, gGraph.Mode); info && gGraph.Initialised) {
    xAspect = info->XAspect;
    yAspect = info->YAspect;
  }
}

void ResetGraph() {
  if (gGraphicsScreen.Active) {
    gGraphicsScreen.Active = false;
    // Has to come before gGraph is replaced below, because that resets SavedTextMode to its
    // default of 3.
    gVideo.Mode = gGraph.SavedTextMode;
    SetSnapshotWriter(nullptr);
  }
  gGraph = GraphState{};
  gGraphicsScreen.Width = gGraphicsScreen.Height = gGraphicsScreen.ColourCount = 0;
  // The count goes on rising instead of returning to 0, so it still differs from the value before
  // the reset.
  ++gGraphicsScreen.Changes;
}

// ---- Colours and palettes ---------------------------------------------------

std::uint32_t EgaCodeToRgb(int code) {
  // Each channel adds two thirds (0xAA) for its high-weight bit and one third (0x55) for the
  // other. Code 20 has bit 2 for red and bit 4 for green: 0xAA, 0x55, 0x00.
  auto channel = [code](int high, int low) {
    return static_cast<std::uint32_t>(((code >> high) & 1) * 0xAA + ((code >> low) & 1) * 0x55);
  };
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

std::uint32_t TextColourToRgb(int colour) {
  // The text colours as the PC's colour monitor shows them (brown is dark yellow).
  static const std::uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kRgb[colour & 15];
}

void SetPalette(int entry, int code) {
  if (!gGraph.Initialised) return Fail(grNoInitGraph);
  if (IsCgaDriver(gGraph.Driver)) {
    // Only the background of a CGA mode can be chosen.
    if (entry != 0 || code < 0 || code > 15) return Fail(grError);
    gGraph.Palette.Colors[0] = static_cast<std::int8_t>(code);
    gGraph.BkColour = code;
  } else {
    if (entry < 0 || entry >= kMaxColours || code < 0 || code > 63) return Fail(grError);
    gGraph.Palette.Colors[entry] = static_cast<std::int8_t>(code);
    // Remembered apart from the palette because SetBkColor overwrites entry 0, and colour 0 must
    // be able to bring this code back.
    if (entry == 0) gGraph.Entry0Code = code;
  }
  UpdatePaletteRgb();
}

void SetAllPalette(const PaletteType& palette) {
  if (!gGraph.Initialised) return Fail(grNoInitGraph);
  // The smaller size wins, so a short palette changes only its first entries and a Size above 16
  // cannot read past the array.
  const int count = std::min<int>(palette.Size, gGraph.Palette.Size);
  if (IsCgaDriver(gGraph.Driver)) {
    if (count > 0 && palette.Colors[0] >= 0) SetPalette(0, palette.Colors[0]);
    return;
  }
  for (int i = 0; i < count; ++i) {
    int code = palette.Colors[i];
    if (code == -1) continue;
    if (code < 0 || code > 63) {
      // A bad code is recorded and skipped; the entries after it are still applied.
      Fail(grError);
      continue;
    }
    gGraph.Palette.Colors[i] = static_cast<std::int8_t>(code);
    if (i == 0) gGraph.Entry0Code = code;
  }
  UpdatePaletteRgb();
}

void GetPalette(PaletteType& palette) { palette = gGraph.Palette; }

void GetDefaultPalette(PaletteType& palette) {
  DefaultPalette(gGraph.Driver, gGraph.Mode, palette);
}

int GetPaletteSize() { return gGraph.Palette.Size; }

void SetBkColor(int colour) {
  if (!gGraph.Initialised) return Fail(grNoInitGraph);
  if (colour < 0 || colour > 15) return Fail(grError);
  gGraph.BkColour = colour;
  if (IsCgaDriver(gGraph.Driver)) {
    gGraph.Palette.Colors[0] = static_cast<std::int8_t>(colour);
  } else {
    // Copies the code as it is now, so changing that palette entry later does not move the
    // background. With the default palette, colour 4 puts code 4, red, in entry 0.
    gGraph.Palette.Colors[0] =
        static_cast<std::int8_t>(colour == 0 ? gGraph.Entry0Code : gGraph.Palette.Colors[colour]);
  }
  UpdatePaletteRgb();
}

int GetBkColor() { return gGraph.BkColour; }

void SetColor(int colour) {
  // Colour counts are powers of two, so the mask acts as a modulo: 17 becomes 1 with 16 colours, 5
  // becomes 1 with 4. The clamp keeps a maximum of -1 from becoming a mask that passes every bit.
  const int maxColour = std::max(graphdetail::MaxColour(), 0);
  gGraph.Colour = colour & maxColour;
}

int GetColor() { return gGraph.Colour; }

// ---- Viewport ---------------------------------------------------------------

void SetViewPort(int left, int top, int right, int bottom, bool clip) {
  // A rectangle of one pixel is allowed, since left may equal right and top may equal bottom.
  if (left < 0 || top < 0 || right > GetMaxX() || bottom > GetMaxY() || left > right ||
      top > bottom)
    return Fail(grError);
  gGraph.View = {left, top, right, bottom, clip};
  gGraph.CurX = gGraph.CurY = 0;
}

void GetViewSettings(ViewPortType& viewport) { viewport = gGraph.View; }

void ClearViewPort() {
  if (!gGraphicsScreen.Active) return;
  const ViewPortType& v = gGraph.View;
  for (int y = v.Top; y <= v.Bottom; ++y)
    std::fill_n(gGraphicsScreen.Pixels + y * gGraphicsScreen.Width + v.Left, v.Right - v.Left + 1,
                0);
  // Logged texts are dropped only if the viewport covers the whole screen; after a partial clear
  // the log keeps them all, even those inside the cleared area.
  if (v.Left == 0 && v.Top == 0 && v.Right == GetMaxX() && v.Bottom == GetMaxY())
    gGraph.TextLog.clear();
  gGraph.CurX = gGraph.CurY = 0;
  Touch();
}

std::size_t TextLogLength() { return gGraph.TextLog.size(); }

void ForgetTextsAfter(std::size_t length) {
  // The log is only ever cut here; without this test, resize would add empty entries for a longer
  // length.
  if (length >= gGraph.TextLog.size()) return;
  gGraph.TextLog.resize(length);
  Touch();
}

void ClearDevice() {
  if (!gGraphicsScreen.Active) return;
  // Clears just the current mode's pixels, which lie row after row without gaps, whereas EnterMode
  // clears the whole array.
  std::fill_n(gGraphicsScreen.Pixels, gGraphicsScreen.Width * gGraphicsScreen.Height, 0);
  gGraph.TextLog.clear();
  gGraph.CurX = gGraph.CurY = 0;
  Touch();
}

namespace graphdetail {

ClipRect CurrentClip() {
  const ViewPortType& v = gGraph.View;
  if (v.Clip) return {v.Left, v.Top, v.Right, v.Bottom};
  // With clipping off, drawing may leave the viewport but is still bounded by the screen. Both
  // rectangles include their right and bottom edges.
  return {0, 0, GetMaxX(), GetMaxY()};
}

}  // namespace graphdetail

}  // namespace platform
