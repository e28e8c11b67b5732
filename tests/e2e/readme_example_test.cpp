#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/golden_snapshots.h"

namespace {

// The fenced code blocks of the checkout's README, in order.
std::vector<std::string> ReadmeCodeBlocks() {
  const auto readme =
      std::filesystem::path(STOCKWRIGHT_GOLDEN_DIR).parent_path().parent_path().parent_path() /
      "README.md";
  std::ifstream in(readme);
  std::vector<std::string> blocks;
  bool inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      if (!inBlock) blocks.emplace_back();
      inBlock = !inBlock;
    } else if (inBlock) {
      blocks.back() += line + "\n";
    }
  }
  return blocks;
}

TEST(Readme, KeyScriptExampleSnapsTheMainMenuIntoANewSnapFolder) {
  // The example as the README gives it: the block holding the command, and
  // the key script in the block before it.
  const std::vector<std::string> blocks = ReadmeCodeBlocks();
  std::size_t command = 0;
  while (command < blocks.size() && blocks[command].find("--keys=menu.keys") == std::string::npos)
    ++command;
  ASSERT_LT(command, blocks.size()) << "no example with --keys=menu.keys in README.md";
  ASSERT_GT(command, 0u);
  std::istringstream words(blocks[command]);
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  ASSERT_EQ(args.size(), 4u) << blocks[command];
  EXPECT_EQ(args[0], "stockwright");
  EXPECT_EQ(args[1], "--headless");
  EXPECT_EQ(args[2], "--keys=menu.keys");
  ASSERT_EQ(args[3].rfind("--snap-dir=/", 0), 0u) << args[3];
  const std::string& script = blocks[command - 1];

  // The README's absolute snap folder, made inside the start folder instead;
  // it does not exist before the run.
  const std::string snapDir = "." + args[3].substr(std::string("--snap-dir=").size());
  const std::string folder = NewStartFolder();
  ProgramRun run = RunProgramIn(folder, script, {"--snap-dir=" + snapDir});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  run.Folder = folder + "/" + snapDir;
  EXPECT_FALSE(run.HasSnap("end"));
  EXPECT_TRUE(MatchesGolden(run, "menu"));
}

}  // namespace
