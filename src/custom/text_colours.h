// The text colours editor of the customisation menu: each screen's elements
// recoloured on a stored sample of that screen.
#pragma once

#include <cstdint>

#include "ui/text_scheme.h"

// Edits the edit profile's text colour scheme; it is written back only when
// something changed. Its screens are cleared to black behind background's
// foreground (background: Customise's own).
void EditTextColours(std::uint8_t background, const PopUpColourSet& colours);
