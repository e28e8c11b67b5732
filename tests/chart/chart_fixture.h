// Test support for the chart: a made-up share with trends, corrections,
// closed days and events, drawn on a headless machine of a chosen adapter
// with the plot lines a test gives; the chart value is kept for the test to
// look at after the cursor has run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_graphics.h"
#include "chart/chart_layout.h"
#include "chart/chart_render.h"
#include "chart/session.h"
#include "core/profile.h"
#include "e2e/golden_snapshots.h"
#include "indicators/graph_types.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"
#include "store/event_fixture.h"
#include "store/events.h"
#include "store/share_file.h"
#include "store/store_test_support.h"
#include "values/calendar.h"

namespace chart_test {

inline PlotLine Line(int type, int period, int colour, int display = 1) {
  PlotLine line{};
  line.GraphType = static_cast<std::uint8_t>(type);
  line.Period.Set(static_cast<std::uint16_t>(period));
  line.PeriodUnit = puDay;
  line.LineColour = static_cast<std::uint8_t>(colour);
  line.LineDisplay = static_cast<std::uint8_t>(display);
  return line;
}

// Close and three moving averages, all on the top graph.
inline std::vector<PlotLine> SignalLines() {
  return {Line(gtClose, 1, 15), Line(gtMovingAverage, 5, 13), Line(gtMovingAverage, 20, 12),
          Line(gtMovingAverage, 50, 11)};
}

// A made-up close for trading day t of a share: two cycles of rises and
// falls on a slow climb, calm and wild spells, and a little noise.
inline double MadeUpPrice(int t, double start, std::uint32_t seed) {
  std::uint32_t state = seed * 2654435761u + static_cast<std::uint32_t>(t) * 40503u;
  state ^= state >> 13;
  state *= 0x5bd1e995u;
  state ^= state >> 15;
  const double noise = static_cast<double>(state % 2001) / 1000.0 - 1.0;  // -1 .. 1
  const double wild = t % 400 > 300 ? 0.03 : 0.008;
  const double level = 0.14 * std::sin(t / 37.0) + 0.06 * std::sin(t / 13.0) + 0.0009 * t;
  return start * std::exp(level) * (1.0 + wild * noise);
}

class ChartTest : public store_test::StoreTest {
 protected:
  void SetUp() override {}
  void TearDown() override {
    DropChart();
    platform::ResetGraph();
    session_.ChartGraphics = ChartGraphicsState{};
    StoreTest::TearDown();
  }

  // A fresh machine of the adapter with the key script, the default profile,
  // a data directory, an empty roster held as loaded, and a today after the
  // share's days.
  void Start(platform::Adapter adapter, const std::string& script = "<Esc>") {
    DropChart();
    StoreTest::Start(script);
    platform::gMachine.Options.DisplayAdapter = adapter;
    platform::ResetGraph();
    session_.ChartGraphics = ChartGraphicsState{};
    BuildDefaultProfile(gProfile.ActiveProfile);
    gProfile.ActiveProfile.DataDirectory = "C:\\SHARES\\DATA\\";
    gWeeksCache.Loaded = true;
    store_test::fs::create_directories(DataDir());
    gCalendar.Today = DateToDayNo(4, 1, 110);  // long after every share's days
  }

  // The plot lines of both display classes; on the CGA a colour above 3
  // becomes one of the palette's three.
  void SetLines(const std::vector<PlotLine>& lines) {
    CustomProfile& p = gProfile.ActiveProfile;
    for (int i = 0; i < kPlotLines; ++i) {
      PlotLine line = i < static_cast<int>(lines.size()) ? lines[i] : Line(gtNone, 1, 0);
      p.EgaPlotLines[i] = line;
      if (line.LineColour > 3) line.LineColour = static_cast<std::uint8_t>(1 + i % 3);
      p.CgaPlotLines[i] = line;
    }
  }

  // The share: days trading days from Monday 6 January 1997 priced by
  // MadeUpPrice, with events a few closed days, a 1-for-4 scrip issue three
  // quarters of the way (earlier prices adjusted to it), a dividend and a
  // results day. The date range is the whole history.
  void MakeShare(int days, double start = 2000.0, bool events = true, std::uint32_t seed = 1) {
    const int scripDay = days * 3 / 4;
    MakePricedShare(days, [&](int t) {
      double price = MadeUpPrice(t, start, seed);
      if (events && t >= scripDay) price *= 0.8;  // the scrip issue's new shares
      if (events && t % 97 == 50) return static_cast<int>(kClosedPrice);
      return static_cast<int>(std::lround(std::clamp(price, 20.0, 65000.0)));
    });
    if (events) {
      AddEvent(MakeEvent(ekDividend, DayOf(days / 3), 10000, 1000, 2500));
      AddEvent(MakeEvent(ekFinalsNews, DayOf(days / 2)));
      AddEvent(MakeEvent(ekScrip, DayOf(scripDay), 0, 1, 4));
    }
    AdjustSeries(*share_, *series_);
  }

  // A share that falls from 300p to 150p and climbs back, so that the top
  // corners of its chart hold drawing.
  void MakeValleyShare(int days) {
    MakePricedShare(days, [&](int t) {
      const double half = days / 2.0;
      const double price = 1500.0 * (1.0 + std::abs(t - half) / half) + (t % 5) * 3;
      return static_cast<int>(std::lround(price));
    });
    AdjustSeries(*share_, *series_);
  }

  // Prices low, low + 1, ... high in turn (a flat run).
  void MakeFlatShare(int days, int low, int high) {
    MakePricedShare(days, [&](int t) { return low + (t * 13) % (high - low + 1); });
    AdjustSeries(*share_, *series_);
  }

  // A share named TESTCO priced priceOf(t) on trading day t, expanded.
  template <typename PriceOf>
  void MakePricedShare(int days, PriceOf priceOf) {
    DropChart();
    share_ = std::make_unique<ShareData>();
    series_ = std::make_unique<PriceSeries>();
    ShareData& s = *share_;
    s.Header.Version.Set(4);
    s.Header.MoodFlag.Set(1);
    s.Header.Name = "TESTCO";
    for (int t = 0; t < days; ++t) {
      s.Records[t + 1].Day.Set(DayOf(t));
      s.Records[t + 1].Price.Set(static_cast<std::uint16_t>(priceOf(t)));
    }
    s.RecordCount = static_cast<std::uint16_t>(days);
    ShowReport(ExpandSeries(s, *series_));
  }

  DayNo DayOf(int t) const {
    const DayNo monday = DateToDayNo(6, 1, 97);
    return static_cast<DayNo>(monday + t / 5 * 7 + t % 5);
  }

  void AddEvent(const EventRecord& e) {
    const int n = share_->Header.EventCount.Get() + 1;
    share_->Events[n] = e;
    share_->Header.EventCount.Set(static_cast<std::int16_t>(n));
  }

  // A relative file (an index) in the data directory over the same days.
  void WriteIndex(const std::string& name, int days) {
    auto index = std::make_unique<ShareData>();
    index->Header.Version.Set(4);
    index->Header.Name = name;
    for (int t = 0; t < days; ++t) {
      index->Records[t + 1].Day.Set(DayOf(t));
      index->Records[t + 1].Price.Set(
          static_cast<std::uint16_t>(std::lround(MadeUpPrice(t, 20000.0, 7))));
    }
    index->RecordCount = static_cast<std::uint16_t>(days);
    ShowReport(SaveShare(*index, name));
  }

  // Graphics on and the chart opened over the share (its working lines from
  // the profile as it is now).
  Chart& Open(const std::string& name = "TESTCO.SH3") {
    DropChart();
    EnterChartGraphics(session_.ChartGraphics);
    chart_ = std::make_unique<Chart>();
    OpenChart(*chart_, session_, name, "", *share_, *series_);
    return *chart_;
  }
  // Open, then draw the chart and run its cursor on the script's keys.
  Chart& Build(const std::string& name = "TESTCO.SH3") {
    Chart& chart = Open(name);
    BuildChart(chart);
    return chart;
  }

  void DropChart() {
    if (chart_ != nullptr) CloseChart(*chart_);
    chart_.reset();
  }

  std::string SnapDir() const { return platform::gMachine.Options.SnapDir; }

  // The screen snapped as snap by the key script against its golden in
  // tests/chart/goldens/<Suite>.<Test>/.
  ::testing::AssertionResult Matches(const std::string& snap) const {
    ProgramRun run;
    run.Folder = SnapDir();
    return MatchesGolden(run, snap);
  }

  std::unique_ptr<ShareData> share_;
  std::unique_ptr<PriceSeries> series_;
  // The run's session the chart works in; mood_ is its mood.
  Session session_;
  MoodState& mood_ = session_.Mood;
  std::unique_ptr<Chart> chart_;
};

}  // namespace chart_test
