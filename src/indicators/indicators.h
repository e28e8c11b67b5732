// The indicator engine's kernels: each computation of a plot line from a
// share's adjusted prices (or another series) into a PlotSeries.
//
// Slot arguments are slot numbers 1 .. kMaxSlots. A source is an array
// indexed by slot (element 0 unused) with at least kMaxSlots + 1
// elements: a series' SlotAdjusted or the Values of a PlotSeries.
//
// Results are brought back to 16 bits by rounding (halves away from zero) or
// truncation, as each operation states, and held inside 0 .. 65535. A zero
// divisor (a zero price inside the data range) gives no value, 0, for the
// slot it bears on.
#pragma once

#include <cstdint>

#include "indicators/plot_series.h"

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
