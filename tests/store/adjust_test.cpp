/*
 * Runs AdjustSeries over hand-built daily series and checks the adjusted prices and event marks it
 * writes. Each case fills raw prices by slot, sets the data range, adds events in list order and
 * then compares single slots. Prices are in tenths of a penny, and slots count trading days, five
 * to a week from the fixture's first Monday. Loops call SetUp again before each case, because
 * AddEvent appends to the shared share record and old events would otherwise pile up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/event_fixture.h"
#include "store/events.h"
#include "store/share_file.h"

namespace {

using AdjustTest = SeriesTest;

// The amount divided by the scale gives pence, so the defaults mean 10000 / 1000 = 10.0p, or 100
// tenths.
EventRecord Dividend(DayNo day, std::uint16_t amount = 10000, std::int16_t scale = 1000) {
  return MakeEvent(ekDividend, day, amount, scale, 2500);
}
// One new share at 150.0p for every four held.
EventRecord RightsOneForFour(DayNo day) { return MakeEvent(ekRights, day, 1500, 1, 4); }

// The amount falls by a fifteenth each trading day: n days after the ex-day, 100 x (15 - n) / 15
// is added. Slot 24 is n = 14 and still gets 6.67; slot 25 gets nothing.
TEST_F(AdjustTest, DividendTapersOverFifteenTradingDays) {
  Fill(1, 40, 1000);
  SetRange(1, 40);
  AddEvent(Dividend(Day(10)));  // 10.0p: D = 100 tenths
  AdjustSeries(share, series);
  EXPECT_EQ(Adjusted(9), 1000);
  EXPECT_EQ(Adjusted(10), 1100);
  EXPECT_EQ(Adjusted(11), 1093);  // 100 - 6.67
  EXPECT_EQ(Adjusted(12), 1087);
  EXPECT_EQ(Adjusted(24), 1007);  // the fifteenth day
  EXPECT_EQ(Adjusted(25), 1000);  // nothing from the sixteenth
  EXPECT_EQ(Adjusted(40), 1000);
}

TEST_F(AdjustTest, DividendTaperSkipsGapsAndStopsAtTheNextEventOrTheLastPrice) {
  Fill(1, 40, 1000);
  // The empty slot still counts as a day of the taper: slot 13 is the third day after the event
  // and gets 100 x 12 / 15 = 80.
  series.SlotPrice[12] = 0;
  SetRange(1, 40);
  AddEvent(Dividend(Day(10)));
  AddEvent(Dividend(Day(15)));
  AddEvent(Dividend(Day(38)));
  AdjustSeries(share, series);
  // The gap is filled after the taper, between the tapered neighbours.
  EXPECT_EQ(Adjusted(11), 1093);
  EXPECT_EQ(Adjusted(13), 1080);
  EXPECT_EQ(Adjusted(12), 1087);  // 1086.5, halves away from zero
  EXPECT_EQ(Adjusted(14), 1073);
  // The second dividend ends the first one's taper.
  EXPECT_EQ(Adjusted(15), 1100);
  // The new taper replaces the old one instead of adding to it. The first dividend would still
  // have had 60 tenths to give here, which would make 1153.
  EXPECT_EQ(Adjusted(16), 1093);
  // A taper near the end reaches the last price.
  EXPECT_EQ(Adjusted(37), 1000);
  EXPECT_EQ(Adjusted(38), 1100);
  EXPECT_EQ(Adjusted(40), 1087);
}

TEST_F(AdjustTest, DividendAmountsInBothScales) {
  struct Case {
    std::uint16_t Value1;
    std::int16_t Value2;
    Price ExDay;
  };
  const Case cases[] = {
      {10000, 1000, 1100},  // 10.0p
      {5250, 1000, 1053},   // 5.25p: 52.5 tenths, rounded up
      {4000, 100, 1400},    // 40p stored with the scale 100
      {4000, 0, 1000},      // no scale: no amount
  };
  for (const Case& c : cases) {
    // Clears the events and prices of the previous case, so that each amount is seen alone.
    SetUp();
    Fill(1, 20, 1000);
    SetRange(1, 20);
    AddEvent(Dividend(Day(5), c.Value1, c.Value2));
    AdjustSeries(share, series);
    EXPECT_EQ(Adjusted(4), 1000) << c.Value1 << "/" << c.Value2;
    EXPECT_EQ(Adjusted(5), c.ExDay) << c.Value1 << "/" << c.Value2;
  }
}

// The event's own slot keeps its raw price and everything before it is restated. A 1 for 4 scrip
// multiplies by 4/5, so 2000 becomes 1600; a 5 into 1 consolidation multiplies by 5, and 20000 x 5
// = 100000 is held at 65500 so that it fits a price. A payment adds its 50 tenths instead of
// scaling.
TEST_F(AdjustTest, CapitalEventsScaleOrShiftEveryEarlierPrice) {
  struct Case {
    const char* Name;
    EventRecord Event;
    Price Before, After;  // raw and adjusted price of slots 3 .. 9
    Price Early;          // adjusted price of slots 1 .. 2 (raw 20000)
  };
  const Case cases[] = {
      // (4 x 200.0 + 150.0) / 5 = 190.0, a factor of 0.95
      {"rights", RightsOneForFour(0), 2000, 1900, 19000},
      {"scrip", MakeEvent(ekScrip, 0, 0, 1, 4), 2000, 1600, 16000},
      {"consolidation", MakeEvent(ekConsolidation, 0, 0, 1, 5), 1000, 5000, 65500},
      {"payment", MakeEvent(ekPayment, 0, 50, 1), 1000, 1050, 20050},
  };
  for (const Case& c : cases) {
    SetUp();
    Fill(1, 2, 20000);
    Fill(3, 9, c.Before);
    Fill(10, 20, 1234);
    SetRange(1, 20);
    EventRecord e = c.Event;
    // The table's events carry day 0 as a placeholder; the real ex-day is set here on a copy.
    e.Day.Set(Day(10));
    AddEvent(e);
    AdjustSeries(share, series);
    EXPECT_EQ(Adjusted(1), c.Early) << c.Name;
    EXPECT_EQ(Adjusted(3), c.After) << c.Name;
    EXPECT_EQ(Adjusted(9), c.After) << c.Name;
    EXPECT_EQ(Adjusted(10), 1234) << c.Name;
  }
}

// A payment adds a fixed amount, so an empty slot would turn into a price of 50 if it were not
// left out. Scaling has no such problem, since zero times a factor stays zero.
TEST_F(AdjustTest, PaymentLeavesSlotsBeforeTheFirstPriceEmpty) {
  Fill(3, 9, 1000);
  Fill(10, 12, 1050);
  SetRange(3, 12);
  AddEvent(MakeEvent(ekPayment, Day(10), 50, 1));
  AdjustSeries(share, series);
  EXPECT_EQ(Adjusted(1), 0);
  EXPECT_EQ(Adjusted(2), 0);
  EXPECT_EQ(Adjusted(3), 1050);
}

TEST_F(AdjustTest, GapsAreInterpolatedAndRoundedHalvesAwayFromZero) {
  // Slots 2 to 4 rise in steps of 10 from 1000 to 1040. Slots 10 and 11 divide a rise of 5 into
  // thirds, which checks rounding both up and down.
  SetPrices(1, {1000, 0, 0, 0, 1040, 1000, 0, 1001, 1000, 0, 0, 1005});
  SetRange(1, 12);
  AdjustSeries(share, series);
  EXPECT_EQ(Adjusted(2), 1010);
  EXPECT_EQ(Adjusted(3), 1020);
  EXPECT_EQ(Adjusted(4), 1030);
  EXPECT_EQ(Adjusted(7), 1001);   // 1000.5
  EXPECT_EQ(Adjusted(10), 1002);  // 1001.67
  EXPECT_EQ(Adjusted(11), 1003);  // 1003.33
  EXPECT_EQ(series.SlotPrice[3], 0) << "the raw series is left as it is";
}

TEST_F(AdjustTest, ClosedLastRecordCarriesThePreviousPriceToLastSlot) {
  // No later price exists to interpolate towards, so slots 3 and 4 repeat 1010.
  SetPrices(1, {1000, 1010, 0, 0});
  series.SlotMark[4] = 1;
  SetRange(1, 4);
  AdjustSeries(share, series);
  EXPECT_EQ(Adjusted(3), 1010);
  EXPECT_EQ(Adjusted(4), 1010);

  // The same when the last stretch starts on the last slot, after an event.
  SetUp();
  SetPrices(1, {1000, 1000, 1000, 0});
  SetRange(1, 4);
  AddEvent(MakeEvent(ekPayment, Day(3), 20, 1));
  AdjustSeries(share, series);
  EXPECT_EQ(Adjusted(2), 1020);
  EXPECT_EQ(Adjusted(4), 1000);
}

TEST_F(AdjustTest, GapBeforeAnExEventIsFilledFlatAndTheExDayTakesThePriceBefore) {
  Fill(1, 5, 2000);
  // Slots 6 to 8 are empty and the event falls on slot 8. Interpolating across it would blend
  // prices from before and after the rights issue, so the gap repeats 2000 and the factor is (4 x
  // 2000 + 1500) / 5 / 2000 = 0.95.
  Fill(9, 12, 1900);
  SetRange(1, 12);
  AddEvent(RightsOneForFour(Day(8)));
  AdjustSeries(share, series);
  // The rights ratio uses the flat-filled 200.0 before slot 8.
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(Adjusted(j), 1900) << "slot " << j;
}

// List order matters within one day. A dividend listed before the rights issue gives slot 10 its
// 100 tenths and slot 11 its 93, but listed after it adds nothing. A pending record in front
// changes neither result.
TEST_F(AdjustTest, DividendAndRightsOnOneDay) {
  struct Case {
    const char* Order;
    std::vector<EventRecord> Events;
    Price ExDay, NextDay;
  };
  const DayNo exDay = FirstMonday() + 11;  // slot 10
  const Case cases[] = {
      {"dividend first", {Dividend(exDay), RightsOneForFour(exDay)}, 2100, 2093},
      {"rights first", {RightsOneForFour(exDay), Dividend(exDay)}, 2000, 2000},
      {"pending record first",
       {MakeEvent(ekDividend + kEventPending, exDay, 10000, 1000, 2500), Dividend(exDay),
        RightsOneForFour(exDay)},
       2100,
       2093},
  };
  for (const Case& c : cases) {
    SetUp();
    // The case table is built from calendar days, so this confirms that the chosen day really is
    // slot 10.
    ASSERT_EQ(Day(10), exDay);
    Fill(1, 30, 2000);
    SetRange(1, 30);
    for (const EventRecord& e : c.Events) AddEvent(e);
    AdjustSeries(share, series);
    EXPECT_EQ(Adjusted(9), 1900) << c.Order;
    EXPECT_EQ(Adjusted(10), c.ExDay) << c.Order;
    EXPECT_EQ(Adjusted(11), c.NextDay) << c.Order;
  }
}

TEST_F(AdjustTest, WeekendExEventActsOnTheFollowingMonday) {
  for (int weekendDay : {1, 2}) {  // Saturday, Sunday after the Friday of slot 10
    SetUp();
    Fill(1, 30, 1000);
    SetRange(1, 30);
    AddEvent(Dividend(static_cast<DayNo>(Day(10) + weekendDay)));
    AddEvent(MakeEvent(ekConsolidation, Day(20), 0, 1, 2));
    AdjustSeries(share, series);
    // The consolidation after it is still reached: every earlier price doubles.
    EXPECT_EQ(Adjusted(10), 2000) << weekendDay;
    EXPECT_EQ(Adjusted(11), 2200) << weekendDay;
    // The taper is rounded before the consolidation doubles it: 1093 x 2 = 2186, whereas doubling
    // 1093.33 first would round to 2187.
    EXPECT_EQ(Adjusted(12), 2186) << weekendDay;
    EXPECT_EQ(Adjusted(20), 1000) << weekendDay;
  }
}

TEST_F(AdjustTest, RightsWithNoEarlierPriceAdjustsNothing) {
  for (int dataStart : {1, 3}) {
    SetUp();
    Fill(dataStart, 20, 2000);
    SetRange(dataStart, 20);
    // The rights issue falls on the first priced slot, so there is no price before it to form a
    // ratio from. The later consolidation must still double the slots from there to 9.
    AddEvent(RightsOneForFour(Day(dataStart)));
    AddEvent(MakeEvent(ekConsolidation, Day(10), 0, 1, 2));
    AdjustSeries(share, series);
    // For a data start of 1 this reads slot 0, which is part of the array.
    EXPECT_EQ(Adjusted(dataStart - 1), 0) << dataStart;
    EXPECT_EQ(Adjusted(dataStart), 4000) << dataStart;
    EXPECT_EQ(Adjusted(9), 4000) << dataStart;
    EXPECT_EQ(Adjusted(10), 2000) << dataStart;
  }
}

TEST_F(AdjustTest, MarksStopAfterTheFirstEventPastTheLastPrice) {
  Fill(1, 10, 1000);
  SetRange(1, 10);
  AddEvent(MakeEvent(ekFinalsNews, Day(5)));
  AddEvent(Dividend(Day(13)));
  AddEvent(Dividend(Day(14)));
  AdjustSeries(share, series);
  // Mark 1 is the fixture's Closed, so the news is mark 2 and the first future dividend mark 3.
  // The dividend on slot 14 gets none.
  EXPECT_EQ(series.MarkCount, 3);
  EXPECT_EQ(series.MarkText[2].Str(), "Finals due");
  EXPECT_EQ(series.SlotMark[5], 2);
  EXPECT_EQ(series.MarkText[3].Str(), "xd  10.00" + DateText(Day(13)).substr(0, 9));
  EXPECT_EQ(series.SlotMark[13], 3);
  EXPECT_EQ(series.SlotMark[11], 3) << "copied right after the last price";
  EXPECT_EQ(series.SlotMark[14], 0);
  EXPECT_EQ(Adjusted(10), 1000) << "future events adjust nothing";
}

// With the last price on slot 10, slot 30 is exactly 20 ahead and is marked, while slot 31 is not.
// A dividend's mark is also copied to slot 11; a suspension's is not.
TEST_F(AdjustTest, FutureMarksWithinTwentySlotsAndSuspensionsStayOnTheirSlot) {
  struct Case {
    std::uint8_t Code;
    int Slot;
    std::uint8_t OwnMark, AfterLastMark;
  };
  const Case cases[] = {
      {ekDividend, 30, 2, 2},
      {ekDividend, 31, 0, 0},  // more than 20 trading days ahead
      {ekSuspension, 15, 2, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Fill(1, 10, 1000);
    SetRange(1, 10);
    AddEvent(MakeEvent(c.Code, Day(c.Slot), 10000, 1000, 2500));
    AdjustSeries(share, series);
    EXPECT_EQ(series.SlotMark[c.Slot], c.OwnMark) << c.Slot;
    EXPECT_EQ(series.SlotMark[11], c.AfterLastMark) << c.Slot;
  }
}

TEST_F(AdjustTest, AFullSeriesAndListStayInsideTheirArrays) {
  Fill(1, kMaxSlots, 1000);
  SetRange(1, kMaxSlots);
  // Closed holds mark 1, so these 99 events use marks 2 to 100 and fill the list. Spaced 15 slots
  // apart, each taper has just run out when the next begins.
  for (int i = 1; i <= 99; ++i) AddEvent(Dividend(Day(i * 15)));
  AddEvent(Dividend(static_cast<DayNo>(Day(kMaxSlots) + 3)));  // past the series
  AdjustSeries(share, series);
  EXPECT_EQ(series.MarkCount, kMaxMarks);
  EXPECT_EQ(series.SlotMark[99 * 15], kMaxMarks);
  EXPECT_EQ(Adjusted(15), 1100);
  EXPECT_EQ(Adjusted(kMaxSlots), 1000);

  // Marks end at slot 1570 even when the data goes further.
  SetUp();
  Fill(1, kMaxSlots, 1000);
  SetRange(1, kMaxSlots);
  AddEvent(MakeEvent(ekFinalsNews, Day(1570)));
  AddEvent(MakeEvent(ekFinalsNews, Day(1571)));
  AdjustSeries(share, series);
  EXPECT_EQ(series.SlotMark[1570], 2);
  EXPECT_EQ(series.SlotMark[1571], 0);
  EXPECT_EQ(series.MarkCount, 2);
}

TEST_F(AdjustTest, OutOfRangeCountsAndListsOutOfOrderDoNotHangOrOverrun) {
  struct Case {
    const char* Name;
    int EventCount, DataStart, LastSlot;
  };
  const Case cases[] = {
      {"count above the capacity", 150, 1, 20},
      {"negative count", -5, 1, 20},
      {"last slot past the capacity", 3, 1, 4000},
      {"data start after the last slot", 3, 30, 20},
  };
  for (const Case& c : cases) {
    SetUp();
    Fill(1, kMaxSlots, 1000);
    SetRange(c.DataStart, c.LastSlot);
    // Out of day order, with days before slot 1 and far past the series.
    const DayNo days[] = {Day(12), Day(4), -20000, 32767, Day(8)};
    // Writes the records directly instead of through AddEvent, so the count set below can disagree
    // with the list. The rights issues come in the order slot 4, day -20000, day 32767, slot 8,
    // slot 12.
    for (int i = 1; i <= kMaxShareEvents; ++i) {
      share.Events[i] = RightsOneForFour(days[i % 5]);
    }
    share.Header.EventCount.Set(static_cast<std::int16_t>(c.EventCount));
    AdjustSeries(share, series);
    // The prices from such input are not specified here; the test asks that the call returns and
    // that the marks stay within their list.
    EXPECT_LE(series.MarkCount, kMaxMarks) << c.Name;
  }
}

}  // namespace
