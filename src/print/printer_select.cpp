/*
 * Holds which printer, port and definition are in use and passes bytes to that port. Port 0 stands
 * for no printer and turns sends into no-ops, whatever else the record holds. The first failed
 * byte leaves its status bits in Fault, and later sends do nothing until ClearPrinterFault resets
 * it.
 */
#include "print/printer_select.h"

#include "core/profile.h"
#include "platform/printer_port.h"

namespace {

// The status bits that mean the byte did not reach the printer.
constexpr std::uint8_t kFaultBits = 0x0F;

}  // namespace

void SelectPrinter(PrinterInUse& printer, int kind, PrinterInk ink, LptPort port) {
  printer.Port = static_cast<int>(port);
  // A refused kind zeroes Port but leaves the earlier Kind and Definition, so ActivePrinterKind
  // and ActivePrinterInColour test Port first.
  if (kind < 1 || kind > DefinedPrinterKindCount()) {
    printer.Port = 0;
    return;
  }
  printer.Kind = kind;
  printer.Definition = BuiltInPrinterDefinition(kind);
  // Changes the printer's own copy, not the shared built-in table; ActivePrinterInColour is then
  // false.
  if (ink == PrinterInk::BlackOnly) printer.Definition.Planes = 1;
}

int ActivePrinterPort(const PrinterInUse& printer) { return printer.Port; }
int ActivePrinterKind(const PrinterInUse& printer) { return printer.Port == 0 ? 0 : printer.Kind; }
bool ActivePrinterInColour(const PrinterInUse& printer) {
  return printer.Port != 0 && printer.Definition.Planes == 4;
}

std::uint8_t PrinterFault(const PrinterInUse& printer) { return printer.Fault; }
void ClearPrinterFault(PrinterInUse& printer) { printer.Fault = 0; }

PrinterDestination PrinterOutputDestination(const PrinterInUse& printer) {
  if (printer.Port == 0) return {};
  // Ports count from 1 here but from 0 in the platform calls: LPT1 goes as 0.
  const std::string name = platform::PrinterPortName(printer.Port - 1);
  if (name.size() > 1 && name[0] == '|') return {name.substr(1), true};
  return {name, false};
}

void SendPrinterByte(PrinterInUse& printer, std::uint8_t byte) {
  if (printer.Port == 0 || printer.Fault != 0) return;
  printer.Fault = platform::PrintCharacter(printer.Port - 1, byte) & kFaultBits;
}

void SendPrinterString(PrinterInUse& printer, std::string_view text) {
  for (char c : text) SendPrinterByte(printer, static_cast<std::uint8_t>(c));
}

bool EndPrinterOutput(const PrinterInUse& printer) {
  if (printer.Port == 0) return true;
  return (platform::EndPrinterJob(printer.Port - 1) & kFaultBits) == 0;
}

void SelectProfilePrinter(PrinterInUse& printer) {
  const CustomProfile& profile = gProfile.ActiveProfile;
  SelectPrinter(printer, profile.PrinterProtocol,
                profile.PrinterBlackOnly != 0 ? PrinterInk::BlackOnly : PrinterInk::Colours,
                static_cast<LptPort>(profile.PrinterPort));
}
