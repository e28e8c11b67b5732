// The README's key tables hold exactly the rows of the pages F1 shows.
#include "ui/key_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The rows under the README's table headed "| key | HEADER |".
std::vector<std::string> ReadmeTableRows(std::string_view header) {
  const auto readme = std::filesystem::path(STOCKWRIGHT_SOURCE_DIR) / "README.md";
  std::ifstream in(readme);
  const std::string heading = "| key | " + std::string(header) + " |";
  std::vector<std::string> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line == heading) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|---", 0) == 0) continue;
    if (line.rfind("|", 0) != 0) break;
    rows.push_back(line);
  }
  return rows;
}

TEST(KeyHelp, TheReadmesKeyTablesHoldExactlyThePagesRows) {
  for (const KeyHelpPage& page : AllKeyHelpPages()) {
    SCOPED_TRACE(page.Header);
    std::vector<std::string> expected;
    for (const KeyHelpRow& row : page.Rows)
      expected.push_back("| " + std::string(row.Key) + " | " + std::string(row.Does) + " |");
    EXPECT_EQ(ReadmeTableRows(page.Header), expected);
  }
}

}  // namespace
