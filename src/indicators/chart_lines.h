// The working plot lines of a chart and the series computed for them: a
// value the chart screen owns and passes to every computation.
#pragma once

#include <memory>
#include <string>

#include "core/profile.h"
#include "indicators/plot_series.h"
#include "indicators/relative.h"
#include "store/share_file.h"
#include "ui/callback_context.h"
#include "values/limits.h"

// The chart's series: one per plot line and the scratch series.
constexpr int kScratchSeries = kPlotLines + 1;

// The chart's own part of computing a line: graph areas and drawing. The
// chart sets these with its own context; a hook left unset does nothing.
struct PlotLineHooks {
  CallbackContext Context;  // handed to every hook
  // Line s is Welles Wilder: its area takes the fixed scale 0 .. 1000.
  void (*FixWellesWilderArea)(const CallbackContext& context, int s) = nullptr;
  // Line s is a lagged line and projection its dashed projection, drawn at
  // once in the line's colour; with channelWidth >= 0 (Lagged Channel) the
  // channel of that half-width is drawn about the line and the projection.
  void (*DrawLaggedProjection)(const CallbackContext& context, int s, const PlotSeries& projection,
                               int channelWidth) = nullptr;
  // Line s failed: it gets no graph area and colour 0.
  void (*DropLine)(const CallbackContext& context, int s) = nullptr;
  // The % Change labels changed: the statistics read-out is drawn afresh.
  void (*RedrawReadOut)(const CallbackContext& context) = nullptr;
};

// The working plot lines of a chart ("None" lines removed and the rest closed
// up) with their labels and colours, the nine series computed for them and
// the relative cache. The series and the cache exist while the Analyse
// screen is open.
struct ChartLines {
  int Count = 0;                       // lines 1 .. Count in use
  PlotLine Line[kPlotLines + 1] = {};  // index 1 .. kPlotLines
  std::string Label[kPlotLines + 1];   // the statistics label of each line
  // The mapped colour of each line; 0 means not drawn.
  int LineColour[kPlotLines + 1] = {};
  std::unique_ptr<PlotSeries[]> Series;  // index 1 .. kPlotLines, kScratchSeries the scratch
  std::unique_ptr<RelativeCache> Relative;
  std::string ShareName;      // file name of the charted share
  bool SparseDashes = false;  // a slot is less than 2 pixels wide
  PlotLineHooks Hooks;

  PlotSeries& Of(int s) { return Series[s]; }
  const PlotSeries& Of(int s) const { return Series[s]; }
};

// Allocates the nine series (zero) and an empty relative cache, as the
// Analyse screen does when it opens; FreeChartSeries gives them back.
void AllocateChartSeries(ChartLines& chart);
void FreeChartSeries(ChartLines& chart);

// Rebases every % Change line (lines 2 ..) on baseSlot of line 1's series and
// gives them the label "% " + the base date (of the share's series) + ":".
void ComputePercentChange(ChartLines& chart, const PriceSeries& series, int baseSlot);
// Computes line s (1 .. Count) of the chart from the charted share's series;
// false when the line fails (unknown type, or a Relative line without its
// relative series), which clears its series.
bool ComputePlotLine(ChartLines& chart, const PriceSeries& series, int s);
