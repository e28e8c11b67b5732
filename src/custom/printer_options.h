// The printer options of the customisation menu: the printer protocol (and
// colour use of a colour printer) and the parallel port.
#pragma once

#include <cstdint>

#include "ui/text_scheme.h"

// Changes the three fields in place; Esc in the protocol menu changes
// nothing, Esc in the port menu keeps the old port. The screen is cleared
// in background, Customise's own.
void EditPrinterOptions(std::uint8_t& protocol, std::uint8_t& port, std::uint8_t& blackOnly,
                        std::uint8_t background, const PopUpColourSet& colours);
