// The Directories/Files editor of the customisation menu: the data
// directory and the file names of the working copy, with warnings for files
// that are not there.
#pragma once

#include <cstdint>

#include "ui/text_scheme.h"

// background is the customisation screens' attribute.
void EditDirectories(std::uint8_t background, const PopUpColourSet& colours);
