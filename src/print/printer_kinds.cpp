#include "print/printer_kinds.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct DefinitionText {
  std::string_view Start, Row, LastRow, LineEnd, Finish, Reset;
  std::uint16_t Resolution;
  std::uint8_t WidthFactor, ColumnsPerLine, Planes, NumberFormat, Compression;
};

// A kind prints in colour when its definition has four planes.
constexpr std::uint8_t kColourPlanes = 4;

struct KindRow {
  std::string_view Name;  // 12 characters; empty for a kind not offered
  DefinitionText Definition;
};

// ESC is \x1b; the HP sequences are shared by the LaserJet and kind 5.
constexpr std::string_view kHpStart = "\x1b*r#AS\x1b&a#Ih#JV\x1b*t#ER\x1b*r1A"sv;
constexpr std::string_view kHpRow = "\x1b*b#Hm#GV"sv;
constexpr std::string_view kHpLastRow = "\x1b*b#Hm#GW"sv;
constexpr std::string_view kHpFinish = "\x1b*rB"sv;
constexpr std::string_view kHpReset =
    "\x1b"
    "E"sv;

// Kind 1 first; the offered kinds come before those only a profile reaches.
constexpr KindRow kKinds[] = {
    // Epson: 24/216 inch line spacing, 60 dpi single density, centred by a margin.
    {"Epson       ",
     {"\x1b"
      "3\x18\n#K"sv,
      ""sv, "\x1bK#G"sv, "\n"sv,
      "\x1b"
      "2\n"sv,
      "\f"sv, 60, 1, 8, 1, 0, 1}},
    {"HP Laserjet ", {kHpStart, kHpRow, kHpLastRow, ""sv, kHpFinish, kHpReset, 75, 4, 1, 1, 1, 1}},
    // HP PaintJet: four planes with the palette, run-length rows.
    {"HP Paintjet ",
     {"\x1b*r#AS\x1b&a#Ih#JV\x1b*t#ER\x1b*r#FU#L\x1b*r1A"sv, kHpRow, kHpLastRow, ""sv, kHpFinish,
      kHpReset, 90, 2, 1, 4, 1, 2}},
    {"Canon LBP   ",
     {"\x1b<\x1b;\x1b[0%r\x1b[11h\x1b[#J;#If\x1b[#B;#D;#E&u"sv, ""sv, "\x1b[#G;#G;#E.r"sv, ""sv,
      "\x1b[&u\x1b[11l\r"sv, "\f"sv, 75, 4, 1, 1, 1, 1}},
    // Kind 5: the LaserJet's sequences, four planes, PackBits rows.
    {""sv, {kHpStart, kHpRow, kHpLastRow, ""sv, kHpFinish, kHpReset, 75, 4, 1, 4, 1, 3}},
};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));
constexpr int kOfferedCount =
    static_cast<int>(std::find_if(std::begin(kKinds), std::end(kKinds),
                                  [](const KindRow& k) { return k.Name.empty(); }) -
                     std::begin(kKinds));
static_assert(std::none_of(std::begin(kKinds) + kOfferedCount, std::end(kKinds),
                           [](const KindRow& k) { return !k.Name.empty(); }),
              "the offered kinds come first");

std::array<PrinterDefinition, kKindCount> BuildDefinitions() {
  std::array<PrinterDefinition, kKindCount> built{};
  for (int i = 0; i < kKindCount; ++i) {
    const DefinitionText& text = kKinds[i].Definition;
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

const std::array<PrinterDefinition, kKindCount> kBuilt = BuildDefinitions();

}  // namespace

int PrinterKindCount() { return kOfferedCount; }

PrinterKindName GetPrinterKindName(int index) {
  if (index < 1 || index > kOfferedCount) return {"Not defined ", 0, false};
  const KindRow& kind = kKinds[index - 1];
  return {std::string(kind.Name), index, kind.Definition.Planes == kColourPlanes};
}

int DefinedPrinterKindCount() { return kKindCount; }

const PrinterDefinition& BuiltInPrinterDefinition(int kind) { return kBuilt[kind - 1]; }
