// A price: an unsigned 16-bit count of tenths of a penny, typed and shown in
// pence with one decimal. Two values have a meaning of their own.
#pragma once

#include <cstdint>

using Price = std::uint16_t;

constexpr Price kNoPrice = 0;      // no price for the day
constexpr Price kClosedPrice = 1;  // the market was closed ("Closed")
