#include "entry/update_prices.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "entry/price_grid.h"
#include "store/store_test_support.h"
#include "store/weeks_cache.h"
#include "support/key_scripts.h"
#include "ui/file_list.h"
#include "ui/menu.h"
#include "ui/screen_golden.h"
#include "ui/text_scheme.h"

namespace {

using namespace store_test;

using Share = RosterShare;

// Today is the week's Wednesday (three day columns).
class PriceEntryTest : public RosterWeekTest {
 protected:
  // A day's prices of the roster as the cache file holds it.
  static std::vector<int> DayOnDisk(int day) {
    ShowReports(ReloadWeeksCache());
    return DayInMemory(day);
  }
  static std::vector<int> DayInMemory(int day) {
    std::vector<int> prices;
    for (int i = 1; i <= gWeeksCache.ShareCount; ++i)
      prices.push_back(gWeeksCache.Entry(i).DayPrice[day - 1].Get());
    return prices;
  }
};

TEST(PriceGrid, CellsShowBlankClosedOrPenceWithOneDecimal) {
  const std::pair<int, std::string> cases[] = {{0, "      "},  {1, "Closed"}, {2020, " 202.0"},
                                               {15, "   1.5"}, {5, "    .5"}, {65535, "6553.5"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(PriceCellText(static_cast<std::uint16_t>(value)), text) << value;
}

TEST(PriceGrid, AMoveIsToldInPercentOfTheLastPriceRoundedToATenth) {
  struct Case {
    int Last, Value;
    const char* Text;
  } cases[] = {
      {1245, 1500, "+20.5% on 124.5p"}, {1500, 1200, "-20.0% on 150.0p"},
      {3, 2, "-33.3% on 0.3p"},         {10000, 65535, "+555.4% on 1000.0p"},
      {2000, 2001, "+0.1% on 200.0p"},  {2000, 1999, "-0.1% on 200.0p"},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceMoveText(c.Last, c.Value), c.Text) << c.Last;
}

TEST(PriceGrid, TheViewKeepsTwoRowsAroundTheCursorAndNoBlankRowsAtTheEnd) {
  struct Case {
    int Top, Cursor, Count, Expected;
  };
  const Case cases[] = {
      {0, 16, 20, 0},  // the last row before scrolling
      {0, 17, 20, 1},  // the cursor reaches row 17
      {1, 20, 20, 2},  // rows 3 to 20 at the most
      {0, 18, 20, 2},  // PgDn from row 1
      {2, 5, 20, 2},   // inside the margins nothing moves
      {2, 4, 20, 1},   // two rows are kept above the cursor
      {2, 1, 20, 0},   // Down from the last row wraps to row 1
      {0, 10, 10, 0},  // a short roster never scrolls
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepInView(c.Top, c.Cursor, c.Count, 18, 2), c.Expected)
        << c.Top << " " << c.Cursor << " " << c.Count;
}

TEST(PriceGrid, CursorStepsWrapOnlyWhereAsked) {
  EXPECT_EQ(StepCursor(1, -1, 20, true), 20);
  EXPECT_EQ(StepCursor(20, 1, 20, true), 1);
  EXPECT_EQ(StepCursor(1, 17, 20, false), 18);
  EXPECT_EQ(StepCursor(18, 17, 20, false), 20);
  EXPECT_EQ(StepCursor(10, -17, 20, false), 1);
}

TEST_F(PriceEntryTest, AJumpOfMoreThanATenthOfTheLastPriceAtLeastTwoPenceIsConfirmed) {
  struct Case {
    int LastPrice;
    std::string Typed;  // and the answer when a question comes
    int Stored;
  };
  const Case cases[] = {
      {1500, "164.9<Enter>", 1649},  {1500, "135.1<Enter>", 1351}, {1500, "165.1<Enter>n", 0},
      {1500, "165.1<Enter>y", 1651}, {100, "11.9<Enter>", 119},    {100, "12.1<Enter>n", 0},
      {100, "7.9<Enter>y", 79},      {0, "999<Enter>", 9990},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    StartWithRoster(c.Typed + kSaveGrid, {{"BP.SH3", {}, c.LastPrice}});
    UpdatePrices(BuiltInColours());
    EXPECT_EQ(DayOnDisk(3), std::vector<int>{c.Stored});
    EXPECT_EQ(gWeeksCache.Entry(1).LastPrice.Get(), c.Stored > 1 ? c.Stored : c.LastPrice);
  }
}

TEST_F(PriceEntryTest, ARefusedJumpKeepsTheCursorOnTheCell) {
  // After No the cell is edited again: the next price lands on row 1.
  StartWithRoster("165.1<Enter>n160<Enter>" + kSaveGrid,
                  {{"BP.SH3", {}, 1500}, {"SHELL.SH3", {}, 1500}});
  UpdatePrices(BuiltInColours());
  EXPECT_EQ(DayOnDisk(3), (std::vector<int>{1600, 0}));
}

TEST_F(PriceEntryTest, EnterOnABlankCellRepeatsTheLastPrice) {
  StartWithRoster("<Enter><Enter>" + kSaveGrid, {{"BP.SH3", {}, 1500}, {"NEW.SH3", {}, 0}});
  UpdatePrices(BuiltInColours());
  EXPECT_EQ(DayOnDisk(3), (std::vector<int>{1500, 0}));
}

TEST_F(PriceEntryTest, ALaterPriceOfTheWeekStaysTheLastPrice) {
  StartWithRoster("<Left>155<Enter>" + kSaveGrid, {{"BP.SH3", {0, 0, 0, 1600, 0}, 1600}});
  gCalendar.Today = static_cast<DayNo>(base_ + 4);  // Thursday
  UpdatePrices(BuiltInColours());
  EXPECT_EQ(DayOnDisk(3), std::vector<int>{1550});
  EXPECT_EQ(gWeeksCache.Entry(1).LastPrice.Get(), 1600);
}

TEST_F(PriceEntryTest, ClosedFillsTheDaysBlanksOnYesAndIsNotAskedAgainAfterNo) {
  const std::vector<Share> roster = {
      {"A.SH3"}, {"B.SH3", {0, 0, 1200, 0, 0}, 1200}, {"C.SH3"}, {"D.SH3"}};
  struct Case {
    std::string Keys;
    std::vector<int> Wednesday;
  };
  const Case cases[] = {
      // Yes fills every blank from the first blank row on; B keeps its price.
      {"0.1<Enter>y", {1, 1200, 1, 1}},
      // No: the next Closed is not followed by the question.
      {"0.1<Enter>n<Enter>0.1<Enter>", {1, 1200, 1, 0}},
      // Moving over a Closed cell asks nothing.
      {"0.1<Enter>n<Up><Down><Down>", {1, 1200, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    StartWithRoster(c.Keys + kSaveGrid, roster);
    UpdatePrices(BuiltInColours());
    EXPECT_EQ(DayOnDisk(3), c.Wednesday);
  }
}

TEST_F(PriceEntryTest, APriceOnOrBeforeTheScannedDayMakesTimeSaverScanAfresh) {
  // Wednesday's price: after A's last scanned day (Tuesday), on B's (Friday).
  StartWithRoster("150<Enter>150<Enter>" + kSaveGrid,
                  {{"A.SH3", {}, 1500, base_ + 2}, {"B.SH3", {}, 1500, base_ + 5}});
  UpdatePrices(BuiltInColours());
  ShowReports(ReloadWeeksCache());
  EXPECT_EQ(gWeeksCache.Entry(1).ScannedTo.Get(), base_ + 2);
  EXPECT_EQ(gWeeksCache.Entry(2).ScannedTo.Get(), 1);
}

TEST_F(PriceEntryTest, CellsTheClosedFillSetsCountAsChangedPrices) {
  // B was scanned to Friday: its Wednesday filled as Closed rescans it.
  StartWithRoster("0.1<Enter>y" + kSaveGrid, {{"A.SH3"}, {"B.SH3", {}, 1500, base_ + 5}});
  UpdatePrices(BuiltInColours());
  EXPECT_EQ(DayOnDisk(3), (std::vector<int>{1, 1}));
  EXPECT_EQ(gWeeksCache.Entry(2).ScannedTo.Get(), 1);
}

TEST_F(PriceEntryTest, PricesOfSharesWhoseFilesAreGoneOrDamagedAreKeptAndSaved) {
  // The grid never reads a share file: a missing and a damaged one change
  // nothing of what is typed and saved, and no error window stops the keys.
  StartWithRoster("150<Enter>0.1<Enter>n250<Enter>" + kSaveGrid,
                  {{"GONE.SH3", {}, 1500}, {"BAD.SH3", {}, 1400}, {"GOOD.SH3", {}, 2500}});
  WriteData("BAD.SH3", {7, 7, 7});
  WriteData("GOOD.SH3", ShareFileBytes(3, "GOOD", {}, WeekdayRecords(base_ - 70, 40)));
  UpdatePrices(BuiltInColours());
  EXPECT_EQ(DayOnDisk(3), (std::vector<int>{1500, 1, 2500}));
}

TEST_F(PriceEntryTest, EscWithChangesAsksAndEachAnswerDoesItsPart) {
  struct Case {
    std::string Keys;
    std::vector<int> OnDisk, InMemory;
  };
  const Case cases[] = {
      // Continue stays on the grid with the change; a save follows.
      {"150<Enter><Esc>c" + kSaveGrid, {1500}, {1500}},
      // No saves and leaves.
      {"150<Enter><Esc>n", {1500}, {1500}},
      // Yes throws the change away: memory is the file again.
      {"150<Enter><Esc>y", {0}, {0}},
      // Quit (no save) asks the same.
      {"150<Enter><F2>qy", {0}, {0}},
      // Without a change Esc just leaves.
      {"<Esc>", {0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    StartWithRoster(c.Keys, {{"BP.SH3", {}, 1500}});
    UpdatePrices(BuiltInColours());
    EXPECT_EQ(DayInMemory(3), c.InMemory);
    EXPECT_EQ(DayOnDisk(3), c.OnDisk);
  }
}

TEST_F(PriceEntryTest, HomeAndEndJumpOverRunsOfTheDay) {
  // Wednesday: values on rows 1, 2 and 5; End, End, Home ends on row 3,
  // where the typed price lands.
  StartWithRoster("<End><End><Home>99<Enter>" + kSaveGrid, {{"A.SH3", {0, 0, 5, 0, 0}},
                                                            {"B.SH3", {0, 0, 5, 0, 0}},
                                                            {"C.SH3"},
                                                            {"D.SH3"},
                                                            {"E.SH3", {0, 0, 5, 0, 0}},
                                                            {"F.SH3"}});
  UpdatePrices(BuiltInColours());
  EXPECT_EQ(DayOnDisk(3), (std::vector<int>{5, 5, 990, 0, 5, 0}));
}

TEST_F(PriceEntryTest, OnASundayOnlyTheMovingKeysAndTheOptionsAct) {
  // Digits and Right do nothing; nothing can be typed and nothing changes.
  StartWithRoster("12<Right><Down><snap sunday><Esc>", {{"A.SH3", {}, 1500}, {"B.SH3"}});
  gCalendar.Today = base_;
  UpdatePrices(BuiltInColours());
  EXPECT_TRUE(ScreenMatchesGolden("sunday"));
  EXPECT_EQ(DayOnDisk(1), (std::vector<int>{0, 0}));
}

TEST_F(PriceEntryTest, StartNextWeekWaitsForEveryFridayWhileTheWeekRuns) {
  struct Case {
    int Today;  // days after the base
    int FridayA, FridayB;
    bool Enabled;
  };
  const Case cases[] = {
      {3, 1500, 0, false}, {3, 1500, 1, true}, {5, 0, 1500, false}, {7, 0, 0, true}};
  for (const Case& c : cases) {
    StartWithRoster("", {{"A.SH3", {0, 0, 0, 0, c.FridayA}}, {"B.SH3", {0, 0, 0, 0, c.FridayB}}});
    gCalendar.Today = static_cast<DayNo>(base_ + c.Today);
    PriceEntryState state;
    state.Colours = BuiltInColours();
    auto menu = std::make_unique<MenuDef>();
    BuildPriceEntryMenu(*menu, state);
    EXPECT_EQ(menu->Item(10).Disabled, !c.Enabled) << c.Today << " " << c.FridayA << c.FridayB;
    EXPECT_EQ(menu->ItemCount, 10);
  }
}

TEST_F(PriceEntryTest, AnEmptyRosterShowsTheHintAndOnlyTheOptionsAndEscAct) {
  StartWithRoster("12<Enter><Down><snap empty><F2><snap options><Esc><Esc>", {});
  UpdatePrices(BuiltInColours());
  EXPECT_TRUE(ScreenMatchesGolden("empty"));
  EXPECT_TRUE(ScreenMatchesGolden("options"));
}

TEST_F(PriceEntryTest, PickRosterEntryNamesTheVerbAndGivesTheIndexOrZero) {
  StartWithRoster("<Down><snap pick><Enter><Esc>", {{"A.SH3"}, {"B.SH3"}});
  FileList& list = *gFileList;
  list.Entry(1).Name = "A.SH3";
  list.Entry(2).Name = "B.SH3";
  list.Entry(3).Name = "* End List *";
  list.Count = 3;
  list.Current = 1;
  EXPECT_EQ(PickRosterEntry("Edit", BuiltInColours()), 2);
  EXPECT_TRUE(ScreenMatchesGolden("pick"));
  EXPECT_EQ(list.StatusPrefix.Str(), " Edit ");
  EXPECT_EQ(PickRosterEntry("", BuiltInColours()), 0);
}

TEST_F(PriceEntryTest, RowEventLooksAheadFromTheLatestDayShownBeforeFriday) {
  StartWithRoster("", {{"A.SH3"}, {"B.SH3"}});
  RosterEntry& a = gWeeksCache.Entry(1);
  const int events[5] = {0, 2, 2, 2, 3};
  for (int d = 0; d < 5; ++d) a.DayEvent[d].Set(static_cast<std::uint16_t>(events[d]));
  gWeeksCache.Entry(2).DayEvent[4].Set(4);
  PriceEntryState state;
  state.DayColumns = 3;
  EXPECT_EQ(RowEvent(state, 1, 1), 0);
  EXPECT_EQ(RowEvent(state, 1, 2), 2);
  EXPECT_EQ(RowEvent(state, 1, 3), 3);  // Thursday is the same, Friday differs
  EXPECT_EQ(RowEvent(state, 2, 3), 4);  // none differs: Friday
  EXPECT_EQ(RowEvent(state, 2, 0), 0);  // day 0 counts as Monday
  state.DayColumns = 5;
  EXPECT_EQ(RowEvent(state, 1, 3), 2);
  state.DayColumns = 0;
  EXPECT_EQ(RowEvent(state, 2, 0), 0);  // Sunday: Monday's own
}

}  // namespace
