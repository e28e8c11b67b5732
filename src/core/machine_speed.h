// The time of day in hundredths and the one-off measure of the machine's
// speed that sets the chart cursor's pause.
#pragma once

#include <cstdint>

struct MachineSpeedState {
  // The chart cursor's pause between steps, set once at start-up.
  std::int16_t CursorDelayMs = 83;
};

extern MachineSpeedState gMachineSpeed;

void ResetMachineSpeed();

std::int32_t TimeOfDayHundredths();
void CalibrateCursorDelay();
