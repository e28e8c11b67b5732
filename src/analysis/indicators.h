// The indicator engine: every graph type of a plot line computed from the
// loaded share's adjusted prices (or another series) into a PlotSeries.
//
// Slot arguments are slot numbers 1 .. kSeriesCapacity. A source is an array
// indexed by slot (element 0 unused) with at least kSeriesCapacity + 1
// elements: gSeries.SlotAdjusted or the Values of a PlotSeries.
//
// Results are brought back to 16 bits by rounding (halves away from zero) or
// truncation, as each operation states, and held inside 0 .. 65535. A zero
// divisor (a zero price inside the data range) gives no value, 0, for the
// slot it bears on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/plot_series.h"
#include "platform/pstring.h"
#include "shell/profile.h"
#include "ui/calendar.h"

// The chart's series: one per plot line and the scratch series.
constexpr int kScratchSeries = kPlotLines + 1;

// The scale group of a graph type on the top or the low graph; 0 for a line
// that is never drawn (only shown in the statistics) and for unknown types.
int GraphGroup(int graphType, bool lowGraph);

// Clears out and sets its header for period over first .. last: first is
// moved to the first slot that has period values of data from dataStart (one
// later when the range starts at the first data slot and period > 1). True
// when the adjusted first <= last; a period below 1 gives an empty series.
bool PrepareSeries(int period, int& first, int& last, int dataStart, PlotSeries& out);

// Simple (or exponential, simple false) moving average of period over the
// source from first to last, continued by a 5-slot projection of the last
// day's change: out.Last is last + 5. A period of 1 copies the source.
void ComputeMovingAverage(int period, int first, int last, int dataStart, bool simple,
                          const std::uint16_t* source, PlotSeries& out);
// Per mille of each value against the one period - 1 slots before it.
void ComputeMomentum(int period, int first, int last, int dataStart, const std::uint16_t* source,
                     PlotSeries& out);
// Per mille share of the rises in the sum of rises and falls over period
// differences: 1000 only rises, 0 only falls or no change.
void ComputeWellesWilder(int period, int first, int last, int dataStart,
                         const std::uint16_t* source, PlotSeries& out);

// The relative file's simple moving average, kept while the Analyse screen
// is open: making it needs a second file load.
struct RelativeCache {
  PString<12> Name;   // empty when nothing is cached
  DayNo BaseDay;      // the day of the relative file's slot 1
  PlotSeries Series;  // in the relative file's own slots
};

// Makes the cache hold the relative file's average of period, loading the
// relative file and then the charted share again (with FirstSlot and
// LastSlot kept) when the cache does not hold it yet. False when relName is
// empty, names the charted share itself, does not exist or cannot be read.
bool LoadRelativeSeries(int period, const std::string& shareName, const std::string& relName,
                        RelativeCache& cache);
// The cached series moved onto the loaded share's slots.
void AlignRelativeSeries(const RelativeCache& cache, PlotSeries& out);
// The share series against the index series, 1000 at their first common
// slot; the result replaces the index series.
void ComputeRelative(PlotSeries& index, const PlotSeries& share);

// Annual volatility (a fraction) of the count prices ending at endSlot; 0
// when count < 10 or fewer than count prices lie from dataStart.
double AnnualVolatility(int count, int dataStart, int endSlot, const std::uint16_t* source);
// One value, at last: the annual volatility of period prices per mille.
void ComputeVolatility(int period, int first, int last, int dataStart, const std::uint16_t* source,
                       PlotSeries& out);

// The simple moving average moved back by half its period, so that it ends
// period div 2 slots before last.
void ComputeLaggedAverage(int period, int first, int last, int dataStart,
                          const std::uint16_t* source, PlotSeries& out);
// The lagged average of period from the first data slot into out (drawn from
// first), and the percent quantile of the price's distance from it in tens of
// price units, rounded down; 0 when the lagged average has under two slots.
int LaggedChannelWidth(double percent, int period, int first, int last, int dataStart,
                       const std::uint16_t* source, PlotSeries& series);
// Continues the lagged average series (of its own period) from its end to
// last: the mean of a running-sum estimate and the recent trend.
void ProjectLaggedAverage(int last, const std::uint16_t* source, PlotSeries& series);

struct LineFit {
  double Slope;
  double Intercept;
};
// Least-squares line through count (1 .. 6) points x[0 ..], y[0 ..].
LineFit FitLine(int count, const double* x, const double* y);
// Blanks one value in three (two in three when sparse) so that the series is
// drawn dashed, and marks zeros as gaps.
void DashSeries(PlotSeries& series, bool sparse);

// The working plot lines of a chart ("None" lines removed and the rest closed
// up) with their labels, the nine series computed for them and the relative
// cache. The series and the cache exist while the Analyse screen is open.
struct ChartLines {
  int Count;                             // lines 1 .. Count in use
  PlotLine Line[kPlotLines + 1];         // index 1 .. kPlotLines
  std::string Label[kPlotLines + 1];     // the statistics label of each line
  std::unique_ptr<PlotSeries[]> Series;  // index 1 .. kPlotLines, kScratchSeries the scratch
  std::unique_ptr<RelativeCache> Relative;
  std::string ShareName;  // file name of the charted share
  bool SparseDashes;      // a slot is less than 2 pixels wide

  PlotSeries& Of(int s) { return Series[s]; }
};

extern ChartLines gChart;

// The chart's own part of computing a line: graph areas and drawing. The
// chart sets these; a hook left unset does nothing.
struct PlotLineHooks {
  // Line s is Welles Wilder: its area takes the fixed scale 0 .. 1000.
  void (*FixWellesWilderArea)(int s);
  // Line s is a lagged line and projection its dashed projection, drawn at
  // once in the line's colour; with channelWidth >= 0 (Lagged Channel) the
  // channel of that half-width is drawn about the line and the projection.
  void (*DrawLaggedProjection)(int s, const PlotSeries& projection, int channelWidth);
  // Line s failed: it gets no graph area and colour 0.
  void (*DropLine)(int s);
  // The % Change labels changed: the statistics read-out is drawn afresh.
  void (*RedrawReadOut)();
};

extern PlotLineHooks gPlotLineHooks;

// Allocates the nine series (zero) and an empty relative cache, as the
// Analyse screen does when it opens; FreeChartSeries gives them back.
void AllocateChartSeries();
void FreeChartSeries();

// Rebases every % Change line (lines 2 ..) on baseSlot of line 1's series and
// gives them the label "% " + the base date + ":".
void ComputePercentChange(int baseSlot);
// Computes line s (1 .. Count) of gChart from the loaded share; false when
// the line fails (unknown type, or a Relative line without its relative
// series), which clears its series.
bool ComputePlotLine(int s);
