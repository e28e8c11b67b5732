/*
 * Supplies the built-in printer settings as fixed records. The table is written with string views,
 * and BuildDefinitions copies each entry into the 121-byte record layout once, during static
 * initialisation. BuiltInPrinterDefinition then hands out references into that array. The # codes
 * stay unexpanded here; they are filled in when a dump sends the text.
 */
#include "print/printer_definitions.h"

#include <array>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Entries in kDefinitions are initialised by position, so this field order is also the column
// order of the table. Each text must fit its PString: the Canon row header uses all 12 characters
// of its field.
struct DefinitionText {
  std::string_view Start, Row, LastRow, LineEnd, Finish, Reset;
  std::uint16_t Resolution;
  std::uint8_t WidthFactor, ColumnsPerLine, Planes, NumberFormat, Compression;
};

// ESC is \x1b; the HP sequences are shared by the LaserJet and kind 5.
constexpr std::string_view kHpStart = "\x1b*r#AS\x1b&a#Ih#JV\x1b*t#ER\x1b*r1A"sv;
constexpr std::string_view kHpRow = "\x1b*b#Hm#GV"sv;
constexpr std::string_view kHpLastRow = "\x1b*b#Hm#GW"sv;
constexpr std::string_view kHpFinish = "\x1b*rB"sv;
// The literal is split because a hex escape takes in every hex digit after it: with the E
// attached, both would be read as one number.
constexpr std::string_view kHpReset =
    "\x1b"
    "E"sv;

constexpr DefinitionText kDefinitions[kDefinedPrinterKinds] = {
    // Epson: 24/216 inch line spacing, 60 dpi single density, centred by a margin.
    {"\x1b"
     "3\x18\n#K"sv,
     ""sv, "\x1bK#G"sv, "\n"sv,
     "\x1b"
     "2\n"sv,
     "\f"sv, 60, 1, 8, 1, 0, 1},
    // HP LaserJet.
    {kHpStart, kHpRow, kHpLastRow, ""sv, kHpFinish, kHpReset, 75, 4, 1, 1, 1, 1},
    // HP PaintJet: four planes with the palette, run-length rows.
    {"\x1b*r#AS\x1b&a#Ih#JV\x1b*t#ER\x1b*r#FU#L\x1b*r1A"sv, kHpRow, kHpLastRow, ""sv, kHpFinish,
     kHpReset, 90, 2, 1, 4, 1, 2},
    // Canon LBP.
    {"\x1b<\x1b;\x1b[0%r\x1b[11h\x1b[#J;#If\x1b[#B;#D;#E&u"sv, ""sv, "\x1b[#G;#G;#E.r"sv, ""sv,
     "\x1b[&u\x1b[11l\r"sv, "\f"sv, 75, 4, 1, 1, 1, 1},
    // Kind 5: the LaserJet's sequences, four planes, PackBits rows.
    {kHpStart, kHpRow, kHpLastRow, ""sv, kHpFinish, kHpReset, 75, 4, 1, 4, 1, 3},
};

std::array<PrinterDefinition, kDefinedPrinterKinds> BuildDefinitions() {
  std::array<PrinterDefinition, kDefinedPrinterKinds> built{};
  for (int i = 0; i < kDefinedPrinterKinds; ++i) {
    const DefinitionText& text = kDefinitions[i];
    PrinterDefinition& d = built[i];
    d.StartSequence = text.Start;
    d.RowHeader = text.Row;
    d.LastRowHeader = text.LastRow;
    d.LineEnd = text.LineEnd;
    d.FinishSequence = text.Finish;
    d.ResetSequence = text.Reset;
    d.Resolution.Set(text.Resolution);
    d.WidthFactor = text.WidthFactor;
    d.ColumnsPerLine = text.ColumnsPerLine;
    d.Planes = text.Planes;
    d.NumberFormat = text.NumberFormat;
    d.Compression = text.Compression;
  }
  return built;
}

const std::array<PrinterDefinition, kDefinedPrinterKinds> kBuilt = BuildDefinitions();

}  // namespace

// kind must be 1 to 5: it is not checked here, and SelectPrinter tests the range before calling.
const PrinterDefinition& BuiltInPrinterDefinition(int kind) { return kBuilt[kind - 1]; }

const PrinterColour kPaintJetPalette[16] = {
    {90, 88, 85}, {4, 4, 29},   {3, 26, 22},  {2, 22, 64}, {53, 8, 14},  {53, 5, 25},
    {12, 8, 10},  {43, 43, 45}, {15, 16, 18}, {3, 10, 46}, {28, 58, 45}, {38, 58, 78},
    {72, 14, 13}, {76, 45, 62}, {89, 83, 13}, {4, 4, 6},
};
