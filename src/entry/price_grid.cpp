/*
 * Turns grid lines and columns into screen positions and back, shows and edits one price there,
 * and works out where the cursor and the view go next. It keeps no state: callers pass the layout
 * and the top line each time and store the results. EditPriceCell hands CellAt to the price field
 * as its click test, so clicks and drawing follow the same layout.
 */
#include "entry/price_grid.h"

#include <algorithm>
#include <cstdio>

#include "ui/fields.h"
#include "ui/screen.h"

namespace {

constexpr int kPriceCellWidth = 6;

}  // namespace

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

std::optional<GridCell> CellAt(const GridLayout& layout, int top, int lines, int columns,
                               const platform::MouseClick& click) {
  const int line = click.Row - layout.FirstScreenRow + 1 + top;
  const int offset = click.Column - layout.FirstColumn;
  // The negative test comes first, as the remainder of a negative offset is no position in a cell.
  // With a step of 8, offsets 6 and 7 fall in the gap.
  if (offset < 0 || offset % layout.ColumnStep >= kPriceCellWidth) return std::nullopt;
  const int column = offset / layout.ColumnStep + 1;
  if (!layout.Shows(line, top) || line > lines || column > columns) return std::nullopt;
  return GridCell{line, column};
}

std::uint8_t EditPriceCell(const GridLayout& layout, int line, int top, int column,
                           std::uint16_t& value, std::uint8_t attribute, int lines, int columns,
                           GridCell& clicked) {
  auto takesClick = [&](const platform::MouseClick& click) {
    const std::optional<GridCell> cell = CellAt(layout, top, lines, columns, click);
    if (!cell || *cell == GridCell{line, column}) return false;
    clicked = *cell;
    return true;
  };
  return EditPrice(value, layout.ScreenColumn(column), layout.ScreenRow(line, top), attribute,
                   takesClick);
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

// The cursor comes to rest on the blank just past the run, or on stop, which step must hit
// exactly.
int SkipToRunEnd(int cursor, int step, int stop, const std::function<bool(int)>& blank) {
  while (cursor != stop && blank(cursor)) cursor += step;
  while (cursor != stop && !blank(cursor)) cursor += step;
  return cursor;
}
