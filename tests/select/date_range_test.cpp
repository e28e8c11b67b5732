#include "select/date_range.h"

#include <gtest/gtest.h>

#include <string>

#include "store/store_test_support.h"
#include "support/test_machine.h"
#include "ui/screen_golden.h"

namespace {

using namespace store_test;

// The digits typed for a day: ddmmyy.
std::string Typed(DayNo day) {
  std::string digits;
  for (char c : DateText(day).substr(4))
    if (c != '/') digits += c;
  return digits;
}

// Today is Wednesday 1 July 1992; the share's prices run for 100 weeks from
// Monday 30 July 1990 to Friday 26 June 1992.
class DateRangeTest : public StoreTest {
 protected:
  const DayNo base_ = BaseOfJune1992();
  const DayNo firstDay_ = static_cast<DayNo>(base_ - 699);
  const DayNo lastDay_ = static_cast<DayNo>(base_ - 2);

  bool Run(const std::string& keys, const DefaultDates& defaults = {}) {
    Start(keys);
    const std::vector<Rec> records = WeekdayRecords(base_ - 700, 500);
    for (std::size_t i = 0; i < records.size(); ++i) {
      share.Records[i + 1].Day.Set(static_cast<std::int16_t>(records[i].Day));
      share.Records[i + 1].Price.Set(static_cast<std::uint16_t>(records[i].Price));
    }
    share.RecordCount = static_cast<std::uint16_t>(records.size());
    ShowReport(ExpandSeries(share, series));
    return DateRangeDialog("TESCO.SH3", series, defaults, BuiltInColours().DateRangeColours);
  }
  DayNo FirstDay() const { return series.SlotDay[series.FirstSlot]; }
  DayNo LastDay() const { return series.SlotDay[series.LastSlot]; }
};

TEST_F(DateRangeTest, ProposesAbout58WeeksAndEscLeavesThePeriodAsItWas) {
  EXPECT_FALSE(Run("<snap proposed><Down><snap finish>010192<Esc>"));
  EXPECT_TRUE(ScreenMatchesGolden("proposed"));
  EXPECT_TRUE(ScreenMatchesGolden("finish"));
  EXPECT_EQ(FirstDay(), firstDay_);
  EXPECT_EQ(LastDay(), lastDay_);
}

TEST_F(DateRangeTest, AcceptsTheProposalWithEnterInBothFields) {
  EXPECT_TRUE(Run("<Enter><Enter>"));
  // 406 days before today, back to the Monday: Monday 20 May 1991.
  EXPECT_EQ(FirstDay(), DateToDayNo(20, 5, 91));
  EXPECT_EQ(LastDay(), lastDay_);
}

TEST_F(DateRangeTest, DaysOfTheWeekendGoToTheTradingDaysWithin) {
  const DayNo saturday = static_cast<DayNo>(base_ - 7 * 30 - 1);
  const DayNo sunday = static_cast<DayNo>(base_ - 7 * 3);
  EXPECT_TRUE(Run(Typed(saturday) + "<Enter>" + Typed(sunday) + "<Enter>"));
  EXPECT_EQ(FirstDay(), saturday + 2);  // the Monday after
  EXPECT_EQ(LastDay(), sunday - 2);     // the Friday before
}

TEST_F(DateRangeTest, HomeAndEndTakeTheFilesFirstAndLastDays) {
  EXPECT_TRUE(Run("<Down>010192<Up><Home><Down><End><Enter>"));
  EXPECT_EQ(FirstDay(), firstDay_);
  EXPECT_EQ(LastDay(), lastDay_);
}

TEST_F(DateRangeTest, AStartAfterTheFinishIsRefusedUntilPutRight) {
  const DayNo finish = DateToDayNo(3, 1, 92);
  const DayNo start = DateToDayNo(6, 1, 92);
  // The finish goes back first; a start after it sends the cursor to the
  // finish field, where Enter sends it back; a date outside the file keeps
  // the cursor where it is and shows the second message too.
  EXPECT_TRUE(Run("<Down>" + Typed(finish) + "<Up>" + Typed(start) + "<Enter><snap order>" +
                  "<Enter><snap refused>311259<Enter><snap both>" +
                  "<Home><snap mended><Enter><Enter>"));
  for (const char* snap : {"order", "refused", "both", "mended"})
    EXPECT_TRUE(ScreenMatchesGolden(snap)) << snap;
  EXPECT_EQ(FirstDay(), firstDay_);
  EXPECT_EQ(LastDay(), finish);
}

TEST_F(DateRangeTest, TheDefaultPeriodIsProposedWhenItFitsTheFile) {
  const struct {
    const char* what;
    DefaultDates defaults;
    DayNo first, last;
  } cases[] = {
      {"within the file, weekend ends",
       {DateToDayNo(5, 1, 91), DateToDayNo(5, 1, 92)},
       DateToDayNo(7, 1, 91),
       DateToDayNo(3, 1, 92)},
      {"finish after the file",
       {DateToDayNo(5, 1, 91), DateToDayNo(1, 1, 93)},
       DateToDayNo(7, 1, 91),
       lastDay_},
      // A finish before the file counts as none; the start then still applies.
      {"both before the file", {DateToDayNo(1, 1, 89), DateToDayNo(1, 1, 90)}, firstDay_, lastDay_},
      {"start after the file", {DateToDayNo(1, 7, 92), 0}, DateToDayNo(20, 5, 91), lastDay_},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Run("<Enter><Enter>", c.defaults)) << c.what;
    EXPECT_EQ(DateText(FirstDay()), DateText(c.first)) << c.what;
    EXPECT_EQ(DateText(LastDay()), DateText(c.last)) << c.what;
  }
}

TEST_F(DateRangeTest, DefaultDatesAreSetFromADefaultCalendarOrCleared) {
  const struct {
    const char* keys;
    bool ask;
    DefaultDates expected;
  } cases[] = {
      // The dialog over the default calendar (to today) starts from the old default.
      {"<Enter><Enter>", true, {DateToDayNo(6, 1, 92), DateToDayNo(5, 6, 92)}},
      {"010190<Enter><End><Enter>", true, {DateToDayNo(1, 1, 90), DateToDayNo(1, 7, 92)}},
      {"<Esc>", true, {0, 0}},
      {"", false, {0, 0}},
  };
  for (const auto& c : cases) {
    Start(c.keys);
    gWeeksCache.WeekBase = base_;
    DefaultDates defaults{DateToDayNo(6, 1, 92), DateToDayNo(5, 6, 92)};
    SetDefaultDates(defaults, c.ask, BuiltInColours().DateRangeColours);
    EXPECT_EQ(DateText(defaults.Start), DateText(c.expected.Start)) << c.keys;
    EXPECT_EQ(DateText(defaults.Finish), DateText(c.expected.Finish)) << c.keys;
  }
}

}  // namespace
