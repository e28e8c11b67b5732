#include "core/date_prompt.h"

#include <gtest/gtest.h>

#include "support/test_machine.h"
#include "ui/key_reader.h"
#include "ui/screen_golden.h"

namespace {

const DatePromptColours kColours{0x1F, 0x4F, 0x70};

DayNo Ask(const std::string& keys, DayNo defaultDay) {
  StartProgramMachine(keys);
  return AskDateInRange("Date of the dividend : ", 12, 16, kColours, DateToDayNo(1, 7, 92),
                        DateToDayNo(31, 7, 92), defaultDay,
                        KeyClassSet::Of({kcEnter, kcEsc, kcIns, kcUp}));
}

TEST(AskDateInRange, ShowsTheQuestionAndTheRangeAndTakesADateWithin) {
  EXPECT_EQ(Ask("<snap asking>150792<Enter>", DateToDayNo(3, 7, 92)), DateToDayNo(15, 7, 92));
  EXPECT_TRUE(ScreenMatchesGolden("asking"));
}

TEST(AskDateInRange, AsksAgainUntilADateInTheRangeIsGiven) {
  const struct {
    const char* keys;
    DayNo defaultDay;
    DayNo expected;
  } cases[] = {
      // Before and after the range, no date, another exit key: asked again.
      {"300692<Enter>010892<Enter><Up>310792<Enter>", DateToDayNo(3, 7, 92),
       DateToDayNo(31, 7, 92)},
      {"319992<Enter>010792<Enter>", DateToDayNo(3, 7, 92), DateToDayNo(1, 7, 92)},
      // Ins offers the last day.
      {"<Ins><Enter>", DateToDayNo(3, 7, 92), DateToDayNo(31, 7, 92)},
      // Esc gives the default back, also when it is no date at all.
      {"1507<Esc>", DateToDayNo(3, 7, 92), DateToDayNo(3, 7, 92)},
      {"<Esc>", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.keys, c.defaultDay), c.expected) << c.keys;
}

}  // namespace
