// The Update Prices screen on the real program: the grid over a roster
// longer than the screen, typing prices with and without confirmation, the
// Closed fill, Sunday's grid without day columns, the options menu, and what
// leaving the screen writes to the weeks cache, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/file_bytes.h"
#include "e2e/golden_snapshots.h"
#include "e2e/share_files.h"
#include "support/key_scripts.h"

namespace {

using file_bytes::Bytes;
using file_bytes::ByteWriter;

const std::string kWednesday = "--today=2026-12-23";
const std::string kSunday = "--today=2026-12-20";
const std::string kNextSunday = "--today=2026-12-27";

struct CacheShare {
  std::string Name;
  std::array<int, 5> Prices{};
  int LastPrice = 0;
  std::array<int, 5> Events{};
  int ScannedTo = 0;
};

struct CacheEvent {
  int Code, Day, Value1, Value2, Value3;
};

// A version-3 weeks cache for the scenarios' week: the 48-byte header, the
// roster records (at least 7), the event count and 90 event slots, the
// first of them never used.
Bytes CacheBytes(const std::vector<CacheShare>& roster, const std::vector<CacheEvent>& events) {
  const int slots = std::max(static_cast<int>(roster.size()), 7);
  ByteWriter w;
  w.U16(3).U16(kScenarioWeekBase).U16(5).U16(static_cast<int>(roster.size())).U16(slots).Zeros(38);
  for (int i = 0; i < slots; ++i) {
    if (i >= static_cast<int>(roster.size())) {
      w.Zeros(48);
      continue;
    }
    const CacheShare& s = roster[static_cast<std::size_t>(i)];
    w.Str(s.Name, 12);
    for (int e : s.Events) w.U8(e);
    for (int p : s.Prices) w.U16(p);
    w.U16(0).U16(s.LastPrice).U16(0).U16(0).U16(s.ScannedTo).U8(0).Zeros(9);
  }
  const int count = events.empty() ? 0 : static_cast<int>(events.size()) + 1;
  w.U8(count);
  if (count > 0) w.Zeros(9);
  for (const CacheEvent& e : events)
    w.U8(e.Code).U16(e.Day).U16(e.Value1).U16(e.Value2).U16(e.Value3);
  w.Zeros(9 * static_cast<std::size_t>(90 - count));
  return w.Data;
}

std::string CachePath(const std::string& folder) { return folder + "/SHARES/DATA/SHWEEKS3.BIN"; }

std::string FolderWithCache(const Bytes& cache) {
  const std::string folder = NewStartFolder(false);
  std::filesystem::create_directories(folder + "/SHARES/DATA");
  std::ofstream out(CachePath(folder), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(cache.data()),
            static_cast<std::streamsize>(cache.size()));
  return folder;
}

Bytes CacheOnDisk(const std::string& folder) {
  std::ifstream in(CachePath(folder), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Twenty shares: every third one without prices this week, the second with
// a dividend next Thursday and the third with results announced on Monday.
std::vector<CacheShare> TwentyShares() {
  std::vector<CacheShare> roster;
  for (int i = 1; i <= 20; ++i) {
    CacheShare s;
    s.Name = "SHARE" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".SH3";
    s.LastPrice = 1500 + 10 * i;
    if (i % 3 != 1) s.Prices = {s.LastPrice - 5, s.LastPrice, 0, 0, 0};
    roster.push_back(s);
  }
  roster[1].Events = {0, 0, 0, 2, 2};
  roster[2].Events = {3, 3, 3, 3, 3};
  return roster;
}
const std::vector<CacheEvent> kEvents = {{1, kScenarioWeekBase + 4, 1234, 100, 0},
                                         {7, kScenarioWeekBase + 1, 0, 0, 0}};

TEST(UpdatePrices, TheGridOfTwentySharesScrollsPagesAndWrapsRound) {
  // Tuesday's column on row 2 shows no event (the dividend comes on
  // Thursday); Down to row 17 scrolls one row; PgDn from row 1 goes to row
  // 18 with rows 3 to 20 shown; Up from row 1 goes to row 20.
  const std::string folder = FolderWithCache(CacheBytes(TwentyShares(), kEvents));
  std::string down16;
  for (int i = 0; i < 16; ++i) down16 += "<Down>";
  ProgramRun run = RunProgramIn(folder,
                                kToMenu + "u<snap grid><Down><Left><snap tuesday><Right><Up>" +
                                    down16 + "<snap down17><PgUp><PgDn><snap pgdn><PgUp><Up>" +
                                    "<snap up><Esc><snap menu>" + kExit,
                                {kWednesday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"grid", "tuesday", "down17", "pgdn", "up", "menu"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(CacheOnDisk(folder), CacheBytes(TwentyShares(), kEvents));
}

TEST(UpdatePrices, TheMouseWheelMovesInTheGridAsUpAndDownAndWrapsRound) {
  const std::string folder = FolderWithCache(CacheBytes(TwentyShares(), kEvents));
  ProgramRun run = RunProgramIn(folder,
                                kToMenu + "u<Wheel-Down><Wheel-Down><snap down><Wheel-Up>" +
                                    "<Wheel-Up><Wheel-Up><snap wrapped><Esc>" + kExit,
                                {kWednesday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"down", "wrapped"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(CacheOnDisk(folder), CacheBytes(TwentyShares(), kEvents));
}

std::vector<CacheShare> FourShares() {
  return {{"BP.SH3", {}, 1500},
          {"SHELL.SH3", {}, 1500},
          {"TESCO.SH3", {}, 100},
          {"VOD.SH3", {}, 100, {}, kScenarioWeekBase + 5}};
}

TEST(UpdatePrices, PricesThatJumpTooFarAreConfirmedAndExitWithSaveWritesThem) {
  // 150.0p: 164.9 is taken, 165.1 asks (Yes). 10.0p: 11.9 is taken, 12.1
  // asks (No keeps the cell blank and the cursor on it), 12.0 is taken.
  const std::string folder = FolderWithCache(CacheBytes(FourShares(), {}));
  ProgramRun run = RunProgramIn(folder,
                                kToMenu + "u164.9<Enter>165.1<Enter><snap confirm>y11.9<Enter>" +
                                    "12.1<Enter>n<snap refused>12<Enter><snap typed><F2>" +
                                    "<snap options>e<snap menu>" + kExit,
                                {kWednesday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"confirm", "refused", "typed", "options", "menu"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  // The typed Wednesdays are the last prices; VOD was scanned to Friday, so
  // its new price makes TimeSaver scan it afresh.
  std::vector<CacheShare> saved = FourShares();
  for (auto [i, price] : {std::pair{0, 1649}, {1, 1651}, {2, 119}, {3, 120}}) {
    saved[static_cast<std::size_t>(i)].Prices[2] = price;
    saved[static_cast<std::size_t>(i)].LastPrice = price;
  }
  saved[3].ScannedTo = 1;
  EXPECT_EQ(CacheOnDisk(folder), CacheBytes(saved, {}));
}

TEST(UpdatePrices, AClickOnACellEndsTheTypedPriceAsAnArrowDoesAndMovesTheCursorThere) {
  // 164.9 on BP's Wednesday is taken by a click on SHELL's Monday; 200 there
  // asks at a click on TESCO's Tuesday (No: the cell stays blank, the cursor
  // with it). Clicks in a gap, on a name, below the roster and on the cell
  // itself leave 151 typed, which Enter takes.
  const std::string folder = FolderWithCache(CacheBytes(FourShares(), {}));
  ProgramRun run = RunProgramIn(folder,
                                kToMenu + "u164.9<click 17 7><snap moved>200<click 25 8>" +
                                    "<snap confirm>n<snap refused>151<click 21 8><click 3 7>" +
                                    "<click 17 10><click 17 7><snap outside><Enter><F2>e" + kExit,
                                {kWednesday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"moved", "confirm", "refused", "outside"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  std::vector<CacheShare> saved = FourShares();
  saved[0].Prices[2] = saved[0].LastPrice = 1649;
  saved[1].Prices[0] = saved[1].LastPrice = 1510;
  EXPECT_EQ(CacheOnDisk(folder), CacheBytes(saved, {}));
}

TEST(UpdatePrices, TheCursorHighlightCoversPricesOfAThousandPenceAndMore) {
  // 1234.5p and 1000.0p fill the six-character cell.
  const std::string folder = FolderWithCache(CacheBytes({{"BIG.SH3", {12345, 10000}, 10000}}, {}));
  ProgramRun run = RunProgramIn(
      folder, kToMenu + "u<Left><snap tuesday><Left><snap monday><Esc>" + kExit, {kWednesday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"tuesday", "monday"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
}

TEST(UpdatePrices, EnterCopiesTheLastPriceAndClosedOffersToFillTheDayOnce) {
  // Row 1 gets its last price; 0.1 on row 2 is Closed and asks about the
  // blanks below (No); 0.1 on row 3 asks nothing.
  const std::string folder = FolderWithCache(CacheBytes(FourShares(), {}));
  ProgramRun run = RunProgramIn(folder,
                                kToMenu + "u<Enter>0.1<Enter><snap fill>n0.1<Enter><snap closed>" +
                                    "<Esc><snap abandon>n<snap menu>" + kExit,
                                {kWednesday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"fill", "closed", "abandon", "menu"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  std::vector<CacheShare> saved = FourShares();
  saved[0].Prices[2] = 1500;
  saved[1].Prices[2] = 1;
  saved[2].Prices[2] = 1;
  EXPECT_EQ(CacheOnDisk(folder), CacheBytes(saved, {}));
}

TEST(UpdatePrices, EscWithChangesContinueKeepsThemNoSavesYesReloads) {
  struct Case {
    const char* Answer;
    int Stored;
  };
  for (const Case& c : {Case{"c<Esc>n", 1600}, Case{"n", 1600}, Case{"y", 0}}) {
    SCOPED_TRACE(c.Answer);
    const std::string folder = FolderWithCache(CacheBytes(FourShares(), {}));
    ProgramRun run = RunProgramIn(
        folder,
        kToMenu + "u160<Up><Esc><snap asked>" + c.Answer + "<snap menu>u<snap again><Esc>" + kExit,
        {kWednesday});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "asked"));
    EXPECT_TRUE(MatchesGolden(run, "again", "again" + std::to_string(c.Stored)));
    std::vector<CacheShare> saved = FourShares();
    saved[0].Prices[2] = c.Stored;
    if (c.Stored != 0) saved[0].LastPrice = c.Stored;
    EXPECT_EQ(CacheOnDisk(folder), CacheBytes(saved, {}));
  }
}

TEST(UpdatePrices, OnSundayTheGridHasNoDayColumnsAndNothingCanBeTyped) {
  const std::string folder = FolderWithCache(CacheBytes(FourShares(), {}));
  ProgramRun run = RunProgramIn(
      folder, kToMenu + "u12<snap typed><Down><Enter><snap sunday><Esc>" + kExit, {kSunday});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  // Typing says when the week begins; the next key clears the message.
  for (const char* snap : {"typed", "sunday"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  EXPECT_EQ(CacheOnDisk(folder), CacheBytes(FourShares(), {}));
}

TEST(UpdatePrices, F1ShowsTheGridsKeysAndAnyKeyPutsTheGridBack) {
  // On a weekday (in the cell's field) and on Sunday (no day columns): the
  // page over the grid, then the grid exactly as it was, cursor and all; the
  // key that returns does nothing else.
  for (const std::string& today : {kWednesday, kSunday}) {
    SCOPED_TRACE(today);
    const std::string folder = FolderWithCache(CacheBytes(FourShares(), {}));
    const std::string tag = today == kSunday ? "sunday-" : "";
    ProgramRun run = RunProgramIn(folder,
                                  kToMenu + "u<Down><snap " + tag + "grid><F1><snap " + tag +
                                      "help><Down><snap " + tag + "back><Esc>" + kExit,
                                  {today});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    for (const char* snap : {"help", "back"}) EXPECT_TRUE(MatchesGolden(run, tag + snap)) << snap;
    EXPECT_EQ(run.Text(tag + "back"), run.Text(tag + "grid"));
    EXPECT_EQ(CacheOnDisk(folder), CacheBytes(FourShares(), {}));
  }
}

TEST(UpdatePrices, StartNextWeekIsGreyedOutWhileAFridayIsMissingAndComesOnSunday) {
  // Every share has its Friday but TESCO.
  std::vector<CacheShare> roster = FourShares();
  for (CacheShare& s : roster) s.Prices[4] = 1;
  roster[2].Prices[4] = 0;
  const std::string folder = FolderWithCache(CacheBytes(roster, {}));
  ProgramRun wednesday = RunProgramIn(
      folder, kToMenu + "u<F2><snap greyed><Up><snap up><Esc><Esc>" + kExit, {kWednesday});
  EXPECT_EQ(wednesday.ExitCode, 0) << wednesday.Stderr;
  EXPECT_TRUE(MatchesGolden(wednesday, "greyed"));
  // Up from Exit with Save skips the greyed item to Rename a Share.
  EXPECT_TRUE(MatchesGolden(wednesday, "up"));
  ProgramRun sunday =
      RunProgramIn(folder, kToMenu + "u<F2><snap available><Esc><Esc>" + kExit, {kNextSunday});
  EXPECT_EQ(sunday.ExitCode, 0) << sunday.Stderr;
  EXPECT_TRUE(MatchesGolden(sunday, "available"));
}

}  // namespace
