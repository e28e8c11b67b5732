/*
 * Drives the text, number, masked and price field editors with scripted keys, then checks the
 * returned key, the edited value, the drawn cells and the hardware cursor. Start prepares a
 * machine with a key script, and the editor under test reads from it until an exit key ends the
 * edit, so a script needs one exit key per edit. Screen contents, cursor shape and insert mode are
 * global and outlive an edit. Tests that run two edits under one Start therefore see what the
 * first left behind, while a new Start begins with insert mode on and no bells counted.
 */
#include "ui/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/backend.h"
#include "platform/video.h"
#include "support/test_machine.h"
#include "ui/key_reader.h"

namespace {

constexpr int kColumn = 10;
constexpr int kRow = 5;
constexpr std::uint8_t kAttr = 0x1E;

// n placeholders as a field shows them by default.
std::string Ph(int n) { return std::string(static_cast<std::size_t>(n), '\xB0'); }

const KeyClassSet kEnterOrEsc = KeyClassSet::Of({kcEnter, kcEsc});

class FieldsTest : public ::testing::Test {
 protected:
  void Start(const std::string& script) { StartProgramMachine(script); }
  // The hardware cursor as a 1-based column; the row is checked alongside.
  static int CursorColumn() {
    // gVideo counts rows and columns from 0, while the field functions and ScreenText count from
    // 1, hence the shift by one here and in the return value.
    EXPECT_EQ(platform::gVideo.CursorRow, kRow - 1);
    return platform::gVideo.CursorColumn + 1;
  }
};

TEST(KeyClassSetTest, OneBitPerClass) {
  // Class n is bit n % 8 of byte n / 8: 39 is bit 7 of byte 4, giving 0x80. Has must also answer
  // false for numbers outside 0 to 39, such as 40 and -1, instead of finding some other class's
  // bit.
  KeyClassSet set = KeyClassSet::Of({kcF1, kcEnter, kcEsc, 39});
  EXPECT_EQ(set.Bits[0], 0x02);
  EXPECT_EQ(set.Bits[1], 0x08);  // class 11
  EXPECT_EQ(set.Bits[3], 0x08);  // class 27
  EXPECT_EQ(set.Bits[4], 0x80);  // class 39
  EXPECT_TRUE(set.Has(kcEsc));
  EXPECT_FALSE(set.Has(kcNone));
  EXPECT_FALSE(set.Has(40));
  EXPECT_FALSE(set.Has(-1));
}

TEST_F(FieldsTest, EditTextShowsTheTextWithPlaceholdersAndTheCursorAfterIt) {
  Start("<Enter>");
  std::string text = "ABC";
  EXPECT_EQ(EditText(text, kColumn, kRow, 8, kAttr, kShadedPlaceholder, kEnterOrEsc), kcEnter);
  EXPECT_EQ(text, "ABC");
  // Reads nine columns for a field of width 8; the last one must still be blank, so the
  // placeholders stop at the field's edge.
  EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 8), "ABC" + Ph(5) + ' ');
  EXPECT_EQ(ScreenAttr(kColumn + 7, kRow), kAttr);
  EXPECT_EQ(CursorColumn(), kColumn + 3);  // position 4
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Normal);
}

// Each edit fills its empty cells with the placeholder it is given; a price
// field's blanks do not carry over into the next field.
TEST_F(FieldsTest, ThePlaceholderBelongsToTheEdit) {
  // One Enter for each of the three edits. They share one Start, so a placeholder kept from an
  // earlier edit would show up in a later one.
  Start("<Enter><Enter><Enter>");
  std::string text;
  EditMasked(text, kColumn, kRow, "__/__", kAttr, ' ', kEnterOrEsc);
  EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 4), "  /  ");
  std::uint16_t price = 0;
  EditPrice(price, kColumn, kRow, kAttr);
  text = "A";
  EditText(text, kColumn, kRow, 4, kAttr, kShadedPlaceholder, kEnterOrEsc);
  EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 3), "A" + Ph(3));
}

TEST_F(FieldsTest, EditTextKeys) {
  // A script runs with the cursor starting after the initial text, or on the last position when
  // the text fills the width. With width 3, "ABCDE" fills A, B, C; then D replaces C and E
  // replaces D, which leaves "ABE".
  struct Case {
    const char* initial;
    int width;
    const char* script;
    const char* result;
  } cases[] = {
      {"ABC", 8, "<Right>X<Enter>", "ABCX"},  // Right stops at the first placeholder
      {"ABC", 8, "<Home><Right><Right><Right><Right><Right>X<Enter>", "ABCX"},
      {"ABC", 8, "<Home><End>X<Enter>", "ABCX"},
      {"ABC", 8, "<Home>X<Enter>", "XABC"},
      {"ABC", 8, "<Home><Left>X<Enter>", "XABC"},
      {"ABC", 8, "<Left>X<Enter>", "ABXC"},
      {"ABC", 8, "<Backspace><Enter>", "AB"},
      {"ABC", 8, "<Home><Backspace><Enter>", "ABC"},
      {"ABC", 8, "<Home><Del><Enter>", "BC"},
      {"ABC", 8, "<Del><Enter>", "ABC"},
      {"ABC", 8, "<Space>1<Enter>", "ABC 1"},
      {"ABC", 8, "<Ins><Home>XY<Enter>", "XYC"},  // overwrite
      {"", 3, "ABCDE<Enter>", "ABE"},             // the last position takes every further key
      // A full field: insert pushes the last character out, End goes to the
      // last position, Right stops there.
      {"ABCDEFGH", 8, "<Home>X<Enter>", "XABCDEFG"},
      {"ABCDEFGH", 8, "<Home><End>X<Enter>", "ABCDEFGX"},
      {"ABCDEFGH", 8, "<Right><Right>X<Enter>", "ABCDEFGX"},
      {"ABCDEFGHIJ", 8, "<Enter>", "ABCDEFGH"},  // cut to the width
  };
  for (const auto& c : cases) {
    // Restarting for each case also puts insert mode back on. Without that, the overwrite case
    // with Ins would change the results of the insert cases after it.
    Start(c.script);
    std::string text = c.initial;
    EditText(text, kColumn, kRow, c.width, kAttr, kShadedPlaceholder, kEnterOrEsc);
    EXPECT_EQ(text, c.result) << c.initial << " " << c.script;
  }
}

TEST_F(FieldsTest, EditTextExitKeyIsTypedFirstAndEscReturnsTheEditedText) {
  // Digits have a class of their own, so with kcChar as an exit class 1 and 2 are plain input and
  // x ends the edit. The x is in the returned text although the screen was not redrawn for it.
  Start("12x");
  std::string text;
  EXPECT_EQ(EditText(text, kColumn, kRow, 8, kAttr, kShadedPlaceholder,
                     KeyClassSet::Of({kcEnter, kcChar})),
            kcChar);
  EXPECT_EQ(text, "12x");
  EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 7), "12" + Ph(6));  // drawn before the x

  Start("AB<Esc>");
  text = "Z";
  // Esc does not restore the old text here; a caller that wants to cancel has to look at the
  // returned key and keep its own copy.
  EXPECT_EQ(EditText(text, kColumn, kRow, 8, kAttr, kShadedPlaceholder, kEnterOrEsc), kcEsc);
  EXPECT_EQ(text, "ZAB");
}

TEST_F(FieldsTest, InsertModeShowsAsTheCursorShapeAndLastsIntoTheNextField) {
  Start("<Ins><Enter>X<Enter>");
  std::string text = "AB";
  EditText(text, kColumn, kRow, 4, kAttr, kShadedPlaceholder, kEnterOrEsc);
  EXPECT_FALSE(gKeyReader.InsertMode);
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Block);
  text = "AB";
  EditText(text, kColumn, kRow, 4, kAttr, kShadedPlaceholder, kEnterOrEsc);
  // X lands on a placeholder, so the text would be the same in either mode. The block shape is
  // what shows that overwrite mode carried over.
  EXPECT_EQ(text, "ABX");
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Block);
}

TEST_F(FieldsTest, EditNumberFillsFromTheRight) {
  Start("12.5<Enter>");
  std::string text;
  EditNumber(text, kColumn, kRow, "______", kAttr, kShadedPlaceholder, kEnterOrEsc);
  // Unlike EditText, EditNumber returns the whole mask width, unused slots included as placeholder
  // characters.
  EXPECT_EQ(text, Ph(2) + "12.5");
  EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 5), Ph(2) + "12.5");
  EXPECT_EQ(CursorColumn(), kColumn + 5);
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Normal);

  // The cursor sits on the rightmost slot, not on fixed text after it.
  Start("7<Enter>");
  text.clear();
  // The slots are at offsets 1 to 3, so the cursor belongs at offset 3, and the fixed "$" and " p"
  // come back as part of the text.
  EditNumber(text, kColumn, kRow, "$___ p", kAttr, kShadedPlaceholder, kEnterOrEsc);
  EXPECT_EQ(text, "$" + Ph(2) + "7 p");
  EXPECT_EQ(CursorColumn(), kColumn + 3);
}

TEST_F(FieldsTest, EditNumberKeys) {
  // Typed characters enter at the right and push the others left; Backspace and Del both take the
  // rightmost away and move the rest back. With the mask "___._", typing 123 shifts the digits
  // around the fixed point to give 12.3. Typing continues an initial value: "-3" and then 4 gives
  // "-34".
  struct Case {
    std::string initial;
    const char* mask;
    const char* script;
    std::string result;
  } cases[] = {
      {"", "______", "12.5<Backspace><Enter>", Ph(3) + "12."},
      {"", "______", "12<Del><Enter>", Ph(5) + "1"},
      {"", "______", "<Backspace><Enter>", Ph(6)},
      {"", "______", "1-2<Enter>", Ph(4) + "12"},  // "-" only first
      {"", "______", "-12<Enter>", Ph(3) + "-12"},
      {"", "______", "1..2<Enter>", Ph(3) + "1.2"},  // one "." only
      {"", "______", "1234567<Enter>", "123456"},    // no room for the seventh
      {"", "______", "1x<Space>2<Left><Enter>", Ph(4) + "12"},
      {"  12.5", "______", "<Enter>", Ph(2) + "12.5"},
      {Ph(3) + "-3", "______", "4<Enter>", Ph(3) + "-34"},
      // A "." in the mask is fixed: none is taken from the value or typed.
      {"12.5", "___._", ".<Enter>", Ph(1) + "12.5"},
      {"", "___._", "123<Enter>", Ph(1) + "12.3"},
  };
  for (const auto& c : cases) {
    Start(c.script);
    std::string text = c.initial;
    EditNumber(text, kColumn, kRow, c.mask, kAttr, kShadedPlaceholder, kEnterOrEsc);
    EXPECT_EQ(text, c.result) << '"' << c.initial << "\" " << c.script;
  }
}

TEST_F(FieldsTest, EditNumberExitKeyIsTypedFirst) {
  Start("5");
  std::string text = "1";
  EXPECT_EQ(EditNumber(text, kColumn, kRow, "____", kAttr, kShadedPlaceholder,
                       KeyClassSet::Of({kcDigit})),
            kcDigit);
  EXPECT_EQ(text, Ph(2) + "15");
}

TEST_F(FieldsTest, EditMaskedTypesOverTheDateFromTheLeft) {
  Start("<Enter>");
  // The value has no leading blank but the mask does. The digits go into the slots in order and
  // the fixed characters come from the mask, so the result is nine characters long.
  std::string text = "05/07/92";
  EditMasked(text, kColumn, kRow, " __/__/__", kAttr, kShadedPlaceholder, kEnterOrEsc);
  EXPECT_EQ(text, " 05/07/92");
  EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 8), " 05/07/92");
  EXPECT_EQ(CursorColumn(), kColumn + 1);  // the first digit

  Start("12<Enter>");
  text = "05/07/92";
  EditMasked(text, kColumn, kRow, " __/__/__", kAttr, kShadedPlaceholder, kEnterOrEsc);
  EXPECT_EQ(text, " 12/07/92");
  EXPECT_EQ(CursorColumn(), kColumn + 4);  // the month's first digit
}

TEST_F(FieldsTest, EditMaskedKeys) {
  // The slots are at offsets 1, 2, 4, 5, 7 and 8, and moving skips the slashes. Six Rights go past
  // the sixth slot while the cursor still shows on it; Left then leads to the fifth slot, so
  // typing 1 turns 92 into 12. A longer value is cut after six digits: 05/07/1992 keeps 050719.
  struct Case {
    const char* initial;
    const char* script;
    std::string result;
    int cursorSlotColumn;  // offset from the field's column
  } cases[] = {
      {"05/07/92", "<Left>3<Enter>", " 35/07/92", 2},
      {"05/07/92", "<Right><Right><Right>8<Enter>", " 05/08/92", 7},
      // Past the last slot digits are ignored and the cursor stays on it.
      {"05/07/92", "<Right><Right><Right><Right><Right><Right><Right>9<Enter>", " 05/07/92", 8},
      {"05/07/92", "999999<Left>8<Enter>", " 99/99/89", 8},
      {"05/07/92", "<Right><Right><Right><Right><Right><Right><Left>1<Enter>", " 05/07/12", 8},
      {"5", "<Enter>", " 5" + Ph(1) + "/" + Ph(2) + "/" + Ph(2), 1},
      {"05/07/1992", "<Backspace><Del><Enter>", " 05/07/19", 1},  // no deletion
  };
  for (const auto& c : cases) {
    Start(c.script);
    std::string text = c.initial;
    EditMasked(text, kColumn, kRow, " __/__/__", kAttr, kShadedPlaceholder, kEnterOrEsc);
    EXPECT_EQ(text, c.result) << c.initial << " " << c.script;
    EXPECT_EQ(CursorColumn(), kColumn + c.cursorSlotColumn) << c.initial << " " << c.script;
  }
}

TEST_F(FieldsTest, EditPriceOffersThePriceInPence) {
  // The stored number counts tenths of what is shown: 2025 appears as 202.5. A zero tenth is
  // dropped together with its point, a zero whole part is left out, and price 0 shows as an empty
  // field.
  struct Case {
    std::uint16_t price;
    const char* shown;
  } cases[] = {
      {2020, "   202"}, {2025, " 202.5"},  {5, "    .5"},     {10, "     1"},
      {0, "      "},    {65535, "6553.5"}, {65530, "  6553"},
  };
  for (const auto& c : cases) {
    Start("<Enter>");
    std::uint16_t price = c.price;
    EditPrice(price, kColumn, kRow, kAttr);
    EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 5), c.shown) << c.price;
    EXPECT_EQ(CursorColumn(), kColumn + 5);
    // Accepted as offered, the price is unchanged.
    EXPECT_EQ(price, c.price);
    // A bell would mean that the offered text was refused when read back, which must not happen
    // even for the blank field of price 0 or the maximum 65535.
    EXPECT_EQ(platform::HeadlessBellCount(), 0) << c.price;
  }
}

TEST_F(FieldsTest, EditPriceReadsTheTypedPrice) {
  // The typed text is multiplied by ten and has to fit 16 bits: 6553.5 gives 65535, while 6553.6
  // would be 65536 and rings the bell. After a bell the edit goes on, so those scripts carry a
  // further exit key. An emptied field reads as 0, but a lone "-" or "." is refused.
  struct Case {
    std::uint16_t initial;
    const char* script;
    std::uint16_t stored;
    int bells;
    std::uint8_t exitKey;
  } cases[] = {
      {0, "6553.5<Enter>", 65535, 0, kcEnter},
      {0, "12.<Enter>", 120, 0, kcEnter},
      {0, ".5<Up>", 5, 0, kcUp},
      {0, "15<Tab><F2>", 150, 0, kcF2},  // Tab does not end the field
      {2025, "<Backspace><Backspace><Backspace><Backspace><Backspace><Enter>", 0, 0, kcEnter},
      {2025, "<Backspace><PgDn>", 2020, 0, kcPgDn},  // "202." reads as 202
      // Out of range or unreadable: the bell, and the unchanged price offered again.
      {2020, "<Backspace><Backspace><Backspace>7000<Enter><Enter>", 2020, 1, kcEnter},
      {2020, "5<Enter>", 20250, 0, kcEnter},  // typed after the offered 202
      {0, "7000<Enter>15<Enter>", 150, 1, kcEnter},
      {0, "6553.6<Enter><Enter>", 0, 1, kcEnter},
      {0, "-5<Enter><Enter>", 0, 1, kcEnter},
      {0, "-<Enter>.<Enter><Enter>", 0, 2, kcEnter},
      // Esc leaves the price as it was.
      {2020, "5<Esc>", 2020, 0, kcEsc},
      {0, "7000<Enter>9<Esc>", 0, 1, kcEsc},
  };
  for (const auto& c : cases) {
    Start(c.script);
    std::uint16_t price = c.initial;
    // EditPrice takes no exit set from its caller; the cases show it ending on Enter, Esc, Up,
    // PgDn and F2 and returning that key's class.
    EXPECT_EQ(EditPrice(price, kColumn, kRow, kAttr), c.exitKey) << c.initial << " " << c.script;
    EXPECT_EQ(price, c.stored) << c.initial << " " << c.script;
    EXPECT_EQ(platform::HeadlessBellCount(), c.bells) << c.initial << " " << c.script;
  }
}

TEST_F(FieldsTest, EditPriceShowsTheUnchangedPriceAgainAfterTheBell) {
  // The five Backspaces clear "202.5" before 7000 is typed. Enter refuses that, and Esc leaves at
  // once, so the screen still holds what was drawn after the bell.
  Start("<Backspace><Backspace><Backspace><Backspace><Backspace>7000<Enter><Esc>");
  std::uint16_t price = 2025;
  EditPrice(price, kColumn, kRow, kAttr);
  EXPECT_EQ(ScreenText(kRow, kColumn, kColumn + 5), " 202.5");
  EXPECT_EQ(price, 2025);
}

}  // namespace
