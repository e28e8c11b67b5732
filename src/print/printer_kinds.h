#pragma once

// The printer kinds the program knows, one table for the printer options
// menu, the start-up selection and the screen dump.

#include <string>

// One entry of the kind names table: a 12-character display name, the kind's
// code and whether the kind can print in colour.
struct PrinterKindName {
  std::string Name;
  int Code = 0;
  bool Colour = false;
};

// The kinds offered to the user: 1 to this count. Kind 5 exists but is only
// reached through a stored profile value.
int PrinterKindCount();

// The name entry of kind index 0 to 4; an index outside counts as 0
// ("Not defined").
PrinterKindName GetPrinterKindName(int index);
