#pragma once

// The printer kinds the program knows, one row each (name, whether the
// printer options offer it, definition), for the printer options menu, the
// start-up selection and the screen dump.

#include <string>

#include "print/printer_definitions.h"

// One entry of the kind names table: a 12-character display name, the kind's
// code and whether the kind can print in colour.
struct PrinterKindName {
  std::string Name;
  int Code = 0;
  bool Colour = false;
};

// The kinds offered to the user: 1 to this count. The kinds after them have
// a definition but are only reached through a stored profile value.
int PrinterKindCount();

// The name entry of an offered kind 1 to PrinterKindCount(); any other
// index gives code 0, "Not defined".
PrinterKindName GetPrinterKindName(int index);

// Kinds 1 to this count have a built-in definition.
int DefinedPrinterKindCount();
const PrinterDefinition& BuiltInPrinterDefinition(int kind);
