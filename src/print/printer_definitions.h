#pragma once

// The printer definition record (each kind's built-in one is in the kinds'
// table, print/printer_kinds.h): the escape sequence templates ("#" and a letter stand for a number
// or a setting) and the numbers that steer the raster conversion, laid out as the 121-byte record
// the program has always used.

#include <cstddef>
#include <cstdint>

#include "platform/le_int.h"
#include "platform/pstring.h"

struct PrinterDefinition {
  PString<48> StartSequence;    // sent once before the raster
  PString<12> RowHeader;        // before each plane row but the last of a line
  PString<12> LastRowHeader;    // before the last (or only) plane row of a line
  PString<12> LineEnd;          // after all planes of a printed line
  PString<12> FinishSequence;   // first after the raster
  PString<12> ResetSequence;    // last
  LeU16 Resolution;             // dots per inch of the raster
  std::uint8_t WidthFactor;     // multiplier of the #A value
  std::uint8_t ColumnsPerLine;  // 8: a head column of 8 dots per byte; 1: a raster row per column
  std::uint8_t Planes;          // colour planes per printed line: 1 or 4
  std::uint8_t NumberFormat;    // 0: two binary bytes, low first; 1: decimal digits
  std::uint8_t Compression;  // 0 none; 1 trailing zeros dropped; 2 and run-length; 3 and PackBits
};
static_assert(sizeof(PrinterDefinition) == 121);
static_assert(offsetof(PrinterDefinition, RowHeader) == 49);
static_assert(offsetof(PrinterDefinition, LastRowHeader) == 62);
static_assert(offsetof(PrinterDefinition, LineEnd) == 75);
static_assert(offsetof(PrinterDefinition, FinishSequence) == 88);
static_assert(offsetof(PrinterDefinition, ResetSequence) == 101);
static_assert(offsetof(PrinterDefinition, Resolution) == 114);
static_assert(offsetof(PrinterDefinition, Compression) == 120);

// The colour printer's palette: red, green and blue in printer units for
// each screen colour 0 to 15. The black background prints as paper white,
// the screen's white as black.
struct PrinterColour {
  std::uint8_t Red, Green, Blue;
};
extern const PrinterColour kPaintJetPalette[16];
