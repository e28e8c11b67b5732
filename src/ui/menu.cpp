/*
 * Runs a MenuDef as a framed pop-up (GeneralMenuProc) or as a horizontal bar (RunBarMenu). Both
 * loops draw into the menu's image, show it, read one key, then move Current or run an item's
 * action, until LeaveMenu is set; the pop-up also leaves on Esc and, where allowed, on the side
 * arrows. InitMenu has to come before the items are filled in, as it clears the record. The pop-up
 * first copies the screen into its image, while the bar draws over what the image already holds.
 * Neither puts the earlier screen back at the end.
 */
#include "ui/menu.h"

#include <cstring>

#include "platform/console.h"
#include "ui/key_reader.h"
#include "ui/text_scheme.h"

namespace {

void PutCell(ScreenImage& image, int column, int row, std::uint8_t character,
             std::uint8_t attribute) {
  // Cells off the screen are dropped, so a frame may reach past the edge without writing outside
  // the image.
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  int offset = CellOffset(column, row);
  image.Bytes[offset] = character;
  image.Bytes[offset + 1] = attribute;
}

bool AllItemsDisabled(const MenuDef& menu) {
  for (int i = 1; i <= menu.ItemCount; ++i)
    if (!menu.Item(i).Disabled) return false;
  return true;
}

// Reports a menu that offers nothing to choose: a programming error.
void ReportAllItemsDisabled() {
  constexpr std::uint8_t kYellowOnRed = 0x4E;
  platform::WriteLn("GeneralMenuProc called with all items disabled", kYellowOnRed);
  std::uint8_t key, keyClass;
  bool extended;
  do {
    ReadKeyClass(key, extended, keyClass);
  } while (keyClass != kcEnter);
}

void MakeCurrentValid(MenuDef& menu) {
  // GeneralMenuProc has made sure that some item is enabled; without one the loop below would not
  // stop within the list. A disabled choice goes to the first enabled item, not the nearest: with
  // items 1 and 4 enabled, a Current of 3 becomes 1.
  if (menu.Current > menu.ItemCount || menu.Current < 1) menu.Current = 1;
  if (menu.Item(menu.Current).Disabled) menu.Current = 1;
  while (menu.Item(menu.Current).Disabled) ++menu.Current;
}

int NextEnabled(const MenuDef& menu, int from, int step) {
  int i = from;
  do {
    i += step;
    // Steps wrap at both ends: from item 5 of 5, a step of 1 gives 6 and so 1. Coming back to the
    // starting item ends the search, so a sole enabled item stays chosen.
    if (i > menu.ItemCount) i = 1;
    if (i < 1) i = menu.ItemCount;
  } while (menu.Item(i).Disabled && i != from);
  return i;
}

// Reads a key and keeps its class as the menu's last key class.
std::uint8_t ReadMenuKey(MenuDef& menu, std::uint8_t& key) {
  bool extended;
  std::uint8_t keyClass;
  ReadKeyClass(key, extended, keyClass);
  menu.LastKeyClass = keyClass;
  return keyClass;
}

// The enabled item of a pop-up menu under a click; 0 for none.
int PopUpItemAt(const MenuDef& menu, const platform::MouseClick& click) {
  // Item 1 lies on row Top: with Top 5, a click on row 7 is item 3.
  const int i = click.Row - menu.Top + 1;
  if (i < 1 || i > menu.ItemCount || click.Column < menu.Left || click.Column > menu.Right)
    return 0;
  return menu.Item(i).Disabled ? 0 : i;
}

// Esc, a q that chooses no item, or Ctrl-C: the keys that leave other screens.
bool IsLeavingKey(const MenuDef& menu, std::uint8_t key, bool extended, std::uint8_t keyClass) {
  constexpr std::uint8_t kCtrlC = 3;
  if (keyClass == kcEsc) return true;
  // An extended key's code is no character, so a code of 3 there must not pass for Ctrl-C.
  if (extended) return false;
  if (key == kCtrlC) return true;
  if (keyClass != kcChar || UpCase(key) != 'Q') return false;
  // Where an item starts with Q, the q key chooses it and is no longer a leaving key.
  for (int i = 1; i <= menu.ItemCount; ++i)
    if (menu.Item(i).ItemText.At(1) == 'Q') return false;
  return true;
}

// The bottom line with the menu's leave hint, or as it was before it.
class BottomLineHint {
 public:
  void Show(ScreenImage& image, std::string_view text, std::uint8_t attribute) {
    // The line is saved only when no hint is up; otherwise the hint itself would be saved as the
    // old line.
    if (!shown_) std::memcpy(saved_, image.Bytes + CellOffset(1, kScreenRows), sizeof saved_);
    shown_ = true;
    for (int column = 1; column <= kScreenColumns; ++column)
      PutCell(image, column, kScreenRows, ' ', attribute);
    PutTextInImage(image, text, 3, kScreenRows, attribute);
  }
  void Hide(ScreenImage& image) {
    // Without a hint this does nothing, so the bar's loop can call it after every key.
    if (shown_) std::memcpy(image.Bytes + CellOffset(1, kScreenRows), saved_, sizeof saved_);
    shown_ = false;
  }

 private:
  std::uint8_t saved_[kScreenColumns * 2] = {};
  bool shown_ = false;
};

void RunAction(MenuDef& menu, int index) {
  // An item without an action can be chosen, but nothing runs.
  if (MenuAction action = menu.Item(index).Action) action(menu);
}

}  // namespace

void InitMenu(MenuDef& menu, int left, int top, int width, const PopUpColourSet& colours) {
  // Everything set in the record before this call is lost, including items, context and help page.
  menu = MenuDef{};
  menu.Left = static_cast<std::uint8_t>(left);
  menu.Top = static_cast<std::uint8_t>(top);
  // The inside is two columns wider than the text: left 10 and width 20 give Right 31, with the
  // text in columns 11 to 30.
  menu.Right = static_cast<std::uint8_t>(left + width + 1);
  // The menu starts one row high. The frame goes by Bottom and not by ItemCount, so the caller has
  // to set Bottom to suit its items.
  menu.Bottom = static_cast<std::uint8_t>(top);
  // The blanks go straight into the characters of a PString<40>, so the length must stay within 0
  // to 40.
  int length = width < 0 ? 0 : (width > 40 ? 40 : width);
  for (auto& item : menu.Items) {
    std::memset(item.ItemText.Chars, ' ', static_cast<std::size_t>(length));
    item.ItemText.Length = static_cast<std::uint8_t>(length);
  }
  SetMenuColours(menu, colours);
}

// During a run the items take new colours when next drawn, but the frame and title keep the old
// ones until they are drawn again.
void SetMenuColours(MenuDef& menu, const PopUpColourSet& c) {
  menu.NormalColour = c.NormalText;
  menu.HotColour = c.FirstLetter;
  menu.HighlightColour = c.SelectionBar;
  menu.FrameColour = c.Border;
  menu.TitleColour = c.TitleText;
  menu.DisabledColour = c.DisabledEntry;
}

void DrawMenuFrame(MenuDef& menu) {
  // The frame lies one cell outside Left..Right and Top..Bottom, leaving the whole rectangle to
  // the items.
  int x1 = menu.Left - 1, x2 = menu.Right + 1, y1 = menu.Top - 1, y2 = menu.Bottom + 1;
  std::uint8_t a = menu.FrameColour;
  PutCell(menu.Image, x1, y1, 218, a);
  PutCell(menu.Image, x2, y1, 191, a);
  PutCell(menu.Image, x1, y2, 192, a);
  PutCell(menu.Image, x2, y2, 217, a);
  for (int x = x1 + 1; x < x2; ++x) {
    PutCell(menu.Image, x, y1, 196, a);
    PutCell(menu.Image, x, y2, 196, a);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    PutCell(menu.Image, x1, y, 179, a);
    PutCell(menu.Image, x2, y, 179, a);
  }
}

void DrawMenuTitle(MenuDef& menu) {
  if (menu.Title.Empty()) return;
  int width = menu.Right - menu.Left + 1;
  int n = static_cast<int>(menu.Title.Size());
  if (n > width) n = width;
  // The title lies on the frame's top edge and so must be drawn after it. A title of 8 in a width
  // of 22 starts 7 columns right of Left; a longer one is cut to the width.
  PutTextInImage(menu.Image, menu.Title.View().substr(0, static_cast<std::size_t>(n)),
                 menu.Left + (width - n) / 2, menu.Top - 1, menu.TitleColour);
}

void DrawMenuItem(MenuDef& menu, int index, bool highlighted) {
  const MenuItem& item = menu.Item(index);
  std::uint8_t textColour, letterColour;
  // Disabled is tested first, so such an item does not show the selection bar even when asked to.
  if (item.Disabled) {
    textColour = letterColour = menu.DisabledColour;
  } else if (highlighted) {
    textColour = letterColour = menu.HighlightColour;
  } else {
    textColour = menu.NormalColour;
    letterColour = menu.HotColour;
    // Only the first enabled item with a given initial shows it as hot.
    for (int j = 1; j < index; ++j) {
      // This follows the pop-up's letter search, which runs the first enabled match: a later item
      // with the same initial cannot be reached by that key.
      const MenuItem& earlier = menu.Item(j);
      if (!earlier.Disabled && earlier.ItemText.At(1) == item.ItemText.At(1)) {
        letterColour = menu.NormalColour;
        break;
      }
    }
  }
  int row = menu.Top + index - 1;
  // The blank-looking cell before the text carries the attribute too, so the selection bar starts
  // at Left.
  PutCell(menu.Image, menu.Left, row, 0, textColour);
  for (int column = menu.Left + 1, k = 1; column <= menu.Right; ++column, ++k)
    PutCell(menu.Image, column, row, item.ItemText.At(static_cast<std::size_t>(k)),
            k == 1 ? letterColour : textColour);
}

void DrawMenuItems(MenuDef& menu) {
  for (int i = 1; i <= menu.ItemCount; ++i) DrawMenuItem(menu, i, i == menu.Current);
  ShowScreen(menu.Image);
}

void FlashMenuItem(MenuDef& menu) {
  DrawMenuItem(menu, menu.Current, true);
  ShowScreen(menu.Image);
  // The image gets the plain item back, but this is not shown: the screen has the bar and the
  // image does not. When Current moves from 2 to 3, the next flash shows row 2 plain and row 3 lit
  // without any extra erasing.
  DrawMenuItem(menu, menu.Current, false);
}

void GeneralMenuProc(MenuDef& menu) {
  // Items has room for kMaxMenuItems, and all the loops over the items trust ItemCount.
  if (menu.ItemCount > kMaxMenuItems) menu.ItemCount = kMaxMenuItems;
  if (menu.ItemCount == 0 || AllItemsDisabled(menu)) {
    ReportAllItemsDisabled();
    return;
  }
  MakeCurrentValid(menu);
  // The image must be taken before the frame is drawn. It is shown whole on each pass, so what an
  // action writes directly to the screen is gone at the next flash if the menu goes on.
  SaveScreen(menu.Image);
  DrawMenuFrame(menu);
  DrawMenuTitle(menu);
  DrawMenuItems(menu);

  bool leave = false;
  do {
    FlashMenuItem(menu);
    std::uint8_t key;
    std::uint8_t keyClass = ReadMenuKey(menu, key);
    if (keyClass == kcDown)
      menu.Current = static_cast<std::uint8_t>(NextEnabled(menu, menu.Current, 1));
    if (keyClass == kcUp)
      menu.Current = static_cast<std::uint8_t>(NextEnabled(menu, menu.Current, -1));
    leave = keyClass == kcEsc;
    if (keyClass == kcF1)
      ShowKeyHelp(menu.Help != nullptr ? *menu.Help : KeyHelpPageOf(KeyHelpScreen::PopUpMenu),
                  menu.NormalColour);
    if (keyClass == kcEnter) RunAction(menu, menu.Current);
    if (gKeyReader.LastClick) {
      if (int i = PopUpItemAt(menu, *gKeyReader.LastClick); i != 0) {
        menu.Current = static_cast<std::uint8_t>(i);
        // Shows the bar on the clicked item before its action runs, which may take over the
        // screen.
        FlashMenuItem(menu);
        RunAction(menu, i);
      }
    }
    if (keyClass == kcChar || keyClass == kcDigit) {
      for (int i = 1; i <= menu.ItemCount; ++i) {
        const MenuItem& item = menu.Item(i);
        // Both sides are upper-cased, so either case of a letter chooses the item.
        if (!item.Disabled && UpCase(item.ItemText.At(1)) == UpCase(key)) {
          menu.Current = static_cast<std::uint8_t>(i);
          FlashMenuItem(menu);
          RunAction(menu, i);
          // One key runs one item at most, even when several share the initial.
          break;
        }
      }
    }
    // LastKeyClass still holds the arrow afterwards, so the caller can tell leaving to the side
    // from Esc or a choice.
    if (keyClass == kcLeft) leave = menu.LeftLeaves;
    if (keyClass == kcRight) leave = menu.RightLeaves;
  } while (!leave && !menu.LeaveMenu);
}

void DrawBarMenu(MenuDef& menu) {
  // With a title, row 1 holds it and row 2 the line below it, so the bar moves to row 3.
  int row = menu.Title.Empty() ? 1 : 3;
  for (int column = 1; column <= kScreenColumns; ++column)
    PutCell(menu.Image, column, row, 0, menu.NormalColour);
  // Each item follows five columns of spacing.
  int column = 0;
  for (int i = 1; i <= menu.ItemCount; ++i) {
    // Items "File" and "Edit" come out in columns 6 to 9 and 15 to 18. BarItemAt repeats this walk
    // for clicks, so the spacing must be changed in both.
    column += 5;
    const MenuItem& item = menu.Item(i);
    for (int k = 1; k <= static_cast<int>(item.ItemText.Size()); ++k) {
      ++column;
      std::uint8_t attribute = i == menu.Current ? menu.HighlightColour
                               : k == 1          ? menu.HotColour
                                                 : menu.NormalColour;
      PutCell(menu.Image, column, row, item.ItemText.At(static_cast<std::size_t>(k)), attribute);
    }
  }
  ShowScreen(menu.Image);
}

namespace {

// The bar menu's item under a click; 0 for none. Each item follows five
// columns of spacing, as drawn.
int BarItemAt(const MenuDef& menu, const platform::MouseClick& click) {
  if (click.Row != (menu.Title.Empty() ? 1 : 3)) return 0;
  int column = 0;
  for (int i = 1; i <= menu.ItemCount; ++i) {
    column += 5;
    const int width = static_cast<int>(menu.Item(i).ItemText.Size());
    // Here column is the last blank before the item: for "File" it is 5, and columns 6 to 9 match.
    // A click in the spacing chooses nothing.
    if (click.Column > column && click.Column <= column + width) return i;
    column += width;
  }
  return 0;
}

}  // namespace

void RunBarMenu(MenuDef& menu) {
  HideCursor();
  // Clears what an action set in an earlier run, so the same menu can be run again.
  menu.LeaveMenu = false;
  if (menu.ItemCount > kMaxMenuItems) menu.ItemCount = kMaxMenuItems;
  if (menu.ItemCount < 1) return;
  if (menu.Current < 1 || menu.Current > menu.ItemCount) menu.Current = 1;
  // The banner is drawn into the image once; each DrawBarMenu then shows it along with the bar.
  if (!menu.Title.Empty()) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      PutCell(menu.Image, column, 1, 0, menu.TitleColour);
      PutCell(menu.Image, column, 2, 205, menu.TitleColour);
    }
    PutTextInImage(menu.Image, menu.Title.View(), 1, 1, menu.TitleColour);
  }
  BottomLineHint hint;
  do {
    // Shows the whole image again, which also wipes what the last action left on the screen.
    DrawBarMenu(menu);
    std::uint8_t key;
    bool extended;
    std::uint8_t keyClass;
    ReadKeyClass(key, extended, keyClass);
    menu.LastKeyClass = keyClass;
    // The hint goes before the key is looked at, so it lasts for one key; another leaving key puts
    // it up afresh.
    hint.Hide(menu.Image);
    if (!menu.LeaveHint.Empty() && IsLeavingKey(menu, key, extended, keyClass))
      hint.Show(menu.Image, menu.LeaveHint.View(), menu.NormalColour);
    if (keyClass == kcF1 && menu.Help != nullptr) ShowKeyHelp(*menu.Help, menu.NormalColour);
    if (keyClass == kcRight) menu.Current = menu.Current >= menu.ItemCount ? 1 : menu.Current + 1;
    if (keyClass == kcLeft) menu.Current = menu.Current <= 1 ? menu.ItemCount : menu.Current - 1;
    // The wheel does not run an item of the bar: it has no list to scroll.
    if (keyClass == kcEnter || (keyClass == kcDown && !gKeyReader.LastFromWheel)) {
      RunAction(menu, menu.Current);
      // The action may have turned the cursor on, as a bar menu run inside it does when it ends.
      HideCursor();
    }
    if (gKeyReader.LastClick) {
      if (int i = BarItemAt(menu, *gKeyReader.LastClick); i != 0) {
        menu.Current = static_cast<std::uint8_t>(i);
        DrawBarMenu(menu);
        RunAction(menu, i);
        HideCursor();
      }
    }
    if (keyClass == kcChar) {
      for (int i = 1; i <= menu.ItemCount; ++i) {
        // The item's initial is compared as it stands with the upper-cased key, so it has to be a
        // capital to be found.
        if (menu.Item(i).ItemText.At(1) == UpCase(key)) {
          menu.Current = static_cast<std::uint8_t>(i);
          DrawBarMenu(menu);
          RunAction(menu, i);
          HideCursor();
          break;
        }
      }
    }
  } while (!menu.LeaveMenu);
  NormalCursor();
}
