// The main menu's TimeSaver: the scan with its progress window and result.
#pragma once

#include <cstdint>
#include <string>

#include "indicators/mood.h"
#include "ui/text_scheme.h"

// Runs the scan in the progress window, saves the weeks cache when a share
// was scanned, and shows how many new signals were found.
void TimeSaverScreen(const MoodState& mood, const TimeSaverColourSet& colours);
// Writes the message and ".  (Press any Key) " centred on the row, waits for a
// key, puts the screen back and leaves the key to be read again.
void ShowResult(const std::string& message, int row, std::uint8_t colour);
