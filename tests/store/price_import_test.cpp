/*
 * Checks ReadPriceTable, which turns CSV text with many shares into prices and refused lines, and
 * MergePricesIntoShare, which puts such days into one share's history. The table tests compare the
 * prices taken, the reason given for each refused line and the cause given for a text that lacks a
 * needed column. The merge tests fill a share, merge days into it and read its records back, also
 * when the result would be too large and the share has to stay as it was.
 */
#include "store/price_import.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store_test_support.h"

namespace {

using store_test::Rec;

int Day(int d, int m, int yyyy) {
  return DateToDayNo(static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m),
                     static_cast<std::uint8_t>(yyyy - 1900));
}

// The three values compared for each imported price. The defaulted == lets whole lists be
// compared, and PrintTo makes a failed comparison readable.
struct Taken {
  std::string Share;
  int Day;
  int Close;
  bool operator==(const Taken&) const = default;
};
void PrintTo(const Taken& t, std::ostream* out) {
  *out << "{" << t.Share << "," << t.Day << "," << t.Close << "}";
}

std::vector<Taken> TakenOf(const PriceTable& table) {
  std::vector<Taken> taken;
  for (const ImportedPrice& p : table.Prices) taken.push_back({p.Share, p.Day, p.Close});
  return taken;
}

// Prices come out in the order of their lines, not sorted by day or share: in the second case A on
// Tuesday stays before B on Monday.
TEST(PriceTable, ReadsEachLineAsAShareDayAndClose) {
  const int monday = Day(21, 12, 2026);
  struct Case {
    const char* what;
    std::string text;
    std::vector<Taken> taken;
  } cases[] = {
      {"columns found by name in any order, other columns ignored",
       "Open,Close,Symbol,Volume,Date\n1,155.5,BP,9,2026-12-21\n",
       {{"BP", monday, 1555}}},
      {"Ticker, Adj Close and DD/MM/YYYY; rows in any order",
       "Ticker,Date,Adj Close\nA,22/12/2026,2\nB,21/12/2026,3\n",
       {{"A", monday + 1, 20}, {"B", monday, 30}}},
      {"quoted fields with thousands separators and a byte-order mark",
       "\xEF\xBB\xBF\"Date\",\"Name\",\"Close\"\r\n\"2026-12-21\",\"Big Co\",\"1,234.5\"\r\n",
       {{"Big Co", monday, 12345}}},
      {"semicolons and decimal commas",
       "Date;Share;Close\n2026-12-21;X;12,5\n",
       {{"X", monday, 125}}},
      {"Closed in any case",
       "Date,Share,Close\n2026-12-21,X,closed\n",
       {{"X", monday, kClosedPrice}}},
  };
  for (const Case& c : cases) {
    const PriceTable table = ReadPriceTable(c.text);
    EXPECT_EQ(table.Cause, "") << c.what;
    EXPECT_EQ(TakenOf(table), c.taken) << c.what;
    EXPECT_TRUE(table.Refused.empty()) << c.what;
  }
}

// A weekend date is refused here, not moved to the Friday before as in a share's own text history.
// When the fields cannot be relied on, because there are too many or the quotes do not pair, the
// refusal names no share. A missing last field counts as a bad close.
TEST(PriceTable, RefusesLinesWithTheirReasonAndFilesWithoutTheColumns) {
  struct Case {
    const char* line;
    const char* share;
    const char* reason;
  } cases[] = {
      {"2026-12-32,A,1", "A", "the date is not YYYY-MM-DD or DD/MM/YYYY (1960 to 2049)"},
      {"2050-01-03,A,1", "A", "the date is not YYYY-MM-DD or DD/MM/YYYY (1960 to 2049)"},
      {"2026-12-26,A,1", "A", "a Saturday, not a trading day"},
      {"2026-12-21,A,abc", "A", "the close is not a price below 6553.6 or Closed"},
      {"2026-12-21,A,6553.6", "A", "the close is not a price below 6553.6 or Closed"},
      {"2026-12-21,A,0", "A", "the close is 0"},
      {"2026-12-21,,1", "", "no share named"},
      {"2026-12-21,A,1,234.5", "", "more fields than the header names"},
      {"2026-12-21,\"A,1", "", "its quotes do not pair up"},
      {"2026-12-21,A", "A", "the close is not a price below 6553.6 or Closed"},
  };
  for (const Case& c : cases) {
    const PriceTable table = ReadPriceTable(std::string("Date,Share,Close\n") + c.line + "\n");
    EXPECT_TRUE(table.Prices.empty()) << c.line;
    ASSERT_EQ(table.Refused.size(), 1u) << c.line;
    EXPECT_EQ(table.Refused[0].Share, c.share) << c.line;
    EXPECT_EQ(table.Refused[0].Text, c.line);
    EXPECT_EQ(table.Refused[0].Reason, c.reason) << c.line;
  }
  // A text with no header, or one whose header lacks the share, date or close column, fails as a
  // whole and gives a cause.
  for (const char* text : {"", "\n\n", "Date,Close\n2026-12-21,1\n", "Share,Close\nA,1\n",
                           "Date,Share\n2026-12-21,A\n"})
    EXPECT_NE(ReadPriceTable(text).Cause, "") << text;
}

class PriceMergeTest : public ::testing::Test {
 protected:
  // Share records count from 1, so record i of the list goes to index i + 1; index 0 stays unused.
  void Fill(const std::vector<Rec>& records) {
    share_->RecordCount = static_cast<std::uint16_t>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      share_->Records[i + 1].Day.Set(static_cast<DayNo>(records[i].Day));
      share_->Records[i + 1].Price.Set(static_cast<Price>(records[i].Price));
    }
  }
  std::vector<Rec> Records() const {
    std::vector<Rec> out;
    for (int i = 1; i <= share_->RecordCount; ++i)
      out.push_back({share_->Records[i].Day.Get(), share_->Records[i].Price.Get()});
    return out;
  }
  static std::vector<PriceRecord> Days(const std::vector<Rec>& days) {
    std::vector<PriceRecord> out(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
      out[i].Day.Set(static_cast<DayNo>(days[i].Day));
      out[i].Price.Set(static_cast<Price>(days[i].Price));
    }
    return out;
  }
  std::unique_ptr<ShareData> share_ = std::make_unique<ShareData>();
};

// FirstChanged is the earliest day whose price differs after the merge, and 0 when none does. In
// the first case Monday goes in before the old first record, so it is m.
TEST_F(PriceMergeTest, AddsAndReplacesTheGivenDaysAndKeepsEveryOther) {
  const int m = Day(7, 12, 2026);  // a Monday
  struct Case {
    const char* what;
    std::vector<Rec> before, days, after;
    int firstChanged;
  } cases[] = {
      {"days before, between and after the records",
       {{m + 1, 10}, {m + 3, 30}},
       {{m, 5}, {m + 2, 20}, {m + 7, 70}},
       {{m, 5}, {m + 1, 10}, {m + 2, 20}, {m + 3, 30}, {m + 7, 70}},
       m},
      {"a day replaced, its neighbours kept",
       {{m, 1}, {m + 1, 2}, {m + 2, 3}},
       {{m + 1, 9}},
       {{m, 1}, {m + 1, 9}, {m + 2, 3}},
       m + 1},
      {"the same prices change nothing",
       {{m, 1}, {m + 1, 2}},
       {{m + 1, 2}},
       {{m, 1}, {m + 1, 2}},
       0},
      {"Closed replaces a price", {{m, 1500}}, {{m, kClosedPrice}}, {{m, kClosedPrice}}, m},
      {"into an empty history", {}, {{m, 4}}, {{m, 4}}, m},
  };
  for (const Case& c : cases) {
    Fill(c.before);
    const PriceMerge merge = MergePricesIntoShare(*share_, Days(c.days));
    EXPECT_TRUE(merge.Fits) << c.what;
    EXPECT_EQ(merge.FirstChanged, c.firstChanged) << c.what;
    EXPECT_EQ(Records(), c.after) << c.what;
  }
}

TEST_F(PriceMergeTest, AHistoryThatWouldNotFitIsLeftAsItWas) {
  const int m = Day(7, 12, 2026);
  // A day seven years back spans more trading days than the series holds.
  Fill({{m, 1}, {m + 1, 2}});
  // 7 * 365 days are exactly 365 weeks, so the day is a Monday too and only the span is at fault:
  // 365 weeks of five trading days are 1825, more than the 1576 slots of a series.
  PriceMerge merge = MergePricesIntoShare(*share_, Days({{m - 7 * 365, 9}}));
  EXPECT_FALSE(merge.Fits);
  EXPECT_EQ(Records(), (std::vector<Rec>{{m, 1}, {m + 1, 2}}));

  // More records than a share file holds.
  std::vector<Rec> full;
  // Runs back one calendar day at a time, weekends included, then is turned round to oldest first.
  // The 1576 days cover about 225 weeks, some 1126 trading days, so they fit the series. The merge
  // of one more day therefore fails on the number of records alone.
  for (int i = 0; i < kMaxPriceRecords; ++i) full.push_back({m - i, 1 + i});
  std::reverse(full.begin(), full.end());
  Fill(full);
  merge = MergePricesIntoShare(*share_, Days({{m + 1, 9}}));
  EXPECT_FALSE(merge.Fits);
  EXPECT_EQ(Records(), full);
}

}  // namespace
