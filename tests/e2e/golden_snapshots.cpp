/*
 * Compares a run's snapshot with its golden; the running test's name picks both the golden's
 * directory and the one where a differing snapshot is kept.
 */
#include "e2e/golden_snapshots.h"

#include <filesystem>

::testing::AssertionResult MatchesGolden(const ProgramRun& run, const std::string& snap,
                                         const std::string& golden) {
  namespace fs = std::filesystem;
  const std::string test = GoldenTestName();
  return SnapshotMatchesGolden(run.Folder, snap, (fs::path(STOCKWRIGHT_GOLDEN_DIR) / test).string(),
                               golden.empty() ? snap : golden,
                               (fs::path(STOCKWRIGHT_KEPT_SNAP_DIR) / test).string());
}
