// The plot options editor: a full-screen table of the chart's eight plot
// lines in which graph types, units and display places are picked from
// pop-up menus and periods and colours typed in place.
#pragma once

#include <string_view>

// Edits the plot lines of the edit profile that belong to the display in use
// (the CGA set on a CGA-class adapter, the EGA/VGA set otherwise) until Esc.
// The title, when not empty, stands on the table's top edge. Nothing is
// discarded here: the caller decides what to keep.
void EditPlotOptions(std::string_view title);
