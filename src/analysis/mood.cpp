#include "analysis/mood.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "analysis/indicators.h"
#include "shell/profile.h"
#include "store/events.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"

MoodState gMood;

namespace {

// Slope limits of the 15-slot average, in price units a slot.
constexpr int kRisingSlope = 25;
constexpr int kFallingSlope = -10;

}  // namespace

void ResetMood() {
  gMood.MoodPath.clear();
  gMood.MoodBaseDay = 0;
  gMood.MoodFirst = 0;
  gMood.MoodLast = 0;
  std::memset(gMood.MoodFlags, 0, sizeof gMood.MoodFlags);
}

void OpenMood(const std::string& name) {
  if (name.empty()) {
    gMood.MoodBaseDay = 0;
    gMood.MoodPath.clear();
    return;
  }
  LoadMood(name);
}

void LoadMood(const std::string& name) {
  const std::string path = gProfile.LiveDataDirectory.Str() + name;
  if (!gMood.MoodPath.empty() && path == gMood.MoodPath) return;  // already loaded
  gMood.MoodBaseDay = 0;
  gMood.MoodPath.clear();
  // A missing file leaves the filter off; it is looked for again the next
  // time the settings are applied.
  if (name.empty() || !ShareExists(path)) return;

  OpenShareWithWeek(name);
  ExpandSeries();
  AdjustSeries();
  gMood.MoodPath = path;
  gMood.MoodBaseDay = gSeries.SlotDay[1];
  gMood.MoodFirst = gSeries.FirstSlot;
  gMood.MoodLast = std::min<int>(gSeries.LastSlot, kSeriesCapacity);
  BuildMoodFlags();
}

void BuildMoodFlags() {
  auto series = std::make_unique<MoodSeries>();
  const int first = gSeries.FirstSlot;
  const int last = std::min<int>(gSeries.LastSlot, kSeriesCapacity);
  const int dataStart = gSeries.DataStart;
  ComputeMovingAverage(1, first, last, dataStart, true, gSeries.SlotAdjusted, series->P);
  ComputeMovingAverage(5, first, last, dataStart, true, gSeries.SlotAdjusted, series->A5);
  ComputeMovingAverage(15, first, last, dataStart, true, gSeries.SlotAdjusted, series->A15);
  ComputeMovingAverage(50, first, last, dataStart, true, gSeries.SlotAdjusted, series->A50);

  std::uint8_t flag = 0;
  std::uint8_t state = msStart;
  std::memset(gMood.MoodFlags, 0, sizeof gMood.MoodFlags);
  for (int i = first + kMoodWarmUp; i <= last; ++i) {
    MoodStep(*series, state, i, flag);
    gMood.MoodFlags[i] = flag;
  }
}

void MoodStep(const MoodSeries& series, std::uint8_t& state, int i, std::uint8_t& flag) {
  if (i < 2 || i > kSeriesCapacity) return;
  const int p = series.P.Values[i];
  const int a5 = series.A5.Values[i];
  const int a15 = series.A15.Values[i];
  const int a50 = series.A50.Values[i];
  const bool above = p > a15;
  const int slope = a15 - series.A15.Values[i - 1];
  const bool rising = slope > kRisingSlope;
  const bool falling = slope < kFallingSlope;
  // The offsets from A50 are formed in full integers: near either end of the
  // price range a 16-bit sum would wrap and turn the comparison round.
  switch (state) {
    case msRising:
      if (rising) {
        flag = above;
      } else {
        state = msUncertain;
        flag = flag && above;
      }
      if (a15 > a50 + 400) {
        state = msOverextended;
        flag = 0;
      }
      break;
    case msOverextended:
      if (p < a50 - 50) state = msUncertain;
      if (a15 < a50 + 50) state = msUncertain;
      break;
    case msUncertain:
    case msStart:
      if (!above) flag = 0;
      if (rising && above) {
        state = msRising;
        flag = 1;
      }
      if (falling) {
        if (!above) state = msFalling;
        flag = 0;
      }
      break;
    case msFalling:
      flag = a5 >= series.A5.Values[i - 1];
      if (flag) {
        if (rising && above) state = msRising;
        flag = above;
      }
      break;
    default:
      break;
  }
}

bool MoodAllowsBuy(int i) {
  if (gMood.MoodBaseDay == 0 || gShare.Header.MoodFlag.Get() == 0) return true;
  const int days = gSeries.SlotDay[1] - gMood.MoodBaseDay;
  const int shift = std::abs(days) / 7 * 5 * (days < 0 ? -1 : 1);
  int j = i + shift;
  if (j > gMood.MoodLast) j = gMood.MoodLast;  // the latest mood stands for later days
  // Days before the mood file, and its first slots, where the averages have
  // not settled and no flag is made, have no mood and block nothing.
  if (j < 1 || j < gMood.MoodFirst + kMoodWarmUp || j > kSeriesCapacity) return true;
  return gMood.MoodFlags[j] == 1;
}
