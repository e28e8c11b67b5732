#include "core/machine_speed.h"

#include "platform/dos/clock.h"

std::int32_t TimeOfDayHundredths() {
  platform::DosTime t;
  platform::GetTime(t);
  return ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
}

std::int16_t CalibrateCursorDelay() {
  std::int32_t t0 = TimeOfDayHundredths();
  // An empty busy loop; volatile keeps the compiler from removing it.
  for (volatile std::uint16_t counter = 13106; counter > 0;) counter = counter - 1;
  std::int32_t e = TimeOfDayHundredths() - t0;
  // Past midnight, or a span that does not fit 16 bits, counts as fast.
  if (e < 0 || e > 32767) e = 0;
  if (e > 50) e = 50;
  return static_cast<std::int16_t>(e < 30 ? 125 : 1000 / e);
}
