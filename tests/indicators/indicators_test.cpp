#include "indicators/indicators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "indicators/relative.h"
#include "indicators/series_values.h"

namespace {

// A price array indexed by slot, as the adjusted prices are held.
struct Prices {
  std::uint16_t Value[kMaxSlots + 2] = {};

  // Values from slot first on.
  void Set(int first, const std::vector<int>& values) {
    for (int v : values) Value[first++] = static_cast<std::uint16_t>(v);
  }
  void Fill(int first, int last, int value) {
    for (int i = first; i <= last; ++i) Value[i] = static_cast<std::uint16_t>(value);
  }
  const std::uint16_t* Data() const { return Value; }
};

std::vector<int> Slots(const PlotSeries& s, int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(s.Values[i]);
  return out;
}

class IndicatorTest : public ::testing::Test {
 protected:
  Prices prices_;
  PlotSeries out_;
};

TEST_F(IndicatorTest, SeriesStartWhereThePeriodIsFilled) {
  struct Case {
    int Period, First, DataStart, ExpectedFirst;
  };
  const Case cases[] = {
      {20, 1, 1, 21},                     // from the first data slot: one slot later still
      {20, 3, 3, 23},    {20, 5, 3, 22},  // a range starting inside the data: DataStart + 19
      {20, 100, 3, 100},                  // a late range keeps its first slot
      {1, 3, 3, 3},                       // period 1 starts at the first data slot
  };
  prices_.Fill(1, 200, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "period " << c.Period << " first " << c.First);
    ComputeMovingAverage(c.Period, c.First, 200, c.DataStart, true, prices_.Data(), out_);
    EXPECT_EQ(out_.First, c.ExpectedFirst);
    EXPECT_EQ(out_.Period, c.Period);
    EXPECT_EQ(out_.Values[c.ExpectedFirst], 1000);
  }
}

TEST_F(IndicatorTest, TooShortAHistoryLeavesAnEmptyClearedSeries) {
  prices_.Fill(1, 30, 1000);
  out_.Values[25] = 77;
  int first = 1;
  int last = 30;
  EXPECT_FALSE(PrepareSeries(50, first, last, 1, out_));
  EXPECT_EQ(first, 51);
  EXPECT_TRUE(SeriesEmpty(out_));
  EXPECT_EQ(out_.Values[25], 0);

  ComputeMovingAverage(50, 1, 30, 1, true, prices_.Data(), out_);
  EXPECT_TRUE(SeriesEmpty(out_));
  EXPECT_EQ(out_.Last, 30);  // no projection on an empty series

  // A period of 0 (a damaged profile) computes nothing.
  ComputeMovingAverage(0, 10, 30, 1, true, prices_.Data(), out_);
  EXPECT_TRUE(SeriesEmpty(out_));
  ComputeMomentum(0, 10, 30, 1, prices_.Data(), out_);
  EXPECT_TRUE(SeriesEmpty(out_));
}

TEST_F(IndicatorTest, PeriodOneIsACopyOfThePrices) {
  prices_.Set(3, {1000, 1010, 0, 1020});
  ComputeMovingAverage(1, 3, 6, 3, true, prices_.Data(), out_);
  EXPECT_EQ(out_.First, 3);
  EXPECT_EQ(out_.Last, 6);
  EXPECT_EQ(Slots(out_, 3, 6), (std::vector<int>{1000, 1010, 0, 1020}));
}

// The projected prices show through a period-2 average: each value is the
// mean of two neighbouring prices.
TEST_F(IndicatorTest, AveragesContinueFiveSlotsWithTheDampedLastChange) {
  struct Case {
    const char* Name;
    int Before, LastPrice;
    std::vector<int> Averages;  // slots Last .. Last + 5
  };
  const Case cases[] = {
      // Prices 112, 112, 112, 112, 112.
      {"100 to 110", 100, 110, {105, 111, 112, 112, 112, 112}},
      // Prices 160, 162, 162, 162, 162.
      {"100 to 150", 100, 150, {125, 155, 161, 162, 162, 162}},
      // 2.6 rounds to 3, 0.52 to 1: prices 116, 117, 117, 117, 117.
      {"rounded changes", 100, 113, {107, 115, 117, 117, 117, 117}},
      // -2.6 to -3, -0.52 to -1 (halves away from zero): 97, 96, 96, 96, 96.
      {"a fall", 113, 100, {107, 99, 97, 96, 96, 96}},
      // Far below 0: the projected prices are held at 0.
      {"below zero", 5000, 10, {2505, 5, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    prices_ = Prices{};
    prices_.Fill(1, 19, c.Before);
    prices_.Value[20] = static_cast<std::uint16_t>(c.LastPrice);
    ComputeMovingAverage(2, 10, 20, 1, true, prices_.Data(), out_);
    EXPECT_EQ(out_.Last, 25);
    EXPECT_EQ(Slots(out_, 20, 25), c.Averages);
  }
}

TEST_F(IndicatorTest, SimpleAndExponentialAveragesOfAShortSeries) {
  prices_.Set(1, {100, 200, 300, 400, 500, 600});
  // First 4 for period 3 from DataStart 1: partial averages before it, and
  // after it the projected prices 620, 624, 625, 625, 625.
  ComputeMovingAverage(3, 1, 6, 1, true, prices_.Data(), out_);
  EXPECT_EQ(out_.First, 4);
  EXPECT_EQ(Slots(out_, 2, 11),
            (std::vector<int>{200, 250, 300, 400, 500, 573, 615, 623, 625, 625}));

  // The first step copies the price; the factor falls from 1 to 2 / 4.
  ComputeMovingAverage(3, 1, 6, 1, false, prices_.Data(), out_);
  // 200; 200 + 100 * 2/3 = 266.7; 266.7 + 133.3 * 2/4 = 333.3; then 2/4 on.
  EXPECT_EQ(Slots(out_, 2, 6), (std::vector<int>{200, 267, 333, 417, 508}));
}

TEST_F(IndicatorTest, MomentumAgainstThePricePeriodMinusOneSlotsBefore) {
  struct Case {
    const char* Name;
    int Period;
    std::vector<int> Prices;  // from slot 1
    int Slot, Expected;
  };
  const Case cases[] = {
      {"period 1", 1, {1234, 999, 5}, 3, 1000},
      {"doubling", 4, {1000, 1100, 1500, 2000, 2200}, 5, 2000},
      {"truncated", 2, {1, 3000, 2999}, 3, 999},  // 999.67
      {"a fall", 3, {1, 1000, 900, 500}, 4, 500},
      {"above 65535", 2, {1, 2, 200}, 3, 65535},  // 100000 per mille
      {"zero divisor", 2, {1000, 0, 1000}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    prices_ = Prices{};
    prices_.Set(1, c.Prices);
    ComputeMomentum(c.Period, 1, static_cast<int>(c.Prices.size()), 1, prices_.Data(), out_);
    EXPECT_EQ(out_.Values[c.Slot], c.Expected);
    EXPECT_EQ(out_.Last, static_cast<int>(c.Prices.size()));  // no projection
  }
}

TEST_F(IndicatorTest, AZeroPriceGivesAGapNotAFault) {
  prices_.Set(1, {1000, 0, 1000, 1100, 1200});
  ComputeMomentum(2, 1, 5, 1, prices_.Data(), out_);
  EXPECT_EQ(Slots(out_, 3, 5), (std::vector<int>{0, 1100, 1090}));
  EXPECT_EQ(out_.Marker, 1);  // drawn as a gap

  prices_.Set(1, {1000, 1100, 1200});
  ComputeMomentum(2, 1, 3, 1, prices_.Data(), out_);
  EXPECT_EQ(out_.Marker, 0);
}

TEST_F(IndicatorTest, WellesWilderRisesAgainstFalls) {
  struct Case {
    const char* Name;
    std::vector<int> Prices;
    int Expected;
  };
  const Case cases[] = {
      {"only rises", {1000, 1010, 1030, 1031, 1100, 1200}, 1000},
      {"only falls", {1200, 1100, 1031, 1030, 1010, 1000}, 0},
      {"no change", {1000, 1000, 1000, 1000, 1000, 1000}, 0},
      // Over the last 4 differences: rises 30 + 10, falls 20 + 0: 666.7.
      {"mixed", {500, 1000, 1030, 1010, 1020, 1020}, 667},
      // Swings of 30000 a day: sums far beyond 16 bits still give 500.
      {"wide swings", {1000, 31000, 1000, 31000, 1000, 31000}, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    prices_ = Prices{};
    prices_.Set(1, c.Prices);
    ComputeWellesWilder(4, 1, 6, 1, prices_.Data(), out_);
    EXPECT_EQ(out_.First, 6);  // DataStart + period + 1
    EXPECT_EQ(out_.Period, 4);
    EXPECT_EQ(out_.Values[6], c.Expected);
  }
}

TEST_F(IndicatorTest, VolatilityNeedsTenPricesAndNoZero) {
  // Alternating +/-1 % returns.
  for (int i = 1; i <= 40; ++i) prices_.Value[i] = i % 2 ? 1000 : 1010;
  EXPECT_EQ(AnnualVolatility(9, 1, 40, prices_.Data()), 0.0);
  EXPECT_EQ(AnnualVolatility(10, 32, 40, prices_.Data()), 0.0);  // only 9 prices from DataStart
  EXPECT_GT(AnnualVolatility(10, 31, 40, prices_.Data()), 0.0);

  ComputeVolatility(9, 1, 40, 1, prices_.Data(), out_);
  EXPECT_EQ(out_.Values[40], 0);
  ComputeVolatility(20, 1, 40, 1, prices_.Data(), out_);
  // 19 returns of +/-0.995 %: mean 0.0524 %, sample deviation 1.021 %, times sqrt(250).
  EXPECT_EQ(out_.Values[40], 161);
  EXPECT_EQ(Slots(out_, 1, 39), std::vector<int>(39, 0));  // one value only

  prices_.Value[35] = 0;
  ComputeVolatility(20, 1, 40, 1, prices_.Data(), out_);
  EXPECT_EQ(out_.Values[40], 0);
}

TEST_F(IndicatorTest, LaggedAverageEndsHalfAPeriodEarly) {
  for (int i = 1; i <= 100; ++i) prices_.Value[i] = static_cast<std::uint16_t>(1000 + 10 * i);
  ComputeLaggedAverage(20, 30, 100, 1, prices_.Data(), out_);
  EXPECT_EQ(out_.Last, 90);
  EXPECT_EQ(out_.First, 30);  // moved back by 10 but not before the chart's first slot
  // The average of prices rising 10 a slot, centred: the price + 5.
  EXPECT_EQ(out_.Values[30], 1305);
  EXPECT_EQ(out_.Values[90], 1905);
  EXPECT_EQ(Slots(out_, 91, 105), std::vector<int>(15, 0));
  EXPECT_EQ(Slots(out_, 1, 29), std::vector<int>(29, 0));

  // From the first data slot the average starts at DataStart + 20 - 10.
  ComputeLaggedAverage(20, 1, 100, 1, prices_.Data(), out_);
  EXPECT_EQ(out_.First, 11);
  EXPECT_EQ(out_.Values[11], 1115);
}

TEST_F(IndicatorTest, LaggedProjectionContinuesToTheLastSlot) {
  for (int i = 1; i <= 100; ++i) prices_.Value[i] = static_cast<std::uint16_t>(1000 + 10 * i);
  ComputeLaggedAverage(20, 30, 100, 1, prices_.Data(), out_);
  ProjectLaggedAverage(100, prices_.Data(), out_);
  EXPECT_EQ(out_.First, 91);
  EXPECT_EQ(out_.Last, 100);
  // The trend goes on rising; the running-sum half of the estimate lags it.
  for (int i = 91; i <= 100; ++i) {
    EXPECT_GT(out_.Values[i], out_.Values[i - 1]) << i;
    EXPECT_NEAR(out_.Values[i], 1000 + 10 * i + 5, 30) << i;
  }

  // Periods below 4 are not projected.
  ComputeLaggedAverage(3, 30, 100, 1, prices_.Data(), out_);
  ProjectLaggedAverage(100, prices_.Data(), out_);
  EXPECT_EQ(out_.Last, 99);
}

// The trend is fitted over the last eighth of a period: for period 32 the
// slots 56 to 60 of an average ending on 60. An average that bends sharply
// there gives a slope that any other span would change.
TEST_F(IndicatorTest, LaggedProjectionTrendSpansTheLastEighthOfAPeriod) {
  PlotSeries m{};
  m.Period = 32;
  m.First = 20;
  m.Last = 60;
  for (int i = 20; i <= 60; ++i)
    m.Values[i] = static_cast<std::uint16_t>(1000 + (i < 50 ? 0 : 1 << (i - 50)));
  prices_.Fill(1, 64, 1000);  // level prices: the running-sum half stays at 2024
  ProjectLaggedAverage(64, prices_.Data(), m);
  EXPECT_EQ(m.First, 61);
  EXPECT_EQ(m.Last, 64);
  // Points 56..60 hold 1064, 1128, 1256, 1512, 2024: slope 2304 / 10 = 230.4,
  // so each slot is the mean of 2024 and 2024 + 230.4 k, truncated.
  EXPECT_EQ(Slots(m, 61, 64), (std::vector<int>{2139, 2254, 2369, 2484}));
}

TEST_F(IndicatorTest, ChannelWidthIsTheQuantileOfDeviations) {
  // Alternating prices about a level average of 1050: every deviation 50.
  for (int i = 1; i <= 200; ++i) prices_.Value[i] = i % 2 ? 1000 : 1100;
  EXPECT_EQ(LaggedChannelWidth(97.0, 20, 100, 200, 1, prices_.Data(), out_), 5);
  EXPECT_EQ(out_.First, 100);
  EXPECT_EQ(out_.Last, 190);

  // Three slots in a hundred deviating further do not widen a 97 % channel;
  // ten do.
  for (int i = 1; i <= 200; ++i) prices_.Value[i] = 1000;
  for (int i : {120, 150, 180}) prices_.Value[i] = 1300;
  EXPECT_EQ(LaggedChannelWidth(97.0, 20, 91, 200, 1, prices_.Data(), out_), 1);
  for (int i = 100; i < 190; i += 9) prices_.Value[i] = 1300;
  EXPECT_GT(LaggedChannelWidth(97.0, 20, 91, 200, 1, prices_.Data(), out_), 10);

  EXPECT_EQ(LaggedChannelWidth(97.0, 20, 1, 15, 1, prices_.Data(), out_), 0);  // empty
}

TEST_F(IndicatorTest, DashesBlankOneOrTwoValuesInThree) {
  for (bool sparse : {false, true}) {
    PlotSeries s{};
    s.First = 1;
    s.Last = 10;
    for (int i = 1; i <= 10; ++i) s.Values[i] = 100;
    DashSeries(s, sparse);
    EXPECT_EQ(s.Marker, 1);
    const std::vector<int> expected =
        sparse ? std::vector<int>{100, 0, 0, 100, 100, 0, 0, 100, 100, 100}
               : std::vector<int>{100, 0, 100, 100, 0, 100, 100, 0, 100, 100};
    EXPECT_EQ(Slots(s, 1, 10), expected) << "sparse " << sparse;
  }
}

TEST_F(IndicatorTest, FitLineIsLeastSquares) {
  const double x[] = {1, 2, 3, 4};
  const double y[] = {3, 5, 7, 10};
  const LineFit fit = FitLine(4, x, y);
  EXPECT_DOUBLE_EQ(fit.Slope, 2.3);
  EXPECT_DOUBLE_EQ(fit.Intercept, 0.5);
}

TEST_F(IndicatorTest, RelativeIsTheShareAgainstTheIndexFromTheFirstCommonSlot) {
  PlotSeries index{};
  PlotSeries share{};
  index.First = 3;
  index.Last = 8;
  share.First = 5;
  share.Last = 10;
  for (int i = 1; i <= 10; ++i) {
    index.Values[i] = static_cast<std::uint16_t>(2000 + 100 * i);
    share.Values[i] = static_cast<std::uint16_t>(300 + 3 * i);
  }
  index.Values[7] = 0;  // no index value: a gap
  ComputeRelative(index, share);
  EXPECT_EQ(index.First, 5);
  EXPECT_EQ(index.Last, 8);
  EXPECT_EQ(index.Period, 1);
  EXPECT_EQ(index.Marker, 1);
  // K = 1000 * 2500 / 315; 318 * K / 2600 = 970.7; 324 * K / 2800 = 918.4.
  EXPECT_EQ(Slots(index, 1, 8), (std::vector<int>{0, 0, 0, 0, 1000, 971, 0, 918}));

  // No share value at the first slot: no base, no values.
  index.First = 3;
  index.Last = 8;
  share.Values[5] = 0;
  for (int i = 1; i <= 10; ++i) index.Values[i] = 2000;
  ComputeRelative(index, share);
  EXPECT_EQ(Slots(index, 5, 8), std::vector<int>(4, 0));
}

// The averages divide by multiplying with the inverse of the period: the
// result must be that of the division, exact halves included.
TEST(SeriesValuesTest, AveragesRoundAsTheDivisionDoes) {
  for (int period : {2, 3, 6, 7, 10, 49, 200, 1576}) {
    const double inverse = 1.0 / period;
    for (std::int64_t k = 0; k < 2 * 65535; k += 37) {
      for (int d : {-1, 0, 1}) {
        const std::int64_t sum = k * period / 2 + d;
        if (sum < 0 || sum > 65535LL * period) continue;
        ASSERT_EQ(NearestAverage(static_cast<std::int32_t>(sum), inverse),
                  std::round(static_cast<double>(sum) / period))
            << sum << " / " << period;
      }
    }
  }
}

// Expected values computed here the plain way, window by window, against a
// six-year random walk of prices.
class IndependentCheckTest : public ::testing::Test {
 protected:
  static constexpr int kStart = 3;  // the first week starts on a Wednesday
  static constexpr int kLast = kStart + 1500 - 1;

  void SetUp() override {
    std::mt19937 random(19920701);
    double price = 1500.0;
    for (int i = kStart; i <= kLast; ++i) {
      // Daily returns of about +/-1.5 %, with a slight drift.
      const double u = static_cast<double>(random()) / std::mt19937::max() - 0.499;
      price = std::max(50.0, price * (1.0 + 0.05 * u));
      prices_.Value[i] = static_cast<std::uint16_t>(std::lround(price));
    }
  }
  double P(int i) const { return prices_.Value[i]; }

  Prices prices_;
  PlotSeries out_;
};

TEST_F(IndependentCheckTest, SimpleAverages) {
  for (int period : {5, 20, 50, 200}) {
    for (int first : {kStart, 700}) {
      ComputeMovingAverage(period, first, kLast, kStart, true, prices_.Data(), out_);
      const int from = std::max(first, kStart + period);
      ASSERT_EQ(out_.First, from) << period;
      ASSERT_EQ(out_.Last, kLast + 5);
      for (int i = from; i <= kLast; ++i) {
        double sum = 0;
        for (int j = i - period + 1; j <= i; ++j) sum += P(j);
        ASSERT_EQ(out_.Values[i], std::round(sum / period)) << "period " << period << " slot " << i;
      }
    }
  }
}

TEST_F(IndependentCheckTest, ExponentialAverages) {
  for (int period : {5, 20, 50}) {
    ComputeMovingAverage(period, kStart, kLast, kStart, false, prices_.Data(), out_);
    // Seeded with the first price of the window before the first slot, then
    // smoothed by 2 / (n + 1) for the n-th price, at most 2 / (period + 1).
    const int first = kStart + period;
    double e = P(first - period + 1);
    for (int i = first - period + 2; i <= kLast; ++i) {
      const int n = std::min(i - (first - period), period);
      e = e * (1.0 - 2.0 / (n + 1)) + P(i) * (2.0 / (n + 1));
      if (i < first) continue;
      ASSERT_NEAR(out_.Values[i], e, 0.5 + 1e-9) << "period " << period << " slot " << i;
    }
  }
}

TEST_F(IndependentCheckTest, Momentum) {
  for (int period : {2, 10, 50}) {
    ComputeMomentum(period, 500, kLast, kStart, prices_.Data(), out_);
    ASSERT_EQ(out_.First, 500);
    for (int i = 500; i <= kLast; ++i)
      ASSERT_EQ(out_.Values[i], std::trunc(1000.0 * P(i) / P(i - period + 1))) << i;
  }
}

TEST_F(IndependentCheckTest, WellesWilder) {
  for (int period : {5, 14, 60}) {
    ComputeWellesWilder(period, kStart, kLast, kStart, prices_.Data(), out_);
    ASSERT_EQ(out_.First, kStart + period + 1);
    for (int i = out_.First; i <= kLast; ++i) {
      double up = 0;
      double down = 0;
      for (int j = i - period + 1; j <= i; ++j) {
        const double d = P(j) - P(j - 1);
        (d >= 0 ? up : down) += std::abs(d);
      }
      const double expected = up > 0 ? std::round(1000.0 * up / (up + down)) : 0.0;
      ASSERT_EQ(out_.Values[i], expected) << "period " << period << " slot " << i;
    }
  }
}

TEST_F(IndependentCheckTest, AnnualVolatility) {
  for (int period : {10, 20, 250}) {
    for (int end : {kStart + 400, kLast}) {
      std::vector<double> returns;
      for (int i = end - period + 2; i <= end; ++i) returns.push_back(std::log(P(i) / P(i - 1)));
      double mean = 0;
      for (double r : returns) mean += r;
      mean /= static_cast<double>(returns.size());
      double squares = 0;
      for (double r : returns) squares += (r - mean) * (r - mean);
      const double yearly = std::sqrt(squares / (returns.size() - 1)) * std::sqrt(250.0);

      ComputeVolatility(period, kStart, end, kStart, prices_.Data(), out_);
      // Truncated: at most the exact value and less than 1 below it.
      const double exact = 1000.0 * yearly;
      EXPECT_LE(out_.Values[end], exact + 1e-9) << "period " << period << " end " << end;
      EXPECT_GT(out_.Values[end], exact - 1 - 1e-9) << "period " << period << " end " << end;
      EXPECT_GT(out_.Values[end], 100);  // about 25 % a year: a real-looking walk
    }
  }
}

}  // namespace
