/*
 * Computes indicator values slot by slot from an array of prices, keeping no state between calls.
 * Each kernel with an out series has it cleared and its range settled by PrepareSeries, and
 * computes nothing when no slot has enough data. The lagged average builds on the simple moving
 * average; the channel width measures prices against it, and ProjectLaggedAverage needs it already
 * computed. DashSeries overwrites values, so it belongs after any arithmetic on the series.
 */
#include "indicators/indicators.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "indicators/series_values.h"

namespace {

// ComputeLaggedAverage clears this many slots past the end, so it must match what the moving
// average projects.
constexpr int kProjectionSlots = 5;
constexpr int kDeviationBuckets = kMaxSlots;

}  // namespace

bool PrepareSeries(int period, int& first, int& last, int dataStart, PlotSeries& out) {
  // This happens before the kernels read their source, so a source lying inside out would be lost.
  std::memset(&out, 0, sizeof out);
  // With first and dataStart both 1 and period 5, first becomes 6; with first 3 it becomes 5.
  if (period > 1 && first == dataStart) ++dataStart;
  if (dataStart + period > first) first = dataStart + period - 1;
  // A period below 1 (only a damaged profile holds one) has nothing to compute.
  if (period < 1) first = last + 1;
  out.First = SlotField(first);
  out.Last = SlotField(last);
  out.Period = SlotField(period);
  out.Marker = 0;
  return first <= last;
}

void ComputeMovingAverage(int period, int first, int last, int dataStart, bool simple,
                          const std::uint16_t* source, PlotSeries& out) {
  if (!PrepareSeries(period, first, last, dataStart, out)) return;
  if (period == 1) {
    // Copies slots outside first .. last too, and projects nothing: out.Last stays last.
    std::memcpy(&out.Values[1], &source[1], sizeof(std::uint16_t) * kMaxSlots);
    return;
  }

  // The private copy, continued by the last day's change damped by 5 at
  // each step.
  std::uint16_t l[kMaxSlots + 1];
  std::memcpy(l, source, sizeof l);
  const int projected = std::min(last + kProjectionSlots, kMaxSlots);
  // A last change of 50 gives steps of 10, 2 and then under a half, so the projection rises by 12
  // and stays level.
  double d = static_cast<double>(static_cast<std::int32_t>(l[last]) - l[last - 1]);
  for (int i = last + 1; i <= projected; ++i) {
    d = d / 5.0;
    l[i] = ClampValue(static_cast<long>(l[i - 1]) + std::lround(d));
  }
  last = projected;
  out.Last = SlotField(last);

  const int h = first - period;
  std::uint16_t* v = out.Values;
  if (simple) {
    // The sum is of 16-bit values over at most the capacity: exact in 32 bits.
    std::int32_t s = 0;
    // Slots before first get averages of the values so far; at first the sum covers a full period.
    for (int i = h + 1; i <= first; ++i) {
      s += l[i];
      v[i] = NearestValue(static_cast<double>(s) / (i - h));
    }
    const double inverse = 1.0 / period;
    for (int i = first + 1; i <= last; ++i) {
      s += l[i] - l[i - period];
      v[i] = NearestAverage(s, inverse);
    }
  } else {
    double s = 0.0;
    for (int i = h + 1; i <= first; ++i) {
      // The weight falls from 1 at the first value, which seeds s, to 2 / (period + 1) at first,
      // where the fixed factor takes over.
      s = s + (l[i] - s) * 2 / (i - h + 1);
      v[i] = NearestValue(s);
    }
    const double factor = 2.0 / (period + 1);
    for (int i = first + 1; i <= last; ++i) {
      s = s + (l[i] - s) * factor;
      v[i] = NearestValue(s);
    }
  }
}

void ComputeMomentum(int period, int first, int last, int dataStart, const std::uint16_t* source,
                     PlotSeries& out) {
  if (!PrepareSeries(period, first, last, dataStart, out)) return;
  for (int i = first; i <= last; ++i) {
    const std::uint16_t base = source[i - period + 1];
    if (base == 0) {
      out.Values[i] = 0;  // no value: a gap
      out.Marker = 1;
    } else {
      out.Values[i] = TruncValue(1000.0 * source[i] / base);
    }
  }
}

void ComputeWellesWilder(int period, int first, int last, int dataStart,
                         const std::uint16_t* source, PlotSeries& out) {
  // A period of differences needs one more price; the header gets the plain period back below.
  if (!PrepareSeries(period + 1, first, last, dataStart, out)) return;
  out.Period = SlotField(period);
  // Sums of rises and falls in price units, wide enough for any period.
  std::int32_t up = 0;
  std::int32_t down = 0;
  auto add = [&](int i) {
    const std::int32_t d = static_cast<std::int32_t>(source[i]) - source[i - 1];
    if (d >= 0)
      up += d;
    else
      down -= d;
  };
  // One difference short of a full window: the main loop adds slot i's before dividing and removes
  // the oldest afterwards.
  for (int i = first - period + 1; i <= first - 1; ++i) add(i);
  for (int i = first; i <= last; ++i) {
    add(i);
    // Rises of 30 and falls of 10 give 750. Testing up also avoids 0 / 0 when no price changed.
    out.Values[i] = up > 0 ? NearestValue(1000.0 * up / (up + down)) : 0;
    const int oldest = i - period + 1;
    const std::int32_t d = static_cast<std::int32_t>(source[oldest]) - source[oldest - 1];
    if (d >= 0)
      up -= d;
    else
      down += d;
  }
}

double AnnualVolatility(int count, int dataStart, int endSlot, const std::uint16_t* source) {
  if (count < 10 || dataStart + count - 1 > endSlot) return 0.0;
  const int s = endSlot - count + 1;
  for (int i = s; i <= endSlot; ++i)
    if (source[i] == 0) return 0.0;  // a zero price: no value
  // The log changes between neighbours add up to the log of last over first, so the two ends give
  // their mean.
  const double mean = std::log(static_cast<double>(source[endSlot]) / source[s]) / (count - 1);
  double sum = 0.0;
  for (int i = s + 1; i <= endSlot; ++i) {
    const double r = std::log(static_cast<double>(source[i]) / source[i - 1]) - mean;
    sum += r * r;
  }
  return std::sqrt(250.0 * sum / (count - 2));
}

void ComputeVolatility(int period, int first, int last, int dataStart, const std::uint16_t* source,
                       PlotSeries& out) {
  if (!PrepareSeries(period + 1, first, last, dataStart, out)) return;
  out.Period = SlotField(period);
  out.Values[last] = TruncValue(1000.0 * AnnualVolatility(period, dataStart, last, source));
}

void ComputeLaggedAverage(int period, int first, int last, int dataStart,
                          const std::uint16_t* source, PlotSeries& out) {
  ComputeMovingAverage(period, first, last, dataStart, true, source, out);
  if (out.Period <= 1 || out.First >= out.Last) return;
  const int h = period / 2;
  out.Last = SlotField(last);  // the projected slots are dropped
  // For slots 1 .. 100 and period 10, the averages at 11 .. 100 move to 6 .. 95. The ranges can
  // overlap, hence memmove, and out.Last is reduced only after the tail is cleared.
  std::memmove(&out.Values[out.First - h], &out.Values[out.First],
               sizeof(std::uint16_t) * (out.Last - out.First + 1));
  ClearSlots(out, out.Last - h + 1, out.Last + kProjectionSlots);
  out.First = SlotField(std::max(out.First - h, first));
  ClearSlots(out, 1, out.First - 1);
  out.Last = SlotField(out.Last - h);
}

int LaggedChannelWidth(double percent, int period, int first, int last, int dataStart,
                       const std::uint16_t* source, PlotSeries& series) {
  ComputeLaggedAverage(period, dataStart, last, dataStart, source, series);
  if (series.First >= series.Last) return 0;
  // The deviations over the visible part, but over at least the last two
  // periods when the data allows.
  int start = first;
  // With first 300, period 50 and an average ending at 350, the sample starts at 250.
  if (series.Last < first + 2 * period) start = series.Last - 2 * period;
  if (start > series.First) series.First = SlotField(start);

  int count[kDeviationBuckets + 1] = {};
  const int n = series.Last - series.First + 1;
  for (int i = series.First; i <= series.Last; ++i) {
    const int d = std::abs(static_cast<int>(source[i]) - series.Values[i]);
    // Bucket 1 holds distances 0 to 9 and bucket 6 those of 50 to 59, hence the k - 1 returned.
    ++count[std::min(d / 10 + 1, kDeviationBuckets)];
  }
  const int target = static_cast<int>(n * percent / 100.0);
  if (series.First < first) series.First = SlotField(first);

  count[kDeviationBuckets] = target;  // stops the search
  int cum = 0;
  int k = 0;
  while (cum < target) cum += count[++k];
  return k - 1;
}

void ProjectLaggedAverage(int last, const std::uint16_t* source, PlotSeries& series) {
  if (series.First >= series.Last || series.Period < 4) return;
  const int period = series.Period;
  std::uint16_t* v = series.Values;
  const int oldFirst = series.First;
  const int oldLast = series.Last;
  // The header now covers only the continuation; the older values stay in the array for the trend
  // below.
  series.First = SlotField(oldLast + 1);
  series.Last = SlotField(last);

  // Running sum: the window sum implied by the last average, moved on with
  // the mean of the last price and each later price.
  double sum = static_cast<double>(v[oldLast]) * period;
  // The average at oldLast came from the period prices ending at last, so the oldest of those
  // leaves the sum first.
  int j = last - period + 1;
  const double lastPrice = source[last];
  for (int i = oldLast + 1; i <= last; ++i, ++j) {
    sum = sum - source[j] + (lastPrice + source[i]) / 2.0;
    v[i] = NearestValue(sum / period);
  }

  // Trend: a line through up to five points over the last eighth of a
  // period, moved to pass through the last lagged value.
  double t = oldLast - period / 8.0;
  if (oldFirst > static_cast<int>(t)) t = oldFirst;
  int n = 5;
  // For oldLast 100 and period 80, t is 90 and step 2.5, which picks slots 90, 92, 95, 97 and 100.
  double step = (oldLast - t) / 4.0;
  if (!(oldLast + 1 > oldFirst + 5)) {
    n = oldLast + 1 - oldFirst;
    step = 1.0;
  }
  double x[5];
  double y[5];
  for (int k = 0; k < n; ++k) {
    const int slot = static_cast<int>(t);
    x[k] = slot;
    y[k] = v[slot];
    t += step;
  }
  const double slope = FitLine(n, x, y).Slope;
  // Only the fitted slope is used; this intercept makes the trend meet the average at oldLast
  // without a jump.
  const double b = v[oldLast] - slope * oldLast;

  for (int i = oldLast + 1; i <= last; ++i) v[i] = TruncValue((v[i] + slope * i + b) / 2.0);
}

LineFit FitLine(int count, const double* x, const double* y) {
  if (count < 1) return {0.0, 0.0};
  double mx = 0.0;
  double my = 0.0;
  for (int k = 0; k < count; ++k) {
    mx += x[k];
    my += y[k];
  }
  mx /= count;
  my /= count;
  double sxx = 0.0;
  double sxy = 0.0;
  for (int k = 0; k < count; ++k) {
    sxx += (x[k] - mx) * (x[k] - mx);
    sxy += (y[k] - my) * (x[k] - mx);
  }
  const double slope = sxx != 0.0 ? sxy / sxx : 0.0;  // one point, or all at one x: level
  return {slope, my - slope * mx};
}

void DashSeries(PlotSeries& series, bool sparse) {
  // From First 10, slots 11, 14 and 17 are cleared, or 11, 12, 15 and 16 when sparse; First keeps
  // its value.
  int i = series.First + 1;
  while (i < series.Last) {
    if (sparse) {
      series.Values[i] = 0;
      ++i;
    }
    series.Values[i] = 0;
    i += 3;
  }
  series.Marker = 1;
}
