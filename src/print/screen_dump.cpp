/*
 * Turns the graphics screen into printer rows, strip by strip from left to right, and reports how
 * the dump ended. ReadStrip fetches the pixels, CollectRow picks out one plane, FinishRow trims,
 * indents or codes it, and the expanded row header goes out ahead of SendRow. DumpState carries
 * the sizes, margin and current row between these steps. The start template must be expanded
 * before the first row because it may set the margin, and each row must be finished before its
 * header because the header can quote the row's length and coding.
 */
#include "print/screen_dump.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/graph/graph.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "platform/printer_port.h"
#include "print/printer_select.h"

namespace {

using platform::kCgaDriver;
// The page across and down the paper, in decipoints (7.8 and 10.75 inches).
constexpr std::uint32_t kPageAcross = 5616;
constexpr std::uint32_t kPageDown = 7740;

// The binary form keeps the low 16 bits: 640 goes out as 0x80, 0x02, while the decimal form gives
// "640".
void AppendNumber(std::string& out, long value, int numberFormat) {
  if (numberFormat == 0) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
  } else {
    out += std::to_string(value);
  }
}

// A colour index with its four bits in reverse order (1 -> 8, 3 -> 12).
int ReversedIndex(int i) {
  return ((i & 1) << 3) | ((i & 2) << 1) | ((i & 4) >> 1) | ((i & 8) >> 3);
}

// The drawing settings a dump changes, put back at its end.
struct SavedDrawing {
  platform::ViewPortType View;
  platform::LineSettingsType Line;
  int Colour = 0;
};

SavedDrawing StartProgressDrawing(int maxX, int maxY) {
  SavedDrawing saved;
  platform::GetViewSettings(saved.View);
  platform::GetLineSettings(saved.Line);
  saved.Colour = platform::GetColor();
  platform::SetViewPort(0, 0, std::min(maxX, platform::GetMaxX()),
                        std::min(maxY, platform::GetMaxY()), true);
  platform::SetLineStyle(platform::kSolidLn, platform::kSolidPattern, platform::kNormWidth);
  platform::SetColor(platform::GetMaxColor());
  platform::SetWriteMode(platform::kXorPut);
  return saved;
}

void EndProgressDrawing(const SavedDrawing& saved) {
  // Has to follow the last erasing DrawProgressLine, which relies on exclusive-or still being in
  // force.
  platform::SetWriteMode(platform::kCopyPut);
  platform::SetColor(saved.Colour);
  platform::SetLineStyle(saved.Line.Style, saved.Line.Pattern, saved.Line.Thickness);
  const platform::ViewPortType& v = saved.View;
  platform::SetViewPort(v.Left, v.Top, v.Right, v.Bottom, v.Clip);
}

// Drawn once it shows, drawn again it is gone (exclusive-or).
void DrawProgressLine(int column, int maxY) {
  // Column 0 means no line has been drawn yet, so the first erase of a dump does nothing.
  if (column > 0) platform::Line(column, 0, column, maxY);
}

// Reads the strip of screen columns from x into four bytes a printed row:
// the CGA driver's pixels doubled into 2 x 2 dots, one byte for each of
// colours 3, 2 and 1; other drivers' four plane bytes as they come.
void ReadStrip(int driver, int x, int maxY, std::vector<std::uint8_t>& image,
               std::vector<std::uint8_t>& strip) {
  constexpr int kHeader = 4;
  if (driver == kCgaDriver) {
    platform::GetImage(x, 0, x + 3, maxY, image);
    for (int r = 0; r <= maxY; ++r) {
      const std::uint8_t source = image[kHeader + r];
      std::uint8_t bytes[4] = {};
      for (int p = 0; p < 4; ++p) {
        const int colour = (source >> (6 - 2 * p)) & 3;
        // The leftmost pixel sits in the top two bits, and colour 0 leaves no dots. Source 0x1B
        // holds colours 0, 1, 2, 3 and gives bytes[2] = 0x30, bytes[1] = 0x0C and bytes[0] = 0x03;
        // bytes[3] stays 0.
        if (colour != 0) bytes[3 - colour] |= static_cast<std::uint8_t>(0xC0 >> (2 * p));
      }
      for (int copy = 0; copy < 2; ++copy)
        for (int b = 0; b < 4; ++b) strip[4 * (2 * r + copy) + b] = bytes[b];
    }
  } else {
    platform::GetImage(x, 0, x + 7, maxY, image);
    for (int r = 0; r <= maxY; ++r)
      for (int b = 0; b < 4; ++b) strip[4 * r + b] = image[kHeader + 4 * r + b];
  }
}

// Collects one plane of the strip, bottom row first, into the row; for a
// printer that prints a raster row per screen column, the column with mask
// bit (7 - column) packed eight dots a byte.
void CollectRow(const std::vector<std::uint8_t>& strip, int lineDots, int plane, int columnsPerLine,
                int column, RasterRow& row) {
  if (columnsPerLine != 1) {
    // Each strip byte already holds eight neighbouring screen columns, so it serves unchanged as
    // one head column of eight dots.
    for (int d = 0; d < lineDots; ++d) row.Bytes[d] = strip[4 * (lineDots - 1 - d) + plane];
    row.Count = lineDots;
    return;
  }
  const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> column);
  // Rounded up, with the spare low bits left 0: 350 dots take 44 bytes, the last holding 6 dots.
  const int bytes = (lineDots + 7) / 8;
  for (int i = 0; i < bytes; ++i) {
    std::uint8_t packed = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const int d = 8 * i + bit;
      if (d < lineDots && (strip[4 * (lineDots - 1 - d) + plane] & mask) != 0)
        packed |= static_cast<std::uint8_t>(0x80 >> bit);
    }
    row.Bytes[i] = packed;
  }
  row.Count = bytes;
}

void SendRow(PrinterInUse& printer, const RasterRow& row) {
  for (int i = 0; i < row.Count; ++i) SendPrinterByte(printer, row.Bytes[i]);
}

// Reads the keys typed meanwhile; true when one of them is Esc.
bool EscTyped() {
  bool esc = false;
  // Empties the whole key queue, so keys typed during the dump do not reach the screen that
  // follows.
  while (platform::KeyPressed()) {
    const std::uint8_t key = platform::ReadKey();
    if (key == 0)
      platform::ReadKey();  // an extended key's second code
    else if (key == platform::pckey::kEsc)
      esc = true;
  }
  return esc;
}

}  // namespace

std::uint32_t CentringOffset(std::uint32_t dots, std::uint32_t resolution, std::uint32_t page) {
  // There are 720 decipoints to the inch. 480 dots at 75 dpi are 4608 wide; on 5616 that leaves
  // 1008, and 1008 / 128 * 64 gives 448. The comparison below keeps the unsigned subtraction from
  // wrapping.
  const std::uint32_t d = dots * 720 / resolution;
  return page > d ? (page - d) / 128 * 64 : 0;
}

std::string ExpandedTemplate(DumpState& dump, std::string_view text) {
  const PrinterDefinition& p = *dump.Printer;
  const int format = p.NumberFormat;
  const std::uint32_t resolution = p.Resolution.Get();
  std::string out;
  std::size_t from = 0;
  for (std::size_t hash; (hash = text.find('#', from)) != std::string_view::npos;) {
    out.append(text.substr(from, hash - from));
    const char letter = hash + 1 < text.size() ? text[hash + 1] : '\0';
    // Clamped because a "#" at the very end would put from past the text, and substr would then
    // throw.
    from = std::min(hash + 2, text.size());
    switch (letter) {
      case 'A':
        AppendNumber(out, p.WidthFactor * dump.LineDots, format);
        break;
      case 'B':
        AppendNumber(out, dump.LineDots / 8, format);
        break;
      case 'C':
        AppendNumber(out, dump.LineDots, format);
        break;
      case 'D':
        AppendNumber(out, dump.MaxX + 1, format);
        break;
      case 'E':
        AppendNumber(out, resolution, format);
        break;
      case 'F':
        AppendNumber(out, p.Planes, format);
        break;
      case 'G':
        AppendNumber(out, dump.Row.Count, format);
        break;
      case 'H':
        AppendNumber(out, dump.Row.Method, format);
        break;
      case 'I':
        AppendNumber(out, CentringOffset(dump.LineDots, resolution, kPageAcross), format);
        break;
      case 'J':
        AppendNumber(out, CentringOffset(dump.MaxX + 1, resolution, kPageDown), format);
        break;
      case 'K':
        // Turns decipoints back into dots and adds nothing to the output. 350 dots at 60 dpi have
        // an offset of 704, which makes a margin of 58 after truncation.
        dump.Margin = static_cast<int>(
            static_cast<double>(CentringOffset(dump.LineDots, resolution, kPageAcross)) *
            resolution / 720.0);
        break;
      case 'L':
        // A colour kind set to black only has Planes 1 and so gets no palette.
        if (p.Planes != 4) break;
        for (int i = 0; i < 16; ++i) {
          out += "\x1b*v";
          AppendNumber(out, kPaintJetPalette[i].Red, format);
          out += 'a';
          AppendNumber(out, kPaintJetPalette[i].Green, format);
          out += 'b';
          AppendNumber(out, kPaintJetPalette[i].Blue, format);
          out += 'c';
          AppendNumber(out, ReversedIndex(i), format);
          out += 'I';
        }
        break;
      case '#':
        out += '#';
        break;
      default:
        break;
    }
  }
  out.append(text.substr(from));
  return out;
}

void ExpandTemplate(DumpState& dump, std::string_view text) {
  SendPrinterString(*dump.Output, ExpandedTemplate(dump, text));
}

int PrintedLineDots(int driver, int maxY) {
  return driver == kCgaDriver ? 2 * (maxY + 1) : maxY + 1;
}

DumpOutcome DumpGraphicsScreen(PrinterInUse& printer, int driver) {
  return DumpGraphicsScreenOfSize(printer, driver, platform::GetMaxX(), platform::GetMaxY());
}

DumpOutcome DumpGraphicsScreenOfSize(PrinterInUse& printer, int driver, int maxX, int maxY) {
  DumpState dump;
  dump.Printer = &printer.Definition;
  dump.Output = &printer;
  dump.MaxX = maxX;
  dump.MaxY = maxY;
  dump.LineDots = PrintedLineDots(driver, maxY);
  // A line longer than the row buffers hold is not printed at all.
  if (dump.LineDots > kMaxRowDots) {
    platform::Bell();
    return {dsTooTall};
  }
  ClearPrinterFault(printer);
  // A zero byte tests the printer before the drawing settings are touched. The old fault has to be
  // cleared first, or this send would be skipped and the stale fault reported.
  SendPrinterByte(printer, 0);
  if (ActivePrinterPort(printer) == 0) {
    platform::Bell();
    return {dsNoPrinter};
  }
  if (PrinterFault(printer) != 0) {
    const std::uint8_t fault = PrinterFault(printer);
    EndPrinterOutput(printer);
    platform::Bell();
    return {dsFault, fault};
  }
  const PrinterDefinition& p = *dump.Printer;
  std::vector<std::uint8_t> strip(4 * static_cast<std::size_t>(dump.LineDots), 0);
  std::vector<std::uint8_t> image;
  const SavedDrawing saved = StartProgressDrawing(maxX, maxY);
  int progress = 0;
  bool stopped = false;

  ExpandTemplate(dump, p.StartSequence.View());
  for (int x = 0; x < maxX && PrinterFault(printer) == 0;) {
    DrawProgressLine(progress, maxY);
    progress = x + 1;
    // Read before the new progress line is drawn, since that line stands in column x + 1, inside
    // this strip, and would be printed with it.
    ReadStrip(driver, x, maxY, image, strip);
    x += driver == kCgaDriver ? 4 : 8;
    DrawProgressLine(progress, maxY);
    // With one plane the four are merged into byte 0, so a pixel of any colour but 0 prints as a
    // dot.
    if (p.Planes == 1)
      for (int r = 0; r < dump.LineDots; ++r)
        strip[4 * r] = strip[4 * r] | strip[4 * r + 1] | strip[4 * r + 2] | strip[4 * r + 3];
    // A raster-row printer needs eight passes over the strip, one per bit column; a head-column
    // printer takes all eight bits in one.
    const int step = p.ColumnsPerLine == 1 ? 1 : 8;
    for (int c = 0; c < 8; c += step) {
      for (int plane = 0; plane < p.Planes; ++plane) {
        const bool last = plane + 1 >= p.Planes;
        CollectRow(strip, dump.LineDots, plane, p.ColumnsPerLine, c, dump.Row);
        // Sets the final Count and Method, margin included, which #G and #H in the header below
        // read.
        FinishRow(dump.Row, p.Compression, dump.Margin);
        ExpandTemplate(dump, last ? p.LastRowHeader.View() : p.RowHeader.View());
        SendRow(printer, dump.Row);
      }
      SendPrinterString(printer, p.LineEnd.View());
    }
    if (EscTyped()) {
      // Esc during the last strip does not count as stopped, as the whole picture has been sent by
      // then.
      stopped = x < maxX;
      x = maxX;
    }
  }

  const std::uint8_t fault = PrinterFault(printer);
  // The fault is saved and cleared so that the finish and reset sequences are still attempted
  // after a failure; a standing fault would silence them.
  ClearPrinterFault(printer);
  SendPrinterString(printer, p.FinishSequence.View());
  SendPrinterString(printer, p.ResetSequence.View());
  DrawProgressLine(progress, maxY);
  EndProgressDrawing(saved);
  // On this machine a spooler's failure shows only when the job ends.
  if (!EndPrinterOutput(printer)) {
    platform::Bell();
    // A fault met during the rows takes precedence over the general error code.
    return {dsFault, fault != 0 ? fault : platform::kPrinterIoError};
  }
  if (fault != 0) return {dsFault, fault};
  return {stopped ? dsStopped : dsPrinted};
}

std::string PrinterFaultText(std::uint8_t fault) {
  // The time-out bit decides, even when other fault bits are set with it.
  return (fault & platform::kPrinterTimeOut) != 0 ? "the printer does not answer"
                                                  : "the output could not be written";
}
