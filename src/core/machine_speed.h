// The time of day in hundredths and the one-off measure of the machine's
// speed that sets the chart cursor's pause.
#pragma once

#include <cstdint>

// The chart cursor's pause between steps before the measure is taken.
constexpr std::int16_t kDefaultCursorDelayMs = 83;

std::int32_t TimeOfDayHundredths();
// Measures the machine once and gives the chart cursor's pause for it.
std::int16_t CalibrateCursorDelay();
