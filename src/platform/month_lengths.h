// The days of each month in a common year, indexed by month 1 to 12 (element
// 0 is unused); February has one more in a leap year.
#pragma once

namespace platform {

inline constexpr int kMonthLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace platform
