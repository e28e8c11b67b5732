// Stands in for the chart until it is built: graphics start, the share's
// name, period and working plot lines are written, and Esc leaves.
#include "chart/chart_run.h"

#include "chart/chart_graphics.h"
#include "platform/graph.h"
#include "ui/key_reader.h"

void RunChart(const std::string& shareName, ShareData&, PriceSeries& series, const MoodState&) {
  EnterChartGraphics();
  SelectNormalTextStyle();
  const int lineHeight = gChartGraphics.CharHeight + 2;
  platform::OutTextXY(8, 8,
                      shareName + " " + DateText(series.SlotDay[series.FirstSlot]) + " to " +
                          DateText(series.SlotDay[series.LastSlot]));
  ChartLines lines;
  BuildWorkingLines(lines);
  for (int s = 1; s <= lines.Count; ++s)
    platform::OutTextXY(8, 8 + (s + 1) * lineHeight, lines.Label[s]);
  std::uint8_t key = 0, keyClass = kcNone;
  bool extended = false;
  do {
    ReadKeyClass(key, extended, keyClass);
  } while (keyClass != kcEsc);
  LeaveChartGraphics();
}
