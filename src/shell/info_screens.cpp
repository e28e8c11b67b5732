#include "shell/info_screens.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/dos/clock.h"
#include "platform/keyboard.h"
#include "platform/program_version.h"

namespace {

constexpr std::uint8_t kPromptAttr = 112;  // black on light grey

// The rectangle an item covers, 1-based, and where its stream starts.
struct PackedRect {
  int Left = 1, Top = 1, Width = 0, Height = 0;
  std::size_t StreamStart = 0;
};

PackedRect ReadHeader(const std::vector<std::uint8_t>& item) {
  PackedRect rect;
  if (item[5] == kFullScreenForm) {
    rect.Width = kScreenColumns;
    rect.Height = kScreenRows;
    rect.StreamStart = 8;
  } else {
    rect.Width = item[2];
    rect.Top = item[3] + 1;
    rect.Height = item[4];
    rect.Left = item[5] + 1;
    rect.StreamStart = 10;
  }
  return rect;
}

// Expands the stream between start and end (exclusive) into exactly size
// bytes; what the stream gives beyond size is dropped, what it lacks stays 0.
std::vector<std::uint8_t> ExpandStream(const std::vector<std::uint8_t>& item, std::size_t start,
                                       std::size_t end, std::size_t size) {
  std::vector<std::uint8_t> out;
  out.reserve(size);
  auto put = [&](std::uint8_t byte, std::size_t count) {
    count = std::min(count, size - out.size());
    out.insert(out.end(), count, byte);
  };
  for (std::size_t i = start; i < end && out.size() < size;) {
    std::uint8_t byte = item[i++];
    if (byte != 0) {
      put(byte, 1);
      continue;
    }
    if (i >= end) break;
    std::uint8_t count = item[i++];
    if (count == 0) {
      put(0, 1);
    } else if (i < end) {
      put(item[i++], count);
    }
  }
  out.resize(size, 0);
  return out;
}

void WriteCharacters(ScreenImage& image, std::string_view text, int column, int row) {
  for (std::size_t i = 0; i < text.size(); ++i)
    image.Bytes[CellOffset(column + static_cast<int>(i), row)] = static_cast<std::uint8_t>(text[i]);
}

void WaitForOneKey() {
  if (platform::ReadKey() == 0) platform::ReadKey();  // an extended key's second code
}

}  // namespace

void UnpackScreen(bool scrambled, PackedScreen item, ScreenImage& image) {
  if (item.size() < 2) return;
  const std::size_t n = static_cast<std::size_t>(item[0] | (item[1] << 8));
  // The work copy: the item's N + 2 bytes (never more than the stored
  // bytes), padded so that a short header reads as zeros.
  const std::size_t length = std::min(n + 2, item.size());
  std::vector<std::uint8_t> work(item.begin(), item.begin() + static_cast<std::ptrdiff_t>(length));
  if (scrambled) {
    // Every word from offset 2 on; a last odd byte is the low half of its word.
    for (std::size_t i = 2; i < work.size(); ++i)
      work[i] ^=
          static_cast<std::uint8_t>((i % 2 == 0) ? kInfoScrambleKey & 0xFF : kInfoScrambleKey >> 8);
  }
  const std::size_t streamEnd = work.size();
  work.resize(std::max<std::size_t>(work.size(), 10), 0);

  const PackedRect rect = ReadHeader(work);
  const std::size_t cells = static_cast<std::size_t>(rect.Width) * rect.Height;
  std::vector<std::uint8_t> bytes = ExpandStream(work, rect.StreamStart, streamEnd, cells * 2);

  // Cells that would fall off the screen are not written.
  std::size_t k = 0;
  for (int row = rect.Top; row < rect.Top + rect.Height; ++row) {
    for (int column = rect.Left; column < rect.Left + rect.Width; ++column, ++k) {
      if (row > kScreenRows || column > kScreenColumns) continue;
      int offset = CellOffset(column, row);
      image.Bytes[offset] = bytes[k];
      image.Bytes[offset + 1] = bytes[cells + k];
    }
  }
}

void PressAnyKey(unsigned delayMs) {
  if (delayMs != 0) platform::Delay(delayMs);
  while (platform::KeyPressed()) platform::ReadKey();
  WriteCentred(25, " Press any Key ", kPromptAttr);
  WaitForOneKey();
}

void ShowStartInfo() {
  HideCursor();
  ScreenImage image{};
  UnpackScreen(true, kStartInfoScreens[0], image);
  WriteCharacters(image, kProgramVersion, 66, 25);
  ShowScreen(image);
  platform::Delay(4000);
  UnpackScreen(true, kStartInfoScreens[1], image);
  ShowScreen(image);
  UnpackScreen(true, kStartInfoScreens[2], image);
  PressAnyKey(1500);  // the prompt goes over screen 2
  ShowScreen(image);
  PressAnyKey(1500);
  NormalCursor();
  platform::GotoXY(1, 25);
}

void ShowClosingInfo() {
  HideCursor();
  ScreenImage image{};
  UnpackScreen(true, kClosingInfoScreens[0], image);
  ShowScreen(image);
  UnpackScreen(true, kClosingInfoScreens[1], image);
  WriteCharacters(image, kProgramReference, 61, 20);
  PressAnyKey(1500);  // the prompt goes over closing screen 1
  ShowScreen(image);
  PressAnyKey(1500);
  NormalCursor();
  platform::GotoXY(1, 25);
}
