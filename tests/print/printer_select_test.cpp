// The active printer: a kind's built-in definition copied in, black only,
// no printer, and the records as the program has always stored them.
#include "print/printer_select.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The record's raw memory with its zero bytes kept, since the length is given.
std::string RecordBytes(const PrinterDefinition& d) {
  return std::string(reinterpret_cast<const char*>(&d), sizeof d);
}

TEST(PrinterSelect, EachKindsDefinitionNumbersAndTheEpsonRecordByteForByte) {
  struct Case {
    int Kind, Resolution, WidthFactor, ColumnsPerLine, Planes, NumberFormat, Compression;
  };
  const Case cases[] = {{1, 60, 1, 8, 1, 0, 1},
                        {2, 75, 4, 1, 1, 1, 1},
                        {3, 90, 2, 1, 4, 1, 2},
                        {4, 75, 4, 1, 1, 1, 1},
                        {5, 75, 4, 1, 4, 1, 3}};
  for (const Case& c : cases) {
    const PrinterDefinition& d = BuiltInPrinterDefinition(c.Kind);
    EXPECT_EQ(d.Resolution.Get(), c.Resolution) << c.Kind;
    // The one-byte fields are compared as one string; building it from a list of characters keeps
    // a zero such as kind 1's NumberFormat.
    EXPECT_EQ(std::string({char(d.WidthFactor), char(d.ColumnsPerLine), char(d.Planes),
                           char(d.NumberFormat), char(d.Compression)}),
              std::string({char(c.WidthFactor), char(c.ColumnsPerLine), char(c.Planes),
                           char(c.NumberFormat), char(c.Compression)}))
        << c.Kind;
  }
  const std::string epson = RecordBytes(BuiltInPrinterDefinition(1));
  // Each string field: its length byte and characters, the rest of its capacity zero.
  auto field = [&](int offset, int capacity) {
    // Read as unsigned, so that a length byte above 127 could not turn negative.
    const int length = static_cast<unsigned char>(epson[offset]);
    // A field takes its capacity plus the length byte, so the first, at 0 with capacity 48, is
    // followed by one at 49, then every 13 bytes up to 101.
    EXPECT_EQ(epson.substr(offset + 1 + length, capacity - length),
              std::string(capacity - length, '\0'));
    return epson.substr(offset + 1, length);
  };
  // The literal is split because a hex escape would otherwise take the digit 3 as its own.
  EXPECT_EQ(field(0, 48),
            "\x1b"
            "3\x18\n#K");
  EXPECT_EQ(field(49, 12), "");
  EXPECT_EQ(field(62, 12), "\x1bK#G");
  EXPECT_EQ(field(75, 12), "\n");
  EXPECT_EQ(field(88, 12),
            "\x1b"
            "2\n");
  EXPECT_EQ(field(101, 12), "\f");
  // Resolution 60 comes low byte first (3c 00), then the five one-byte numbers. The length 7 is
  // needed because of the zeros, and the comparison also fixes the record's end at byte 121.
  EXPECT_EQ(epson.substr(114), std::string("\x3c\x00\x01\x08\x01\x00\x01", 7));
}

TEST(PrinterSelect, BlackOnlyPrintsOnePlaneAndAnUnknownKindMeansNoPrinter) {
  PrinterInUse printer;
  SelectPrinter(printer, 3, PrinterInk::Colours, LptPort::Lpt2);
  EXPECT_EQ(ActivePrinterPort(printer), 2);
  EXPECT_TRUE(ActivePrinterInColour(printer));
  SelectPrinter(printer, 3, PrinterInk::BlackOnly, LptPort::Lpt2);
  EXPECT_EQ(printer.Definition.Planes, 1);
  EXPECT_FALSE(ActivePrinterInColour(printer));
  for (int kind : {0, 6, 255}) {
    SelectPrinter(printer, kind, PrinterInk::Colours, LptPort::Lpt1);
    EXPECT_EQ(ActivePrinterPort(printer), 0) << kind;
    EXPECT_EQ(ActivePrinterKind(printer), 0) << kind;
    // The definition stays as it was.
    EXPECT_EQ(printer.Definition.Resolution.Get(), 90) << kind;
  }
}

// The names the printer options offer, with colour only where the kind's
// definition prints four planes; kind 5 is not offered and has no name.
TEST(PrinterKinds, OfferedKindsTheirNamesAndColour) {
  struct Case {
    int Index;
    const char* Name;
    int Code;
    bool Colour;
  } cases[] = {{0, "Not defined ", 0, false}, {1, "Epson       ", 1, false},
               {2, "HP Laserjet ", 2, false}, {3, "HP Paintjet ", 3, true},
               {4, "Canon LBP   ", 4, false}, {5, "Not defined ", 0, false},
               {-1, "Not defined ", 0, false}};
  for (const Case& c : cases) {
    const PrinterKindName name = GetPrinterKindName(c.Index);
    EXPECT_EQ(name.Name, c.Name) << c.Index;
    EXPECT_EQ(name.Code, c.Code) << c.Index;
    EXPECT_EQ(name.Colour, c.Colour) << c.Index;
  }
  EXPECT_EQ(PrinterKindCount(), 4);
  EXPECT_EQ(DefinedPrinterKindCount(), 5);
}

}  // namespace
