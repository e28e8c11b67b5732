// What one run of the program keeps between its screens and passes down to
// them: the market mood the settings opened, the printer in use, the chart's
// graphics session with its read-out state, the text colours of the settings
// in use, the chart cursor's calibrated pause, and whether the main menu must start again because
// Customise changed the settings in use. The start-up sequence owns it. It sits with the chart, the
// lowest layer that sees every part of it, so that the chart screen and every screen above it can
// be given it.
#pragma once

#include <cstdint>

#include "chart/chart_graphics.h"
#include "core/machine_speed.h"
#include "indicators/mood.h"
#include "print/printer_select.h"
#include "ui/text_scheme.h"

struct Session {
  MoodState Mood;
  PrinterInUse Printer;
  ChartGraphicsState ChartGraphics;
  TextColourState TextColours = ApplyTextScheme(kBuiltInTextScheme);
  std::int16_t CursorDelayMs = kDefaultCursorDelayMs;
  bool RestartRequested = false;
};
