/*
 * Edits typed values in place on one screen row. EditText, EditNumber and EditMasked load the
 * caller's text into a working field, then loop: draw the field, read one key, act on it, and stop
 * once its class is in the caller's exit set. The key is acted on before that test, so an exit key
 * that also edits does both. The two mask editors get the cells that typing may change from
 * PrepareMask. EditPrice reruns EditNumber and reads its text with ReadDecimal until the entry is
 * a valid price or Esc ends it.
 */
#include "ui/fields.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/video.h"
#include "ui/key_reader.h"
#include "ui/screen.h"

// Class n is bit n mod 8 of byte n div 8, so class 13 is bit 5 of byte 1. Numbers outside 0 to 39
// are skipped here and refused by Has, which keeps both from indexing past the five bytes.
KeyClassSet KeyClassSet::Of(std::initializer_list<int> classes) {
  KeyClassSet set{};
  for (int keyClass : classes) {
    if (keyClass >= 0 && keyClass < 40)
      set.Bits[keyClass / 8] =
          static_cast<std::uint8_t>(set.Bits[keyClass / 8] | (1u << (keyClass % 8)));
  }
  return set;
}

bool KeyClassSet::Has(int keyClass) const {
  if (keyClass < 0 || keyClass >= 40) return false;
  return (Bits[keyClass / 8] >> (keyClass % 8) & 1u) != 0;
}

namespace {

constexpr int kMaxMaskSlots = 30;

// Puts the hardware cursor on a 1-based screen cell.
void CursorAt(int column, int row) { platform::SetCursorPosition(column - 1, row - 1); }

// Matches only keys of class kcChar; digits arrive as kcDigit, so the editors test for those by
// class instead.
bool IsKey(std::uint8_t key, bool extended, std::uint8_t keyClass, char wanted) {
  return keyClass == kcChar && !extended && key == static_cast<std::uint8_t>(wanted);
}

// The mask with each "_" turned into the placeholder, and the 0-based
// positions of its slots in mask order (at most 30, taken from the end the
// editor counts from).
std::string PrepareMask(const std::string& mask, char placeholder, std::vector<int>& slots,
                        bool fromRight) {
  std::string field = mask;
  for (char& c : field)
    if (c == '_') c = placeholder;
  const int size = static_cast<int>(mask.size());
  // For the mask "__.__" the slots are 4, 3, 1, 0 from the right and 0, 1, 3, 4 from the left.
  for (int i = 0; i < size; ++i) {
    int at = fromRight ? size - 1 - i : i;
    // The mask is tested, not the field, whose underscores are already replaced. Underscores past
    // the thirtieth still show the placeholder but can't be filled.
    if (mask[static_cast<std::size_t>(at)] == '_' && static_cast<int>(slots.size()) < kMaxMaskSlots)
      slots.push_back(at);
  }
  return field;
}

// The column of the last cell of a field, for a mask with no slot.
int LastColumn(int column, const std::string& field) {
  return field.empty() ? column : column + static_cast<int>(field.size()) - 1;
}

// EditNumber's calculator-style slots: pushed characters fill from the
// right, the newest in slot 1.
struct NumberSlots {
  std::string& Field;
  const std::vector<int>& Slots;  // slot 1 first
  char Placeholder;
  std::string Pushed;  // oldest first

  void Show() {
    // With the mask "__.__" and "123" pushed, the 3 goes to cell 4, the 2 to cell 3 and the 1 to
    // cell 1, which shows "_1.23". Only filled slots are written, so the mask's own characters
    // stay.
    const int filled = static_cast<int>(Pushed.size());
    for (int i = 0; i < filled; ++i)
      Field[static_cast<std::size_t>(Slots[static_cast<std::size_t>(filled - 1 - i)])] =
          Pushed[static_cast<std::size_t>(i)];
  }
  void Push(char c) {
    if (Pushed.size() >= Slots.size()) return;
    Pushed.push_back(c);
    Show();
  }
  void Pop() {
    if (Pushed.empty()) return;
    // The leftmost filled cell is blanked before the character goes, because Show writes no empty
    // slots. From "_1.23" this leaves "__.12".
    Field[static_cast<std::size_t>(Slots[Pushed.size() - 1])] = Placeholder;
    Pushed.pop_back();
    Show();
  }
};

// The text of a price as the price field offers it: pence with the tenth
// after a "." only when there is one.
std::string PriceText(std::uint16_t price) {
  // The results are six cells wide, as EditPrice's mask is: 1230 gives "   123", 1234 gives "
  // 123.4" and 5 gives "    .5". Zero gives no text, so the field opens blank.
  if (price == 0) return {};
  char buffer[16];
  if (price % 10 == 0) {
    std::snprintf(buffer, sizeof buffer, "%7u", static_cast<unsigned>(price));
    return std::string(buffer, 6);
  }
  std::snprintf(buffer, sizeof buffer, "%5u", static_cast<unsigned>(price));
  std::string text(buffer);
  return text.substr(0, 4) + "." + text.substr(4, 1);
}

}  // namespace

// Reads a decimal number with an optional sign and fraction after leading
// blanks; false when anything else is in the text.
bool ReadDecimal(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  double v = 0;
  int digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i++] - '0');
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      v += (text[i++] - '0') * scale;
      scale /= 10;
      ++digits;
    }
  }
  // At least one digit is needed on either side of the point, so ".5" and "5." pass while "-" and
  // "." fail. Trailing blanks fail too. On failure value keeps what it had.
  if (digits == 0 || i != text.size()) return false;
  value = negative ? -v : v;
  return true;
}

KeyClass EditText(std::string& text, int column, int row, int width, std::uint8_t attribute,
                  char placeholder, const KeyClassSet& exitKeys) {
  if (width < 1) width = 1;
  const std::size_t w = static_cast<std::size_t>(width);
  std::string field = text.substr(0, w);
  // The 1-based cursor cell starts just after the text, or on the last cell when the text fills
  // the field. Text beyond width is cut off.
  int p = static_cast<int>(field.size()) + 1;
  if (p > width) p = width;
  field.resize(w, placeholder);

  auto at = [&](int position) -> char& { return field[static_cast<std::size_t>(position - 1)]; };
  auto firstPlaceholder = [&]() -> int {  // 0 when the field is full
    std::size_t found = field.find(placeholder);
    return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
  };
  auto deleteAt = [&](int position) {
    field.erase(static_cast<std::size_t>(position - 1), 1);
    field.push_back(placeholder);
  };

  std::uint8_t key = 0, keyClass = 0;
  bool extended = false;
  do {
    WriteAt(column, row, field, attribute);
    CursorAt(column + p - 1, row);
    if (gKeyReader.InsertMode)
      NormalCursor();
    else
      BlockCursor();
    ReadKeyClass(key, extended, keyClass);
    switch (keyClass) {
      case kcBackspace:
        if (p > 1) deleteAt(--p);
        break;
      case kcDel:
        deleteAt(p);
        break;
      case kcRight: {
        // Right stops at the first empty cell, so typing can't leave a gap in the middle of the
        // text.
        int limit = firstPlaceholder();
        if (limit == 0) limit = width;
        if (p < limit) ++p;
        break;
      }
      case kcLeft:
        if (p > 1) --p;
        break;
      case kcHome:
        p = 1;
        break;
      case kcEnd: {
        int first = firstPlaceholder();
        p = first == 0 ? width : first;
        break;
      }
      case kcIns:
        gKeyReader.InsertMode = !gKeyReader.InsertMode;
        break;
      case kcChar:
      case kcDigit:
      case kcSpace:
        if (gKeyReader.InsertMode) {
          // Inserting makes the field one cell too long; the resize drops the last cell, so a full
          // field loses its last character.
          field.insert(static_cast<std::size_t>(p - 1), 1, static_cast<char>(key));
          field.resize(w);
        } else {
          at(p) = static_cast<char>(key);
        }
        if (p < width) ++p;
        break;
      default:
        break;
    }
  } while (!exitKeys.Has(keyClass));

  // The result ends before the first placeholder, so the empty cells don't reach the caller.
  std::size_t first = field.find(placeholder);
  text = first == std::string::npos ? field : field.substr(0, first);
  return static_cast<KeyClass>(keyClass);
}

KeyClass EditNumber(std::string& text, int column, int row, const std::string& mask,
                    std::uint8_t attribute, char placeholder, const KeyClassSet& exitKeys) {
  std::vector<int> slots;
  std::string field = PrepareMask(mask, placeholder, slots, true);
  // number refers to field and slots rather than copying them, so each Push or Pop changes the
  // field that the loop draws.
  NumberSlots number{field, slots, placeholder, {}};
  const bool maskHasPoint = mask.find('.') != std::string::npos;
  // Blanks and other characters are skipped, which lets a field returned earlier be edited again.
  // A point is dropped when the mask has its own: "1.23" is pushed as 123.
  for (char c : text) {
    if (c == '-' || (c >= '0' && c <= '9') || (c == '.' && !maskHasPoint)) number.Push(c);
  }

  // The cursor stays on slot 1, the rightmost, since new characters enter there.
  const int cursorColumn = slots.empty() ? LastColumn(column, field) : column + slots.front();
  std::uint8_t key = 0, keyClass = 0;
  bool extended = false;
  NormalCursor();
  do {
    CursorAt(cursorColumn, row);
    WriteAt(column, row, field, attribute);
    ReadKeyClass(key, extended, keyClass);
    if (keyClass == kcBackspace || keyClass == kcDel) {
      number.Pop();
    } else if (IsKey(key, extended, keyClass, '-')) {
      if (number.Pushed.empty()) number.Push('-');
    } else if (IsKey(key, extended, keyClass, '.')) {
      // Looking in the field finds both a point typed before and one belonging to the mask.
      if (field.find('.') == std::string::npos) number.Push('.');
    } else if (keyClass == kcDigit) {
      number.Push(static_cast<char>(key));
    }
  } while (!exitKeys.Has(keyClass));
  // The whole field is returned, with the mask's characters and the placeholders of unfilled
  // slots.
  text = field;
  return static_cast<KeyClass>(keyClass);
}

KeyClass EditMasked(std::string& text, int column, int row, const std::string& mask,
                    std::uint8_t attribute, char placeholder, const KeyClassSet& exitKeys) {
  std::vector<int> slots;
  std::string field = PrepareMask(mask, placeholder, slots, false);
  const int count = static_cast<int>(slots.size());
  int k = 1;
  // Only the digits of the old text are used, so "12:34" refills the mask "__:__" correctly.
  // Digits beyond the last slot are dropped.
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    if (k > count) break;
    field[static_cast<std::size_t>(slots[static_cast<std::size_t>(k - 1)])] = c;
    ++k;
  }
  k = 1;

  std::uint8_t key = 0, keyClass = 0;
  bool extended = false;
  NormalCursor();
  do {
    // k runs from 1 to count + 1. The extra value means that the last slot has been passed: the
    // cursor stays on that slot, but further digits are ignored.
    if (count == 0)
      CursorAt(LastColumn(column, field), row);
    else
      CursorAt(column + slots[static_cast<std::size_t>((k > count ? count : k) - 1)], row);
    WriteAt(column, row, field, attribute);
    ReadKeyClass(key, extended, keyClass);
    if (keyClass == kcDigit) {
      if (k >= 1 && k <= count) {
        field[static_cast<std::size_t>(slots[static_cast<std::size_t>(k - 1)])] =
            static_cast<char>(key);
        ++k;
      }
    } else if (keyClass == kcLeft) {
      // After the last digit of four slots k is 5 while the cursor shows on slot 4. Bringing k
      // back to 4 first makes Left go to slot 3, one step from what the user sees.
      if (k > count) k = count;
      if (k > 1) --k;
    } else if (keyClass == kcRight) {
      if (k <= count) ++k;
    }
  } while (!exitKeys.Has(keyClass));
  text = field;
  return static_cast<KeyClass>(keyClass);
}

KeyClass EditPrice(std::uint16_t& price, int column, int row, std::uint8_t attribute,
                   const std::function<bool(const platform::MouseClick&)>& takesClick) {
  // Clicks end the edit only when a takesClick was given. Without one, EditNumber ignores them,
  // and the empty function is not called.
  static const KeyClassSet kExitKeys = KeyClassSet::Of(
      {kcF1, kcF2, kcEnter, kcUp, kcDown, kcRight, kcLeft, kcHome, kcEnd, kcPgUp, kcPgDn, kcEsc});
  static const KeyClassSet kExitKeysAndClick =
      KeyClassSet::Of({kcF1, kcF2, kcEnter, kcUp, kcDown, kcRight, kcLeft, kcHome, kcEnd, kcPgUp,
                       kcPgDn, kcEsc, kcClick});
  std::string text = PriceText(price);
  for (;;) {
    const KeyClass exit = EditNumber(text, column, row, "______", attribute, ' ',
                                     takesClick ? kExitKeysAndClick : kExitKeys);
    // The field shows what was typed, which the next edit takes up again.
    if (exit == kcClick && !takesClick(*gKeyReader.LastClick)) continue;
    // Esc leaves before anything is stored, so even an unreadable entry can be abandoned.
    if (exit == kcEsc) return exit;
    // A blank field counts as a price of zero, matching PriceText, which shows zero as blank.
    if (text == "      ") text = "0";
    if (text.size() == 6 && text[5] == '.') text.pop_back();
    double v = 0;
    if (ReadDecimal(text, v) && v >= 0 && v < 6553.6) {
      // Decimal fractions are inexact in binary, so the product is rounded, not cut. Typing
      // "12.36" gives 124 tenths.
      long tenths = std::lround(v * 10);
      if (tenths <= 65535) {
        price = static_cast<std::uint16_t>(tenths);
        return exit;
      }
    }
    // A refused entry is replaced by the old price and the edit starts again, whichever exit key
    // was pressed.
    platform::Bell();
    text = PriceText(price);
  }
}
