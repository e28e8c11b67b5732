/*
 * Keeps a line and a box on a finished chart by saving the pixels under each and putting them
 * back. PlaceStatsBox comes first, since it resets the cursor's record; StartCursor then draws the
 * line and the first read-out. In the key loop ReadCursorKeys gathers movement, MoveCursor shifts
 * the line, and ShowReadOut writes the date, pauses, then writes the values. What is on the screen
 * is remembered in chart.Cursor, chart.Box and the graphics state's two images and ReadOutState,
 * so each drawing step must leave these matching the pixels.
 */
#include "chart/chart_cursor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_export.h"
#include "chart/chart_graphics.h"
#include "chart/chart_render.h"
#include "chart/key_help_picture.h"
#include "indicators/graph_types.h"
#include "platform/dos/clock.h"
#include "platform/graph/graph.h"
#include "platform/keyboard.h"
#include "print/screen_dump.h"
#include "ui/key_reader.h"
#include "values/calendar.h"

namespace {

constexpr int kBoxCells = 18;      // the box's width in character cells
constexpr int kFlipDistance = 40;  // the box moves away when the cursor comes this close
constexpr int kLineStep = 5;       // pixels the line moves for Up and Down
// Caps the step carried from one read to the next. ReadCursorKeys doubles only steps up to 4, so
// its own doubling ends at 8 too.
constexpr int kMaxStep = 8;
constexpr int kDateCell = 5;       // the date starts at this cell of the box
constexpr int kLabelCells = 10;    // the label's characters before the colon
constexpr int kDelaySliceMs = 10;  // the cursor's pause is watched for keys this often
constexpr std::uint8_t kPercentKey = '%';

// How much of the box is on the screen: nothing usable, labels and date, or the values as well.
// EnterChartGraphics resets the state by writing 0, so rsAfresh must stay 0.
enum ReadOutState : std::uint8_t { rsAfresh = 0, rsDate = 1, rsValues = 2 };

// Both corners belong to the rectangle, as the graph library's calls take them; a width is Right -
// Left + 1.
struct Rect {
  int Left, Top, Right, Bottom;
};

int CharWidth(const Chart& chart) { return chart.Graphics->CharWidth; }
int CharHeight(const Chart& chart) { return chart.Graphics->CharHeight; }
int Colour(const Chart& chart, int element) { return chart.Graphics->Colour[element]; }
std::uint8_t& State(const Chart& chart) { return chart.Graphics->ReadOutState; }

Rect BoxRect(const StatsBox& box) { return {box.Left, box.Top, box.Right, box.Bottom}; }

Rect LineRect(const ChartCursor& cursor) {
  return {cursor.X, cursor.LineTop, cursor.X, cursor.LineTop + cursor.LineLength - 1};
}

// Edges are inclusive, so rectangles that share a single row or column of pixels overlap.
bool Overlap(const Rect& a, const Rect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// ---- The cursor line ----------------------------------------------------------

void DrawCursorLine(Chart& chart) {
  ChartCursor& cursor = chart.Cursor;
  const Rect r = LineRect(cursor);
  // The background is taken before the line is drawn; the other way round, RemoveCursorLine would
  // put the line itself back. For the same reason the line must not be on the screen already.
  platform::GetImage(r.Left, r.Top, r.Right, r.Bottom, chart.Graphics->CursorLineImage);
  platform::SetColor(Colour(chart, ccCursorLine));
  platform::Line(r.Left, r.Top, r.Right, r.Bottom);
  cursor.Drawn = true;
}

// Puts the background back at the cursor's present X and LineTop, so it must run before either
// changes. Without a drawn line it does nothing.
void RemoveCursorLine(Chart& chart) {
  ChartCursor& cursor = chart.Cursor;
  if (!cursor.Drawn) return;
  platform::PutImage(cursor.X, cursor.LineTop, chart.Graphics->CursorLineImage, platform::kCopyPut);
  cursor.Drawn = false;
}

// Takes the cursor line off the screen while something under it is drawn
// or put back, so that its saved background stays true, and draws it again
// afterwards.
class CursorLift {
 public:
  // The line is taken off only if it is drawn and crosses the area. A lift inside another finds it
  // already gone and leaves the redrawing to the outer one.
  CursorLift(Chart& chart, const Rect& area)
      : chart_(chart), lifted_(chart.Cursor.Drawn && Overlap(LineRect(chart.Cursor), area)) {
    if (lifted_) RemoveCursorLine(chart_);
  }
  ~CursorLift() {
    if (lifted_) DrawCursorLine(chart_);
  }
  // A copy would draw the line a second time, and that second drawing would save the line as its
  // own background.
  CursorLift(const CursorLift&) = delete;
  CursorLift& operator=(const CursorLift&) = delete;

 private:
  Chart& chart_;
  bool lifted_;
};

// ---- The box -------------------------------------------------------------------

// Saves the screen under the box and notes whether it is empty.
void SaveUnderBox(Chart& chart) {
  StatsBox& box = chart.Box;
  std::vector<std::uint8_t>& image = chart.Graphics->StatsBoxImage;
  platform::GetImage(box.Left, box.Top, box.Right, box.Bottom, image);
  // The first four bytes are left out because a BGI image starts with its width and height, which
  // are not pixels. The min keeps the start inside a shorter image, and an empty one counts as
  // blank.
  box.Blank = std::all_of(image.begin() + std::min<std::size_t>(4, image.size()), image.end(),
                          [](std::uint8_t b) { return b == 0; });
  box.Saved = true;
}

// Uses the box's present place, so it must come before PlaceBox. Clearing Saved keeps a second
// call from pasting an old image.
void RestoreUnderBox(Chart& chart) {
  StatsBox& box = chart.Box;
  if (!box.Saved) return;
  platform::PutImage(box.Left, box.Top, chart.Graphics->StatsBoxImage, platform::kCopyPut);
  box.Saved = false;
}

void PlaceBox(StatsBox& box, int left) {
  box.Left = left;
  box.Right = left + box.Width - 1;
}

// Drawing inside the box, clipped to it, in screen coordinates.
class BoxPen {
 public:
  explicit BoxPen(const StatsBox& box) : box_(box) {
    // From here the library counts coordinates from the box's corner, which is why Clear and Text
    // subtract Left and Top.
    platform::SetViewPort(box.Left, box.Top, box.Right, box.Bottom, true);
    SelectNormalTextStyle();
  }
  // The full-screen viewport must be back before the cursor line or a saved image is drawn, as
  // those use screen coordinates. The pens are therefore local to the functions that write in the
  // box and end before a CursorLift redraws the line.
  ~BoxPen() {
    platform::SetViewPort(0, 0, platform::GetMaxX(), platform::GetMaxY(), true);
    platform::SetTextJustify(platform::kLeftText, platform::kTopText);
  }
  BoxPen(const BoxPen&) = delete;
  BoxPen& operator=(const BoxPen&) = delete;

  void Clear(int left, int top, int right, int bottom) {
    platform::SetFillStyle(platform::kSolidFill, 0);
    platform::Bar(left - box_.Left, top - box_.Top, right - box_.Left, bottom - box_.Top);
  }
  void Text(int x, int y, int colour, const std::string& text, int horiz = platform::kLeftText) {
    platform::SetColor(colour);
    platform::SetTextJustify(horiz, platform::kTopText);
    platform::OutTextXY(x - box_.Left, y - box_.Top, text);
  }

 private:
  // Held by reference, so the box must not be moved while a pen is open on it.
  const StatsBox& box_;
};

// y of read-out row r: 0 the date, 1 .. Rows the lines, Rows + 1 the event.
int RowY(const Chart& chart, int r) {
  return chart.Box.Top + CharHeight(chart) / 2 + r * CharHeight(chart);
}
int ColonX(const Chart& chart) { return chart.Box.Left + 1 + kLabelCells * CharWidth(chart); }

// LineColour is already mapped, and MapColour turns the background colour into 0, so a line that
// would be invisible gets no row.
bool InStatistics(const Chart& chart, int s) {
  const int display = chart.Lines.Line[s].LineDisplay;
  return display >= 1 && display <= 3 && chart.Lines.LineColour[s] != 0;
}

// Clears the whole box, with its date, values and event, so the caller must also forget ShownDate
// and ShownMark.
void DrawLabels(Chart& chart, BoxPen& pen) {
  const StatsBox& box = chart.Box;
  pen.Clear(box.Left, box.Top, box.Right, box.Bottom);
  for (int r = 1; r <= chart.Cursor.Rows; ++r) {
    const int s = chart.Cursor.RowLine[r];
    const int colour = chart.Lines.LineColour[s];
    pen.Text(box.Left + 1, RowY(chart, r), colour, chart.Lines.Label[s].substr(0, kLabelCells));
    pen.Text(ColonX(chart), RowY(chart, r), colour, ":");
  }
}

// Rewrites the date up to its last character that differs from the one
// shown (at least 4 characters), a character a cell.
void DrawDate(Chart& chart, BoxPen& pen, const std::string& date) {
  const std::string& shown = chart.Cursor.ShownDate;
  // If the text changes from 21/08/98 to 21/09/98, the fifth character differs and five are
  // rewritten; from 21/08/98 to 24/08/98 only the second differs, but the minimum of four applies.
  int count = 4;
  for (int i = 0; i < static_cast<int>(date.size()); ++i)
    if (i >= static_cast<int>(shown.size()) || shown[i] != date[i]) count = std::max(count, i + 1);
  // Keeps the loop below inside a date shorter than four characters.
  count = std::min<int>(count, static_cast<int>(date.size()));
  const int x = chart.Box.Left + kDateCell * CharWidth(chart);
  const int y = RowY(chart, 0) - 1;
  pen.Clear(x, y, x + count * CharWidth(chart) - 1, y + CharHeight(chart) - 1);
  for (int i = 0; i < count; ++i)
    pen.Text(x + i * CharWidth(chart), y, Colour(chart, ccTitlesAxes), std::string(1, date[i]));
  chart.Cursor.ShownDate = date;
}

// The value a line shows at a slot: the raw price for a Close line.
int LineValue(const Chart& chart, int s, int slot) {
  if (chart.Lines.Line[s].GraphType == gtClose) return chart.Series->SlotPrice[slot];
  return chart.Lines.Of(s).Values[slot];
}

// 2020 reads 202.0: the last digit after the point.
std::string ValueText(int value) {
  return std::to_string(value / 10) + "." + std::to_string(value % 10);
}

// Writes without clearing, so it relies on DrawDatePart having emptied the value column first. A
// value of 0 leaves its row blank.
void DrawValues(Chart& chart, int slot) {
  BoxPen pen(chart.Box);
  const StatsBox& box = chart.Box;
  for (int r = 1; r <= chart.Cursor.Rows; ++r) {
    const int s = chart.Cursor.RowLine[r];
    const int value = LineValue(chart, s, slot);
    if (value != 0)
      pen.Text(box.Right, RowY(chart, r), chart.Lines.LineColour[s], ValueText(value),
               platform::kRightText);
  }
  // An event text already shown is not written again. The mark is recorded even when it is 0, so
  // that the next DrawDatePart knows whether there is a text to clear.
  const int mark = ChartMark(chart, slot);
  if (mark > 0 && mark != chart.Cursor.ShownMark && mark <= chart.Series->MarkCount)
    pen.Text(box.Left + 1, RowY(chart, chart.Cursor.Rows + 1), Colour(chart, ccAdjustments),
             chart.Series->MarkText[mark].Str());
  chart.Cursor.ShownMark = mark;
  State(chart) = rsValues;
}

// Labels and date; in a box already drawn only what changes is cleared.
void DrawDatePart(Chart& chart, int slot) {
  BoxPen pen(chart.Box);
  const StatsBox& box = chart.Box;
  ChartCursor& cursor = chart.Cursor;
  const int mark = ChartMark(chart, slot);
  if (State(chart) == rsAfresh) {
    DrawLabels(chart, pen);
    // DrawLabels has wiped the box; an empty ShownDate makes DrawDate write every character.
    cursor.ShownDate.clear();
    cursor.ShownMark = 0;
  } else {
    const int eventY = RowY(chart, cursor.Rows + 1);
    // The event text stays when the new day has the same mark, and is cleared only when the mark
    // changes.
    if (cursor.ShownMark != 0 && mark != cursor.ShownMark) {
      pen.Clear(box.Left, eventY, box.Right, eventY + CharHeight(chart) - 1);
      cursor.ShownMark = 0;
    }
    // After a read-out that was cut short there are no values to clear. With no rows, row 1 is the
    // event row, and the rectangle would end above its own top.
    if (State(chart) == rsValues && cursor.Rows > 0)
      pen.Clear(ColonX(chart) + CharWidth(chart), RowY(chart, 1), box.Right, eventY - 1);
  }
  DrawDate(chart, pen, DateText(chart.Series->SlotDay[slot]));
  State(chart) = rsDate;
}

bool NearBox(const StatsBox& box, int x) {
  return x >= box.Left - kFlipDistance && x <= box.Right + kFlipDistance;
}

// The box's other place when it lies over drawing and x comes near it;
// otherwise its place now.
int NextBoxLeft(const StatsBox& box, int x) {
  if (box.Blank || !NearBox(box, x)) return box.Left;
  // Mirrors the box, and the same sum brings it back. With GetMaxX 639, a graph starting at 50 and
  // a box 144 wide, FlipBase is 690: from 496..639 the new left is 690 - 639 = 51, and from
  // 51..194 it is 690 - 194 = 496.
  return box.FlipBase - box.Right;
}

// Moves the box to its place at left: its old background back, the new saved.
bool MoveBox(Chart& chart, int left) {
  StatsBox& box = chart.Box;
  if (left == box.Left) return false;
  // The order matters: the old background goes back while Left is still the old place, and the new
  // one is saved before anything is drawn there. The cursor line must be off both places, which
  // ShowReadOut sees to.
  RestoreUnderBox(chart);
  PlaceBox(box, left);
  SaveUnderBox(chart);
  State(chart) = rsAfresh;
  return true;
}

// The day plotted at a click's pixel column, each day's column as wide as its
// slot; 0 for a click on the text screen, outside the plotted days or above
// and below the graphs.
int DayAtClick(const Chart& chart, const platform::MouseClick& click) {
  const GraphArea& top = chart.Area[kTopArea];
  const int bottom = chart.LowGraph ? chart.Area[kLowArea].Bottom : top.Bottom;
  if (click.X < top.Left || click.Y < top.Top || click.Y > bottom) return 0;
  // Slots narrower than half a pixel round to 0, so the width is held at 1 to avoid dividing by
  // zero. With first slot 101, left edge 50 and width 3, a click at 57 gives 101 + 7 / 3 = 103.
  const int width = std::max(static_cast<int>(std::lround(top.SlotWidth)), 1);
  const int day = chart.FirstSlot() + (click.X - top.Left) / width;
  return day <= chart.LastSlot() ? day : 0;
}

void DiscardTypedKeys() {
  while (platform::KeyPressed()) WaitForKey();
}

// The cursor's pause; true as soon as a key is waiting.
bool KeyDuringPause(int ms) {
  // A pause of 25 ms is waited as 10, 10 and 5. The key is only noticed, not taken, so the next
  // ReadCursorKeys gets it.
  for (int waited = 0; waited < ms; waited += kDelaySliceMs) {
    if (platform::KeyPressed()) return true;
    platform::Delay(static_cast<unsigned>(std::min(kDelaySliceMs, ms - waited)));
  }
  return platform::KeyPressed();
}

// ---- The notice over the heading (F9, F10) ---------------------------------------------

Rect HeadingRect(const Chart& chart) {
  // Stops short of the graph: the pixel row just above its top is left alone.
  return {0, 0, platform::GetMaxX(), chart.Area[kTopArea].Top - 2};
}

// The notice's text, its file cut at the start so that it fits between x
// and the screen's edge.
std::string FittedNotice(const PictureNotice& notice, int x) {
  const int room = platform::GetMaxX() - x;
  std::string file = notice.File;
  // Captures file by reference, so each call in the loop below measures the name as cut so far. At
  // least one character of it is kept.
  auto text = [&](const std::string& cut) { return notice.Lead + cut + file + notice.Tail; };
  if (platform::TextWidth(text("")) <= room) return text("");
  while (file.size() > 1 && platform::TextWidth(text("...")) > room) file.erase(0, 1);
  return text("...");
}

void ShowNotice(Chart& chart, std::vector<std::uint8_t>& saved, const PictureNotice& notice) {
  const Rect r = HeadingRect(chart);
  // Lifted before the heading is saved, so that the saved image holds no piece of the line; when
  // the function ends the line is drawn again over the notice. No notice may be showing on entry,
  // or it would be saved as the heading.
  CursorLift lift(chart, r);
  platform::GetImage(r.Left, r.Top, r.Right, r.Bottom, saved);
  platform::SetFillStyle(platform::kSolidFill, 0);
  platform::Bar(r.Left, r.Top, r.Right, r.Bottom);
  SelectNormalTextStyle();
  const int x = chart.Area[kTopArea].Left;
  platform::SetColor(Colour(chart, ccTitlesAxes));
  platform::SetTextJustify(platform::kLeftText, platform::kTopText);
  platform::OutTextXY(x, 1, FittedNotice(notice, x));
  chart.Cursor.NoticeShown = true;
}

void HideNotice(Chart& chart, const std::vector<std::uint8_t>& saved) {
  if (!chart.Cursor.NoticeShown) return;
  CursorLift lift(chart, HeadingRect(chart));
  platform::PutImage(0, 0, saved, platform::kCopyPut);
  chart.Cursor.NoticeShown = false;
}

// The picture is taken before the notice is drawn, so it shows the heading. The result needs no
// test here, as the notice is filled in on failure too.
void SaveChartPicture(Chart& chart, std::vector<std::uint8_t>& saved) {
  PictureNotice notice;
  ExportChartPicture(chart.ShareName, chart.Series->SlotDay[chart.Cursor.Slot], notice);
  ShowNotice(chart, saved, notice);
}

// What F10 came to, in the words of the heading's notice.
PictureNotice PrintNotice(const PrinterInUse& printer, const DumpOutcome& outcome) {
  const PrinterDestination to = PrinterOutputDestination(printer);
  const std::string lead = to.Command ? "the command " : "";
  switch (outcome.Status) {
    case dsNoPrinter:
      return {"No printer chosen: choose one in Customise, Printer Options", "", ""};
    case dsTooTall:
      return {"Cannot print: the screen is too tall for the printer", "", ""};
    case dsFault:
      return {"Cannot print to " + lead, to.Text, ": " + PrinterFaultText(outcome.Fault)};
    case dsStopped:
      return {"Printing stopped; the start went to " + lead, to.Text, ""};
    case dsPrinted:
      break;
  }
  return {to.Command ? "Printed through the command " : "Printed to ", to.Text, ""};
}

// The screen is dumped first so that the heading is printed and not the notice.
void PrintChart(Chart& chart, std::vector<std::uint8_t>& saved) {
  const DumpOutcome outcome = DumpGraphicsScreen(*chart.Printer, chart.Graphics->Driver);
  ShowNotice(chart, saved, PrintNotice(*chart.Printer, outcome));
}

}  // namespace

void OpenReadOut(Chart& chart, bool readOutOnly) {
  PlaceStatsBox(chart);
  if (readOutOnly) {
    const int slot = chart.LastSlot();
    // No cursor line is drawn in this case; x only decides whether the box has to give way.
    ShowReadOut(chart, SlotX(chart, chart.Area[kTopArea], slot), slot);
    return;
  }
  RunChartCursor(chart, chart.LastSlot());
}

// Run this once the chart is drawn and before the cursor line is, since both the saved background
// and the choice of side are taken from the screen as it stands.
void PlaceStatsBox(Chart& chart) {
  const GraphArea& top = chart.Area[kTopArea];
  ChartCursor& cursor = chart.Cursor;
  cursor = ChartCursor{};
  for (int s = 1; s <= chart.Lines.Count; ++s)
    if (InStatistics(chart, s)) cursor.RowLine[++cursor.Rows] = s;

  StatsBox& box = chart.Box;
  box = StatsBox{};
  box.Width = kBoxCells * CharWidth(chart);
  // Rows 0 to Rows + 1 hold text, and the third extra cell is the margin, half above and half
  // below. Two lines with cells 10 high give 5 * 10 + 1 = 51 pixels.
  box.Height = (cursor.Rows + 3) * CharHeight(chart) + 1;
  box.Top = top.Top;
  box.Bottom = box.Top + box.Height - 1;
  const int width = platform::GetMaxX();
  box.FlipBase = top.Left + width + 1;
  PlaceBox(box, width - box.Width + 1);
  SaveUnderBox(chart);
  // Nothing has been drawn at the right yet, so its saved image can simply be overwritten. If the
  // left is not blank either, Blank stays false and the box keeps moving out of the cursor's way;
  // a blank place is never left.
  if (!box.Blank) {
    PlaceBox(box, box.FlipBase - box.Right);
    SaveUnderBox(chart);
  }
  State(chart) = rsAfresh;
}

bool StartCursor(Chart& chart, int slot) {
  const GraphArea& top = chart.Area[kTopArea];
  ChartCursor& cursor = chart.Cursor;
  // A GetMaxY of 479 gives a line of 160 pixels, and with the graph's bottom at 300 it covers 140
  // to 299.
  cursor.LineLength = (platform::GetMaxY() + 1) / 3;
  cursor.Slot = slot;
  cursor.X = SlotX(chart, top, slot);
  cursor.LineTop = top.Bottom - cursor.LineLength;
  DrawCursorLine(chart);
  return ShowReadOut(chart, cursor.X, slot);
}

void RunChartCursor(Chart& chart, int slot) {
  ChartCursor& cursor = chart.Cursor;
  const int maxY = platform::GetMaxY();
  std::vector<std::uint8_t> noticeImage;

  // The step of the next read: 1 after a whole read-out, doubled after one a
  // key cut short, so that a held key moves the cursor ever faster.
  int step = StartCursor(chart, slot) ? 2 : 1;
  for (;;) {
    const CursorKeys keys = ReadCursorKeys(chart, cursor.Slot, step, 1);
    // Comes before any key is acted on, so that the next picture or print has the heading and the
    // next ShowNotice saves it clean of the old notice.
    HideNotice(chart, noticeImage);
    if (keys.KeyClass == kcEsc) break;
    const int newSlot = std::clamp(keys.Slot, chart.FirstSlot(), chart.LastSlot());
    // The upper limit keeps the line's last pixel on the screen: with maxY 479 and length 160 the
    // top can reach 320, and 320 + 159 is 479.
    const int newTop =
        std::clamp(cursor.LineTop + keys.HeightChange, 0, maxY - cursor.LineLength + 1);
    // Done for F9, F10 and % as well: arrows typed before them came in the same read, and a
    // read-out that the key cut short is taken up again before the screen is copied.
    bool cutShort = MoveCursor(chart, newSlot, newTop);
    if (keys.KeyClass == kcChar && keys.Key == kPercentKey) {
      ComputePercentChange(chart.Lines, *chart.Series, cursor.Slot);
      if (State(chart) == rsAfresh) cutShort = ShowReadOut(chart, cursor.X, cursor.Slot);
    } else if (keys.KeyClass == kcF9) {
      SaveChartPicture(chart, noticeImage);
    } else if (keys.KeyClass == kcF10) {
      PrintChart(chart, noticeImage);
    } else if (keys.KeyClass == kcF1) {
      ShowKeyHelpOverPicture(KeyHelpPageOf(KeyHelpScreen::Chart), Colour(chart, ccTitlesAxes), 0);
    }
    // Interrupted read-outs give steps of 2, 4, 8 and then 8 again; one finished read-out returns
    // to 1. Doubling inside ReadCursorKeys works on its own copy and does not carry over.
    step = cutShort ? std::min(2 * step, kMaxStep) : 1;
  }
  // The line goes first, because where it crosses the box its saved background is a piece of the
  // box; removed last, it would paste that piece onto the chart.
  RemoveCursorLine(chart);
  RestoreUnderBox(chart);
}

bool ShowReadOut(Chart& chart, int x, int slot) {
  StatsBox& box = chart.Box;
  const int left = NextBoxLeft(box, x);
  bool moved = false;
  {
    // The cursor line is off the screen wherever the box goes or was.
    const Rect area = {std::min(box.Left, left), box.Top, std::max(box.Right, left + box.Width - 1),
                       box.Bottom};
    CursorLift lift(chart, area);
    moved = MoveBox(chart, left);
    DrawDatePart(chart, slot);
  }
  // Keys that piled up during the move are dropped, so that they do not cut this read-out short.
  if (moved) DiscardTypedKeys();
  // The line is back on the screen during the pause. Returning here leaves the state at rsDate,
  // which tells MoveCursor that the values are still owed.
  if (KeyDuringPause(chart.CursorDelayMs)) return true;
  CursorLift lift(chart, BoxRect(box));
  DrawValues(chart, slot);
  return false;
}

bool MoveCursor(Chart& chart, int slot, int lineTop) {
  ChartCursor& cursor = chart.Cursor;
  const int x = SlotX(chart, chart.Area[kTopArea], slot);
  const bool moved = x != cursor.X;
  // Standing still is not enough to skip the work: a read-out without its values must still be
  // finished.
  if (!moved && State(chart) == rsValues && lineTop == cursor.LineTop) return false;
  RemoveCursorLine(chart);
  cursor.Slot = slot;
  cursor.X = x;
  cursor.LineTop = lineTop;
  DrawCursorLine(chart);
  // A move straight up or down over a complete read-out redraws the line only.
  if (moved || State(chart) != rsValues) return ShowReadOut(chart, x, slot);
  return false;
}

// Adds up all waiting keys into one move, so the screen is updated once for them. Three Right keys
// typed ahead from step 1 move 1 + 2 + 4 = 7 slots. The slot may pass either end of the chart, and
// RunChartCursor clamps it.
CursorKeys ReadCursorKeys(const Chart& chart, int slot, int step, int verticalStep) {
  CursorKeys keys;
  keys.Slot = slot;
  const int vertical = kLineStep * verticalStep;
  for (;;) {
    bool extended = false;
    ReadKeyClass(keys.Key, extended, keys.KeyClass);
    bool acts = false;
    switch (keys.KeyClass) {
      case kcRight:
        keys.Slot += step;
        break;
      case kcLeft:
        keys.Slot -= step;
        break;
      case kcUp:
        keys.HeightChange -= vertical;
        break;
      case kcDown:
        keys.HeightChange += vertical;
        break;
      case kcHome:
        keys.Slot -= step;
        keys.HeightChange -= vertical;
        break;
      case kcEnd:
        keys.Slot -= step;
        keys.HeightChange += vertical;
        break;
      case kcPgUp:
        keys.Slot += step;
        keys.HeightChange -= vertical;
        break;
      case kcPgDn:
        keys.Slot += step;
        keys.HeightChange += vertical;
        break;
      case kcCtrlRight:
        keys.Slot += 25;
        break;
      case kcCtrlLeft:
        keys.Slot -= 25;
        break;
      case kcCtrlHome:
        // Sets the slot outright, which drops earlier movement in this read; arrows waiting after
        // it count from here.
        keys.Slot = chart.FirstSlot();
        break;
      case kcCtrlEnd:
        keys.Slot = chart.LastSlot();
        break;
      case kcClick:
        if (const int day = DayAtClick(chart, *gKeyReader.LastClick); day != 0) keys.Slot = day;
        break;
      case kcEsc:
      case kcF1:
      case kcF9:
      case kcF10:
        acts = true;
        break;
      case kcChar:
        acts = keys.Key == kPercentKey;
        break;
      default:
        break;
    }
    // An acting key ends the read at once and leaves later keys waiting for the next one. Other
    // keys end it only when nothing more is typed, even if they moved nothing.
    if (acts || !platform::KeyPressed()) return keys;
    if (step <= 4) step *= 2;
  }
}
