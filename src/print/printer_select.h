#pragma once

// The active printer: the kind and port the profile chose, set at start-up
// after the profile is read and again when Customise keeps its changes.

// kind 1 to 5 selects that kind's definition; any other kind means no
// printer. blackOnly prints a colour kind in black; port 1 to 3 is LPT1 to
// LPT3.
void SelectPrinter(int kind, int blackOnly, int port);

// 0 when no printer is selected, else the port 1 to 3.
int ActivePrinterPort();

// The selected kind (0 when none) and whether it prints in colour.
int ActivePrinterKind();
bool ActivePrinterInColour();

void ResetPrinterSelection();
