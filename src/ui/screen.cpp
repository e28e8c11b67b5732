/*
 * Draws text, lines and boxes in the text-mode video buffer and copies whole screens to and from
 * images. InitScreen picks the buffer's segment and must run before drawing; after that the
 * drawing calls end in CopyToVideo, which finds the buffer through gScreen and keeps the transfer
 * inside it. PutTextInImage is the exception: it changes only an image, which appears when
 * ShowScreen copies it.
 */
#include "ui/screen.h"

#include <cstring>
#include <string>

#include "platform/dos/clock.h"
#include "platform/video.h"

ScreenState gScreen;

namespace {

constexpr int kBufferBytes = kScreenCells * 2;

// Looked up on each use, because FindShadowBuffer can change the segment.
std::uint8_t* VideoBuffer() { return platform::TextBufferAt(gScreen.VideoSegment); }

bool InScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

// Writes count cells of one character and attribute, or of a text, from the
// cell at offset; the cells are built in a local line and moved at once.
void WriteCells(int offset, std::string_view text, std::uint8_t attribute) {
  // The line holds one full screen of cells and the loop does not check for more, so the caller
  // must cut the text first, as WriteAt does.
  std::uint8_t line[kBufferBytes];
  int cells = static_cast<int>(text.size());
  for (int i = 0; i < cells; ++i) {
    line[i * 2] = static_cast<std::uint8_t>(text[i]);
    line[i * 2 + 1] = attribute;
  }
  CopyToVideo(line, offset, cells);
}

}  // namespace

void ResetScreenState() { gScreen = ScreenState{}; }

void InitScreen() {
  // Video mode 7 is the PC's monochrome text mode, which has its own buffer segment.
  if (platform::GetVideoMode() == 7) {
    gScreen.IsColourAdapter = false;
    gScreen.VideoSegment = platform::kMonoTextSegment;
  } else {
    gScreen.IsColourAdapter = true;
    gScreen.VideoSegment = platform::kColourTextSegment;
  }
  // Must follow the choice of segment, since the multitasker is asked about that segment.
  FindShadowBuffer();
}

void FindShadowBuffer() {
  // The set-date call with the date "DESQ" is a multitasker's installation
  // check: DOS itself refuses the date and answers 0xFF.
  std::uint8_t al = platform::SetDate(0x4445, 0x53, 0x51);
  if (al == 0xFF) {
    gScreen.UnderMultitasker = false;
    return;
  }
  gScreen.UnderMultitasker = true;
  // From here on, all reads and writes of the screen go to the segment the multitasker names.
  gScreen.VideoSegment = platform::GetShadowBufferSegment(gScreen.VideoSegment);
}

// The emulated adapter has no retrace to wait for, so both directions are
// plain block moves. Transfers are kept inside the buffer.
void CopyToVideo(const void* source, int targetOffset, int cellCount) {
  std::uint8_t* video = VideoBuffer();
  if (video == nullptr || cellCount <= 0 || targetOffset < 0 || targetOffset >= kBufferBytes)
    return;
  int bytes = cellCount * 2;
  // Offsets and bytes count two per cell: 10 cells asked for from five cells before the end are
  // cut to 5.
  if (bytes > kBufferBytes - targetOffset) bytes = kBufferBytes - targetOffset;
  std::memmove(video + targetOffset, source, static_cast<std::size_t>(bytes));
}

void CopyFromVideo(int videoOffset, void* target, int cellCount) {
  const std::uint8_t* video = VideoBuffer();
  if (video == nullptr || cellCount <= 0 || videoOffset < 0 || videoOffset >= kBufferBytes) return;
  int bytes = cellCount * 2;
  if (bytes > kBufferBytes - videoOffset) bytes = kBufferBytes - videoOffset;
  std::memmove(target, video + videoOffset, static_cast<std::size_t>(bytes));
}

void SaveScreen(ScreenImage& image) { CopyFromVideo(0, image.Bytes, kScreenCells); }

void ShowScreen(const ScreenImage& image) { CopyToVideo(image.Bytes, 0, kScreenCells); }

void WriteAt(int column, int row, std::string_view text, std::uint8_t attribute) {
  if (text.empty() || !InScreen(column, row)) return;
  // Text past column 80 goes on to the next row; nothing goes past the
  // last cell of the screen.
  int offset = CellOffset(column, row);
  // The room runs to the end of the screen, not of the row.
  int room = (kBufferBytes - offset) / 2;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, room);
  WriteCells(offset, text, attribute);
}

void HorizontalRun(int column, int row, int count, std::uint8_t attribute, std::uint8_t character) {
  for (int i = 0; i < count; ++i) {
    // Runs stop at the edge, unlike WriteAt's text, which goes on to the next row.
    if (!InScreen(column + i, row)) break;
    std::uint8_t cell[2] = {character, attribute};
    CopyToVideo(cell, CellOffset(column + i, row), 1);
  }
}

void VerticalRun(int column, int row, int count, std::uint8_t attribute, std::uint8_t character) {
  for (int i = 0; i < count; ++i) {
    if (!InScreen(column, row + i)) break;
    std::uint8_t cell[2] = {character, attribute};
    CopyToVideo(cell, CellOffset(column, row + i), 1);
  }
}

void DoubleBox(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  // A box that does not fit is left out altogether, not clipped; it also needs at least one cell
  // inside.
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows) return;
  if (x2 - x1 < 2 || y2 - y1 < 2) return;
  int inner = x2 - x1 - 1;
  // The edge includes both corners: x1 10 and x2 20 give 9 inside and a string of 11.
  std::string top(static_cast<std::size_t>(inner + 2), static_cast<char>(205));
  top.front() = static_cast<char>(201);
  top.back() = static_cast<char>(187);
  std::string bottom = top;
  bottom.front() = static_cast<char>(200);
  bottom.back() = static_cast<char>(188);
  WriteAt(x1, y1, top, attribute);
  WriteAt(x1, y2, bottom, attribute);
  VerticalRun(x1, y1 + 1, y2 - y1 - 1, attribute, 186);
  VerticalRun(x2, y1 + 1, y2 - y1 - 1, attribute, 186);
}

void WriteCentred(int row, std::string_view text, std::uint8_t attribute) {
  // A text of 10 starts at 36 and ends at 45, with 35 free columns on each side.
  int column = (82 - static_cast<int>(text.size())) / 2;
  if (column < 1) column = 1;
  WriteAt(column, row, text, attribute);
}

void CentredMessageBox(int row, std::string_view text, std::uint8_t attribute) {
  std::string padded(text.size() + 2, ' ');
  padded.replace(1, text.size(), text);
  WriteCentred(row, padded, attribute);
  int length = static_cast<int>(text.size());
  // The sides fall just outside the padded text: for a length of 10 the blanks are at 35 and 46
  // and the sides at 34 and 47. Beyond 76 characters left becomes 0 and DoubleBox draws nothing.
  int left = (80 - length) / 2 - 1;
  DoubleBox(left, row - 1, left + length + 3, row + 1, attribute);
}

int CentredFieldBox(int row, std::string_view text, int width, std::uint8_t attribute) {
  std::string field(text.substr(0, static_cast<std::size_t>(width < 0 ? 0 : width)));
  field.resize(static_cast<std::size_t>(width < 0 ? 0 : width), ' ');
  CentredMessageBox(row, field, attribute);
  // The column of the field's first character, for the caller to place its input: 36 for a width
  // of 10, as WriteCentred puts it.
  return (80 - width) / 2 + 1;
}

void PutTextInImage(ScreenImage& image, std::string_view text, int column, int row,
                    std::uint8_t attribute) {
  if (!InScreen(column, row)) return;
  int offset = CellOffset(column, row);
  for (char c : text) {
    // As in WriteAt, text runs on into the next row and stops at the last cell.
    if (offset >= kBufferBytes) break;
    image.Bytes[offset] = static_cast<std::uint8_t>(c);
    image.Bytes[offset + 1] = attribute;
    offset += 2;
  }
}

void ClearArea(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  if (y2 < y1 || x2 < x1) return;
  if (x1 < 1) x1 = 1;
  if (y1 < 1) y1 = 1;
  if (x2 > kScreenColumns) x2 = kScreenColumns;
  if (y2 > kScreenRows) y2 = kScreenRows;
  std::string blanks(static_cast<std::size_t>(x2 - x1 + 1), ' ');
  for (int row = y1; row <= y2; ++row) WriteAt(x1, row, blanks, attribute);
}

// Bit 5 set in the start line switches the PC's text cursor off.
void HideCursor() { platform::SetCursorType(0x20, 0x20); }

void NormalCursor() {
  if (gScreen.IsColourAdapter)
    platform::SetCursorType(6, 7);
  else
    platform::SetCursorType(12, 13);
}

void BlockCursor() {
  if (gScreen.IsColourAdapter)
    platform::SetCursorType(0, 7);
  else
    platform::SetCursorType(0, 13);
}
