/*
 * Adds the backend's elapsed time and the shift made by SetDate to a start moment, and splits the
 * sum into date and time. StartClock reads the host's clock once; after that GetDate, GetTime and
 * SetDate go through NowLocalMs, so time moves with the active backend and stands still without
 * one. The backend must be active before StartClock runs, or time it had already counted would be
 * added to the start moment.
 */
#include "platform/dos/clock.h"

#include <ctime>

#include "platform/machine.h"
#include "platform/month_lengths.h"
#include "platform/options.h"

namespace platform {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;

struct ClockState {
  // The moment the program sees at start, as local milliseconds since
  // 1 January 1970, and the backend's elapsed time at that moment.
  std::int64_t StartLocalMs = 0;
  std::int64_t StartElapsedMs = 0;
  std::int64_t ShiftMs = 0;  // moved by SetDate
};

ClockState gClock;

// Days since 1 January 1970 for a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so that a leap day falls at the end of its year. 1 January 1970
  // becomes day 306 of year 1969, which gives 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365: day 1460, the leap day that ends year 3, gives
  // 1459 / 365 = 3, where a plain division would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::int64_t NowLocalMs() {
  std::int64_t elapsed =
      gMachine.ActiveBackend ? gMachine.ActiveBackend->ElapsedMs() : gClock.StartElapsedMs;
  return gClock.StartLocalMs + (elapsed - gClock.StartElapsedMs) + gClock.ShiftMs;
}

}  // namespace

void StartClock(const PlatformOptions& options) {
  gClock = ClockState{};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
  int hh = local.tm_hour, mm = local.tm_min, ss = local.tm_sec;
  if (options.HasToday) {
    y = options.TodayYear;
    m = options.TodayMonth;
    d = options.TodayDay;
  }
  if (options.HasTime) {
    hh = options.TimeHour;
    mm = options.TimeMinute;
    ss = options.TimeSecond;
  } else if (options.Headless) {
    hh = 9;
    mm = 0;
    ss = 0;
  }
  gClock.StartLocalMs = DaysFromCivil(y, m, d) * kMsPerDay + ((hh * 60 + mm) * 60 + ss) * 1000;
  gClock.StartElapsedMs = gMachine.ActiveBackend ? gMachine.ActiveBackend->ElapsedMs() : 0;
}

void GetDate(DosDate& date) {
  std::int64_t ms = NowLocalMs();
  // Rounds down, also before 1970: -1 ms belongs to day -1, while plain division would give day 0.
  std::int64_t days = ms >= 0 ? ms / kMsPerDay : (ms - kMsPerDay + 1) / kMsPerDay;
  int y, m, d;
  CivilFromDays(days, y, m, d);
  date.Year = static_cast<std::uint16_t>(y);
  date.Month = static_cast<std::uint8_t>(m);
  date.Day = static_cast<std::uint8_t>(d);
  // 1 January 1970 was a Thursday (4).
  date.DayOfWeek = static_cast<std::uint8_t>(((days % 7) + 7 + 4) % 7);
}

void GetTime(DosTime& time) {
  std::int64_t ms = NowLocalMs() % kMsPerDay;
  if (ms < 0) ms += kMsPerDay;
  time.Hour = static_cast<std::uint8_t>(ms / 3600000);
  time.Minute = static_cast<std::uint8_t>(ms / 60000 % 60);
  time.Second = static_cast<std::uint8_t>(ms / 1000 % 60);
  time.Hundredths = static_cast<std::uint8_t>(ms / 10 % 100);
}

std::uint8_t SetDate(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return 0xFF;
  if (day > MonthLength(year, month)) return 0xFF;
  std::int64_t now = NowLocalMs();
  std::int64_t msOfDay = ((now % kMsPerDay) + kMsPerDay) % kMsPerDay;
  std::int64_t wanted = DaysFromCivil(year, month, day) * kMsPerDay + msOfDay;
  // Added to the old shift, because now already contains it. The time of day stays: going from the
  // 3rd to the 5th adds 172800000 ms.
  gClock.ShiftMs += wanted - now;
  return 0;
}

void Delay(unsigned ms) {
  if (gMachine.ActiveBackend) gMachine.ActiveBackend->Delay(ms);
}

}  // namespace platform
