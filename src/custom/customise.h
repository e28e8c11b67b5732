// The customisation menu: every setting of the profile edited on a working
// copy, which the user then throws away, uses for this run or uses and saves.
#pragma once

#include <cstdint>
#include <string_view>

#include "chart/session.h"

// Which copy the working copy is compared with.
enum ProfileCompare : int { pcActive = 1, pcSaved = 2 };

// Where the menu was asked for: the main menu, or the emergency
// customisation of the command line (with a second parameter it only stores
// that data directory, saves and ends the program).
enum class CustomiseMode { MainMenu, Emergency };

// Runs the menu. True when the settings in use were changed. The text
// colours in use afterwards are the active profile's; kept changes select the
// profile's printer into the session.
bool Customise(Session& session, CustomiseMode mode);

// Clears the unused tails of the working copy's five strings, then compares
// all of its bytes with the active or the saved profile.
bool ProfileDiffers(ProfileCompare against);

// 80 blanks on row 25, then the text centred on it.
void ShowStatusLine(std::string_view text, std::uint8_t blankAttribute, std::uint8_t textAttribute);
// " Warning: " and the text centred on the row, white on red.
void ShowWarning(int row, std::string_view text);
