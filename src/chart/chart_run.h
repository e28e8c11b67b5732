// A share's chart from start to end: graphics started, the chart of the
// series' period built, its cursor run until Esc, graphics left.
#pragma once

#include <string>

#include "analysis/mood.h"
#include "store/share_file.h"

// The share is loaded with its week and its series expanded, with the period
// to chart in FirstSlot and LastSlot; shareName is its file name.
void RunChart(const std::string& shareName, ShareData& share, PriceSeries& series,
              const MoodState& mood);
