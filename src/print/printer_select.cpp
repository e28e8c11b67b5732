#include "print/printer_select.h"

namespace {

struct ActivePrinter {
  int Port = 0;
  int Kind = 0;
  bool Colour = false;
};

ActivePrinter gPrinter;

}  // namespace

void SelectPrinter(int kind, int blackOnly, int port) {
  gPrinter.Port = port;
  if (kind < 1 || kind > 5) {
    gPrinter.Port = 0;
    return;
  }
  gPrinter.Kind = kind;
  // Only the PaintJet and the stored-only kind 5 have colour planes.
  gPrinter.Colour = (kind == 3 || kind == 5) && blackOnly == 0;
}

int ActivePrinterPort() { return gPrinter.Port; }
int ActivePrinterKind() { return gPrinter.Port == 0 ? 0 : gPrinter.Kind; }
bool ActivePrinterInColour() { return gPrinter.Port != 0 && gPrinter.Colour; }

void ResetPrinterSelection() { gPrinter = {}; }
