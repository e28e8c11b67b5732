// Computed values brought back to unsigned 16-bit values (prices, series
// values), held inside 0 .. 65535 so that a result out of range (a negative
// projection, a huge ratio) cannot wrap. NaN gives 0.
#pragma once

#include <algorithm>
#include <cstdint>

// Rounded, halves away from zero.
inline std::uint16_t NearestValue(double v) {
  if (!(v >= 0.5)) return 0;
  if (v >= 65534.5) return 65535;
  // Positive here, so truncating v + 0.5 rounds halves up, away from zero.
  return static_cast<std::uint16_t>(v + 0.5);
}

// Truncated towards zero.
inline std::uint16_t TruncValue(double v) {
  if (!(v >= 1.0)) return 0;
  if (v >= 65535.0) return 65535;
  return static_cast<std::uint16_t>(v);
}

inline std::uint16_t ClampValue(long v) {
  return static_cast<std::uint16_t>(std::clamp<long>(v, 0, 65535));
}
