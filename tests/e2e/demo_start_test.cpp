#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"

namespace {

TEST(DemoStart, TheProgramStartsOnTheDemoInstallationWithTheMainMenu) {
  // What `make run` does in an empty demo/: make_demo, then the program.
  const std::string folder = DemoStartFolder();
  ASSERT_FALSE(::testing::Test::HasFailure());
  // The profile, the weeks cache and the mood file load without a window:
  // the menu comes straight after the Info screens.
  ProgramRun run = RunProgramIn(folder, "<Space><Space><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "");
  EXPECT_TRUE(MatchesGolden(run, "menu"));
}

}  // namespace
