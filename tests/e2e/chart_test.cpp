// Charts on the real program: the demo installation's shares charted from
// the Analyse screen on each adapter, the cursor moved, % re-based and the
// picture saved with F9.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"
#include "support/key_scripts.h"

namespace {

TEST(Chart, EachAdapterChartsTheShareWithItsSignalsAndLowGraph) {
  for (const char* adapter : {"vga", "ega", "cga"}) {
    SCOPED_TRACE(adapter);
    ProgramRun run = RunProgramIn(DemoStartFolder(), kToFirstChart + "<snap chart>" + kOutOfChart,
                                  {std::string("--adapter=") + adapter});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(MatchesGolden(run, "chart", std::string("chart-") + adapter));
  }
}

TEST(Chart, TheCursorMovesAndPercentRebases) {
  // Right from the last day stays there; twenty days back, Ctrl-Left 25 more;
  // Ctrl-Home takes the cursor to the first day (the box lies over empty
  // screen there, so it stays and the line shows below it); % re-bases the
  // % Change line on that day.
  ProgramRun run = RunProgramIn(DemoStartFolder(),
                                kToFirstChart + "<Right><snap last>" +
                                    "<Left><Left><Left><Left><Left><Left><Left><Left><Left><Left>"
                                    "<Left><Left><Left><Left><Left><Left><Left><Left><Left><Left>"
                                    "<Ctrl-Left><snap back>"
                                    "<Ctrl-Home><snap first>%<snap rebased>" +
                                    kOutOfChart);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"last", "back", "first", "rebased"})
    EXPECT_TRUE(MatchesGolden(run, snap));
}

TEST(Chart, AClickMovesTheCursorToTheDayUnderItAndOneOutsideTheDaysDoesNothing) {
  ProgramRun run = RunProgramIn(
      DemoStartFolder(), kToFirstChart + "<click 30 12><snap clicked>" +
                             "<click 1 12><click 30 1><click 80 12><snap outside>" + kOutOfChart);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  for (const char* snap : {"clicked", "outside"}) EXPECT_TRUE(MatchesGolden(run, snap)) << snap;
}

TEST(Chart, F9SavesThePictureInTheStartFolder) {
  ProgramRun run = RunProgramIn(
      DemoStartFolder(), kToFirstChart + "<F9><snap saved><Space><snap restored>" + kOutOfChart);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(std::filesystem::exists(run.Folder + "/ALDERTON-2026-12-22.png"));
  // The heading names the file (its path, which holds the test's temporary
  // folder, cut at the start to fit) until the next key puts it back.
  bool named = false;
  for (const std::string& line : run.Text("saved"))
    named = named || (line.find(" Picture saved as ...") != std::string::npos &&
                      line.ends_with("/ALDERTON-2026-12-22.png"));
  EXPECT_TRUE(named);
  // The text log keeps the message after the heading is back: its folder part
  // is made the same for every run before the whole screen is compared.
  std::string log;
  for (const std::string& line : run.Text("restored")) {
    const std::size_t at = line.find(" Picture saved as ");
    log +=
        (at == std::string::npos ? line : line.substr(0, at) + " Picture saved as FOLDER") + "\n";
  }
  std::ofstream(run.Folder + "/restored.txt") << log;
  EXPECT_TRUE(MatchesGolden(run, "restored"));
}

}  // namespace
