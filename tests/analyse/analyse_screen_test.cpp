/*
 * Runs the analyse screen on scripted keys and checks what it leaves behind: the roster in the
 * weeks cache file, the plot profile, golden screens and the texts logged with graphics snapshots.
 * Each test first calls StartWithShares, which loads the keys and puts known share files, roster
 * and profiles in place, and may then alter one value in memory before entering the screen.
 */
#include "analyse/analyse_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/profile.h"
#include "platform/machine.h"
#include "store/store_test_support.h"
#include "store/weeks_cache.h"
#include "support/golden_compare.h"
#include "support/test_machine.h"
#include "ui/file_list.h"
#include "ui/key_reader.h"
#include "ui/screen_golden.h"

namespace {

using namespace store_test;

// One roster entry in plain integers, so that whole rosters can be compared with a single
// EXPECT_EQ.
struct Scan {
  std::string Name;
  int SignalRef, SignalDay, ScannedTo, SignalKind;
  bool operator==(const Scan&) const = default;
};
// GoogleTest finds this by its name and uses it to show a Scan in failure messages.
void PrintTo(const Scan& s, std::ostream* out) {
  *out << s.Name << " " << s.SignalRef << "," << s.SignalDay << "," << s.ScannedTo << ","
       << s.SignalKind;
}

// BP and TESCO on the roster (TESCO with a signal waiting), FTSE not.
class AnalyseScreenTest : public StoreTest {
 protected:
  const DayNo base_ = BaseOfJune1992();

  void StartWithShares(const std::string& keys) {
    Start(keys);
    // The records start 60 weeks before base_, and 300 weekdays at five a week fill those 60
    // weeks. FTSE gets a file here but no roster entry below.
    for (const char* name : {"BP.SH3", "FTSE.SH3", "TESCO.SH3"})
      WriteData(name, ShareFileBytes(3, name, {}, WeekdayRecords(base_ - 7 * 60, 300)));
    RosterBlock& roster = gWeeksCache.Roster;
    roster.Header.Version.Set(3);
    roster.Header.WeekBase.Set(base_);
    gWeeksCache.WeekBase = base_;
    gWeeksCache.EventCount = 0;
    gWeeksCache.ShareCount = 2;
    SetScan(gWeeksCache.Entry(1), {"BP.SH3", 8000, 8100, 8200, 3});
    SetScan(gWeeksCache.Entry(2), {"TESCO.SH3", -8000, 8100, 8200, 1});
    // Saving makes file and memory agree at the start, so a later difference comes from the test
    // or the screen.
    ShowReports(SaveWeeksCache().Shown);
    BuildDefaultProfile(gProfile.ActiveProfile);
    // Both profiles start equal; a test that must tell them apart changes one afterwards.
    gProfile.SavedProfile = gProfile.ActiveProfile;
  }
  static void SetScan(RosterEntry& entry, const Scan& s) {
    entry.Name = s.Name;
    entry.SignalRef.Set(static_cast<std::int16_t>(s.SignalRef));
    entry.SignalDay.Set(static_cast<std::int16_t>(s.SignalDay));
    entry.ScannedTo.Set(static_cast<std::int16_t>(s.ScannedTo));
    entry.SignalKind = static_cast<std::uint8_t>(s.SignalKind);
  }
  // The roster as the weeks cache file holds it.
  std::vector<Scan> RosterOnDisk() {
    // Reloading replaces the roster in memory, so only changes that were really saved are seen,
    // and unsaved ones are gone afterwards.
    ShowReports(ReloadWeeksCache());
    std::vector<Scan> scans;
    for (int i = 1; i <= gWeeksCache.ShareCount; ++i) {
      const RosterEntry& e = gWeeksCache.Entry(i);
      scans.push_back(
          {e.Name.Str(), e.SignalRef.Get(), e.SignalDay.Get(), e.ScannedTo.Get(), e.SignalKind});
    }
    return scans;
  }
  // The texts a graphics snapshot of the run logged.
  std::vector<std::string> GraphicsTexts(const std::string& snap) const {
    return ReadLines(platform::gMachine.Options.SnapDir + "/" + snap + ".txt");
  }
  bool Logged(const std::string& snap, const std::string& text) const {
    const auto lines = GraphicsTexts(snap);
    // Matches any part of a line, so a short period also matches a longer one beginning with the
    // same digits; the blank in "Ma7 " rules out Ma70.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // The key read after the screen returned.
  static std::uint8_t NextKeyClass() {
    std::uint8_t key = 0, keyClass = kcNone;
    bool extended = false;
    ReadKeyClass(key, extended, keyClass);
    return keyClass;
  }
  Session session_;
};

TEST_F(AnalyseScreenTest, MarksChangedInTheListGoToTheRosterAtOnce) {
  // Ins on BP flags a signal; Ins or Del on FTSE (no roster share) changes
  // nothing; Del on TESCO acknowledges its signal and makes a fresh scan.
  StartWithShares("<Ins><Down><Ins><Del><Down><Del><Esc>");
  AnalyseScreen(session_);
  // BP's reference goes from 8000 to minus today with the rest of its scan kept; TESCO's goes from
  // -8000 to plus today and its other fields are reset.
  const std::vector<Scan> expected = {{"BP.SH3", -Today(), 8100, 8200, 3},
                                      {"TESCO.SH3", Today(), 0, 1, 0}};
  EXPECT_EQ(RosterOnDisk(), expected);
}

TEST_F(AnalyseScreenTest, MarksLeftAsTheyWereWriteNothing) {
  StartWithShares("<Ins><Del><Esc>");
  // An unsaved change of the roster in memory would be lost by a reload.
  gWeeksCache.Entry(1).SignalKind = 9;
  AnalyseScreen(session_);
  // The file still holds 3 from the setup, so a 3 here would mean that the roster had been
  // reloaded.
  EXPECT_EQ(gWeeksCache.Entry(1).SignalKind, 9);
}

TEST_F(AnalyseScreenTest, ExitToMainMenuEndsTheScreenAsEscWould) {
  StartWithShares("<F2><snap options>e<Esc>");
  AnalyseScreen(session_);
  EXPECT_TRUE(ScreenMatchesGolden("options"));
  // The e alone must leave the screen: the script's Esc is then still unread and comes out as the
  // next key.
  EXPECT_EQ(NextKeyClass(), kcEsc);
}

TEST_F(AnalyseScreenTest, AdjustedPlotOptionsLastUntilTheScreenIsLeft) {
  // Line 5 Momentum 3 becomes 12 for the chart of BP; the next visit charts
  // Momentum 3 again.
  StartWithShares(
      "<F2>a5<Enter><Backspace>12<Enter><Enter><Enter><Enter><Esc>"
      "<Enter><Enter><Enter><snap adjusted><Esc><Esc>");
  const CustomProfile before = gProfile.ActiveProfile;
  AnalyseScreen(session_);
  EXPECT_TRUE(Logged("adjusted", "Mom12"));
  // The adjustment must have been made to a copy, as the active profile is unchanged byte for
  // byte.
  EXPECT_EQ(std::memcmp(&before, &gProfile.ActiveProfile, sizeof before), 0);

  // New keys for a second visit; passing the current options on keeps the snapshot directory that
  // Logged reads.
  platform::StartTestMachine("<Enter><Enter><Enter><snap again><Esc><Esc>",
                             platform::gMachine.Options);
  AnalyseScreen(session_);
  EXPECT_TRUE(Logged("again", "Mom3"));
  EXPECT_FALSE(Logged("again", "Mom12"));
}

TEST_F(AnalyseScreenTest, RestoredPlotOptionsAreTheSavedOnes) {
  StartWithShares("<F2>r<Enter><Enter><Enter><snap restored><Esc><Esc>");
  gProfile.SavedProfile.EgaPlotLines[1].Period.Set(7);
  AnalyseScreen(session_);
  EXPECT_TRUE(Logged("restored", "Ma7 "));
  EXPECT_EQ(gProfile.ActiveProfile.EgaPlotLines[1].Period.Get(), 5);
}

TEST_F(AnalyseScreenTest, TheDefaultDateRangeIsProposedForEveryShare) {
  // The dates are typed as day, month and year without slashes: 2 March to 29 May 1992. The
  // snapshot comes one Enter earlier than in the chart tests.
  StartWithShares("<F2>d020392<Enter>290592<Enter><Enter><snap proposed><Esc><Esc>");
  AnalyseScreen(session_);
  EXPECT_TRUE(ScreenMatchesGolden("proposed"));
}

}  // namespace
