#include "indicators/mood.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/error_window.h"
#include "core/profile.h"
#include "indicators/indicators.h"
#include "platform/dos/files.h"
#include "store/adjusted_share.h"

namespace {

// Slope limits of the 15-slot average, in price units a slot.
constexpr int kRisingSlope = 25;
constexpr int kFallingSlope = -10;

void WarnUnusableMoodFile(const std::string& path, std::uint16_t result) {
  const std::string reason = ShareResultReason(result);
  ShowErrorLines(svWarning, "reading the Market Mood file ",
                 {FileInfoLine(path), ReasonLine(reason), "",
                  "The market mood filter is off for this run: every buy signal is given."},
                 ErrorAdvice::OtherMoodFile);
}

}  // namespace

void OpenMood(MoodState& mood, const std::string& name) {
  if (name.empty()) {
    mood.MoodBaseDay = 0;
    mood.MoodPath.clear();
    return;
  }
  LoadMood(mood, name);
}

void LoadMood(MoodState& mood, const std::string& name) {
  const std::string path = gProfile.LiveDataDirectory.Str() + name;
  if (!mood.MoodPath.empty() && path == mood.MoodPath) return;  // already loaded, or refused
  mood.MoodBaseDay = 0;
  mood.MoodPath.clear();
  if (name.empty()) return;

  auto share = std::make_unique<ShareData>();
  auto series = std::make_unique<PriceSeries>();
  const AdjustedShareLoad load = LoadAdjustedShare(*share, *series, name, ShareLoadReport::Quiet);
  ShowReports(load.Shown);
  if (!load) {
    // A missing file leaves the filter off; it is looked for again the next
    // time the settings are applied.
    const std::uint16_t result = share->LastIoResult;
    if (result == platform::kDosFileNotFound || result == platform::kDosPathNotFound) return;
    // One that cannot be used leaves it off for the run, and the user is told
    // how to name another.
    mood.MoodPath = path;
    WarnUnusableMoodFile(share->FilePath, result);
    return;
  }
  mood.MoodPath = path;
  mood.MoodBaseDay = series->SlotDay[1];
  mood.MoodFirst = series->FirstSlot;
  mood.MoodLast = std::min<int>(series->LastSlot, kMaxSlots);
  BuildMoodFlags(mood, *series);
}

void BuildMoodFlags(MoodState& mood, const PriceSeries& prices) {
  auto series = std::make_unique<MoodSeries>();
  const int first = prices.FirstSlot;
  const int last = std::min<int>(prices.LastSlot, kMaxSlots);
  const int dataStart = prices.DataStart;
  ComputeMovingAverage(1, first, last, dataStart, true, prices.SlotAdjusted, series->P);
  ComputeMovingAverage(5, first, last, dataStart, true, prices.SlotAdjusted, series->A5);
  ComputeMovingAverage(15, first, last, dataStart, true, prices.SlotAdjusted, series->A15);
  ComputeMovingAverage(50, first, last, dataStart, true, prices.SlotAdjusted, series->A50);

  std::uint8_t flag = 0;
  std::uint8_t state = msStart;
  std::memset(mood.MoodFlags, 0, sizeof mood.MoodFlags);
  for (int i = first + kMoodWarmUp; i <= last; ++i) {
    MoodStep(*series, state, i, flag);
    mood.MoodFlags[i] = flag;
  }
}

void MoodStep(const MoodSeries& series, std::uint8_t& state, int i, std::uint8_t& flag) {
  if (i < 2 || i > kMaxSlots) return;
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

bool MoodAllowsBuy(const MoodState& mood, const ShareData& share, const PriceSeries& series,
                   int i) {
  if (mood.MoodBaseDay == 0 || share.Header.MoodFlag.Get() == 0) return true;
  const int days = series.SlotDay[1] - mood.MoodBaseDay;
  const int shift = std::abs(days) / 7 * 5 * (days < 0 ? -1 : 1);
  int j = i + shift;
  if (j > mood.MoodLast) j = mood.MoodLast;  // the latest mood stands for later days
  // Days before the mood file, and its first slots, where the averages have
  // not settled and no flag is made, have no mood and block nothing.
  if (j < 1 || j < mood.MoodFirst + kMoodWarmUp || j > kMaxSlots) return true;
  return mood.MoodFlags[j] == 1;
}
