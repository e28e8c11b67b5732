// Key-script pieces that many scenarios type: each written once here, as the
// keys a user presses.
#pragma once

#include <string>

// The start-up keys up to the main menu: one for each prompt of the two
// start-up Info screens.
inline const std::string kToMenu = "<Space><Space>";
// The main menu's Exit and a key for each of the two closing screens.
inline const std::string kExit = "e<Space><Space>";
// From the start into the Update Prices grid.
inline const std::string kToGrid = kToMenu + "u";
// Exit with Save from the grid.
inline const std::string kSaveGrid = "<F2>e";
// Exit with Save from the grid, then the main menu's Exit.
inline const std::string kSaveAndExit = kSaveGrid + kExit;
// Past the Info screens to the Analyse list, the first share chosen and its
// proposed period taken (Enter on the start, then on the finish date).
inline const std::string kToFirstChart = kToMenu + "<Enter><Enter><Enter><Enter>";
// Out of the chart, the Analyse list and the program.
inline const std::string kOutOfChart = "<Esc><Esc>" + kExit;
