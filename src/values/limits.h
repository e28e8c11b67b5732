// The capacities of the program's records and lists, one home for each.
#pragma once

// Trading-day slots of a daily series (five a week), 1 .. kMaxSlots.
constexpr int kMaxSlots = 1576;
// The slots a price history may span; the rest of a series is room for the
// 5-slot projection of the moving averages.
constexpr int kHistorySlots = 1570;
// Price records a share file holds.
constexpr int kMaxPriceRecords = 1576;
// Corporate events a share file holds.
constexpr int kMaxShareEvents = 100;
// Mark texts of a daily series (text 1 is "Closed").
constexpr int kMaxMarks = 100;
// Shares the roster of the weeks cache holds.
constexpr int kRosterCapacity = 160;
// Events the weeks cache's event list holds at most.
constexpr int kMaxEventList = 1000;
// Plot lines of a chart.
constexpr int kPlotLines = 8;
