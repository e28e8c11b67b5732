// What one run of the program keeps between its screens: the market mood the
// settings opened, and whether the main menu must start again because
// Customise changed the settings in use. The start-up sequence owns it and
// the main menu's actions are given it.
#pragma once

#include "analysis/mood.h"

struct ProgramSession {
  MoodState Mood;
  bool RestartRequested = false;
};
