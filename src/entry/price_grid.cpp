#include "entry/price_grid.h"

#include <algorithm>
#include <cstdio>

#include "ui/fields.h"
#include "ui/screen.h"

std::string PriceCellText(std::uint16_t value) {
  if (value == 0) return "      ";
  if (value == 1) return "Closed";
  char digits[8];
  std::snprintf(digits, sizeof digits, "%5u", static_cast<unsigned>(value));
  std::string text(digits);
  // Five digits with the decimal point put before the last one.
  text.insert(4, ".");
  return text;
}

void DrawPriceCell(const GridLayout& layout, int line, int top, int column, std::uint16_t value,
                   std::uint8_t attribute) {
  WriteAt(layout.ScreenColumn(column), layout.ScreenRow(line, top), PriceCellText(value),
          attribute);
}

std::uint8_t EditPriceCell(const GridLayout& layout, int line, int top, int column,
                           std::uint16_t& value, std::uint8_t attribute) {
  return EditPrice(value, layout.ScreenColumn(column), layout.ScreenRow(line, top), attribute);
}

int KeepInView(int top, int cursor, int count, int visibleRows, int margin) {
  int t = top;
  if (cursor < t + margin + 1 && t > 0) t = std::max(cursor - margin - 1, 0);
  if (cursor > t + visibleRows - margin) t = cursor - (visibleRows - margin);
  if (t + visibleRows > count && count >= visibleRows) t = count - visibleRows;
  return std::max(t, 0);
}

int StepCursor(int cursor, int step, int count, bool wrap) {
  if (count < 1) return 1;
  const int next = cursor + step;
  if (next < 1) return wrap && cursor == 1 ? count : 1;
  if (next > count) return wrap && cursor == count ? 1 : count;
  return next;
}

int SkipToRunEnd(int cursor, int step, int stop, const std::function<bool(int)>& blank) {
  while (cursor != stop && blank(cursor)) cursor += step;
  while (cursor != stop && !blank(cursor)) cursor += step;
  return cursor;
}
