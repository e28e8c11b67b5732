/*
 * Checks the texts made from event records, the insertion of events into a share's list, the marks
 * added to a series and the table of event kinds. The fixture supplies an empty share and a series
 * laid out from Monday 6 July 1992, with that day as today. Most text tests are tables that
 * ExpectTexts runs through EventText, with or without the date. The insertion and mark tests also
 * fill their lists to the limit, where a further entry must change nothing.
 */
#include "store/events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "store/event_fixture.h"
#include "store/share_file.h"
#include "store/weeks_cache.h"

namespace {

using EventsTest = SeriesTest;

// One event and its text; the day is an offset from today, so 0 is today and -1 yesterday.
struct TextCase {
  std::uint8_t Code;
  int DayFromToday;
  std::uint16_t Value1;
  std::int16_t Value2, Value3;
  const char* Expected;
};

void ExpectTexts(const TextCase* cases, std::size_t count, bool withDate) {
  for (std::size_t i = 0; i < count; ++i) {
    const TextCase& c = cases[i];
    const EventRecord e = MakeEvent(c.Code, static_cast<DayNo>(Today() + c.DayFromToday), c.Value1,
                                    c.Value2, c.Value3);
    // The code is widened to int for the failure message, since a uint8_t would print as a
    // character.
    EXPECT_EQ(EventText(e, withDate), c.Expected)
        << "code " << int{c.Code} << " value1 " << c.Value1;
  }
}

// Adding 32 to a code turns the x of its text into a c: 1 gives xd, 33 gives cd. A payment has no
// such form, so 2 + 32 = 34 reads as a bad code. Value1 counts thousandths for a dividend (5250 is
// 5.25) but tenths for a payment (505 is 50.5).
TEST_F(EventsTest, TextForEveryKind) {
  const TextCase cases[] = {
      {1, 10, 5250, 1000, 2500, "xd   5.25"},
      {33, 10, 5250, 1000, 2500, "cd   5.25"},
      {1, 10, 4000, 100, 2500, "xd  40.00"},
      {1, 10, 5255, 1000, 2500, "xd   5.26"},  // 5.255, halves away from zero
      {2, 10, 505, 2, 0, "payment2 of  50.5"},
      {2, 10, 505, 0, 0, "payment  of  50.5"},
      {2, 10, 65535, 32767, 0, "payment32767 of655"},  // cut to 18
      {3, 10, 1234, 0, 0, "suspended @ 123.4"},
      {4, 10, 1500, 1, 4, "xr    1/4 @ 150.0"},
      {36, 10, 1500, 1, 4, "cr    1/4 @ 150.0"},
      {5, 10, 0, 1, 4, "xs    1/4 "},
      {37, 10, 0, 1, 4, "cs    1/4 "},
      {6, 10, 1000, 0, 0, "issued @ 100.0"},
      {7, 10, 0, 0, 0, "Finals due"},
      {8, 10, 0, 0, 0, "Interims due"},
      {9, 10, 1505, 1, 1, "Bght @ 150.5"},
      {9, 10, 10000, 100, 10, "Bght 100@1000.0"},  // price per share
      {10, 10, 10000, 100, 10, "Sold 100@1000.0"},
      {10, 10, 10000, 0, 10, "Sold 0@1000.0"},  // no count: no price per share
      {11, 10, 0, 1, 10, "Loyalty    1/10 "},
      {13, 10, 0, 1, 5, "xCon    1/5 "},
      {45, 10, 0, 1, 5, "cCon    1/5 "},
      {13, 10, 0, 1000, 100, "xCon1000/100"},  // nine characters lose the space
      {12, 10, 0, 0, 0, ""},
      {14, 10, 0, 0, 0, "eX-event !"},
      {0, 10, 0, 0, 0, "*** Bad code:  0"},
      {34, 10, 500, 1, 0, "*** Bad code: 34"},
      {200, 10, 0, 0, 0, "*** Bad code:200"},
  };
  ExpectTexts(cases, std::size(cases), false);
}

// A text holds 18 characters and a date takes nine, so "xd   5.25" with its nine just fits.
// "Finals due" has ten and is cut after its first space to make room, but stays whole before "
// Today", which takes six.
TEST_F(EventsTest, DatedTexts) {
  // Today is Monday 6 July 1992; ten days on is Thursday 16 July.
  const TextCase cases[] = {
      {1, 10, 5250, 1000, 2500, "xd   5.25Thu 16/07"},
      {33, 10, 5250, 1000, 2500, "cd   5.25Thu 16/07"},
      {1, 0, 5250, 1000, 2500, "xd   5.25 Today"},
      {4, 10, 1500, 1, 4, "xr Thu 16/07"},  // too long: cut after the first space
      {36, 0, 1500, 1, 4, "cr  Today"},
      {2, 10, 505, 2, 0, "payment2 Thu 16/07"},
      {7, 10, 0, 0, 0, "Finals Thu 16/07"},
      {7, 0, 0, 0, 0, "Finals due Today"},
      {12, 10, 0, 0, 0, ""},
  };
  ExpectTexts(cases, std::size(cases), true);
  // MakeEvent takes a day number, not an offset: -1 lies before 1960. A dividend that has passed
  // gets nine blanks where the date would stand.
  EXPECT_EQ(EventText(MakeEvent(ekDividend, -1, 5250, 1000, 2500), true),
            "xd   5.25" + std::string(9, ' '));
}

TEST_F(EventsTest, NewsWhoseDayHasPassedReadsMissed) {
  const TextCase cases[] = {
      {7, -1, 0, 0, 0, "Finals missed"},     {8, -1, 0, 0, 0, "Interims missed"},
      {14, -1, 0, 0, 0, "eX-event missed"},  {7, 0, 0, 0, 0, "Finals due"},
      {39, -1, 0, 0, 0, "*** Bad code: 39"},
  };
  ExpectTexts(cases, std::size(cases), false);
  ExpectTexts(cases, 3, true);
  EXPECT_EQ(EventText(MakeEvent(ekFinalsNews, -5), false), "Finals missed");
}

TEST_F(EventsTest, WeekTextsCarryTheDateFromTodayOrAfterTheWeeksFriday) {
  // The week base is a global that the fixture does not set, so the test puts it back at the end.
  // The checks are EXPECTs, which do not leave the test early, so the last line is reached.
  const DayNo savedBase = gWeeksCache.WeekBase;
  gWeeksCache.WeekBase = static_cast<DayNo>(FirstMonday() - 1);
  const DayNo monday = FirstMonday();
  auto text = [](int day) {
    return EventTextForWeek(MakeEvent(ekDividend, static_cast<DayNo>(day), 5250, 1000, 2500));
  };

  gCalendar.Today = static_cast<DayNo>(monday + 2);  // Wednesday of the week
  EXPECT_EQ(text(monday), "xd   5.25");
  EXPECT_EQ(text(monday + 2), "xd   5.25 Today");
  EXPECT_EQ(text(monday + 3), "xd   5.25Thu 09/07");
  EXPECT_EQ(text(-1), "xd   5.25");

  // Today is now Wednesday 15 July, but the cached week still ends on Friday 10 July. Thursday the
  // 9th gets no date; Saturday the 11th does, although it too is before today.
  gCalendar.Today = static_cast<DayNo>(monday + 9);  // the cache is a week behind
  EXPECT_EQ(text(monday + 3), "xd   5.25");
  EXPECT_EQ(text(monday + 5), "xd   5.25Sat 11/07");
  gWeeksCache.WeekBase = savedBase;
}

TEST_F(EventsTest, InsertEventGoesAfterEveryRecordOfTheSameDay) {
  for (int day : {10, 20, 20, 30}) AddEvent(MakeEvent(ekFinalsNews, static_cast<DayNo>(day)));
  // The day 0 in the record is not used: InsertEvent sets the day it is given. The first insert
  // lands at 4, behind both records of day 20, and moves to 5 when day 5 goes in at the front.
  const EventRecord r = MakeEvent(ekDividend + kEventPending, 0, 99, 1000, 2500);

  EXPECT_EQ(InsertEvent(share, r, kEventPending, 20), 4);
  EXPECT_EQ(InsertEvent(share, r, 0, 5), 1);
  EXPECT_EQ(InsertEvent(share, r, 0, 40), 7);
  ASSERT_EQ(share.Header.EventCount.Get(), 7);
  const int days[] = {5, 10, 20, 20, 20, 30, 40};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(share.Events[i].Day.Get(), days[i - 1]) << i;
  EXPECT_EQ(share.Events[5].Code, ekDividend + kEventPending) << "a flag already set stays";
  EXPECT_EQ(share.Events[5].Value1.Get(), 99);
  EXPECT_EQ(share.Events[4].Code, ekFinalsNews);
}

TEST_F(EventsTest, InsertEventIntoAFullListChangesNothing) {
  for (int i = 1; i <= kMaxShareEvents; ++i) AddEvent(MakeEvent(ekFinalsNews, 100));
  // The entry past the limit serves as a guard. Day 50 belongs before every record of day 100, so
  // an insert that moved records first would change both entry 1 and the guard.
  share.Events[kMaxShareEvents + 1] = MakeEvent(0, 0);
  EXPECT_EQ(InsertEvent(share, MakeEvent(ekDividend, 0), 0, 50), 0);
  EXPECT_EQ(share.Header.EventCount.Get(), kMaxShareEvents);
  EXPECT_EQ(share.Events[1].Code, ekFinalsNews);
  EXPECT_EQ(share.Events[kMaxShareEvents + 1].Code, 0);
}

TEST_F(EventsTest, AppendMarkStopsAtTheLastText) {
  const EventRecord e = MakeEvent(ekFinalsNews, Today());
  AppendMark(series, e, 0, false);  // texts only
  EXPECT_EQ(series.MarkCount, 2);
  EXPECT_EQ(series.MarkText[2].Str(), "Finals due");
  EXPECT_EQ(series.SlotMark[0], 0);

  // Leaves room for one text. The next call fills it and marks its slot; the call after that must
  // leave both the count and slot 7 alone.
  series.MarkCount = kMaxMarks - 1;
  AppendMark(series, e, kMaxSlots + 1, true);
  EXPECT_EQ(series.MarkCount, kMaxMarks);
  EXPECT_EQ(series.SlotMark[kMaxSlots + 1], kMaxMarks);
  EXPECT_EQ(series.MarkText[kMaxMarks].Str(), "Finals due Today");
  AppendMark(series, e, 7, false);
  EXPECT_EQ(series.MarkCount, kMaxMarks);
  EXPECT_EQ(series.SlotMark[7], 0);
}

// One row per kind code; the kinds of the new-entry menu come first and
// each has a form, the two that no entry is made of have neither.
TEST(EventKindTable, OneRowPerKindAndTheMenuKindsFirst) {
  for (int code = 0; code <= kEventKindMask; ++code) {
    int rows = 0;
    for (const EventKindRow& row : EventKinds()) rows += row.Kind == code ? 1 : 0;
    EXPECT_EQ(rows, code >= ekDividend && code <= ekReserved ? 1 : 0) << code;
    EXPECT_EQ(FindEventKind(code) != nullptr, rows == 1) << code;
  }
  std::string menu;
  bool pastMenu = false;
  for (const EventKindRow& row : EventKinds()) {
    EXPECT_EQ(row.MenuText.empty(), row.Fields.empty()) << int{row.Kind};
    if (row.MenuText.empty()) {
      pastMenu = true;
      continue;
    }
    EXPECT_FALSE(pastMenu) << row.MenuText;
    menu += std::string(row.MenuText) + ",";
  }
  EXPECT_EQ(menu,
            "Dividends,Rights,Scrips,Consolidate,Finals due,Interims due,New Issues,Payments,"
            "Suspensions,Bought,Sold,Loyalty,");
}

}  // namespace
