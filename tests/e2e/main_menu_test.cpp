#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace {

const char* const kItems[] = {"Analyze", "Update Prices", "TimeSaver", "Info", "Customise", "Exit"};
// First columns of the six items: five columns of spacing before each.
const int kItemColumn[] = {6, 18, 36, 50, 59, 73};

TEST(MainMenu, ShowsBannerRuleItemsAndBackgroundThenExits) {
  ProgramRun run = RunProgram("<Space><Space><snap menu>e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  ASSERT_TRUE(run.HasSnap("menu"));

  EXPECT_EQ(run.TextAt("menu", 1, 1, 27), "  Stockwright Version 2.01s");
  EXPECT_EQ(run.TextAt("menu", 1, 69, 78), "SW/KMT201s");
  EXPECT_EQ(run.TextAt("menu", 1, 79, 80), "  ");
  EXPECT_EQ(run.TextAt("menu", 2, 1, 80).size(), 80u * 3);  // 80 double lines, 3 bytes each
  EXPECT_EQ(run.TextAt("menu", 2, 1, 1), "\u2550");
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(run.AttrAt("menu", c, 1), 0x70) << c;
    EXPECT_EQ(run.AttrAt("menu", c, 2), 0x70) << c;
  }
  for (int i = 0; i < 6; ++i) {
    std::string text = kItems[i];
    int col = kItemColumn[i];
    EXPECT_EQ(run.TextAt("menu", 3, col, col + static_cast<int>(text.size()) - 1), text);
    EXPECT_EQ(run.AttrAt("menu", col, 3), i == 0 ? 0x4F : 0x74) << text;
    EXPECT_EQ(run.AttrAt("menu", col + 1, 3), i == 0 ? 0x4F : 0x70) << text;
  }
  EXPECT_EQ(run.AttrAt("menu", 1, 3), 0x70);
  EXPECT_EQ(run.AttrAt("menu", 80, 3), 0x70);
  for (int r = 4; r <= 25; ++r) {
    EXPECT_EQ(run.TextAt("menu", r, 1, 80), std::string(80, ' ')) << r;
    EXPECT_EQ(run.AttrAt("menu", 1, r), 0x9E) << r;
    EXPECT_EQ(run.AttrAt("menu", 80, r), 0x9E) << r;
  }
  // Hidden where the start-up Info screens left it: column 1 of row 25.
  EXPECT_EQ(run.Text("menu").at(25), "cursor 1 25 hidden");
}

TEST(MainMenu, LeftAndRightMoveTheHighlightWithWrapAround) {
  ProgramRun run = RunProgram(
      "<Space><Space><Left><snap last><Right><snap first><Right><Right><snap third>"
      "e<Space><Space>");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.AttrAt("last", kItemColumn[5], 3), 0x4F);
  EXPECT_EQ(run.AttrAt("last", kItemColumn[0], 3), 0x74);
  EXPECT_EQ(run.AttrAt("first", kItemColumn[0], 3), 0x4F);
  EXPECT_EQ(run.AttrAt("first", kItemColumn[5], 3), 0x74);
  EXPECT_EQ(run.AttrAt("third", kItemColumn[2], 3), 0x4F);
}

TEST(MainMenu, ItemsRunOnTheirInitialEnterOrDown) {
  struct Case {
    const char* script;
    int exitCode;
  } cases[] = {
      // Items whose screens come back at once keep the menu running; a
      // digit does nothing; the script then runs out (exit code 99).
      {"a", 99},
      {"U", 99},
      {"t", 99},
      {"i<Space><Space><Space><Space>", 99},
      {"c", 99},
      {"6", 99},
      {"<Enter>", 99},
      {"<Down>", 99},
      {"x", 99},
      // Exit by its initial, by Enter and by Down.
      {"E", 0},
      {"<Left><Enter>", 0},
      {"<Left><Down>", 0},
      {"atui<Space><Space><Space><Space>cE", 0},
  };
  for (const auto& c : cases) {
    // Keys for the start-up Info screens first, and for the closing ones after.
    ProgramRun run = RunProgram(std::string("<Space><Space>") + c.script +
                                (c.exitCode == 0 ? "<Space><Space>" : ""));
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.script;
  }
}

TEST(MainMenu, ChoosingAnItemMovesTheHighlightToIt) {
  ProgramRun run = RunProgram("<Space><Space>c<snap after>");
  EXPECT_EQ(run.ExitCode, 99);
  EXPECT_EQ(run.AttrAt("after", kItemColumn[4], 3), 0x4F);
  EXPECT_EQ(run.AttrAt("after", kItemColumn[0], 3), 0x74);
  // The used-up script leaves an end snapshot of the screen it waited on.
  ASSERT_TRUE(run.HasSnap("end"));
  EXPECT_EQ(run.AttrAt("end", kItemColumn[4], 3), 0x4F);
}

TEST(StartUp, EmergencyCustomisationSwitchEndsWithoutTheMenu) {
  for (const char* parameter : {"CUSTOM", "custom", "c"}) {
    ProgramRun run = RunProgram("<snap menu>e", {parameter});
    EXPECT_EQ(run.ExitCode, 0) << parameter;
    EXPECT_FALSE(run.HasSnap("menu")) << parameter;
    EXPECT_FALSE(run.HasSnap("end")) << parameter;
  }
  ProgramRun other = RunProgram("<Space><Space><snap menu>e<Space><Space>", {"XYZ"});
  EXPECT_EQ(other.ExitCode, 0);
  EXPECT_TRUE(other.HasSnap("menu"));
}

TEST(StartUp, BadOptionsExitWithCode2BeforeAnyScreen) {
  for (const char* option : {"--adapter=hercules", "--nonsense", "--today=2026-13-01"}) {
    ProgramRun run = RunProgram("<snap menu>e", {option});
    EXPECT_EQ(run.ExitCode, 2) << option;
    EXPECT_FALSE(run.HasSnap("menu"));
    EXPECT_NE(run.Stderr.find("usage: stockwright"), std::string::npos) << run.Stderr;
  }
}

TEST(StartUp, MonochromeAdapterRunsTheSameMenu) {
  ProgramRun run = RunProgram("<Space><Space><snap menu>e<Space><Space>", {"--adapter=mono"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.TextAt("menu", 3, 6, 12), "Analyze");
}

}  // namespace
