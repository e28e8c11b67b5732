/*
 * Derives the golden folder from the running test's source path and name, then passes the
 * comparison on.
 */
#include "ui/screen_golden.h"

#include <filesystem>

#include "platform/machine.h"
#include "support/golden_compare.h"

::testing::AssertionResult ScreenMatchesGolden(const std::string& snap) {
  namespace fs = std::filesystem;
  // GoogleTest returns null here when no test is running, so call this only from within a test.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path folder = fs::path(test->file()).parent_path() / "goldens" / GoldenTestName();
  return SnapshotMatchesGolden(platform::gMachine.Options.SnapDir, snap, folder.string(), snap, {});
}
