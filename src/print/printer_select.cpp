#include "print/printer_select.h"

#include "core/profile.h"
#include "platform/printer_port.h"

namespace {

struct ActivePrinter {
  int Port = 0;
  int Kind = 0;
  PrinterDefinition Definition{};
  std::uint8_t Fault = 0;
};

ActivePrinter gPrinter;

// The status bits that mean the byte did not reach the printer.
constexpr std::uint8_t kFaultBits = 0x0F;

}  // namespace

void SelectPrinter(int kind, PrinterInk ink, LptPort port) {
  gPrinter.Port = static_cast<int>(port);
  if (kind < 1 || kind > DefinedPrinterKindCount()) {
    gPrinter.Port = 0;
    return;
  }
  gPrinter.Kind = kind;
  gPrinter.Definition = BuiltInPrinterDefinition(kind);
  if (ink == PrinterInk::BlackOnly) gPrinter.Definition.Planes = 1;
}

int ActivePrinterPort() { return gPrinter.Port; }
int ActivePrinterKind() { return gPrinter.Port == 0 ? 0 : gPrinter.Kind; }
bool ActivePrinterInColour() { return gPrinter.Port != 0 && gPrinter.Definition.Planes == 4; }
const PrinterDefinition& ActivePrinterDefinition() { return gPrinter.Definition; }

std::uint8_t PrinterFault() { return gPrinter.Fault; }
void ClearPrinterFault() { gPrinter.Fault = 0; }

void SendPrinterByte(std::uint8_t byte) {
  if (gPrinter.Port == 0 || gPrinter.Fault != 0) return;
  gPrinter.Fault = platform::PrintCharacter(gPrinter.Port - 1, byte) & kFaultBits;
}

void SendPrinterString(std::string_view text) {
  for (char c : text) SendPrinterByte(static_cast<std::uint8_t>(c));
}

bool EndPrinterOutput() {
  if (gPrinter.Port == 0) return true;
  return (platform::EndPrinterJob(gPrinter.Port - 1) & kFaultBits) == 0;
}

void ResetPrinterSelection() { gPrinter = {}; }

void SelectProfilePrinter() {
  const CustomProfile& profile = gProfile.ActiveProfile;
  SelectPrinter(profile.PrinterProtocol,
                profile.PrinterBlackOnly != 0 ? PrinterInk::BlackOnly : PrinterInk::Colours,
                static_cast<LptPort>(profile.PrinterPort));
}
