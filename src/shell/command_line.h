// The program's own command-line switch: a first parameter starting with C
// runs the emergency customisation instead of the program.
#pragma once

void CheckCommandLine();
