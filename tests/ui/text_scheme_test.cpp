/*
 * Checks the built-in text scheme and the way ApplyTextScheme spreads a scheme's bytes over the
 * colour groups of the screens. The first test reads the scheme's bytes directly; the second
 * applies the built-in scheme and then an artificial one, so that both the colours and the bytes
 * they come from are pinned down.
 */
#include "ui/text_scheme.h"

#include <gtest/gtest.h>

namespace {

TEST(TextScheme, BuiltInSchemeHoldsTheElementsEachScreenHas) {
  const TextScheme& s = kBuiltInTextScheme;
  EXPECT_EQ(s[0], 0xCA);
  // Unused bytes hold 0xCA, so counting the others gives the elements in use. Byte 0 is left out
  // because it was checked just above.
  int used = 0;
  for (int i = 1; i < kTextSchemeBytes; ++i) used += s[i] != 0xCA;
  EXPECT_EQ(used, 40);  // 39 elements in use and the data entry screen's reverse video
  EXPECT_EQ(s[SchemeIndex(ssMainMenu, seSelectionBar)], 0x4F);
  EXPECT_EQ(s[SchemeIndex(ssDataEntry, seReverseVideo)], 0x07);
  EXPECT_EQ(s[SchemeIndex(ssDateRange, seNormalText)], 0x1F);
  EXPECT_EQ(s[78], 0xCA);  // Choose Date Range, Unused Areas
}

TEST(TextScheme, ApplyFillsEveryGroupFromTheLiveScheme) {
  TextColourState t = ApplyTextScheme(kBuiltInTextScheme);
  EXPECT_EQ(t.LiveTextScheme, kBuiltInTextScheme);
  EXPECT_EQ(t.MainMenuColours.SelectionBar, 0x4F);
  EXPECT_EQ(t.MainMenuColours.UnusedAreas, 0x9E);
  EXPECT_EQ(t.PopUpColours.NormalText, 0x70);
  EXPECT_EQ(t.PopUpColours.SelectionBar, 0x0F);
  EXPECT_EQ(t.PopUpColours.DisabledEntry, 0x78);
  EXPECT_EQ(t.EntryColours.Fixed, 0x07);
  EXPECT_EQ(t.EntryColours.UnusedAreas, 0x9E);
  EXPECT_EQ(t.EventsEditorColours.NormalText, 0x70);  // from the pop-up menus
  EXPECT_EQ(t.EventsEditorColours.Prompts, 0x30);     // from data entry
  EXPECT_EQ(t.HistoricColours.Background, 0x9E);
  EXPECT_EQ(t.HistoricColours.Fixed, 0x07);
  EXPECT_EQ(t.FileListColours.Slot[7], 0x1F);
  EXPECT_EQ(t.TimeSaverColours.ReverseVideo, 0x4E);
  EXPECT_EQ(t.DateRangeColours.Border, 0x17);

  // Each member follows its own byte of the live scheme.
  TextScheme counting{};
  // Each byte holds its own index, so a member's value after ApplyTextScheme tells which byte it
  // was copied from, and SchemeIndex gives the expected value directly.
  for (int i = 0; i < kTextSchemeBytes; ++i) counting[i] = static_cast<std::uint8_t>(i);
  t = ApplyTextScheme(counting);
  EXPECT_EQ(t.LiveTextScheme, counting);
  EXPECT_EQ(t.MainMenuColours.FirstLetter, SchemeIndex(ssMainMenu, seFirstLetter));
  // Fixed is expected to be 0x07 under both schemes, unlike its neighbours, which change with the
  // scheme.
  EXPECT_EQ(t.EntryColours.Fixed, 0x07);
  EXPECT_EQ(t.HistoricColours.Fixed, 0x07);
  // The historic group has its title colour from the data entry screen's bytes.
  EXPECT_EQ(t.HistoricColours.TitleText, SchemeIndex(ssDataEntry, seTitleText));
  EXPECT_EQ(t.EventsEditorColours.SelectionBar, SchemeIndex(ssPopUpMenus, seSelectionBar));
  EXPECT_EQ(t.FileListColours.Slot[6], SchemeIndex(ssSelectFile, sePrompts));
  EXPECT_EQ(t.DateRangeColours.ReverseVideo, SchemeIndex(ssDateRange, seReverseVideo));
  // The TimeSaver group member by member: a swap of two shows.
  const TimeSaverColourSet& ts = t.TimeSaverColours;
  const struct {
    std::uint8_t member;
    int element;
  } timeSaver[] = {{ts.Border, seBorder},
                   {ts.HighlightedText, seHighlightedText},
                   {ts.Instructions, seInstructions},
                   {ts.NormalText, seNormalText},
                   {ts.ReverseVideo, seReverseVideo},
                   {ts.TitleText, seTitleText}};
  for (const auto& m : timeSaver)
    EXPECT_EQ(m.member, SchemeIndex(ssTimeSaver, m.element)) << kScreenElementNames[m.element];
}

}  // namespace
