// A computed indicator series: one unsigned 16-bit value per slot with the
// range of slots that hold valid values.
#pragma once

#include <cstdint>

#include "values/limits.h"

struct PlotSeries {
  std::int16_t First;   // first slot with a valid value
  std::int16_t Last;    // last slot with a valid value; empty when First > Last
  std::int16_t Period;  // the period computed with (1 for copies and ratios)
  std::uint8_t Marker;  // 1: a value of 0 is a gap when drawn; 0: values drawn as they are
  // Indexed by slot 1 .. kMaxSlots; element 0 is unused.
  std::uint16_t Values[kMaxSlots + 1];
};

inline bool SeriesEmpty(const PlotSeries& series) { return series.First > series.Last; }
