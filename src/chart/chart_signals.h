// The chart's buy and sell signals: the signal scan over its lines 1 to 4
// when they are Close and three Moving Averages of rising period, and the
// marks it found.
#pragma once

#include "chart/chart_layout.h"

// Line 1 is Close and lines 2, 3 and 4 are Moving Averages, the periods of
// lines 1 to 4 strictly rising.
bool HasSignalLines(const Chart& chart);
// Runs the scan over lines 1 to 4 (buys asked of the chart's mood) when the
// chart has the signal lines; otherwise the chart has no signals.
void ScanChartSignals(Chart& chart);
// A mark for every signal found (buys odd, sells even), and two beeps for
// each signal of the last two days up to today.
void DrawSignals(const Chart& chart, const GraphArea& top);
