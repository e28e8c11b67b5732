// The plot options editor: a full-screen table of the chart's eight plot
// lines in which graph types, units and display places are picked from
// pop-up menus and periods and colours typed in place.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/profile.h"

// What the editor works on: the plot lines of both display classes, and the
// chart colours they are shown on (read, not edited).
struct PlotOptions {
  std::array<PlotLine, kPlotLines> EgaLines;
  std::array<PlotLine, kPlotLines> CgaLines;
  std::uint8_t EgaBackground;  // the chart's background colour on each class
  std::uint8_t CgaBackground;
  std::uint8_t CgaGraphMode;  // the CGA palette of the chart
};

// The plot options a profile holds, and putting edited lines back into one.
PlotOptions PlotOptionsOf(const CustomProfile& profile);
void StorePlotLines(const PlotOptions& options, CustomProfile& profile);

// Edits the plot lines that belong to the display in use (the CGA set on a
// CGA-class adapter, the EGA/VGA set otherwise) until Esc and returns the
// options with them. The title, when not empty, stands on the table's top
// edge; the choice menus take the given colours. Nothing is discarded here:
// the caller decides what to keep.
PlotOptions EditPlotOptions(PlotOptions current, std::string_view title,
                            const PopUpColourSet& colours);
