// Helpers for computed series: averages brought back to 16-bit values,
// slot fields and cleared ranges.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "indicators/plot_series.h"
#include "platform/rounding.h"

// sum / period rounded, halves away from zero, for the average of period
// (1 .. kMaxSlots) values of 16 bits: inverse is 1.0 / period. Such a
// quotient is either exactly a half or at least 1 / (2 * period) from one,
// far more than the error of the multiplication, so the small bias sends
// exact halves up and nothing else across.
inline std::uint16_t NearestAverage(std::int32_t sum, double inverse) {
  return static_cast<std::uint16_t>(sum * inverse + (0.5 + 1e-6));
}

// A slot number held in a series header.
inline std::int16_t SlotField(int v) {
  return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

// Sets the values of slots from .. to (within 1 .. kMaxSlots) to 0.
inline void ClearSlots(PlotSeries& series, int from, int to) {
  from = std::max(from, 1);
  to = std::min(to, kMaxSlots);
  if (from <= to) std::memset(&series.Values[from], 0, sizeof(std::uint16_t) * (to - from + 1));
}
