#pragma once

// The printer in use: the kind and port the profile chose, set at start-up
// after the profile is read and again when Customise keeps its changes, and
// the sending of bytes to it.

#include <cstdint>
#include <string>
#include <string_view>

#include "print/printer_kinds.h"

// Whether a colour kind prints in its colours or in one plane, black only.
enum class PrinterInk { Colours, BlackOnly };
// The parallel port a printer is on, numbered as the profile stores it.
enum class LptPort : std::uint8_t { None = 0, Lpt1 = 1, Lpt2 = 2, Lpt3 = 3 };

// The printer a run prints on: the port (0: none), the kind, the definition
// the dump works with, and the status bits of the last failed send.
struct PrinterInUse {
  int Port = 0;
  int Kind = 0;
  PrinterDefinition Definition{};
  std::uint8_t Fault = 0;
};

// kind 1 to 5 copies that kind's definition into the printer's; any other
// kind means no printer (the definition stays as it was).
void SelectPrinter(PrinterInUse& printer, int kind, PrinterInk ink, LptPort port);

// SelectPrinter with the printer fields of the profile in use.
void SelectProfilePrinter(PrinterInUse& printer);

// 0 when no printer is selected, else the port 1 to 3.
int ActivePrinterPort(const PrinterInUse& printer);

// The selected kind (0 when none) and whether it prints in colour.
int ActivePrinterKind(const PrinterInUse& printer);
bool ActivePrinterInColour(const PrinterInUse& printer);

// The printer status bits of the last failed send, 0 when none failed.
std::uint8_t PrinterFault(const PrinterInUse& printer);
void ClearPrinterFault(PrinterInUse& printer);

// Where the printer's output goes, as the user named it: the file or device
// ("LPT1.PRN" when --lpt1 gave none), or the command a "|" port feeds, with
// Command set; empty when no printer is selected.
struct PrinterDestination {
  std::string Text;
  bool Command = false;
};
PrinterDestination PrinterOutputDestination(const PrinterInUse& printer);

// Sends a byte through the printer service, unless there is no printer or
// an earlier send failed: a fault silences every later send until it is
// cleared.
void SendPrinterByte(PrinterInUse& printer, std::uint8_t byte);
void SendPrinterString(PrinterInUse& printer, std::string_view text);
// Ends the print job on the port; false when the port reports a fault (a
// spooler command that failed, output that could not be written).
bool EndPrinterOutput(const PrinterInUse& printer);
