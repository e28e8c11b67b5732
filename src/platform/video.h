// Video services: the adapter's text buffer, the video mode, the cursor and
// the blink/intensity switch. The program writes straight into the text
// buffer; the backend shows it.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextBufferBytes = kTextColumns * kTextRows * 2;

constexpr std::uint16_t kColourTextSegment = 0xB800;
constexpr std::uint16_t kMonoTextSegment = 0xB000;

enum class CursorShape { Hidden, Normal, Block };

struct VideoState {
  std::uint8_t Mode = 3;  // 3 = colour text, 7 = monochrome text
  // The adapter's text memory: character and attribute byte per cell.
  std::uint8_t Text[kTextBufferBytes] = {};
  std::uint8_t CursorStart = 6, CursorEnd = 7;   // scan lines
  std::uint8_t CursorColumn = 0, CursorRow = 0;  // 0-based
  bool BlinkEnabled = true;                      // false: attribute bit 7 is a bright background
};

extern VideoState gVideo;

// Sets the adapter up for the chosen display: mode 7 for a monochrome one,
// mode 3 otherwise; the buffer blank in light grey on black.
void ResetVideo(bool monochrome);

// Blanks the text buffer in light grey on black, as setting a text mode does.
void ClearTextBuffer();

std::uint8_t GetVideoMode();
// The text memory at that segment, or nullptr when no adapter memory is there.
std::uint8_t* TextBufferAt(std::uint16_t segment);
// The multitasker's "get video buffer" service: with no multitasker present
// the buffer stays where it is.
std::uint16_t GetShadowBufferSegment(std::uint16_t segment);

void SetCursorType(std::uint8_t startLine, std::uint8_t endLine);
CursorShape CurrentCursorShape();
void SetCursorPosition(int column, int row);  // 0-based
void SetBlinkEnabled(bool enabled);

}  // namespace platform
