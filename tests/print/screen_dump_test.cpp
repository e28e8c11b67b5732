// The screen dump read back: each printer kind's output is decoded by a small
// reader of its own (column graphics, raster rows with their compression, the
// laser printer's raster) and must give back the screen's pixels turned a
// quarter, with the fixed start and finish sequences byte for byte.
#include "print/screen_dump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/graph/graph.h"
#include "platform/graphics_screen.h"
#include "platform/headless/backend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/printer_port.h"
#include "print/printer_select.h"
#include "support/temp_folders.h"

namespace {

using namespace platform;

const std::string kEsc = "\x1b";
// The PaintJet palette as sent: each screen colour's red, green and blue,
// and the colour index with its bits reversed.
const std::string kPalette =
    "\x1b*v90a88b85c0I\x1b*v4a4b29c8I\x1b*v3a26b22c4I\x1b*v2a22b64c12I"
    "\x1b*v53a8b14c2I\x1b*v53a5b25c10I\x1b*v12a8b10c6I\x1b*v43a43b45c14I"
    "\x1b*v15a16b18c1I\x1b*v3a10b46c9I\x1b*v28a58b45c5I\x1b*v38a58b78c13I"
    "\x1b*v72a14b13c3I\x1b*v76a45b62c11I\x1b*v89a83b13c7I\x1b*v4a4b6c15I";

// The printed dots: Value[x][y] has the planes of a dot, the first plane
// sent in bit 3 (one plane: 0 or 8); x across the screen, y down it.
struct Dots {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Value;
  std::uint8_t& At(int x, int y) { return Value[static_cast<std::size_t>(x) * Height + y]; }
};

class Reader {
 public:
  explicit Reader(const std::string& bytes) : s_(bytes) {}
  bool Take(const std::string& text) {
    if (s_.compare(at_, text.size(), text) != 0) return false;
    at_ += text.size();
    return true;
  }
  int Number() {
    int n = 0;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') n = n * 10 + (s_[at_++] - '0');
    return n;
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(s_.at(at_++)); }
  int TwoBytes() {
    const int low = Byte();
    return low | (Byte() << 8);
  }
  std::string Rest() const { return s_.substr(at_); }

 private:
  const std::string& s_;
  std::size_t at_ = 0;
};

std::vector<std::uint8_t> Decode(Reader& r, int method, int count) {
  std::vector<std::uint8_t> out, in;
  for (int i = 0; i < count; ++i) in.push_back(r.Byte());
  if (method == 0) return in;
  for (std::size_t i = 0; i < in.size();) {
    if (method == 1) {
      out.insert(out.end(), in[i] + 1u, in[i + 1]);
      i += 2;
    } else {
      const auto h = static_cast<std::int8_t>(in[i++]);
      if (h >= 0) {
        out.insert(out.end(), in.begin() + i, in.begin() + i + h + 1);
        i += h + 1;
      } else if (h != -128) {
        out.insert(out.end(), 1u - h, in[i++]);
      }
    }
  }
  return out;
}

// Raster rows, one per dot column; each row's bit k (bit 7 first) is the dot
// k from the bottom. PCL rows are "ESC*b<method>m<count>V" (another plane
// follows) or "...W" (the last plane); the laser printer's "ESC[<count>;<count>;75.r".
bool ReadRasterRows(Reader& r, bool pcl, const std::string& finish, Dots& dots) {
  std::vector<std::vector<std::uint8_t>> planes;
  int column = 0;
  while (!r.Take(finish)) {
    int method = 0, count = 0;
    bool lastPlane = true;
    if (pcl) {
      if (!r.Take(kEsc + "*b")) return false;
      method = r.Number();
      if (!r.Take("m")) return false;
      count = r.Number();
      lastPlane = r.Take("W");
      if (!lastPlane && !r.Take("V")) return false;
    } else {
      if (!r.Take(kEsc + "[")) return false;
      count = r.Number();
      if (!r.Take(";") || r.Number() != count || !r.Take(";75.r")) return false;
    }
    planes.push_back(Decode(r, method, count));
    if (!lastPlane) continue;
    for (int y = 0; y < dots.Height; ++y) {
      const int k = dots.Height - 1 - y;
      std::uint8_t value = 0;
      for (std::size_t p = 0; p < planes.size(); ++p) {
        const std::vector<std::uint8_t>& row = planes[p];
        const bool set = k / 8 < static_cast<int>(row.size()) && (row[k / 8] & (0x80 >> (k % 8)));
        if (set) value |= static_cast<std::uint8_t>(8 >> p);
      }
      dots.At(column, y) = value;
    }
    planes.clear();
    if (++column > dots.Width) return false;
  }
  return column == dots.Width;
}

// Column graphics: "ESC K" n (two bytes, low first), n head columns of eight
// dots (bit 7 the leftmost screen column of the strip) from the bottom row
// up, after margin zero bytes, then a line feed.
bool ReadColumnLines(Reader& r, int margin, const std::string& finish, Dots& dots) {
  int line = 0;
  while (!r.Take(finish)) {
    if (!r.Take(kEsc + "K")) return false;
    const int n = r.TwoBytes();
    for (int j = 0; j < n; ++j) {
      const std::uint8_t b = r.Byte();
      if (j < margin) {
        if (b != 0) return false;
        continue;
      }
      const int y = dots.Height - 1 - (j - margin);
      for (int k = 0; k < 8; ++k)
        if (b & (0x80 >> k)) dots.At(8 * line + k, y) = 8;
    }
    if (!r.Take("\n")) return false;
    ++line;
  }
  return 8 * line == dots.Width;
}

// What the screen should print as: each dot's pixel (a CGA pixel is 2 x 2
// dots, its colours 3, 2 and 1 in the first three planes).
std::uint8_t Expected(int dotX, int dotY, bool cga, int planes) {
  const int x = cga ? dotX / 2 : dotX, y = cga ? dotY / 2 : dotY;
  const int colour = gGraphicsScreen.Pixels[y * gGraphicsScreen.Width + x];
  if (planes == 1) return colour != 0 ? 8 : 0;
  if (!cga) return static_cast<std::uint8_t>(colour);
  return colour == 0 ? 0 : static_cast<std::uint8_t>(8 >> (3 - colour));
}

// Runs of colour, scattered pixels, a blank band at the top (the rows' ends,
// dropped as trailing zeros) and two blank strips.
void DrawPattern() {
  const int colours = GetMaxColor() + 1;
  for (int y = 40; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x) {
      if (x >= 200 && x < 216) continue;
      const int hash = (x * 7 + y * 13 + (x * y) % 11) % 17;
      if ((x / 16 + y / 9) % 3 == 0)
        PutPixel(x, y, (x / 16 + y / 23) % colours);
      else if (hash % 5 == 0)
        PutPixel(x, y, hash % colours);
    }
}

class ScreenDump : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetPrinterPorts();
    ResetGraph();
  }
  // A headless machine with LPT1 going to a file, graphics on and the printer selected.
  void Start(Adapter adapter, int driver, int mode, int kind, int blackOnly,
             const std::string& keys = "") {
    PlatformOptions options;
    options.DisplayAdapter = adapter;
    folder_ = MakeTempFolder();
    port_ = folder_ + "/lpt1.prn";
    options.Lpt[0] = port_;
    StartTestMachine(keys, options);
    ResetGraph();
    RegisterDriver(kCgaDriver);
    RegisterDriver(kEgaDriver);
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
    printer_ = PrinterInUse{};
    SelectPrinter(printer_, kind, blackOnly != 0 ? PrinterInk::BlackOnly : PrinterInk::Colours,
                  LptPort::Lpt1);
  }
  std::vector<std::uint8_t> Pixels() const {
    return {gGraphicsScreen.Pixels,
            gGraphicsScreen.Pixels + gGraphicsScreen.Width * gGraphicsScreen.Height};
  }
  std::string folder_, port_;
  PrinterInUse printer_;
};

TEST_F(ScreenDump, EachKindPrintsTheScreenTurnedWithItsFixedSequences) {
  struct Case {
    const char* Name;
    Adapter Display;
    int Driver, Mode, Kind, BlackOnly;
    std::string Start;
    int Margin;  // column graphics only
  };
  const std::string laserStart = "\x1b*r1920S\x1b&a448h768V\x1b*t75R\x1b*r1A";
  const Case cases[] = {
      {"Epson VGA", Adapter::Vga, kVgaDriver, kVgaHi, 1, 0,
       "\x1b"
       "3\x18\n",
       0},
      {"Epson EGA", Adapter::Ega, kEgaDriver, kEgaHi, 1, 0,
       "\x1b"
       "3\x18\n",
       58},
      {"Epson CGA", Adapter::Cga, kCgaDriver, kCgaC1, 1, 0,
       "\x1b"
       "3\x18\n",
       32},
      {"LaserJet VGA", Adapter::Vga, kVgaDriver, kVgaHi, 2, 0, laserStart, 0},
      {"LaserJet CGA", Adapter::Cga, kCgaDriver, kCgaC1, 2, 0,
       "\x1b*r1600S\x1b&a832h2304V\x1b*t75R\x1b*r1A", 0},
      {"PaintJet VGA", Adapter::Vga, kVgaDriver, kVgaHi, 3, 0,
       "\x1b*r960S\x1b&a832h1280V\x1b*t90R\x1b*r4U" + kPalette + "\x1b*r1A", 0},
      {"PaintJet VGA black", Adapter::Vga, kVgaDriver, kVgaHi, 3, 1,
       "\x1b*r960S\x1b&a832h1280V\x1b*t90R\x1b*r1U\x1b*r1A", 0},
      {"PaintJet CGA", Adapter::Cga, kCgaDriver, kCgaC1, 3, 0,
       "\x1b*r800S\x1b&a1152h2560V\x1b*t90R\x1b*r4U" + kPalette + "\x1b*r1A", 0},
      {"Canon LBP VGA", Adapter::Vga, kVgaDriver, kVgaHi, 4, 0,
       "\x1b<\x1b;\x1b[0%r\x1b[11h\x1b[768;448f\x1b[60;640;75&u", 0},
      {"kind 5 VGA", Adapter::Vga, kVgaDriver, kVgaHi, 5, 0, laserStart, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(c.Display, c.Driver, c.Mode, c.Kind, c.BlackOnly);
    DrawPattern();
    const std::vector<std::uint8_t> before = Pixels();
    DumpGraphicsScreen(printer_, c.Driver);
    EXPECT_EQ(Pixels(), before) << "the chart is left as it was";
    EXPECT_EQ(HeadlessBellCount(), 0);

    const bool cga = c.Driver == kCgaDriver;
    const PrinterDefinition& p = printer_.Definition;
    Dots dots;
    dots.Width = cga ? 2 * (GetMaxX() + 1) : GetMaxX() + 1;
    dots.Height = cga ? 2 * (GetMaxY() + 1) : GetMaxY() + 1;
    dots.Value.assign(static_cast<std::size_t>(dots.Width) * dots.Height, 0xFF);
    const std::string bytes = ReadFile(port_);
    Reader r(bytes);
    ASSERT_TRUE(r.Take(std::string(1, '\0'))) << "the probe byte";
    ASSERT_TRUE(r.Take(c.Start));
    const std::string finish = p.FinishSequence.Str();
    bool read = false;
    if (c.Kind == 1)
      read = ReadColumnLines(r, c.Margin, finish, dots);
    else
      read = ReadRasterRows(r, c.Kind != 4, finish, dots);
    ASSERT_TRUE(read) << "unreadable at: " << r.Rest().substr(0, 40);
    EXPECT_EQ(r.Rest(), p.ResetSequence.Str());
    int wrong = 0;
    for (int x = 0; x < dots.Width; ++x)
      for (int y = 0; y < dots.Height; ++y) {
        const std::uint8_t got = dots.At(x, y) == 0xFF ? 0 : dots.At(x, y);
        if (got != Expected(x, y, cga, p.Planes) && ++wrong < 4)
          ADD_FAILURE() << "dot " << x << "," << y << " printed " << int(got);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(ScreenDump, LaserJetRowsAreTrimmedAndHeadedWithTheirCount) {
  // Each of the 640 raster rows: at most 60 bytes, method 0, its count in
  // decimal; a blank column still has its header.
  Start(Adapter::Vga, kVgaDriver, kVgaHi, 2, 0);
  DrawPattern();
  DumpGraphicsScreen(printer_, kVgaDriver);
  const std::string bytes = ReadFile(port_);
  std::size_t at = bytes.find("\x1b*r1A") + 5;
  int rows = 0, blank = 0;
  for (std::size_t next; (next = bytes.find("\x1b*b0m", at)) != std::string::npos; ++rows) {
    const int count = std::stoi(bytes.substr(next + 5));
    EXPECT_LE(count, 60);
    blank += count == 0;
    at = bytes.find('W', next) + 1 + count;
  }
  EXPECT_EQ(rows, 640);
  EXPECT_EQ(blank, 16) << "columns 200 to 215";
  EXPECT_EQ(bytes.substr(at),
            "\x1b*rB\x1b"
            "E");
}

TEST_F(ScreenDump, NoPrinterOrOneThatFailsTheFirstByteRingsTheBellAndPrintsNothing) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    Start(Adapter::Vga, kVgaDriver, kVgaHi, variant == 0 ? 0 : 2, 0);
    if (variant == 1) InjectPrinterFault(0, 0, kPrinterTimeOut);
    if (variant == 2) gMachine.Options.Lpt[0] = folder_ + "/no such folder/lpt1.prn";
    DrawPattern();
    const std::vector<std::uint8_t> before = Pixels();
    const DumpOutcome outcome = DumpGraphicsScreen(printer_, kVgaDriver);
    EXPECT_EQ(outcome.Status, variant == 0 ? dsNoPrinter : dsFault);
    if (variant == 1) {
      EXPECT_EQ(PrinterFaultText(outcome.Fault), "the printer does not answer");
    }
    EXPECT_EQ(HeadlessBellCount(), 1);
    EXPECT_EQ(ReadFile(port_), "");
    EXPECT_EQ(Pixels(), before);
  }
}

TEST_F(ScreenDump, APrinterThatFailsInTheMiddleGetsNothingMoreAndTheScreenIsRestored) {
  Start(Adapter::Vga, kVgaDriver, kVgaHi, 2, 0);
  DrawPattern();
  DumpGraphicsScreen(printer_, kVgaDriver);
  const std::string whole = ReadFile(port_);
  Start(Adapter::Vga, kVgaDriver, kVgaHi, 2, 0);
  DrawPattern();
  const std::vector<std::uint8_t> before = Pixels();
  SetColor(kGreen);
  InjectPrinterFault(0, 5000, kPrinterIoError);
  const DumpOutcome outcome = DumpGraphicsScreen(printer_, kVgaDriver);
  EXPECT_EQ(outcome.Status, dsFault);
  EXPECT_EQ(PrinterFaultText(outcome.Fault), "the output could not be written");
  EXPECT_EQ(ReadFile(port_), whole.substr(0, 5000));
  EXPECT_EQ(Pixels(), before) << "the progress line is gone";
  EXPECT_EQ(GetColor(), kGreen);
  Line(0, 0, 10, 0);
  EXPECT_EQ(GetPixel(5, 0), kGreen) << "copy writing again";
  EXPECT_EQ(HeadlessBellCount(), 1) << "the job did not get through";
}

TEST_F(ScreenDump, EscStopsAfterTheCurrentStripAndTheFinishingSequencesStillGo) {
  // Two keys typed at once: the first is read before the dump, Esc waits.
  Start(Adapter::Vga, kVgaDriver, kVgaHi, 1, 0, "{x<Esc>}");
  DrawPattern();
  ReadKey();
  EXPECT_EQ(DumpGraphicsScreen(printer_, kVgaDriver).Status, dsStopped);
  const std::string bytes = ReadFile(port_);
  Reader r(bytes);
  ASSERT_TRUE(
      r.Take(std::string("\0\x1b"
                         "3\x18\n\x1bK",
                         7)));
  const int n = r.TwoBytes();
  EXPECT_GT(n, 0);
  EXPECT_EQ(r.Rest().size(), n + 1u + 3 + 1) << "one line only";
  EXPECT_EQ(r.Rest().substr(n),
            "\n\x1b"
            "2\n\f");
}

TEST_F(ScreenDump, ALineLongerThanTheRowBuffersIsRefusedWithTheBell) {
  Start(Adapter::Vga, kVgaDriver, kVgaHi, 2, 0);
  EXPECT_EQ(DumpGraphicsScreenOfSize(printer_, kVgaDriver, 639, 620).Status,
            dsTooTall);  // 621 dots
  EXPECT_EQ(HeadlessBellCount(), 1);
  EXPECT_EQ(ReadFile(port_), "");
  DumpGraphicsScreenOfSize(printer_, kCgaDriver, 639, 310);  // 622 dots
  EXPECT_EQ(HeadlessBellCount(), 2);
  EXPECT_EQ(ReadFile(port_), "");
  EXPECT_EQ(DumpGraphicsScreenOfSize(printer_, kVgaDriver, 639, 619).Status,
            dsPrinted);  // 620 dots
  EXPECT_EQ(HeadlessBellCount(), 2);
  EXPECT_NE(ReadFile(port_).find("\x1b*r2480S"), std::string::npos);
}

TEST_F(ScreenDump, AnLptCommandGetsTheDumpAndItsFailureRingsTheBell) {
  Start(Adapter::Vga, kVgaDriver, kVgaHi, 2, 0);
  DrawPattern();
  DumpGraphicsScreen(printer_, kVgaDriver);
  const std::string whole = ReadFile(port_);
  gMachine.Options.Lpt[0] = "|cat >'" + folder_ + "/piped.prn'";
  DumpGraphicsScreen(printer_, kVgaDriver);
  EXPECT_EQ(ReadFile(folder_ + "/piped.prn"), whole);
  EXPECT_EQ(HeadlessBellCount(), 0);
  for (const char* failing : {"|exit 3", "|no-such-spooler-command", "|cat >/dev/null; exit 1"}) {
    SCOPED_TRACE(failing);
    const int bells = HeadlessBellCount();
    gMachine.Options.Lpt[0] = failing;
    EXPECT_EQ(DumpGraphicsScreen(printer_, kVgaDriver).Status, dsFault);
    EXPECT_EQ(HeadlessBellCount(), bells + 1);
  }
}

}  // namespace

// A command that never reads, or reads and never ends, costs the dump a few
// seconds at most; a late command is reaped once it ends. The alarm is the
// bound on a dump that would otherwise hang the suite.
TEST_F(ScreenDump, AnLptCommandThatHangsEndsTheDumpAndIsLeftToFinish) {
  struct Case {
    const char* Command;
    int Bells;  // 1: the printer timed out
  };
  for (const Case& c : {Case{"|sleep 600", 1}, Case{"|cat >/dev/null; sleep 600", 0}}) {
    SCOPED_TRACE(c.Command);
    Start(Adapter::Vga, kVgaDriver, kVgaHi, 3, 0);  // the PaintJet: more than a pipe holds
    DrawPattern();
    const std::vector<std::uint8_t> before = Pixels();
    gMachine.Options.Lpt[0] = c.Command;
    alarm(60);
    const DumpOutcome outcome = DumpGraphicsScreen(printer_, kVgaDriver);
    alarm(0);
    EXPECT_EQ(outcome.Status, c.Bells == 1 ? dsFault : dsPrinted);
    EXPECT_EQ(HeadlessBellCount(), c.Bells);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(PrinterCommandsLeftRunning(), 1);
    ResetPrinterPorts();
  }
  Start(Adapter::Vga, kVgaDriver, kVgaHi, 3, 0);
  gMachine.Options.Lpt[0] = "|cat >/dev/null; sleep 3";
  DumpGraphicsScreen(printer_, kVgaDriver);
  EXPECT_EQ(PrinterCommandsLeftRunning(), 1);
  for (int tries = 0; tries < 300 && PrinterCommandsLeftRunning() > 0; ++tries) usleep(100000);
  EXPECT_EQ(PrinterCommandsLeftRunning(), 0) << "the command that ended is reaped";
}
