/*
 * Draws with the text-screen routines on the test machine, then reads characters and colours back
 * cell by cell, with columns and rows counted from 1. Where nothing may be drawn, the test counts
 * changed cells instead. That count covers everything drawn since the machine was last started, so
 * it relies on a blank screen at the start.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/video.h"
#include "support/test_machine.h"

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartProgramMachine(""); }
  // Counts the cells that differ from a blank light-grey screen.
  int ChangedCells() {
    int n = 0;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        if (ScreenChar(c, r) != ' ' || ScreenAttr(c, r) != 0x07) ++n;
    return n;
  }
};

TEST_F(ScreenTest, WriteAtRefusesOutOfScreenStarts) {
  struct Case {
    int column, row;
    std::string text;
  } cases[] = {{1, 1, ""}, {0, 5, "x"}, {81, 5, "x"}, {5, 0, "x"}, {5, 26, "x"}};
  // One empty text, then a start one step beyond each of the four screen edges.
  for (const auto& c : cases) WriteAt(c.column, c.row, c.text, 0x4F);
  EXPECT_EQ(ChangedCells(), 0);
}

TEST_F(ScreenTest, WriteAtWrapsToTheNextRowAndStopsAtTheLastCell) {
  WriteAt(78, 3, "abcde", 0x1F);
  EXPECT_EQ(ScreenText(3, 78, 80), "abc");
  EXPECT_EQ(ScreenText(4, 1, 2), "de");
  EXPECT_EQ(ScreenAttr(2, 4), 0x1F);

  // Nothing may be written past the end of the adapter's buffer.
  WriteAt(79, 25, std::string(200, 'z'), 0x70);
  EXPECT_EQ(ScreenText(25, 79, 80), "zz");
  // Five cells from the first text plus the two that fit at the end of row 25; the other 198
  // characters are dropped.
  EXPECT_EQ(ChangedCells(), 7);
}

TEST_F(ScreenTest, WriteCentredColumns) {
  WriteCentred(1, std::string(80, 'a'), 7);
  EXPECT_EQ(ScreenChar(1, 1), 'a');
  WriteCentred(2, "0123456789", 7);
  // Ten characters leave 70 blanks, 35 on each side, so the text starts at column 36.
  EXPECT_EQ(ScreenChar(36, 2), '0');
  EXPECT_EQ(ScreenChar(35, 2), ' ');
  WriteCentred(3, std::string(85, 'b'), 7);  // longer than the row: column 1
  EXPECT_EQ(ScreenChar(1, 3), 'b');
}

TEST_F(ScreenTest, DoubleBoxFramesAndRefusesSmallOrOutsideBoxes) {
  DoubleBox(1, 6, 80, 21, 0x70);
  EXPECT_EQ(ScreenChar(1, 6), 201);
  EXPECT_EQ(ScreenChar(80, 6), 187);
  EXPECT_EQ(ScreenChar(1, 21), 200);
  EXPECT_EQ(ScreenChar(80, 21), 188);
  EXPECT_EQ(ScreenChar(40, 6), 205);
  EXPECT_EQ(ScreenChar(40, 21), 205);
  EXPECT_EQ(ScreenChar(1, 13), 186);
  EXPECT_EQ(ScreenChar(80, 13), 186);
  EXPECT_EQ(ScreenChar(40, 13), ' ');  // the inside is not touched
  // Two full rows of 80, plus both sides on the 14 rows between them, 7 to 20.
  EXPECT_EQ(ChangedCells(), 2 * 80 + 2 * 14);

  // A restart blanks the screen, so the count below covers the refused boxes alone.
  StartProgramMachine("");
  // Only two columns wide, which leaves no inside; the last box is the same with two rows. Those
  // between them each cross one screen edge.
  DoubleBox(5, 5, 6, 9, 0x70);
  DoubleBox(0, 5, 20, 9, 0x70);
  DoubleBox(5, 0, 20, 9, 0x70);
  DoubleBox(5, 5, 81, 9, 0x70);
  DoubleBox(5, 5, 20, 26, 0x70);
  DoubleBox(5, 5, 20, 6, 0x70);
  EXPECT_EQ(ChangedCells(), 0);
}

TEST_F(ScreenTest, CentredBoxesFrameTheirText) {
  CentredMessageBox(10, "Hello", 0x30);
  // Text of 5 with a blank each side at columns 37..43; the frame touches the blanks.
  EXPECT_EQ(ScreenText(10, 37, 43), " Hello ");
  EXPECT_EQ(ScreenChar(36, 10), 186);
  EXPECT_EQ(ScreenChar(44, 10), 186);
  EXPECT_EQ(ScreenChar(36, 9), 201);
  EXPECT_EQ(ScreenChar(44, 11), 188);

  // The text is cut to the field's 4 characters, and the result is the column of its first one: 76
  // blanks, 38 on each side, give 39.
  EXPECT_EQ(CentredFieldBox(15, "abcdefgh", 4, 0x30), 39);
  EXPECT_EQ(ScreenText(15, 38, 43), " abcd ");
}

TEST_F(ScreenTest, ClearAreaAndImages) {
  ClearArea(3, 4, 5, 3, 0x4F);  // y2 < y1: nothing
  EXPECT_EQ(ChangedCells(), 0);
  ClearArea(3, 4, 5, 6, 0x4F);
  // Both corners belong to the area: columns 3 to 5 by rows 4 to 6.
  EXPECT_EQ(ChangedCells(), 9);
  EXPECT_EQ(ScreenAttr(5, 6), 0x4F);

  ScreenImage image{};
  PutTextInImage(image, "wxyz", 79, 24, 0x12);
  EXPECT_EQ(image.Bytes[CellOffset(80, 24)], 'x');
  EXPECT_EQ(image.Bytes[CellOffset(1, 25)], 'y');
  // Only three of the ten fit, at columns 78 to 80, so the 'y' at the start of row 25 survives for
  // the check below.
  PutTextInImage(image, std::string(10, 'q'), 78, 25, 0x12);  // stops after row 25
  EXPECT_EQ(image.Bytes[CellOffset(80, 25)], 'q');

  ShowScreen(image);
  EXPECT_EQ(ScreenChar(1, 25), 'y');
  ScreenImage copy;
  SaveScreen(copy);
  // 80 by 25 cells of two bytes each; the explicit length keeps zero bytes from ending the
  // comparison early.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.Bytes), 4000),
            std::string(reinterpret_cast<char*>(image.Bytes), 4000));
}

TEST(ScreenAdapter, ColourAndMonochromeBuffersAndCursors) {
  StartProgramMachine("", platform::Adapter::Vga);
  EXPECT_TRUE(gScreen.IsColourAdapter);
  EXPECT_EQ(gScreen.VideoSegment, 0xB800);
  EXPECT_FALSE(gScreen.UnderMultitasker);
  NormalCursor();
  // Folds both scan lines into one number: 607 is start 6 and end 7, and the block cursor's 7 is
  // start 0 and end 7.
  EXPECT_EQ(platform::gVideo.CursorStart * 100 + platform::gVideo.CursorEnd, 607);
  BlockCursor();
  EXPECT_EQ(platform::gVideo.CursorStart * 100 + platform::gVideo.CursorEnd, 7);

  StartProgramMachine("", platform::Adapter::Mono);
  EXPECT_FALSE(gScreen.IsColourAdapter);
  EXPECT_EQ(gScreen.VideoSegment, 0xB000);
  NormalCursor();
  EXPECT_EQ(platform::gVideo.CursorStart * 100 + platform::gVideo.CursorEnd, 1213);
  BlockCursor();
  EXPECT_EQ(platform::gVideo.CursorStart * 100 + platform::gVideo.CursorEnd, 13);
  HideCursor();
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Hidden);
  WriteAt(1, 1, "M", 0x07);
  EXPECT_EQ(ScreenChar(1, 1), 'M');
}

}  // namespace
