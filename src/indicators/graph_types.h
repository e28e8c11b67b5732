// The graph types of a plot line: one description of each, read by the
// labels, the computation, the chart's scales and the plot options menus.
#pragma once

#include <string>

#include "core/profile.h"
#include "store/share_file.h"

struct ChartLines;

// Computes line s of the chart from the share's series; false when it fails.
using LineComputation = bool (*)(ChartLines& chart, const PriceSeries& series, int s);

struct GraphTypeInfo {
  const char* EditorName;  // the name the plot options editor shows
  const char* ShortName;   // the name of the label; empty for "None"
  bool TakesPeriod;        // the line has a period: edited, and shown in the label
  // The scale group on the top graph (the low graph's is the next one); 0
  // for a line that is never drawn, only shown in the statistics.
  int TopGroup;
  LineComputation Compute;  // null for "None"
};

// Codes 1 .. kGraphTypeCount.
constexpr int kGraphTypeCount = 12;

// The description of a graph type code; null for an unknown code.
const GraphTypeInfo* FindGraphType(int graphType);

// A known graph type that takes no period (Close, % Change, None): the
// plot options editor skips and blanks its period and unit.
bool TakesNoPeriod(int graphType);

// The scale group of a graph type on the top or the low graph; 0 for a line
// that is never drawn (only shown in the statistics) and for unknown types.
int GraphGroup(int graphType, bool lowGraph);

// The 11-character label of a plot line: short name, period, blanks, ":".
std::string PlotLineLabel(const PlotLine& line);
