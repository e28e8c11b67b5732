// The events editor on the real program, from Update Prices' Adjustments:
// entries added, turned from cum to ex, modified, deleted and restored, the
// hidden marker kept, the list's limit, and the share file written byte for
// byte (or not at all); the chart of the edited share afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

struct Event {
  int Code, Day, Value1, Value2, Value3;
};

// 2 March, 16 March and 1 July 2026; 15 January 2027; Today is Tuesday 22/12/2026.
constexpr int k2March = 24168;
constexpr int k16March = 24182;
constexpr int k1July = 24289;
constexpr int k15January = 24487;

const std::vector<DayPrice>& Prices() {
  static const std::vector<DayPrice> prices = TradingDays(kScenarioWeekBase - 7 * 52, 260, 1500);
  return prices;
}

// A version-3 share file of ACME.SH3 with the events and a year of prices.
Bytes ShareBytes(const std::vector<Event>& events) {
  ByteWriter w;
  w.U16(3).U16(1).Str("ACME.SH3", 13).U16(static_cast<int>(events.size()));
  for (const Event& e : events) w.U8(e.Code).U16(e.Day).U16(e.Value1).U16(e.Value2).U16(e.Value3);
  for (const DayPrice& p : Prices()) w.U16(p.Day).U16(p.Price);
  return w.Data;
}

std::string SharePath(const std::string& folder) { return folder + "/SHARES/DATA/ACME.SH3"; }

std::string FolderWithShare(const std::vector<Event>& events) {
  const std::string folder = NewStartFolder(false);
  WriteWeeksCache(folder, {{"ACME.SH3"}});
  file_bytes::WriteBytes(SharePath(folder), ShareBytes(events));
  return folder;
}

Bytes ShareOnDisk(const std::string& folder) { return file_bytes::ReadBytes(SharePath(folder)); }

// Into the editor for the first share of the roster, and out of the grid
// with a save and out of the program.
const std::string kToEditor = kToGrid + "<F2>a<Enter>";
const std::string kSaveAndOut = "<F2>e<Esc>" + kExit;

TEST(EventsEditor, ANewDividendGivesTwoRecordsAndCumToExAddsTheExOne) {
  const std::string folder = FolderWithShare({});
  ProgramRun run = RunProgramIn(
      folder, kToEditor + "<snap empty><F2><snap operations>n<snap kinds>" +
                  "d020326<Enter>160326<Enter>7.5<snap form><Esc><snap two>" +
                  "<Up><F2>c<snap cumex><Esc><snap three><F2>e<snap grid>" + kSaveAndOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"empty", "operations", "kinds", "form", "two", "cumex", "three", "grid"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  // The pending record on 2 March, the ex one on 16 March, and the ex one
  // made from the pending record today; the pending one stays.
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes({{33, k2March, 7500, 1000, 2500},
                                             {1, k16March, 7500, 1000, 2500},
                                             {1, kScenarioToday, 7500, 1000, 2500}}));
}

TEST(EventsEditor, CumToExOnFinalsDueMakesADividendAnnouncedToday) {
  // The results are due next month: the announcement starts today, the ex
  // date unknown; the Finals entry is gone once the dividend is stored.
  const std::string folder = FolderWithShare({{7, kScenarioWeekBase + 30, 0, 0, 0}});
  ProgramRun run = RunProgramIn(
      folder,
      kToEditor + "<F2>c<snap form><Enter>150127<Enter>12.5<Esc><snap list><F2>e" + kSaveAndOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "form"));
  EXPECT_TRUE(MatchesGolden(run, "list"));
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes({{33, kScenarioToday, 12500, 1000, 2500},
                                             {1, k15January, 12500, 1000, 2500}}));
}

TEST(EventsEditor, ModifyingRightsWithoutAPriceMakesAScrip) {
  const std::string folder = FolderWithShare({{4, k1July, 1500, 1, 4}});
  ProgramRun run = RunProgramIn(
      folder, kToEditor + "<F2>m<snap form><Enter><Backspace><Backspace><Backspace><Backspace>" +
                  "<Backspace><Backspace><Esc><snap list><F2>e" + kSaveAndOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "form"));
  EXPECT_TRUE(MatchesGolden(run, "list"));
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes({{5, k1July, 0, 1, 4}}));
}

TEST(EventsEditor, LeavingWithoutAChangeWritesNothingAndTheGridAsksNothing) {
  // Exit(with save) with nothing changed; Delete, Esc and its question
  // (Continue), Undelete and Esc without it. The grid was not changed
  // either, so its Esc goes straight to the main menu.
  const std::vector<Event> events = {{4, k1July, 1500, 1, 4}, {7, kScenarioWeekBase + 30, 0, 0, 0}};
  for (const char* keys :
       {"<F2>e", "<F2>d<snap deleted><Esc><snap asked>c<F2>u<snap undone><Esc>"}) {
    SCOPED_TRACE(keys);
    const std::string folder = FolderWithShare(events);
    const auto written = std::filesystem::last_write_time(SharePath(folder));
    ProgramRun run = RunProgramIn(folder, kToEditor + keys + "<Esc><snap menu>e<Space><Space>");
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "menu"));
    for (const char* snap : {"deleted", "asked", "undone"})
      if (run.HasSnap(snap)) {
        EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
      }
    EXPECT_EQ(ShareOnDisk(folder), ShareBytes(events));
    EXPECT_EQ(std::filesystem::last_write_time(SharePath(folder)), written);
  }
}

TEST(EventsEditor, TheHiddenMarkerStandsBeforeTheRecordsOfItsDayAfterASave) {
  // The marker is not listed; a payment added elsewhere in the list makes
  // the save, which puts the marker back ahead of the dividend of its day.
  const std::string folder =
      FolderWithShare({{1, k16March, 5000, 1000, 2500}, {12, k16March, 0, 0, 0}});
  ProgramRun run = RunProgramIn(folder, kToEditor + "<snap list><F2>np010726<Enter>25<Esc>" +
                                            "<snap added><F2>e" + kSaveAndOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "list"));
  EXPECT_TRUE(MatchesGolden(run, "added"));
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes({{12, k16March, 0, 0, 0},
                                             {1, k16March, 5000, 1000, 2500},
                                             {2, k1July, 250, 0, 0}}));
}

TEST(EventsEditor, AFullListRefusesAnEntryAndKeepsWhatItHolds) {
  // 99 suspensions: a dividend with both dates would make 101 and is
  // refused; one with the announcement only is the hundredth; then the list
  // takes nothing more.
  std::vector<Event> events;
  for (int i = 0; i < 99; ++i) events.push_back({3, k2March + i, 1000 + i, 0, 0});
  const std::string folder = FolderWithShare(events);
  ProgramRun run = RunProgramIn(
      folder, kToEditor + "<F2>nd<Enter>1<Enter>5<Esc><snap refused><Space><snap kept>" +
                  "<F2>nd<Down><Down>5<Esc><snap hundred><F2>n<snap full><Space><F2>e" +
                  kSaveAndOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"refused", "kept", "hundred", "full"})
    EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
  events.push_back({33, kScenarioToday, 5000, 1000, 2500});
  EXPECT_EQ(ShareOnDisk(folder), ShareBytes(events));
}

TEST(EventsEditor, TheChartShowsTheHistoryAdjustedForAnEnteredConsolidation) {
  // One new share for five old from 1 July: the prices before it are
  // charted five times higher.
  const std::string folder = FolderWithShare({});
  ProgramRun run =
      RunProgramIn(folder, kToEditor + "<F2>nc<Enter>010726<Enter>1<Enter>5<Esc><F2>e<F2>e" +
                               "a<Enter><Enter><Enter><snap chart><Esc><Esc>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(MatchesGolden(run, "chart"));
  EXPECT_EQ(ShareOnDisk(folder),
            ShareBytes({{13, k1July, 0, 1, 5}, {45, kScenarioToday, 0, 1, 5}}));
}

}  // namespace
