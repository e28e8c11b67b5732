#include "values/calendar.h"

#include <cstdio>

#include "platform/dos/clock.h"
#include "platform/month_lengths.h"

const char kMonthAbbreviations[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

CalendarState gCalendar;

namespace {

// Indexed by day number mod 7: day 1 is a Friday.
const char* const kDayNames[7] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};

constexpr int kLastDayNo = 32767;  // 16 September 2049

// The day count of a date before it is narrowed to a DayNo; (yy - 57) / 4
// truncates toward zero as the 16-bit original does.
int DayCount(int day, int month, int yy) {
  int s = day;
  for (int m = 1; m < month && m <= 12; ++m) s += platform::kMonthLength[m];
  if (platform::IsLeapYear(1900 + yy) && month >= 3) ++s;
  return (yy - 60) * 365 + (yy - 57) / 4 + s;
}

}  // namespace

void ResetCalendar() { gCalendar = CalendarState{}; }

DayNo DateToDayNo(std::uint8_t day, std::uint8_t month, std::uint8_t yy) {
  // Signed 16-bit arithmetic: a count past 32767 wraps.
  return static_cast<DayNo>(DayCount(day, month, yy));
}

void DayNoToDate(DayNo n, std::uint8_t& day, std::uint8_t& month, std::uint8_t& yy) {
  const unsigned u = static_cast<std::uint16_t>(n);
  // 1461 days make four years, starting with a leap year.
  const unsigned c = u > 0 ? (u - 1) / 1461 : 0;
  unsigned year = 4 * c + 60;
  unsigned r = u - 1461 * c;
  if (r > 366) {
    ++year;
    r -= 366;
    while (r > 365) {
      ++year;
      r -= 365;
    }
  }
  yy = static_cast<std::uint8_t>(year);
  const bool leap = platform::IsLeapYear(1900 + static_cast<int>(year));
  if (leap && r == 60) {
    day = 29;
    month = 2;
    return;
  }
  if (leap && r > 60) --r;
  unsigned m = 1;
  while (m <= 12 && static_cast<unsigned>(platform::kMonthLength[m]) < r) {
    r -= static_cast<unsigned>(platform::kMonthLength[m]);
    ++m;
  }
  month = static_cast<std::uint8_t>(m);
  day = static_cast<std::uint8_t>(r);
}

std::string DayName(DayNo n) {
  // A negative day number is no date and has no name.
  if (n < 0) return "   ";
  return kDayNames[n % 7];
}

DayNo ParseDate(std::string_view text) {
  if (text.size() == 9 && text[0] == ' ') text.remove_prefix(1);
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return -1;
  int v = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == 2 || i == 5) continue;
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  int day = v / 10000;
  int month = v % 10000 / 100;
  int yy = v % 100;
  // Two-digit years: 60 to 99 are 1960 to 1999, 00 to 49 are 2000 to 2049.
  if (yy >= 50 && yy < 60) return -1;
  if (yy < 50) yy += 100;
  if (month < 1 || month > 12) return -1;
  if (day < 1 || day > 31) return -1;
  const int length = platform::MonthLength(1900 + yy, month);
  if (day > length) day = length;
  // Dates after the last day number would wrap to negative numbers.
  if (DayCount(day, month, yy) > kLastDayNo) return -1;
  return DateToDayNo(static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(yy));
}

std::string DateText(DayNo n) {
  if (n < 0) return std::string(12, ' ');
  std::uint8_t day = 0, month = 0, yy = 0;
  DayNoToDate(n, day, month, yy);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02u/%02u/%02u", static_cast<unsigned>(day),
                static_cast<unsigned>(month), static_cast<unsigned>(yy % 100));
  return DayName(n) + " " + digits;
}

DayNo Today() { return gCalendar.Today; }

void CalendarStartUp() {
  platform::DosDate date{};
  platform::GetDate(date);
  gCalendar.Today = DateToDayNo(date.Day, date.Month, static_cast<std::uint8_t>(date.Year - 1900));
}
