/*
 * Finds the buy and sell signals of a chart and draws their marks. The scan leaves its results and
 * a flag in the chart, and the drawing reads them from there, so the scan must come first.
 */
#include "chart/chart_signals.h"

#include "chart/chart_render.h"
#include "indicators/graph_types.h"
#include "platform/console.h"
#include "values/calendar.h"

bool HasSignalLines(const Chart& chart) {
  const ChartLines& lines = chart.Lines;
  if (lines.Count < 4 || lines.Line[1].GraphType != gtClose) return false;
  for (int s = 2; s <= 4; ++s) {
    if (lines.Line[s].GraphType != gtMovingAverage) return false;
    if (lines.Line[s].Period.Get() <= lines.Line[s - 1].Period.Get()) return false;
  }
  return true;
}

void ScanChartSignals(Chart& chart) {
  // Emptied before the check, so that lines that no longer qualify keep no earlier marks.
  chart.Signals = SignalResults{};
  chart.SignalsScanned = HasSignalLines(chart);
  if (!chart.SignalsScanned) return;
  const ChartLines& lines = chart.Lines;
  ScanSignals(*chart.Mood, *chart.Share, *chart.Series, lines.Of(1), lines.Of(2), lines.Of(3),
              lines.Of(4), scNone, chart.Signals);
}

void DrawSignals(const Chart& chart, const GraphArea& top) {
  if (!chart.SignalsScanned) return;
  const SignalResults& results = chart.Signals;
  for (int k = 1; k <= results.SignalCount; ++k) {
    const SignalEntry& signal = results.Signal[k];
    // A skipped entry still uses up its number, so odd stays buy and even stays sell.
    if (signal.Slot == 0) continue;  // the place-holder before a starting sell
    DrawSignalMark(chart, k % 2 == 1, signal.Slot, top);
    if (signal.Day >= Today() - 2) {
      platform::Bell();
      platform::Bell();
    }
  }
}
