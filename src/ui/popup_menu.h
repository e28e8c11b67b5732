// Filling a pop-up menu built with InitMenu: the menus of Analyse, the
// events editor, Update Prices and Customise.
#pragma once

#include <string>
#include <string_view>

#include "ui/menu.h"

// The action of an item that is only chosen: the menu ends on it.
inline void LeaveOnChoice(MenuDef& menu) { menu.LeaveMenu = true; }

// Item i gets the text, padded with blanks to the menu's width, and the
// action.
inline void SetPopUpItem(MenuDef& menu, int i, std::string_view text, MenuAction action) {
  std::string padded(text);
  padded.resize(static_cast<std::size_t>(menu.Right - menu.Left - 1), ' ');
  menu.Item(i).ItemText = padded;
  menu.Item(i).Action = action;
}
