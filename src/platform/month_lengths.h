// The days of each month in a common year, indexed by month 1 to 12 (element
// 0 is unused); February has one more in a leap year. The one leap-year rule
// of the program: the clock, the command line, the calendar and the import
// all ask here.
#pragma once

namespace platform {

inline constexpr int kMonthLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The Gregorian rule: every fourth year, but not the hundredths unless the
// four-hundredths.
inline constexpr bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The days of month 1 to 12 of a year.
inline constexpr int MonthLength(int year, int month) {
  return kMonthLength[month] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

}  // namespace platform
