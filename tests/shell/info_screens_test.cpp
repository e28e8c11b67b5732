#include "shell/info_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "support/test_machine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kUntouched = 0xEE;

// An item in the window form (left, top 1-based) with the stream as given:
// the length word, width, top, height, left, four zero bytes, the stream.
Bytes WindowItem(int left, int top, int width, int height, const Bytes& stream) {
  constexpr std::size_t kHeader = 10;
  Bytes item(kHeader + stream.size(), 0);
  const std::size_t n = item.size() - 2;
  item[0] = static_cast<std::uint8_t>(n & 0xFF);
  item[1] = static_cast<std::uint8_t>(n >> 8);
  item[2] = static_cast<std::uint8_t>(width);
  item[3] = static_cast<std::uint8_t>(top - 1);
  item[4] = static_cast<std::uint8_t>(height);
  item[5] = static_cast<std::uint8_t>(left - 1);
  std::copy(stream.begin(), stream.end(), item.begin() + kHeader);
  return item;
}

// Runs of count bytes b as escapes of at most 255.
void AppendRun(Bytes& stream, std::uint8_t b, int count) {
  for (; count > 0; count -= 255) {
    stream.insert(stream.end(), {0, static_cast<std::uint8_t>(std::min(count, 255)), b});
  }
}

Bytes Scrambled(Bytes item) {
  for (std::size_t i = 2; i < item.size(); ++i)
    item[i] ^=
        static_cast<std::uint8_t>(i % 2 == 0 ? kInfoScrambleKey & 0xFF : kInfoScrambleKey >> 8);
  return item;
}

ScreenImage FilledImage() {
  ScreenImage image;
  std::memset(image.Bytes, kUntouched, sizeof image.Bytes);
  return image;
}

std::uint8_t CharAt(const ScreenImage& image, int column, int row) {
  return image.Bytes[CellOffset(column, row)];
}
std::uint8_t AttrAt(const ScreenImage& image, int column, int row) {
  return image.Bytes[CellOffset(column, row) + 1];
}

TEST(UnpackScreen, FullScreenFormFillsEveryCell) {
  Bytes stream;
  AppendRun(stream, 'A', 2000);
  AppendRun(stream, 0x1F, 2000);
  Bytes item = WindowItem(1, 1, 0, 0, {});
  item.resize(8);  // the full-screen form's stream starts at offset 8
  item[5] = kFullScreenForm;
  item.insert(item.end(), stream.begin(), stream.end());
  item[0] = static_cast<std::uint8_t>((item.size() - 2) & 0xFF);
  item[1] = static_cast<std::uint8_t>((item.size() - 2) >> 8);

  ScreenImage image = FilledImage();
  UnpackScreen(false, item, image);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(CharAt(image, column, row), 'A') << column << "," << row;
      ASSERT_EQ(AttrAt(image, column, row), 0x1F) << column << "," << row;
    }
}

TEST(UnpackScreen, WindowFormFillsOnlyItsRectangle) {
  // Width 10, top row - 1 = 4, height 3, left column - 1 = 20: characters
  // 'a' + row offset, attributes 0x40 + column offset.
  Bytes stream;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 10; ++c) stream.push_back(static_cast<std::uint8_t>('a' + r));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 10; ++c) stream.push_back(static_cast<std::uint8_t>(0x40 + c));
  ScreenImage image = FilledImage();
  UnpackScreen(false, WindowItem(21, 5, 10, 3, stream), image);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const bool inside = row >= 5 && row <= 7 && column >= 21 && column <= 30;
      EXPECT_EQ(CharAt(image, column, row), inside ? 'a' + (row - 5) : kUntouched)
          << column << "," << row;
      EXPECT_EQ(AttrAt(image, column, row), inside ? 0x40 + (column - 21) : kUntouched)
          << column << "," << row;
    }
}

TEST(UnpackScreen, StreamEscapes) {
  struct Case {
    Bytes Characters;  // the stream of one row's characters
    Bytes Expected;
  } cases[] = {
      {{0, 0}, {0}},
      {{0, 5, 65}, {'A', 'A', 'A', 'A', 'A'}},
      {{0, 1, 0}, {0}},
      {{'x', 0, 0, 0, 3, 'y', 'z'}, {'x', 0, 'y', 'y', 'y', 'z'}},
  };
  for (const Case& c : cases) {
    const int width = static_cast<int>(c.Expected.size());
    Bytes stream = c.Characters;
    AppendRun(stream, 0x07, width);
    ScreenImage image = FilledImage();
    UnpackScreen(false, WindowItem(1, 1, width, 1, stream), image);
    for (int k = 0; k < width; ++k) {
      EXPECT_EQ(CharAt(image, k + 1, 1), c.Expected[k]) << k;
      EXPECT_EQ(AttrAt(image, k + 1, 1), 0x07) << k;
    }
    EXPECT_EQ(CharAt(image, width + 1, 1), kUntouched);
  }
  // Nine bytes for a rectangle of eight: the ninth is dropped.
  ScreenImage image = FilledImage();
  UnpackScreen(false, WindowItem(1, 1, 4, 1, {0, 9, 'q'}), image);
  EXPECT_EQ(CharAt(image, 4, 1), 'q');
  EXPECT_EQ(AttrAt(image, 4, 1), 'q');
  EXPECT_EQ(CharAt(image, 5, 1), kUntouched);
}

TEST(UnpackScreen, ScrambledItemUnpacksTheSameEveryTimeAndStaysUnchanged) {
  // An odd N: the last word of the scrambled form has only its low byte.
  Bytes plain = WindowItem(3, 2, 5, 1, {'H', 'e', 'l', 'l', 'o', 0, 4, 0x1E, 0x1F});
  ASSERT_EQ((plain.size() - 2) % 2, 1u);
  const Bytes stored = Scrambled(plain);
  ScreenImage expected = FilledImage();
  UnpackScreen(false, plain, expected);
  EXPECT_EQ(CharAt(expected, 3, 2), 'H');
  EXPECT_EQ(AttrAt(expected, 7, 2), 0x1F);

  Bytes copy = stored;
  for (int pass = 0; pass < 2; ++pass) {
    ScreenImage image = FilledImage();
    UnpackScreen(true, copy, image);
    EXPECT_EQ(std::memcmp(image.Bytes, expected.Bytes, sizeof image.Bytes), 0) << pass;
    EXPECT_EQ(copy, stored) << pass;
  }
}

TEST(UnpackScreen, WindowReachingPastTheScreenEdgeIsCut) {
  // Columns 76..85 of rows 24..26: only columns 76..80 of rows 24 and 25 exist.
  Bytes stream;
  AppendRun(stream, 'W', 30);
  AppendRun(stream, 0x70, 30);
  ScreenImage image = FilledImage();
  UnpackScreen(false, WindowItem(76, 24, 10, 3, stream), image);
  EXPECT_EQ(CharAt(image, 76, 24), 'W');
  EXPECT_EQ(CharAt(image, 80, 25), 'W');
  EXPECT_EQ(AttrAt(image, 80, 25), 0x70);
  EXPECT_EQ(CharAt(image, 75, 25), kUntouched);
  EXPECT_EQ(CharAt(image, 1, 25), kUntouched);  // nothing wrapped onto the next row
}

// The stored pages: each unpacks over the whole of its rectangle, and the
// cells the program writes its version and reference into are left blank.
TEST(StoredInfoScreens, UnpackCompletelyAndLeaveRoomForVersionAndReference) {
  struct Case {
    PackedScreen Item;
    int Left, Top, Right, Bottom;
  } cases[] = {
      {kStartInfoScreens[0], 1, 1, 80, 25},   {kStartInfoScreens[1], 1, 1, 80, 25},
      {kStartInfoScreens[2], 1, 1, 80, 24},   {kClosingInfoScreens[0], 1, 1, 80, 25},
      {kClosingInfoScreens[1], 9, 5, 72, 21},
  };
  for (const Case& c : cases) {
    ScreenImage image = FilledImage();
    UnpackScreen(true, c.Item, image);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        const bool inside =
            row >= c.Top && row <= c.Bottom && column >= c.Left && column <= c.Right;
        // A well-formed stream leaves no cell of the rectangle with attribute 0.
        if (inside) {
          ASSERT_NE(AttrAt(image, column, row), 0) << &c - cases << ": " << column << "," << row;
        } else {
          ASSERT_EQ(AttrAt(image, column, row), kUntouched) << &c - cases;
        }
      }
  }
  ScreenImage image{};
  UnpackScreen(true, kStartInfoScreens[0], image);
  for (int column = 66; column <= 78; ++column) EXPECT_EQ(CharAt(image, column, 25), ' ');
  UnpackScreen(true, kClosingInfoScreens[1], image);
  for (int column = 61; column <= 70; ++column) EXPECT_EQ(CharAt(image, column, 20), ' ');
}

std::int64_t Now() { return platform::ActiveBackend().ElapsedMs(); }

TEST(PressAnyKey, DiscardsKeysTypedDuringTheDelayAndWaitsForTheNext) {
  struct Case {
    const char* Script;
    std::int64_t Ends;
  } cases[] = {
      {"<wait 500>x<wait 2000>y", 2500},
      {"<wait 500><F1><wait 100>{ab}<wait 2000><Enter>", 2600},
      // A key typed after the prompt answers it; an extended one is read whole.
      {"<wait 1600><F2>", 1600},
  };
  for (const Case& c : cases) {
    StartProgramMachine(c.Script);
    PressAnyKey(1500);
    EXPECT_EQ(Now(), c.Ends) << c.Script;
    EXPECT_FALSE(platform::KeyPressed()) << c.Script;
    EXPECT_EQ(ScreenText(25, 33, 47), " Press any Key ") << c.Script;
    EXPECT_EQ(ScreenAttr(33, 25), 112);
    EXPECT_EQ(ScreenAttr(47, 25), 112);
  }
}

TEST(PressAnyKey, WithoutDelayWaitsAtOnce) {
  StartProgramMachine("<wait 10>k");
  PressAnyKey(0);
  EXPECT_EQ(Now(), 10);
}

TEST(InfoSequences, TimingsAndTheScreensTheyEndOn) {
  StartProgramMachine("<Space><Space>");
  ShowStartInfo();
  // 4 s on screen 1, then 1.5 s before each of the two prompts.
  EXPECT_EQ(Now(), 7000);
  EXPECT_NE(ScreenText(1).find("The main keys"), std::string::npos);
  EXPECT_EQ(ScreenText(25, 33, 47), " Press any Key ");
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Normal);
  EXPECT_EQ(platform::gVideo.CursorColumn, 0);
  EXPECT_EQ(platform::gVideo.CursorRow, 24);

  StartProgramMachine("<Space><Space>");
  ShowClosingInfo();
  EXPECT_EQ(Now(), 3000);
  EXPECT_EQ(ScreenText(20, 61, 70), "SW/KMT201s");
  EXPECT_EQ(ScreenText(25, 33, 47), " Press any Key ");
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::Normal);
}

}  // namespace
