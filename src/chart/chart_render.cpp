/*
 * Lays out a share chart on the screen, scales it and draws its axes, plot lines, channels and
 * signal marks. OpenChart ties a Chart to the session, the series and the hooks; DrawChart then
 * frames the top graph, derives the other areas from it, computes the lines, fits the added scale
 * groups and only then draws. Values become pixels through SlotX and ValueY, which depend on the
 * series' FirstSlot and the area's scale, so both must be settled before anything is plotted. The
 * line computations call back through the hooks and may change areas or drop lines while DrawChart
 * is still in its compute loop. CloseChart puts back the FirstSlot that fitting may have moved.
 */
#include "chart/chart_render.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_cursor.h"
#include "chart/chart_graphics.h"
#include "chart/chart_signals.h"
#include "indicators/graph_types.h"
#include "platform/graph/graph.h"
#include "values/calendar.h"

namespace {

constexpr int kMaxSlotWidth = 6;
// Drawn in the statistics only: no scale group.
bool StatsOnlyType(int graphType) {
  return graphType == gtPercentChange || graphType == gtNone || graphType == gtVolatility;
}

// A display value outside 1, 2, 4 and 5 lies on neither graph, and AreaOfLine then gives the line
// no area.
bool OnLowGraph(int display) { return display == 2 || display == 5; }
bool OnTopGraph(int display) { return display == 1 || display == 4; }

// element must be 0 to 5: the mapped table holds six colours, so ccSamplePrice has no entry here.
int Colour(const Chart& chart, int element) { return chart.Graphics->Colour[element]; }

void FullViewPort() { platform::SetViewPort(0, 0, platform::GetMaxX(), platform::GetMaxY(), true); }

// Drawing clipped to the graph an area lies on, in screen coordinates.
class AreaPen {
 public:
  // The viewport makes its top left corner the origin, so the pen subtracts that corner and
  // callers keep using screen coordinates. It clips to the rows of the whole graph, not to the
  // area's own Top and Bottom: a line in the band may run outside the band.
  explicit AreaPen(const GraphArea& area, int colour) : left_(area.Left), top_(area.ClipTop) {
    platform::SetViewPort(area.Left, area.ClipTop, area.Right, area.ClipBottom, true);
    platform::SetColor(colour);
  }
  // Code that draws without a pen counts on the full viewport. Pens must therefore not overlap in
  // time: the end of one would undo the viewport of the other.
  ~AreaPen() { FullViewPort(); }
  AreaPen(const AreaPen&) = delete;
  AreaPen& operator=(const AreaPen&) = delete;

  void MoveTo(int x, int y) { platform::MoveTo(x - left_, y - top_); }
  void LineTo(int x, int y) { platform::LineTo(x - left_, y - top_); }
  void Line(int x1, int y1, int x2, int y2) {
    platform::Line(x1 - left_, y1 - top_, x2 - left_, y2 - top_);
  }

 private:
  int left_, top_;
};

// The polyline of a series with each value passed through value(): a
// negative result lifts the pen.
template <typename Value>
void DrawPolyline(const Chart& chart, const PlotSeries& series, const GraphArea& area, int colour,
                  Value value) {
  // A single slot gives no line, so a series needs at least two.
  if (series.First >= series.Last) return;
  AreaPen pen(area, colour);
  // The series' bounds may reach outside the slots; only 1 to kMaxSlots are read.
  const int first = std::max<int>(series.First, 1);
  const int last = std::min<int>(series.Last, kMaxSlots);
  bool down = false;
  for (int i = first; i <= last; ++i) {
    const long v = value(series.Values[i]);
    if (v < 0) {
      down = false;
      continue;
    }
    // The first value after a gap only places the pen, so a value with gaps on both sides leaves
    // nothing on the screen.
    const int x = SlotX(chart, area, i), y = ValueY(area, v);
    if (down) {
      pen.LineTo(x, y);
    } else {
      pen.MoveTo(x, y);
      down = true;
    }
  }
}

// ---- The hooks by which the line computations reach the chart ----------------

Chart& ChartOf(const CallbackContext& context) { return context.As<Chart>(); }

// Gives the line's area the fixed scale 0 to 1000 and draws reference lines at 300 and 700,
// labelled 30 and 70. ScaleGroup leaves groups 5 and 6 alone, so the scale set here stands.
// LineArea[s] must be set before the line is computed.
void FixWellesWilderArea(const CallbackContext& context, int s) {
  Chart& chart = ChartOf(context);
  const int k = chart.LineArea[s];
  if (k == kNoArea) return;
  GraphArea& area = chart.Area[k];
  area.Low = 0;
  area.High = 1000;
  SetValueScale(area.Low, area.High, area);
  DrawReferenceLine(chart, 300, area);
  DrawReferenceLine(chart, 700, area);
}

// Draws at once, in the middle of the compute loop, because the projection is handed over only for
// this call. A negative channelWidth means no channel; otherwise both the line itself and its
// projection get one.
void DrawLaggedProjection(const CallbackContext& context, int s, const PlotSeries& projection,
                          int channelWidth) {
  Chart& chart = ChartOf(context);
  const int k = chart.LineArea[s];
  const int colour = chart.Lines.LineColour[s];
  if (k == kNoArea || colour == 0) return;
  const GraphArea& area = chart.Area[k];
  DrawSeries(chart, projection, area, colour);
  if (channelWidth < 0) return;
  DrawChannel(chart, colour, chart.Lines.Of(s), channelWidth, area);
  DrawChannel(chart, colour, projection, channelWidth, area);
}

// Clearing both area and colour keeps the line out of ScaleGroup and out of the drawing loop. An
// area already made for it stays counted, but without lines it is neither fitted nor drawn in.
void DropLine(const CallbackContext& context, int s) {
  Chart& chart = ChartOf(context);
  chart.LineArea[s] = kNoArea;
  chart.Lines.LineColour[s] = 0;
}

void RedrawReadOut(const CallbackContext& context) { ChartOf(context).Graphics->ReadOutState = 0; }

// ---- Building ------------------------------------------------------------------

bool NeedsLowGraph(const Chart& chart) {
  // A line shown only in the statistics does not make room for a low graph, even when its display
  // asks for one.
  for (int s = 1; s <= chart.Lines.Count; ++s) {
    const PlotLine& line = chart.Lines.Line[s];
    if (!StatsOnlyType(line.GraphType) && OnLowGraph(line.LineDisplay)) return true;
  }
  return false;
}

// Areas 0 (the band for extra scales on the top graph) and 2 (the low
// graph, to the screen's last row) made from the top graph.
void MakeTemplateAreas(Chart& chart) {
  // The top graph must be framed first: the copies take over its left and right edges, slot width
  // and value range, and the band also its clip rows. With Top 12 and Bottom 462 the band runs
  // from 317 to 452, three tenths of the height and 10 pixels clear of the date axis.
  const GraphArea& top = chart.Area[kTopArea];
  GraphArea& band = chart.Area[kBandArea];
  band = top;
  band.Top = top.Bottom - ((top.Bottom - top.Top) / 10) * 3 - 10;
  band.Bottom = top.Bottom - 10;
  SetValueScale(band.Low, band.High, band);
  GraphArea& low = chart.Area[kLowArea];
  if (chart.LowGraph) {
    low = top;
    // Below the top graph's month names, so that its lines leave them legible.
    low.Top = top.Bottom + chart.Graphics->CharHeight + 3;
    low.Bottom = platform::GetMaxY();
    low.ClipTop = low.Top;
    low.ClipBottom = low.Bottom;
    SetValueScale(low.Low, low.High, low);
  } else {
    // Without a low graph, area 2 still gets valid contents, as it is always counted in AreaCount.
    low = band;
  }
  // Groups 1 and 2 are entered beforehand, so their lines share areas 1 and 2. Setting the count
  // to 3 also discards the groups of an earlier drawing.
  chart.AreaGroup[kTopArea] = 1;
  chart.AreaGroup[kLowArea] = 2;
  chart.AreaCount = 3;
}

// The area of a line's scale group, made when the group is new.
int AreaOfLine(Chart& chart, int s) {
  const PlotLine& line = chart.Lines.Line[s];
  int group = 0;
  if (OnTopGraph(line.LineDisplay)) group = GraphGroup(line.GraphType, false);
  if (OnLowGraph(line.LineDisplay)) group = GraphGroup(line.GraphType, true);
  if (group == 0) return kNoArea;
  // The search starts at area 1 because the band is only a template and has no group.
  for (int k = kTopArea; k < chart.AreaCount; ++k)
    if (chart.AreaGroup[k] == group) return k;
  // Each line adds at most one area, and kMaxAreas leaves room for one per plot line.
  const int k = chart.AreaCount++;
  // Odd groups belong to the top graph and start as the band, even groups start as the low graph.
  chart.Area[k] = chart.Area[group % 2 == 1 ? kBandArea : kLowArea];
  chart.AreaGroup[k] = group;
  return k;
}

// Reads FirstSlot as it stands, so the heading is right only after FitSlotWidth has had its say.
std::string HeadingDates(const PriceSeries& series) {
  return " " + DateText(series.SlotDay[series.FirstSlot]) + " to " +
         DateText(series.SlotDay[series.LastSlot]);
}

}  // namespace

void OpenChart(Chart& chart, Session& session, const std::string& shareName,
               const std::string& title, const ShareData& share, PriceSeries& series) {
  chart.ShareName = shareName;
  chart.Title = title;
  // The chart only points at the share, the series and the session's parts; they must outlive it.
  chart.Share = &share;
  chart.Series = &series;
  chart.Mood = &session.Mood;
  chart.Graphics = &session.ChartGraphics;
  chart.Printer = &session.Printer;
  chart.CursorDelayMs = session.CursorDelayMs;
  // Kept before any drawing, since DrawChartFrame may move FirstSlot.
  chart.GivenFirstSlot = series.FirstSlot;
  AllocateChartSeries(chart.Lines);
  BuildWorkingLines(*chart.Graphics, chart.Lines);
  chart.Lines.ShareName = shareName;
  chart.Lines.Hooks = {&chart, FixWellesWilderArea, DrawLaggedProjection, DropLine, RedrawReadOut};
}

void CloseChart(Chart& chart) {
  // A chart that was never opened has no series to put right.
  if (chart.Series != nullptr)
    chart.Series->FirstSlot = static_cast<std::uint16_t>(chart.GivenFirstSlot);
  FreeChartSeries(chart.Lines);
}

// The order matters: the template areas copy the finished frame, and groups are scaled only when
// all lines are computed, because one scale must fit every line of its group.
void DrawChart(Chart& chart) {
  ChartLines& lines = chart.Lines;
  chart.LowGraph = NeedsLowGraph(chart);
  DrawChartFrame(chart, chart.Area[kTopArea], chart.LowGraph ? kLayoutWithLowGraph : kLayoutFull);
  MakeTemplateAreas(chart);
  lines.SparseDashes = chart.Area[kTopArea].SlotWidth < 2.0;

  for (int s = 1; s <= lines.Count; ++s) {
    // The area comes before the computation, as the hooks look it up in LineArea.
    chart.LineArea[s] = AreaOfLine(chart, s);
    ComputePlotLine(lines, *chart.Series, s);
  }
  for (int k = 3; k < chart.AreaCount; ++k) ScaleGroup(chart, k);

  // Area by area, each line from the last to the first: line 1 ends on top.
  for (int k = kTopArea; k < chart.AreaCount; ++k)
    for (int s = lines.Count; s >= 1; --s)
      if (chart.LineArea[s] == k && lines.LineColour[s] != 0)
        DrawSeries(chart, lines.Of(s), chart.Area[k], lines.LineColour[s]);

  // The signal marks go on after the lines and so lie over them.
  ScanChartSignals(chart);
  DrawSignals(chart, chart.Area[kTopArea]);
}

void BuildChart(Chart& chart) {
  DrawChart(chart);
  OpenReadOut(chart, false);
}

void DrawChartFrame(Chart& chart, GraphArea& top, int layout) {
  const ChartGraphicsState& g = *chart.Graphics;
  const int width = platform::GetMaxX();
  const int height = (chart.FrameBottom > 0 ? chart.FrameBottom : platform::GetMaxY()) + 1;
  top = GraphArea{};
  // Room for five characters of value labels, rounded up to a multiple of 8, less 1: a cell 6 wide
  // gives 30, then 32, then Left 31.
  top.Left = chart.FrameLeft + ((5 * g.CharWidth + 7) / 8) * 8 - 1;
  top.Right = width;
  top.Top = g.CharHeight + 4;
  if (layout == kLayoutFull) {
    // A height that is a multiple of 10 puts the ten divisions on whole pixels: with 480 rows and
    // a cell 8 high, Top is 12 and Bottom 12 + 10 * 45 = 462.
    top.Bottom = top.Top + 10 * ((height - 2 * top.Top) / 10);
  } else {
    top.Bottom = g.CharHeight / 2 + top.Top + 10 * ((7 * height) / 100);
  }
  top.ClipTop = top.Top;
  top.ClipBottom = top.Bottom;

  PriceSeries& series = *chart.Series;
  int first = series.FirstSlot;
  // Fitting the width comes first because it may move FirstSlot; the value scale then covers only
  // the prices that are shown.
  FitSlotWidth(first, series.LastSlot, top);
  series.FirstSlot = static_cast<std::uint16_t>(first);
  AutoScale(series.FirstSlot, series.LastSlot, series.SlotAdjusted, top);
  SetValueScale(top.Low, top.High, top);

  platform::SetColor(Colour(chart, ccTitlesAxes));
  platform::SetTextJustify(platform::kLeftText, platform::kTopText);
  platform::OutTextXY(top.Left, 1, HeadingDates(series));
  platform::SetTextJustify(platform::kRightText, platform::kTopText);
  platform::OutTextXY(top.Right, 1, chart.ShareName + chart.Title + "  ");
  platform::SetTextJustify(platform::kLeftText, platform::kTopText);

  SelectAxisTextStyle();
  platform::Line(top.Left, top.Top - 1, top.Right, top.Top - 1);
  platform::Line(top.Left, top.Bottom, top.Right, top.Bottom);
  platform::Line(top.Left, top.Top, top.Left, top.Bottom);
  // Labels are in tens of the stored values: Low 960 and High 1560 give 96, 102, and so on up to
  // 156.
  DrawValueAxis(top.Left, top.Bottom, top.Top - top.Bottom, (top.Bottom - top.Top) / 10, 2,
                top.Low / 10, (top.High - top.Low) / 100);
  DrawDateAxis(chart, top);
  SelectNormalTextStyle();
}

void FitSlotWidth(int& firstSlot, int lastSlot, GraphArea& area) {
  const int pixels = area.Right - area.Left + 1;
  const int slots = lastSlot + 5 - firstSlot + 1;
  // For example, 601 pixels and slots 1 to 200 make 205 slots with the projected ones, and 601 /
  // 205 is cut to 2 pixels each.
  double width = slots > 0 ? std::trunc(static_cast<double>(pixels) / slots) : kMaxSlotWidth;
  width = std::min<double>(width, kMaxSlotWidth);
  if (width < 1.0) {
    // With Left 39, Right 639 and lastSlot 1000 the first slot becomes 406; slot 1005, the last
    // projected one, then falls on x 638, just inside the edge.
    firstSlot = lastSlot - (area.Right - area.Left) + 6;
    width = 1.0;
  }
  area.SlotWidth = width;
}

void SetValueScale(int low, int high, GraphArea& area) {
  // Both ends count, hence + 1 twice. With Top 12, Bottom 462 and 1000 to 2000 the scale is 451 /
  // 1001, and ValueY puts 2000 exactly on row 12.
  area.ValueScale = static_cast<double>(area.Bottom - area.Top + 1) / (high - low + 1);
}

// Example: 100 to 150 has a least span of 26, raised to 50, so the wanted step is 5. Step 5 gives
// base 95 and ends at 145, too low; step 6 gives base 96 and ends at 156, so the result is Lower
// 96, Step 6.
NiceScale NiceRange(int low, int high) {
  static constexpr int kMultipliers[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11, 12,
                                         13, 14, 15, 16, 18, 20, 25, 30, 35, 40,  45, 50,
                                         55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 120};
  constexpr int kCount = static_cast<int>(std::size(kMultipliers));
  const double a = low, b = high;
  // The least span shown: about 18 % of the level for low prices, less for
  // high ones, and never less than the values' own span.
  double c = std::trunc(b * (0.1823333 - 0.00002333 * b));
  if (c < b - a) c = b - a;
  const double wanted = c / 10.0;  // the step that spans c in 10 divisions
  long m = 1;
  while (10.0 * m < wanted) m *= 10;
  // One power of ten back, so that the table's finer multiples apply: a wanted step of 250 gives m
  // = 10 and the multiple 25.
  if (m > 1) m /= 10;
  // The first multiple of m in the table that reaches the wanted step, so
  // that the 10 divisions cover the least span.
  const double q = wanted / m - 0.01;
  int k = 0;
  while (k < kCount - 1 && kMultipliers[k] < q) ++k;
  // The loop below advances k before use, so it starts one entry earlier.
  --k;
  double step = 0, base = 0;
  do {
    ++k;
    // Past the end of the table the step doubles, so the search still ends.
    step = k < kCount ? kMultipliers[k] * static_cast<double>(m) : step * 2;
    // The base is a multiple of the step, usually at least 0.6 of a step below the lowest value.
    // Truncation towards zero keeps it at 0, not below, when low is 0.
    base = std::trunc((a - 0.6 * step) / step + 0.01) * step;
  } while (!(base + 10 * step >= b && b - a <= 10 * step));
  // A multiple of 10 is preferred when it lies higher: low 100 with step 30 has base 60 but lower
  // bound 80. The bound never drops below base, so ten steps still reach the highest value.
  double lower = std::trunc((a - 0.6 * step) / 10) * 10;
  if (lower < base) lower = base;
  return {static_cast<int>(std::lround(lower)), static_cast<int>(std::lround(step))};
}

// Sets the range but not ValueScale; SetValueScale has to follow. Zeros count as values even where
// the series treats them as gaps.
void AutoScale(int first, int last, const std::uint16_t* values, GraphArea& area) {
  first = std::max(first, 1);
  last = std::min(last, kMaxSlots);
  // An empty range counts as a single 0 and ends up with the scale 0 to 100.
  int lowest = first <= last ? values[first] : 0;
  int highest = lowest;
  for (int i = first + 1; i <= last; ++i) {
    const int v = values[i];
    if (v > highest)
      highest = v;
    else if (v < lowest)
      lowest = v;
  }
  area.DataLow = lowest;
  area.DataHigh = highest;
  // The low is rounded down and the high up, so the tens still enclose both values.
  const NiceScale scale = NiceRange(lowest / 10, (highest + 9) / 10);
  area.Low = 10 * scale.Lower;
  area.High = area.Low + 100 * scale.Step;
}

void ScaleGroup(Chart& chart, int k) {
  const int group = chart.AreaGroup[k];
  if (group == 5 || group == 6) return;  // Welles Wilder: fixed 0 .. 1000
  GraphArea& area = chart.Area[k];
  bool fitted = false;
  for (int s = 1; s <= chart.Lines.Count; ++s) {
    const PlotSeries& series = chart.Lines.Of(s);
    if (chart.LineArea[s] != k || SeriesEmpty(series)) continue;
    // Fitted on a copy, so that the extremes gathered from earlier lines are not overwritten.
    GraphArea fit = area;
    AutoScale(series.First, series.Last, series.Values, fit);
    if (!fitted) {
      area.Low = fit.Low;
      area.High = fit.High;
      area.DataLow = fit.DataLow;
      area.DataHigh = fit.DataHigh;
      fitted = true;
    } else {
      area.DataLow = std::min(area.DataLow, fit.DataLow);
      area.DataHigh = std::max(area.DataHigh, fit.DataHigh);
    }
  }
  // With no line to fit, the area keeps its template's scale.
  if (!fitted) return;
  int hi = ((area.DataHigh + 9) / 10) * 10;
  int lo = (area.DataLow / 10) * 10;
  // At least 7.5 % of lo + hi wide.
  const int pad = (lo + static_cast<int>(0.075 * (lo + hi)) - hi) / 2;
  if (pad > 0) {
    hi = ((pad + hi + 9) / 10) * 10;
    lo = ((lo - pad) / 10) * 10;
  }
  area.Low = lo;
  area.High = hi;
  SetValueScale(lo, hi, area);
}

void DrawValueAxis(int x, int y, int length, int tickSpacing, int tickLength, int firstLabel,
                   int labelStep) {
  // Keeps the division below from dividing by zero on a very low area.
  if (tickSpacing <= 0) return;
  const int direction = length < 0 ? -1 : 1;
  const int ticks = std::abs(length) / tickSpacing;
  // Half the text height centres each label on its tick.
  const int half = platform::TextHeight("0") / 2;
  platform::SetTextJustify(platform::kRightText, platform::kTopText);
  for (int j = 0; j <= ticks; ++j) {
    const int ty = y + direction * j * tickSpacing;
    platform::Line(x - tickLength, ty, x, ty);
    platform::OutTextXY(x - tickLength - 1, ty - half, std::to_string(firstLabel + j * labelStep));
  }
  platform::SetTextJustify(platform::kLeftText, platform::kTopText);
}

void DrawDateAxis(const Chart& chart, const GraphArea& area) {
  const PriceSeries& series = *chart.Series;
  const int charWidth = chart.Graphics->CharWidth;
  const int base = area.Bottom + chart.Graphics->CharHeight + 1;
  const int firstSlot = series.FirstSlot, lastSlot = series.LastSlot;
  const DayNo lastDay = series.SlotDay[lastSlot];
  platform::SetTextJustify(platform::kCenterText, platform::kTopText);

  int i = firstSlot;
  std::uint8_t day = 0, month = 0, year = 0;
  DayNoToDate(series.SlotDay[i], day, month, year);
  int x = SlotX(chart, area, i);
  // Each pass handles one month: it finds the tick where the next month starts and centres the
  // name between the two ticks.
  do {
    std::string name(kMonthAbbreviations + 3 * (month - 1), 3);
    if (++month > 12) {
      month = 1;
      ++year;
    }
    // month is already the next one here, so the longer tick marks the start of a year.
    const int tickEnd = month == 1 ? base + 5 : base;
    const int previousX = x;
    const DayNo nextMonth = DateToDayNo(1, month, year);
    // The first of a month may have no slot of its own; the tick goes to the first slot on or
    // after it.
    if (nextMonth < lastDay) {
      while (i < lastSlot && series.SlotDay[i] < nextMonth) ++i;
    } else {
      i = lastSlot;
      DayNoToDate(lastDay, day, month, year);
      // When the last day is itself the first of a month, it gets a normal tick. Otherwise i
      // passes lastSlot, which both suppresses the tick and ends the loop.
      if (day != 1) {
        // The last, partial month gets room for its name but no tick.
        i = lastSlot + 1;
        x += 7 * charWidth;
      }
    }
    if (i <= lastSlot) {
      x = SlotX(chart, area, i);
      platform::Line(x, area.Bottom, x, tickEnd);
    }
    // Under three characters of room, only the month's initial is shown.
    if (x - previousX < 3 * charWidth) name.resize(1);
    platform::OutTextXY(previousX + (x - previousX) / 2, area.Bottom + 2, name);
  } while (i < lastSlot);

  platform::SetColor(Colour(chart, ccAdjustments));
  for (int slot = firstSlot; slot <= lastSlot; ++slot) {
    // Marks 0 and 1 get no T.
    if (series.SlotMark[slot] <= 1) continue;
    const int sx = SlotX(chart, area, slot);
    platform::Line(sx, area.Bottom, sx, area.Bottom + 3);
    platform::Line(sx - 2, area.Bottom, sx + 2, area.Bottom);
  }
  platform::SetColor(Colour(chart, ccTitlesAxes));
  platform::SetTextJustify(platform::kLeftText, platform::kTopText);
}

void DrawReferenceLine(const Chart& chart, int value, const GraphArea& area) {
  platform::LineSettingsType line;
  // Line style and text justification are put back at the end, as this also runs from a hook; the
  // colour stays at that of the axes.
  platform::GetLineSettings(line);
  platform::TextSettingsType text;
  platform::GetTextSettings(text);
  platform::SetTextJustify(platform::kLeftText, platform::kCenterText);
  // The pattern sets two of 16 bits, one dot every eight pixels.
  platform::SetLineStyle(platform::kUserBitLn, 0x8080, platform::kNormWidth);
  const std::string label = " " + std::to_string(value / 10);
  const int labelX = area.Right - platform::TextWidth(label);
  const int y = ValueY(area, value);
  platform::SetColor(Colour(chart, ccTitlesAxes));
  platform::Line(area.Left + 1, y, labelX, y);
  platform::OutTextXY(labelX, y, label);
  platform::SetLineStyle(line.Style, line.Pattern, line.Thickness);
  platform::SetTextJustify(text.Horiz, text.Vert);
}

void DrawSeries(const Chart& chart, const PlotSeries& series, const GraphArea& area, int colour) {
  const bool gaps = series.Marker == 1;
  // The lambda returns long because -1, which lifts the pen, does not fit the series' unsigned
  // values.
  DrawPolyline(chart, series, area, colour,
               [gaps](std::uint16_t v) -> long { return v == 0 && gaps ? -1 : v; });
}

void DrawChannel(const Chart& chart, int colour, const PlotSeries& series, int width,
                 const GraphArea& area) {
  const bool gaps = series.Marker == 1;
  // With width 50, a value of 120 gives 170 and 70, while 30 gives 80 above and a gap below. A 0
  // that is not a gap stays at 0 in the upper line instead of being raised.
  DrawPolyline(chart, series, area, colour, [gaps, width](std::uint16_t v) -> long {
    if (v == 0) return gaps ? -1 : 0;
    return static_cast<long>(v) + width;
  });
  DrawPolyline(chart, series, area, colour, [gaps, width](std::uint16_t v) -> long {
    if (v < width || (v == 0 && gaps)) return -1;
    return static_cast<long>(v) - width;
  });
}

void DrawSignalMark(const Chart& chart, bool buy, int slot, const GraphArea& area) {
  AreaPen pen(area, Colour(chart, buy ? ccBuySignal : ccSellSignal));
  const int x = SlotX(chart, area, slot);
  // The y comes from the adjusted price, so area must be one scaled for prices, as the top graph
  // is.
  const int y = ValueY(area, chart.Series->SlotAdjusted[slot]);
  pen.Line(x, buy ? area.Top : area.Bottom, x, y);
}

int SlotX(const Chart& chart, const GraphArea& area, int slot) {
  const int width = static_cast<int>(std::lround(area.SlotWidth));
  // With Left 39, width 3 and FirstSlot 10, slot 10 falls on x 41 and slot 11 on 44. Moving
  // FirstSlot shifts every x.
  return area.Left + width * (slot - chart.FirstSlot() + 1) - 1;
}

int ValueY(const GraphArea& area, long value) {
  const double y = area.Bottom - std::trunc((value - area.Low) * area.ValueScale);
  // Values off the scale give rows outside the area, which the pen's viewport clips; the clamp
  // keeps them within 16 bits before the conversion to int.
  return static_cast<int>(std::clamp(y, -32768.0, 32767.0));
}

int ChartMark(const Chart& chart, int slot) {
  const PriceSeries& series = *chart.Series;
  if (slot < 1 || slot > kMaxSlots) return 0;
  const int mark = series.SlotMark[slot];
  if (mark == 0 && slot == chart.LastSlot()) return series.SlotMark[slot + 1];
  return mark;
}
