/*
 * Asks for one date in a masked field and goes round until Enter brings a day in the range or Esc
 * gives the default back.
 */
#include "core/date_prompt.h"

#include "ui/key_reader.h"
#include "ui/screen.h"

namespace {

// The dd/mm/yy part of a day's date text.
std::string DigitsOf(DayNo day) { return DateText(day).substr(4); }

}  // namespace

DayNo AskDateInRange(const std::string& message, int row, int messageRow,
                     const DatePromptColours& colours, DayNo firstDay, DayNo lastDay,
                     DayNo defaultDay, const KeyClassSet& exitKeys) {
  const int length = static_cast<int>(message.size());
  // Nine more than the message: the eight characters of the mask and one over.
  const int column = CentredFieldBox(row, message, length + 9, colours.Box);
  WriteCentred(messageRow,
               " Date must be between " + DateText(firstDay) + " and " + DateText(lastDay) + " ",
               colours.Message);
  std::string field = DigitsOf(defaultDay);
  for (;;) {
    switch (EditMasked(field, column + length, row, "__/__/__", colours.Field, '\0', exitKeys)) {
      case kcEsc:
        // Esc always leaves, also when the default is no date at all.
        return defaultDay;
      case kcEnter: {
        const DayNo day = ParseDate(field);
        // A refused date stays in the field for the next round, to be corrected there.
        if (day > 0 && day >= firstDay && day <= lastDay) return day;
        break;
      }
      case kcIns:
        // Only fills the field; Enter must still take it.
        field = DigitsOf(lastDay);
        break;
      default:
        break;
    }
  }
}
