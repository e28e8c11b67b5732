// The market mood filter: one share price file, normally an index, stands
// for the market; a state machine over its averages says for each of its
// slots whether buy signals may be given.
#pragma once

#include <cstdint>
#include <string>

#include "indicators/plot_series.h"
#include "store/share_file.h"
#include "values/calendar.h"

// The slots of the mood file before this many after its first have no mood.
constexpr int kMoodWarmUp = 20;

// The mood file's flags as the settings opened them; its owner passes it to
// every signal scan.
struct MoodState {
  // Data directory and file name of the mood file whose flags are held, or
  // of one that could not be used (not tried again in the run); empty while
  // the filter is off otherwise, so that naming a file again loads it.
  std::string MoodPath;
  DayNo MoodBaseDay = 0;  // day of the mood file's slot 1; 0: the filter is off
  int MoodFirst = 0;      // FirstSlot and LastSlot of the mood file as loaded
  int MoodLast = 0;
  std::uint8_t MoodFlags[kMaxSlots + 1] = {};  // by mood slot: 1 buying allowed
};

// The mood file's close and its 5, 15 and 50-slot simple averages.
struct MoodSeries {
  PlotSeries P;
  PlotSeries A5;
  PlotSeries A15;
  PlotSeries A50;
};

// The states of the mood machine.
enum MoodStateCode : std::uint8_t {
  msRising = 0,
  msOverextended = 1,
  msUncertain = 2,
  msFalling = 3,
  msStart = 5,  // uncertain, before the first step
};

// An empty name switches the filter off; any other loads that mood file.
void OpenMood(MoodState& mood, const std::string& name);
// Loads the mood file from the data directory (into a share of its own) and
// builds its flags; a missing file leaves the filter off, and so does one
// that cannot be used, after a warning.
void LoadMood(MoodState& mood, const std::string& name);
// Makes the averages of the mood file's series and runs the mood machine
// over it.
void BuildMoodFlags(MoodState& mood, const PriceSeries& series);
// One step of the mood machine at slot i (i - 1 must be a slot too).
void MoodStep(const MoodSeries& series, std::uint8_t& state, int i, std::uint8_t& flag);
// Whether the market mood allows a buy on slot i of the share's series.
bool MoodAllowsBuy(const MoodState& mood, const ShareData& share, const PriceSeries& series, int i);
