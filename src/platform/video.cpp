/*
 * Keeps one emulated text adapter in gVideo: its character cells, mode number, cursor and blink
 * switch. The setters here change that state and draw nothing; whatever shows the screen reads it
 * later. ResetVideo replaces the whole state, so cursor or blink settings made before it are lost.
 */
#include "platform/video.h"

#include <cstring>

namespace platform {

VideoState gVideo;

void ResetVideo(bool monochrome) {
  gVideo = VideoState{};
  gVideo.Mode = monochrome ? 7 : 3;
  if (monochrome) {
    gVideo.CursorStart = 12;
    gVideo.CursorEnd = 13;
  }
  ClearTextBuffer();
}

void ClearTextBuffer() {
  for (int i = 0; i < kTextBufferBytes; i += 2) {
    gVideo.Text[i] = ' ';
    gVideo.Text[i + 1] = 0x07;
  }
}

std::uint8_t GetVideoMode() { return gVideo.Mode; }

std::uint8_t* TextBufferAt(std::uint16_t segment) {
  // Just the current mode's segment is mapped: in mode 7, 0xB000 gives the buffer and 0xB800 gives
  // nullptr.
  std::uint16_t own = gVideo.Mode == 7 ? kMonoTextSegment : kColourTextSegment;
  return segment == own ? gVideo.Text : nullptr;
}

std::uint16_t GetShadowBufferSegment(std::uint16_t segment) { return segment; }

void SetCursorType(std::uint8_t startLine, std::uint8_t endLine) {
  gVideo.CursorStart = startLine;
  gVideo.CursorEnd = endLine;
}

CursorShape CurrentCursorShape() {
  // Bit 5 of the start line switches the cursor off.
  if (gVideo.CursorStart & 0x20) return CursorShape::Hidden;
  if (gVideo.CursorStart == 0) return CursorShape::Block;
  return CursorShape::Normal;
}

void SetCursorPosition(int column, int row) {
  // Clamped before the cast to a byte, which would turn -1 into 255.
  if (column < 0) column = 0;
  if (column >= kTextColumns) column = kTextColumns - 1;
  if (row < 0) row = 0;
  if (row >= kTextRows) row = kTextRows - 1;
  gVideo.CursorColumn = static_cast<std::uint8_t>(column);
  gVideo.CursorRow = static_cast<std::uint8_t>(row);
}

void SetBlinkEnabled(bool enabled) { gVideo.BlinkEnabled = enabled; }

}  // namespace platform
