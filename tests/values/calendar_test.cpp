/*
 * Checks the conversions between day numbers, dates and text, where day 1 is Friday 1 January 1960
 * and 32767 is the last day. The helpers at the top form a separate calendar that steps one day at
 * a time, so the program's arithmetic is compared with something that does not share its code. The
 * later tests cover parsing, text for numbers that are no date, the month tables, and taking
 * today's date at start-up.
 */
#include "values/calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

#include "platform/dos/clock.h"
#include "platform/machine.h"
#include "platform/month_lengths.h"
#include "platform/options.h"

namespace {

struct Date {
  int Day, Month, Year;  // full year
};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Month runs from 1 to 12; the table starts at 0, hence the month - 1.
int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Carries into the month and then the year: 31/12/1999 becomes 1/1/2000.
void NextDay(Date& d) {
  if (++d.Day > DaysInMonth(d.Month, d.Year)) {
    d.Day = 1;
    if (++d.Month > 12) {
      d.Month = 1;
      ++d.Year;
    }
  }
}

// The year is counted from 1900, so 2026 is passed as 126 and 2049 as 149.
DayNo Dn(int day, int month, int yy) {
  return DateToDayNo(static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(yy));
}

// The numbers can be worked out by hand: 1960 to 1999 is 40 years of 365 days plus 10 leap days,
// 14610 in all, so 31/12/99 is 14610 and 1/1/100 is 14611.
TEST(Calendar, KnownDayNumbers) {
  struct Case {
    int day, month, yy;
    DayNo n;
    const char* name;
  } cases[] = {
      {1, 1, 60, 1, "Fri"},       {1, 7, 92, 11871, "Wed"},   {29, 2, 92, 11748, "Sat"},
      {1, 3, 92, 11749, "Sun"},   {31, 12, 99, 14610, "Fri"}, {1, 1, 100, 14611, "Sat"},
      {16, 9, 149, 32767, "Thu"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dn(c.day, c.month, c.yy), c.n) << c.day << "/" << c.month << "/" << c.yy;
    EXPECT_EQ(DayName(c.n), c.name) << c.n;
    std::uint8_t day = 0, month = 0, yy = 0;
    DayNoToDate(c.n, day, month, yy);
    EXPECT_EQ(std::make_tuple(int(day), int(month), int(yy)), std::make_tuple(c.day, c.month, c.yy))
        << c.n;
  }
}

// Every day number against a day-by-day walk of the Gregorian calendar from
// Friday 1 January 1960.
TEST(Calendar, EveryDayNumberRoundTripsAgainstTheCivilCalendar) {
  // Starts with Friday because day 1 has index (1 - 1) % 7 = 0.
  static const char* const kWeek[] = {"Fri", "Sat", "Sun", "Mon", "Tue", "Wed", "Thu"};
  Date d{1, 1, 1960};
  // The counter is an int, so it can step past 32767 and end the loop. NextDay runs after the last
  // pass too, leaving the walk one day beyond the range.
  for (int n = 1; n <= 32767; ++n, NextDay(d)) {
    const int yy = d.Year - 1900;
    std::uint8_t day = 0, month = 0, gotYy = 0;
    DayNoToDate(static_cast<DayNo>(n), day, month, gotYy);
    // ASSERT ends the test at the first wrong day; a slip in the arithmetic would otherwise be
    // reported for thousands of days.
    ASSERT_TRUE(day == d.Day && month == d.Month && gotYy == yy)
        << "day " << n << ": got " << int(day) << "/" << int(month) << "/" << int(gotYy);
    ASSERT_EQ(Dn(d.Day, d.Month, yy), n);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%s %02d/%02d/%02d", kWeek[(n - 1) % 7], d.Day,
                  d.Month, d.Year % 100);
    ASSERT_EQ(DateText(static_cast<DayNo>(n)), expected);
  }
  // Day, month and two-digit year packed as DDMMYY: 17/09/49.
  EXPECT_EQ(d.Day * 10000 + d.Month * 100 + d.Year % 100, 170949);  // the day after 32767
}

// Two-digit years from 60 up belong to the 1900s and those up to 49 to the 2000s, so "26" is
// passed to Dn as 126. A day from 29 to 31 that the month lacks is pulled back, while 00 and 32
// are refused with -1.
TEST(Calendar, ParseDate) {
  struct Case {
    const char* text;
    DayNo expected;
  } cases[] = {
      {"01/01/60", 1},
      {"01/07/92", 11871},
      {" 01/07/92", 11871},  // the 9-character form with a leading blank
      {"31/12/99", 14610},
      {"01/01/00", 14611},
      {"01/01/26", Dn(1, 1, 126)},
      {"22/12/26", Dn(22, 12, 126)},
      {"01/01/49", Dn(1, 1, 149)},
      {"16/09/49", 32767},
      // Days past the month's end are brought back to its last day.
      {"31/02/91", Dn(28, 2, 91)},
      {"30/02/92", Dn(29, 2, 92)},
      {"31/04/92", Dn(30, 4, 92)},
      {"31/02/00", Dn(29, 2, 100)},
      {"29/02/26", Dn(28, 2, 126)},
      // Refused.
      {"01/01/59", -1},
      {"01/01/50", -1},
      {"01/01/55", -1},
      {"17/09/49", -1},  // past the last day number
      {"31/12/49", -1},
      {"00/01/92", -1},
      {"32/01/92", -1},
      {"01/00/92", -1},
      {"01/13/92", -1},
      {"1/1/92", -1},
      {"01-01-92", -1},
      {"x01/01/92", -1},
      {"  01/01/92", -1},
      {" 1/01/92", -1},
      {"-1/01/92", -1},
      {"01/01/9x", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDate(c.text), c.expected) << '"' << c.text << '"';
  // A date field left partly empty holds placeholder characters.
  EXPECT_EQ(ParseDate(std::string(" 01/\0\0/92", 9)), -1);
}

TEST(Calendar, DateTextOfNoDateAndInvalidDayNumbers) {
  EXPECT_EQ(DateText(Dn(22, 12, 126)), "Tue 22/12/26");
  EXPECT_EQ(DateText(1), "Fri 01/01/60");
  EXPECT_EQ(DateText(0), "Thu 00/01/60");  // day 0, "no date", as the numbering gives it
  // Negative numbers give blanks as wide as the normal text: 3 for a day name, 12 for a whole
  // date.
  for (DayNo n : {DayNo{-1}, DayNo{-7}, DayNo{-32768}}) {
    EXPECT_EQ(DayName(n), "   ") << n;
    EXPECT_EQ(DateText(n), std::string(12, ' ')) << n;
  }
}

TEST(Calendar, MonthTables) {
  int days = 0;
  // The table is indexed by month number from 1 and holds 28 for February, as the total of 365
  // shows.
  for (int m = 1; m <= 12; ++m) days += platform::kMonthLength[m];
  EXPECT_EQ(days, 365);
  // Three letters a month without separators: month m starts at 3 * m - 3, so December is at 33
  // and February at 3.
  EXPECT_EQ(std::string(kMonthAbbreviations + 3 * 12 - 3, 3), "DEC");
  EXPECT_EQ(std::string(kMonthAbbreviations + 3 * 2 - 3, 3), "FEB");
}

TEST(Calendar, StartUpTakesTodayFromTheSystemDate) {
  platform::PlatformOptions options;
  options.HasToday = true;
  options.TodayYear = 2026;
  options.TodayMonth = 12;
  options.TodayDay = 22;
  platform::StartTestMachine("", options);
  // Clears any date an earlier test left, so the value checked after CalendarStartUp can only come
  // from that call. The machine has to be started first, as it carries the date set in the
  // options.
  ResetCalendar();
  EXPECT_EQ(Today(), 0);
  CalendarStartUp();
  EXPECT_EQ(Today(), Dn(22, 12, 126));
  EXPECT_EQ(DateText(Today()), "Tue 22/12/26");
}

// The one leap-year rule every reader of dates asks: February of each kind of year.
TEST(LeapYearTest, FebruaryFollowsTheGregorianRule) {
  const struct {
    int Year;
    int February;
  } kCases[] = {{1960, 29}, {1999, 28}, {2000, 29}, {2024, 29}, {1900, 28}, {2100, 28}, {2400, 29}};
  for (const auto& c : kCases) {
    // MonthLength takes the full year, not years since 1900.
    EXPECT_EQ(platform::MonthLength(c.Year, 2), c.February) << c.Year;
    // March stays at 31 in both kinds of year, so the leap day goes to February alone.
    EXPECT_EQ(platform::MonthLength(c.Year, 3), 31) << c.Year;
  }
}

}  // namespace
