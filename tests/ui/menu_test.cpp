#include "ui/menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/video.h"
#include "support/test_machine.h"
#include "ui/key_reader.h"

namespace {

// What the actions ran, reached by the actions only through their menu's
// context.
std::vector<int> gCalls;

template <int N>
void Record(MenuDef& menu) {
  menu.ContextAs<std::vector<int>>().push_back(N);
}
void LeaveAfterRecording(MenuDef& menu) {
  menu.ContextAs<std::vector<int>>().push_back(99);
  menu.LeaveMenu = true;
}

const MenuAction kActions[] = {Record<1>, Record<2>, Record<3>, Record<4>, Record<5>};

// A pop-up menu at column 10, row 5, of the given item texts, built the way
// the program's pop-up menus are.
std::unique_ptr<MenuDef> PopUp(const std::vector<std::string>& texts, int width = 12) {
  auto menu = std::make_unique<MenuDef>();
  InitMenu(*menu, 10, 5, width, BuiltInColours().PopUpColours);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    MenuItem& item = menu->Items[i];
    item.ItemText = texts[i];
    item.Action = kActions[i];
  }
  menu->ItemCount = static_cast<std::uint8_t>(texts.size());
  menu->Current = 1;
  menu->Bottom = static_cast<std::uint8_t>(menu->Top + menu->ItemCount - 1);
  menu->Context = &gCalls;
  return menu;
}

class MenuTest : public ::testing::Test {
 protected:
  void Start(const std::string& script) {
    StartProgramMachine(script);
    gCalls.clear();
  }
};

TEST_F(MenuTest, PopUpDrawsFrameTitleItemsAndHighlight) {
  Start("<Esc>");
  auto menu = PopUp({"Alpha", "Beta", "Gamma"});
  menu->Title = "Menu";
  GeneralMenuProc(*menu);
  EXPECT_EQ(menu->LastKeyClass, kcEsc);
  EXPECT_TRUE(gCalls.empty());
  // The frame is one cell outside Left..Right (10..23) and Top..Bottom (5..7).
  EXPECT_EQ(ScreenChar(9, 4), 218);
  EXPECT_EQ(ScreenChar(24, 4), 191);
  EXPECT_EQ(ScreenChar(9, 8), 192);
  EXPECT_EQ(ScreenChar(24, 8), 217);
  EXPECT_EQ(ScreenChar(9, 6), 179);
  EXPECT_EQ(ScreenText(4, 15, 18), "Menu");  // centred in a width of 14
  EXPECT_EQ(ScreenAttr(15, 4), 0x70);
  // Column Left is a blank; the text starts at Left + 1.
  EXPECT_EQ(ScreenChar(10, 5), 0);
  EXPECT_EQ(ScreenText(5, 11, 15), "Alpha");
  EXPECT_EQ(ScreenAttr(11, 5), 0x0F);  // the current item is highlighted
  EXPECT_EQ(ScreenAttr(11, 6), 0x74);  // hot letter
  EXPECT_EQ(ScreenAttr(12, 6), 0x70);
}

TEST_F(MenuTest, OnlyTheFirstItemOfAnInitialShowsItHotAndRunsOnIt) {
  Start("<Down><Down>p<Esc>");
  auto menu = PopUp({"Print", "Plot", "Quit"});
  menu->Current = 3;
  GeneralMenuProc(*menu);
  EXPECT_EQ(gCalls, std::vector<int>{1});
  EXPECT_EQ(menu->Current, 1);
  EXPECT_EQ(ScreenAttr(11, 6), 0x70);  // "Plot" shows its P in the normal colour
  EXPECT_EQ(ScreenAttr(11, 7), 0x74);
}

TEST_F(MenuTest, DisabledItemsAreSkippedAndShownDisabled) {
  // Opens on item 2 (item 1 disabled), Down wraps from the last enabled
  // item (3) to the first enabled one (2); a letter of a disabled item
  // does nothing.
  Start("<Down><Down>a<Enter><Up><Up><Enter><Esc>");
  auto menu = PopUp({"Add", "Browse", "Change", "Delete"});
  menu->Items[0].Disabled = true;
  menu->Items[3].Disabled = true;
  GeneralMenuProc(*menu);
  EXPECT_EQ(gCalls, (std::vector<int>{2, 2}));
  EXPECT_EQ(ScreenAttr(11, 5), 0x78);
  EXPECT_EQ(ScreenAttr(12, 5), 0x78);
  EXPECT_EQ(ScreenAttr(11, 8), 0x78);
}

TEST_F(MenuTest, CurrentOutOfRangeStartsAtTheFirstItem) {
  Start("<Enter><Esc>");
  auto menu = PopUp({"One", "Two"});
  menu->Current = 9;
  GeneralMenuProc(*menu);
  EXPECT_EQ(gCalls, std::vector<int>{1});
}

TEST_F(MenuTest, LeftAndRightLeaveOnlyWhenAllowed) {
  Start("<Left><Right><Esc>");
  auto menu = PopUp({"One", "Two"});
  GeneralMenuProc(*menu);
  EXPECT_EQ(menu->LastKeyClass, kcEsc);

  Start("<Right>");
  menu = PopUp({"One", "Two"});
  menu->RightLeaves = true;
  GeneralMenuProc(*menu);
  EXPECT_EQ(menu->LastKeyClass, kcRight);

  Start("<Right><Left>");
  menu = PopUp({"One", "Two"});
  menu->LeftLeaves = true;
  GeneralMenuProc(*menu);
  EXPECT_EQ(menu->LastKeyClass, kcLeft);
}

TEST_F(MenuTest, AnActionThatSetsLeaveMenuEndsTheMenu) {
  Start("<Down><Enter>");
  auto menu = PopUp({"One", "Two"});
  menu->Items[1].Action = LeaveAfterRecording;
  GeneralMenuProc(*menu);
  EXPECT_EQ(gCalls, std::vector<int>{99});
  EXPECT_EQ(menu->LastKeyClass, kcEnter);
}

TEST_F(MenuTest, TitleIsCutToTheInsideWidth) {
  Start("<Esc><Esc>");
  auto menu = PopUp({"One"}, 28);  // inside width 30
  menu->Title = "0123456789012345678901234567890123456789";
  GeneralMenuProc(*menu);
  EXPECT_EQ(ScreenText(4, 10, 39), "012345678901234567890123456789");
  EXPECT_EQ(ScreenChar(40, 4), 191);

  menu = PopUp({"One"}, 28);
  menu->Title = "abcdefghij";
  GeneralMenuProc(*menu);
  EXPECT_EQ(ScreenText(4, 20, 29), "abcdefghij");
  EXPECT_EQ(ScreenChar(19, 4), 196);
}

TEST_F(MenuTest, AllItemsDisabledIsReportedAndWaitsForEnter) {
  Start("x<Esc><Enter><Esc>");
  auto menu = PopUp({"One", "Two"});
  menu->Items[0].Disabled = menu->Items[1].Disabled = true;
  GeneralMenuProc(*menu);
  EXPECT_EQ(ScreenText(1, 1, 46), "GeneralMenuProc called with all items disabled");
  EXPECT_EQ(ScreenAttr(1, 1), 0x4E);
  // The next key after Enter is still there for the next reader.
  std::uint8_t key, keyClass;
  bool extended;
  ReadKeyClass(key, extended, keyClass);
  EXPECT_EQ(keyClass, kcEsc);
}

// The bar form, built as the main menu is.
std::unique_ptr<MenuDef> Bar(const std::vector<std::string>& texts) {
  auto menu = std::make_unique<MenuDef>();
  InitMenu(*menu, 1, 1, 10, BuiltInColours().PopUpColours);
  menu->NormalColour = 0x70;
  menu->HotColour = 0x74;
  menu->HighlightColour = 0x4F;
  menu->TitleColour = 0x70;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    menu->Items[i].ItemText = texts[i];
    menu->Items[i].Action = kActions[i];
  }
  menu->Items[texts.size() - 1].Action = LeaveAfterRecording;
  menu->ItemCount = static_cast<std::uint8_t>(texts.size());
  menu->Current = 1;
  menu->Title = "Banner";
  menu->Context = &gCalls;
  return menu;
}

TEST_F(MenuTest, BarMovesWithWrapAndRunsOnEnterDownAndInitials) {
  // Right wraps from the last item to the first, Left from the first to the
  // last; a digit and Up do nothing; a lower-case initial selects its item.
  Start("<Right><Right><Right><Right><Enter><Left><Left><Down>1<Up>b<snap bar>x");
  auto menu = Bar({"Apple", "Banana", "Cherry", "Xit"});
  RunBarMenu(*menu);
  EXPECT_EQ(gCalls, (std::vector<int>{1, 3, 2, 99}));
  EXPECT_EQ(menu->Current, 4);
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Normal);
  // Banner on row 1, double line on row 2, items after five columns each.
  EXPECT_EQ(ScreenText(1, 1, 6), "Banner");
  EXPECT_EQ(ScreenChar(7, 1), 0);
  EXPECT_EQ(ScreenChar(40, 2), 205);
  EXPECT_EQ(ScreenAttr(40, 2), 0x70);
  EXPECT_EQ(ScreenText(3, 6, 10), "Apple");
  EXPECT_EQ(ScreenText(3, 16, 21), "Banana");
  EXPECT_EQ(ScreenText(3, 27, 32), "Cherry");
  EXPECT_EQ(ScreenText(3, 38, 40), "Xit");
  EXPECT_EQ(ScreenAttr(6, 3), 0x74);
  EXPECT_EQ(ScreenAttr(7, 3), 0x70);
  EXPECT_EQ(ScreenAttr(38, 3), 0x4F);  // the current item, letter included
  EXPECT_EQ(ScreenAttr(40, 3), 0x4F);
  EXPECT_EQ(ScreenAttr(80, 3), 0x70);
}

TEST_F(MenuTest, BarInitialsCompareWithTheStoredCase) {
  // Items are written with capital initials; a lower-case item initial is
  // never matched by a key, which is upper-cased.
  Start("a<Esc>X");
  auto menu = Bar({"apple", "Banana", "Xit"});
  RunBarMenu(*menu);
  EXPECT_EQ(gCalls, std::vector<int>{99});
}

TEST(CallbackContext, GivesTheObjectOnlyAsTheTypeItWasGiven) {
  std::vector<int> calls;
  const CallbackContext context = &calls;
  EXPECT_EQ(context.Get<std::vector<int>>(), &calls);
  EXPECT_EQ(context.Get<std::vector<long>>(), nullptr);
  EXPECT_EQ(&context.As<std::vector<int>>(), &calls);
  EXPECT_TRUE(CallbackContext().Empty());
  EXPECT_EQ(CallbackContext().Get<std::vector<int>>(), nullptr);
  // Read as another type, the program stops instead of using the wrong bytes.
  EXPECT_DEATH(context.As<std::string>(), "");
}

}  // namespace
