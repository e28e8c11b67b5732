#include "chart/chart.h"

#include <memory>

#include "chart/chart_cursor.h"
#include "chart/chart_graphics.h"
#include "chart/chart_layout.h"
#include "chart/chart_render.h"
#include "core/profile.h"
#include "indicators/relative.h"
#include "platform/graph/graph.h"

namespace {

bool HasRelativeLine(const ChartLines& lines) {
  for (int s = 1; s <= lines.Count; ++s)
    if (lines.Line[s].GraphType == gtRelative) return true;
  return false;
}

// Graphics on and the chart opened, ready to be drawn.
void StartChart(Chart& chart, Session& session, const std::string& shareName,
                const ShareData& share, PriceSeries& series) {
  EnterChartGraphics(session.ChartGraphics);
  OpenChart(chart, session, shareName, ChartTitle(shareName, share), share, series);
  // A relative file that cannot be used is named before anything is drawn;
  // its window left graphics, which start again for the chart.
  if (HasRelativeLine(chart.Lines) &&
      WarnIfRelativeUnusable(shareName, gProfile.ActiveProfile.RelativeFileName.Str(),
                             *chart.Lines.Relative))
    EnterChartGraphics(session.ChartGraphics);
}

}  // namespace

void RunChart(Session& session, const std::string& shareName, const ShareData& share,
              PriceSeries& series) {
  auto chart = std::make_unique<Chart>();
  StartChart(*chart, session, shareName, share, series);
  BuildChart(*chart);
  CloseChart(*chart);
  platform::RestoreCrtMode();
}

void DrawChartPicture(Session& session, const std::string& shareName, const ShareData& share,
                      PriceSeries& series) {
  auto chart = std::make_unique<Chart>();
  StartChart(*chart, session, shareName, share, series);
  // What the cursor's key loop shows before its first key.
  DrawChart(*chart);
  PlaceStatsBox(*chart);
  StartCursor(*chart, chart->LastSlot());
  CloseChart(*chart);
}

std::string ChartTitle(const std::string& shareName, const ShareData& share) {
  const std::string stored = share.Header.Name.Str();
  if (UpperName(stored) == UpperName(shareName)) return {};
  // A stored name over 27 characters loses its closing bracket to the cut.
  return (" (" + stored + ")").substr(0, 30);
}
