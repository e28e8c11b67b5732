// F1 on each screen the main menu leads to: the screen before, the page of
// its keys, and the screen after the key that leaves the page, which must be
// the screen before to the byte (on graphics screens, to the pixel).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"
#include "support/key_scripts.h"

namespace {

// The snapshot's files: the picture and text log of a graphics screen (the
// texts the terminal shows as characters), the text and attributes of a
// text screen.
std::string SnapBytes(const ProgramRun& run, const std::string& snap) {
  const std::string base = run.Folder + "/" + snap;
  if (std::filesystem::exists(base + ".png"))
    return ReadFile(base + ".png") + ReadFile(base + ".txt");
  return ReadFile(base + ".txt") + ReadFile(base + ".attr");
}

struct Screen {
  const char* Name;   // the goldens' prefix
  std::string To;     // from the start to the screen
  std::string Leave;  // from the screen to the end of the run
};

// Keys from the main menu of the demo installation.
const std::string kToList = kToMenu + "a";
const std::string kToDialog = kToMenu + "<Enter><Enter>";
const std::string kToCustomise = kToMenu + "c";

const Screen kScreens[] = {
    {"date-range", kToDialog, "<Esc><Esc>" + kExit},
    {"plot-options", kToList + "<F2>a", "<Esc><Esc>" + kExit},
    {"options-menu", kToList + "<F2>", "<Esc><Esc>" + kExit},
    // The key after the result goes on to the main menu: e chooses Exit.
    {"timesaver", kToMenu + "t", kExit},
    {"customise", kToCustomise, "q" + kExit},
    {"colour-bands", kToCustomise + "a", "<Esc>q" + kExit},
    {"directories", kToCustomise + "d", "<Esc>q" + kExit},
    // Text colours leave the demo's profile changed (its unused entries
    // made equal): y abandons that.
    {"text-colours", kToCustomise + "t", "<Esc>qy" + kExit},
    {"text-colour-grid", kToCustomise + "t<Enter><Enter>", "<Esc><Esc><Esc>qy" + kExit},
    {"graph-colours", kToCustomise + "g", "<Esc>q" + kExit},
    {"printer-options", kToCustomise + "<Down><Down><Down><Down><Down><Enter>", "<Esc>q" + kExit},
    {"roster-list", kToGrid + "<F2>a", "<Esc><Esc>" + kExit},
    // The roster's second share, which has events.
    {"events-list", kToGrid + "<F2>a<Down><Enter>", "<Esc><Esc>" + kExit},
    // A new dividend's form on its announcement date; Esc ends the form
    // with an entry that lacks its amount, which is not stored.
    {"event-form", kToGrid + "<F2>a<Down><Enter><F2>nd", "<Esc><Esc><Esc>" + kExit},
};

TEST(KeyHelp, F1ShowsEachScreensKeysAndAnyKeyPutsTheScreenBack) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.Name);
    // Space leaves the page: on none of these screens does it act.
    ProgramRun run =
        RunProgramIn(DemoStartFolder(), screen.To + "<snap before><F1><snap help><Space>" +
                                            "<snap back>" + screen.Leave);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::string name = screen.Name;
    for (const char* snap : {"before", "help"})
      EXPECT_TRUE(MatchesGolden(run, snap, name + "-" + snap)) << snap;
    EXPECT_EQ(SnapBytes(run, "back"), SnapBytes(run, "before"));
  }
}

TEST(KeyHelp, F1OnTheChartDrawsThePageOverThePictureAndPutsThePictureBack) {
  // On CGA's 40 columns the page comes in three parts, a key for each.
  struct Case {
    const char* Adapter;
    std::string Page;
  } cases[] = {
      {"vga", "<F1><snap help>"},
      {"ega", "<F1><snap help>"},
      {"cga", "<F1><snap help><Space><snap more><Space><snap last>"},
  };
  for (const Case& c : cases) {
    const std::string adapter = c.Adapter;
    SCOPED_TRACE(adapter);
    const std::vector<std::string> options = {"--adapter=" + adapter};
    ProgramRun run = RunProgramIn(DemoStartFolder(),
                                  kToFirstChart + "<snap before>" + c.Page +
                                      "<Esc><snap back><Left><snap moved>" + kOutOfChart,
                                  options);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    for (const char* snap : {"help", "more", "last"}) {
      if (!run.HasSnap(snap)) continue;
      EXPECT_TRUE(MatchesGolden(run, snap, snap + ("-" + adapter)));
    }
    EXPECT_EQ(SnapBytes(run, "back"), SnapBytes(run, "before"));
    // Esc left the page, not the chart; the cursor and its read-out go on
    // as on a chart that never showed the page.
    ProgramRun plain = RunProgramIn(DemoStartFolder(),
                                    kToFirstChart + "<Left><snap moved>" + kOutOfChart, options);
    EXPECT_EQ(SnapBytes(run, "moved"), SnapBytes(plain, "moved"));
  }
}

}  // namespace
