#include "print/printer_kinds.h"

namespace {

// The display name (12 characters), "*" for a colour-capable kind, the code.
struct KindEntry {
  const char* Name;
  char ColourMark;
  int Code;
};

constexpr KindEntry kKinds[5] = {
    {"Not defined ", ' ', 0}, {"Epson       ", ' ', 1}, {"HP Laserjet ", ' ', 2},
    {"HP Paintjet ", '*', 3}, {"Canon LBP   ", ' ', 4},
};

}  // namespace

int PrinterKindCount() { return 4; }

PrinterKindName GetPrinterKindName(int index) {
  if (index < 0 || index > 4) index = 0;
  return {kKinds[index].Name, kKinds[index].Code, kKinds[index].ColourMark == '*'};
}
