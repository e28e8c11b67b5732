/*
 * Brings the display into graphics and works out what drawing depends on: the character cell, the
 * colours and the list of lines. EnterChartGraphics must come first, because MapColour and
 * BuildWorkingLines read the colours and display class it stores. The first start detects the
 * display; later ones only set the stored mode again, until LeaveChartGraphics closes the library.
 */
#include "chart/chart_graphics.h"

#include <algorithm>

#include "core/error_window.h"
#include "indicators/graph_types.h"
#include "platform/graph/graph.h"

namespace {

// Registration returns a number of 0 or more on success and a negative error code otherwise.
void CheckRegistration(int result) {
  if (result < 0) ReportGraphicsError(result);
}

// The first start after LeaveChartGraphics: detection, the linked-in
// drivers and font, and the library itself.
void StartGraphics(ChartGraphicsState& g) {
  g.StatsBoxImage.clear();
  g.CursorLineImage.clear();
  int driver = platform::kDetect;
  int mode = 0;
  platform::DetectGraph(driver, mode);
  if (driver < 0) ReportGraphicsError(driver);
  g.CgaClass = IsCgaClass(driver);
  // On these displays the profile's mode replaces the detected one.
  if (g.CgaClass) mode = gProfile.ActiveProfile.CgaGraphMode;
  CheckRegistration(platform::RegisterDriver(platform::kCgaDriver));
  CheckRegistration(platform::RegisterDriver(platform::kEgaDriver));
  CheckRegistration(platform::RegisterFont(platform::kSmallFont));
  platform::InitGraph(driver, mode, "");
  // Kept for later starts, when EnterChartGraphics passes the mode to SetGraphMode without
  // detecting again.
  g.Driver = driver;
  g.Mode = mode;
}

void MeasureCharCell(ChartGraphicsState& g) {
  // The style is selected before measuring, since the sizes are those of the current font. Wider
  // screens get two more pixels between rows, so a letter 8 high makes a cell of 10.
  SelectNormalTextStyle();
  g.CharWidth = platform::TextWidth("M");
  g.CharHeight = platform::TextHeight("M") + (platform::GetMaxX() > 320 ? 2 : 0);
}

void TakeProfileColours(ChartGraphicsState& g) {
  const CustomProfile& profile = gProfile.ActiveProfile;
  std::copy(std::begin(g.CgaClass ? profile.CgaGraphColours : profile.EgaGraphColours),
            std::end(g.CgaClass ? profile.CgaGraphColours : profile.EgaGraphColours),
            g.GraphColours);
  if (!g.CgaClass) {
    platform::PaletteType palette;
    palette.Size = std::min<std::uint8_t>(profile.EgaPalette.Count, platform::kMaxColours);
    std::copy(std::begin(profile.EgaPalette.Colours), std::end(profile.EgaPalette.Colours),
              palette.Colors);
    platform::SetAllPalette(palette);
  }
  const int background = g.GraphColours[ccBackground];
  platform::PaletteType before;
  // Read after the profile's palette is set but before SetBkColor changes entry 0, whose old
  // colour is needed below.
  platform::GetPalette(before);
  platform::SetBkColor(background);
  for (int k = ccBackground; k <= ccSellSignal; ++k) g.Colour[k] = MapColour(g, g.GraphColours[k]);
  if (g.CgaClass) {
    platform::SetPalette(0, background);
  } else if (background > 0 && background < platform::kMaxColours) {
    // MapColour swaps colour 0 and the background: entry 0 now shows the
    // background, so the background's entry shows what colour 0 showed, and
    // an element coloured 0 (black by default) stays visible.
    platform::SetPalette(background, before.Colors[0]);
  }
}

}  // namespace

bool IsCgaClass(int driver) {
  return driver == platform::kCgaDriver || driver == platform::kMcgaDriver ||
         driver == platform::kAtt400Driver;
}

void EnterChartGraphics(ChartGraphicsState& g) {
  platform::GraphResult();  // a result left from earlier drawing is not this start's
  if (!g.GraphicsStarted) {
    StartGraphics(g);
  } else {
    platform::SetGraphMode(g.Mode);
  }
  const int result = platform::GraphResult();
  if (result != platform::grOk) ReportGraphicsError(result);
  g.GraphicsStarted = true;

  // These follow the mode change because the text size and font choice depend on the screen's
  // width.
  MeasureCharCell(g);
  TakeProfileColours(g);
  // The new screen has no statistics box, and 0 makes the read-out draw all of it.
  g.ReadOutState = 0;
  platform::SetColor(g.Colour[ccTitlesAxes]);
}

void LeaveChartGraphics(ChartGraphicsState& g) {
  platform::CloseGraph();
  // If closing fails the library still counts as started, and the next chart sets the mode instead
  // of starting anew.
  if (platform::GraphResult() == platform::grOk) g.GraphicsStarted = false;
  // Swapping with an empty vector gives the memory back, which clear alone need not do.
  std::vector<std::uint8_t>().swap(g.StatsBoxImage);
  std::vector<std::uint8_t>().swap(g.CursorLineImage);
}

// Swaps colour 0 and the background and leaves the rest. With background 1, colour 1 becomes 0, 0
// becomes 1 and 5 stays 5.
int MapColour(const ChartGraphicsState& graphics, int colour) {
  const int background = graphics.GraphColours[ccBackground];
  if (colour == background) return 0;
  if (colour == 0) return background;
  return colour;
}

void SelectNormalTextStyle() {
  if (platform::GetMaxX() > 320) {
    platform::SetTextStyle(platform::kDefaultFont, platform::kHorizDir, 1);
  } else {
    SelectAxisTextStyle();
  }
}

void SelectAxisTextStyle() {
  platform::SetTextStyle(platform::kSmallFont, platform::kHorizDir, 4);
  // A 320-pixel screen has GetMaxX 319 and gets letters at 5/7 of their width. This follows
  // SetTextStyle, which sets a size of its own.
  if (platform::GetMaxX() < 320) platform::SetUserCharSize(5, 7, 1, 1);
}

// Packs the profile's used lines into entries 1 to Count without gaps: if only its first and third
// are set, they become 1 and 2. Colours are mapped here, so the stored ones can be drawn with
// directly.
void BuildWorkingLines(const ChartGraphicsState& g, ChartLines& chart) {
  const CustomProfile& profile = gProfile.ActiveProfile;
  const PlotLine(&lines)[kPlotLines] = g.CgaClass ? profile.CgaPlotLines : profile.EgaPlotLines;
  int count = 0;
  for (const PlotLine& line : lines) {
    if (line.GraphType == gtNone) continue;
    ++count;
    chart.Line[count] = line;
    chart.Label[count] = PlotLineLabel(line);
    chart.LineColour[count] = MapColour(g, line.LineColour);
  }
  chart.Count = count;
  // Entries past the count are emptied so that nothing from an earlier, longer list remains.
  for (int s = count + 1; s <= kPlotLines; ++s) {
    chart.Line[s] = PlotLine{};
    chart.Line[s].GraphType = gtNone;
    chart.Label[s].clear();
    chart.LineColour[s] = 0;
  }
}
