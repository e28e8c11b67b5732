// The chart's cursor and statistics read-out: a vertical line moved over the
// days of the chart with the keys, and a box in a corner of the top graph
// with the day's date, each listed line's value and the day's event. The
// screen under both is saved and put back, so the chart is never redrawn.
#pragma once

#include <cstdint>

#include "chart/chart_layout.h"

// Places the statistics box at the top of the top graph (at the right, or at
// the left when something is drawn under the right place), then runs the
// cursor from the last slot until Esc; with readOutOnly it shows the last
// slot's read-out once and leaves the box on the screen.
void OpenReadOut(Chart& chart, bool readOutOnly);
// The box's rows (the lines listed in the statistics), size and place, the
// screen under it saved; the read-out is to be drawn afresh.
void PlaceStatsBox(Chart& chart);
// The cursor line at slot, its top a third of the screen above the top
// graph's bottom, and its read-out; true when a key cut the read-out short.
bool StartCursor(Chart& chart, int slot);
// The cursor's key loop from slot until Esc; then the cursor and the box go.
void RunChartCursor(Chart& chart, int slot);
// Shows date, values and event text of slot in the box, the box first moving
// to its other place when it lies over drawing and x comes within 40 pixels
// of it. The values come after the cursor's pause; true when a key arrived
// during it and the read-out was cut short before them.
bool ShowReadOut(Chart& chart, int x, int slot);
// Moves the cursor to slot with its line's top at lineTop and brings the
// read-out up to date; true when that read-out was cut short.
bool MoveCursor(Chart& chart, int slot, int lineTop);

struct CursorKeys {
  int Slot = 0;               // where the keys move the cursor (not yet clamped)
  int HeightChange = 0;       // pixels the line moves down (negative: up)
  std::uint8_t KeyClass = 0;  // the last key read
  std::uint8_t Key = 0;
};
// Reads a key and every key already typed after it, up to one that acts
// (Esc, %, F9, F10): each arrow moves by step slots, the step doubling after
// each waiting key up to 8, the line by 5 pixels times verticalStep.
CursorKeys ReadCursorKeys(const Chart& chart, int slot, int step, int verticalStep);
