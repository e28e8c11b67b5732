// The pieces every price grid shares: the six-character cell of a price, a
// layout of rows of cells under a heading, drawing and editing one cell,
// keeping the cursor's row in view, and the cursor's steps along a line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/backend.h"

// "      " for 0 (blank), "Closed" for 1, else the price in pence with one
// decimal, right-aligned: 2020 is " 202.0".
std::string PriceCellText(std::uint16_t value);

// Where a grid's cells stand: line i (from 1) of the grid on screen row
// i - top + FirstScreenRow, column c (from 1) at FirstColumn + (c - 1) * ColumnStep.
struct GridLayout {
  int FirstScreenRow;
  int VisibleRows;
  int FirstColumn;
  int ColumnStep;

  int ScreenRow(int line, int top) const { return line - top + FirstScreenRow - 1; }
  int ScreenColumn(int column) const { return FirstColumn + (column - 1) * ColumnStep; }
  bool Shows(int line, int top) const { return line > top && line <= top + VisibleRows; }
};

// A cell of a grid: its line and column, both from 1.
struct GridCell {
  int Line = 0;
  int Column = 0;
  bool operator==(const GridCell&) const = default;
};

// The cell of lines 1 .. lines and columns 1 .. columns that a click falls on
// as the grid shows from top; none in the gaps between cells, on lines out
// of view or outside the grid.
std::optional<GridCell> CellAt(const GridLayout& layout, int top, int lines, int columns,
                               const platform::MouseClick& click);

void DrawPriceCell(const GridLayout& layout, int line, int top, int column, std::uint16_t value,
                   std::uint8_t attribute);

// Edits the cell's value in place (a price in pence, blank for 0; the field
// refuses what it cannot read) and returns the key class that ended the edit.
// On Esc the value is left as it was. A click on another cell of lines
// 1 .. lines and columns 1 .. columns ends it as an arrow key does: kcClick,
// that cell in clicked. Other clicks are ignored.
std::uint8_t EditPriceCell(const GridLayout& layout, int line, int top, int column,
                           std::uint16_t& value, std::uint8_t attribute, int lines, int columns,
                           GridCell& clicked);

// The top that keeps the cursor's line in view: the view moves up when the
// cursor comes within margin lines of its top, down when it comes within
// margin lines of its bottom, and never shows blank lines past the last
// while the grid can fill the view. Lines 1 .. count, top from 0.
int KeepInView(int top, int cursor, int count, int visibleRows, int margin);

// A step of the cursor along 1 .. count: by step, wrapping round at either
// end when wrap is set, else stopping at the ends.
int StepCursor(int cursor, int step, int count, bool wrap);

// The cursor moved by step while its cell is blank, then on while its cell
// holds a value, stopping at stop: the far end of the next run of values.
int SkipToRunEnd(int cursor, int step, int stop, const std::function<bool(int)>& blank);
