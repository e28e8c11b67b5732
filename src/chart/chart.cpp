/*
 * Takes a share's chart from entering graphics through opening, building and closing it to the
 * return to text mode, and makes the heading text that opening needs.
 */
#include "chart/chart.h"

#include <memory>

#include "chart/chart_graphics.h"
#include "chart/chart_layout.h"
#include "chart/chart_render.h"
#include "platform/graph.h"

void RunChart(const std::string& shareName, const ShareData& share, PriceSeries& series,
              const MoodState& mood) {
  EnterChartGraphics();
  auto chart = std::make_unique<Chart>();
  OpenChart(*chart, shareName, ChartTitle(shareName, share), share, series, mood);
  BuildChart(*chart);
  CloseChart(*chart);
  platform::RestoreCrtMode();
}

std::string ChartTitle(const std::string& shareName, const ShareData& share) {
  const std::string stored = share.Header.Name.Str();
  if (UpperName(stored) == UpperName(shareName)) return {};
  // A stored name over 27 characters loses its closing bracket to the cut.
  return (" (" + stored + ")").substr(0, 30);
}
