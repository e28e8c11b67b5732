#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/headless/backend.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "support/test_machine.h"

namespace {

using namespace platform;

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { StartProgramMachine(""); }
};

TEST_F(ConsoleTest, StartsWithTheAttributeUnderTheCursor) {
  EXPECT_EQ(gConsole.NormalAttr, 0x07);
  gVideo.Text[1] = 0x1E;
  ResetConsole();
  EXPECT_EQ(gConsole.NormalAttr, 0x1E);
}

// Each write paints in its own attribute, the line a scroll brings in too,
// and leaves nothing behind for the next write.
TEST_F(ConsoleTest, WritesWrapAndScrollInsideTheWindow) {
  Window(11, 6, 15, 7);  // five columns, two rows
  ClrScr(0x1F);
  EXPECT_EQ(ScreenAttr(11, 6), 0x1F);
  EXPECT_EQ(ScreenAttr(15, 7), 0x1F);
  EXPECT_EQ(ScreenAttr(16, 6), 0x07);  // outside the window
  Write("abcdefg", 0x4E);
  EXPECT_EQ(ScreenText(6, 11, 15), "abcde");
  EXPECT_EQ(ScreenText(7, 11, 12), "fg");
  EXPECT_EQ(ScreenAttr(12, 7), 0x4E);
  EXPECT_EQ(ScreenAttr(13, 7), 0x1F);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
  WriteLn("h", 0x30);
  // The window scrolled up by one line; the screen outside it did not move.
  EXPECT_EQ(ScreenText(6, 11, 15), "fgh  ");
  EXPECT_EQ(ScreenAttr(11, 6), 0x4E);
  EXPECT_EQ(ScreenAttr(13, 6), 0x30);
  EXPECT_EQ(ScreenText(7, 11, 15), "     ");
  EXPECT_EQ(ScreenAttr(11, 7), 0x30);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(ScreenChar(11, 5), ' ');
}

TEST_F(ConsoleTest, GotoXYAndClrEolWorkInWindowCoordinates) {
  Window(21, 3, 40, 10);
  GotoXY(2, 3);
  EXPECT_EQ(gVideo.CursorColumn, 21);  // 0-based column 22
  EXPECT_EQ(gVideo.CursorRow, 4);
  GotoXY(21, 1);  // outside the window: ignored
  EXPECT_EQ(WhereX(), 2);
  Window(1, 1, 80, 25);
  for (int c = 0; c < 80; ++c) {
    gVideo.Text[(24 * 80 + c) * 2] = 'x';
    gVideo.Text[(24 * 80 + c) * 2 + 1] = 0x70;
  }
  GotoXY(75, 25);
  ClrEol(0x30);
  EXPECT_EQ(ScreenText(25, 73, 80), "xx      ");
  EXPECT_EQ(ScreenAttr(80, 25), 0x30);
  EXPECT_EQ(ScreenAttr(74, 25), 0x70);
}

TEST_F(ConsoleTest, ControlCharactersAct) {
  Write("ab\bc", 0x07);
  EXPECT_EQ(ScreenText(1, 1, 2), "ac");
  int bells = HeadlessBellCount();
  Write("\a", 0x07);
  EXPECT_EQ(HeadlessBellCount(), bells + 1);
  EXPECT_EQ(ScreenChar(3, 1), ' ');
  Write("\rZ", 0x07);
  EXPECT_EQ(ScreenChar(1, 1), 'Z');
}

// A name from a file shows every byte as its glyph, controls too, and wraps
// like any text: the cursor moves only across.
TEST_F(ConsoleTest, WriteGlyphsShowsControlCodesAsGlyphs) {
  Window(11, 6, 15, 7);
  ClrScr(0x07);
  const int bells = HeadlessBellCount();
  WriteGlyphs(std::string("a\r\n\b\a\x1b\0", 7), 0x07);
  EXPECT_EQ(HeadlessBellCount(), bells);
  const std::uint8_t expected[] = {'a', '\r', '\n', '\b', '\a', 0x1B, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ScreenChar(11 + i % 5, 6 + i / 5), expected[i]) << i;
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
}

}  // namespace
