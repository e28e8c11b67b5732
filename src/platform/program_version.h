// The program's name, version and reference, as the command line, the
// title, the Info screens, the main menu and the error window show them.
#pragma once

#include <string_view>

inline constexpr std::string_view kProgramTitle = "Stockwright";
inline constexpr std::string_view kProgramVersion = "Version 2.01s";
inline constexpr std::string_view kProgramReference = "SW/KMT201s";
