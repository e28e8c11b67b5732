// System date and time as the program sees them: the real clock, or the
// start moment given by --today / --time moved on by the backend's time.
#pragma once

#include <cstdint>

namespace platform {

struct DosDate {
  std::uint16_t Year;
  std::uint8_t Month, Day;
  std::uint8_t DayOfWeek;  // 0 = Sunday
};

struct DosTime {
  std::uint8_t Hour, Minute, Second, Hundredths;
};

// Fixes the start moment; called once by StartMachine.
void StartClock(const struct PlatformOptions& options);

void GetDate(DosDate& date);
void GetTime(DosTime& time);

// The DOS set-date service: AL 0xFF for a date DOS refuses (the form a
// multitasker's installation check takes), otherwise the date the program
// sees becomes that date and AL is 0.
std::uint8_t SetDate(std::uint16_t year, std::uint8_t month, std::uint8_t day);

// Busy-wait style delay in milliseconds; the screen is shown meanwhile.
void Delay(unsigned ms);

}  // namespace platform
