// The single-date question: a framed prompt with a dd/mm/yy field and a line
// that names the days allowed.
#pragma once

#include <cstdint>
#include <string>

#include "ui/fields.h"
#include "values/calendar.h"

struct DatePromptColours {
  std::uint8_t Box;      // the framed prompt line
  std::uint8_t Message;  // the line naming the allowed range
  std::uint8_t Field;    // the date being typed
};

// Asks for a day from firstDay to lastDay in a framed line centred on row,
// the allowed range written on messageRow. The field starts at defaultDay;
// Ins offers lastDay. The field ends on the exit keys: Enter takes the typed
// date (asking again while it is not a date in the range), Esc gives back
// defaultDay; any other exit key asks again.
DayNo AskDateInRange(const std::string& message, int row, int messageRow,
                     const DatePromptColours& colours, DayNo firstDay, DayNo lastDay,
                     DayNo defaultDay, const KeyClassSet& exitKeys);
