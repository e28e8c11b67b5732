// A chart as one value: the share it draws, its working lines and their
// series, its graph areas and scales, its signals, and the state of its
// cursor and statistics box. Every chart operation is handed it.
#pragma once

#include <string>

#include "chart/chart_graphics.h"
#include "core/machine_speed.h"
#include "indicators/chart_lines.h"
#include "indicators/mood.h"
#include "indicators/signals.h"
#include "print/printer_select.h"
#include "store/share_file.h"
#include "values/limits.h"

// One rectangle with its own vertical scale. The pixel of value v at slot i
// is x = Left + Nearest(SlotWidth) * (i - FirstSlot + 1) - 1 and
// y = Bottom - Trunc((v - Low) * ValueScale).
struct GraphArea {
  int Left = 0;             // x of the value axis
  int Right = 0;            // x of the right edge
  int Top = 0;              // y of the top edge
  int Bottom = 0;           // y of the bottom edge (the date axis)
  int Low = 0;              // value drawn at Bottom
  int High = 0;             // value at the top of the scale
  int DataLow = 0;          // smallest value met when the scale was fitted
  int DataHigh = 0;         // largest value met when the scale was fitted
  double SlotWidth = 1.0;   // pixels per slot, a whole number 1 .. 6
  double ValueScale = 0.0;  // pixels per value unit
  // The rows of the graph the area lies on: its lines are clipped to them.
  int ClipTop = 0;
  int ClipBottom = 0;
};

// Area 0 is the band for extra scales on the top graph, area 1 the top graph,
// area 2 the low graph; areas 3 on hold the scale groups the lines add.
constexpr int kBandArea = 0;
constexpr int kTopArea = 1;
constexpr int kLowArea = 2;
constexpr int kMaxAreas = 3 + kPlotLines;
constexpr int kNoArea = -1;

// Layouts of the top graph: the whole screen, or 70 % of it above a low graph.
constexpr int kLayoutFull = 10;
constexpr int kLayoutWithLowGraph = 7;

// The statistics box, and the saved backgrounds under it and the cursor line
// (held in the run's graphics session, whose buffers every chart reuses).
struct StatsBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width = 0, Height = 0;
  // The other position's Left is FlipBase - Right.
  int FlipBase = 0;
  bool Blank = false;  // the screen under the box was empty when it was saved
  bool Saved = false;  // the screen under the box is saved and the box drawn
};

struct ChartCursor {
  int Slot = 0;
  int X = 0;
  int LineTop = 0;        // y of the top of the cursor line
  int LineLength = 0;     // a third of the screen height
  bool Drawn = false;     // the line is on the screen, its background saved
  std::string ShownDate;  // the date text the box shows
  int ShownMark = 0;      // the event mark whose text the box shows; 0 none
  // The statistics rows: the lines listed in the box, in order.
  int RowLine[kPlotLines + 1] = {};
  int Rows = 0;
  // A notice replaces the heading until the next key (its background saved).
  bool NoticeShown = false;
};

struct Chart {
  // What is charted: the share file's name (e.g. "FTSE.SH3"), the title shown
  // after it, the caller's share and series (FirstSlot .. LastSlot the date
  // range; the chart may move FirstSlot forward and puts it back at the end)
  // and the market mood that filters buy signals.
  std::string ShareName;
  std::string Title;
  const ShareData* Share = nullptr;
  PriceSeries* Series = nullptr;
  const MoodState* Mood = nullptr;
  // The run's parts the chart works with: the graphics session (its cell,
  // colours, read-out state and saved images), the printer F10 prints on and
  // the cursor's pause.
  ChartGraphicsState* Graphics = nullptr;
  PrinterInUse* Printer = nullptr;
  int CursorDelayMs = kDefaultCursorDelayMs;
  int GivenFirstSlot = 0;
  // Where the chart stands on the screen: from FrameLeft to the right edge
  // and from the top to FrameBottom (0: the last row), so that something
  // else may stand at its left and below it.
  int FrameLeft = 0;
  int FrameBottom = 0;

  ChartLines Lines;
  bool LowGraph = false;
  GraphArea Area[kMaxAreas];
  int AreaCount = 0;                  // areas 0 .. AreaCount - 1 are in use
  int AreaGroup[kMaxAreas] = {};      // the scale group of areas 1 ..
  int LineArea[kPlotLines + 1] = {};  // the area of each line, or kNoArea

  bool SignalsScanned = false;
  SignalResults Signals = {};

  StatsBox Box;
  ChartCursor Cursor;

  int FirstSlot() const { return Series->FirstSlot; }
  int LastSlot() const { return Series->LastSlot; }
};
