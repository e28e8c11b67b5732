#include "ui/prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "support/test_machine.h"
#include "ui/screen.h"
#include "ui/screen_golden.h"

namespace {

constexpr std::uint8_t kPromptColour = 0x4F;

// A screen to write the prompt over: a different letter on every row.
void FillScreen() {
  for (int row = 1; row <= kScreenRows; ++row)
    WriteAt(1, row, std::string(kScreenColumns, static_cast<char>('a' + row - 1)), 0x17);
}

TEST(AskYesNo, ShowsTheQuestionIgnoresOtherKeysAndLeavesTheScreenAsItWas) {
  StartProgramMachine("<snap asking>x1<Space><Enter><Esc><F1><Up>y");
  FillScreen();
  ScreenImage before;
  SaveScreen(before);
  EXPECT_TRUE(AskYesNo(" Save the changes ?", kPromptColour));
  ScreenImage after;
  SaveScreen(after);
  EXPECT_EQ(std::memcmp(before.Bytes, after.Bytes, sizeof before.Bytes), 0);
  EXPECT_TRUE(ScreenMatchesGolden("asking"));
}

TEST(AskYesNo, AnswersByEitherCase) {
  const struct {
    const char* keys;
    bool yes;
  } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"N", false}, {"q<Tab>n", false}};
  for (const auto& c : cases) {
    StartProgramMachine(c.keys);
    EXPECT_EQ(AskYesNo("Quit", kPromptColour), c.yes) << c.keys;
  }
}

TEST(AskKey, ExtendedKeysNeverAnswer) {
  // F9 and Ins arrive as 0 and then 67 ("C") and 82 ("R"): neither is a letter typed.
  StartProgramMachine("<F9><Ins><Del>n");
  EXPECT_EQ(AskAbandon(kPromptColour), AbandonAnswer::No);
  StartProgramMachine("<Ins>r");
  EXPECT_EQ(AskKey("Retry or Abort", "RA", kPromptColour), 'R');
}

TEST(AskAbandon, OffersYesNoAndContinue) {
  StartProgramMachine("<snap asking>xc");
  EXPECT_EQ(AskAbandon(kPromptColour), AbandonAnswer::Continue);
  EXPECT_TRUE(ScreenMatchesGolden("asking"));
  for (const auto& [keys, answer] :
       {std::pair{"xy", AbandonAnswer::Yes}, std::pair{"N", AbandonAnswer::No},
        std::pair{"C", AbandonAnswer::Continue}}) {
    StartProgramMachine(keys);
    EXPECT_EQ(AskAbandon(kPromptColour), answer) << keys;
  }
}

TEST(ValidNameLength, CountsTheCharactersOfAnAcceptableFileName) {
  const struct {
    const char* name;
    int length;
    const char* upper;
  } cases[] = {
      {"ABC.TMP", 4, "ABC.TMP"},      // the name keeps its dot but not the extension
      {"abc.bak", 4, "ABC.BAK"},      //
      {"LONGNAMEX", 8, "LONGNAMEX"},  // without an extension at most 8
      {".SH3", 0, ".SH3"},            //
      {"abc.sh3", 7, "ABC.SH3"},      //
      {"FTSE.SH3X", 8, "FTSE.SH3X"},  // an extension of at most 3
      {"X.TMPA", 2, "X.TMPA"},        // cut to X.TMP, which loses its extension
      {"A.B.C", 3, "A.B.C"},          // a second dot ends the name
      {"AB*C.SH3", 2, "AB*C.SH3"},    // so does a character DOS refuses
      {"ABC DEF", 3, "ABC DEF"},      //
      {"A*B*C", 3, "A*B*C"},          // the last bad character decides
      {"{A}~#$%&'()-^_`@!", 8, "{A}~#$%&'()-^_`@!"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(ValidNameLength(name), c.length) << c.name;
    EXPECT_EQ(name, c.upper) << c.name;
  }
}

}  // namespace
