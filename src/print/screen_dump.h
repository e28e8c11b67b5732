#pragma once

// The graphics screen printed as a raster image through the active
// printer's templates, turned a quarter: the screen's left edge at the top
// of the paper, its bottom edge at the left. The screen is read in strips of
// eight columns (four with the CGA driver) from left to right, a thin line
// drawn in exclusive-or over the strip being printed; Esc stops after the
// current strip.

#include <cstdint>
#include <string>
#include <string_view>

#include "print/printer_definitions.h"
#include "print/printer_select.h"
#include "print/raster_rows.h"

// What the templates' placeholders read during a dump.
struct DumpState {
  const PrinterDefinition* Printer = nullptr;
  PrinterInUse* Output = nullptr;  // where ExpandTemplate sends
  int LineDots = 0;                // dots of a printed line before the margin
  int MaxX = 0, MaxY = 0;
  int Margin = 0;  // zero bytes in front of every row (#K sets it)
  RasterRow Row;   // the current row, for #G and #H
};

// Half the page extent (decipoints) left free by dots at resolution, rounded
// down to a multiple of 64 decipoints; 0 when the dots fill the page.
std::uint32_t CentringOffset(std::uint32_t dots, std::uint32_t resolution, std::uint32_t page);

// The template with every "#" and letter replaced by its value; #K sets the
// margin instead, #L gives the colour palette when the printer has four planes.
std::string ExpandedTemplate(DumpState& dump, std::string_view text);
// Expands the template and sends it to the printer.
void ExpandTemplate(DumpState& dump, std::string_view text);

// The printed dots of a line for a screen of largest y maxY: one per row,
// two with the CGA driver (driver 1), whose pixels print as 2 x 2 dots.
int PrintedLineDots(int driver, int maxY);

// What a dump came to, for the screen that asked for it to tell the user:
// Fault holds the printer's status bits when it is dsFault.
enum DumpStatus { dsPrinted, dsStopped, dsNoPrinter, dsTooTall, dsFault };
struct DumpOutcome {
  DumpStatus Status = dsPrinted;
  std::uint8_t Fault = 0;
};

// Prints the graphics screen with driver's pixel layout (driver 1: the CGA
// driver's two bits a pixel; any other: sixteen colours in four planes).
// Without a printer, a printer that fails the first byte, or a screen too
// tall for the row buffers, the bell rings and nothing is printed; a fault
// later in the dump drops the rest of it. The chart is left as it was.
DumpOutcome DumpGraphicsScreen(PrinterInUse& printer, int driver);
// The same for a screen given by its largest x and y (pixels beyond the
// real screen read as background).
DumpOutcome DumpGraphicsScreenOfSize(PrinterInUse& printer, int driver, int maxX, int maxY);

// The fault in words: "the printer does not answer" for a time-out, else
// "the output could not be written".
std::string PrinterFaultText(std::uint8_t fault);
