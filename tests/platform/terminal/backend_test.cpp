#include "platform/terminal/backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/fixture.h"
#include "platform/terminal/graphics_probe.h"
#include "platform/terminal/keys.h"
#include "platform/video.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform {
namespace {

bool operator==(const PcKey& a, const PcKey& b) {
  const auto cell = [](const PcKey& k) {
    return k.Click ? k.Click->Column * 100 + k.Click->Row : 0;
  };
  return a.Code == b.Code && a.Scan == b.Scan && a.Click.has_value() == b.Click.has_value() &&
         cell(a) == cell(b) && a.FromWheel == b.FromWheel;
}

PcKey Wheel(std::uint8_t scan) {
  PcKey key{0, scan};
  key.FromWheel = true;
  return key;
}

std::string Describe(const PcKey& key) {
  return "{" + std::to_string(key.Code) + ", " + std::to_string(key.Scan) + "}";
}

TEST(TerminalKeysTest, CursesKeyCodes) {
  const std::vector<ModifiedKeyCode> modified = {{600, 115}, {601, 132}};
  struct Case {
    int Code;
    PcKey Expected;
  } cases[] = {
      {KEY_F(1), {0, 59}},  {KEY_F(10), {0, 68}},    {KEY_HOME, {0, 71}},  {KEY_UP, {0, 72}},
      {KEY_PPAGE, {0, 73}}, {KEY_LEFT, {0, 75}},     {KEY_RIGHT, {0, 77}}, {KEY_END, {0, 79}},
      {KEY_DOWN, {0, 80}},  {KEY_NPAGE, {0, 81}},    {KEY_IC, {0, 82}},    {KEY_DC, {0, 83}},
      {KEY_SLEFT, {0, 75}}, {KEY_BACKSPACE, {8, 0}}, {KEY_ENTER, {13, 0}}, {600, {0, 115}},
      {601, {0, 132}},
  };
  for (const Case& c : cases) {
    PcKey key;
    ASSERT_TRUE(DecodeCursesKey(c.Code, modified, key)) << c.Code;
    EXPECT_TRUE(key == c.Expected) << c.Code << " gave " << Describe(key);
  }
  PcKey key;
  EXPECT_FALSE(DecodeCursesKey(KEY_MOUSE, modified, key));
  EXPECT_FALSE(DecodeCursesKey(602, modified, key));
}

TEST(TerminalKeysTest, TypedCharactersAndAltLetters) {
  struct Case {
    char32_t Typed;
    PcKey Expected;
  } cases[] = {
      {'a', {'a', 0}},  {'Z', {'Z', 0}},  {13, {13, 0}},    {27, {27, 0}}, {9, {9, 0}},
      {127, {8, 0}},    {1, {1, 0}},      {26, {26, 0}},    {0, {0, 3}},   {U'é', {130, 0}},
      {U'£', {156, 0}}, {U'ß', {225, 0}}, {U'½', {171, 0}},
  };
  for (const Case& c : cases) {
    PcKey key;
    ASSERT_TRUE(DecodeTypedCharacter(c.Typed, key)) << static_cast<unsigned>(c.Typed);
    EXPECT_TRUE(key == c.Expected) << static_cast<unsigned>(c.Typed) << " gave " << Describe(key);
  }
  // Not in code page 437, or only one of the glyphs of the control codes.
  PcKey key;
  EXPECT_FALSE(DecodeTypedCharacter(U'€', key));
  EXPECT_FALSE(DecodeTypedCharacter(U'☺', key));

  EXPECT_EQ(pckey::AltLetter('q'), 16);
  EXPECT_EQ(pckey::AltLetter('P'), 25);
  EXPECT_EQ(pckey::AltLetter('a'), 30);
  EXPECT_EQ(pckey::AltLetter('l'), 38);
  EXPECT_EQ(pckey::AltLetter('z'), 44);
  EXPECT_EQ(pckey::AltLetter('M'), 50);
  EXPECT_EQ(pckey::AltLetter('x'), 45);
  EXPECT_EQ(pckey::AltLetter('1'), 0);
  EXPECT_EQ(pckey::AltLetter('['), 0);
}

TEST(TerminalKeysTest, EscapeSequencesNcursesDidNotKnow) {
  struct Case {
    std::string_view Sequence;
    PcKey Expected;
  } cases[] = {
      {"[A", {0, 72}},
      {"OD", {0, 75}},
      {"[1;5D", {0, 115}},
      {"[1;5C", {0, 116}},
      {"[1;5F", {0, 117}},
      {"[6;5~", {0, 118}},
      {"[1;5H", {0, 119}},
      {"[5;5~", {0, 132}},
      {"[1;2D", {0, 75}},
      {"[1~", {0, 71}},
      {"[4~", {0, 79}},
      {"[2~", {0, 82}},
      {"[3~", {0, 83}},
      {"OP", {0, 59}},
      {"[15~", {0, 63}},
      {"[21~", {0, 68}},
      {"[Z", {0, 15}},
      {"OM", {13, 0}},
      {"Ou", {'5', 0}},
      // SGR mouse reports: the wheel, also with Shift, Alt or Ctrl held.
      {"[<64;10;5M", Wheel(72)},
      {"[<65;1;1M", Wheel(80)},
      {"[<80;80;25M", Wheel(72)},
      {"[<69;200;100M", Wheel(80)},
      // A left button press on a cell of the screen is a click there.
      {"[<0;1;1M", {0, 0, MouseClick{1, 1}}},
      {"[<0;80;25M", {0, 0, MouseClick{80, 25}}},
      {"[<4;12;3M", {0, 0, MouseClick{12, 3}}},
  };
  for (const Case& c : cases) {
    PcKey key;
    ASSERT_TRUE(DecodeEscapeSequence(c.Sequence, key)) << c.Sequence;
    EXPECT_TRUE(key == c.Expected) << c.Sequence << " gave " << Describe(key);
  }
  // A screen centred in a larger window: a click counts from its first cell,
  // and one in the margin is none.
  PcKey centred;
  ASSERT_TRUE(DecodeEscapeSequence("[<0;11;3M", centred, 2, 10));
  EXPECT_TRUE(centred == (PcKey{0, 0, MouseClick{1, 1}})) << Describe(centred);
  for (std::string_view margin : {"[<0;10;5M", "[<0;91;5M", "[<0;20;2M", "[<0;20;28M"})
    EXPECT_FALSE(DecodeEscapeSequence(margin, centred, 2, 10)) << margin;
  // Keys the PC gives no code the program knows, and sequences that are no key.
  // Mouse reports other than the wheel (presses, releases, motion) and broken
  // ones give no key.
  for (std::string_view sequence :
       {"[1;5A", "[1;3C", "[99~", "[?1;2c", "[", "O", "[1;2;3D", "[<0;81;5M", "[<0;10;26M",
        "[<0;0;5M", "[<0;10;5m", "[<2;1;1M", "[<35;4;4M", "[<64;10M", "[<64;;5M", "[<64;1;2;3M",
        "[<M", "[<6x;1;1M"}) {
    PcKey key;
    EXPECT_FALSE(DecodeEscapeSequence(sequence, key)) << sequence;
  }
}

// Each sequence the key table gives a key decodes to it, and with Ctrl to
// the row that names the key as the one it modifies.
TEST(TerminalKeysTest, AClickOnAGraphicsFrameLandsOnTheScreensPixel) {
  // Symbols over an 80 x 25 window of 8 x 16 cells: 2 x 2 picture pixels a
  // cell. A kitty image in a 200 x 50 window of 10 x 20 cells: 131 x 49
  // cells from column 35, the picture 2 pixels into them; cells left and
  // right of it, and the last row, which no image takes, give no click.
  TerminalPicture symbols;
  TerminalPicture kitty;
  kitty.Form = PictureForm::Kitty;
  kitty.Columns = 200;
  kitty.Rows = 49;
  kitty.CellWidth = 10;
  kitty.CellHeight = 20;
  // A 100 x 32 xterm of 804 x 548 pixels (a border of 2 around the cells),
  // as the backend sets the picture up: cells of 8 x 17 from the window's
  // size, the images on all rows but the last. A sixel or kitty image of
  // 702 x 527 pixels over 88 x 31 cells from column 7; the kitty one 1
  // pixel into its cells.
  TerminalReplies replies;
  replies.WindowWidth = 804;
  replies.WindowHeight = 548;
  TerminalPicture xterm;
  xterm.Form = PictureForm::Sixel;
  xterm.Columns = 100;
  xterm.Rows = 31;
  xterm.SixelWidth = xterm.SixelHeight = 1000;
  ASSERT_TRUE(TerminalCellPixels(-1, 100, 32, replies, xterm.CellWidth, xterm.CellHeight));
  ASSERT_EQ(std::vector<int>({xterm.CellWidth, xterm.CellHeight}), std::vector<int>({8, 17}));
  TerminalPicture kittyXterm = xterm;
  kittyXterm.Form = PictureForm::Kitty;
  struct Case {
    const TerminalPicture& Picture;
    std::string_view Sequence;
    bool Lands;
    int X = 0, Y = 0, Column = 0, Row = 0;
  };
  const Case cases[] = {
      {symbols, "[<0;1;1M", true, 4, 9, 1, 1},
      {symbols, "[<0;80;25M", true, 636, 470, 80, 25},
      {symbols, "[<0;41;13M", true, 324, 240, 41, 13},
      {kitty, "[<0;35;1M", true, 1, 4, 1, 1},
      {kitty, "[<0;165;49M", true, 638, 475, 80, 25},
      {kitty, "[<0;34;10M", false},
      {kitty, "[<0;166;10M", false},
      {kitty, "[<0;100;50M", false},
      {xterm, "[<0;30;10M", true, 171, 146, 22, 8},
      {xterm, "[<0;7;1M", true, 3, 7, 1, 1},
      {xterm, "[<0;94;31M", true, 638, 471, 80, 25},
      {xterm, "[<0;6;10M", false},
      {xterm, "[<0;95;10M", false},
      {xterm, "[<0;30;32M", false},
      {kittyXterm, "[<0;30;10M", true, 170, 146, 22, 8},
      {kittyXterm, "[<0;7;1M", true, 2, 7, 1, 1},
      {kittyXterm, "[<0;94;31M", true, 637, 471, 80, 25},
      {kittyXterm, "[<0;95;10M", false},
  };
  for (const Case& c : cases) {
    PcKey key;
    const bool lands = DecodeEscapeSequence(c.Sequence, key, ClickedPicture{c.Picture, 640, 480});
    ASSERT_EQ(lands, c.Lands) << c.Sequence;
    if (!lands) continue;
    ASSERT_TRUE(key.Click) << c.Sequence;
    EXPECT_EQ(std::vector<int>({key.Click->X, key.Click->Y, key.Click->Column, key.Click->Row}),
              std::vector<int>({c.X, c.Y, c.Column, c.Row}))
        << c.Sequence;
  }
  // The wheel is Up and Down over a frame too.
  PcKey wheel;
  ASSERT_TRUE(DecodeEscapeSequence("[<64;1;1M", wheel, ClickedPicture{kitty, 640, 480}));
  EXPECT_TRUE(wheel == Wheel(72));
}

TEST(TerminalKeysTest, EverySequenceOfTheKeyTable) {
  const auto decodes = [](const std::string& sequence, std::uint8_t scan) {
    PcKey key;
    const PcKey expected{0, scan};
    EXPECT_TRUE(DecodeEscapeSequence(sequence, key) && key == expected)
        << sequence << " gave " << Describe(key);
  };

  for (const pckey::KeyRow& row : pckey::kKeys) {
    std::uint8_t ctrl = 0;
    for (const pckey::KeyRow& other : pckey::kKeys)
      if (other.CtrlOf != 0 && other.CtrlOf == row.Scan) ctrl = other.Scan;
    for (std::uint8_t n : row.Tilde) {
      if (n == 0) continue;
      decodes("[" + std::to_string(n) + "~", row.Scan);
      if (ctrl != 0) decodes("[" + std::to_string(n) + ";5~", ctrl);
    }
    if (row.Final != 0) {
      decodes(std::string("[") + row.Final, row.Scan);
      decodes(std::string("O") + row.Final, row.Scan);
      if (ctrl != 0) decodes(std::string("[1;5") + row.Final, ctrl);
    }
  }
}

TEST(TerminalColoursTest, AttributesAsTerminalColours) {
  // PC order blue, green, red on bits 0-2; ANSI order red, green, blue.
  EXPECT_EQ(AnsiColour(1), 4);
  EXPECT_EQ(AnsiColour(6), 3);
  EXPECT_EQ(AnsiColour(9), 12);
  EXPECT_EQ(AnsiColour(14), 11);

  struct Case {
    std::uint8_t Attribute;
    bool BlinkEnabled;
    bool Monochrome;
    TerminalColours Colours;
    int Foreground, Background;
    bool Bold, Blink, Underline, Reverse;
  } cases[] = {
      {0x1E, true, false, TerminalColours::Sixteen, 11, 4, false, false, false, false},
      {0x9E, true, false, TerminalColours::Sixteen, 11, 4, false, true, false, false},
      {0x9E, false, false, TerminalColours::Sixteen, 11, 12, false, false, false, false},
      {0x4F, true, false, TerminalColours::Sixteen, 15, 1, false, false, false, false},
      {0x1E, true, false, TerminalColours::Eight, 3, 4, true, false, false, false},
      {0xC7, false, false, TerminalColours::Eight, 7, 1, false, false, false, false},
      {0x70, true, true, TerminalColours::Sixteen, 0, 7, false, false, false, false},
      {0x01, true, true, TerminalColours::Sixteen, 7, 0, false, false, true, false},
      {0x0F, true, true, TerminalColours::Sixteen, 15, 0, false, false, false, false},
      {0x8F, true, true, TerminalColours::Sixteen, 15, 0, false, true, false, false},
  };
  for (const Case& c : cases) {
    CellLook look = LookOfAttribute(c.Attribute, c.BlinkEnabled, c.Monochrome, c.Colours);
    SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int{c.Attribute});
    EXPECT_EQ(look.Foreground, c.Foreground);
    EXPECT_EQ(look.Background, c.Background);
    EXPECT_EQ(look.Bold, c.Bold);
    EXPECT_EQ(look.Blink, c.Blink);
    EXPECT_EQ(look.Underline, c.Underline);
    EXPECT_EQ(look.Reverse, c.Reverse);
  }
  // Without colours: dark text on a light ground is reverse video, equal
  // colours hide the text.
  EXPECT_TRUE(LookOfAttribute(0x70, true, false, TerminalColours::None).Reverse);
  EXPECT_FALSE(LookOfAttribute(0x1E, true, false, TerminalColours::None).Reverse);
  EXPECT_TRUE(LookOfAttribute(0x11, true, false, TerminalColours::None).Hidden);
}

TEST_F(TerminalBackendTest, DecodesWhatTheTerminalSends) {
  Start();
  // Up in keypad mode, Ctrl-Left and Ctrl-PgUp as xterm sends them, Alt-X,
  // a UTF-8 letter, Backspace as DEL, Enter, Ctrl-C, Esc Esc, then Esc alone.
  Type("\x1bOA\x1b[1;5D\x1b[5;5~\x1bx\xc3\xa9\x7f\r\x03\x1b\x1b");
  const PcKey expected[] = {{0, 72}, {0, 115}, {0, 132}, {0, 45}, {130, 0},
                            {8, 0},  {13, 0},  {3, 0},   {27, 0}, {27, 0}};
  for (const PcKey& want : expected) {
    PcKey key = backend_->WaitKey();
    EXPECT_TRUE(key == want) << "wanted " << Describe(want) << ", got " << Describe(key);
  }
}

TEST_F(TerminalBackendTest, TerminalRepliesAreNoKeys) {
  Start();
  // Between the keys, the replies to the graphics queries (device
  // attributes, the kitty graphics reply, the window's pixels); then Esc
  // and _ typed by themselves.
  Type("a\x1b[?63;1;2;4;6;9;15;16;22;28c\x1b_Gi=31;OK\x1b\\\x1b[4;390;600tb\x1b_");
  const PcKey expected[] = {{'a', 0}, {'b', 0}, {27, 0}, {'_', 0}};
  for (const PcKey& want : expected) {
    PcKey key = backend_->WaitKey();
    EXPECT_TRUE(key == want) << "wanted " << Describe(want) << ", got " << Describe(key);
  }
  EXPECT_FALSE(backend_->KeyWaiting());
}

TEST_F(TerminalBackendTest, TypeAheadKeepsKeysInOrderThroughDelays) {
  Start();
  EXPECT_FALSE(backend_->KeyWaiting());
  Type("a\x1b[Bz");
  std::int64_t before = backend_->ElapsedMs();
  backend_->Delay(30);
  EXPECT_GE(backend_->ElapsedMs() - before, 30);
  EXPECT_TRUE(backend_->KeyWaiting());
  EXPECT_TRUE(backend_->KeyWaiting());  // asking again takes nothing away
  EXPECT_TRUE(backend_->WaitKey() == (PcKey{'a', 0}));
  EXPECT_TRUE(backend_->WaitKey() == (PcKey{0, 80}));
  EXPECT_TRUE(backend_->KeyWaiting());
  EXPECT_TRUE(backend_->WaitKey() == (PcKey{'z', 0}));
  EXPECT_FALSE(backend_->KeyWaiting());
}

TEST_F(TerminalBackendTest, TheCursorIsAnUnderlineOrABlockAndTheTerminalsOwnAtTheEnd) {
  // An xterm's block cursor over the last character of a highlighted field
  // would hide that character's colours; the normal cursor is an underline.
  Start();
  platform::SetCursorType(6, 7);
  backend_->Present();
  EXPECT_NE(NewOutput().find("\x1b[4 q"), std::string::npos);
  backend_->Present();
  EXPECT_EQ(NewOutput().find(" q"), std::string::npos);  // set once
  platform::SetCursorType(0, 7);
  backend_->Present();
  EXPECT_NE(NewOutput().find("\x1b[2 q"), std::string::npos);
  platform::SetCursorType(6, 7);
  backend_->Present();
  EXPECT_NE(NewOutput().find("\x1b[4 q"), std::string::npos);
  backend_->Shutdown();
  EXPECT_NE(NewOutput().find("\x1b[2 q"), std::string::npos);  // xterm's own, steady block
}

TEST_F(TerminalBackendTest, WritesOnlyWhatChanged) {
  Start();
  Put(1, 0, 205, 0x70);
  backend_->Present();
  std::string full = NewOutput();
  EXPECT_NE(full.find("\xe2\x95\x90"), std::string::npos);  // code 205 as U+2550

  backend_->Present();
  EXPECT_EQ(NewOutput(), "");

  Put(10, 40, 'Z', 0x4F);
  backend_->Present();
  std::string change = NewOutput();
  EXPECT_NE(change.find('Z'), std::string::npos);
  EXPECT_NE(change.find("\x1b[97m"), std::string::npos);  // white
  EXPECT_NE(change.find("\x1b[41m"), std::string::npos);  // on red
  EXPECT_LT(change.size(), 64u) << change;  // the cell, its colours, the cursor put back
}

TEST_F(TerminalBackendTest, BitSevenIsBlinkOrBrightBackground) {
  Start();
  Put(5, 5, 'B', 0x9E);
  backend_->Present();
  std::string blinking = NewOutput();
  EXPECT_NE(blinking.find("5m"), std::string::npos) << blinking;
  EXPECT_NE(blinking.find("\x1b[44m"), std::string::npos) << blinking;  // blue

  SetBlinkEnabled(false);
  backend_->Present();
  std::string bright = NewOutput();
  EXPECT_NE(bright.find("\x1b[104m"), std::string::npos) << bright;  // light blue
  EXPECT_EQ(bright.find("5m"), std::string::npos) << bright;
}

TEST_F(TerminalBackendTest, CursorShapes) {
  Start();
  SetCursorType(0x20, 0);
  backend_->Present();
  EXPECT_NE(NewOutput().find("\x1b[?25l"), std::string::npos);  // hidden

  SetCursorType(0, 7);
  SetCursorPosition(9, 4);
  backend_->Present();
  std::string block = NewOutput();
  EXPECT_NE(block.find("\x1b[?12;25h"), std::string::npos) << block;  // very visible
  EXPECT_NE(block.find("\x1b[5;10H"), std::string::npos) << block;    // row 5, column 10
}

TEST_F(TerminalBackendTest, SmallTerminalShowsANotice) {
  Start(24, 80);
  Put(0, 0, 'Q', 0x07);
  backend_->Present();
  std::string shown = NewOutput();
  EXPECT_NE(shown.find("at least 80 x 25"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('Q'), std::string::npos);
  // Other keys typed meanwhile are dropped, Ctrl-A and Ctrl-Q among them.
  Type("x\x01\x11\x1b[A\r");
  EXPECT_FALSE(backend_->KeyWaiting());
  backend_->Delay(40);
  EXPECT_FALSE(backend_->KeyWaiting());
}

// What ncurses holds for the whole window: each cell of the text screen at
// its centred place, every other cell a blank on black, and the cursor.
void ExpectCentred(int top, int left, int cursorRow, int cursorColumn) {
  ASSERT_EQ(top, (LINES - kTextRows) / 2);
  ASSERT_EQ(left, (COLS - kTextColumns) / 2);
  EXPECT_EQ(getcury(stdscr), top + cursorRow);  // before reading the cells moves it
  EXPECT_EQ(getcurx(stdscr), left + cursorColumn);
  for (int row = 0; row < LINES; ++row) {
    for (int column = 0; column < COLS; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
      cchar_t cell;
      ASSERT_EQ(mvwin_wch(stdscr, row, column, &cell), OK);
      wchar_t text[CCHARW_MAX + 1] = {};
      attr_t attributes = 0;
      short pair = 0;
      getcchar(&cell, text, &attributes, &pair, nullptr);
      int textRow = row - top, textColumn = column - left;
      if (textRow >= 0 && textRow < kTextRows && textColumn >= 0 && textColumn < kTextColumns) {
        ASSERT_EQ(text[0], gVideo.Text[(textRow * kTextColumns + textColumn) * 2]);
      } else {
        ASSERT_EQ(text[0], L' ');
        short foreground = -1, background = -1;
        pair_content(pair, &foreground, &background);
        ASSERT_EQ(background, COLOR_BLACK);
      }
    }
  }
}

// A larger window shows the screen in its middle, also after it grew and
// after the notice that it was too small.
TEST_F(TerminalBackendTest, TextScreenCentredInALargerWindow) {
  Start(30, 100);
  Put(0, 0, 'A', 0x1F);
  Put(24, 79, 'Z', 0x1F);
  Put(12, 40, 'M', 0x4F);
  SetCursorType(6, 7);
  SetCursorPosition(9, 4);
  backend_->Present();
  ExpectCentred(2, 10, 4, 9);
  EXPECT_NE(NewOutput().find("\x1b[7;20H"), std::string::npos);  // row 4 + 2, column 9 + 10

  resize_term(40, 121);
  backend_->Present();
  ExpectCentred(7, 20, 4, 9);

  resize_term(24, 121);
  backend_->Present();
  EXPECT_NE(NewOutput().find("at least 80 x 25"), std::string::npos);
  resize_term(25, 81);
  backend_->Present();
  ExpectCentred(0, 0, 4, 9);
}

using TerminalBackendDeathTest = TerminalBackendTest;

TEST_F(TerminalBackendDeathTest, TooSmallNoticeNamesTheKeysThatEndTheProgram) {
  Start(24, 200);  // one row short; the notice fits one line
  backend_->Present();
  std::string notice = NewOutput();
  EXPECT_NE(notice.find("or press q, Esc or Ctrl-C to end Stockwright without saving."),
            std::string::npos)
      << notice;
  for (std::string_view key : {"q", "Q", "\x1b", "\x03"}) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(key[0]));
    EXPECT_EXIT(
        {
          alarm(5);  // a key that failed to end it would wait for ever
          Type(key);
          backend_->WaitKey();
        },
        ::testing::ExitedWithCode(130), "ended from the notice that the terminal is too small");
    // The child gave the terminal back before it ended.
    EXPECT_NE(NewOutput().find("\x1b[?1049l"), std::string::npos);
  }
}

// With unsaved changes the notice's keys only ask: Y then ends, and any other
// key, the same slip again among them, keeps the program and its changes.
TEST_F(TerminalBackendDeathTest, TooSmallNoticeWithUnsavedChangesEndsOnlyOnY) {
  const std::string_view asks =
      "or press q, Esc or Ctrl-C and then Y to end Stockwright and lose the changes not saved yet.";
  const std::string_view confirms =
      "or press Y now to end Stockwright and lose the changes not saved yet; any other key keeps "
      "them.";
  const UnsavedChangesScope unsaved([] { return true; });
  Start(24, 250);  // the notice fits one line
  backend_->Present();
  EXPECT_NE(NewOutput().find(asks), std::string::npos);
  for (std::string_view slip : {"q", "\x1b", "\x03"}) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(slip[0]));
    Type(slip);
    backend_->Delay(40);
    EXPECT_NE(NewOutput().find(confirms), std::string::npos);
    Type(slip);
    backend_->Delay(40);
    EXPECT_NE(NewOutput().find(asks), std::string::npos);
  }
  EXPECT_FALSE(backend_->KeyWaiting());
  EXPECT_EXIT(
      {
        alarm(5);
        Type("\x03");
        backend_->Delay(40);
        Type("Y");
        backend_->WaitKey();
      },
      ::testing::ExitedWithCode(130), "too small; the unsaved changes are lost");
}

TEST_F(TerminalBackendTest, ShutdownGivesTheTerminalBackOnce) {
  Start();
  backend_->Present();
  NewOutput();
  backend_->Shutdown();
  EXPECT_NE(NewOutput().find("\x1b[?1049l"), std::string::npos);  // full-screen mode left
  backend_->Shutdown();
  backend_->Present();
  EXPECT_FALSE(backend_->KeyWaiting());
  EXPECT_EQ(NewOutput(), "");
}

}  // namespace
}  // namespace platform
