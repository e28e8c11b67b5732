// Day numbers: every date of the program is a signed 16-bit count of days,
// day 1 being Friday 1 January 1960. Years are held counted from 1900.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using DayNo = std::int16_t;

// Month m is characters 3m - 2 to 3m.
extern const char kMonthAbbreviations[];

struct CalendarState {
  DayNo Today = 0;
};

extern CalendarState gCalendar;

void ResetCalendar();

DayNo DateToDayNo(std::uint8_t day, std::uint8_t month, std::uint8_t yy);
void DayNoToDate(DayNo n, std::uint8_t& day, std::uint8_t& month, std::uint8_t& yy);
// Three letters; three blanks for a negative (invalid) day number.
std::string DayName(DayNo n);
// -1 when the text is not a valid dd/mm/yy date. yy 60 to 99 is 1960 to
// 1999, 00 to 49 is 2000 to 2049; 50 to 59 and dates past the last day
// number (16/09/49) are refused.
DayNo ParseDate(std::string_view text);
// "Wed 01/07/92": 12 characters, the year as its last two digits; twelve
// blanks for a negative (invalid) day number.
std::string DateText(DayNo n);
DayNo Today();
// Reads the system date into Today.
void CalendarStartUp();
