// The start and end of graphics for a chart (and for the title screen): the
// display class, the chart colours taken from the profile, the text styles
// and the character cell; and a chart's working plot lines. The state is the
// run's graphics session, kept in the run's Session and passed in.
#pragma once

#include <cstdint>
#include <vector>

#include "core/profile.h"
#include "indicators/chart_lines.h"

// The chart colours, in the order of the profile's graph colour tables.
enum ChartColourIndex : int {
  ccBackground = 0,
  ccTitlesAxes = 1,
  ccCursorLine = 2,
  ccAdjustments = 3,
  ccBuySignal = 4,
  ccSellSignal = 5,
  ccSamplePrice = 6,
};

struct ChartGraphicsState {
  // Graphics were started since the last LeaveChartGraphics; a later start
  // only sets the mode again.
  bool GraphicsStarted = false;
  // CGA, MCGA and AT&T 400-line adapters use the profile's Cga* settings.
  bool CgaClass = false;
  int Driver = 0;
  int Mode = 0;
  // The display class's 16 graph colours as the profile holds them.
  std::uint8_t GraphColours[16] = {};
  // The first six chart colours through MapColour (the background maps to 0).
  int Colour[6] = {};
  // The text cell of the normal text style.
  int CharWidth = 0;
  int CharHeight = 0;
  // The statistics read-out: 0 when its box is to be drawn afresh.
  std::uint8_t ReadOutState = 0;
  // The images saved under the statistics box and the cursor line; made by
  // the first chart after a graphics start, given back at the end.
  std::vector<std::uint8_t> StatsBoxImage;
  std::vector<std::uint8_t> CursorLineImage;
};

// Switches to graphics (the first time since the last LeaveChartGraphics it
// detects the display and initialises the library, later it sets the mode
// again), then sets palette, background and colours from the active profile
// A graphics failure is fatal through the error window.
void EnterChartGraphics(ChartGraphicsState& graphics);
// The display class's eight plot lines of the active profile without the
// "None" ones, closed up, each with its mapped colour and its label.
void BuildWorkingLines(const ChartGraphicsState& graphics, ChartLines& chart);
// Closes graphics and gives back the saved images.
void LeaveChartGraphics(ChartGraphicsState& graphics);

// CGA, MCGA and AT&T 400-line adapters: the displays that use the profile's
// Cga* settings.
bool IsCgaClass(int driver);

// A colour equal to the background becomes 0, 0 becomes the background,
// any other colour stays.
int MapColour(const ChartGraphicsState& graphics, int colour);

// The chart's normal text style, and the style of axis labels.
void SelectNormalTextStyle();
void SelectAxisTextStyle();
