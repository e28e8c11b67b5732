// Drawing a chart: the layout of the top graph and the low graph, the value
// scales, the value and date axes, the plot lines, channels, reference lines
// and signal marks, in the order a chart is built.
#pragma once

#include <cstdint>
#include <string>

#include "chart/chart_layout.h"
#include "chart/session.h"
#include "store/share_file.h"

// Makes chart the chart of the share: its own nine series and an empty
// relative cache, the working lines of the active profile, the session's
// mood, graphics, printer and cursor pause, and the hooks by which the line
// computations reach its areas. Graphics must be on (the
// working lines depend on the display class); chart stays where it is until
// it is closed (the hooks point at it). CloseChart gives the series back and
// puts the series' FirstSlot back as it was given.
void OpenChart(Chart& chart, Session& session, const std::string& shareName,
               const std::string& title, const ShareData& share, PriceSeries& series);
void CloseChart(Chart& chart);

// Draws the whole chart: frame and scales, every line, the signals.
void DrawChart(Chart& chart);
// DrawChart, then the cursor and statistics box until Esc.
void BuildChart(Chart& chart);

// Frames, scales and labels the top graph for layout kLayoutFull or
// kLayoutWithLowGraph; may move the series' FirstSlot forward (see FitSlotWidth).
void DrawChartFrame(Chart& chart, GraphArea& top, int layout);
// Pixels per slot for the slots firstSlot .. lastSlot and the 5 projected
// after it, at most 6; with more slots than pixels firstSlot moves forward so
// that the most recent slots fit at one pixel each.
void FitSlotWidth(int& firstSlot, int lastSlot, GraphArea& area);
void SetValueScale(int low, int high, GraphArea& area);

// A scale of 10 divisions: its lower bound and step, in tens of price units.
struct NiceScale {
  int Lower;
  int Step;
};
// The scale for values low .. high (tens of price units): it spans at least
// about 18 % of the level for low prices (less for high ones) and always the
// values themselves.
NiceScale NiceRange(int low, int high);
// Low, High, DataLow and DataHigh of the area fitted to values[first .. last].
void AutoScale(int first, int last, const std::uint16_t* values, GraphArea& area);
// Fits area k (3 on) to the lines drawn in it; the Welles Wilder groups
// keep their fixed scale.
void ScaleGroup(Chart& chart, int k);

// A vertical axis from (x, y) over length pixels (negative: upwards) with a
// tick every tickSpacing pixels, tickLength long to its left, labelled
// firstLabel, firstLabel + labelStep, ...
void DrawValueAxis(int x, int y, int length, int tickSpacing, int tickLength, int firstLabel,
                   int labelStep);
// Month ticks and names below the area, and a T under each slot with an event.
void DrawDateAxis(const Chart& chart, const GraphArea& area);
// A dotted line at value across the area with the value (in tens) after it.
void DrawReferenceLine(const Chart& chart, int value, const GraphArea& area);
// The series as a polyline in colour; a 0 of a series with Marker 1 is a gap.
void DrawSeries(const Chart& chart, const PlotSeries& series, const GraphArea& area, int colour);
// The series raised by width and lowered by width (values below it are gaps).
void DrawChannel(const Chart& chart, int colour, const PlotSeries& series, int width,
                 const GraphArea& area);
// A buy: a line from the area's top down to the day's adjusted price; a
// sell: from the bottom up to it.
void DrawSignalMark(const Chart& chart, bool buy, int slot, const GraphArea& area);

// x of a slot and y of a value in an area.
int SlotX(const Chart& chart, const GraphArea& area, int slot);
int ValueY(const GraphArea& area, long value);
// The event mark of a slot as the chart shows it: the last slot without a
// mark of its own shows the mark of the slot after it (an event just after
// the chart's end).
int ChartMark(const Chart& chart, int slot);
