/*
 * Checks which sets of plot lines give buy and sell signals, how the signals are drawn on the top
 * graph and when they ring the bell. The tests share one path: start the machine, set the lines,
 * make a share, open the chart and draw it, after which the result stands in chart.Signals, whose
 * places count from 1. The bell tests then call DrawSignals again on the same chart with another
 * gCalendar.Today, since a signal's age is measured against that day.
 */
#include "chart/chart_signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_fixture.h"
#include "platform/headless/backend.h"

namespace {

using namespace chart_test;

class ChartSignalsTest : public ChartTest {
 protected:
  // Pixels of colour in column x of the top graph.
  int PixelsInColumn(const Chart& chart, int x, int colour) const {
    const GraphArea& top = chart.Area[kTopArea];
    int n = 0;
    // Bottom itself is not counted, so the test below reads the edge pixel of a sell separately.
    for (int y = top.Top; y < top.Bottom; ++y) n += platform::GetPixel(x, y) == colour;
    return n;
  }
};

TEST_F(ChartSignalsTest, OnlyCloseAndThreeAveragesOfRisingPeriodGiveSignals) {
  const PlotLine close = Line(gtClose, 1, 15);
  auto ma = [](int period) { return Line(gtMovingAverage, period, 13); };
  struct Case {
    const char* Name;
    std::vector<PlotLine> Lines;
    bool Signals;
  } cases[] = {
      {"close and 5, 20, 50", {close, ma(5), ma(20), ma(50)}, true},
      {"more lines after them", {close, ma(5), ma(20), ma(50), Line(gtMomentum, 5, 14, 2)}, true},
      {"periods not rising", {close, ma(5), ma(50), ma(20)}, false},
      {"two equal periods", {close, ma(5), ma(5), ma(50)}, false},
      {"an exponential average", {close, Line(gtExponentialMa, 5, 13), ma(20), ma(50)}, false},
      {"no close first", {ma(2), ma(5), ma(20), ma(50)}, false},
      {"three lines", {close, ma(5), ma(20)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(platform::Adapter::Vga);
    SetLines(c.Lines);
    MakeShare(400);
    Chart& chart = Open();
    DrawChart(chart);
    EXPECT_EQ(chart.SignalsScanned, c.Signals);
    if (!c.Signals) {
      EXPECT_EQ(chart.Signals.SignalCount, 0);
      continue;
    }
    // Stops the test here if there are fewer than two signals, because the loop below reads places
    // 1 (the buy) and 2 (the sell).
    ASSERT_GE(chart.Signals.SignalCount, 2);
    // A buy hangs from the top edge, a sell stands on the bottom edge.
    for (int k = 1; k <= 2; ++k) {
      const int x = SlotX(chart, chart.Area[kTopArea], chart.Signals.Signal[k].Slot);
      const int colour = chart.Graphics->Colour[k == 1 ? ccBuySignal : ccSellSignal];
      EXPECT_GT(PixelsInColumn(chart, x, colour), 20) << k;
      const int edge = k == 1 ? chart.Area[kTopArea].Top : chart.Area[kTopArea].Bottom;
      EXPECT_EQ(platform::GetPixel(x, edge), colour) << k;
    }
  }
}

TEST_F(ChartSignalsTest, TheMoodFilterStopsBuys) {
  Start(platform::Adapter::Vga);
  SetLines(SignalLines());
  MakeShare(400);
  // A market in a falling mood all the time.
  mood_.MoodBaseDay = series_->SlotDay[1];
  // The base day comes from the series, so MakeShare has to run first, and the mood has to be
  // complete before DrawChart scans.
  mood_.MoodFirst = 1;
  mood_.MoodLast = kHistorySlots;
  Chart& chart = Open();
  DrawChart(chart);
  EXPECT_TRUE(chart.SignalsScanned);
  // The same lines and share give at least two signals in the next test, so the 0 is due to the
  // mood and not to the prices.
  EXPECT_EQ(chart.Signals.SignalCount, 0);
}

TEST_F(ChartSignalsTest, RecentSignalsBeepTwiceEach) {
  Start(platform::Adapter::Vga);
  SetLines(SignalLines());
  MakeShare(400);
  const int bells = platform::HeadlessBellCount();
  {
    Chart& chart = Open();
    DrawChart(chart);
  }
  ASSERT_GE(chart_->Signals.SignalCount, 2);
  EXPECT_EQ(platform::HeadlessBellCount(), bells);  // long ago
  const DayNo sell = chart_->Signals.Signal[2].Day;
  struct Case {
    int DaysAfterSell;
    int Bells;
  } cases[] = {{0, 2}, {2, 2}, {3, 0}};
  // The bell count is a running total, hence the difference for each case. A sell 0 or 2 days old
  // rings twice and one 3 days old not at all; a total of 2 leaves no room for a beep from the buy
  // before it.
  for (const Case& c : cases) {
    gCalendar.Today = static_cast<DayNo>(sell + c.DaysAfterSell);
    const int before = platform::HeadlessBellCount();
    DrawSignals(*chart_, chart_->Area[kTopArea]);
    EXPECT_EQ(platform::HeadlessBellCount() - before, c.Bells) << c.DaysAfterSell;
  }
}

TEST_F(ChartSignalsTest, ThePlaceHolderBeforeAStartingSellIsNoSignal) {
  Start(platform::Adapter::Vga);
  SetLines(SignalLines());
  MakeShare(400);
  Chart& chart = Open();
  DrawChart(chart);
  // A scan that began in the sold state: an empty place, then the sell.
  ScanSignals(mood_, *share_, *series_, chart.Lines.Of(1), chart.Lines.Of(2), chart.Lines.Of(3),
              chart.Lines.Of(4), scSell, chart.Signals);
  ASSERT_EQ(chart.Signals.Signal[1].Slot, 0);
  // Every day is recent now: each real signal beeps twice, the empty place not.
  gCalendar.Today = 1;
  const int bells = platform::HeadlessBellCount();
  DrawSignals(chart, chart.Area[kTopArea]);
  // The empty place is included in SignalCount, hence the 1 taken off: a count of 3 means 4 bells.
  EXPECT_EQ(platform::HeadlessBellCount() - bells, 2 * (chart.Signals.SignalCount - 1));
}

}  // namespace
