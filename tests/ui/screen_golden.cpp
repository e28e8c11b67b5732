/*
 * Compares the text and attribute files of one snapshot with stored goldens and gathers the
 * differences of both into a single assertion message. The golden folder comes from the running
 * test's own source path, suite and name, so the comparison has to be called from inside a test.
 */
#include "ui/screen_golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMostShown = 8;

// Line ends are dropped, so a missing newline after the last row makes no difference.
std::vector<std::string> LinesOf(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Unset, empty and exactly "0" all mean no.
bool Updating() {
  const char* value = std::getenv("STOCKWRIGHT_UPDATE_GOLDENS");
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// The rows of the two files that differ, each shown both ways.
std::string RowsThatDiffer(const std::vector<std::string>& golden,
                           const std::vector<std::string>& actual) {
  std::ostringstream out;
  int shown = 0;
  const std::size_t rows = std::max(golden.size(), actual.size());
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string g = r < golden.size() ? golden[r] : "(none)";
    const std::string a = r < actual.size() ? actual[r] : "(none)";
    // Counting goes on past the limit so the summary can tell how many were left out: 11 differing
    // rows show 8 and "3 more lines".
    if (g == a || ++shown > kMostShown) continue;
    out << "  line " << r + 1 << "\n    golden |" << g << "|\n    actual |" << a << "|\n";
  }
  if (shown > kMostShown) out << "  ... " << shown - kMostShown << " more lines\n";
  return out.str();
}

}  // namespace

::testing::AssertionResult ScreenMatchesGolden(const std::string& snap) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path folder = fs::path(test->file()).parent_path() / "goldens" /
                          (std::string(test->test_suite_name()) + "." + test->name());
  const fs::path snapBase = fs::path(platform::gMachine.Options.SnapDir) / snap;
  std::string differences;
  for (const char* extension : {".txt", ".attr"}) {
    const fs::path actual = fs::path(snapBase.string() + extension);
    const fs::path golden = folder / (snap + extension);
    // A missing snapshot fails even while updating, since there is nothing to copy.
    if (!fs::exists(actual))
      return ::testing::AssertionFailure() << "the key script wrote no snapshot " << snap;
    const std::string diff = fs::exists(golden) ? RowsThatDiffer(LinesOf(golden), LinesOf(actual))
                                                : "  there is no golden yet\n";
    if (diff.empty()) continue;
    // A rewritten golden adds nothing to the differences, so an updating run passes.
    if (Updating()) {
      fs::create_directories(folder);
      fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
      continue;
    }
    differences += golden.string() + ":\n" + diff;
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "snapshot " << snap << " differs from its golden\n"
         << differences << "STOCKWRIGHT_UPDATE_GOLDENS=1 rewrites the goldens";
}
