// The time of day in hundredths and the one-off measure of the machine's
// speed that sets the chart cursor's pause.
#pragma once

#include <cstdint>

std::int32_t TimeOfDayHundredths();
void CalibrateCursorDelay();
