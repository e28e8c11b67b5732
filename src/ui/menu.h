// The menu engine: one menu record run either as a framed pop-up list or as
// the horizontal bar under a banner. A menu draws into its own copy of the
// screen and shows it after every key. An item's action is given the menu,
// and through its Context what the menu acts on; setting the menu's
// LeaveMenu ends it.
#pragma once

#include <cstdint>

#include "platform/pstring.h"
#include "ui/callback_context.h"
#include "ui/key_help.h"
#include "ui/screen.h"
#include "ui/text_scheme.h"

constexpr int kMaxMenuItems = 15;

struct MenuDef;
using MenuAction = void (*)(MenuDef& menu);

struct MenuItem {
  PString<40> ItemText;
  bool Disabled;
  MenuAction Action;
};

struct MenuDef {
  PString<80> Title;
  std::uint8_t Left, Top, Right, Bottom;
  std::uint8_t ItemCount;
  std::uint8_t Current;
  bool LeftLeaves, RightLeaves;
  std::uint8_t NormalColour, HotColour, HighlightColour, FrameColour, TitleColour, DisabledColour;
  std::uint8_t LastKeyClass;
  bool LeaveMenu;                 // set by an action: the menu ends after it
  CallbackContext Context;        // what the actions act on; the caller's
  MenuItem Items[kMaxMenuItems];  // item i is Items[i - 1]
  ScreenImage Image;
  // The bar menu's answer to the keys that leave other screens (Esc, q,
  // Ctrl-C): shown on the bottom line until the next key; none when empty.
  PString<80> LeaveHint;
  // The bar menu's page of keys, shown on F1; none when null.
  const KeyHelpPage* Help = nullptr;

  MenuItem& Item(int i) { return Items[i - 1]; }
  template <typename T>
  T& ContextAs() const {
    return Context.As<T>();
  }
  const MenuItem& Item(int i) const { return Items[i - 1]; }
};

void InitMenu(MenuDef& menu, int left, int top, int width, const PopUpColourSet& colours);
void SetMenuColours(MenuDef& menu, const PopUpColourSet& colours);
void GeneralMenuProc(MenuDef& menu);
void RunBarMenu(MenuDef& menu);

void DrawMenuFrame(MenuDef& menu);
void DrawMenuTitle(MenuDef& menu);
void DrawMenuItem(MenuDef& menu, int index, bool highlighted);
void DrawMenuItems(MenuDef& menu);
void FlashMenuItem(MenuDef& menu);
void DrawBarMenu(MenuDef& menu);
